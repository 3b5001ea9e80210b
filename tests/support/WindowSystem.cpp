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
#include <QHash>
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
#include <iostream>

#ifdef LOBRIX_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#endif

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
        // A mark arriving late would count for a script's: wait as long as a busy machine takes.
        if (!QTest::qWaitFor([this] { return arrived_ >= 2; }, 60000))
            qWarning("The window system never told the tests' mark window its names.");
        arrived_ = 0;
        typing_ = false;  // nor does the class the program gave it begin a run of typing
    }
    QString command() {
        ++sent_;
        return QStringLiteral("xdotool set_window --name mark %1").arg(window_.winId());
    }
    // xdotool's commands that put a run of typing between two other marks (its class set, then its icon's
    // name), by which the window system's times of its keys are told apart from those of other input.
    QStringList typingBegins() const {
        return {"set_window", "--classname", "typing", QString::number(window_.winId())};
    }
    QStringList typingEnds() const {
        return {"set_window", "--icon-name", "typed", QString::number(window_.winId())};
    }
    bool allArrived() const { return arrived_ >= sent_; }
    int arrived() const { return arrived_; }
    qint64 longestPauseTyped() const { return longestPause_; }
    int typingsArrived() const { return typings_; }
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        const auto* bytes = static_cast<const uchar*>(message);
        // A key press the window system sends (not one the program sent itself again): its time at byte 4.
        constexpr uchar kKeyPress = 2;
        if (bytes[0] == kKeyPress && typing_) {
            quint32 time = 0;
            std::memcpy(&time, bytes + 4, 4);
            if (lastKeyTime_ != 0) pauses_ = qMax<qint64>(pauses_, qint32(time - lastKeyTime_));
            lastKeyTime_ = time;
        }
        // A property notification: its window at byte 4, the property at byte 8 (WM_NAME is 39, WM_ICON_NAME 37,
        // WM_CLASS 67).
        constexpr uchar kPropertyNotify = 28;
        constexpr quint32 kWmName = 39;
        constexpr quint32 kWmIconName = 37;
        constexpr quint32 kWmClass = 67;
        if ((bytes[0] & 0x7f) != kPropertyNotify) return false;
        quint32 window = 0;
        quint32 atom = 0;
        std::memcpy(&window, bytes + 4, 4);
        std::memcpy(&atom, bytes + 8, 4);
        if (window != quint32(window_.winId())) return false;
        if (atom == kWmName) ++arrived_;
        if (atom == kWmClass) {
            typing_ = true;
            pauses_ = 0;
            lastKeyTime_ = 0;
        }
        if (atom == kWmIconName && typing_) {
            typing_ = false;
            longestPause_ = pauses_;
            ++typings_;
        }
        return false;
    }

private:
    QWindow window_;
    int sent_ = 0;
    int arrived_ = 0;
    bool typing_ = false;          // between the marks of a run of typing
    quint32 lastKeyTime_ = 0;      // the window system's time of its last key so far
    qint64 pauses_ = 0;            // the longest pause between two of its keys so far
    qint64 longestPause_ = 0;      // the same, of the last run of typing that has arrived whole
    int typings_ = 0;              // runs of typing that have arrived whole
};

Marks*& marksSoFar() {
    static Marks* instance = nullptr;
    return instance;
}

Marks& marks() {
    Marks*& instance = marksSoFar();
    if (!instance) {
        StartKeyRecord();
        instance = new Marks;
    }
    return *instance;
}

// A script that runs `command` (xdotool with the rest of the arguments) and then sends the mark. It stands
// for the user's hands, which a busy machine does not slow down: ahead of the machine's other work where the
// system lets it (as root), so that its keys come at the pace they are sent.
QStringList marked(const QString& script, const QStringList& arguments) {
    return QStringList{QStringLiteral("-c"),
                       QStringLiteral("renice -n -10 -p $$ >/dev/null 2>&1; ") + script + QStringLiteral("; s=$?; ") +
                           marks().command() + QStringLiteral("; exit $s"),
                       QStringLiteral("sh")} +
           arguments;
}

