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
#include "support/HelpMap.h"
#include "support/ScriptedMessages.h"
#include "support/ValidDeclaration.h"
#include "support/WindowSystem.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

namespace {

// What the form in front leaves of the help: the user sees that part of it,
// the widest strip of the help beyond one edge of the form.
QRect helpBesideForm(QWidget* help, QWidget* form) {
    const QRect shown = help->geometry();
    const QRect f = form->frameGeometry();
    if (!shown.intersects(f)) return shown;
    constexpr int far = 1 << 20;
    const QRect strips[] = {
        shown.intersected(QRect(QPoint(f.right() + 1, -far), QPoint(far, far))),
        shown.intersected(QRect(QPoint(-far, -far), QPoint(f.left() - 1, far))),
        shown.intersected(QRect(QPoint(-far, f.bottom() + 1), QPoint(far, far))),
        shown.intersected(QRect(QPoint(-far, -far), QPoint(far, f.top() - 1))),
    };
    QRect widest;
    for (const QRect& strip : strips)
        if (qint64(strip.width()) * strip.height() > qint64(widest.width()) * widest.height()) widest = strip;
    return widest;
}

}  // namespace

// The program's window fills the screen, a form stands over it, F1 opens the
// help: at 1366 x 768 no band beside these forms holds a page that reads, so
// the help, readable, stands over the part of the form away from the field,
// where the window manager puts it. A click on the form brings the form to the
// front and leaves the help's part beyond the form on screen, as the window
// manager raises them, whether the form belongs to the program's window (the
// new declaration) or stands on its own (the employee form); a click on the
// help brings the help to the front, and its title bar drags it elsewhere.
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
    } cases[] = {
        {"the new declaration", [&] { window.RunCommand(LobrixCommand::Nova); },
         [](QWidget* shown) -> QWidget* {
             auto* form = static_cast<TfmNovaDecl*>(shown);
             gui::click(form->dbrTipoInscr->Button(0));
             return gui::enter(form->deInscricao) ? form->deInscricao : nullptr;
         }},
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
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        double helpShown = -1, formShown = -1;
        bool moved = false;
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
            // Where the window manager put it, its frame around it.
            const auto frameOf = [](QWidget* w) { return w->windowHandle()->frameGeometry(); };
            gui::waitUntil([&] { return frameOf(help).top() < help->geometry().top(); }, "the help's frame known");
            ExpectHelpReadsBeside(help, field);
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
            // Dragged by its title bar towards the middle of the screen.
            const QRect before = frameOf(help);
            const QPoint title(before.center().x(), (before.top() + help->geometry().top()) / 2);
            const QPoint toMiddle = help->screen()->availableGeometry().center() - before.center();
            const QPoint by(toMiddle.x() > 0 ? 60 : -60, toMiddle.y() > 0 ? 30 : -30);
            const auto at = [](QPoint p) { return QStringList{QString::number(p.x()), QString::number(p.y())}; };
            for (const QStringList& step : {QStringList{"mousemove"} + at(title), QStringList{"mousedown", "1"},
                                            QStringList{"mousemove"} + at(title + by / 2),
                                            QStringList{"mousemove"} + at(title + by), QStringList{"mouseup", "1"}})
                gui::xdotoolAndWait(step);
            moved = gui::waitUntil([&] { return frameOf(help).topLeft() == before.topLeft() + by; },
                                   "the help dragged by its title bar");
            help->close();
            return int(forms::mrCancel);
        });
        c.open();
        forms::SetModalHandler(nullptr);
        EXPECT_GT(formShown, 0.9) << "the form is not in front after a click on it";
        EXPECT_GT(helpShown, 0.9) << "the help beside the form is not on screen after a click on the form";
        EXPECT_TRUE(moved);
        gui::settle();
    }
}
