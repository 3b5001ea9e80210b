/*
 * Keeps a running record of input for the GUI tests and prints it when a test or case fails. One
 * Recorder, made by StartKeyRecord, watches three sources: raw X events through a native filter,
 * Qt key, focus, window and message-box events through an application-wide filter, and the
 * program's own key steps through forms::WatchKeySteps. It appends each as a numbered line to a
 * bounded deque. A KeyRecord remembers the line number and failure count when it is made, and its
 * destructor prints the lines since then if failures grew. The gtest listener prints the whole
 * test only for failures no KeyRecord already printed. StartKeyRecord must run before any
 * KeyRecord or note, or nothing is recorded.
 */
#include "WindowSystem.h"

#include "platform/ui/KeyWatch.h"

#include <QAbstractNativeEventFilter>
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMessageBox>
#include <QRegularExpression>
#include <QWidget>
#include <QWindow>
#include <cstring>
#include <deque>
#include <iostream>

namespace gui {

namespace {

// A child widget is named with its window's name in front, as "window/child"; a window or a
// non-widget object is named on its own.
QString nameOf(const QObject* object) {
    const auto* w = qobject_cast<const QWidget*>(object);
    if (w && !w->isWindow()) return forms::NameOf(w->window()) + QLatin1Char('/') + forms::NameOf(w);
    return forms::NameOf(object);
}

// Any reason not listed here, such as OtherFocusReason, reads as "the program".
QString reasonOf(Qt::FocusReason reason) {
    switch (reason) {
    case Qt::MouseFocusReason: return QStringLiteral("a click");
    case Qt::TabFocusReason: return QStringLiteral("Tab");
    case Qt::BacktabFocusReason: return QStringLiteral("Shift+Tab");
    case Qt::ActiveWindowFocusReason: return QStringLiteral("its window active");
    case Qt::PopupFocusReason: return QStringLiteral("a pop-up");
    case Qt::ShortcutFocusReason: return QStringLiteral("a shortcut");
    default: return QStringLiteral("the program");
    }
}

// Everything the record holds, from the first input a test sent through the window system on: the
// window system's key and click events as the program reads them, where Qt delivers each key, the
// focus and the boxes, and the program's own steps with each key (forms::WatchKeySteps).
class Recorder : public QObject, public QAbstractNativeEventFilter {
public:
    // The clock starts first, so program times count from the recorder's creation. Both filters
    // stay installed for the recorder's life, and the program's key steps are added with their own
    // window-system time.
    Recorder() {
        clock_.start();
        qApp->installNativeEventFilter(this);
        qApp->installEventFilter(this);
        forms::WatchKeySteps([this](const forms::KeyStep& step) {
            add(step.windowSystemMs, step.key + QStringLiteral(": ") + step.what);
        });
    }

    // Line numbers keep growing as old lines are dropped, so a saved end() still names the same
    // line later. For example, first_ 10 with 50000 lines kept gives 50010.
    qint64 end() const { return first_ + qint64(lines_.size()); }

    void add(quint64 windowSystemMs, const QString& what) {
        lines_.push_back({clock_.elapsed(), windowSystemMs, what});
        // A few cases' worth: the oldest lines go.
        while (lines_.size() > 50000) {
            lines_.pop_front();
            ++first_;
        }
    }

    // A start whose lines were already dropped begins at the oldest kept line. Window-system times
    // are shown relative to the first nonzero one at or after `from`, and lines with time 0 show
    // "-". For example, times 1000, 0 and 1040 print as 0, -, 40.
    void write(qint64 from, const char* heading) const {
        from = qMax(from, first_);
        quint64 firstTime = 0;
        for (qint64 i = from; i < end() && !firstTime; ++i) firstTime = lines_[size_t(i - first_)].windowSystemMs;
        std::cout << "---- " << heading << ": every key of it, as the program got it (program ms, window system ms"
                  << " from " << firstTime << ")\n";
        static const QRegularExpression code(QStringLiteral("code (\\d+)"));
        for (qint64 i = from; i < end(); ++i) {
            const Line& line = lines_[size_t(i - first_)];
            QString what = line.what;
            // The window system's key codes, by the text Qt gave them.
            for (auto m = code.globalMatch(line.what); m.hasNext();) {
                const auto found = m.next();
                const QString name = names_.value(found.captured(1).toUInt());
                if (!name.isEmpty()) what.replace(found.captured(0), found.captured(0) + QLatin1Char(' ') + name);
            }
            const QString time = line.windowSystemMs
                                     ? QString::number(qint64(line.windowSystemMs) - qint64(firstTime))
                                     : QStringLiteral("-");
            std::cout << QStringLiteral("%1  %2  %3\n").arg(line.programMs, 7).arg(time, 7).arg(what).toStdString();
        }
        std::cout << "---- end of the record" << std::endl;
    }

