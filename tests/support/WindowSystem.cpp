#include "WindowSystem.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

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

bool xdotoolAndWait(const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), arguments);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace gui
