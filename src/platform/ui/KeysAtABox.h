#pragma once
#include <QKeySequence>
#include <QList>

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
// box after the box came up, or after the key before it when that one was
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

// What is known of a key when it reaches a box.
struct KeyAtABox {
    bool fromTheWindowSystem = true;  // not sent by the program (keys handed over, or a test's)
    int boxUpMs = -1;                 // how long the box has had the keyboard; -1: not yet
    int sinceTypedKeyBeforeMs = -1;   // since the key before it, when that one was typed ahead or kept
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

// A key typed ahead reached the program (kept through a box, held for a busy
// form, or answering a box among text). After a refusal, a key that follows
// the last of these without a pause was typed on with them.
void NoteTypedAhead();
bool TypedOnWithoutAPause();

}  // namespace forms
