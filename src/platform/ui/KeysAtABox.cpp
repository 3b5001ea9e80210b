#include "KeysAtABox.h"

#include <QElapsedTimer>
#include <QKeyEvent>

namespace forms {

namespace {

bool isEditingKey(int key) {
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

bool isModifier(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr;
}

QElapsedTimer& lastTypedAhead() {
    static QElapsedTimer timer;
    return timer;
}

}  // namespace

KeyCame HowTheKeyCame(const KeyAtABox& key) {
    // Keys the program sends itself were typed before the box could take them.
    if (!key.fromTheWindowSystem || key.typedBeforeTheBoxHadTheKeyboard) return KeyCame::AmongText;
    if (key.boxUpMs < kReadingMs) return KeyCame::AmongText;
    // Its own pause: a run of typing goes on without one.
    if (key.sinceTypedKeyBeforeMs >= 0 && key.sinceTypedKeyBeforeMs < kReadingMs) return KeyCame::AmongText;
    return KeyCame::OnItsOwn;
}

bool GoesOnARunOfTyping(KeyCame came, KeyGoes goes) {
    // Not a key the box took from a user working it on purpose.
    return came == KeyCame::AmongText || goes == KeyGoes::ToTheForm;
}

BoxKey KindOfKey(const QKeyEvent& key, const QList<QKeySequence>& buttonLetters) {
    const int code = key.key();
    const Qt::KeyboardModifiers mods = key.modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    const bool alt = mods & Qt::AltModifier;
    const bool control = mods & (Qt::ControlModifier | Qt::MetaModifier);
    const auto isButtonLetter = [&] {
        for (const QKeySequence& letter : buttonLetters)
            if (!letter.isEmpty() && letter[0].key() == code) return true;
        return false;
    };
    if (alt && !control) return isButtonLetter() ? BoxKey::AccessKey : BoxKey::EditingKey;
    if (control) return isModifier(code) ? BoxKey::Other : BoxKey::EditingKey;
    if (code == Qt::Key_Return || code == Qt::Key_Enter) return BoxKey::Enter;
    if (code == Qt::Key_Escape) return BoxKey::Escape;
    if (code == Qt::Key_Tab || code == Qt::Key_Backtab) return BoxKey::Tab;
    if (isEditingKey(code)) return BoxKey::EditingKey;
    if (code == Qt::Key_Space) return BoxKey::Space;
    const QString text = key.text();
    if (text.isEmpty() || !text.at(0).isPrint()) return BoxKey::Other;
    return isButtonLetter() ? BoxKey::ButtonLetter : BoxKey::Printable;
}

KeyGoes WhereTheKeyGoes(BoxKey key, KeyCame came) {
    switch (key) {
    case BoxKey::ButtonLetter:
    case BoxKey::Space:
    case BoxKey::Tab:
    case BoxKey::EditingKey:
        return came == KeyCame::AmongText ? KeyGoes::ToTheForm : KeyGoes::ToTheBox;
    case BoxKey::Printable:
        // The box has no use for it: text the user meant for the form.
        return KeyGoes::ToTheForm;
    case BoxKey::Enter:
    case BoxKey::Escape:
    case BoxKey::AccessKey:
    case BoxKey::Other:
        return KeyGoes::ToTheBox;
    }
    return KeyGoes::ToTheBox;
}

KeptKeys WhatBecomesOfTheKeptKeys(BoxWas box) {
    // A refusal stops the typing: glued onto the refused value, or put into the
    // next field, the keys would store what nobody meant.
    return box == BoxWas::Refusal ? KeptKeys::Dropped : KeptKeys::HandedOn;
}

void NoteTypedAhead() { lastTypedAhead().start(); }

bool TypedOnWithoutAPause() { return lastTypedAhead().isValid() && lastTypedAhead().elapsed() < kReadingMs; }

}  // namespace forms
