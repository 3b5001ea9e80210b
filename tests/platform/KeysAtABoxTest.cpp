#include "platform/ui/EntryForm.h"
#include "platform/ui/KeysAtABox.h"
#include "platform/ui/MessageService.h"
#include "support/GuiDriver.h"
#include "support/ScriptedMessages.h"
#include "support/WindowSystem.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <iostream>

static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
static void PrintTo(const QStringList& list, std::ostream* os) { *os << '{' << list.join(", ").toStdString() << '}'; }

namespace {

enum class RaisedBy { FieldCheck, Click, MenuCommand };

const char* nameOf(RaisedBy by) {
    switch (by) {
    case RaisedBy::FieldCheck: return "a field's check among typed text";
    case RaisedBy::Click: return "a click";
    case RaisedBy::MenuCommand: return "a menu command";
    }
    return "";
}

// A window of the entry kit with a menu, two fields and a button. The box of
// the case comes from the first field's check when it is left, from the
// button, or from the menu's command; after it the focus is back in the first
// field (the check's form goes on to the second), as a form gives it back
// after its Cancelar's question.
struct BoxWindow {
    QWidget window;
    QMenuBar* bar;
    QMenu* menu;
    QAction* command;
    QLineEdit* edA;
    QLineEdit* edB;
    QPushButton* bbExcluir;
    ui::EntryFormController* kit;
    RaisedBy raisedBy = RaisedBy::FieldCheck;
    msg::BoxButtons buttons = msg::BoxButtons::YesNo;
    QStringList answers;

    BoxWindow() {
        auto* layout = new QVBoxLayout(&window);
        bar = new QMenuBar(&window);
        layout->setMenuBar(bar);
        menu = bar->addMenu(QStringLiteral("&Registro"));
        command = menu->addAction(QStringLiteral("&Apagar"));
        edA = new QLineEdit(&window);
        edB = new QLineEdit(&window);
        bbExcluir = new QPushButton(QStringLiteral("E&xcluir"), &window);
        for (QWidget* w : {static_cast<QWidget*>(edA), static_cast<QWidget*>(edB), static_cast<QWidget*>(bbExcluir)})
            layout->addWidget(w);
        window.resize(420, 220);
        kit = new ui::EntryFormController(&window);
        kit->SkipChecksFor(bbExcluir);
        kit->OnExit(edA, [this] {
            if (raisedBy == RaisedBy::FieldCheck) ask();
        });
        QObject::connect(bbExcluir, &QPushButton::clicked, &window, [this] {
            ask();
            kit->MoveFocus(edA);
        });
        QObject::connect(command, &QAction::triggered, &window, [this] {
            ask();
            kit->MoveFocus(edA);
        });
    }
    void ask() { answers << msg::ShowBox(msg::BoxKind::Confirmation, QStringLiteral("Confirma?"), buttons); }
    // A case begins: "abc" typed with the keyboard into the first field, the second empty.
    testing::AssertionResult typedIntoTheFirstField(RaisedBy by, msg::BoxButtons boxButtons) {
        raisedBy = by;
        buttons = boxButtons;
        answers.clear();
        if (!gui::enter(edA)) return testing::AssertionFailure() << "the first field takes no focus";
        edA->clear();
        edB->clear();
        gui::xdotoolAndWait({"type", "--delay", "60", "abc"});
        if (!gui::waitUntil([this] { return edA->text() == "abc"; }, "the text typed"))
            return testing::AssertionFailure() << edA->text().toStdString() << "|" << edB->text().toStdString();
        return testing::AssertionSuccess();
    }
};

// Polled while the keys that should answer the box are on their way: once
// the program has taken every one of them (twice in a row, so that the last
// has been handled too) and none of the box's buttons is being pressed by them
// (a letter clicks its button a moment after it is read), a box still up was
// left up by them. The case fails, and the box is closed for the next one.
void closeTheBoxTheKeysLeftUp(QMessageBox* box, int* spentPolls) {
    const auto pressed = [box] {
        const QList<QAbstractButton*> buttons = box->buttons();
        return std::any_of(buttons.begin(), buttons.end(), [](const QAbstractButton* b) { return b->isDown(); });
    };
    *spentPolls = box && gui::keysSpent() && !pressed() ? *spentPolls + 1 : 0;
    if (*spentPolls < 2) return;
    ADD_FAILURE() << "every key was taken and the box " << box->text().toStdString() << " is still up";
    box->reject();
}

// Presses the keys once the box has been up a moment, as a user who read it,
// one every `delayMs`.
class AnswerWhenRead : public QObject {
public:
    explicit AnswerWhenRead(QStringList keys, int delayMs = 150) : keys_(std::move(keys)) {
        connect(&poll_, &QTimer::timeout, this, [this, delayMs] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (pressed_) return closeTheBoxTheKeysLeftUp(box, &spentPolls_);
            if (!box || !box->isActiveWindow()) return;
            if (!upFor_.isValid()) upFor_.start();
            if (upFor_.elapsed() < 600) return;
            pressed_ = true;
            gui::xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QString::number(delayMs)} +
                         keys_);
        });
        poll_.start(20);
    }
    bool pressed() const { return pressed_; }

