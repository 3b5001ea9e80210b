/*
 * Tests for the wizard pages, the tick list and the progress and stop helpers. A FakeWizard is
 * shared by a chain of FakePages: each page logs what it is shown and clicked, and Next opens the
 * following page through GoNext. runWizard gives each page, by object name, a scripted action
 * through FormsScript, then shows page 1 modally until the chain unwinds. The tests compare the
 * joined log and endFlag with each case's expectation. The TickList and ProgressHost tests drive
 * real widgets through QTest and count signals and message boxes.
 */
#include "platform/ui/Forms.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/TickList.h"
#include "platform/ui/WizardPage.h"
#include "platform/ui/ProgressHost.h"
#include "support/FormsScript.h"
#include "support/GuiDriver.h"
#include "support/ScriptedMessages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A three-page wizard: each page logs what happens to it; Next on the second
// page runs a job that only a stop request ends.
struct FakeWizard {
    // Every page's frame points here through frameFor. The cases expect 1 when a page past the
    // first is cancelled or closed, and 0 when the chain ends on page 1's own Cancel.
    std::uint8_t endFlag = 0;
    QStringList log;
    // Counts calls of the stop callback given to RunBusy. The busy test expects 3: one each for
    // Cancel, the close box and Esc.
    int stops = 0;
    // Set by the stop callback. The job's loop ends on it.
    bool stopRequested = false;
    std::function<void(forms::WizardPage*)> duringJob;  // runs inside the job, once
};

class FakePage : public forms::WizardPage {
public:
    // The frame is built by a static helper because the base constructor needs it before wizard_
    // and index_ exist. The line edit named edit<index> gives the Enter test a control to leave.
    FakePage(FakeWizard& wizard, int index)
        : forms::WizardPage(frameFor(wizard, index)), wizard_(wizard), index_(index) {
        auto* edit = new QLineEdit(Panel());
        edit->setObjectName(QStringLiteral("edit%1").arg(index));
        PanelLayout()->addWidget(edit);
    }

    // Page 3 clears nextName, so it has no Next button, and gets bbFechar in place of Cancel. The
    // geometry test relies on this for its "last page" check.
    static forms::WizardFrame frameFor(FakeWizard& wizard, int index) {
        forms::WizardFrame f;
        f.objectName = QStringLiteral("page%1").arg(index);
        f.endFlag = &wizard.endFlag;
        f.memoName = QStringLiteral("meDecl0%1").arg(index);
        if (index == 3) {
            f.nextName.clear();
            f.cancelName = QStringLiteral("bbFechar");
            f.cancelText = QStringLiteral("&Fechar");
        }
        return f;
    }

protected:
    void PageShown() override { wizard_.log << QStringLiteral("show%1").arg(index_); }
    // On page 2 with a duringJob set, Next runs a blocking job instead of moving on. Otherwise
    // GoNext shows the next page and returns only once that page has closed, and its modal result
    // is logged as "back on N".
    void NextClicked() override {
        wizard_.log << QStringLiteral("next%1").arg(index_);
        if (index_ == 2 && wizard_.duringJob) {
            // std::exchange empties duringJob, so the action runs once, and a later Next on page 2
            // moves to page 3.
            auto during = std::exchange(wizard_.duringJob, nullptr);
            RunBusy([this] { ++wizard_.stops; wizard_.stopRequested = true; },
                    [this, during] {
                        // Queued with a zero delay so the action runs inside the job, when
                        // processEvents picks it up. It can then press Cancel, close the page or
                        // press Esc while RunBusy is still under way.
                        QTimer::singleShot(0, this, [this, during] { during(this); });
                        QElapsedTimer clock;
                        clock.start();
                        // The 5000 ms cap ends a job that never receives a stop request, so a
                        // failing test does not hang.
                        while (!wizard_.stopRequested && clock.elapsed() < 5000)
                            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                        wizard_.log << QStringLiteral("job ended");
                    });
            return;
        }
        // Trace of the first case: Close on page 3 returns mrCancel to page 2, which logs "back on
        // 2 (mrCancel)". Page 2 closes in turn, so page 1 logs "back on 1 (mrCancel)".
        const int r = GoNext(std::make_unique<FakePage>(wizard_, index_ + 1));
        wizard_.log << QStringLiteral("back on %1 (%2)").arg(index_).arg(forms::ModalResultName(r));
    }
    void CancelClicked() override {
        wizard_.log << QStringLiteral("cancel%1").arg(index_);
        if (index_ == 1) GoBack();  // the first page's Cancel just closes it
        else CancelWizard();
    }

private:
    FakeWizard& wizard_;
    int index_;
};

