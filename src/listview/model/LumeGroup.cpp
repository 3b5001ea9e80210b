/*
 * Implements one group of list items: the group owns its row collection, an item painter, a group
 * painter and a layout grid, all made by the factories of the owning TLumeGroups. Margin sizes
 * come from the group's own or the owner's shared group paint settings, and the header and footer
 * bands, the side margins, the client area and the hit tests are all cut out of DisplayRect by
 * them. Check, enable and visibility changes reach every row through a snapshot walk. Expanding,
 * collapsing or hiding relays out all groups and hands the keyboard focus on. Captions, images and
 * details are read and stored through owner events.
 */
#include "listview/model/LumeGroup.h"

#include "listview/LumeOwner.h"
#include "listview/LumeSelection.h"
#include "listview/layout/LumeGrid.h"
#include "listview/model/LumeGroups.h"
#include "listview/model/LumeModelOwner.h"
#include "listview/paint/LumePaintInfo.h"
#include "listview/paint/LumeViews.h"

#include <algorithm>

namespace lume {

// The collection is taken to be a TLumeGroups, and its three factory functions decide which grid
// and painters the group gets, so replacing them only affects groups created afterwards.
TLumeGroup::TLumeGroup(TLumeCollection* collection) : TLumeCollectionItem(collection) {
    TLumeGroups* groups = static_cast<TLumeGroups*>(collection);
    TCustomLumeListview* lv = groups->OwnerListview;
    items_ = std::make_unique<TLumeItems>(lv, this);
    itemView_.reset(groups->ItemViewClass(lv, this));
    groupView_.reset(groups->GroupViewClass(lv, this));
    grid_.reset(groups->GridClass(lv, this));
}

TLumeGroup::~TLumeGroup() = default;

// The destroying flag is set first so that Destroying() checks, as in LoseVisibility, see it while
// selection and focus are dropped; the visible list is emptied after the rows are cleared so it
// keeps no pointer to a freed row.
void TLumeGroup::BeforeDestroy() {
    State |= ecisDestroying;
    SetSelected(false);
    SetFocused(false);
    items_->Clear(true);
    VisibleItems.clear();
    TLumeCollectionItem::BeforeDestroy();
}

void TLumeGroup::SetGrid(TLumeGridGroup* grid) {
    // Reinstalling the current grid does nothing; without this check it would be retired and then
    // kept on as a freed object.
    if (grid == grid_.get()) return;
    Retire(grid_.release());
    grid_.reset(grid);
}

void TLumeGroup::SetItemView(TLumeViewItem* view) {
    if (view == itemView_.get()) return;
    Retire(itemView_.release());
    itemView_.reset(view);
}

// With no owner the old object is deleted at once; otherwise the owner's Dispose takes it.
void TLumeGroup::Retire(TLumePersistent* old) {
    // A handler that changes the view may be running inside the old painter
    // or grid (the painter's text event while it measures or paints): it goes
    // when the freeing is released, not under it.
    if (ILumeModelOwner* lv = Owner())
        lv->Dispose(old);
    else
        delete old;
}

// Indices out of range, negative ones included, give nullptr.
TLumeItem* TLumeGroup::VisibleItem(int index) const {
    return index >= 0 && index < VisibleItemCount() ? VisibleItems[index] : nullptr;
}

TLumeGroups* TLumeGroup::OwnerGroups() const { return static_cast<TLumeGroups*>(Collection); }

TLumeItem* TLumeGroup::ItemAt(LumePoint viewPoint) const {
    // Only visible items have cells; in report rows they run top to bottom,
    // so the row is found by halving.
    if (dynamic_cast<TLumeGridReportGroup*>(grid_.get())) {
        // upper_bound finds the first visible item whose bottom lies below Y: with bottoms 20, 40
        // and 60 and Y 35 it lands on the second item. That item must still contain the point,
        // since X or a gap can miss. The search relies on VisibleItems being ordered by
        // DisplayRect.Bottom in report layout.
        auto it = std::upper_bound(VisibleItems.begin(), VisibleItems.end(), viewPoint.Y,
                                   [](int y, const TLumeItem* item) { return y < item->DisplayRect.Bottom; });
        if (it != VisibleItems.end() && (*it)->Visible() && (*it)->DisplayRect.Contains(viewPoint)) return *it;
        return nullptr;
    }
    // In other layouts every visible item is scanned, and the first cell that holds the point
    // wins.
    for (TLumeItem* item : VisibleItems)
        if (item->Visible() && item->DisplayRect.Contains(viewPoint)) return item;
    return nullptr;
}

bool TLumeGroup::HitTestAt(LumePoint viewPoint, TLumeGroupHitTestInfos& hitInfo) {
    // The bands are tried in order: header, footer, left, right. Header and footer exclude the
    // side margins, so with a left margin of 10 and a top margin of 20, a point 5 pixels in from
    // the top-left corner counts as left margin. A point in the client area returns false with
    // hitInfo left empty.
    hitInfo = {};
    int edge;
    if (HeaderBand().Contains(viewPoint)) {
        hitInfo.Include(TLumeGroupHitTestInfo::egtOnHeader);
        edge = egpTop;
    } else if (FooterBand().Contains(viewPoint)) {
        hitInfo.Include(TLumeGroupHitTestInfo::egtOnFooter);
        edge = egpBottom;
    } else if (LeftMarginRect().Contains(viewPoint)) {
        hitInfo.Include(TLumeGroupHitTestInfo::egtOnLeftMargin);
        edge = egpLeft;
    } else if (RightMarginRect().Contains(viewPoint)) {
        hitInfo.Include(TLumeGroupHitTestInfo::egtOnRightMargin);
        edge = egpRight;
    } else {
        return false;
    }
    TLumeRectArrayObject r;
    // Part rectangles are measured for the edge that was hit; with no group painter they are not
    // computed, and only the margin flag is set.
    if (groupView_) groupView_->CalculateRects(this, edge, Owner()->MeasureCanvas(), r);
    const std::pair<const LumeRect*, TLumeGroupHitTestInfo> parts[] = {
        {&r.TextRect, TLumeGroupHitTestInfo::egtOnText},
        {&r.LabelRect, TLumeGroupHitTestInfo::egtOnLabel},
        {&r.ExpandButtonRect, TLumeGroupHitTestInfo::egtOnExpandButton},
        {&r.BandRect, TLumeGroupHitTestInfo::egtOnBand},
        {&r.IconRect, TLumeGroupHitTestInfo::egtOnIcon},
        {&r.CheckRect, TLumeGroupHitTestInfo::egtOnCheckbox},
    };
    // Only the first part in the list that holds the point is added, so text wins over label,
    // label over the expand button, and so on.
    for (const auto& [rect, info] : parts) {
        if (rect->Contains(viewPoint)) {
            hitInfo.Include(info);
            break;
        }
    }
    return true;
}

void TLumeGroup::SetItem(int index, TLumeItem* item) {
    // No resizing takes place: only an existing slot is replaced.
    if (index < 0 || index >= items_->Count()) return;
    items_->List[index] = item;
}

void TLumeGroup::SetExpanded(bool value) {
    if (value == expanded_) return;
    ILumeModelOwner* lv = Owner();
    // The hold keeps objects that handlers free during the relayout alive until it ends. The
    // update opened here is closed by EndUpdate(true) on both the normal and the exception path.
    TLumeFreeingHold hold(lv);
    lv->BeginUpdate(false);
    try {
        expanded_ = value;
        // The rebuild is forced because, with the update just opened, an unforced call would only
        // set LayoutWaiting and return.
        lv->OwnerGroups()->RebuildLayout(true);
        // Only a collapse moves the focus; expanding leaves it where it is.
        if (!value) PassFocusOn(lv->Selection()->FocusedItem());
    } catch (...) {
        lv->EndUpdate(true);
        throw;
    }
    lv->EndUpdate(true);
}

void TLumeGroup::PassFocusOn(TLumeItem* focused) {
    ILumeModelOwner* lv = Owner();
    ILumeSelection& sel = *lv->Selection();
    // The focus does not stay on an item the group takes out of the layout,
    // whoever collapses or hides it: it goes to the next item laid out.
    if (focused && focused->OwnerGroup() == this && !focused->Destroying()) {
        TLumeItem* next = lv->OwnerGroups()->NextVisibleItem(focused);
        while (next && !next->Enabled()) next = lv->OwnerGroups()->NextVisibleItem(next);
        sel.SetFocusedItem(next);
    }
    // Nor does the anchor: the next Shift range starts where the focus is.
    TLumeItem* anchor = sel.AnchorItem();
    // An anchor in this group moves to the focused item, which may be null.
    if (anchor && anchor->OwnerGroup() == this) {
        sel.SetAnchorItem(nullptr);
        sel.SetAnchorItem(sel.FocusedItem());
    }
}

const TLumePaintInfoBaseGroup& TLumeGroup::GroupPaint() {
    // A group whose own paint info is group-typed uses it; any other paint info, or none, falls
    // back to the owner's shared group settings.
    if (auto* own = dynamic_cast<TLumePaintInfoBaseGroup*>(PaintInfo.get())) return *own;
    return *Owner()->PaintInfoGroup();
}

int TLumeGroup::MarginTopSize() { return GroupPaint().MarginTop()->RuntimeSize(); }
int TLumeGroup::MarginBottomSize() { return GroupPaint().MarginBottom()->RuntimeSize(); }
int TLumeGroup::MarginLeftSize() { return GroupPaint().MarginLeft()->RuntimeSize(); }
int TLumeGroup::MarginRightSize() { return GroupPaint().MarginRight()->RuntimeSize(); }

LumeRect TLumeGroup::HeaderBand() {
    const int t = MarginTopSize();
    // A zero top margin yields a default rectangle instead of a zero-height band.
    if (t == 0) return {};
    const LumeRect& d = DisplayRect;
    // The band spans between the side margins: with DisplayRect (0,0,200,100) and margins left 10,
    // right 5 and top 20, it is (10,0,195,20).
    return {d.Left + MarginLeftSize(), d.Top, d.Right - MarginRightSize(), d.Top + t};
}

LumeRect TLumeGroup::FooterBand() {
    const int b = MarginBottomSize();
    if (b == 0) return {};
    const LumeRect& d = DisplayRect;
    return {d.Left + MarginLeftSize(), d.Bottom - b, d.Right - MarginRightSize(), d.Bottom};
}

LumeRect TLumeGroup::LeftMarginRect() {
    const int l = MarginLeftSize();
    if (l == 0) return {};
    return {DisplayRect.Left, DisplayRect.Top, DisplayRect.Left + l, DisplayRect.Bottom};
}

LumeRect TLumeGroup::RightMarginRect() {
    const int r = MarginRightSize();
    if (r == 0) return {};
    return {DisplayRect.Right - r, DisplayRect.Top, DisplayRect.Right, DisplayRect.Bottom};
}

LumeRect TLumeGroup::ClientRect() {
    // With the same example and a bottom margin of 0 this is (10,20,195,100).
    const LumeRect& d = DisplayRect;
    return {d.Left + MarginLeftSize(), d.Top + MarginTopSize(), d.Right - MarginRightSize(),
            d.Bottom - MarginBottomSize()};
}

bool TLumeGroup::CanChangeSelection(bool) {
    // The change is allowed unless the owner's handler sets allow to false.
    bool allow = true;
    Owner()->DoGroupSelectionChanging(this, allow);
    return allow;
}

bool TLumeGroup::CanChangeVisibility(bool) {
    bool allow = true;
    Owner()->DoGroupVisibilityChanging(this, allow);
    return allow;
}

TLumeImageList* TLumeGroup::GetImageList(int) { return Owner()->ImagesGroup(); }
TLumePaintInfoBasic* TLumeGroup::GetDefaultPaintInfo() { return Owner()->PaintInfoGroup(); }
void TLumeGroup::Freeing() { Owner()->DoGroupFreeing(this); }

template <class Change>
void TLumeGroup::ForEachItem(Change change) {
    // Each row's change may sort the group's rows (the layout it makes with
    // AutoSort) or a handler may list them again, either of which replaces the
    // vector: the walk goes over the rows as they were, kept alive meanwhile,
    // and passes over one that has left the group.
    TLumeFreeingHold hold(Owner());
    const std::vector<TLumeCollectionItem*> rows = items_->List;
    for (TLumeCollectionItem* item : rows)
        if (!item->Destroying() && item->Collection == items_.get()) change(item);
}

void TLumeGroup::GainCheck() {
    ForEachItem([](TLumeCollectionItem* item) {
        // Only shown rows get checked, while LoseCheck clears every row, hidden ones too.
        if (item->Visible()) item->SetChecked(true);
    });
    Invalidate(false);
}

void TLumeGroup::LoseCheck() {
    ForEachItem([](TLumeCollectionItem* item) { item->SetChecked(false); });
    Invalidate(false);
}

void TLumeGroup::GainEnable() {
    ForEachItem([](TLumeCollectionItem* item) { item->SetEnabled(true); });
    Invalidate(false);
}

void TLumeGroup::LoseEnable() {
    ForEachItem([](TLumeCollectionItem* item) { item->SetEnabled(false); });
    Invalidate(false);
}

void TLumeGroup::GainHotTracking(LumePoint mousePos) {
    // The repaint is immediate so the hot-tracking look shows without waiting.
    Owner()->DoGroupHotTrack(this, TLumeHotTrackState::ehsEnable, mousePos);
    Invalidate(true);
}

void TLumeGroup::LoseHotTracking() {
    Owner()->DoGroupHotTrack(this, TLumeHotTrackState::ehsDisable, {0, 0});
    Invalidate(true);
}

void TLumeGroup::GainSelection() { Owner()->DoGroupSelectionChanged(this); }
void TLumeGroup::LoseSelection() { Owner()->DoGroupSelectionChanged(this); }

void TLumeGroup::GainVisibility() {
    // The event fires before the rows are shown. The layout is not forced, so during an open
    // update it only sets LayoutWaiting.
    Owner()->DoGroupVisibilityChanged(this);
    ForEachItem([](TLumeCollectionItem* item) { item->SetVisible(true); });
    Owner()->OwnerGroups()->RebuildLayout(false);
}

void TLumeGroup::LoseVisibility() {
    ILumeSelection& sel = *Owner()->Selection();
    // The focus is read before the rows are hidden, because hiding them can move or clear it.
    TLumeItem* focused = sel.FocusedItem();
    ForEachItem([](TLumeCollectionItem* item) { item->SetVisible(false); });
    // A handler that listed the files again took the group with them.
    if (Destroying()) return;
    // Hiding its item took the focus away; unless a handler put it elsewhere,
    // it goes on as after a collapse.
    PassFocusOn(sel.FocusedItem() ? nullptr : focused);
    Owner()->DoGroupVisibilityChanged(this);
    Owner()->OwnerGroups()->RebuildLayout(false);
}

void TLumeGroup::Initialize() { Owner()->DoGroupInitialize(this); }

QString TLumeGroup::GetColumnCaption(int) {
    QString caption;
    Owner()->DoGroupGetCaption(this, caption);
    return caption;
}

int TLumeGroup::GetColumnImageIndex(int) {
    // -1 comes back when the handler leaves the index alone.
    int index = -1;
    Owner()->DoGroupGetImageIndex(this, TLumeImageKind::eikNormal, index);
    return index;
}

int TLumeGroup::GetColumnImageOverlayIndex(int) {
    int index = -1;
    Owner()->DoGroupGetImageIndex(this, TLumeImageKind::eikOverlay, index);
    return index;
}

TLumeImageList* TLumeGroup::GetColumnImageList(int, int) {
    // The owner's group image list is the default, which the handler may replace.
    TLumeImageList* list = Owner()->ImagesGroup();
    Owner()->DoGroupGetImageList(this, list);
    return list;
}

int TLumeGroup::GetDetailCount() {
    int count = 0;
    Owner()->DoGroupGetDetailCount(this, count);
    return count;
}

int TLumeGroup::GetDetail(int line) {
    int detail = 0;
    Owner()->DoGroupGetDetail(this, line, detail);
    return detail;
}

void TLumeGroup::SetColumnCaption(int, const QString& value) { Owner()->DoGroupSetCaption(this, value); }
// The base keeps no count; TLumeGroupStored overrides this.
void TLumeGroup::SetDetailCount(int) {}
void TLumeGroup::SetDetail(int line, int value) { Owner()->DoGroupSetDetail(this, line, value); }
void TLumeGroup::SetColumnImageIndex(int, int value) {
    Owner()->DoGroupSetImageIndex(this, TLumeImageKind::eikNormal, value);
}
void TLumeGroup::SetColumnImageOverlayIndex(int, int value) {
    Owner()->DoGroupSetImageIndex(this, TLumeImageKind::eikOverlay, value);
}

bool TLumeGroup::SelectionHit(const LumeRect& viewRect, bool) { return groupView_ && groupView_->SelectionHit(viewRect); }
bool TLumeGroup::SelectionHitPt(LumePoint viewPoint, bool) {
    return groupView_ && groupView_->SelectionHitPt(viewPoint);
}

void TLumeGroup::Invalidate(bool immediate) {
    ILumeModelOwner* lv = Owner();
    // Nothing is invalidated while there is no owner, an update is open or there is no window.
    if (!lv || lv->OwnerUpdateCount() > 0 || !lv->HasWindow()) return;
    // The area is clipped to the client area, so a group scrolled wholly out of view causes no
    // repaint.
    const LumeRect window = lv->MapViewRectToWindow(DisplayRect).Intersected(lv->ClientRect());
    if (!window.IsEmpty()) lv->InvalidateOwner(&window, immediate);
}

void TLumeGroup::ReadFromStream(QIODevice& stream, int version) {
    TLumeCollectionItem::ReadFromStream(stream, version);
    // The expanded state is not in the stream, because WriteToStream never writes it, so every
    // loaded group starts expanded. The read order (base, rows, handler data) must match the write
    // order.
    expanded_ = true;
    items_->ReadItems(stream);
    Owner()->DoGroupReadStream(this, stream, version);
}

void TLumeGroup::WriteToStream(QIODevice& stream, int version) {
    TLumeCollectionItem::WriteToStream(stream, version);
    items_->WriteItems(stream);
    Owner()->DoGroupWriteStream(this, stream, version);
}

// The count lives in the owner's group paint settings, so reading or setting it through any stored
// group concerns every group using those settings.
int TLumeGroupStored::GetDetailCount() { return Owner()->PaintInfoGroup()->CaptionLines; }

void TLumeGroupStored::SetDetailCount(int value) {
    Owner()->PaintInfoGroup()->Set(Owner()->PaintInfoGroup()->CaptionLines, value);
}

}  // namespace lume
