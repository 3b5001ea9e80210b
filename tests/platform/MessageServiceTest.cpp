/*
 * Tests the message-box service against real QMessageBox dialogs and against a scripted host. Each
 * real-box test arms a zero-delay timer before calling the service. That timer can only fire once
 * an event loop runs, which here is the box's modal loop. It then finds the active modal
 * QMessageBox, records what it saw into a shared BoxSeen, and answers by key or click. The result
 * name returned is compared with the expected one. Other tests check that an unscripted box fails
 * the test instead of blocking, and that an Enter typed before the box has the keyboard still
 * answers it.
 */
#include "platform/ui/MessageService.h"
#include "support/ScriptedMessages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <memory>

namespace {
// What the test saw of the open message box.
struct BoxSeen {
    // Filled from the box's windowTitle(); stays empty if the timer found no modal QMessageBox,
    // which makes the title check fail.
    QString title;
    // Collected in whatever order buttons() lists them; the test sorts before comparing, so only
    // the set of texts is checked.
    QStringList buttons;
};
}  // namespace


TEST(MessageService, ModalResultNames) {
    const char* names[] = {"Erro de Memoria", "mrOk", "mrCancel", "mrAbort", "mrRetry", "mrIgnore", "mrYes", "mrNo"};
    // Indices 0 through 7 each map to a fixed name, so the whole table is pinned in order, index 0
    // included.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(msg::ModalResultName(i).toStdString(), names[i]);
}

TEST(MessageService, RealBoxesCarryPortugueseTitlesAndButtons) {
    struct Case {
        msg::BoxKind kind;
        msg::BoxButtons buttons;
        QString press;
        QString title;
        QStringList buttonTexts;
        QString result;
    };
    // An empty press means Escape; the Information/YesNo case expects mrNo, so Escape on a Yes/No
    // box answers No.
    const Case cases[] = {
        {msg::BoxKind::Confirmation, msg::BoxButtons::YesNo, "&Sim", "Confirme", {"&Sim", "&Não"}, "mrYes"},
        {msg::BoxKind::Confirmation, msg::BoxButtons::YesNo, "&Não", "Confirme", {"&Sim", "&Não"}, "mrNo"},
        {msg::BoxKind::Information, msg::BoxButtons::YesNo, "", "Informação", {"&Sim", "&Não"}, "mrNo"},
        {msg::BoxKind::Warning, msg::BoxButtons::Ok, "OK", "Atenção", {"OK"}, "mrOk"},
        {msg::BoxKind::Error, msg::BoxButtons::OkCancel, "Cancelar", "Erro", {"OK", "Cancelar"}, "mrCancel"},
    };
    // Kept alive across every case below; the timer's qobject_cast only succeeds if ShowBox puts
    // up a real QMessageBox.
    RealMessageBoxes real;
    for (const Case& c : cases) {
        // Shared so the timer lambda's copy and this loop body read and write the same record.
        auto seen = std::make_shared<BoxSeen>();
        // Scheduled before ShowBox because ShowBox does not return until the box is answered; the
        // zero delay runs the lambda inside its modal loop.
        QTimer::singleShot(0, [seen, press = c.press] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            seen->title = box->windowTitle();
            for (QAbstractButton* b : box->buttons()) seen->buttons << b->text();
            if (press.isEmpty()) {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            // Matches the exact text, mnemonic ampersand included, so "&Sim" is pressed but "Sim"
            // would press nothing and leave the box open.
            for (QAbstractButton* b : box->buttons())
                if (b->text() == press) QTest::mouseClick(b, Qt::LeftButton);
        });
        // The text carries a CR LF line break, so every case also shows a two-line message.
        const QString result = msg::ShowBox(c.kind, "Texto\r\nsegunda linha", c.buttons);
        EXPECT_EQ(result.toStdString(), c.result.toStdString()) << c.title.toStdString();
        EXPECT_EQ(seen->title.toStdString(), c.title.toStdString());
        QStringList got = seen->buttons;
        QStringList want = c.buttonTexts;
        got.sort();
        want.sort();
        EXPECT_EQ(got, want) << c.title.toStdString();
    }
}