private:
    QStringList keys_;
    QTimer poll_;
    QElapsedTimer upFor_;
    bool pressed_ = false;
    int spentPolls_ = 0;
};

// The window system's time of each key pressed at a box while one of these lives: a busy machine may hold
// the typing tool between two keys sent at once, and the rule rightly judges the pause they came with.
class PressesAtTheBox : public QObject {
public:
    PressesAtTheBox() { qApp->installEventFilter(this); }
    ~PressesAtTheBox() override { qApp->removeEventFilter(this); }
    // Between the first two keys pressed at the box; 0 before there are two.
    qint64 firstPauseMs() const { return times_.size() < 2 ? 0 : qint32(quint32(times_[1]) - quint32(times_[0])); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && watched->isWindowType())
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                box && watched == box->windowHandle())
                times_ << static_cast<QKeyEvent*>(event)->timestamp();
        return false;
    }

private:
    QList<quint64> times_;
};

}  // namespace

// The rule's pauses against the reading limit: a pause as long as it is a
// pause, one a millisecond shorter is none; since the box had the keyboard,
// since the typed key before, whichever comes first (a key typed at once after
// one typed ahead goes on with the text, however long the box has been up).
TEST(KeysAtABox, APauseOfTheReadingLimitIsAPauseAndOneAMillisecondShorterIsNone) {
    constexpr int kLimit = forms::kReadingMs;
    const struct {
        const char* what;
        // From the window system, ms since the box had the keyboard and since the typed key before, typed before it.
        forms::KeyAtABox key;
        bool onItsOwn;         // else typed among text
    } cases[] = {
        {"before the box had the keyboard", {true, -1, -1, false}, false},
        {"a moment short of the limit after the box had it", {true, kLimit - 1, -1, false}, false},
        {"at the limit after the box had it", {true, kLimit, -1, false}, true},
        {"at the limit after the box had it, at once after a typed key", {true, kLimit, 0, false}, false},
        {"a moment short of the limit after the typed key before", {true, 5000, kLimit - 1, false}, false},
        {"at the limit after the typed key before", {true, 5000, kLimit, false}, true},
        {"typed before the box had the keyboard, read long after", {true, 5000, -1, true}, false},
        {"sent by the program itself", {false, 5000, -1, false}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(forms::HowTheKeyCame(c.key) == forms::KeyCame::OnItsOwn, c.onItsOwn) << c.what;
}

// The run of typing a refusal stops: a key typed on within the reading limit
// of the last key kept or dropped belongs to it, one typed at the limit does
// not; on the window system's clock, which wraps round every 49 days. A key
// the program hands over late with the earlier time it was typed at (a held
// key sent on) does not move the run back to that time.
TEST(KeysAtABox, TheRunOfTypingEndsAtAPauseOfTheReadingLimit) {
    constexpr quint64 kLimit = forms::kReadingMs;
    const struct {
        const char* what;
        quint64 last;  // the window system's time of the last key kept or dropped
        quint64 key;
        bool typedOn;
    } cases[] = {
        {"at once", 0x40000000, 0x40000000, true},
        {"a moment short of the limit", 0x40001000, 0x40001000 + kLimit - 1, true},
        {"at the limit", 0x40002000, 0x40002000 + kLimit, false},
        {"at once, late in the clock's round", 0xa0000000, 0xa0000000, true},
        {"across the clock's wrap, short of the limit", 0xffffff80, 0x40, true},
        {"across the clock's wrap, at the limit", 0xffffff90, 0xffffff90 + kLimit - 0x100000000, false},
    };
    // Each case's last key comes later than the one before by less than half the clock's round, the first
    // later than any key the tests before left (their keys' times count from the program's start).
    for (const auto& c : cases) {
        forms::NoteTypedAhead(forms::MomentNow(c.last));
        EXPECT_EQ(forms::TypedOnWithoutAPause(forms::MomentNow(c.key)), c.typedOn) << c.what;
    }
    forms::NoteTypedAhead(forms::MomentNow(0x50000000));
    forms::NoteTypedAhead(forms::MomentNow(0x50000000 - 2 * kLimit));  // held, handed over now
    EXPECT_TRUE(forms::TypedOnWithoutAPause(forms::MomentNow(0x50000000 + kLimit - 1)));
}

// A box answered with the keyboard, however it came up: the underlined letter
// of a button, in either case, answers it as Space on that button does; Enter
// takes its default button, Esc its Cancelar (else Não); Tab moves to the next
// button, which Space then presses. The key answers the box and goes nowhere
// else: every field of the window is as it was. (An OK/Cancelar box has no
// button with a letter: s and n are no answer there.)
TEST(KeysAtABoxOnX11, AButtonsKeyAnswersItsBoxAndReachesNoField) {
    LOBRIX_NEEDS_WINDOW_SYSTEM();
    struct Box {
        const char* name;
        msg::BoxButtons buttons;
        bool letters;
        // The answer to each key: s, S, n, N, Space, Enter, Esc, Tab then Space.
        const char* answers[8];
    } boxes[] = {
        {"Sim/Não", msg::BoxButtons::YesNo, true, {"mrYes", "mrYes", "mrNo", "mrNo", "mrYes", "mrYes", "mrNo", "mrNo"}},
        {"Sim/Não/Cancelar", msg::BoxButtons::YesNoCancel, true,
         {"mrYes", "mrYes", "mrNo", "mrNo", "mrYes", "mrYes", "mrCancel", "mrNo"}},
        {"OK/Cancelar", msg::BoxButtons::OkCancel, false,
         {nullptr, nullptr, nullptr, nullptr, "mrOk", "mrOk", "mrCancel", "mrCancel"}},
    };
    const QStringList keys[] = {{"s"}, {"S"}, {"n"}, {"N"}, {"space"}, {"Return"}, {"Escape"}, {"Tab", "space"}};
    BoxWindow w;
    ASSERT_TRUE(gui::showActive(&w.window));
    RealMessageBoxes real;
    for (const Box& box : boxes) {
        for (int k = 0; k < 8; ++k) {
            if (!box.answers[k]) continue;
            for (RaisedBy by : {RaisedBy::FieldCheck, RaisedBy::Click, RaisedBy::MenuCommand}) {
                const gui::KeyRecord record;
                SCOPED_TRACE(testing::Message() << box.name << ", " << keys[k].join('+').toStdString() << ", raised by "
                                                << nameOf(by));
                ASSERT_TRUE(w.typedIntoTheFirstField(by, box.buttons));
                AnswerWhenRead answer(keys[k]);
                switch (by) {
                case RaisedBy::FieldCheck: gui::xdotool({"key", "Tab"}); break;
                case RaisedBy::Click: ASSERT_TRUE(gui::clickWithMouse(w.bbExcluir)); break;
                case RaisedBy::MenuCommand:
                    ASSERT_TRUE(gui::clickWithMouse(w.bar, w.bar->actionGeometry(w.menu->menuAction()).center()));
                    ASSERT_TRUE(gui::waitUntil([&] { return w.menu->isVisible(); }, "the menu open"));
                    QTest::qWait(100);
                    ASSERT_TRUE(gui::clickWithMouse(w.menu, w.menu->actionGeometry(w.command).center()));
                    break;
                }
                ASSERT_TRUE(gui::waitUntil([&] { return answer.pressed() && !QApplication::activeModalWidget(); },
                                           "the box answered by its key", 60000));
                ASSERT_TRUE(gui::keysTaken());  // a key kept for the window is there by now
                EXPECT_EQ(w.answers, QStringList{box.answers[k]});
                EXPECT_EQ(w.edA->text(), QStringLiteral("abc"));
                EXPECT_EQ(w.edB->text(), QString());
            }
        }
    }
}

// The other side of the rule: a button's letter, a blank or a Tab typed among
// text, the box raised by the check of the field the text was typed into, is
// text for the next field, at a wedge's pace, a clerk's and a slow typist's
// (whose later keys come once the box could have been read, after text typed
// into it); only the Enter typed after them answers the box (with its default
// button).
TEST(KeysAtABoxOnX11, AButtonsLetterTypedAmongTextIsTextForTheForm) {
    LOBRIX_NEEDS_WINDOW_SYSTEM();
    BoxWindow w;
    ASSERT_TRUE(gui::showActive(&w.window));
    RealMessageBoxes real;
    for (msg::BoxButtons buttons : {msg::BoxButtons::YesNo, msg::BoxButtons::YesNoCancel}) {
        for (int delayMs : {12, 60, 150}) {
            const gui::KeyRecord record;
            SCOPED_TRACE(testing::Message() << (buttons == msg::BoxButtons::YesNo ? "Sim/Não" : "Sim/Não/Cancelar")
                                            << ", a key every " << delayMs << " ms");
            // Typed again when the machine held the typing longer than a pause (the log says so).
            for (int attempt = 1; attempt <= gui::kPaceTries; ++attempt) {
                w.raisedBy = RaisedBy::FieldCheck;
                w.buttons = buttons;
                w.answers.clear();
                ASSERT_TRUE(gui::enter(w.edA));
                w.edA->clear();
                w.edB->clear();
                gui::PaceWatch pace(forms::kReadingMs);
                gui::xtype(QStringLiteral("abc\tsn S\tN\n"), delayMs);
                ASSERT_TRUE(gui::waitUntil([&] { return !w.answers.isEmpty() && !QApplication::activeModalWidget(); },
                                           "the box answered", 60000));
                ASSERT_TRUE(gui::keysTaken());
                if (pace.held()) break;
            }
            EXPECT_EQ(w.answers, QStringList{"mrYes"});
            EXPECT_EQ(w.edA->text(), QStringLiteral("abc"));
            EXPECT_EQ(w.edB->text(), QStringLiteral("sn S"));
        }
    }
}

// A key the box has no use for, pressed at it on its own, is kept for the
// form; the keys after it are judged each by its own pause: a button's letter,
// a blank or an Enter pressed after a pause of its own answers the box, and
// the kept key goes on to the field the form goes to; one pressed at once
// after it goes on with it as text, and the Enter after a pause answers.
TEST(KeysAtABoxOnX11, AWrongKeyLeavesTheBoxToTheKeyPressedAfterIt) {
    LOBRIX_NEEDS_WINDOW_SYSTEM();
    const struct {
        const char* name;
        msg::BoxButtons buttons;
        const char* then;  // pressed after the wrong key
        int gapMs;         // between the two
        const char* answer;
        const char* text;  // what reaches the next field
    } cases[] = {
        {"Sim/Não", msg::BoxButtons::YesNo, "n", 700, "mrNo", "x"},
        {"Sim/Não", msg::BoxButtons::YesNo, "S", 700, "mrYes", "x"},
        {"Sim/Não", msg::BoxButtons::YesNo, "space", 700, "mrYes", "x"},
        {"Sim/Não/Cancelar", msg::BoxButtons::YesNoCancel, "n", 700, "mrNo", "x"},
        {"OK", msg::BoxButtons::Ok, "Return", 700, "mrOk", "x"},
        {"Sim/Não", msg::BoxButtons::YesNo, "n", 40, "mrYes", "xn"},
        {"Sim/Não/Cancelar", msg::BoxButtons::YesNoCancel, "s", 40, "mrYes", "xs"},
    };
    BoxWindow w;
    ASSERT_TRUE(gui::showActive(&w.window));
    RealMessageBoxes real;
    for (const auto& c : cases) {
        const gui::KeyRecord record;
        SCOPED_TRACE(testing::Message() << c.name << ", x then " << c.then << " " << c.gapMs << " ms later");
        // Two keys meant to come at once are typed again when the machine held them a pause apart.
        for (int attempt = 1;; ++attempt) {
            ASSERT_TRUE(w.typedIntoTheFirstField(RaisedBy::FieldCheck, c.buttons));
            QStringList keys{"x", c.then};
            if (c.gapMs < forms::kReadingMs) keys << "sleep" << "1" << "key" << "Return";  // the answer after a pause
            const PressesAtTheBox presses;
            AnswerWhenRead answer(keys, c.gapMs);
            gui::xdotool({"key", "Tab"});
            ASSERT_TRUE(gui::waitUntil([&] { return answer.pressed() && !QApplication::activeModalWidget(); },
                                       "the box answered", 60000));
            ASSERT_TRUE(gui::keysTaken());
            if (c.gapMs >= forms::kReadingMs || presses.firstPauseMs() < forms::kReadingMs ||
                attempt == gui::kPaceTries)
                break;
            const QString note = QStringLiteral("the machine held the typing %1 ms between the two keys: typed again")
                                     .arg(presses.firstPauseMs());
            gui::NoteInKeyRecord(note);
            std::cout << note.toStdString() << std::endl;
        }
        EXPECT_EQ(w.answers, QStringList{c.answer});
        EXPECT_EQ(w.edA->text(), QStringLiteral("abc"));
        EXPECT_EQ(w.edB->text(), QString::fromLatin1(c.text));
    }
}

// A box answered by a button's letter a second after the key that raised it,
// the program made slow (held before the box shows and again before it gets
// to the box having the keyboard): the letter was pressed once the box had
// been up a while, however late the program got to it, and answers the box.
TEST(KeysAtABoxOnX11, ALetterPressedOnItsOwnAnswersTheBoxOfAProgramMadeSlow) {
    LOBRIX_NEEDS_WINDOW_SYSTEM();
    BoxWindow w;
    ASSERT_TRUE(gui::showActive(&w.window));
    RealMessageBoxes real;
    for (const char* letter : {"s", "n"}) {
        const gui::KeyRecord record;
        SCOPED_TRACE(letter);
        ASSERT_TRUE(w.typedIntoTheFirstField(RaisedBy::FieldCheck, msg::BoxButtons::YesNo));
        QTimer closer;
        int spentPolls = 0;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            closeTheBoxTheKeysLeftUp(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()), &spentPolls);
        });
        closer.start(20);
        {
            gui::SlowProgram slow(gui::KeysWait::WhileTheBoxHandlesOne, 450);
            gui::xdotool({"key", "Tab", "sleep", "1", "key", letter});
            ASSERT_TRUE(gui::keysTaken());
        }
        ASSERT_TRUE(gui::waitUntil([&] { return !w.answers.isEmpty() && !QApplication::activeModalWidget(); },
                                   "the box answered", 60000));
        ASSERT_TRUE(gui::keysTaken());
        EXPECT_EQ(w.answers, QStringList{QString::fromLatin1(*letter == 's' ? "mrYes" : "mrNo")});
        EXPECT_EQ(w.edA->text(), QStringLiteral("abc"));
        EXPECT_EQ(w.edB->text(), QString());
    }
}
