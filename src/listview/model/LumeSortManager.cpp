/*
 * Orders the control's groups and then the items inside each group, and regroups items by a
 * column's key, through one sorter object chosen by algorithm. ApplySort sorts the groups with the
 * owner's group comparison. It then sorts each group's items either by captions read once
 * (SortByCaptions), when no custom item comparison is set, or through the sorter with the owner's
 * item comparison, and finally rebuilds the group layout. While the owner is in an update,
 * ApplySort only sets SortPending. RegroupBy takes every item out of its group, clears the groups,
 * files each item into a group found or made by key, then calls ApplySort.
 */
#include "listview/model/LumeSortManager.h"

#include "listview/LumeOwner.h"
#include "listview/LumeSelection.h"
#include "listview/LumeWideStrings.h"
#include "listview/model/LumeColumn.h"
#include "listview/model/LumeGroups.h"
#include "listview/model/LumeModelOwner.h"

namespace lume {

namespace {

// The merge sort is built for esaMergeSort and for any value outside the three enumerators, so a
// sorter is always returned.
std::unique_ptr<TLumeSorter> MakeSorter(TLumeSortAlgorithm algorithm, TLumeSortManager* owner) {
    switch (algorithm) {
    case TLumeSortAlgorithm::esaQuickSort: return std::make_unique<TLumeQuickSort>(owner);
    case TLumeSortAlgorithm::esaBubbleSort: return std::make_unique<TLumeBubbleSort>(owner);
    case TLumeSortAlgorithm::esaMergeSort: break;
    }
    return std::make_unique<TLumeMergeSort>(owner);
}

}  // namespace

// Starts with a merge sorter to match algorithm_'s default, so Sorter() is not null after
// construction.
TLumeSortManager::TLumeSortManager(TCustomLumeListview* owner)
    : TLumeOwnedPart(owner), sorter_(MakeSorter(TLumeSortAlgorithm::esaMergeSort, this)) {}

TLumeSortManager::~TLumeSortManager() = default;

void TLumeSortManager::SetAlgorithm(TLumeSortAlgorithm value) {
    // An unchanged algorithm keeps the current sorter; a new one replaces and frees it.
    if (value == algorithm_) return;
    algorithm_ = value;
    sorter_ = MakeSorter(value, this);
}

void TLumeSortManager::SetAutoSort(bool value) {
    if (value == AutoSort) return;
    AutoSort = value;
    Owner()->Selection()->FocusedColumn();  // the first column when none is focused
    // Turning AutoSort on sorts at once; turning it off leaves the current order.
    if (value) ApplySort();
}

void TLumeSortManager::SetAutoRegroup(bool value) {
    if (value == AutoRegroup) return;
    ILumeModelOwner* lv = Owner();
    // Margins, flag and regrouping happen in one update; the catch ends the update before
    // rethrowing, so an exception does not leave the control inside an update.
    lv->BeginUpdate(false);
    try {
        lv->SetShowGroupMargins(value);
        AutoRegroup = value;
        // Regroups even when the value is false; then column 0's key comes from GroupKey instead
        // of the first letter.
        RegroupBy(lv->Selection()->FocusedColumn());
    } catch (...) {
        lv->EndUpdate(true);
        throw;
    }
    lv->EndUpdate(true);
}

// A null column means column 0, ascending; a descending column negates the result, e.g. 1 becomes
// -1.
int TLumeSortManager::DefaultSortCompare(TLumeColumn* column, TLumeCollectionItem* a, TLumeCollectionItem* b) {
    const int index = column ? column->Index() : 0;
    const int result = CompareWideTextNoCase(a->GetColumnCaption(index), b->GetColumnCaption(index));
    return column && column->SortDirection() == TLumeSortDirection::esdDescending ? -result : result;
}

void TLumeSortManager::ApplySort() {
    ILumeModelOwner* lv = Owner();
    // Also returns when a sort is already running, as when a comparison's handler calls back in.
    if (!sorter_ || !lv || Sorting) return;
    // Inside an owner update nothing is sorted now; SortPending records that a sort is owed.
    if (lv->OwnerUpdateCount() > 0) {
        SortPending = true;
        return;
    }
    // Sorting stays set for the rest of this call and is cleared on any exit, including an
    // exception from a comparison.
    struct SortingFlag {
        bool& flag;
        explicit SortingFlag(bool& f) : flag(f) { flag = true; }
        ~SortingFlag() { flag = false; }
    } sorting(Sorting);
    // A comparison's handler may list the objects again or empty the list:
    // what it frees is kept until the sort is over, its objects are not
    // compared once they are on their way out, and a list it changed is not
    // written back (the sorter sees to that).
    TLumeFreeingHold hold(lv);
    // A pair with an object being destroyed compares as equal (0), so handlers are not given it.
    auto going = [](TLumeCollectionItem* a, TLumeCollectionItem* b) { return a->Destroying() || b->Destroying(); };
    TLumeGroups& groups = *lv->OwnerGroups();
    sorter_->Sort(groups.List, 0, groups.Count() - 1, [lv, going](TLumeCollectionItem* a, TLumeCollectionItem* b) {
        if (going(a, b)) return 0;
        return lv->DoGroupCompare(static_cast<TLumeGroup*>(a), static_cast<TLumeGroup*>(b));
    });
    // The focused column gives the caption index and direction for every group; with none, index 0
    // ascending.
    TLumeColumn* column = lv->Selection()->FocusedColumn();
    const int index = column ? column->Index() : 0;
    const int sign = column && column->SortDirection() == TLumeSortDirection::esdDescending ? -1 : 1;
    // The loop runs over a copy, so a handler that changes groups.List while items are sorted does
    // not disturb the iteration.
    const std::vector<TLumeCollectionItem*> sortedGroups = groups.List;
    for (TLumeCollectionItem* g : sortedGroups) {
        auto* group = static_cast<TLumeGroup*>(g);
        // A group being destroyed keeps its items' order.
        if (group->Destroying()) continue;
        std::vector<TLumeCollectionItem*>& items = group->Items()->List;
        if (!lv->CustomItemCompare()) {
            // The default comparison reads each caption once, not once per comparison.
            std::vector<QString> captions(items.size());
            // captions[i] lines up with items[i]; SortByCaptions reorders the items by these
            // positions.
            for (size_t i = 0; i < items.size(); ++i) captions[i] = static_cast<TLumeItem*>(items[i])->Captions(index);
            SortByCaptions(algorithm_, items, captions, sign);
            continue;
        }
        // The custom comparison receives the column, which may be null, and the group.
        sorter_->Sort(items, 0, int(items.size()) - 1, [lv, column, group, going](TLumeCollectionItem* a, TLumeCollectionItem* b) {
            if (going(a, b)) return 0;
            return lv->DoItemCompare(column, group, static_cast<TLumeItem*>(a), static_cast<TLumeItem*>(b));
        });
    }
    // Cleared only after a completed sort; an exception from a comparison leaves it as it was.
    SortPending = false;
    if (!groups.Rebuilding) groups.RebuildLayout(true);
}

void TLumeSortManager::RegroupBy(TLumeColumn* column) {
    ILumeModelOwner* lv = Owner();
    lv->BeginUpdate(false);
    std::vector<TLumeItem*> regroup;
    try {
        // Without a column, column 0 is used.
        const int x = column ? column->Index() : 0;
        TLumeGroups& groups = *lv->OwnerGroups();
        // The items leave their groups without being freed; the empty groups go.
        for (TLumeCollectionItem* g : groups.List) {
            TLumeItems* items = static_cast<TLumeGroup*>(g)->Items();
            for (TLumeCollectionItem* i : items->List) {
                // Each item is held in regroup until placed; clearing Collection detaches it from
                // the old group.
                i->Collection = nullptr;
                regroup.push_back(static_cast<TLumeItem*>(i));
            }
            items->List.clear();
            static_cast<TLumeGroup*>(g)->VisibleItems.clear();
        }
        groups.Clear(true);
        for (size_t n = 0; n < regroup.size(); ++n) {
            TLumeItem* item = regroup[n];
            int key;
            // With AutoRegroup and column 0, the key is the lower-cased first character's code:
            // "Apple" and "avocado" both get 97 and share a group; an empty caption gives 0.
            if (AutoRegroup && x == 0) {
                const QString caption = item->GetColumnCaption(0);
                key = caption.isEmpty() ? 0 : caption.at(0).toLower().unicode();
            } else {
                TLumeItems home(OwnerListview, nullptr);  // the item asks its control for keys through its collection
                item->Collection = &home;
                key = item->GroupKey(x);
                // Reset before home goes out of scope, so the item never points at a destroyed
                // collection.
                item->Collection = nullptr;
            }
            TLumeGroup* target = nullptr;
            // Linear search by key; the first group with a matching key wins.
            for (TLumeCollectionItem* g : groups.List) {
                if (static_cast<TLumeGroup*>(g)->Key == key) {
                    target = static_cast<TLumeGroup*>(g);
                    break;
                }
            }
            if (!target) {
                bool doDefault = true;
                // The handler is expected to supply target, since the lines below use it.
                lv->DoAutoSortGroupCreate(item, x, &groups, target, doDefault);
                if (doDefault) {
                    // Default caption: column x's caption for other columns; for column 0, the
                    // key's character, upper-cased for a to z, so key 97 gives "A"; key 0 leaves
                    // it unset.
                    if (x != 0) {
                        TLumeItems home(OwnerListview, nullptr);
                        item->Collection = &home;
                        target->SetCaption(item->Captions(x));
                        item->Collection = nullptr;
                    } else if (key != 0) {
                        const QChar c(key);
                        target->SetCaption(c >= QChar('a') && c <= QChar('z') ? QString(c.toUpper()) : QString(c));
                    }
                }
                target->Key = key;
            }
            item->Collection = target->Items();
            // The position is the count before the push, i.e. the item's index in its new group.
            item->IndexField = target->Items()->Count();
            target->Items()->List.push_back(item);
            // Placed items are nulled so the catch below does not free them.
            regroup[n] = nullptr;
        }
        ApplySort();
    } catch (...) {
        // Items not yet placed are freed rather than lost; the selection
        // lets go of them first.
        for (TLumeItem* item : regroup) {
            // Null entries skip Forget, and deleting null does nothing.
            if (item) lv->Selection()->Forget(item);
            delete item;
        }
        lv->EndUpdate(true);
        throw;
    }
    lv->EndUpdate(true);
}

}  // namespace lume
