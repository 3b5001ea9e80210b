// Report rows (one full-width row per item) and grid rows (one cell per
// header column).
#include "listview/layout/LumeGrid.h"

#include "listview/layout/LumeHeader.h"
#include "listview/layout/LumeLayoutOwner.h"
#include "listview/model/LumeGroups.h"

namespace lume {

// Both views read their row height from the owner's shared cell-size table.
TLumeCellSize* TLumeGridReportGroup::GetCellSize() { return Owner()->OwnerCellSizes()->Report.get(); }
TLumeCellSize* TLumeGridGridGroup::GetCellSize() { return Owner()->OwnerCellSizes()->Grid.get(); }

namespace {

// The right edge of the last column by position gives the width of a report or grid group; 0
// without columns.
int HeaderColumnsRight(TLumeHeader& header) {
    TLumeColumn* last = header.LastColumnByPosition();
    return last ? last->DisplayRect.Right : 0;
}

// What the report and grid layouts share: the group's rectangle from the
// previous group's bottom, and the collapsed, empty and invisible cases.
// Calls place(item, y) for each item of an expanded group and returns true
// when it did.
template <typename Place>
void RebuildRows(TLumeGroup* group, TLumeGroup* prevGroup, TLumeHeader& header, Place place) {
    // Rows past kLumeMaxExtent pixels down are held there: a list that long
    // is not scrolled through, and the sums stay within an int.
    const int t = prevGroup ? prevGroup->DisplayRect.Bottom : 0;
    const int hr = HeaderColumnsRight(header);
    // The group starts zero high at the previous group's bottom and grows as items are placed.
    group->DisplayRect = {0, t, hr, t};
    group->VisibleItems.clear();
    // A hidden group keeps a zero-height rectangle, and its items keep their old rectangles and
    // indexes.
    if (!group->Visible()) return;
    TLumeItems* items = group->Items();
    if (group->Expanded() && items->Count() > 0) {
        group->VisibleItems.reserve(items->Count());
        int y = LumeClampedAdd(t, group->MarginTopSize());
        const int bottomMargin = group->MarginBottomSize();
        for (int i = 0; i < items->Count(); ++i) {
            TLumeItem* item = items->At(i);
            // place returns the y for the next item; a hidden item returns y unchanged.
            y = place(item, y);
            // The group's bottom follows the last item handled, hidden or not, plus the bottom
            // margin.
            group->DisplayRect.Bottom = LumeClampedAdd(item->DisplayRect.Bottom, bottomMargin);
        }
    } else {
        // A collapsed or empty group is as tall as its two margins; the sum is taken in 64 bits so
        // it cannot overflow before it is clamped.
        group->DisplayRect = {0, t, hr, LumeClampedAdd(t, int64_t(group->MarginTopSize()) + group->MarginBottomSize())};
    }
}

}  // namespace

// Each visible item takes one full-width row of the cell height; hidden items get a zero-height
// row that takes no space.
void TLumeGridReportGroup::Rebuild(TLumeGroup* prevGroup, int& nextVisibleIndex) {
    TLumeGroup* group = OwnerGroup;
    TLumeHeader& header = *Owner()->OwnerHeader();
    const int h = GetCellSize()->Height();
    const int left = group->MarginLeftSize();
    TLumeColumn* last = header.LastColumnByPosition();
    // Rows end at the last column's right edge minus the group's right margin; without columns
    // they end at x 0.
    const int right = last ? last->DisplayRect.Right - group->MarginRightSize() : 0;
    int running = 0;
    RebuildRows(group, prevGroup, header, [&](TLumeItem* item, int y) {
        if (!item->Visible()) {
            item->DisplayRect = {left, y, right, y};
            return y;
        }
        item->VisibleIndex = nextVisibleIndex++;
        item->VisibleIndexInGroup = running++;
        const int below = LumeClampedAdd(y, h);
        item->DisplayRect = {left, y, right, below};
        group->VisibleItems.push_back(item);
        return below;
    });
    // A report group always has one column.
    ColumnCount = 1;
}

// Each visible item takes one cell, under the next column in turn, and the row advances after the
// last column. With 3 columns, items a, b and c share a row and d starts the row below. Hidden
// items neither take a cell nor advance the column.
void TLumeGridGridGroup::Rebuild(TLumeGroup* prevGroup, int& nextVisibleIndex) {
    TLumeGroup* group = OwnerGroup;
    TLumeHeader& header = *Owner()->OwnerHeader();
    TLumeColumns& columns = *header.Columns;
    const int h = GetCellSize()->Height();
    const int left = group->MarginLeftSize();
    int running = 0;
    int c = 0;
    RebuildRows(group, prevGroup, header, [&](TLumeItem* item, int y) {
        if (!item->Visible()) {
            item->DisplayRect = {left, y, left, y};
            return y;
        }
        item->VisibleIndex = nextVisibleIndex++;
        item->VisibleIndexInGroup = running++;
        group->VisibleItems.push_back(item);
        const int below = LumeClampedAdd(y, h);
        if (columns.Count() == 0) {
            // Without columns every item takes a row of its own, zero wide.
            item->DisplayRect = {left, y, left, below};
            return below;
        }
        // Columns are taken in collection order, while each cell's x comes from the column's
        // rectangle as laid out by the header.
        TLumeColumn* column = columns.At(c);
        const int x = left + column->DisplayRect.Left;
        item->DisplayRect = {x, y, x + column->Width(), below};
        // Returning y keeps the next item on the same row.
        if (++c < columns.Count()) return y;
        c = 0;
        return below;
    });
    // The group's column count is the header's column count, 0 when there are none.
    ColumnCount = columns.Count();
}

// Up and down step to the previous or next visible item across groups. A page move probes the
// viewport at the rows' left edge, one cell height at a time, and answers null when it finds
// nothing or only the item itself.
TLumeItem* TLumeGridReportGroup::AdjacentItem(TLumeItem* item, TLumeAdjacentDirection direction) {
    if (!item) return nullptr;
    ILumeLayoutOwner* lv = Owner();
    TLumeGroups& groups = *lv->OwnerGroups();
    const int h = GetCellSize()->Height();
    // Probe along the rows' left edge: x 0 would miss every row behind a left group margin.
    const int x = item->DisplayRect.Left;
    const LumeRect v = lv->ClientInViewportCoords();
    switch (direction) {
    case TLumeAdjacentDirection::eadUp: return groups.PrevVisibleItem(item);
    case TLumeAdjacentDirection::eadDown: return groups.NextVisibleItem(item);
    case TLumeAdjacentDirection::eadLeft:
    case TLumeAdjacentDirection::eadRight: return TLumeGridGroup::AdjacentItem(item, direction);
    case TLumeAdjacentDirection::eadPageDown: {
        // Start at the viewport's bottom pixel row and climb until a row is hit.
        LumePoint p{x, v.Bottom - 1};
        TLumeItem* found = groups.ItemAt(p);
        while (!found && p.Y - h >= v.Top) {
            p.Y -= h;
            found = groups.ItemAt(p);
        }
        if (!found) return nullptr;
        // If the item itself is the bottom row shown, look one viewport height below its top and
        // climb back toward it.
        if (found != item) return found;
        p = {x, item->DisplayRect.Top + v.Height() - 1};
        found = groups.ItemAt(p);
        while (!found && p.Y > item->DisplayRect.Top) {
            p.Y -= h;
            found = groups.ItemAt(p);
        }
        return found == item ? nullptr : found;
    }
    case TLumeAdjacentDirection::eadPageUp: {
        // Start at the viewport's top and descend until a row is hit.
        LumePoint p{x, v.Top};
        TLumeItem* found = groups.ItemAt(p);
        while (!found && p.Y + h < v.Bottom) {
            p.Y += h;
            found = groups.ItemAt(p);
        }
        if (!found) return nullptr;
        // If the item itself is the top row shown, look one viewport height above its bottom and
        // descend toward its top.
        if (found != item) return found;
        p = {x, item->DisplayRect.Bottom - v.Height() - 1};
        found = groups.ItemAt(p);
        while (!found && p.Y < item->DisplayRect.Top) {
            p.Y += h;
            found = groups.ItemAt(p);
        }
        return found == item ? nullptr : found;
    }
    }
    return nullptr;
}

}  // namespace lume
