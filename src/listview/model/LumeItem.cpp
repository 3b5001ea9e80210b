/*
 * Gives a list row its behaviour. It finds its group and painter through its items collection,
 * answers hit tests and repaints from the rectangles the painter measures, and scrolls itself into
 * view. Each state change runs in two halves: a CanChange method asks the owner's handler through
 * an allow flag, and the matching Gain or Lose method then updates the owner's checked count, the
 * selection, the layout and the painting, and fires the changed event. Captions, images, details
 * and group keys come from and go to the owner's handlers, though TLumeItemStored keeps some of
 * these itself. TLumeItems numbers items as they are added and passes structure changes on to the
 * layout, and TLumeGlobalItems indexes the items of all groups as one list.
 */
#include "listview/model/LumeItem.h"

#include "listview/LumeOwner.h"
#include "listview/LumeSelection.h"
#include "listview/layout/LumeGrid.h"
#include "listview/model/LumeColumn.h"
#include "listview/model/LumeGroups.h"
#include "listview/model/LumeModelOwner.h"

#include <algorithm>

namespace lume {

TLumeItems* TLumeItem::OwnerItems() const { return static_cast<TLumeItems*>(Collection); }
TLumeGroup* TLumeItem::OwnerGroup() const { return Collection ? OwnerItems()->OwnerGroup : nullptr; }
TLumeViewItem* TLumeItem::ItemView() const { return OwnerGroup() ? OwnerGroup()->ItemView() : nullptr; }

void TLumeItem::BeforeDestroy() {
    ILumeModelOwner* lv = Owner();
    // Marked first: a handler the forgetting fires must not destroy it again.
    State |= ecisDestroying;
    if (lv) lv->ForgetItemEdit(this);
    // Hiding the item and leaving its selection run come before the anchor and focus are cleared
    // below.
    SetVisible(false);
    LeaveSelectionGroup();
    if (lv) {
        // References the managers keep must not outlive the item.
        if (lv->Selection()->AnchorItem() == this) lv->Selection()->SetAnchorItem(nullptr);
        if (lv->Selection()->FocusedItem() == this) lv->Selection()->FocusLost(this);
        lv->ForgetItemDrag(this);
    }
    // The base class's teardown runs last, after the managers have let go of the item.
    TLumeCollectionItem::BeforeDestroy();
}

// Derives the column from the item's visible index: index 7 in a 3-column grid gives column 7 % 3
// = 1. A hidden or unplaced item, a missing grid or a column count of zero or less gives -1.
int TLumeItem::ColumnPos() const {
    TLumeGroup* group = OwnerGroup();
    if (!Has(ecisVisible) || VisibleIndexInGroup < 0 || !group || !group->Grid() || group->Grid()->ColumnCount <= 0)
        return -1;
    return VisibleIndexInGroup % group->Grid()->ColumnCount;
}

int TLumeItem::RowPos() const {
    TLumeGroup* group = OwnerGroup();
    if (!Has(ecisVisible) || VisibleIndexInGroup < 0 || !group || !group->Grid() || group->Grid()->RowCount <= 0)
        return -1;
    return VisibleIndexInGroup % group->Grid()->RowCount;
}

void TLumeItem::ItemRectArray(TLumeColumn* column, TLumeCanvas* canvas, TLumeRectArrayObject& rects) {
    // Cleared first, so an item without a painter hands back empty rectangles.
    rects = {};
    if (TLumeViewItem* view = ItemView()) view->CalculateRects(this, column, canvas, rects);
}

// Measures the item against the first column and adds one flag for each area that holds the point.
// The areas can overlap, so several flags may be set at once; the result is true when any flag was
// set.
bool TLumeItem::HitTestAt(LumePoint viewPoint, TLumeItemHitTestInfos& hitInfo) {
    hitInfo = {};
    ILumeModelOwner* lv = Owner();
    TLumeRectArrayObject r;
    ItemRectArray(lv ? lv->FirstColumn() : nullptr, lv ? lv->MeasureCanvas() : nullptr, r);
    const std::pair<const LumeRect*, TLumeItemHitTestInfo> areas[] = {
        {&r.IconRect, TLumeItemHitTestInfo::ehtOnIcon},
        {&r.CheckRect, TLumeItemHitTestInfo::ehtOnCheck},
        {&r.TextRect, TLumeItemHitTestInfo::ehtOnText},
        {&r.LabelRect, TLumeItemHitTestInfo::ehtOnLabel},
        {&r.ClickSelectBoundsRect, TLumeItemHitTestInfo::ehtOnClickSelectBounds},
        {&r.DragSelectBoundsRect, TLumeItemHitTestInfo::ehtOnDragSelectBounds},
        {&r.SpareRect, TLumeItemHitTestInfo::ehtStateIcon},
    };
    for (const auto& [rect, info] : areas)
        if (rect->Contains(viewPoint)) hitInfo.Include(info);
    return !hitInfo.IsEmpty();
}

void TLumeItem::LeaveSelectionGroup() {
    if (!SelectionGroup) return;
    TLumeSelectionGroupList* run = SelectionGroup;
    // Cleared before Release, so anything Release calls back into already finds the item out of
    // the run.
    SelectionGroup = nullptr;
    run->Release(this);
}

bool TLumeItem::CanChangeCheck(bool) {
    // A disabled item's check cannot change, whatever the handler would say.
    if (!Enabled()) return false;
    bool allow = true;
    Owner()->DoItemCheckChanging(this, allow);
    return allow;
}

bool TLumeItem::CanChangeEnable(bool) {
    bool allow = true;
    Owner()->DoItemEnableChanging(this, allow);
    return allow;
}

bool TLumeItem::CanHoldFocus() const { return TLumeGroups::Reachable(this); }

bool TLumeItem::CanChangeFocus(bool newValue) {
    ILumeSelection& sel = *Owner()->Selection();
    // Recorded before the handler runs, so a handler that moves the focus itself can be told apart
    // below.
    TLumeItem* before = sel.FocusedItem();
    bool allow = true;
    Owner()->DoItemFocusChanging(this, allow);
    // A handler that moved the focus itself (focused another row, or passed
    // it on from a group it collapsed or hid) wins: this row does not take it.
    return allow && !(newValue && sel.FocusedItem() != before);
}

bool TLumeItem::CanChangeSelection(bool) {
    bool allow = true;
    Owner()->DoItemSelectionChanging(this, allow);
    return allow;
}

bool TLumeItem::CanChangeVisibility(bool newValue) {
    // A row cannot be shown while its group is hidden, and the handler is not asked in that case.
    if (newValue && OwnerGroup() && !OwnerGroup()->Visible()) return false;
    bool allow = true;
    Owner()->DoItemVisibilityChanging(this, allow);
    return allow;
}

TLumePaintInfoBasic* TLumeItem::GetDefaultPaintInfo() { return Owner()->PaintInfoItem(); }

void TLumeItem::Freeing() { Owner()->DoItemFreeing(this); }

void TLumeItem::GainCheck() {
    // The owner's checked count goes up before the event, so a handler reading it sees the new
    // total.
    Owner()->CountChecked(1);
    Owner()->DoItemCheckChange(this);
    Invalidate(false);
}

void TLumeItem::GainEnable() {
    Owner()->DoItemEnableChange(this);
    Invalidate(false);
}

void TLumeItem::GainFocus() {
    ILumeModelOwner* lv = Owner();
    ILumeSelection& sel = *lv->Selection();
    TLumeItem* before = sel.FocusedItem();
    try {
        lv->DoItemFocusChanged(this);
        // The handler took the focus away again (hid the row, or collapsed or
        // hid its group, or focused another row through the selection).
        if (!Focused()) return;
        // Unless the handler moved the focus itself, or took the row out of
        // the keys' reach, the selection takes the row now.
        if (sel.FocusedItem() == before && CanHoldFocus()) sel.SetFocusedItem(this);
    } catch (...) {
        // Code that set the focus here directly meets a failing handler, this
        // row's or that of the row giving the focus up, before the selection
        // took the row: the change stops, and no second row keeps the focus.
        if (sel.FocusedItem() != this) State &= ~ecisFocused;
        throw;
    }
    if (sel.FocusedItem() != this) {
        // The handler's move won, or the item that had the focus refused to give it up.
        State &= ~ecisFocused;
        return;
    }
    Invalidate(false);
    // With grouped selections the runs are built again and the whole window is repainted, not just
    // this row.
    if (lv->Selection()->GroupSelections()) {
        lv->Selection()->BuildSelectionGroupings(false);
        lv->InvalidateOwner(nullptr, false);
    }
}

void TLumeItem::GainHotTracking(LumePoint mousePos) {
    Owner()->DoItemHotTrack(this, TLumeHotTrackState::ehsEnable, mousePos);
    Invalidate(true);
}

void TLumeItem::GainSelection() {
    ILumeModelOwner* lv = Owner();
    lv->Selection()->ItemSelected(this);
    // Deselecting the others may have listed the items again, this one gone.
    if (Destroying()) return;
    // Checked again after this handler too, since it may also start destroying the item.
    lv->DoItemSelectionChanged(this);
    if (Destroying()) return;
    if (lv->Selection()->GroupSelections()) {
        lv->Selection()->BuildSelectionGroupings(false);
        lv->InvalidateOwner(nullptr, false);
    } else {
        Invalidate(false);
    }
}

void TLumeItem::GainVisibility() {
    // The layout is rebuilt before the event, so handlers see the item already placed.
    Owner()->OwnerGroups()->RebuildLayout(false);
    Owner()->DoItemVisibilityChanged(this);
}

void TLumeItem::LoseHotTracking() {
    Owner()->DoItemHotTrack(this, TLumeHotTrackState::ehsDisable, {0, 0});
    Invalidate(true);
}

void TLumeItem::Initialize() {
    Owner()->DoItemInitialize(this);
    // Set only after the handler returns, so during the handler the item does not yet pass the
    // eifInitialized filter.
    State |= ecisInitialized;
}

void TLumeItem::LoseCheck() {
    Owner()->CountChecked(-1);
    Owner()->DoItemCheckChange(this);
    if (!Destroying()) Invalidate(false);
}

void TLumeItem::LoseEnable() {
    // The item leaves its selection run and the owner ends any edit of it before the event fires.
    LeaveSelectionGroup();
    Owner()->ItemDisabled(this);
    Owner()->DoItemEnableChange(this);
    if (!Destroying()) Invalidate(false);
}

void TLumeItem::LoseFocus() {
    ILumeModelOwner* lv = Owner();
    lv->Selection()->FocusLost(this);
    lv->DoItemFocusChanged(this);
    if (Destroying()) return;
    // Repaint the area the focus rectangle covered.
    State |= ecisFocused;
    Invalidate(false);
    State &= ~ecisFocused;
    // With grouped selections the whole window is repainted as well.
    if (lv->Selection()->GroupSelections()) lv->InvalidateOwner(nullptr, false);
}

void TLumeItem::LoseSelection() {
    ILumeModelOwner* lv = Owner();
    lv->Selection()->ItemUnselected(this);
    lv->DoItemSelectionChanged(this);
    if (Destroying()) return;
    if (lv->Selection()->GroupSelections()) {
        lv->Selection()->BuildSelectionGroupings(false);
        lv->InvalidateOwner(nullptr, false);
    } else {
        Invalidate(false);
    }
}

void TLumeItem::LoseVisibility() {
    LeaveSelectionGroup();
    Owner()->OwnerGroups()->RebuildLayout(false);
    Owner()->DoItemVisibilityChanged(this);
}

QString TLumeItem::GetColumnCaption(int column) {
    // Stays empty when no handler fills it in; the image index getters below start from -1 in the
    // same way.
    QString caption;
    Owner()->DoItemGetCaption(this, column, caption);
    return caption;
}

int TLumeItem::GetColumnImageIndex(int column) {
    int index = -1;
    Owner()->DoItemGetImageIndex(this, column, TLumeImageKind::eikNormal, index);
    return index;
}

int TLumeItem::GetColumnImageOverlayIndex(int column) {
    int index = -1;
    Owner()->DoItemGetImageIndex(this, column, TLumeImageKind::eikOverlay, index);
    return index;
}

TLumeImageList* TLumeItem::GetColumnImageList(int column, int sizeKind) {
    // Starts from the list for the given size kind, which the handler may swap for another.
    TLumeImageList* list = GetImageList(sizeKind);
    Owner()->DoItemGetImageList(this, column, list);
    return list;
}

int TLumeItem::GetDetailCount() {
    int count = 0;
    Owner()->DoItemGetTileDetailCount(this, count);
    return count;
}

int TLumeItem::GetDetail(int line) {
    int detail = 0;
    Owner()->DoItemGetTileDetail(this, line, detail);
    return detail;
}

void TLumeItem::SetColumnCaption(int column, const QString& value) {
    Owner()->DoItemSetCaption(this, column, value);
}
// Ignored here; TLumeItemStored keeps a count.
void TLumeItem::SetDetailCount(int) {}
void TLumeItem::SetDetail(int line, int value) { Owner()->DoItemSetTileDetail(this, line, value); }
void TLumeItem::SetColumnImageIndex(int column, int value) {
    Owner()->DoItemSetImageIndex(this, column, TLumeImageKind::eikNormal, value);
}
void TLumeItem::SetColumnImageOverlayIndex(int column, int value) {
    Owner()->DoItemSetImageIndex(this, column, TLumeImageKind::eikOverlay, value);
}

int TLumeItem::GetGroupKey(int column) {
    // Handlers deal in unsigned keys, so the value comes back cast to int, and SetGroupKey casts
    // it back to uint32_t.
    uint32_t key = 0;
    Owner()->DoItemGetGroupKey(this, column, key);
    return int(key);
}

void TLumeItem::SetGroupKey(int column, int key) { Owner()->DoItemSetGroupKey(this, column, uint32_t(key)); }

bool TLumeItem::EditAreaHitPt(LumePoint viewPoint) {
    TLumeViewItem* view = ItemView();
    return view && view->PointOnText(this, viewPoint);
}

// The painter measures the item for a hit test, and its text handler may
// change the view meanwhile: the painter lives on until the test is over.
bool TLumeItem::SelectionHit(const LumeRect& viewRect, bool dragSelect) {
    TLumeFreeingHold hold(Owner());
    TLumeViewItem* view = ItemView();
    return view && view->HitTestRect(this, viewRect, dragSelect);
}

bool TLumeItem::SelectionHitPt(LumePoint viewPoint, bool dragSelect) {
    // Held for the same reason as in SelectionHit.
    TLumeFreeingHold hold(Owner());
    TLumeViewItem* view = ItemView();
    return view && view->HitTestPoint(this, viewPoint, dragSelect);
}

void TLumeItem::Invalidate(bool immediate) {
    ILumeModelOwner* lv = Owner();
    // Nothing is painted without a window, while the item is being destroyed, or when the item
    // lies wholly outside the visible part of the view.
    if (!lv || !lv->HasWindow() || Destroying()) return;
    if (!DisplayRect.Meets(lv->ClientInViewportCoords())) return;
    TLumeRectArrayObject rects;
    ItemRectArray(lv->FirstColumn(), lv->MeasureCanvas(), rects);
    // The repainted area spans the item's cell and the rectangle a focus change covers, mapped
    // from view to window coordinates.
    const LumeRect area = DisplayRect.United(rects.FocusChangeInvalidRect);
    const LumeRect window = lv->MapViewRectToWindow(area);
    lv->InvalidateOwner(&window, immediate);
}

void TLumeItem::ReadFromStream(QIODevice& stream, int version) {
    TLumeCollectionItem::ReadFromStream(stream, version);
    ILumeModelOwner* lv = Owner();
    // The flags read back are the item's state, and the owner's checked count and the selection
    // are brought in line with them before the handler sees the item.
    if (Has(ecisChecked)) lv->CountChecked(1);
    if (Has(ecisSelected)) lv->Selection()->ItemReadSelected(this);
    lv->DoItemReadStream(this, stream, version);
}

void TLumeItem::WriteToStream(QIODevice& stream, int version) {
    TLumeCollectionItem::WriteToStream(stream, version);
    Owner()->DoItemWriteStream(this, stream, version);
}

// Scrolls the icon and focus rectangle into view, placed according to position: top, middle,
// bottom, or the smallest move with emvAuto. Hidden items and items without an owner are left
// where they are.
void TLumeItem::MakeVisible(int position) {
    ILumeModelOwner* lv = Owner();
    if (!Visible() || !lv) return;
    TLumeRectArrayObject rects;
    ItemRectArray(lv->FirstColumn(), lv->MeasureCanvas(), rects);
    LumeRect r = rects.IconRect.United(rects.FullFocusSelRect);
    // A first column too narrow for the item's picture and caption leaves
    // little or nothing painted there: the item's cell (a report row's whole
    // height) comes into view all the same.
    if (r.IsEmpty()) {
        // Its left edge, not the whole row's width: the view does not move sideways for it.
        r = {DisplayRect.Left, DisplayRect.Top, DisplayRect.Left, DisplayRect.Bottom};
    } else if (lv->View() == TLumeListStyle::elsReport && !DisplayRect.IsEmpty()) {
        r.Top = std::min(r.Top, DisplayRect.Top);
        r.Bottom = std::max(r.Bottom, DisplayRect.Bottom);
    }
    const LumeRect v = lv->ClientInViewportCoords();
    // Already shown in full, so no scrolling.
    if (r.Inside(v)) return;
    const int headerHeight = lv->HeaderRuntimeHeight();
    const int cw = lv->ClientWidth();
    const int ch = lv->ClientHeight();
    switch (position) {
    case emvTop:
        lv->SetOffsetY(r.Top);
        lv->SetOffsetX(r.Left);
        break;
    case emvMiddle:
        // For example, an r.Top of 1000 with a client height of 400 gives an offset of 800.
        lv->SetOffsetY(r.Top - ch / 2);
        lv->SetOffsetX(r.Left - cw / 2);
        break;
    case emvBottom:
        // The bottom edge lands at the client's bottom, allowing for the header: r.Bottom 500,
        // header 20 and client height 300 give an offset of 220.
        lv->SetOffsetY(r.Bottom + headerHeight - ch);
        lv->SetOffsetX(r.Right - cw);
        break;
    case emvAuto:
        // Each axis moves only when the item sticks out on that axis, and only as far as the one
        // edge needs.
        if (r.Bottom > v.Bottom)
            lv->SetOffsetY(r.Bottom + headerHeight - ch);
        else if (r.Top < v.Top)
            lv->SetOffsetY(r.Top);
        if (r.Right > v.Right)
            lv->SetOffsetX(r.Right - cw);
        else if (r.Left < v.Left)
            lv->SetOffsetX(r.Left);
        break;
    default: break;
    }
}

int TLumeItemStored::ColumnSlots() const {
    ILumeModelOwner* lv = Owner();
    // One slot for each owner column; none without an owner.
    return lv ? lv->OwnerColumns()->Count() : 0;
}

int TLumeItemStored::GetDetailCount() { return Owner()->PaintInfoItem()->TileDetailCount; }

void TLumeItemStored::SetDetailCount(int value) {
    // The count lives in the owner's item paint info, which GetDetailCount also reads, so every
    // stored item reports the same count.
    Owner()->PaintInfoItem()->Set(Owner()->PaintInfoItem()->TileDetailCount, value);
}

TLumeItems::~TLumeItems() = default;

// The stored index is the value TLumeItem::GetIndex returns.
void TLumeItems::DoItemAdd(TLumeCollectionItem* item, int index) { static_cast<TLumeItem*>(item)->IndexField = index; }

void TLumeItems::DoStructureChange() {
    // Any structure change in the collection lays the groups out again.
    if (ILumeModelOwner* lv = Owner()) lv->OwnerGroups()->RebuildLayout(false);
}

TLumeGlobalItems::TLumeGlobalItems(TCustomLumeListview* owner) : Owner(owner), owner_(LumeOwnerAs<ILumeModelOwner>(owner)) {}

TLumeItem* TLumeGlobalItems::Add(void* data) {
    TLumeGroups& groups = *owner_->OwnerGroups();
    // With no groups a default group is made first; new items always go into the last group.
    if (groups.Count() == 0) groups.AddGroup()->SetCaption(QStringLiteral("Default Group"));
    return static_cast<TLumeItem*>(groups.At(groups.Count() - 1)->Items()->Add(data));
}

void TLumeGlobalItems::Clear() { owner_->OwnerGroups()->Clear(true); }

int TLumeGlobalItems::Count() const {
    int count = 0;
    for (TLumeCollectionItem* g : owner_->OwnerGroups()->List)
        count += static_cast<TLumeGroup*>(g)->Items()->Count();
    return count;
}

// Walks the groups, taking away each group's size: with groups of 3 and 5 items, index 4 passes
// the first group (leaving 1) and gives item 1 of the second group. Negative indexes and indexes
// past the total throw EListError.
TLumeItem* TLumeGlobalItems::operator[](int index) const {
    if (index < 0) throw EListError(index);
    int rest = index;
    for (TLumeCollectionItem* g : owner_->OwnerGroups()->List) {
        TLumeItems* items = static_cast<TLumeGroup*>(g)->Items();
        if (rest < items->Count()) return items->At(rest);
        rest -= items->Count();
    }
    throw EListError(index);
}

}  // namespace lume
