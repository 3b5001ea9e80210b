#pragma once

namespace forms {

// Under X11 the window manager hands the keyboard to a modal window (a box, a
// form) a moment after it comes up; the keys the window system delivers
// meanwhile still go to the window below, which the modal one blocks, and Qt
// throws them away unseen; so it does with keys that come while no window has
// the keyboard (a box just answered) for a window that is blocked or gone.
// From the first call on, such keys are held and sent again, in their order,
// once a window that is not blocked has the keyboard. Elsewhere it does
// nothing.
void KeepKeysForTheModalWindow();

}  // namespace forms