// findChild returns nullptr when no button has that name, for example bbAvancar on page 3.
QPushButton* button(QWidget* page, const char* name) {
    return page->findChild<QPushButton*>(QString::fromLatin1(name));
}

// The actions a test takes on each page as it shows, by page name; an action
// runs once per showing and may run the next pages inside it.
using Action = std::function<void(forms::WizardPage* page)>;

// Each action is registered under its page's name, and ForModal on the first page blocks until the
// whole chain has closed. Afterwards, no form may have shown without an action, and no action may
// be left unrun.
int runWizard(FakeWizard& wizard, const QList<QPair<QString, Action>>& actions) {
    FormsScript script;
    for (const auto& [name, action] : actions)
        script.expect(name, [action](QWidget* form) {
            action(static_cast<forms::WizardPage*>(form));
            return int(forms::mrNone);
        });
    // Page 1 lives on the stack for the run. Later pages are owned by the unique_ptr handed to
    // GoNext.
    FakePage first(wizard, 1);
    const int r = forms::ShowModal(&first);
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
    EXPECT_EQ(script.pending(), 0);
    return r;
}

using gui::clickChild;

}  // namespace

TEST(WizardPageTest, HandOverProtocol) {
    struct Case {
        const char* name;
        QList<QPair<QString, Action>> actions;
        QStringList log;
        std::uint8_t endFlag;
    };
    // The actions reuse the buttons' object names: bbAvancar is Next, bbCancelar is Cancel,
    // bbVoltar is Back and bbFechar is Close.
    const Action next = [](forms::WizardPage* p) { clickChild(p, "bbAvancar"); };
    const Action closeBox = [](forms::WizardPage* p) { p->close(); };
    const Action esc = [](forms::WizardPage* p) { QTest::keyClick(p, Qt::Key_Escape); };
    const QList<Case> cases = {
        {"Cancel on page 3 closes the chain",
         {{"page1", next}, {"page2", next}, {"page3", [](forms::WizardPage* p) { clickChild(p, "bbFechar"); }}},
         {"show1", "next1", "show2", "next2", "show3", "cancel3", "back on 2 (mrCancel)", "back on 1 (mrCancel)"},
         1},
        {"Back shows the previous page again",
         {{"page1", [](forms::WizardPage* p) {
               // This click blocks until page 2 closes. The following Cancel therefore acts on
               // page 1 as it shows again.
               clickChild(p, "bbAvancar");
               clickChild(p, "bbCancelar");  // page 1 shows again: its Cancel
           }},
          {"page2", [](forms::WizardPage* p) { clickChild(p, "bbVoltar"); }}},
         {"show1", "next1", "show2", "show1", "back on 1 (mrCancel)", "cancel1"},
         0},
        {"The close box of the last page acts as Close",
         {{"page1", next}, {"page2", next}, {"page3", closeBox}},
         {"show1", "next1", "show2", "next2", "show3", "cancel3", "back on 2 (mrCancel)", "back on 1 (mrCancel)"},
         1},
        {"The close box of a middle page acts as Cancel",
         {{"page1", next}, {"page2", closeBox}},
         {"show1", "next1", "show2", "cancel2", "back on 1 (mrCancel)"},
         1},
        {"Esc acts as Cancel",
         {{"page1", next}, {"page2", esc}},
         {"show1", "next1", "show2", "cancel2", "back on 1 (mrCancel)"},
         1},
    };
    // Each case gets a fresh FakeWizard, so no log lines or endFlag carry over between cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWizard wizard;
        runWizard(wizard, c.actions);
        EXPECT_EQ(wizard.log.join(" | ").toStdString(), c.log.join(" | ").toStdString());
        EXPECT_EQ(wizard.endFlag, c.endFlag);
    }
}