    // Only xcb events are read, straight from their bytes; byte 1 is printed as the key code or
    // the button number. It always returns false, so Qt still handles every event as usual.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        const auto* bytes = static_cast<const uchar*>(message);
        const uchar kind = bytes[0] & 0x7f;
        // Key press 2, release 3, button press 4, release 5: time at byte 4, event window at 12.
        if (kind < 2 || kind > 5) return false;
        quint32 time = 0;
        quint32 window = 0;
        std::memcpy(&time, bytes + 4, 4);
        std::memcpy(&window, bytes + 12, 4);
        // The high bit of byte 0 labels the line "sent again"; `kind` was taken with that bit
        // masked off.
        const bool again = bytes[0] & 0x80;
        const bool key = kind <= 3;
        add(time, QStringLiteral("%1%2 %3 %4 for %5")
                      .arg(again ? QStringLiteral("sent again, back: ") : QStringLiteral("read: "),
                           key ? QStringLiteral("key") : QStringLiteral("button"),
                           kind % 2 == 0 ? QStringLiteral("press") : QStringLiteral("release"),
                           key ? QStringLiteral("code %1").arg(bytes[1]) : QString::number(bytes[1]),
                           windowNamed(window)));
        return false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* ke = static_cast<QKeyEvent*>(event);
            // Every key press with a nonzero scan code, including ones skipped below, teaches
            // write() a name for that code.
            if (ke->nativeScanCode() != 0) names_.insert(ke->nativeScanCode(), forms::KeyName(ke->key(), ke->text()));
            // Once, where it first arrives: a key goes on from a field up to its form.
            if (!watched->isWidgetType() || (ke == lastKey_ && ke->timestamp() == lastKeyTime_)) break;
            lastKey_ = ke;
            lastKeyTime_ = ke->timestamp();
            add(ke->timestamp(), QStringLiteral("%1: reaches %2%3")
                                     .arg(forms::KeyName(ke->key(), ke->text()), nameOf(watched),
                                          event->spontaneous() ? QString() : QStringLiteral(" (sent by the program)")));
            break;
        }
        case QEvent::FocusIn:
            // Time 0 makes write() show "-" for these lines.
            if (watched->isWidgetType())
                add(0, QStringLiteral("focus to %1, by %2")
                           .arg(nameOf(watched), reasonOf(static_cast<QFocusEvent*>(event)->reason())));
            break;
        case QEvent::WindowActivate:
            if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
                add(0, QStringLiteral("%1 is the active window").arg(nameOf(watched)));
            break;
        case QEvent::Show:
        case QEvent::Hide:
            // Only the first 80 characters of the box's text are kept; on hiding, the clicked
            // button's text is added.
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                QString what =
                    event->type() == QEvent::Show ? QStringLiteral("box shown: ") : QStringLiteral("box gone: ");
                what += box->text().simplified().left(80);
                if (event->type() == QEvent::Hide && box->clickedButton())
                    what += QStringLiteral(" -> ") + box->clickedButton()->text();
                add(0, what);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Only windows that already have a native handle are compared by id; an id matching none is
    // reported as such.
    static QString windowNamed(quint32 id) {
        for (QWindow* w : QGuiApplication::allWindows())
            if (w->handle() && quint32(w->winId()) == id) return forms::NameOf(w);
        return QStringLiteral("window %1 (none of the program's now)").arg(id);
    }

    struct Line {
        qint64 programMs;
        quint64 windowSystemMs;
        QString what;
    };
    QElapsedTimer clock_;
    std::deque<Line> lines_;
    qint64 first_ = 0;  // the number of the oldest line kept
    // Key names by native scan code, filled by eventFilter and read by write().
    QHash<quint32, QString> names_;
    // Only compared against, never dereferenced.
    const QKeyEvent* lastKey_ = nullptr;
    quint64 lastKeyTime_ = 0;
};

// Null until StartKeyRecord; all the free functions below check it first.
Recorder*& recorderSoFar() {
    static Recorder* instance = nullptr;
    return instance;
}

// Counts the failed parts of the running test; outside a test it gives 0.
int failuresSoFar() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    if (!test) return 0;
    const testing::TestResult* result = test->result();
    int failed = 0;
    for (int i = 0; i < result->total_part_count(); ++i) failed += result->GetTestPartResult(i).failed();
    return failed;
}

// What the cases of the running test have written already, so that the test as a whole writes only
// failures outside them.
struct TestSoFar {
    // `from` is the record's end when the test started; `accounted` is the failure count the last
    // KeyRecord to end already saw.
    qint64 from = 0;
    int accounted = 0;
};
TestSoFar& testSoFar() {
    static TestSoFar t;
    return t;
}

// If a case saw 2 failures and the test ends with 2, nothing is printed; with 3, the whole test is
// printed from its start.
class WriteTheRecordOfAFailedTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        testSoFar() = {recorderSoFar() ? recorderSoFar()->end() : 0, 0};
    }
    void OnTestEnd(const testing::TestInfo& test) override {
        if (!recorderSoFar() || failuresSoFar() <= testSoFar().accounted) return;
        recorderSoFar()->write(testSoFar().from, (std::string("the failed test ") + test.name()).c_str());
    }
};

}  // namespace

// Calling it again does nothing; std::exchange makes sure the listener is appended once per
// process, and gtest owns it from then on.
void StartKeyRecord() {
    if (recorderSoFar()) return;
    recorderSoFar() = new Recorder;
    static bool listening = false;
    if (!std::exchange(listening, true))
        testing::UnitTest::GetInstance()->listeners().Append(new WriteTheRecordOfAFailedTest);
}

// Does nothing before StartKeyRecord; the note carries no window-system time.
void NoteInKeyRecord(const QString& what) {
    if (recorderSoFar()) recorderSoFar()->add(0, what);
}

KeyRecord::KeyRecord() : from_(recorderSoFar() ? recorderSoFar()->end() : 0), failuresBefore_(failuresSoFar()) {}

// accounted is updated even when nothing new failed, so the test-level listener only reports
// failures that came after this case ended.
KeyRecord::~KeyRecord() {
    const int failures = failuresSoFar();
    testSoFar().accounted = failures;
    if (failures > failuresBefore_ && recorderSoFar()) recorderSoFar()->write(from_, "the failed case");
}

}  // namespace gui
