// The selection as the parts of the control see it: the settings its
// painters, rows and rubber band read, the focus and anchor, and what the
// items tell it as they change. The selection manager (input/) implements
// it; the control hands it out through Selection() of its folders' interfaces.
#pragma once

#include "listview/LumeTypes.h"

#include <vector>

namespace lume {

class TLumeItem;
class TLumeColumn;

// One run of consecutive selected rows, painted as one block. Its items
// hold it; the last one to let go frees it.
class TLumeSelectionGroupList {
public:
    std::vector<TLumeItem*> List;
    LumeRect DisplayRect;
    TLumeItem* FirstItem = nullptr;
    int RefCount = 0;
    void AddRef() { ++RefCount; }
    // Frees the run when the last item lets go.
    void Release(TLumeItem* item) {
        std::erase(List, item);
        if (--RefCount <= 0) delete this;
    }
};

// How the selection looks and behaves: read by the painters, the rows and
// the rubber band; the flags whose change repaints are set through the manager.
class TLumeSelectionSettings {
public:
    bool AlphaBlend = false;
    bool AlphaBlendSelRect = false;
    uint8_t BlendAlphaImage = 128;
    uint8_t BlendAlphaSelRect = 70;
    uint8_t BlendAlphaTextRect = 128;
    TColor BlendColorSelRect = clHighlight;
    TColor BorderColor = clHighlight;
    TColor BorderColorSelRect = clHighlight;
    TColor Color = clHighlight;
    bool ForceDefaultBlend = false;
    bool FullRowSelect = false;
    TColor InactiveBorderColor = clInactiveBorder;
    TColor InactiveColor = clInactiveBorder;
    TColor InactiveTextColor = clBlack;
    TLumeMouseButtons MouseButton{TLumeMouseButton::embLeft};
    bool RectSelect = false;
    bool ResizeGroupOnFocus = false;
    bool RoundRect = false;
    uint8_t RoundRectRadius = 4;
    TColor TextColor = clHighlightText;
    bool UseFocusRect = true;

    bool GroupSelections() const { return groupSelections_; }
    bool BlendIcon() const { return blendIcon_; }
    bool FullCellPaint() const { return fullCellPaint_; }
    bool FullItemPaint() const { return fullItemPaint_; }

protected:
    bool groupSelections_ = false;
    bool blendIcon_ = true;
    bool fullCellPaint_ = false;
    bool fullItemPaint_ = false;
};

class ILumeSelection : public TLumeSelectionSettings {
public:
    virtual int Count() const = 0;
    virtual TLumeItem* FocusedItem() const = 0;
    virtual void SetFocusedItem(TLumeItem* value) = 0;
    virtual TLumeItem* AnchorItem() const = 0;
    virtual void SetAnchorItem(TLumeItem* value) = 0;
    // The focused column; the first one when none is focused yet.
    virtual TLumeColumn* FocusedColumn() = 0;
    virtual void SetFocusedColumn(TLumeColumn* value) = 0;
    // Forgets a column that is going away.
    virtual void ForgetColumn(TLumeColumn* column) = 0;
    virtual void ClearAll() = 0;
    // Selects what the rubber band covers now and lets go of what it left.
    virtual void DragSelect(TLumeKeyStates keyStates) = 0;
    // The runs of selected rows, built again.
    virtual void BuildSelectionGroupings(bool force) = 0;

    // Told by the items.
    virtual void ItemSelected(TLumeItem* item) = 0;
    virtual void ItemUnselected(TLumeItem* item) = 0;
    // An item read back selected from a stream: counted like any other,
    // and without MultiSelect only the first one stays selected.
    virtual void ItemReadSelected(TLumeItem* item) = 0;
    // The focused item stopped being focused.
    virtual void FocusLost(TLumeItem* item) = 0;
    // An item freed without the change protocol: nothing of it is kept.
    virtual void Forget(TLumeItem* item) = 0;

protected:
    ~ILumeSelection() = default;
};

}  // namespace lume
