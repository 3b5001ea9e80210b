#include "listview/input/LumeEditManager.h"

#include "listview/LumeHost.h"
#include "listview/LumeOwner.h"
#include "listview/LumeSelection.h"
#include "listview/input/LumeInputOwner.h"
#include "listview/layout/LumeScrollbarManager.h"
#include "listview/model/LumeGroups.h"

namespace lume {

TLumeEditManager::~TLumeEditManager() {
    CancelScheduledEdit();
    if (!ended_) EndEdit();
}

void TLumeEditManager::SetEnabled(bool value) {
    enabled_ = value;
    StopEditing();
}

void TLumeEditManager::ScheduleEdit() {
    CancelScheduledEdit();
    if (!enabled_ || !Owner()->Host()) return;
    EditTimer = Owner()->Host()->StartTimer(AutoEditDelayTime, [this] {
        CancelScheduledEdit();
        if (TLumeItem* focused = Owner()->Selection()->FocusedItem()) BeginEdit(focused);
    });
    EditTimerRunning = true;
}

void TLumeEditManager::CancelScheduledEdit() {
    if (!EditTimerRunning) return;
    if (Owner() && Owner()->Host()) Owner()->Host()->StopTimer(EditTimer);
    EditTimerRunning = false;
}

void TLumeEditManager::BeginEdit(TLumeItem* item) {
    if (IsEditing() || !item || !enabled_) return;
    // Only an item laid out and enabled, in an enabled group, can be edited:
    // the box goes over its caption, and the value to a row the user can change.
    if (item->Destroying() || !TLumeGroups::Reachable(item)) return;
    ILumeInputOwner* lv = Owner();
    if (lv->Painting()) {
        BeginAfterThePaint(item);
        return;
    }
    TLumeFreeingHold hold(lv);
    EditFinished = false;
    EditItem = item;
    bool allow = true;
    lv->DoItemEditBegin(item, allow);
    // The handler may have listed the items again, this one gone.
    if (!allow || item->Destroying()) {
        EditItem = nullptr;
        return;
    }
    ILumeCellEditor* editor = nullptr;
    lv->DoItemCreateEditor(item, editor);
    if (!editor || item->Destroying()) {
        delete editor;
        EditItem = nullptr;
        return;
    }
    editor_.reset(editor);
    ended_ = false;
    // The control that had the focus before the edit box took it gets it back
    // however the edit ends.
    std::function<void()> refocus;
    if (lv->Host()) refocus = lv->Host()->RememberFocus();
    auto finish = [&] {
        struct Refocus {
            std::function<void()>& call;
            ~Refocus() {
                if (call) call();
            }
        } giveBack{refocus};
        EndEdit();
        editor_.reset();
    };
    try {
        editor_->PrepareEditor(item);
        // A paint handler asked as the box was placed may have ended the edit
        // (its row listed away): it stops there, never marked as running.
        if (EditFinished) {
            finish();
            return;
        }
        placedAt_ = lv->OwnerScrollbars()->MapViewRectToWindow(item->DisplayRect);
        placedView_ = lv->View();
        Editing = true;
        editor_->ShowEditor();
        editor_->FocusEditor();
        if (lv->Host()) lv->Host()->RunEditLoop([this] { return EditFinished; });
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TLumeEditManager::BeginAfterThePaint(TLumeItem* item) {
    ILumeHost* host = Owner()->Host();
    if (!host) return;
    waiting_ = item;
    host->Post([this] {
        TLumeItem* item = waiting_;
        waiting_ = nullptr;
        // A host that runs it at once is still painting: no edit then.
        if (item && !Owner()->Painting()) BeginEdit(item);
    });
}

void TLumeEditManager::EndEdit() {
    if (ended_) return;
    ended_ = true;
    ILumeInputOwner* lv = Owner();
    if (editor_) editor_->HideEditor();
    Editing = false;
    if (EditItem) lv->DoItemEditEnd(EditItem);
    if (editor_) editor_->ReleaseEditor();
    EditItem = nullptr;
    EditFinished = true;
}

bool TLumeEditManager::CommitEdit() {
    if (!editor_) return false;
    // The edited handler may list the items again: the item edited is kept
    // until the commit is over, and the edit ends with it.
    TLumeFreeingHold hold(Owner());
    const bool accepted = editor_->CommitEdit();
    if (!accepted && !EditFinished) editor_->FocusEditor();
    return accepted;
}

bool TLumeEditManager::TabPressed(bool backward) {
    if (!TabMoveFocus) return false;
    TLumeFreeingHold hold(Owner());
    TLumeItem* item = EditItem;
    if (!CommitEdit()) return false;
    TLumeGroups& groups = *Owner()->OwnerGroups();
    if (item && !item->Destroying())
        PendingEditItem = backward ? groups.PrevEditableItem(item) : groups.NextEditableItem(item);
    StopEditing();
    return true;
}

bool TLumeEditManager::PressAt(LumePoint clientPoint, bool insideControl, bool& passOn) {
    TLumeFreeingHold hold(Owner());
    passOn = true;
    if (EditFinished || !editor_ || editor_->PointInEditor(clientPoint)) return false;
    if (CommitEdit()) {
        EndEdit();
        passOn = !insideControl;
        return !passOn;
    }
    passOn = false;
    return true;
}

void TLumeEditManager::PlaceChanged() {
    if (!Editing || EditFinished || !EditItem) return;
    ILumeInputOwner* lv = Owner();
    const bool moved = lv->OwnerScrollbars()->MapViewRectToWindow(EditItem->DisplayRect) != placedAt_;
    if (!TLumeGroups::Reachable(EditItem) || moved || lv->View() != placedView_) EndEdit();
}

void TLumeEditManager::EndEditOf(TLumeItem* item) {
    if (Editing && EditItem == item) EndEdit();
}

void TLumeEditManager::Forget(TLumeItem* item) {
    if (PendingEditItem == item) PendingEditItem = nullptr;
    if (waiting_ == item) waiting_ = nullptr;
    if (EditItem != item) return;
    // The value has nowhere to go: the edit ends without it.
    EndEdit();
}

}  // namespace lume