bool windowHoldsKeys() {
    if (forms::WindowSystemKeysOnTheirWay() || forms::KeysToModal::AnyHoldsTypedAhead() ||
        forms::KeysWaitForTheNextWindow())
        return true;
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
    const QStringList script = marked(QStringLiteral("xdotool \"$@\""), arguments);
    NoteInKeyRecord(QStringLiteral("the test sends: xdotool ") + arguments.join(QLatin1Char(' ')));
    QProcess::startDetached(QStringLiteral("sh"), script);
}

namespace {
// The key xdotool presses for a character: a name the window system knows it by.
QString keyFor(QChar c) {
    static const QHash<QChar, QString> named{
        {u' ', "space"},      {u'\t', "Tab"},        {u'\n', "Return"},     {u'\b', "BackSpace"},
        {u',', "comma"},      {u'.', "period"},      {u'/', "slash"},       {u'-', "minus"},
        {u'\'', "apostrophe"}, {u':', "colon"},       {u';', "semicolon"},   {u'(', "parenleft"},
        {u')', "parenright"}, {u'&', "ampersand"},   {u'@', "at"},          {u'+', "plus"},
        {u'=', "equal"},      {u'_', "underscore"},  {u'*', "asterisk"},    {u'#', "numbersign"},
        {u'"', "quotedbl"},   {u'!', "exclam"},      {u'?', "question"},    {u'%', "percent"}};
    if (const auto it = named.find(c); it != named.end()) return *it;
    if (c.unicode() >= 1 && c.unicode() <= 26) return QStringLiteral("ctrl+") + QChar(u'a' + c.unicode() - 1);
    if (c.unicode() < 128 && c.isLetterOrNumber()) return QString(c);
    return QStringLiteral("U%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
}
}  // namespace

void xtype(const QString& keys, int delayMs) {
    // Every key in one run of xdotool: a program started between two keys (on a busy machine, a few tenths
    // of a second) would put a pause there that the typist never made. Its keys come between two marks.
    QStringList arguments = marks().typingBegins();
    arguments << QStringLiteral("key") << QStringLiteral("--delay") << QString::number(delayMs);
    for (const QChar c : keys) arguments << keyFor(c);
    arguments << marks().typingEnds();
    const QStringList script = marked(QStringLiteral("xdotool \"$@\""), arguments);
    QString shown = keys;
    shown.replace(QLatin1Char('\t'), QStringLiteral("\\t")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    NoteInKeyRecord(QStringLiteral("the test types \"%1\", a key every %2 ms").arg(shown).arg(delayMs));
    QProcess::startDetached(QStringLiteral("sh"), script);
}

qint64 longestPauseTyped() {
    const Marks* sent = marksSoFar();
    return sent ? sent->longestPauseTyped() : 0;
}

namespace {
int typingsArrived() {
    const Marks* sent = marksSoFar();
    return sent ? sent->typingsArrived() : 0;
}
}  // namespace

PaceWatch::PaceWatch(int pauseMs) : pauseMs_(pauseMs), typingsBefore_(typingsArrived()) {
    connect(&poll_, &QTimer::timeout, this, [this] {
        // Nor one a user of the case is still to answer.
        if (!broken() || XdotoolAtABox::AnyToCome()) return;
        // Every key spent, twice in a row: a box still up is one the keys, typed otherwise, left there.
        spentPolls_ = keysSpent() ? spentPolls_ + 1 : 0;
        if (spentPolls_ < 2) return;
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            NoteInKeyRecord(QStringLiteral("the case is typed again: the box it left up is closed"));
            box->reject();
        }
    });
    poll_.start(20);
}

bool PaceWatch::broken() const {
    return typingsArrived() > typingsBefore_ && longestPauseTyped() >= pauseMs_;
}

bool PaceWatch::cutShort() const { return broken() && keysSpent() && !QApplication::activeModalWidget(); }

bool PaceWatch::held() { return !broken() || typedAtItsPace(pauseMs_); }

bool typedAtItsPace(int pauseMs) {
    const qint64 longest = longestPauseTyped();
    if (longest < pauseMs) return true;
    const QString note = QStringLiteral("the keys were not typed at their pace: the machine held the typing %1 ms "
                                        "between two keys, a pause the program rightly takes for one")
                             .arg(longest);
    NoteInKeyRecord(note);
    std::cout << note.toStdString() << std::endl;
    return false;
}

bool xdotoolAndWait(const QStringList& arguments) {
    const QStringList script = marked(QStringLiteral("xdotool \"$@\""), arguments);
    NoteInKeyRecord(QStringLiteral("the test sends and waits: xdotool ") + arguments.join(QLatin1Char(' ')));
    QProcess p;
    p.start(QStringLiteral("sh"), script);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

namespace {
#ifdef LOBRIX_HAVE_XCB
// The window as the window system has it now (a round trip to it): shown on the screen, where on it, and
// whether it has the keyboard.
struct OnTheScreen {
    bool shown = false;
    QPoint at;
    bool hasTheKeyboard = false;
};
OnTheScreen onTheScreen(QWidget* window) {
    OnTheScreen seen;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || !window->windowHandle()) return seen;
    const auto id = xcb_window_t(window->winId());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const auto attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr);
    const auto place = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, root, 0, 0), nullptr);
    const auto focus = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    seen.shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    if (place) seen.at = QPoint(place->dst_x, place->dst_y);
    seen.hasTheKeyboard = focus && focus->focus == id;
    free(attributes);
    free(place);
    free(focus);
    return seen;
}
#endif

