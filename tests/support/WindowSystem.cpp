#include "WindowSystem.h"

#include "support/GuiDriver.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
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

bool xdotoolAndWait(const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), arguments);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool clickWithMouse(QWidget* target, QPoint pos) {
    // Where the window is on the screen is the window manager's business, which tells the program a moment
    // later (a form that centres itself as it is activated): the point is given in the window's own terms.
    QWidget* window = target->window();
    const QPoint at = target->mapTo(window, pos == QPoint(-1, -1) ? target->rect().center() : pos);
    return xdotoolAndWait({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window->winId()),
                           QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                           QStringLiteral("1")});
}

XdotoolAtABox::XdotoolAtABox(QString text, int afterMs, QStringList arguments)
    : text_(std::move(text)), afterMs_(afterMs), arguments_(std::move(arguments)) {
    auto* poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, [this, poll] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isActiveWindow() || !box->text().contains(text_)) {
            up_.invalidate();
            return;
        }
        if (!up_.isValid()) up_.start();
        if (up_.elapsed() < afterMs_) return;
        poll->stop();
        sent_ = true;
        xdotool(arguments_);
    });
    poll->start(10);
}

double shownOnScreen(QWidget* window, const QRect& area) {
    settle();
    QScreen* screen = window->screen();
    if (!screen || area.isEmpty()) return 0.0;
    const QRect onScreen = area.translated(-screen->geometry().topLeft());
    const QImage shown = screen->grabWindow(0, onScreen.x(), onScreen.y(), onScreen.width(), onScreen.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QImage painted = window->grab(QRect(window->mapFromGlobal(area.topLeft()), area.size()))
                               .toImage()
                               .convertToFormat(QImage::Format_RGB32);
    if (shown.size() != painted.size()) return 0.0;
    qint64 same = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) same += shown.pixel(x, y) == painted.pixel(x, y);
    return double(same) / (qint64(shown.width()) * shown.height());
}

}  // namespace gui
