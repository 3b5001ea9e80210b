// In-place editing: an editor placed over the item's caption, a loop that
// runs until the edit ends, and the decisions that end or commit it.
#pragma once

#include "listview/LumePersistent.h"
#include "listview/LumeTypes.h"

#include <functional>
#include <memory>

namespace lume {

class ILumeInputOwner;

class TLumeItem;

class ILumeCellEditor {
public:
    virtual ~ILumeCellEditor() = default;
    virtual bool CommitEdit() = 0;
    virtual bool IsChanged() = 0;
    virtual void HideEditor() = 0;
    virtual void PrepareEditor(TLumeItem* item) = 0;
    virtual void ReleaseEditor() = 0;
    virtual bool PointInEditor(LumePoint clientPoint) = 0;
    virtual void FocusEditor() = 0;
    virtual void ShowEditor() = 0;
};

class TLumeEditManager : public TLumeOwnedPart<ILumeInputOwner> {
public:
    using TLumeOwnedPart::TLumeOwnedPart;
    ~TLumeEditManager() override;

    int AutoEditDelayTime = 300;
    bool EditFinished = false;
    bool Editing = false;
    TLumeItem* EditItem = nullptr;
    bool TabMoveFocus = false;
    TLumeItem* PendingEditItem = nullptr;
    bool EditTimerRunning = false;
    int EditTimer = 0;
    // Makes the default editor; the widget supplies it.
    std::function<ILumeCellEditor*(TLumeItem*)> DefaultEditor;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Runs an edit to its end.
    virtual void BeginEdit(TLumeItem* item);
    bool IsEditing() const { return Editing || PendingEditItem || waiting_; }
    void StopEditing() { EditFinished = true; }
    void ScheduleEdit();
    void CancelScheduledEdit();
    ILumeCellEditor* Editor() const { return editor_.get(); }

    // What the edit loop decides on the inputs it sees.
    void EndEdit();
    // Offers the value; a refused one keeps the edit going.
    bool CommitEdit();
    // Tab (Ctrl+Tab backward) with TabMoveFocus: answers true when consumed.
    bool TabPressed(bool backward);
    // A press at a client point: answers true when the press is swallowed.
    bool PressAt(LumePoint clientPoint, bool insideControl, bool& passOn);
    // The item or the control is going away: the edit ends, the value dropped.
    void Forget(TLumeItem* item);
    // An edit of the item ends, the value dropped (the item was disabled).
    void EndEditOf(TLumeItem* item);
    // The layout was built again or the view scrolled: an edit whose item
    // moved in the window (another view, a list filled again around it, the
    // program's scroll, a window grown past the end of the list) or left the
    // layout (hidden, its group collapsed or hidden) ends, the value dropped,
    // as the wheel ends it, so that the box does not stay over another item.
    void PlaceChanged();

private:
    // An edit asked for while the window paints (by a paint handler) begins
    // once the paint is over: its loop would run inside the paint.
    void BeginAfterThePaint(TLumeItem* item);

    bool enabled_ = false;
    TLumeItem* waiting_ = nullptr;
    bool ended_ = true;
    // Where the item lay in the window, and in which view, when the box was placed over it.
    LumeRect placedAt_;
    TLumeListStyle placedView_ = TLumeListStyle::elsIcon;
    std::unique_ptr<ILumeCellEditor> editor_;
};

}  // namespace lume
