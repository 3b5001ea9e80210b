// Columns that wrap: list and film-strip views.
#include "listview/layout/LumeGrid.h"

#include "listview/LumeHost.h"
#include "listview/LumeWideStrings.h"
#include "listview/layout/LumeLayoutOwner.h"
#include "listview/model/LumeGroups.h"

namespace lume {

// Each view's grid reads its cell width and height from the owner's shared cell-size table, so
// every group in that view uses the same cell.
TLumeCellSize* TLumeGridListGroup::GetCellSize() { return Owner()->OwnerCellSizes()->List.get(); }
TLumeCellSize* TLumeGridFilmStripGroup::GetCellSize() { return Owner()->OwnerCellSizes()->FilmStrip.get(); }

// Lays the group out as a vertical band starting at the previous group's right edge. Items fill a
// column top to bottom and then wrap to the next column. nextVisibleIndex keeps counting across
// groups.
void TLumeGridListGroup::Rebuild(TLumeGroup* prevGroup, int& nextVisibleIndex) {
    ILumeLayoutOwner* lv = Owner();
    TLumeGroup* group = OwnerGroup;
    const int w = GetCellSize()->Width();
    const int h = GetCellSize()->Height();
    const int top = group->MarginTopSize();
    const int bottom = group->MarginBottomSize();
    const int left = group->MarginLeftSize();
    const int right = group->MarginRightSize();
    const int hscroll = lv->Host()->SystemMetric(LumeMetric::CXHSCROLL);
    const int x0 = prevGroup ? prevGroup->DisplayRect.Right : 0;
    // The height left over after a horizontal scroll bar, but never less than one cell plus the
    // top and bottom margins, so at least one row always fits.
    int available = lv->ClientHeight() - hscroll;
    if (available < bottom + top + h) available = bottom + top + h;

    group->DisplayRect = {x0, 0, x0, available};
    group->VisibleItems.clear();
    if (!group->Visible()) {
        ColumnCount = 0;
        RowCount = 0;
        return;
    }
    TLumeItems* items = group->Items();
    bool placed = false;
    if (group->Expanded() && items->Count() > 0) {
        group->VisibleItems.reserve(items->Count());
        // For example, client height 300, scroll bar 17, margins 10 and 10, cell height 20: (300 -
        // 17 - 1 - 20) / 20 = 13 rows; a result of 0 is raised to 1.
        RowCount = (lv->ClientHeight() - hscroll - 1 - (bottom + top)) / h;
        if (RowCount == 0) RowCount = 1;
        ColumnCount = 1;
        int x = x0 + left;
        int y = top;
        int running = 0;
        for (int i = 0; i < items->Count(); ++i) {
            TLumeItem* item = items->At(i);
            if (!item->Visible()) {
                // An invisible item never starts a column.
                item->DisplayRect = {x, y, x, y + h};
                continue;
            }
            item->VisibleIndex = nextVisibleIndex++;
            item->VisibleIndexInGroup = running++;
            group->VisibleItems.push_back(item);
            item->DisplayRect = {x, y, x + w, y + h};
            placed = true;
            y += h;
            // When the item's bottom passes the limit, it moves to the top of the next column and
            // y restarts just below it. With top 10, bottom 10, h 20 and available 283, the limit
            // is 273: an item placed at y 270 ends at 290, so it moves.
            if (item->DisplayRect.Bottom > available - bottom) {
                item->DisplayRect = {x + w, top, x + 2 * w, top + h};
                y = h + top;
                x += w;
                ++ColumnCount;
            }
        }
        // x is the left edge of the last column, so the band ends one cell width and the right
        // margin past it.
        group->DisplayRect.Right = x + w + right;
    }
    // The group is collapsed, empty or has no visible item; then its width follows the header's
    // icon and caption instead of the columns.
    if (!placed) {
        // As wide as its header caption needs.
        const QSize caption = WideTextExtentFont(group->Caption(), lv->OwnerGroupFont(), lv->Measurer());
        TLumeRectArrayObject rects;
        if (group->GroupView()) group->GroupView()->CalculateRects(group, egpTop, lv->MeasureCanvas(), rects);
        // Without an icon rectangle the caption starts from the band's left edge x0.
        const int iconRight = rects.IconRect.IsZero() ? x0 : rects.IconRect.Right;
        ColumnCount = 0;
        RowCount = 0;
        group->DisplayRect.Right = left + right + iconRight + group->Paint().CaptionIndent + caption.width();
    }
}

// In this view each column holds RowCount items, so left and right step by r in the group's
// visible order.
TLumeItem* TLumeGridListGroup::AdjacentItem(TLumeItem* item, TLumeAdjacentDirection direction) {
    if (!item) return nullptr;
    AssertVisible(item);
    TLumeGroup* group = OwnerGroup;
    const int i = item->VisibleIndexInGroup;
    const int r = std::max(1, RowCount);
    const int count = group->VisibleItemCount();
    switch (direction) {
    case TLumeAdjacentDirection::eadLeft: {
        if (i - r >= 0) return group->VisibleItem(i - r);
        for (int k = item->RowPos(); k >= 0; --k) {
            TLumeGroup* g = PrevGroupWithMore(k);
            if (!g) continue;
            const int v = g->VisibleItemCount();
            int c = v / std::max(1, g->Grid()->RowCount);
            // c is the last column index; if the item at row k of that column does not exist, the
            // column before it is used. For example, r 5, 12 visible items, k 3: c = 2, and 12 <=
            // 13, so c = 1 and the answer is item 8.
            if (v <= r * c + k) --c;
            return g->VisibleItem(r * c + k);
        }
        return nullptr;
    }
    case TLumeAdjacentDirection::eadRight: {
        if (i + r < count) return group->VisibleItem(i + r);
        for (int k = item->RowPos(); k >= 0; --k)
            if (TLumeGroup* g = NextGroupWithMore(k)) return g->VisibleItem(k);
        return nullptr;
    }
    // Up and down take the base grid's left and right, which step one item in visible order and
    // cross into neighbouring groups.
    case TLumeAdjacentDirection::eadUp: return TLumeGridGroup::AdjacentItem(item, TLumeAdjacentDirection::eadLeft);
    case TLumeAdjacentDirection::eadDown: return TLumeGridGroup::AdjacentItem(item, TLumeAdjacentDirection::eadRight);
    // Moves to the bottom row of the current column, stopping at the group's last item; with r 5
    // and i 6 the result is item 9.
    case TLumeAdjacentDirection::eadPageDown: {
        int j = i;
        while (j < count - 1 && j % r != r - 1) ++j;
        return group->VisibleItem(j);
    }
    case TLumeAdjacentDirection::eadPageUp: {
        int j = i;
        while (j > 0 && j % r != 0) --j;
        return group->VisibleItem(j);
    }
    }
    return nullptr;
}

}  // namespace lume
