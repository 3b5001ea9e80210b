#include "WindowSystem.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

namespace gui {

QString windowSystemMissing() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return QStringLiteral("needs X11 (QT_QPA_PLATFORM=xcb on a display with a window manager)");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        return QStringLiteral("needs xdotool");
    return {};
}

void xdotool(const QStringList& arguments) {
    QProcess::startDetached(QStringLiteral("xdotool"), arguments);
}

void xtype(const QString& keys, int delayMs) {
    // xdotool's typing takes every word after it as text to type: one run of it for each stretch of text,
    // a key of its own for Enter and for a control character, in one shell that sends them in turn.
    QStringList arguments{QStringLiteral("-c"),
                          QStringLiteral("d=$1; shift; for s in \"$@\"; do case \"$s\" in "
                                         "key:*) xdotool key --delay \"$d\" \"${s#key:}\";; "
                                         "*) xdotool type --delay \"$d\" \"${s#type:}\";; esac; "
                                         "sleep \"$(printf 0.%03d \"$d\")\"; done"),
                          QStringLiteral("sh"), QString::number(delayMs)};
    QString text;
    const auto flush = [&] {
        if (!text.isEmpty()) arguments << QStringLiteral("type:") + text;
        text.clear();
    };
    for (const QChar c : keys) {
        if (c == QLatin1Char('\n')) {
            flush();
            arguments << QStringLiteral("key:Return");
        } else if (c.unicode() >= 1 && c.unicode() <= 26 && c != QLatin1Char('\t') && c != QLatin1Char('\b')) {
            flush();
            arguments << QStringLiteral("key:ctrl+") + QChar(u'a' + c.unicode() - 1);
        } else {
            text += c;
        }
    }
    flush();
    QProcess::startDetached(QStringLiteral("sh"), arguments);
}

void xclick(QWidget* target, QPoint at) {
    if (at == QPoint(-1, -1)) at = target->rect().center();
    const QPoint global = target->mapToGlobal(at);
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
             QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")});
}

bool xdotoolAndWait(const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), arguments);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace gui
