#pragma once
#include <QString>
#include <QtGlobal>
#include <functional>
#include <utility>

class QObject;

// What the program does with each key on its way from the window system to a
// field: held for a window that cannot take it yet, sent again, judged by a
// box, kept for a form, dropped after a refusal, handed on. A watcher (the
// window-system tests, which write it into their log when a case fails) is
// told each step; without one nothing is done, and no text is made.
namespace forms {

struct KeyStep {
    quint64 windowSystemMs = 0;  // the window system's time of the key (0: none given)
    QString key;                 // the key's text, its name, or the window system's code of it
    QString what;                // what was done with it, and where
};

using KeyStepWatcher = std::function<void(const KeyStep&)>;
// An empty watcher ends the watch.
void WatchKeySteps(KeyStepWatcher watcher);
bool KeyStepsWatched();
void TellKeyStepNow(const KeyStep& step);

// `what` is called only while someone watches.
template <typename What>
void TellKeyStep(quint64 windowSystemMs, const QString& key, What&& what) {
    if (KeyStepsWatched()) TellKeyStepNow({windowSystemMs, key, std::forward<What>(what)()});
}

// A key as the steps name it: its text when it has a printable one, else its name ("Tab", "Return").
QString KeyName(int key, const QString& text);
// A window or widget as the steps name it: its name, else its class.
QString NameOf(const QObject* object);

}  // namespace forms
