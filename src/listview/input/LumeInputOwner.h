// What the input (selection and focus, the header's mouse, check boxes,
// hot-tracking, search, editing, hints) asks of the control, and the events
// it fires. The control implements it; an input object reaches it through
// Owner(), the header's mouse through TLumeHeader::InputOwner().
#pragma once

#include "listview/LumeListviewEvents.h"
#include "listview/LumeTypes.h"

namespace lume {

class ILumeHost;
class ILumeSelection;
class TLumeCheckManager;
class TLumeDragManager;
class TLumeDragRectManager;
class TLumeHotTrackManager;
class TLumePaintInfoColumn;
class TLumeScrollbarManager;
class TLumeSortManager;

class ILumeInputOwner {
public:
    // The objects the control owns.
    virtual TLumeGroups* OwnerGroups() const = 0;
    virtual TLumeColumn* FirstColumn() const = 0;
    virtual ILumeSelection* Selection() const = 0;
    virtual TLumeSortManager* OwnerSort() const = 0;
    virtual TLumeScrollbarManager* OwnerScrollbars() const = 0;
    virtual TLumeCheckManager* OwnerCheckManager() const = 0;
    virtual TLumeHotTrackManager* OwnerHotTrack() const = 0;
    virtual TLumeDragManager* OwnerDragManager() const = 0;
    virtual TLumeDragRectManager* OwnerDragRectManager() const = 0;
    // The hint's settings, and the kind of hint the control shows.
    virtual TLumeHintInfo* OwnerHintInfo() const = 0;
    virtual TLumeHintType OwnerHintType() const = 0;
    virtual TLumePaintInfoColumn* PaintInfoColumn() const = 0;

    // The window and measuring.
    // Whether the host's window exists.
    virtual bool HasWindow() const = 0;
    // The host, even before its window exists; null without one.
    virtual ILumeHost* Host() const = 0;
    // The window, or null while the control has none.
    virtual ILumeHost* OwnerWindow() const = 0;
    virtual TLumeCanvas* MeasureCanvas() const = 0;
    virtual LumeRect ClientRect() const = 0;
    virtual int ClientWidth() const = 0;
    // The control's popup menu of the header.
    virtual QObject* OwnerPopupMenuHeader() const = 0;

    // The control's state and settings.
    // Open BeginUpdate calls.
    virtual int OwnerUpdateCount() const = 0;
    // Whether the window is being painted (a paint handler runs now).
    virtual bool Painting() const = 0;
    // While the control is read from its form.
    virtual bool OwnerLoading() const = 0;
    virtual TLumeListStyle View() const = 0;

    // Updates, freeing and painting.
    virtual void BeginUpdate(bool reIndex) = 0;
    virtual void EndUpdate(bool invalidate) = 0;
    // Objects that leave their collections while a hold lasts are freed when
    // the last hold ends (TLumeFreeingHold).
    virtual void HoldFreeing() = 0;
    virtual void ReleaseFreeing() = 0;
    // The rectangle (null: the whole window) painted again, now or later.
    virtual void InvalidateOwner(const LumeRect* rect, bool immediateUpdate) = 0;

    // The input's events: the header's mouse, the edit, the search and the hint.
    virtual void DoColumnClick(TLumeMouseButton button, TLumeColumn* column) = 0;
    virtual void DoColumnDblClick(TLumeMouseButton button, TShiftState shift, TLumeColumn* column,
                                  LumePoint mousePos) = 0;
    virtual void DoHeaderDblClick(TLumeMouseButton button, LumePoint mousePos, TShiftState shift) = 0;
    virtual void DoHeaderMouseDown(TLumeMouseButton button, TShiftState shift, int x, int y, TLumeColumn* column) = 0;
    virtual void DoHeaderMouseUp(TLumeMouseButton button, TShiftState shift, int x, int y, TLumeColumn* column) = 0;
    virtual void DoHeaderMouseMove(TShiftState shift, int x, int y) = 0;
    virtual void DoColumnContextMenu(const TLumeHitInfoColumn& hitInfo, LumePoint windowPoint, QObject*& menu) = 0;
    virtual void DoColumnSizeChanging(TLumeColumn* column, int width, int newWidth, bool& allow) = 0;
    virtual void DoColumnSizeChanged(TLumeColumn* column) = 0;
    virtual void DoItemEditBegin(TLumeItem* item, bool& allow) = 0;
    virtual void DoItemEditEnd(TLumeItem* item) = 0;
    // The in-place editor: the handler's, else the default one.
    virtual void DoItemCreateEditor(TLumeItem* item, ILumeCellEditor*& editor) = 0;
    virtual void DoIncrementalSearch(TLumeCollectionItem* item, const QString& searchBuffer, int& compareResult) = 0;
    virtual void DoHintCustomInfo(TLumeCollectionItem* target, TLumeHintInfo* info) = 0;

protected:
    ~ILumeInputOwner() = default;
};

}  // namespace lume
