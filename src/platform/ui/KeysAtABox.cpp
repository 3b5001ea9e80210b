#include "KeysAtABox.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <limits>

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

qint64 programNowMs() {
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed();
}

Moment& lastTypedAhead() {
    static Moment last;
    return last;
}

struct Answers {
    int count = 0;
    Moment last;
};
Answers& answers() {
    static Answers a;
    return a;
}

}  // namespace

KeyCame HowTheKeyCame(const KeyAtABox& key) {
    // Keys the program sends itself were typed before the box could take them.
    if (!key.fromTheWindowSystem || key.typedBeforeTheBoxHadTheKeyboard) return KeyCame::AmongText;
    if (key.sinceTheBoxHadTheKeyboardMs < kReadingMs) return KeyCame::AmongText;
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

Moment MomentOf(const QKeyEvent& key) { return MomentNow(key.timestamp()); }

Moment MomentNow(quint64 windowSystemMs) { return {windowSystemMs, programNowMs()}; }

qint64 PauseMs(const Moment& from, const Moment& to) {
    // The window system's clock counts milliseconds in 32 bits and wraps around: the difference does not.
    if (from.windowSystemMs != 0 && to.windowSystemMs != 0)
        return qint32(quint32(to.windowSystemMs) - quint32(from.windowSystemMs));
    if (from.programMs < 0 || to.programMs < 0) return std::numeric_limits<qint32>::max();
    return to.programMs - from.programMs;
}

void NoteTypedAhead(const Moment& key) {
    Moment& last = lastTypedAhead();
    // Keys come in the order typed; one the program hands over late is no later in the typing.
    if (last.IsValid() && PauseMs(last, key) < 0) return;
    last = key;
}

bool TypedOnWithoutAPause(const Moment& key) {
    return lastTypedAhead().IsValid() && PauseMs(lastTypedAhead(), key) < kReadingMs;
}

void NoteBoxAnswered(const Moment& answer) {
    ++answers().count;
    answers().last = answer;
}

int BoxesAnswered() { return answers().count; }

Moment LastBoxAnswer() { return answers().last; }

}  // namespace forms
