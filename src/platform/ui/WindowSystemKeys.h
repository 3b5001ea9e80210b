#pragma once

#include <QtGlobal>

class QKeyEvent;
class QWindow;

namespace forms {

// Under X11 the window manager hands the keyboard to a modal window (a box, a
// form) a moment after it comes up; the keys the window system delivers
// meanwhile still go to the window below, which the modal one blocks, and Qt
// throws them away unseen; so it does with keys that come while no window has
// the keyboard (a box just answered) for a window that is blocked or gone.
// From the first call on, such keys are held and sent again, in their order,
// once a window that is not blocked has the keyboard; keys typed after them
// wait until they are back. A window of the program that has the keyboard and
// goes away (a form hiding itself for the next one, a box answered) hands it
// to the window that stays in front (the one the box was about, else the main
// window) before it goes, so that the keys typed meanwhile reach the program
// and not a window of the window manager. Elsewhere it does nothing.
void KeepKeysForTheModalWindow();

// Whether the key was typed before the window that gets it had the keyboard: it was held as above, or
// typed before one that was, or keys held so are still on their way to it. Elsewhere always false.
bool TypedBeforeItsWindowHadTheKeyboard(const QKeyEvent& key);

// The window system's time at which it gave the window the keyboard, as told by the events around it
// (the last one it sent before): 0 when the window does not have it, or elsewhere.
quint64 WhenTheWindowHadTheKeyboard(QWindow* window);

// Whether keys the window system sent are held, or sent again and not back yet.
bool WindowSystemKeysOnTheirWay();

}  // namespace forms
