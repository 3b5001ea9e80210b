/*
 * Tracks one hot object and one object whose check box is hot, moving the state bit from the old
 * object to the new one on each change, so neither bit stays set on an object that is no longer
 * tracked. Forget drops a pointer to an object that is going away and clears no state except its
 * check-hot bit.
 */
#include "listview/input/LumeHotTrackManager.h"

#include "listview/LumeHost.h"
#include "listview/input/LumeInputOwner.h"
#include "listview/model/LumeCollection.h"

namespace lume {

void TLumeHotTrackManager::SetHotObject(LumePoint mousePos, TLumeCollectionItem* object) {
    if (object == hotObject_) return;
    TLumeCollectionItem* previous = hotObject_;
    hotObject_ = nullptr;
    // Without a window the pointer still changes, with no capture taken or released.
    if (ILumeHost* window = Owner()->OwnerWindow()) {
        // Holding the mouse lets the control see it leave the window.
        if (object)
            window->SetCapture();
        else
            window->ReleaseCapture();
    }
    if (previous) previous->SetHotTracking(false);
    hotObject_ = object;
    // Only the new object gets the mouse position.
    if (object) object->SetHotTracking(true, mousePos);
}

void TLumeHotTrackManager::SetCheckHotObject(TLumeCollectionItem* object) {
    if (object == checkHotObject_) return;
    if (checkHotObject_) checkHotObject_->SetCheckHot(false);
    checkHotObject_ = object;
    if (object) object->SetCheckHot(true);
}

void TLumeHotTrackManager::Forget(TLumeCollectionItem* object) {
    if (checkHotObject_ == object) {
        checkHotObject_ = nullptr;
        object->SetStateBit(ecisCheckHot, false);
    }
    if (hotObject_ == object) hotObject_ = nullptr;
}

}  // namespace lume
