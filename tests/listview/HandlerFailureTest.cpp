// A handler of the user's input that throws ends the program through the
// fatal-error box, and the press it broke does not outlive it: the list
// takes the next click as before.
#include "WidgetForm.h"

#include "platform/ui/LobrixApplication.h"
#include "shell/ugExcecao.h"
#include "support/ScriptedMessages.h"

#include <QTimer>

namespace lume::test {
namespace {

TEST(ListviewHandlerFailure, TheNextClickIsTakenAfterTheFatalBox) {
    enum Where { ColumnClick, ItemClick, SelectionChanging, HeaderCheck };
    const struct {
        const char* what;
        Where where;
    } cases[] = {
        {"a column's click", ColumnClick},
        {"an item's click", ItemClick},
        {"a selection change asked", SelectionChanging},
        {"a header check box", HeaderCheck},
    };
    InstallFatalErrorHandler();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Form f(6);
        bool armed = true;
        auto fail = [&armed] {
            if (!armed) return;
            armed = false;
            throw std::runtime_error("falhou");
        };
        QPoint press = f.Row(1);
        switch (c.where) {
        case ColumnClick:
            (*f.lv)->OnColumnClick = [&](auto&&...) { fail(); };
            press = QPoint(150, 10);
            break;
        case ItemClick: (*f.lv)->OnItemClick = [&](auto&&...) { fail(); }; break;
        case SelectionChanging: (*f.lv)->OnItemSelectionChanging = [&](auto&&...) { fail(); }; break;
        case HeaderCheck:
            (*f.lv)->PaintInfoColumn()->CheckType = TLumeCheckType::ectBox;
            (*f.lv)->OnColumnCheckChanged = [&](auto&&...) { fail(); };
            press = QPoint(18 + 2 + 6, 12);  // the second column's box
            break;
        }
        gui::settle();
        ScriptedMessages boxes;
        boxes.answer("mrOk");
        appguard::RunGuarded([&] {
            QTest::mouseClick(f.lv->viewport(), Qt::LeftButton, {}, press);
            QCoreApplication::sendPostedEvents();
        });
        ASSERT_EQ(boxes.texts().size(), 1) << "the handler threw";
        EXPECT_TRUE(appguard::TerminateRequested()) << "the program ends at the box's Ok";
        appguard::ResetTerminateRequest();
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        // Were the program to go on, the list would take the next click.
        QTest::mouseClick(f.lv->viewport(), Qt::LeftButton, {}, f.Row(4));
        gui::settle();
        EXPECT_TRUE(f.Item(4)->Selected());
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    }
    appguard::SetExceptionHandler(nullptr);
    gui::InstallFailingExceptionHandler();
}

}  // namespace
}  // namespace lume::test
