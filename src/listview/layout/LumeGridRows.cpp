// Rows that wrap (icon, small icon, thumbnail, tile) and the neighbour
// rules the other grids borrow.
#include "listview/layout/LumeGrid.h"

#include "listview/LumeHost.h"
#include "listview/LumeSelection.h"
#include "listview/layout/LumeLayoutOwner.h"
#include "listview/layout/LumeScrollbarManager.h"
#include "listview/model/LumeGroups.h"

namespace lume {

// Each view reads its cell size from the owner's shared cell-size table.
TLumeCellSize* TLumeGridIconGroup::GetCellSize() { return Owner()->OwnerCellSizes()->Icon.get(); }
TLumeCellSize* TLumeGridSmallIconGroup::GetCellSize() { return Owner()->OwnerCellSizes()->SmallIcon.get(); }
TLumeCellSize* TLumeGridThumbnailGroup::GetCellSize() { return Owner()->OwnerCellSizes()->Thumbnail.get(); }
TLumeCellSize* TLumeGridTileGroup::GetCellSize() { return Owner()->OwnerCellSizes()->Tile.get(); }

// Whole cells that fit between the margins: width 500, margins 10 and 10, cell 80 gives 480 / 80 =
// 6. When Rebuild calls it, the width is at least one cell plus the margins, so the result is at
// least 1.
int TLumeGridGroup::CalcColumnCount(TLumeGroup* group, int width) {
    return (width - group->MarginLeftSize() - group->MarginRightSize()) / GetCellSize()->Width();
}

// Lays items out in rows that wrap at ColumnCount cells. Positions are built from 0,0, then offset
// by the left margin and shiftY. The group's own rectangle is offset by the previous group's
// bottom only at the end.
void TLumeGridGroup::Rebuild(TLumeGroup* prevGroup, int& nextVisibleIndex) {
    ILumeLayoutOwner* lv = Owner();
    TLumeGroup* group = OwnerGroup;
    const int w = GetCellSize()->Width();
    const int h = GetCellSize()->Height();
    const int p0 = GroupTopOffset();
    const int p1 = ItemSpacing();
    const int top = group->MarginTopSize();
    const int bottom = group->MarginBottomSize();
    const int left = group->MarginLeftSize();
    const int right = group->MarginRightSize();

    // Leave room for a vertical scroll bar that may appear later, so that
    // the number of cells per row does not change when it does.
    int available = lv->ClientWidth() - 1;
    if (!lv->OwnerScrollbars()->VertBarVisible()) available -= lv->Host()->SystemMetric(LumeMetric::CYVSCROLL);
    // The width is raised so that at least one cell fits.
    if (available < left + right + w) available = left + right + w;

    group->DisplayRect = {0, p0, available, p0};
    group->VisibleItems.clear();
    TLumeItem* focused = nullptr;
    int lastRowBottom = 0;
    bool placed = false;
    TLumeItems* items = group->Items();

    if (group->Visible()) {
        if (group->Expanded() && items->Count() > 0) {
            group->VisibleItems.reserve(items->Count());
            ColumnCount = CalcColumnCount(group, available);
            const int rowWidth = ColumnCount * w;
            // shiftY already includes the previous group's bottom, so item rectangles end up in
            // view coordinates.
            const int shiftY = top + p0 + p1 + (prevGroup ? prevGroup->DisplayRect.Bottom : 0);
            int x = 0, y = 0, running = 0;
            for (int i = 0; i < items->Count(); ++i) {
                TLumeItem* item = items->At(i);
                // A new row starts when the next cell would pass the row width: with 3 columns of
                // 80 the row width is 240, and a fourth cell at x 240 wraps. Hidden items take no
                // width, so they never push x forward.
                if (x + w > rowWidth) {
                    x = 0;
                    y += h;
                }
                if (item->Visible()) {
                    item->VisibleIndexInGroup = running++;
                    item->VisibleIndex = nextVisibleIndex++;
                    group->VisibleItems.push_back(item);
                    item->DisplayRect = LumeRect{x, y, x + w, y + h}.Offset(left, shiftY);
                    lastRowBottom = y + h;
                    placed = true;
                    x += w;
                } else {
                    // A hidden item gets a zero-width rectangle where the next cell would go, and
                    // index -1 within the group.
                    item->DisplayRect = LumeRect{x, y, x, y + h}.Offset(left, shiftY);
                    item->VisibleIndexInGroup = -1;
                }
                // The last focused item seen is kept, visible or not, for the caption check below.
                if (item->Focused()) focused = item;
            }
        } else {
            // For a collapsed or empty group, the focus moves from one of its items to the next
            // visible item.
            TLumeItem* current = lv->Selection()->FocusedItem();
            if (current && current->OwnerGroup() == group)
                lv->Selection()->SetFocusedItem(lv->OwnerGroups()->NextVisibleItem(current));
        }
        // The row count is a ceiling over all items, hidden ones included: 7 items in 3 columns
        // give 3 rows.
        RowCount = ColumnCount > 0 ? (items->Count() + ColumnCount - 1) / ColumnCount : 0;
        // Adds the margins, the last row's bottom and, for an expanded group, the item spacing
        // above and below.
        group->DisplayRect.Bottom += top + bottom + lastRowBottom + (group->Expanded() ? 2 * p1 : 0);
    } else {
        // A hidden group loses the selection of its items, and the loop stops as soon as nothing
        // is selected; the focus is cleared if it is on one of its items.
        for (int i = 0; i < items->Count() && lv->Selection()->Count() > 0; ++i) items->At(i)->SetSelected(false);
        TLumeItem* current = lv->Selection()->FocusedItem();
        if (current && current->OwnerGroup() == group) lv->Selection()->SetFocusedItem(nullptr);
    }
    if (!placed) {
        ColumnCount = 0;
        RowCount = 0;
    }
    if (prevGroup) group->DisplayRect = group->DisplayRect.Offset(0, prevGroup->DisplayRect.Bottom);

    // The focused item's whole caption must fit in its group.
    if (focused && (lv->Selection()->ResizeGroupOnFocus || group == lv->OwnerGroups()->LastGroup(false))) {
        TLumeRectArrayObject rects;
        focused->ItemRectArray(nullptr, lv->MeasureCanvas(), rects);
        if (rects.FullTextRect.Bottom > group->DisplayRect.Bottom - bottom)
            group->DisplayRect.Bottom += rects.FullTextRect.Bottom - focused->DisplayRect.Bottom;
    }
}

void TLumeGridGroup::AssertVisible(TLumeItem* item) const {
    if (!item->Visible()) throw EAssertionFailed("Can not find TLumeGroups.AdjacentItem of an Invisible Item");
}

// The nearest earlier visible group with more than k visible items, so that group has an item at
// position k; null when there is none.
TLumeGroup* TLumeGridGroup::PrevGroupWithMore(int k) const {
    TLumeGroups& groups = *Owner()->OwnerGroups();
    for (int i = OwnerGroup->VisibleIndex - 1; i >= 0; --i)
        if (groups.VisibleGroups(i)->VisibleItemCount() > k) return groups.VisibleGroups(i);
    return nullptr;
}

TLumeGroup* TLumeGridGroup::NextGroupWithMore(int k) const {
    TLumeGroups& groups = *Owner()->OwnerGroups();
    // A group that is not in the visible list has no next group.
    if (OwnerGroup->VisibleIndex < 0) return nullptr;
    for (int i = OwnerGroup->VisibleIndex + 1; i < groups.VisibleCount(); ++i)
        if (groups.VisibleGroups(i)->VisibleItemCount() > k) return groups.VisibleGroups(i);
    return nullptr;
}

// Probes a point one client height below the item's top (down) or above its bottom (up), clamped
// to the items' area. It checks that point and cells to its left, then steps down one cell height
// at a time until an item is hit or the probe reaches the view's bottom.
TLumeItem* TLumeGridGroup::PageProbe(TLumeItem* item, bool down) {
    ILumeLayoutOwner* lv = Owner();
    TLumeGroups& groups = *lv->OwnerGroups();
    const int w = GetCellSize()->Width();
    const int h = GetCellSize()->Height();
    const int spacing = ItemSpacing();
    const int viewBottom = groups.ViewRect().Bottom;
    LumePoint p;
    if (down) {
        p = {item->DisplayRect.Left, item->DisplayRect.Top + lv->ClientHeight()};
        if (TLumeGroup* last = groups.LastVisibleGroup()) {
            const int itemsBottom = last->ClientRect().Bottom - spacing;
            if (p.Y > itemsBottom) p.Y = itemsBottom - 1;
        }
    } else {
        p = {item->DisplayRect.Right - 1, item->DisplayRect.Bottom - lv->ClientHeight()};
        if (TLumeGroup* first = groups.FirstVisibleGroup()) {
            if (first->DisplayRect.Top + spacing > p.Y) p.Y = first->ClientRect().Top + spacing;
        }
    }
    // The probe checks ColumnPos + 1 cells to the left, for example 3 cells for an item in column
    // 2, so a shorter last row still gives a hit at column 0.
    const int tries = item->ColumnPos() + 1;
    // Bounded by the view's height: a probe never runs on below it.
    while (true) {
        LumePoint probe = p;
        for (int t = 0; t < std::max(1, tries); ++t) {
            if (TLumeItem* found = groups.ItemAt(probe)) return found;
            probe.X -= w;
        }
        if (down ? p.Y >= viewBottom : (p.Y <= 0 || p.Y >= viewBottom)) return nullptr;
        p.Y += h;
    }
}

// Left and right step one item in visible order and cross into neighbouring groups, returning the
// item itself at either end. Up and down step by ColumnCount, keeping the column when they cross
// into another group.
TLumeItem* TLumeGridGroup::AdjacentItem(TLumeItem* item, TLumeAdjacentDirection direction) {
    if (!item) return nullptr;
    AssertVisible(item);
    TLumeGroup* group = OwnerGroup;
    const int i = item->VisibleIndexInGroup;
    const int m = ColumnCount;
    const int count = group->VisibleItemCount();
    switch (direction) {
    case TLumeAdjacentDirection::eadLeft: {
        if (i > 0) return group->VisibleItem(i - 1);
        TLumeGroup* prev = PrevGroupWithMore(0);
        return prev ? prev->VisibleItem(prev->VisibleItemCount() - 1) : item;
    }
    case TLumeAdjacentDirection::eadRight: {
        if (i < count - 1) return group->VisibleItem(i + 1);
        TLumeGroup* next = NextGroupWithMore(0);
        return next ? next->VisibleItem(0) : item;
    }
    case TLumeAdjacentDirection::eadUp: {
        if (i - m >= 0) return group->VisibleItem(i - m);
        for (int k = item->ColumnPos(); k >= 0; --k) {
            TLumeGroup* g = PrevGroupWithMore(k);
            if (!g) continue;
            const int v = g->VisibleItemCount();
            const int gm = std::max(1, g->Grid()->ColumnCount);
            int r = v / gm;
            // r is the last row; if column k is missing there, the row above is used. For example,
            // m 4, 10 visible items, k 2: r = 2, and 10 <= 10, so r = 1 and the answer is item 6.
            if (v <= m * r + k) --r;
            return g->VisibleItem(m * r + k);
        }
        return nullptr;
    }
    case TLumeAdjacentDirection::eadDown: {
        if (i + m < count) return group->VisibleItem(i + m);
        // Down crosses into the first row of the next group that has an item in column k, trying
        // smaller columns if none has one.
        for (int k = item->ColumnPos(); k >= 0; --k)
            if (TLumeGroup* g = NextGroupWithMore(k)) return g->VisibleItem(k);
        return nullptr;
    }
    case TLumeAdjacentDirection::eadPageDown: return PageProbe(item, true);
    case TLumeAdjacentDirection::eadPageUp: return PageProbe(item, false);
    }
    return nullptr;
}

}  // namespace lume