TEST(MessageService, ABoxMayCarryItsOwnTitleAndDefaultButton) {
    struct Case {
        QString title;          // asked for
        QString defaultButton;  // asked for
        QString titleSeen;
        QString enterAnswers;
    };
    // Empty title and default keep the usual "Confirme" title with Enter giving mrYes; the second
    // case sets both, so the same Enter gives mrNo.
    const Case cases[] = {
        {"", "", "Confirme", "mrYes"},                  // the usual confirmation
        {"Confirmação", "mrNo", "Confirmação", "mrNo"},  // its own title, No by default
    };
    RealMessageBoxes real;
    for (const Case& c : cases) {
        auto seen = std::make_shared<BoxSeen>();
        // Return presses the box's default button, so the answer shows which default the request
        // set.
        QTimer::singleShot(0, [seen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            seen->title = box->windowTitle();
            QTest::keyClick(box, Qt::Key_Return);
        });
        msg::BoxRequest request;
        request.kind = msg::BoxKind::Confirmation;
        request.buttons = msg::BoxButtons::YesNo;
        request.text = "Exclui?";
        request.title = c.title;
        request.defaultButton = c.defaultButton;
        EXPECT_EQ(msg::ShowBox(request).toStdString(), c.enterAnswers.toStdString());
        EXPECT_EQ(seen->title.toStdString(), c.titleSeen.toStdString());
    }
}

TEST(MessageService, ScriptedHostRecordsEveryBox) {
    ScriptedMessages boxes;
    // Scripts No for the question and lets OK-only boxes answer themselves; both calls chain on
    // the same ScriptedMessages.
    boxes.answer("mrNo").acceptOkBoxes();
    EXPECT_FALSE(msg::AskYesNo("Continua?"));
    EXPECT_EQ(msg::ShowWarning("Cuidado").toStdString(), "mrOk");
    msg::Beep();
    // Beep shows no box, so only two boxes are recorded; the beep is counted separately below.
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[0].kind, msg::BoxKind::Confirmation);
    EXPECT_EQ(boxes.texts(), QStringList({"Continua?", "Cuidado"}));
    EXPECT_EQ(boxes.codes(), QStringList({"", ""}));
    EXPECT_EQ(boxes.beeps(), 1);
}

TEST(MessageService, BoxWithoutScriptFailsInsteadOfHanging) {
    // The guard of the test programs answers No and records a failure.
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        EXPECT_FALSE(msg::AskYesNo("Ninguém responde?"));
    }
    // Exactly one failure: the guard reports once for the single unanswered box.
    EXPECT_EQ(failures.size(), 1);
}

// Enter pressed while the window system still gives the keys to the window
// below the box (which the box blocks) answers the box once it has the
// keyboard: one Enter, not two.
TEST(MessageService, EnterTypedBeforeTheBoxHasTheKeyboardAnswersIt) {
    QWidget below;
    below.resize(200, 100);
    below.show();
    // The window below must be active first, so that keys posted to it go to a window the box then
    // blocks.
    QApplication::setActiveWindow(&below);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&below));
    RealMessageBoxes real;
    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        // Posted to the window below, not the box, as if the window system still routed the
        // keyboard there.
        QCoreApplication::postEvent(below.windowHandle(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r"));
        QCoreApplication::postEvent(below.windowHandle(), new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r"));
        // Delivers both key events now, before the box is made active.
        QCoreApplication::sendPostedEvents();
        // The window system hands the keyboard to the box only now.
        QApplication::setActiveWindow(box);
        // Waits up to 2000 ms for the earlier Enter alone to close the box.
        answered = QTest::qWaitFor([box] { return !box->isVisible(); }, 2000);
        // A fallback click on the first button lets ShowInformation return instead of hanging;
        // answered stays false, so the failure is still reported.
        if (!answered) QTest::mouseClick(box->buttons().value(0), Qt::LeftButton);
    });
    EXPECT_EQ(msg::ShowInformation("Aviso"), "mrOk");
    EXPECT_TRUE(answered) << "the box waited for a second Enter";
}
