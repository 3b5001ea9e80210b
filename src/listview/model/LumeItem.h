// List items, the items of one group, and the control's flat view of all items.
#pragma once

#include "listview/model/LumeCollection.h"
#include "listview/model/LumeDataHelper.h"
#include "listview/model/LumeStored.h"
#include "listview/paint/LumeViews.h"

namespace lume {

class TLumeGroup;
class TLumeSelectionGroupList;
class TLumeItems;

// A row inside a group. Its state changes go through the CanChange and Gain or Lose overrides, and
// its captions, images and details are asked of the owner's handlers unless a subclass keeps them.
class TLumeItem : public TLumeCollectionItem {
public:
    explicit TLumeItem(TLumeCollection* collection) : TLumeCollectionItem(collection) {}
    void BeforeDestroy() override;

    // Position in its items collection, written by TLumeItems::DoItemAdd and returned by GetIndex.
    int IndexField = 0;
    // The selection run the item is in, or null when there is none; LeaveSelectionGroup clears it
    // and releases the item from the run.
    TLumeSelectionGroupList* SelectionGroup = nullptr;
    // Where the selection keeps it while it is selected, else -1.
    int SelectedSlot = -1;
    // Position among the group's laid-out visible items, or -1 when it has none; ColumnPos derives
    // the item's column from it.
    int VisibleIndexInGroup = -1;

    // The chain of owners: the collection, its group, and that group's painter; the group and
    // painter are null for an item with no collection.
    TLumeItems* OwnerItems() const;
    TLumeGroup* OwnerGroup() const;
    TLumeViewItem* ItemView() const;

    // Indexed accessors that forward to the virtual get and set methods, so overriding those
    // methods changes these accessors as well.
    QString Captions(int column) { return GetColumnCaption(column); }
    void SetCaptions(int column, const QString& value) { SetColumnCaption(column, value); }
    int ImageIndexes(int column) { return GetColumnImageIndex(column); }
    void SetImageIndexes(int column, int value) { SetColumnImageIndex(column, value); }
    int ImageOverlayIndexes(int column) { return GetColumnImageOverlayIndex(column); }
    void SetImageOverlayIndexes(int column, int value) { SetColumnImageOverlayIndex(column, value); }
    int Details(int line) { return GetDetail(line); }
    int DetailCount() { return GetDetailCount(); }
    int GroupKey(int column) { return GetGroupKey(column); }

    // Grid position within the group; -1 for an invisible item or an empty grid.
    int ColumnPos() const;
    int RowPos() const;
    bool HitTestAt(LumePoint viewPoint, TLumeItemHitTestInfos& hitInfo);
    // Fills rects from the group's painter, measured for the given column and canvas; left empty
    // when there is no painter.
    void ItemRectArray(TLumeColumn* column, TLumeCanvas* canvas, TLumeRectArrayObject& rects);
    // Leaves the run of selected rows it belongs to.
    void LeaveSelectionGroup();

    // Bold and hot-tracking changes are always allowed, and no handler is asked.
    bool CanChangeBold(bool) override { return true; }
    bool CanChangeCheck(bool newValue) override;
    bool CanChangeEnable(bool newValue) override;
    bool CanChangeFocus(bool newValue) override;
    // Only a row the keys reach: not in a collapsed, hidden or disabled group.
    bool CanHoldFocus() const override;
    bool CanChangeHotTracking(bool) override { return true; }
    bool CanChangeSelection(bool newValue) override;
    bool CanChangeVisibility(bool newValue) override;
    TLumePaintInfoBasic* GetDefaultPaintInfo() override;
    void Freeing() override;
    // Bold and drop-target changes only repaint; drop-target changes repaint at once.
    void GainBold() override { Invalidate(false); }
    void GainCheck() override;
    void GainEnable() override;
    void GainFocus() override;
    void GainDropTarget() override { Invalidate(true); }
    void GainHotTracking(LumePoint mousePos) override;
    void GainSelection() override;
    void GainVisibility() override;
    QString GetColumnCaption(int column) override;
    int GetColumnImageIndex(int column) override;
    int GetColumnImageOverlayIndex(int column) override;
    TLumeImageList* GetColumnImageList(int column, int sizeKind) override;
    int GetIndex() override { return IndexField; }
    int GetDetailCount() override;
    int GetDetail(int line) override;
    void LoseBold() override { Invalidate(false); }
    void LoseHotTracking() override;
    void Initialize() override;
    void LoseCheck() override;
    void LoseEnable() override;
    void LoseFocus() override;
    void LoseDropTarget() override { Invalidate(true); }
    void LoseSelection() override;
    void LoseVisibility() override;
    void SetColumnCaption(int column, const QString& value) override;
    void SetDetailCount(int value) override;
    void SetDetail(int line, int value) override;
    void SetColumnImageIndex(int column, int value) override;
    void SetColumnImageOverlayIndex(int column, int value) override;
    bool EditAreaHitPt(LumePoint viewPoint) override;
    bool SelectionHit(const LumeRect& viewRect, bool dragSelect) override;
    bool SelectionHitPt(LumePoint viewPoint, bool dragSelect) override;
    void Invalidate(bool immediate) override;
    void ReadFromStream(QIODevice& stream, int version) override;
    void WriteToStream(QIODevice& stream, int version) override;
    void MakeVisible(int position) override;

    virtual int GetGroupKey(int column);
    virtual void SetGroupKey(int column, int key);
};

// An item that keeps its group keys itself and takes its image list from the size kind alone,
// without asking a handler; its tile detail count is the owner's shared one.
class TLumeItemStored : public TLumeStored<TLumeItem, TLumeItemDynamicDataHelper> {
public:
    using TLumeStored::TLumeStored;
    TLumeImageList* GetColumnImageList(int, int sizeKind) override { return GetImageList(sizeKind); }
    int GetDetailCount() override;
    void SetDetailCount(int value) override;
    int GetGroupKey(int column) override { return data_.GroupKey(column); }
    void SetGroupKey(int column, int key) override { data_.SetGroupKey(column, key); }

protected:
    // Number of column slots, one for each owner column.
    int ColumnSlots() const override;
};

// The items of one group; new items are created as TLumeItemStored.
class TLumeItems : public TLumeCollection {
public:
    TLumeItems(TCustomLumeListview* owner, TLumeGroup* group) : TLumeCollection(owner), OwnerGroup(group) {}
    ~TLumeItems() override;
    // The group these items belong to; TLumeItem::OwnerGroup reads it.
    TLumeGroup* OwnerGroup;
    TLumeCollectionItem* CreateItem() override { return new TLumeItemStored(this); }
    int MinRecordSize() const override { return 2 + 5 * 4; }
    // Records the index of each added item in the item.
    void DoItemAdd(TLumeCollectionItem* item, int index) override;
    void DoStructureChange() override;
    // Goes through Item(), unlike At.
    TLumeItem* operator[](int index) const { return static_cast<TLumeItem*>(Item(index)); }
    // Unchecked access for the layout's inner loops.
    TLumeItem* At(int index) const { return static_cast<TLumeItem*>(List[index]); }
};

// All items of all groups as one list; keeps nothing of its own.
class TLumeGlobalItems {
public:
    // Keeps the control and its model-owner side, through which every member reaches the groups.
    explicit TLumeGlobalItems(TCustomLumeListview* owner);
    TCustomLumeListview* Owner;
    // Appends to the last group, creating a default group when there is none.
    TLumeItem* Add(void* data = nullptr);
    void Clear();
    int Count() const;
    TLumeItem* operator[](int index) const;

private:
    ILumeModelOwner* owner_;
};

}  // namespace lume