// Waits until the window stands on the screen where the program has it, and has the keyboard when the
// program takes it for the active window: a user clicks what he sees. Before, the window manager may not
// have put it up yet, or may still move it (a form that centres itself as it is activated), and a click
// sent meanwhile falls elsewhere.
bool waitUntilOnTheScreen(QWidget* window) {
#ifdef LOBRIX_HAVE_XCB
    int steady = 0;
    return waitUntil(
        [&] {
            settle();
            const OnTheScreen seen = onTheScreen(window);
            const bool active = window == QApplication::activeWindow() && window->windowType() != Qt::Popup;
            const bool there =
                seen.shown && seen.at == window->geometry().topLeft() && (!active || seen.hasTheKeyboard);
            steady = there ? steady + 1 : 0;
            return steady >= 2;
        },
        "the window on the screen where the program has it", 60000);
#else
    Q_UNUSED(window);
    return true;
#endif
}
}  // namespace

bool clickWithMouse(QWidget* target, QPoint pos) {
    // Where the window is on the screen is the window manager's business, which tells the program a moment
    // later (a form that centres itself as it is activated): the point is given in the window's own terms.
    QWidget* window = target->window();
    if (!waitUntilOnTheScreen(window)) return false;
    const QPoint at = target->mapTo(window, pos == QPoint(-1, -1) ? target->rect().center() : pos);
    return xdotoolAndWait({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window->winId()),
                           QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                           QStringLiteral("1")});
}

namespace {
int& answersToCome() {
    static int waiting = 0;
    return waiting;
}
}  // namespace

bool XdotoolAtABox::AnyToCome() { return answersToCome() > 0; }

XdotoolAtABox::~XdotoolAtABox() {
    if (!sent_) --answersToCome();
}

XdotoolAtABox::XdotoolAtABox(QString text, int afterMs, QStringList arguments)
    : text_(std::move(text)), afterMs_(afterMs), arguments_(std::move(arguments)) {
    ++answersToCome();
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
        --answersToCome();
        xdotool(arguments_);
    });
    poll->start(10);
}

TypedAsABoxComesUp::TypedAsABoxComesUp(QString text, QString keys, int delayMs)
    : text_(std::move(text)), keys_(std::move(keys)), delayMs_(delayMs) {
    // Installed last, asked first: ahead of a SlowProgram's hold at the same showing.
    qApp->installEventFilter(this);
}

TypedAsABoxComesUp::~TypedAsABoxComesUp() { qApp->removeEventFilter(this); }

bool TypedAsABoxComesUp::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (typed_ || event->type() != QEvent::Show || !box || !box->text().contains(text_)) return false;
    typed_ = true;
    xtype(keys_, delayMs_);
    return false;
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
