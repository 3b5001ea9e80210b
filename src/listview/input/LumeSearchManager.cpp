/*
 * Runs type-ahead search over the list's items. A printable key pressed without Alt or Ctrl starts
 * a search, and the start type picks its first candidate. Each typed text is appended to the
 * buffer, restarts the host timer, and walks the candidates in the set direction and item type
 * until the owner's comparison handler reports a match. The match is then focused, selected and
 * scrolled into view. When the timer fires, the search ends and the buffer empties.
 */
#include "listview/input/LumeSearchManager.h"

#include "listview/LumeHost.h"
#include "listview/LumeSelection.h"
#include "listview/input/LumeInputOwner.h"
#include "listview/model/LumeGroups.h"

namespace lume {

TLumeIncrementalSearchManager::~TLumeIncrementalSearchManager() {
    // Only a running timer is stopped, and only while the owner and host still exist; unlike
    // StopTimer, nothing is thrown here.
    if (TimerRunning && Owner() && Owner()->Host()) Owner()->Host()->StopTimer(TimerId);
}

TLumeItem* TLumeIncrementalSearchManager::First() const {
    const TLumeGroups& g = *Owner()->OwnerGroups();
    const bool back = Direction == TLumeIncrementalSearchDir::eisdBackward;
    switch (ItemType) {
    case TLumeIncrementalSearchItemType::eisiAll: return back ? g.LastItem() : g.FirstItem();
    case TLumeIncrementalSearchItemType::eisiInitializedOnly: return back ? g.LastInitializedItem() : g.FirstInitializedItem();
    case TLumeIncrementalSearchItemType::eisiVisible: break;
    }
    // eisiVisible breaks out of the switch and lands here.
    return back ? g.LastVisibleItem() : g.FirstVisibleItem();
}

TLumeItem* TLumeIncrementalSearchManager::Next(TLumeItem* item) const {
    const TLumeGroups& g = *Owner()->OwnerGroups();
    const bool back = Direction == TLumeIncrementalSearchDir::eisdBackward;
    switch (ItemType) {
    case TLumeIncrementalSearchItemType::eisiAll: return back ? g.PrevItem(item) : g.NextItem(item);
    case TLumeIncrementalSearchItemType::eisiInitializedOnly:
        return back ? g.PrevInitializedItem(item) : g.NextInitializedItem(item);
    case TLumeIncrementalSearchItemType::eisiVisible: break;
    }
    return back ? g.PrevVisibleItem(item) : g.NextVisibleItem(item);
}

TLumeItem* TLumeIncrementalSearchManager::Reachable(TLumeItem* item) const {
    while (item && !TLumeGroups::Reachable(item)) item = Next(item);
    return item;
}

void TLumeIncrementalSearchManager::HandleKeyDown(uint16_t key, TShiftState shift) {
    // Key codes below 32 and Alt or Ctrl chords never start a search.
    if (!Enabled || shift.Has(TShiftStateBit::ssAlt) || shift.Has(TShiftStateBit::ssCtrl) || key < 32) return;
    StartSearch();
}

void TLumeIncrementalSearchManager::StartSearch() {
    // Only the first key of a search picks where to begin; later keys continue from the current
    // candidate.
    if (Searching) return;
    switch (StartType) {
    case TLumeIncrementalSearchStart::eissStartOver: SearchItem = First(); break;
    case TLumeIncrementalSearchStart::eissLastHit:
        // The previous hit survives ResetSearch only for this start type, so the new search
        // continues from it.
        if (!SearchItem) SearchItem = First();
        break;
    case TLumeIncrementalSearchStart::eissFocusedNode:
        SearchItem = Owner()->Selection()->FocusedItem();
        if (!SearchItem) SearchItem = First();
        break;
    }
    StartTimer();
    Searching = true;
}

void TLumeIncrementalSearchManager::HandleKeyPress(const QString& text) {
    if (!Enabled || !Searching || text.isEmpty()) return;
    // Restarting on every key means the buffer empties ResetTime ms (2000 by default) after the
    // last key, not the first.
    StopTimer();
    StartTimer();
    // A start-over search has nothing to fall back to; the others keep the pre-key candidate for
    // when nothing matches.
    TLumeItem* fallback = StartType != TLumeIncrementalSearchStart::eissStartOver ? SearchItem : nullptr;
    SearchBuffer += text;
    if (!SearchItem) return;
    ILumeInputOwner* lv = Owner();
    // Only what the keys can reach is found: a row in a collapsed group or a
    // disabled one is passed over unasked, as Home, End and the arrows pass it.
    SearchItem = Reachable(SearchItem);
    // The handler sets result to 0 on a match; starting at 1 means that no call counts as no
    // match.
    int result = 1;
    if (SearchItem) lv->DoIncrementalSearch(SearchItem, SearchBuffer, result);
    // The walk does not wrap. Going forward from item 5, a match at item 2 is not found, and the
    // fallback is restored.
    while (result != 0 && SearchItem) {
        SearchItem = Reachable(Next(SearchItem));
        if (SearchItem) lv->DoIncrementalSearch(SearchItem, SearchBuffer, result);
    }
    // A comparison handler may have collapsed or disabled the match meanwhile.
    if (SearchItem && !TLumeGroups::Reachable(SearchItem)) SearchItem = nullptr;
    if (!SearchItem) {
        // Not the last hit if a handler asked meanwhile took it out of the list.
        SearchItem = fallback && !fallback->Destroying() ? fallback : nullptr;
        return;
    }
    // The handlers the selection and the focus fire may list the items again:
    // the item found is then forgotten (or on its way out), and the search
    // stops there.
    auto gone = [this] { return !SearchItem || SearchItem->Destroying(); };
    // The other items are deselected before the match is focused and selected.
    lv->Selection()->ClearAll();
    if (gone()) return;
    lv->Selection()->SetFocusedItem(SearchItem);
    if (gone()) return;
    SearchItem->SetSelected(true);
    if (gone()) return;
    SearchItem->MakeVisible(emvAuto);
}

void TLumeIncrementalSearchManager::ResetSearch() {
    SearchBuffer.clear();
    // Only eissLastHit keeps the candidate across a reset.
    if (StartType != TLumeIncrementalSearchStart::eissLastHit) ClearSearchItem();
    Searching = false;
    StopTimer();
}

void TLumeIncrementalSearchManager::Forget(TLumeItem* item) {
    if (SearchItem == item) SearchItem = nullptr;
}

void TLumeIncrementalSearchManager::StartTimer() {
    // Without a host no timer runs, so the buffer keeps growing until ResetSearch is called.
    if (!Enabled || TimerRunning || !Owner()->Host()) return;
    // The callback captures this, which is why the destructor stops a running timer.
    TimerId = Owner()->Host()->StartTimer(ResetTime, [this] { ResetSearch(); });
    TimerRunning = true;
}

void TLumeIncrementalSearchManager::StopTimer() {
    if (!TimerRunning) return;
    // A timer that cannot be stopped throws and leaves TimerRunning set.
    if (!Owner()->Host() || !Owner()->Host()->StopTimer(TimerId))
        throw std::runtime_error("Can not Destroy Incremental Search Timer");
    TimerId = 0;
    TimerRunning = false;
}

}  // namespace lume
