/*
 * Manages the control's groups. It supplies the factories each new group uses for its grid and
 * painters. It runs the layout pass, which lists the visible groups, has each group's grid place
 * its cells after the previous group, and sizes the view to their union. After a pass, item
 * indices are renumbered and selection groupings are rebuilt when they are enabled. Clearing a
 * large list asks the host to return freed memory.
 */
#include "listview/model/LumeGroups.h"

#include "listview/LumeHost.h"
#include "listview/LumeSelection.h"
#include "listview/layout/LumeGrid.h"
#include "listview/model/LumeModelOwner.h"
#include "listview/model/LumeSortManager.h"
#include "listview/paint/LumeViews.h"

namespace lume {

TLumeGroups::TLumeGroups(TCustomLumeListview* owner) : TLumeCollection(owner) {
    // By default new groups get icon layout and an icon item painter.
    GridClass = [](TCustomLumeListview* lv, TLumeGroup* g) -> TLumeGridGroup* { return new TLumeGridIconGroup(lv, g); };
    GroupViewClass = [](TCustomLumeListview* lv, TLumeGroup* g) { return new TLumeViewGroup(lv, g); };
    ItemViewClass = [](TCustomLumeListview* lv, TLumeGroup* g) -> TLumeViewItem* { return new TLumeViewIconItem(lv, g); };
}

TLumeGroups::~TLumeGroups() = default;

void TLumeGroups::Clear(bool freeItems) {
    // From this many rows on, what a clearing frees is worth giving back to
    // the system, however the list is emptied.
    constexpr int kManyItems = 10000;
    // Rows are counted before the groups are cleared, because afterwards they are gone; three
    // groups of 4000 rows give 12000, which reaches the limit.
    int items = 0;
    for (TLumeCollectionItem* g : List) items += static_cast<TLumeGroup*>(g)->Items()->Count();
    TLumeCollection::Clear(freeItems);
    if (freeItems && items >= kManyItems)
        if (ILumeHost* host = Owner()->Host()) host->ReturnFreedMemory();
}

void TLumeGroups::RebuildLayout(bool force) {
    ILumeModelOwner* lv = Owner();
    // No pass runs while loading or without a window, and unlike the update case LayoutWaiting is
    // not set.
    if (lv->OwnerLoading() || !lv->HasWindow()) return;
    if (lv->OwnerUpdateCount() > 0 && !force) {
        LayoutWaiting = true;
        return;
    }
    LayoutWaiting = false;
    // Rebuilding stays true for the whole pass and is reset by the destructor even if a step
    // throws.
    struct RebuildingFlag {
        bool& flag;
        explicit RebuildingFlag(bool& f) : flag(f) { flag = true; }
        ~RebuildingFlag() { flag = false; }
    } rebuilding(Rebuilding);

    // Sorting comes first so the grids lay out rows in sorted order; it is skipped while a header
    // column is being resized.
    if (lv->OwnerSort()->AutoSort && !lv->HeaderResizing()) lv->OwnerSort()->SortAll();
    VisibleList.clear();
    VisibleList.reserve(List.size());
    lv->RebuildColumns(force);
    int next = 0;
    LumeRect view;
    for (size_t i = 0; i < List.size(); ++i) {
        TLumeGroup* group = At(int(i));
        if (group->Visible()) {
            group->VisibleIndex = VisibleCount();
            VisibleList.push_back(group);
        } else {
            group->VisibleIndex = -1;
        }
        // Hidden groups are rebuilt too. Each grid gets the previous group, hidden or not,
        // together with the shared counter next.
        group->Grid()->Rebuild(i > 0 ? At(int(i) - 1) : nullptr, next);
        view = view.United(group->DisplayRect);
    }
    ReIndexItems(nullptr, force);
    if (lv->Selection()->GroupSelections()) lv->Selection()->BuildSelectionGroupings(force);
    lv->SetViewRect(view);
    // Any cell may have moved, appeared or gone: the window shows the new
    // arrangement (at once after the closing EndUpdate(true)).
    lv->InvalidateOwner(nullptr, false);
    lv->LayoutChanged();
}

void TLumeGroups::ReIndexItems(TLumeGroup* group, bool) {
    if (!Owner()->OwnerReIndexEnabled()) return;
    auto reindex = [](TLumeGroup* g) {
        TLumeItems* items = g->Items();
        // IndexField becomes the row's position within its own group, so numbering restarts at 0
        // in each group.
        for (int i = 0; i < items->Count(); ++i) items->At(i)->IndexField = i;
    };
    if (group) {
        reindex(group);
        return;
    }
    for (TLumeCollectionItem* g : List) reindex(static_cast<TLumeGroup*>(g));
}

TLumeGroup* TLumeGroups::VisibleGroups(int index) const {
    return index >= 0 && index < VisibleCount() ? VisibleList[index] : nullptr;
}

// The first group's grid cell size stands for all groups; with no groups the result is 0.
int TLumeGroups::CellHeight() const { return List.empty() ? 0 : At(0)->Grid()->GetCellSize()->Height(); }
int TLumeGroups::CellWidth() const { return List.empty() ? 0 : At(0)->Grid()->GetCellSize()->Width(); }

LumeRect TLumeGroups::ViewRect() const {
    TLumeGroup* last = LastVisibleGroup();
    // The rectangle runs from the origin to the last visible group's bottom-right corner, and is a
    // default rectangle when no group is visible.
    return last ? LumeRect{0, 0, last->DisplayRect.Right, last->DisplayRect.Bottom} : LumeRect{};
}

}  // namespace lume
