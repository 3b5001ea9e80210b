// First, last, next and previous items under a filter, and the point and
// rectangle walks over groups and items.
#include "listview/model/LumeGroups.h"

#include "listview/layout/LumeGrid.h"
#include "listview/model/LumeModelOwner.h"

#include <algorithm>

namespace lume {

// Returns the first group in list order, or the first visible one when visibleOnly is set; null
// for an empty list or when every group is hidden.
TLumeGroup* TLumeGroups::FirstGroup(bool visibleOnly) const {
    for (TLumeCollectionItem* g : List)
        if (!visibleOnly || g->Visible()) return static_cast<TLumeGroup*>(g);
    return nullptr;
}

// Same walk as FirstGroup, started from the end of the list.
TLumeGroup* TLumeGroups::LastGroup(bool visibleOnly) const {
    for (auto it = List.rbegin(); it != List.rend(); ++it)
        if (!visibleOnly || (*it)->Visible()) return static_cast<TLumeGroup*>(*it);
    return nullptr;
}

// A null group gives null; otherwise the group's first item, or its first visible one when
// visibleOnly is set.
TLumeItem* TLumeGroups::FirstItemInGroup(TLumeGroup* group, bool visibleOnly) const {
    if (!group) return nullptr;
    for (TLumeCollectionItem* item : group->Items()->List)
        if (!visibleOnly || item->Visible()) return static_cast<TLumeItem*>(item);
    return nullptr;
}

// Walks from the item's index one step at a time and stops at the group's bounds, so it never
// crosses into another group; for example, index 4 walking backward tests 3, 2, 1 and 0, then
// gives null.
TLumeItem* TLumeGroups::NextItemInGroup(TLumeGroup* group, TLumeItem* item, bool backward, bool visibleOnly) const {
    if (!group || !item) return nullptr;
    TLumeItems* items = group->Items();
    const int step = backward ? -1 : 1;
    for (int i = item->Index() + step; i >= 0 && i < items->Count(); i += step)
        if (!visibleOnly || items->At(i)->Visible()) return items->At(i);
    return nullptr;
}

// Filter for the item walks below; a kind not listed matches nothing.
bool TLumeGroups::Meets(TLumeItem* item, int kind) const {
    switch (kind) {
    case eifAny: return true;
    case eifVisible: return item->Visible();
    case eifInitialized: return item->Initialized();
    case eifEditable: {
        // Tab carries an edit only to a row the user can change.
        if (!item->Visible() || !item->Enabled()) return false;
        bool allow = true;
        // Fires the edit-begin handler for every candidate tested, so the handler can veto a row
        // and the walk moves on to the next one.
        Owner()->DoItemEditBegin(item, allow);
        return allow;
    }
    default: return false;
    }
}

// Goes through groups and items in list order with no regard to a group's visibility or expansion;
// only Meets filters.
TLumeItem* TLumeGroups::FirstItem(int kind) const {
    for (TLumeCollectionItem* g : List)
        for (TLumeCollectionItem* item : static_cast<TLumeGroup*>(g)->Items()->List)
            if (Meets(static_cast<TLumeItem*>(item), kind)) return static_cast<TLumeItem*>(item);
    return nullptr;
}

// Mirror of FirstItem, starting from the last item of the last group.
TLumeItem* TLumeGroups::LastItem(int kind) const {
    for (auto g = List.rbegin(); g != List.rend(); ++g) {
        const auto& items = static_cast<TLumeGroup*>(*g)->Items()->List;
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            if (Meets(static_cast<TLumeItem*>(*it), kind)) return static_cast<TLumeItem*>(*it);
    }
    return nullptr;
}

// The item and its group must both be visible and enabled, and the group expanded; a null item or
// one without a group gives false.
bool TLumeGroups::Reachable(const TLumeItem* item) {
    TLumeGroup* group = item ? item->OwnerGroup() : nullptr;
    return group && item->Visible() && item->Enabled() && group->Visible() && group->Expanded() && group->Enabled();
}

// last mirrors both indices, so with n = 4 the pass g = 0 reads group 3. Gives the first (or last)
// item that Reachable would accept, or null.
TLumeItem* TLumeGroups::LaidOutEnd(bool last) const {
    const int n = Count();
    for (int g = 0; g < n; ++g) {
        TLumeGroup* group = At(last ? n - 1 - g : g);
        if (!group->Visible() || !group->Expanded() || !group->Enabled()) continue;
        TLumeItems* items = group->Items();
        const int m = items->Count();
        for (int i = 0; i < m; ++i) {
            TLumeItem* item = items->At(last ? m - 1 - i : i);
            if (item->Visible() && item->Enabled()) return item;
        }
    }
    return nullptr;
}

// Moves from item to the nearest item meeting kind, crossing group boundaries; the item itself is
// never returned.
TLumeItem* TLumeGroups::Step(TLumeItem* item, int kind, bool backward) const {
    if (!item || !item->OwnerGroup()) return nullptr;
    const int step = backward ? -1 : 1;
    int groupIndex = item->OwnerGroup()->Index();
    int start = item->Index() + step;
    for (; groupIndex >= 0 && groupIndex < Count(); groupIndex += step) {
        TLumeGroup* group = At(groupIndex);
        TLumeItems* items = group->Items();
        // A collapsed or disabled group is passed over whole, the starting one too.
        if (group->Expanded() && group->Enabled())
            for (int i = start; i >= 0 && i < items->Count(); i += step)
                if (Meets(items->At(i), kind)) return items->At(i);
        // Every group after the first is entered at its near end: index 0 going forward, Count() -
        // 1 going backward (-1 for an empty group, so its loop does not run).
        const int nextGroup = groupIndex + step;
        if (nextGroup >= 0 && nextGroup < Count()) start = backward ? At(nextGroup)->Items()->Count() - 1 : 0;
    }
    return nullptr;
}

// Hands the move to the grid of the item's group; an item without a group gets null.
TLumeItem* TLumeGroups::AdjacentItem(TLumeItem* item, TLumeAdjacentDirection direction) const {
    if (!item || !item->OwnerGroup()) return nullptr;
    return item->OwnerGroup()->Grid()->AdjacentItem(item, direction);
}

// First group whose display rectangle holds the point, skipping hidden and disabled groups.
TLumeGroup* TLumeGroups::GroupAt(LumePoint viewPoint) const {
    for (TLumeCollectionItem* g : List)
        if (g->Visible() && g->Enabled() && g->DisplayRect.Contains(viewPoint)) return static_cast<TLumeGroup*>(g);
    return nullptr;
}

// Takes the first group whose rectangle holds the point and lets that group find the item; null
// when no group holds the point.
TLumeItem* TLumeGroups::ItemAt(LumePoint viewPoint) const {
    for (TLumeCollectionItem* g : List)
        if (g->DisplayRect.Contains(viewPoint)) return static_cast<TLumeGroup*>(g)->ItemAt(viewPoint);
    return nullptr;
}

// Visible groups only, in list order.
TLumeGroup* TLumeGroups::FirstGroupInRect(const LumeRect& rect) const {
    for (TLumeCollectionItem* g : List)
        if (g->Visible() && g->DisplayRect.Meets(rect)) return static_cast<TLumeGroup*>(g);
    return nullptr;
}

// Looks only at the next visible group after group: if that group misses rect, the walk ends with
// null instead of searching further.
TLumeGroup* TLumeGroups::NextGroupInRect(TLumeGroup* group, const LumeRect& rect) const {
    if (!group) return nullptr;
    for (int i = group->Index() + 1; i < Count(); ++i) {
        TLumeGroup* next = At(i);
        if (!next->Visible()) continue;
        return next->DisplayRect.Meets(rect) ? next : nullptr;
    }
    return nullptr;
}

// Outside report view this is the item's own rectangle. In report view it is the header's left and
// right edges with the row's top and bottom, so the whole width of the row counts.
LumeRect TLumeGroups::ItemArea(TLumeItem* item) const {
    if (Owner()->View() != TLumeListStyle::elsReport) return item->DisplayRect;
    const LumeRect header = Owner()->HeaderDisplayRect();
    return {header.Left, item->DisplayRect.Top, header.Right, item->DisplayRect.Bottom};
}

// Goes group by group through the groups that meet rect; collapsed groups give nothing.
TLumeItem* TLumeGroups::FirstItemInRect(const LumeRect& rect) const {
    const bool report = Owner()->View() == TLumeListStyle::elsReport;
    for (TLumeGroup* g = FirstGroupInRect(rect); g; g = NextGroupInRect(g, rect)) {
        if (!g->Expanded()) continue;
        const auto& visible = g->VisibleItems;
        // For example, with rows whose bottoms are 20, 40 and 60 and a rect.Top of 40, the search
        // starts at the third row, because a row that ends exactly at the top edge is passed over.
        // This needs VisibleItems ordered by their bottoms.
        auto it = visible.begin();
        // Report rows run top to bottom: skip the rows above the rectangle at once.
        if (report)
            it = std::upper_bound(visible.begin(), visible.end(), rect.Top,
                                  [](int top, const TLumeItem* item) { return top < item->DisplayRect.Bottom; });
        for (; it != visible.end(); ++it) {
            if (!(*it)->Visible()) continue;
            if (ItemArea(*it).Meets(rect)) return *it;
            // Once a row starts at or below the rectangle's bottom, no later row of this group is
            // tried.
            if (report && (*it)->DisplayRect.Top >= rect.Bottom) break;
        }
    }
    return nullptr;
}

// Continues after item: first the rest of its group, then each later group that NextGroupInRect
// hands out, starting at index 0.
TLumeItem* TLumeGroups::NextItemInRect(TLumeItem* item, const LumeRect& rect) const {
    if (!item || !item->OwnerGroup()) return nullptr;
    const TLumeListStyle view = Owner()->View();
    const bool report = view == TLumeListStyle::elsReport;
    // List and film-strip views count as past the rectangle once an item's left edge reaches
    // rect.Right; the other views once its top reaches rect.Bottom.
    const bool columnsWrap = view == TLumeListStyle::elsList || view == TLumeListStyle::elsFilmStrip;
    TLumeGroup* group = item->OwnerGroup();
    int start = item->Index() + 1;
    while (group) {
        if (group->Expanded()) {
            TLumeItems* items = group->Items();
            for (int i = start; i < items->Count(); ++i) {
                TLumeItem* candidate = items->At(i);
                if (!candidate->Visible()) continue;
                const LumeRect area = ItemArea(candidate);
                if (area.Meets(rect)) return candidate;
                // In report view the first visible row that misses the rectangle ends the whole
                // walk.
                if (report) return nullptr;
                const bool past = columnsWrap ? area.Left >= rect.Right : area.Top >= rect.Bottom;
                if (past) return nullptr;
            }
        }
        group = NextGroupInRect(group, rect);
        start = 0;
    }
    return nullptr;
}

}  // namespace lume
