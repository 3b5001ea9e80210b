/*
 * Keeps one process-wide key-step watcher, replaced by WatchKeySteps and called by TellKeyStepNow
 * only while set, and builds the key and object names the steps use.
 */
#include "KeyWatch.h"

#include <QKeySequence>
#include <QObject>

namespace forms {

namespace {
KeyStepWatcher& watcher() {
    static KeyStepWatcher w;
    return w;
}
}  // namespace

void WatchKeySteps(KeyStepWatcher w) { watcher() = std::move(w); }

bool KeyStepsWatched() { return static_cast<bool>(watcher()); }

void TellKeyStepNow(const KeyStep& step) {
    if (watcher()) watcher()(step);
}

QString KeyName(int key, const QString& text) {
    // Printable text is quoted, so text "a" gives 'a'; otherwise the key code's portable name,
    // such as "Tab".
    if (!text.isEmpty() && text.at(0).isPrint()) return QStringLiteral("'%1'").arg(text);
    return QKeySequence(key).toString(QKeySequence::PortableText);
}

QString NameOf(const QObject* object) {
    if (!object) return QStringLiteral("none");
    // An unnamed object is named by its class.
    return object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                                          : object->objectName();
}

}  // namespace forms
