// Selection and focus: the focused and anchor items, the selected count,
// the bulk operations and the rubber band's selection; its settings are
// the face's (LumeSelection.h).
#pragma once

#include "listview/LumePersistent.h"
#include "listview/LumeSelection.h"
#include "listview/LumeTypes.h"

#include <vector>

namespace lume {

class ILumeInputOwner;

class TLumeItem;
class TLumeColumn;

class TLumeSelectionManager : public TLumeOwnedPart<ILumeInputOwner>, public ILumeSelection {
public:
    explicit TLumeSelectionManager(TCustomLumeListview* owner) : TLumeOwnedPart(owner) {}

    int GroupSelectUpdateCount = 0;

    int Count() const override { return count_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool value);
    void SetGroupSelections(bool value);
    void SetBlendIcon(bool value);
    void SetFullCellPaint(bool value);
    void SetFullItemPaint(bool value);

    // Forwarded to the rubber-band manager.
    bool EnableDragSelect() const;
    void SetEnableDragSelect(bool value);
    TLumeMouseButtons MouseButtonSelRect() const;
    void SetMouseButtonSelRect(TLumeMouseButtons value);

    TLumeItem* FocusedItem() const override { return focusedItem_; }
    void SetFocusedItem(TLumeItem* value) override;
    TLumeItem* AnchorItem() const override { return anchorItem_; }
    void SetAnchorItem(TLumeItem* value) override;
    TLumeColumn* FocusedColumn() override;
    void SetFocusedColumn(TLumeColumn* value) override;
    void ForgetColumn(TLumeColumn* column) override;

    void ClearAll() override;
    void ClearAllExcept(TLumeItem* item);
    void SelectAll();
    void SelectRange(TLumeItem* fromItem, TLumeItem* toItem, bool clearFirst, bool rectSelect);
    void SelectRect(const LumeRect& viewRect, bool clearFirst);
    void DragSelect(TLumeKeyStates keyStates) override;
    TLumeItem* First() const;
    TLumeItem* Next(TLumeItem* item) const;
    void BuildSelectionGroupings(bool force) override;
    void GroupSelectBeginUpdate() { ++GroupSelectUpdateCount; }
    void GroupSelectEndUpdate();

    void ItemSelected(TLumeItem* item) override;
    void ItemUnselected(TLumeItem* item) override;
    void ItemReadSelected(TLumeItem* item) override;
    void FocusLost(TLumeItem* item) override;
    void Forget(TLumeItem* item) override;

private:
    // The focus, meant for an item whose group a handler collapsed or hid
    // meanwhile, goes to the next item laid out after it.
    void PassFocusOnFrom(TLumeItem* item);
    void Bulk(bool select, TLumeItem* except);
    void Keep(TLumeItem* item);
    void Drop(TLumeItem* item);

    int count_ = 0;
    // The selected items, so that clearing them costs what is selected.
    std::vector<TLumeItem*> selected_;
    bool enabled_ = true;
    bool multiSelect_ = false;
    TLumeItem* focusedItem_ = nullptr;
    TLumeItem* anchorItem_ = nullptr;
    TLumeColumn* focusedColumn_ = nullptr;
};

}  // namespace lume
