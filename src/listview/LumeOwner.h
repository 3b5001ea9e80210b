// What every folder of the control shares of it: its mouse states and the
// holding of the freeing. Each folder asks the control through its own
// interface, which the control implements and a part reaches through
// Owner(): model/LumeModelOwner.h, layout/LumeLayoutOwner.h,
// paint/LumePaintOwner.h, input/LumeInputOwner.h, dragdrop/LumeDragOwner.h.
#pragma once

#include "listview/LumeTypes.h"

namespace lume {

// What the control is doing with the mouse (its States).
enum LumeListviewState : uint16_t {
    ebcsLButtonDown = 1u << 0,
    ebcsRButtonDown = 1u << 1,
    ebcsMButtonDown = 1u << 2,
    ebcsDragPending = 1u << 4,
    ebcsDragging = 1u << 5,
    ebcsVCLDrag = 1u << 6,
    ebcsDragSelectPending = 1u << 7,
    ebcsDragSelecting = 1u << 8,
    ebcsCheckPending = 1u << 10,
    ebcsGroupExpandPending = 1u << 11,
    ebcsHeaderCapture = 1u << 12,
    ebcsScrolling = 1u << 13,
};

// Holds the freeing of the control's objects for as long as it lives; any
// interface with HoldFreeing and ReleaseFreeing, or the control itself, holds.
template <class Owner>
class TLumeFreeingHold {
public:
    explicit TLumeFreeingHold(Owner* lv) : lv_(lv) {
        if (lv_) lv_->HoldFreeing();
    }
    ~TLumeFreeingHold() {
        if (lv_) lv_->ReleaseFreeing();
    }
    TLumeFreeingHold(const TLumeFreeingHold&) = delete;
    TLumeFreeingHold& operator=(const TLumeFreeingHold&) = delete;

private:
    Owner* lv_;
};

}  // namespace lume
