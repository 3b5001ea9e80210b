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
