#include "entry/EntryCommands.h"
#include "entry/ufmDadosEmpreg.h"
#include "entry/ufmNovaDecl.h"
#include "platform/help/HelpService.h"
#include "platform/ui/EntryWidgets.h"
#include "platform/ui/Forms.h"
#include "shell/LobrixCommand.h"
#include "shell/UdmLobrix.h"
#include "shell/udmEntradaDados.h"
#include "shell/ufmLOBRIX.h"
#include "support/Builders.h"
#include "support/DataFolder.h"
#include "support/GuiDriver.h"
#include "support/ScriptedMessages.h"
#include "support/ValidDeclaration.h"
#include "support/WindowSystem.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// What the form in front leaves of the help: the user sees that part of it.
QRect helpBesideForm(QWidget* help, QWidget* form) {
    QRect free = help->geometry();
    const QRect formFrame = form->frameGeometry();
    if (!free.intersects(formFrame)) return free;
    if (free.right() > formFrame.right()) free.setLeft(formFrame.right() + 1);
    else free.setRight(formFrame.left() - 1);
    return free;
}

}  // namespace

// The program's window fills the screen, a form stands over it, F1 opens the
// help beside the form: a click on the form brings the form to the front and
// leaves the help on screen, as the window manager raises them, whether the
// form belongs to the program's window (the new declaration) or stands on its
// own (the employee form); a click on the help brings the help to the front.
TEST(HelpOnX11, StaysOnScreenAfterAClickOnTheForm) {
    LOBRIX_NEEDS_WINDOW_SYSTEM();
    TempProgramWithModules program;
    CopyShippedHelp(program.path());
    ScriptedMessages messages;  // a click on the field that has the focus shows no box
    const valid::Row establishment = valid::Establishment(1, 0);
    StoreRow(dmLobrix->dbZuvo, QStringLiteral("Bd8emp.DB"), establishment);
    TfmLOBRIX window;
    RegisterEntryCommands(window);
    window.showMaximized();
    ASSERT_TRUE(gui::activate(&window));

    struct Case {
        const char* form;
        std::function<void()> open;                 // as the program opens it
        std::function<QWidget*(QWidget*)> fieldOf;  // puts the focus in a field of the shown form
        bool roomBeside;  // the screen has room for the help beside the form, or below it
    } cases[] = {
        {"the new declaration", [&] { window.RunCommand(LobrixCommand::Nova); },
         [](QWidget* shown) -> QWidget* {
             auto* form = static_cast<TfmNovaDecl*>(shown);
             gui::click(form->dbrTipoInscr->Button(0));
             return gui::enter(form->deInscricao) ? form->deInscricao : nullptr;
         },
         true},
        {"the employee form",
         [&] {
             ContextBaseYear = establishment["AnBase"];
             ContextInscription = establishment["CoCgcCeiEstabelecimento"];
             ContextPrefix = establishment["NuPrefixoEstabelecimento"];
             ContextInscriptionType = establishment["InInscrEstabelecimento"];
             ContextEstablishmentName = establishment["NoRazaoEstabelecimento"];
             ContextLinkedCei = establishment["CoCgcVinculado"];
             ContextPis.clear();
             fmDadosEmpreg = new TfmDadosEmpreg;  // made at start-up, of no window
             ShowDadosEmpreg(&window);
             delete fmDadosEmpreg;
             fmDadosEmpreg = nullptr;
             dmEntradaDados->ta8Empreg.Close();
             dmEntradaDados->ta8Empresa.Close();
         },
         [](QWidget* shown) -> QWidget* {
             auto* form = static_cast<TfmDadosEmpreg*>(shown);
             return gui::enter(form->dePisPasep) ? form->dePisPasep : nullptr;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        double helpShown = -1, formShown = -1;
        forms::SetModalHandler([&](QWidget* shown) {
            forms::SetModalHandler(nullptr);
            if (!gui::waitUntil([&] { return shown->isActiveWindow(); }, "the form to have the keyboard"))
                return int(forms::mrCancel);
            QWidget* field = c.fieldOf(shown);
            if (!field) {
                ADD_FAILURE() << "the form's field took no focus";
                return int(forms::mrCancel);
            }
            gui::xdotool({QStringLiteral("key"), QStringLiteral("F1")});
            help::HelpWindow* help = nullptr;
            if (!gui::waitUntil([&] {
                    help = help::CurrentHelpWindow();
                    return help && help->isVisible() && gui::shownOnScreen(help, help->geometry()) > 0.9;
                }, "the help on screen after F1"))
                return int(forms::mrCancel);
            // Beside the form (or narrower, or below it), over none of its fields and buttons (the window
            // manager's frames may touch).
            if (c.roomBeside)
                EXPECT_FALSE(help->frameGeometry().intersects(shown->geometry()))
                    << "help " << help->frameGeometry().x() << "," << help->frameGeometry().y() << " "
                    << help->frameGeometry().width() << "x" << help->frameGeometry().height() << ", form "
                    << shown->frameGeometry().x() << "," << shown->frameGeometry().y() << " "
                    << shown->frameGeometry().width() << "x" << shown->frameGeometry().height();
            gui::clickWithMouse(field, QPoint(8, field->height() / 2));  // the help may cover its right
            gui::waitUntil([&] { return gui::shownOnScreen(shown, shown->geometry()) > 0.9; },
                           "the form in front after the click");
            QTest::qWait(300);  // whatever the window manager does after the raise
            formShown = gui::shownOnScreen(shown, shown->geometry());
            const QRect free = helpBesideForm(help, shown);
            helpShown = gui::shownOnScreen(help, free);
            // And a click on the help brings the help back to the front.
            gui::clickWithMouse(help, help->mapFromGlobal(free.center()));
            gui::waitUntil([&] { return gui::shownOnScreen(help, help->geometry()) > 0.9; },
                           "the help in front after a click on it");
            help->close();
            return int(forms::mrCancel);
        });
        c.open();
        forms::SetModalHandler(nullptr);
        EXPECT_GT(formShown, 0.9) << "the form is not in front after a click on it";
        EXPECT_GT(helpShown, 0.9) << "the help beside the form is not on screen after a click on the form";
        gui::settle();
    }
}