TEST(WizardPageTest, CancelWhileBusyStopsTheJobAndKeepsThePage) {
    FakeWizard wizard;
    bool visibleAfterJob = false;
    // All three stop attempts reach the stop callback while the job runs. done(mrCancel) is
    // deferred, so "flag 0" is logged before "job ended", and endFlag is still 0 at that point.
    wizard.duringJob = [&wizard](forms::WizardPage* p) {
        clickChild(p, "bbCancelar");                     // asks the job to stop
        p->close();                                 // so does the close box
        QTest::keyClick(p, Qt::Key_Escape);         // and Esc
        p->done(forms::mrCancel);                   // a close waits for the job
        wizard.log << QStringLiteral("flag %1").arg(wizard.endFlag);
    };
    runWizard(wizard, {{"page1", [](forms::WizardPage* p) {
                            clickChild(p, "bbAvancar");
                            clickChild(p, "bbCancelar");
                        }},
                       {"page2", [&](forms::WizardPage* p) {
                            clickChild(p, "bbAvancar");
                            visibleAfterJob = p->isVisible();
                        }}});
    EXPECT_EQ(wizard.stops, 3);
    // After "job ended" the deferred close shuts page 2. Page 1 shows again (show1), its blocked
    // Next returns (back on 1), and its scripted Cancel runs (cancel1).
    EXPECT_EQ(wizard.log.join(" | ").toStdString(), QStringList({"show1", "next1", "show2", "next2", "flag 0", "job ended",
                                       "show1", "back on 1 (mrCancel)", "cancel1"}).join(" | ").toStdString());
    EXPECT_FALSE(visibleAfterJob);  // the deferred close ran once the job returned
    EXPECT_EQ(wizard.endFlag, 0);
}

TEST(WizardPageTest, GeometryOfTheFirstPageFitsTheNext) {
    FakeWizard wizard;
    FakePage first(wizard, 1);
    first.move(40, 30);
    first.resize(700, 380);
    forms::WizardGeometry stored;
    // StoreGeometry fills slots with the page's and its children's positions. The test pins y
    // before x and height before width, plus the Next button's y and the Cancel button's x.
    first.StoreGeometry(stored);
    EXPECT_EQ(stored[0], first.geometry().y());
    EXPECT_EQ(stored[1], first.geometry().x());
    EXPECT_EQ(stored[2], 380);
    EXPECT_EQ(stored[3], 700);
    EXPECT_EQ(stored[16] + stored[17] + stored[18] + stored[19], 0);
    EXPECT_EQ(stored[26], button(&first, "bbAvancar")->y());
    EXPECT_EQ(stored[31], button(&first, "bbCancelar")->x());

    FakePage second(wizard, 2);
    // The wg flags combine with bitwise or, so one call applies the page, picture and panel
    // rectangles together.
    second.ApplyGeometry(stored, forms::wgPage | forms::wgPicture | forms::wgPanel);
    EXPECT_EQ(second.geometry(), first.geometry());
    EXPECT_EQ(second.Picture()->geometry(), first.Picture()->geometry());
    EXPECT_EQ(second.Panel()->geometry(), first.Panel()->geometry());

    // A last page without Next takes the buttons it has.
    FakePage third(wizard, 3);
    // Only the buttons are applied. Page 3's bbFechar takes the rectangle that Cancel had on page
    // 1.
    third.ApplyGeometry(stored, forms::wgButtons);
    EXPECT_EQ(button(&third, "bbFechar")->geometry(), button(&first, "bbCancelar")->geometry());
}

// Return in the line edit moves focus to another control rather than pressing a button. Return on
// a focused button clicks it, and the spy counts exactly one click on Back.
TEST(WizardPageTest, EnterMovesToTheNextControlOrPressesTheFocusedButton) {
    FakeWizard wizard;
    FakePage page(wizard, 2);
    QSignalSpy back(button(&page, "bbVoltar"), &QPushButton::clicked);
    ASSERT_TRUE(gui::showActive(&page));
    auto* edit = page.findChild<QLineEdit*>(QStringLiteral("edit2"));
    ASSERT_TRUE(gui::enter(edit));
    gui::key(Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), edit);
    ASSERT_TRUE(gui::tabTo(button(&page, "bbVoltar")));
    QTest::keyClick(button(&page, "bbVoltar"), Qt::Key_Return);
    EXPECT_EQ(back.count(), 1);
}

