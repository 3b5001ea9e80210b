#pragma once
#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QStringList>
#include <gtest/gtest.h>

class QWidget;

// Keys and clicks as the window system sends them. QTest's events are not
// spontaneous, so whatever tells a key the user typed on purpose from one
// typed ahead cannot be judged by them: those tests drive real X input
// (xdotool, through the XTEST extension) on an X server with a window
// manager. Their suites end in "OnX11"; the test command runs them under
// Xvfb and openbox with LOBRIX_REQUIRE_X11 set, where a missing X server
// fails them. Elsewhere they skip.
namespace gui {

// Empty when the test can send window-system input; otherwise why not.
QString windowSystemMissing();

// Starts xdotool with the arguments and returns at once, so that the events
// it sends arrive while the test runs the event loop.
void xdotool(const QStringList& arguments);

// The same and waits until it has sent everything (the events may not have
// been handled yet).
bool xdotoolAndWait(const QStringList& arguments);

// Waits until the program has taken every key and click these functions sent:
// after the input of each, a mark goes to the program through the window
// system, behind it in the same queue; once every mark has arrived, the keys
// held and sent again on their way to the window that has the keyboard, and
// those a form holds while it works, have been handled too. However slow the
// machine, a test looks or saves only after, and a case starts only once the
// keys of the case before are spent. False (and the test fails) when that has
// not happened within `limitMs`, far beyond any machine's pace and short of
// the test program's own limit.
bool keysTaken(int limitMs = 60000);
// The same now, without waiting.
bool keysSpent();
// How many of those scripts of input have reached the program so far.
int inputArrived();

// Types the keys as a keyboard sends them, one every `delayMs`, and returns
// at once: '\t' is Tab, '\n' the Enter key (xdotool's own typing sends a line
// feed, which no box takes for Enter) and a control character Ctrl with its
// letter ('\x16' Ctrl+V).
void xtype(const QString& keys, int delayMs);

// The longest pause, on the window system's clock, between two keys of the
// last xtype whose keys have all arrived: the pace they were typed at, which
// a busy machine may break (the typing program held for a while). Whether it
// was shorter than `pauseMs`; when not, a note in the test's log says so.
qint64 longestPauseTyped();
bool typedAtItsPace(int pauseMs);

// A case whose keys go through boxes, where a pause tells a key pressed on its
// own from one typed among text, was typed as written only when the machine
// kept the pace (typedAtItsPace). While one lives, the next run of typing is
// watched: when it arrived with a longer pause, a box that its keys left up is
// closed once every key is spent (no answer of the case counts), so that the
// case can be typed again; held() then says false, with a note in the log.
class PaceWatch : public QObject {
public:
    explicit PaceWatch(int pauseMs);
    bool held();
    // Whether the pace broke and every key is spent with no box up: an answer the case still waits for
    // will not come (a key typed after the pause answered its box), and the case is to be typed again.
    bool cutShort() const;

private:
    bool broken() const;
    int pauseMs_;
    int typingsBefore_;
    QTimer poll_;
    int spentPolls_ = 0;
};
// How many times such a case is typed at most; the last time it is judged whatever the pace. On two cores
// shared with busy loops, a compile and a program doing disk work, the typing was held 250-450 ms six times
// in seven runs of the window-system suites, twice within one test: three in a row are within reach.
inline constexpr int kPaceTries = 5;

// A click of the mouse's left button at a point of a shown widget (its
// middle when none is given), as the window system delivers it (the window
// manager sees it too); returns once xdotool has sent it.
bool clickWithMouse(QWidget* target, QPoint pos = QPoint(-1, -1));

// Runs xdotool with `arguments` (keys, pauses, typing) once a message box
// whose text holds `text` has had the keyboard for `afterMs`, as a user who
// reads the box and answers it; once. It watches from a timer, so that it
// acts while the box's own loop runs.
class XdotoolAtABox : public QObject {
public:
    XdotoolAtABox(QString text, int afterMs, QStringList arguments);
    ~XdotoolAtABox() override;
    bool sent() const { return sent_; }
    // Whether one of these still waits to answer its box.
    static bool AnyToCome();

private:
    QString text_;
    int afterMs_;
    QStringList arguments_;
    QElapsedTimer up_;
    bool sent_ = false;
};

// Types the keys (as xtype does) once, as a message box whose text holds
// `text` is shown, before the window system has put it up: a user who types on
// while a box he knows will come comes up. With a SlowProgram made before it,
// the keys are typed while the program is held before the box shows.
class TypedAsABoxComesUp : public QObject {
public:
    TypedAsABoxComesUp(QString text, QString keys, int delayMs);
    ~TypedAsABoxComesUp() override;
    bool typed() const { return typed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString text_;
    QString keys_;
    int delayMs_;
    bool typed_ = false;
};

// While it lives, the program is slow as on a busy machine: its event loop is
// held `ms` before a message box shows and again before it paints, once the
// box is answered as the window below gets the keyboard back (before the
// refused field has the focus again), and between keys, where `keys` says.
// The keys typed meanwhile wait in the window system's queue and reach the
// program together.
enum class KeysWait {
    // Before the program reads them, each time the window system has keys for
    // it: keys typed a second apart (the answer to a box and the letters typed
    // at once after it) are read in one go, as a program that gets a share of
    // a busy core reads them.
    BeforeTheyAreRead,
    // While the program handles each key a box gets: the keys typed at once
    // after the answer were typed into the box, and are read once it is gone,
    // before the window below has the keyboard back.
    WhileTheBoxHandlesOne,
};
class SlowProgram : public QObject, public QAbstractNativeEventFilter {
public:
    explicit SlowProgram(KeysWait keys, int ms = 400);
    ~SlowProgram() override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeysWait keys_;
    int ms_;
    QObject* painted_ = nullptr;  // the box whose first paint was held
    bool answered_ = false;       // a box was answered, and the window below has not had the keyboard back
    bool heldForKeys_ = false;    // held before the keys now being read, none of which has been handled yet
    quint64 lastKeyTime_ = 0;     // the key last held for at a box (met again on its way up)
};

// The record of the keys: from the first input a test sends through the
// window system on, every key and click as the program reads it, with the
// window system's time of it, where Qt delivers it (which window and field),
// the focus and the boxes as they come and go, and each step the program takes
// with a key (held for a window, sent again, judged by a box, kept for a form,
// dropped after a refusal, handed on; forms::WatchKeySteps). A case that fails
// writes into the test's log what was recorded while it ran: one of these
// lives for each case; a failed test writes what its cases have not.
class KeyRecord {
public:
    KeyRecord();
    ~KeyRecord();
    KeyRecord(const KeyRecord&) = delete;
    KeyRecord& operator=(const KeyRecord&) = delete;

private:
    qint64 from_;
    int failuresBefore_;
};
void StartKeyRecord();
// A line of the test's own in the record (the keys it sends).
void NoteInKeyRecord(const QString& what);

// The share (0 to 1) of the pixels of `area` (global coordinates) that the
// screen shows as the window paints them there: near 1 where nothing covers
// the window, low where another window does.
double shownOnScreen(QWidget* window, const QRect& area);

}  // namespace gui

#define LOBRIX_NEEDS_WINDOW_SYSTEM()                                                       \
    do {                                                                                   \
        const QString lobrixWhyNoX11 = gui::windowSystemMissing();                         \
        if (!lobrixWhyNoX11.isEmpty()) {                                                   \
            if (qEnvironmentVariableIsSet("LOBRIX_REQUIRE_X11"))                           \
                FAIL() << "window-system input required: " << lobrixWhyNoX11.toStdString(); \
            GTEST_SKIP() << lobrixWhyNoX11.toStdString();                                  \
        }                                                                                  \
    } while (0)
