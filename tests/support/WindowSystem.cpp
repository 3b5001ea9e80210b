#include "WindowSystem.h"

#include "support/GuiDriver.h"

#include "platform/ui/Forms.h"
#include "platform/ui/WindowSystemKeys.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWindow>
#include <cstring>
#include <utility>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QThread>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

namespace gui {

namespace {

// A window of the tests' own, never shown, that each script of input names once it has sent the rest: its
// title changes through the window system, which tells the program in the same queue as the keys, after them.
class Marks : public QAbstractNativeEventFilter {
public:
    Marks() {
        qApp->installNativeEventFilter(this);
        window_.create();
        // The program names its window itself as it makes it: that change comes first, before a mark of ours
        // that follows it through the window system; both are spent before any mark counts.
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("set_window"), QStringLiteral("--name"),
                                                       QStringLiteral("mark"), QString::number(window_.winId())});
        QTest::qWaitFor([this] { return arrived_ >= 2; }, 5000);
        arrived_ = 0;
    }
    QString command() {
        ++sent_;
        return QStringLiteral("xdotool set_window --name mark %1").arg(window_.winId());
    }
    bool allArrived() const { return arrived_ >= sent_; }
    int arrived() const { return arrived_; }
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        // A property notification: its window at byte 4, the property at byte 8 (WM_NAME is 39).
        const auto* bytes = static_cast<const uchar*>(message);
        constexpr uchar kPropertyNotify = 28;
        constexpr quint32 kWmName = 39;
        if ((bytes[0] & 0x7f) != kPropertyNotify) return false;
        quint32 window = 0;
        quint32 atom = 0;
        std::memcpy(&window, bytes + 4, 4);
        std::memcpy(&atom, bytes + 8, 4);
        if (window == quint32(window_.winId()) && atom == kWmName) ++arrived_;
        return false;
    }

private:
    QWindow window_;
    int sent_ = 0;
    int arrived_ = 0;
};

Marks*& marksSoFar() {
    static Marks* instance = nullptr;
    return instance;
}

Marks& marks() {
    Marks*& instance = marksSoFar();
    if (!instance) instance = new Marks;
    return *instance;
}

// A script that runs `command` (xdotool with the rest of the arguments) and then sends the mark.
QStringList marked(const QString& script, const QStringList& arguments) {
    return QStringList{QStringLiteral("-c"),
                       script + QStringLiteral("; s=$?; ") + marks().command() + QStringLiteral("; exit $s"),
                       QStringLiteral("sh")} +
           arguments;
}

bool windowHoldsKeys() {
    if (forms::WindowSystemKeysOnTheirWay() || forms::KeysToModal::AnyHoldsTypedAhead()) return true;
    for (QWindow* window : QGuiApplication::allWindows())
        if (forms::HasHeldKeys(window)) return true;
    return false;
}

}  // namespace

bool keysSpent() {
    // Before the first input through the window system (or without it: QTest's keys) there is nothing on
    // its way through it.
    const Marks* sent = marksSoFar();
    return (!sent || sent->allArrived()) && !windowHoldsKeys();
}

int inputArrived() {
    const Marks* sent = marksSoFar();
    return sent ? sent->arrived() : 0;
}

bool keysTaken(int limitMs) {
    QElapsedTimer waited;
    waited.start();
    // Twice in a row: a key handled last may post work that holds another.
    int quiet = 0;
    while (quiet < 2) {
        if (waited.elapsed() > limitMs) {
            ADD_FAILURE() << "the program had not taken the keys sent after " << limitMs << " ms";
            return false;
        }
        QTest::qWait(10);
        settle();
        quiet = keysSpent() ? quiet + 1 : 0;
    }
    return true;
}

QString windowSystemMissing() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return QStringLiteral("needs X11 (QT_QPA_PLATFORM=xcb on a display with a window manager)");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        return QStringLiteral("needs xdotool");
    return {};
}

void xdotool(const QStringList& arguments) {
    QProcess::startDetached(QStringLiteral("sh"), marked(QStringLiteral("xdotool \"$@\""), arguments));
}

void xtype(const QString& keys, int delayMs) {
    // xdotool's typing takes every word after it as text to type: one run of it for each stretch of text,
    // a key of its own for Enter and for a control character, in one shell that sends them in turn.
    QStringList arguments = marked(QStringLiteral("d=$1; shift; for s in \"$@\"; do case \"$s\" in "
                                                  "key:*) xdotool key --delay \"$d\" \"${s#key:}\";; "
                                                  "*) xdotool type --delay \"$d\" \"${s#type:}\";; esac; "
                                                  "sleep \"$(printf 0.%03d \"$d\")\"; done"),
                                   {QString::number(delayMs)});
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
    p.start(QStringLiteral("sh"), marked(QStringLiteral("xdotool \"$@\""), arguments));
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

SlowProgram::SlowProgram(KeysWait keys, int ms) : keys_(keys), ms_(ms) {
    qApp->installEventFilter(this);
    // Installed last, it is asked first: the program is held before any of its own filters sees the key.
    qApp->installNativeEventFilter(this);
}

SlowProgram::~SlowProgram() {
    qApp->removeNativeEventFilter(this);
    qApp->removeEventFilter(this);
}

bool SlowProgram::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (keys_ != KeysWait::BeforeTheyAreRead || eventType != "xcb_generic_event_t") return false;
    // A key press the window system sends (not one the program sent itself again, which has bit 0x80 set).
    constexpr uchar kKeyPress = 2;
    if (static_cast<const uchar*>(message)[0] != kKeyPress) return false;
    // Held before it reads the first of the keys waiting; those typed meanwhile are read with it.
    if (!std::exchange(heldForKeys_, true)) QThread::msleep(ms_);
    return false;
}

bool SlowProgram::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QMessageBox*>(watched);
    switch (event->type()) {
    case QEvent::Show:
        if (box) QThread::msleep(ms_);
        break;
    case QEvent::Hide:
        if (box) answered_ = true;
        break;
    case QEvent::WindowActivate:
        // The window below has the keyboard back: the program gets to it, and to the refused field, late.
        if (!box && std::exchange(answered_, false)) QThread::msleep(ms_);
        break;
    case QEvent::Paint:
        if (box && box != painted_) {
            painted_ = box;
            QThread::msleep(ms_);
        }
        break;
    case QEvent::KeyPress: {
        if (!event->spontaneous()) break;
        // The keys read together are being handled: the next key the window system has waits for another hold.
        heldForKeys_ = false;
        auto* w = qobject_cast<QWidget*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (keys_ == KeysWait::WhileTheBoxHandlesOne && w && qobject_cast<QMessageBox*>(w->window()) &&
            key->timestamp() != 0 && key->timestamp() != lastKeyTime_) {
            lastKeyTime_ = key->timestamp();
            QThread::msleep(ms_);
        }
        break;
    }
    default:
        break;
    }
    return false;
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