// ---- the check list ------------------------------------------------------------

namespace {

// Picks a point 10 px inside the row's right end, on the line's text rather than its check box.
QPoint textPoint(QListWidget& list, int row) {
    const QRect r = list.visualItemRect(list.item(row));
    return QPoint(r.right() - 10, r.center().y());
}

// Builds the same kind of view-item option a delegate would, with a check indicator and text, and
// asks the list's style where it draws the indicator. The click then lands on the box for any
// style.
QPoint boxPoint(QListWidget& list, int row) {
    QStyleOptionViewItem opt;
    opt.initFrom(&list);
    opt.rect = list.visualItemRect(list.item(row));
    opt.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    opt.text = list.item(row)->text();
    return list.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, &list).center();
}

}  // namespace

TEST(TickListTest, TickingRules) {
    struct Case {
        const char* name;
        std::function<void(forms::TickList&)> act;
        QList<bool> ticks;
        int toggles;
    };
    // Item views take mouse events on their viewport, not on the list widget itself.
    auto clickAt = [](forms::TickList& l, QPoint p) { QTest::mouseClick(l.viewport(), Qt::LeftButton, {}, p); };
    const QList<Case> cases = {
        {"a click on the text toggles", [&](forms::TickList& l) { clickAt(l, textPoint(l, 1)); }, {false, true, false}, 1},
        {"two clicks on the text toggle twice",
         [&](forms::TickList& l) {
             clickAt(l, textPoint(l, 1));
             // Waiting past the double-click interval keeps the second click from being read as a
             // double click, so it toggles again.
             QTest::qWait(QApplication::doubleClickInterval() + 50);
             clickAt(l, textPoint(l, 1));
         },
         {false, false, false}, 2},
        {"a click on the box toggles once", [&](forms::TickList& l) { clickAt(l, boxPoint(l, 2)); }, {false, false, true}, 1},
        // With no current line, the first Down makes the first line current.
        {"arrow keys move without toggling",
         [](forms::TickList& l) {
             for (int i = 0; i < 3; ++i) QTest::keyClick(&l, Qt::Key_Down);
             EXPECT_EQ(l.currentRow(), 2);
         },
         {false, false, false}, 0},
        {"Enter toggles the current line",
         [](forms::TickList& l) {
             QTest::keyClick(&l, Qt::Key_Down);
             QTest::keyClick(&l, Qt::Key_Down);
             QTest::keyClick(&l, Qt::Key_Return);
         },
         {false, true, false}, 1},
        {"the space bar toggles the current line",
         [](forms::TickList& l) {
             for (int i = 0; i < 3; ++i) QTest::keyClick(&l, Qt::Key_Down);
             QTest::keyClick(&l, Qt::Key_Space);
         },
         {false, false, true}, 1},
        {"no current line: Enter does nothing", [](forms::TickList& l) { QTest::keyClick(&l, Qt::Key_Return); },
         {false, false, false}, 0},
        {"a click below the lines does nothing",
         [&](forms::TickList& l) { clickAt(l, QPoint(20, l.viewport()->height() - 3)); }, {false, false, false}, 0},
        {"code ticks silently", [](forms::TickList& l) { l.SetAllTicked(true); l.SetTicked(0, false); },
         {false, true, true}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forms::TickList list;
        list.resize(300, 200);
        // Each case starts from three unticked lines.
        for (const char* line : {"um", "dois", "tres"}) list.AddLine(QString::fromLatin1(line));
        list.show();
        QApplication::setActiveWindow(&list);
        list.setCurrentIndex(QModelIndex());  // the focus made the first line current
        QSignalSpy ticked(&list, &forms::TickList::LineTicked);
        c.act(list);
        QList<bool> ticks;
        for (int i = 0; i < list.count(); ++i) ticks << list.IsTicked(i);
        EXPECT_EQ(ticks, c.ticks);
        // LineTicked must fire once per toggle made by the user. The "code ticks silently" case
        // expects 0 emissions after SetAllTicked and SetTicked.
        EXPECT_EQ(ticked.count(), c.toggles);
        EXPECT_EQ(forms::CountTickedItems(&list), int(c.ticks.count(true)));
    }
    // A null list counts as having no ticked items.
    EXPECT_EQ(forms::CountTickedItems(nullptr), 0);
}

// ---- stopping a job -------------------------------------------------------------

TEST(ProgressHostTest, PollStopAsksOnlyAfterARequest) {
    ScriptedMessages boxes;
    forms::ProgressHost host;
    forms::StopRequest request;
    // Without a Request, PollStop shows no box and returns false.
    EXPECT_FALSE(forms::PollStop(host, request));  // nothing asked
    request.Request();
    boxes.answer("mrNo");
    // Answering No clears the pending request, so the next poll asks nothing. The question
    // therefore appears twice in all, once per Request.
    EXPECT_FALSE(forms::PollStop(host, request));  // No: the job goes on
    EXPECT_FALSE(request.Pending());
    EXPECT_FALSE(forms::PollStop(host, request));
    request.Request();
    boxes.answer("mrYes");
    EXPECT_TRUE(forms::PollStop(host, request));
    EXPECT_EQ(boxes.texts(), QStringList({"Deseja interromper?", "Deseja interromper?"}));
}

// The bar of a page's job: moved by percent while events pass, never once
// per record, and at the job's exact position when the user is asked and
// when the job ends; a bar gone with its page is left alone.
TEST(ProgressHostTest, BarFollowsTheJobWithoutMovingOnEveryRecord) {
    struct AskedAt : msg::MessageHost {
        // Installs itself as the message host for the object's lifetime and puts the previous host
        // back in its destructor. Each box records the bar's value at the moment it shows.
        explicit AskedAt(QProgressBar* bar) : bar(bar), previous(msg::SetMessageHost(this)) {}
        ~AskedAt() override { msg::SetMessageHost(previous); }
        QString show(const msg::BoxRequest&) override {
            values << bar->value();
            return QStringLiteral("mrNo");
        }
        void beep() override {}
        QProgressBar* bar;
        msg::MessageHost* previous;
        QList<int> values;
    };
    constexpr int records = 200000;
    QProgressBar bar;
    AskedAt asked(&bar);
    QSignalSpy moves(&bar, &QProgressBar::valueChanged);
    {
        forms::ProgressBarHost host(&bar);
        forms::StopRequest request;
        host.SetProgressMaximum(records);
        for (int i = 1; i <= records; ++i) {
            host.SetProgress(i);
            // The request set at record 54321 is asked on the same iteration's PollStop.
            // asked.values must equal {54321}, so the bar is set exactly before the question.
            if (i == 54321) request.Request();
            // After a 60 ms pause, this poll has no request pending, yet the bar must already show
            // 100000.
            if (i == 100000) {
                QTest::qWait(60);  // a slow record: the bar shows where the job is
                forms::PollStop(host, request);
                EXPECT_EQ(bar.value(), 100000);
            }
            EXPECT_FALSE(forms::PollStop(host, request));
        }
        // With 200000 records, the valueChanged count stays near one move per percent rather than
        // one per record, with a small allowance for exact positions.
        EXPECT_LE(moves.count(), 102);
    }
    EXPECT_EQ(asked.values, QList<int>{54321});
    // The host has gone out of scope by here, and the bar is left at the last record.
    EXPECT_EQ(bar.value(), records);

    // No bar, or the bar closed with its page while the job runs.
    forms::ProgressBarHost none(nullptr);
    none.SetProgressMaximum(10);
    none.SetProgress(5);
    none.ProcessEvents();
    auto* gone = new QProgressBar;
    forms::ProgressBarHost orphan(gone);
    orphan.SetProgressMaximum(10);
    orphan.SetProgress(5);
    // The bar is deleted under the host. The calls that follow run on a host whose bar no longer
    // exists.
    delete gone;
    orphan.SetProgress(6);
    orphan.ProcessEvents();
}
