#pragma once
#include <QKeySequence>
#include <QList>
#include <QtGlobal>

class QKeyEvent;

// What a key that reaches a message box means, for every box of the program.
// The box (msg::ShowBox) gathers what it knows of the key, this unit decides,
// and the entry forms ask it what becomes of the keys kept for them.
//
//   the key                      typed ahead, or among text     pressed on its own
//   ---------------------------  -----------------------------  ------------------------------
//   a button's letter (s, S)     text for the form              answers the box
//   Space                        text for the form              presses the focused button
//   Tab, Shift+Tab               for the form                   moves between the buttons
//   another printable key        text for the form              text for the form
//   an editing key or shortcut   for the form, in its place     the box's (arrows move between
//    (Backspace, Delete, Home,    among the keys                 its buttons, Ctrl+C copies its
//     End, arrows, Ctrl+V/C/X/A/Z)                               text)
//   Enter                        answers the box with its default button
//   Esc                          answers the box with Cancelar, else Não, else OK
//   Alt and a button's letter    answers the box
//   anything else                the box's (it has no use for it)
//
// Each key is judged by its own pause: "typed ahead, or among text" when it
// was typed before the box had the keyboard, or sooner than anyone reads a
// box after the box had it, or after the key before it when that one was
// typed ahead or kept for the form (a run of typing goes on); "pressed on its
// own" otherwise. A key kept earlier says nothing of the keys after a pause:
// a wrong key pressed at a box, then a button's letter, answers the box with
// that letter; nor does a key the box took from a user working it (a Tab
// between its buttons, then Space).
//
// What goes to the form is kept while the box is up and, once it is answered,
// handed on in the order typed to the field the form goes to, when the box was
// a notice or a question. When it was a refusal (the field's check failed), the
// typing stops there: the keys kept for the form are dropped, and so are the
// keys typed on after them without a pause; the refused field has the focus
// with its whole text selected, so that what the user types next replaces it.
// A key that answers the refusal after a pause of its own (an Enter pressed
// once it was read) starts no such run: what follows it at once is the value
// typed again.
//
//   the pause                      measured from                  to
//   -----------------------------  -----------------------------  -----------------------
//   since the box had the keyboard the window system's time of    the window system's
//                                  the last event it sent before   time of the key
//                                  it gave the box the keyboard
//   since the key before           the window system's time of    the same
//                                  the key before
//   since the last key kept or     the window system's time of    the same
//   dropped (the run of typing)    that key
//
// The window system's clock is the user's: a program slowed down by a busy
// machine, which gets to keys typed a second apart together, or to a box
// long after it came up, judges them as they were typed. Keys the program
// hands over itself (kept by a box, held for a busy form) keep the time the
// window system gave them. A key with no such time (a test's keys, a
// platform that gives none), or a pause whose other end has none, is measured
// on the program's clock, from when each reached the program.
namespace forms {

enum class KeyCame {
    AmongText,  // typed ahead of the box, or among text typed into it
    OnItsOwn,   // pressed on its own once the box had had the keyboard a moment
};

enum class BoxKey { ButtonLetter, Space, Tab, Printable, EditingKey, Enter, Escape, AccessKey, Other };

enum class KeyGoes {
    ToTheBox,   // the box takes it: an answer, a move between its buttons, or nothing
    ToTheForm,  // kept while the box is up, for the form
};

enum class BoxWas { Notice, Question, Refusal };

enum class KeptKeys {
    HandedOn,  // to the field the form goes to, in the order typed
    Dropped,   // with those typed on after them without a pause
};

// Less than anyone takes to see a box come up and answer it, or to see a
// refusal and begin typing again.
inline constexpr int kReadingMs = 250;

// When something happened, on both clocks: the window system's time of the
// event (0: it gave none) and when it reached the program.
struct Moment {
    quint64 windowSystemMs = 0;
    qint64 programMs = -1;  // -1: never
    bool IsValid() const { return programMs >= 0 || windowSystemMs != 0; }
};
// The key as it reaches the program now.
Moment MomentOf(const QKeyEvent& key);
// An event of the window system at `windowSystemMs` (0: none given) reaching the program now.
Moment MomentNow(quint64 windowSystemMs = 0);
// From one to the other: on the window system's clock when both have its time, else on the program's
// (negative when `to` came first).
qint64 PauseMs(const Moment& from, const Moment& to);

// What is known of a key when it reaches a box.
struct KeyAtABox {
    bool fromTheWindowSystem = true;  // not sent by the program without the window system's time of it
    qint64 sinceTheBoxHadTheKeyboardMs = -1;  // -1: it has not had it yet
    qint64 sinceTypedKeyBeforeMs = -1;        // since the key before it, when that one was typed ahead or kept
                                              // for the form; -1: it was not (or there was none)
    bool typedBeforeTheBoxHadTheKeyboard = false;
};

KeyCame HowTheKeyCame(const KeyAtABox& key);
// Whether a key that came so and went there goes on a run of typing, which the
// key after it, without a pause, belongs to.
bool GoesOnARunOfTyping(KeyCame came, KeyGoes goes);
// `buttonLetters` are the shortcuts of the box's buttons (Alt+S for "&Sim").
BoxKey KindOfKey(const QKeyEvent& key, const QList<QKeySequence>& buttonLetters);
KeyGoes WhereTheKeyGoes(BoxKey key, KeyCame came);
KeptKeys WhatBecomesOfTheKeptKeys(BoxWas box);

// A key typed ahead reached the program (kept through a box, dropped after a
// refusal, or answering a box among text). After a refusal, a key that follows
// the last of these without a pause was typed on with them.
void NoteTypedAhead(const Moment& key);
bool TypedOnWithoutAPause(const Moment& key);

// A box was answered by the key typed at `answer` (no window-system time: by a
// click). A refused check asks whether one was while it ran, and when.
void NoteBoxAnswered(const Moment& answer);
int BoxesAnswered();
Moment LastBoxAnswer();

}  // namespace forms
