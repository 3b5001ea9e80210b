/*
 * Tests of the main window TfmLOBRIX: its caption and the program state after showing, which
 * commands are enabled and when the window re-reads that, the order and hints of the tool buttons,
 * the menus, the painted import years, the help window, scaling for a wide screen, the fatal error
 * report and the menu bar around the Analisador command. Each fixture test builds a program folder
 * with its data modules, then the window, and records in `ran` every command whose handler ran.
 * State is shared through the global data modules (dmEntradaDados, dmLobrix) and Program(), so a
 * test that empties ta8Empresa or closes the window changes what the window reads next. A
 * command's menu item and button are enabled only once it has a handler, except the commands that
 * work by themselves.
 */
#include "platform/ui/LobrixApplication.h"
#include "platform/ui/SilentAbort.h"
#include "platform/ui/Forms.h"
#include "platform/help/HelpService.h"
#include "shell/ProgramState.h"
#include "shell/ugHtmlHelpAPI.h"
#include "shell/UdmLobrix.h"
#include "shell/udmEntradaDados.h"
#include "shell/ufmLOBRIX.h"
#include "support/Builders.h"
#include "support/DataFolder.h"
#include "support/FormsScript.h"
#include "support/GuiDriver.h"
#include "support/ScriptedMessages.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QHash>
#include <QImage>
#include <QToolButton>
#include <gtest/gtest.h>

using C = LobrixCommand;

namespace {

// The commands that DeclarationCommandsFollowTheEstablishmentsOfBothYears expects to be on only
// when an establishment of a usable base year exists; every other wired command stays on whatever
// the table holds.
const QList<C> kDeclarationCommands = {C::Abrir, C::Excluir, C::VerInco, C::Gravar, C::Retif, C::BackupGravar,
                                       C::ImprimirDeclaracao};

// Members are built in declaration order, so the program folder and its data modules exist before
// the window is constructed, and the window is destroyed before them.
struct MainWindowFixture : ::testing::Test {
    TempProgramWithModules program;
    TfmLOBRIX window;
    // Filled by the handlers handAllCommands installs, in the order the commands ran, so a test
    // can check both which commands ran and in what order.
    QList<C> ran;

    // Every command gets a handler, as the program wires them at start-up.
    void handAllCommands() {
        // Walks the enum by its integer values from Nova to Sobre inclusive; a value outside that
        // range gets no handler. Sair and IndexarArquivos are skipped because they are on without
        // a handler and keep their own behaviour, such as showing fmGeraIndice.
        for (int c = int(C::Nova); c <= int(C::Sobre); ++c) {
            const C command = C(c);
            if (command == C::Sair || command == C::IndexarArquivos) continue;
            window.SetCommandHandler(command, [this, command] { ran << command; });
        }
    }
    // Opens ta8Empresa if it is closed and appends one establishment row for the given base year.
    // Callers that add several rows pass distinct CNPJs: the second year in a case gets
    // "1122233300101".
    void addEstablishment(const QString& year, const QString& cnpj = "11222333000181") {
        db::Table& t = dmEntradaDados->ta8Empresa;
        if (!t.Active()) t.Open();
        AppendRow(t, {{"AnBase", year}, {"CoCgcCeiEstabelecimento", cnpj}, {"NuPrefixoEstabelecimento", "01"},
                      {"NoRazaoEstabelecimento", "EMPRESA TESTE"}, {"InInscrEstabelecimento", "1"}});
    }
    // Reads the state from the menu item and requires the button, when there is one, to agree.
    // With no menu item it falls back to the button, which it then dereferences, so it must only
    // be given commands that have at least one of the two.
    bool enabled(C command) const {
        QAction* a = window.CommandAction(command);
        QToolButton* b = window.CommandButton(command);
        if (!a) return b->isEnabled();  // sbRelatorio has no menu item
        const bool e = a->isEnabled();
        if (b) EXPECT_EQ(b->isEnabled(), e) << "button and menu item disagree";
        return e;
    }
};

// Separators come out as "-", so an expected list can show where each separator stands among the
// item texts.
QStringList menuTexts(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// Matches the title exactly, access-key ampersand included; returns null when no top-level item
// has that text, which the callers assert against.
QMenu* topMenu(QMainWindow& w, const QString& title) {
    for (QAction* a : w.menuBar()->actions())
        if (a->text() == title) return a->menu();
    return nullptr;
}

}  // namespace

// The caption ends with a space after the version. The locale check expects a comma as decimal
// point and a dot as group separator once the window is shown.
TEST_F(MainWindowFixture, CaptionAndStateAfterShow) {
    window.show();
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Lobrix2009 - Gerador de Declaração Zuvo [Versão: 2009.01.00] "));
    EXPECT_EQ(Program().AnoBase, 2009);
    EXPECT_EQ(Program().Versao, "2009.01.00");
    EXPECT_EQ(Program().Ambiente, QString::fromUtf8("Produção"));
    EXPECT_EQ(Program().TransmitterPath, "C:\\ZuvoNet2009\\ZuvoNet2009.exe");
    EXPECT_EQ(Program().CertifiedTransmitterPath, Program().TransmitterPath);
    EXPECT_EQ(Program().OsCode.size(), 1);
    EXPECT_EQ(Program().ConsultaComErros, 0);
    EXPECT_EQ(QLocale().decimalPoint(), QLatin1Char(','));
    EXPECT_EQ(QLocale().groupSeparator(), QLatin1Char('.'));
}

// Each case empties the table, adds one row per listed year and closes the table before
// ControlaBotoes re-reads it, so no row carries over into the next case. 2009 or 2010 turn the
// declaration commands on, 2008 or 2011 alone leave them off, and NoEstablishments is 0 when they
// are on and 1 when off.
TEST_F(MainWindowFixture, DeclarationCommandsFollowTheEstablishmentsOfBothYears) {
    handAllCommands();
    struct Case {
        QStringList years;
        bool enabled;
    } cases[] = {
        {{}, false},
        {{"2008"}, false},
        {{"2011"}, false},
        {{"2010"}, true},
        {{"2009"}, true},
        {{"2008", "2010"}, true},
    };
    for (const Case& c : cases) {
        dmEntradaDados->ta8Empresa.Open();
        dmEntradaDados->ta8Empresa.EmptyTable();
        int n = 0;
        for (const QString& y : c.years) addEstablishment(y, QStringLiteral("1122233300%1").arg(100 + n++));
        dmEntradaDados->ta8Empresa.Close();
        window.ControlaBotoes();
        const QString label = c.years.join(',');
        for (C command : kDeclarationCommands) EXPECT_EQ(enabled(command), c.enabled) << label.toStdString();
        EXPECT_EQ(Program().NoEstablishments, c.enabled ? 0 : 1) << label.toStdString();
        // The other commands stay enabled at all times.
        for (C command : {C::Nova, C::Resp, C::ConsDisq, C::Transmite, C::ImprimirProtocolo, C::Relatorio,
                          C::ImpAnoAnterior, C::ImpAnoAtual, C::Analisador, C::BackupRestaurar, C::Sair})
            EXPECT_TRUE(enabled(command)) << label.toStdString();
    }
}

// Before the first show the print command is off. After the show only Sair and IndexarArquivos are
// on; giving Abrir a handler turns it on, and an empty handler turns it off again.
TEST_F(MainWindowFixture, PrintDeclarationStartsDisabledAndCommandsWithoutFormsStayDisabled) {
    EXPECT_FALSE(window.CommandAction(C::ImprimirDeclaracao)->isEnabled());
    addEstablishment("2009");
    window.show();  // the show runs the refresh
    // Nothing is wired yet: only the commands that work by themselves are on.
    EXPECT_FALSE(enabled(C::Abrir));
    EXPECT_FALSE(enabled(C::Nova));
    EXPECT_TRUE(enabled(C::Sair));
    EXPECT_TRUE(enabled(C::IndexarArquivos));
    window.SetCommandHandler(C::Abrir, [] {});
    EXPECT_TRUE(enabled(C::Abrir));
    window.SetCommandHandler(C::Abrir, {});
    EXPECT_FALSE(enabled(C::Abrir));
}

// Each case refills the table so Abrir starts on, then runs a handler that empties it. Abrir ends
// off only if the window re-reads the establishments after that command, so a true `refreshes`
// expects Abrir off.
TEST_F(MainWindowFixture, RefreshRunsOnlyAfterTheCommandsThatChangeEstablishments) {
    handAllCommands();
    window.show();
    ASSERT_FALSE(enabled(C::Abrir));
    // A new declaration saved by the form enables the commands when it closes.
    window.SetCommandHandler(C::Nova, [this] { addEstablishment("2009"); });
    gui::chooseCommand(window.CommandAction(C::Nova));
    EXPECT_TRUE(enabled(C::Abrir));

    // Each command runs with the establishments gone underneath it: the
    // commands that refresh see that, the others keep the old state.
    struct Case {
        C command;
        bool refreshes;
    } cases[] = {
        {C::Nova, true},          {C::Abrir, true},          {C::Excluir, true},     {C::Analisador, true},
        {C::ImpAnoAnterior, true}, {C::ImpAnoAtual, true},   {C::BackupRestaurar, true},
        {C::Gravar, false},       {C::Retif, false},         {C::VerInco, false},    {C::Particionar, false},
        {C::Resp, false},         {C::Transmite, false},     {C::ConsDisq, false},   {C::BackupGravar, false},
    };
    for (const Case& c : cases) {
        dmEntradaDados->ta8Empresa.Open();
        dmEntradaDados->ta8Empresa.EmptyTable();
        addEstablishment("2009");
        window.ControlaBotoes();
        ASSERT_TRUE(enabled(C::Abrir));
        window.SetCommandHandler(c.command, [] { dmEntradaDados->ta8Empresa.EmptyTable(); });
        gui::chooseCommand(window.CommandAction(c.command));
        EXPECT_EQ(enabled(C::Abrir), !c.refreshes) << int(c.command);
    }
}

// Only QToolButton items of the panel's layout are read; qobject_cast yields null for the others,
// so spacers and other widgets are left out of the names and hints.
TEST_F(MainWindowFixture, ToolButtonsInOrderWithHints) {
    window.show();
    QStringList names, hints;
    QLayout* row = window.Panel1->layout();
    for (int i = 0; i < row->count(); ++i) {
        if (auto* b = qobject_cast<QToolButton*>(row->itemAt(i)->widget())) {
            names << b->objectName();
            hints << b->toolTip();
            // An icon-only button must be exactly 34 by 34; a button with text, such as a year,
            // only has its height fixed.
            if (b->text().isEmpty()) EXPECT_EQ(b->size(), QSize(34, 34)) << b->objectName().toStdString();
            else EXPECT_EQ(b->height(), 34) << b->objectName().toStdString();  // a year: as wide as it needs
            EXPECT_TRUE(b->autoRaise());
        }
    }
    EXPECT_EQ(names, QStringList({"sbNova", "sbAbrir", "sbExcluir", "sbVerInco", "sbGravar", "sbRetif", "sbResp",
                                  "sbRelatorio", "sbImpAnoAnterior", "sbImpAnoAtual", "sbAnalisador", "sbConsDisq",
                                  "sbTransmite", "spHelp", "sbPesquisa"}));
    // The hint indexes follow the names list: 3 is sbVerInco, 6 sbResp, 7 sbRelatorio, 8 and 9 the
    // two import years, 11 sbConsDisq and 13 spHelp.
    EXPECT_EQ(hints.at(3), QString::fromUtf8("Verificar Inconsistências das Declarações"));
    EXPECT_EQ(hints.at(6), QString::fromUtf8("Dados do Responsável pela Declaração Zuvo"));
    EXPECT_EQ(hints.at(7), QString::fromUtf8("Imprimir Declaração / Protocolo de Transmissão"));
    EXPECT_EQ(hints.at(8), "Importar Arquivo Ano-Base 2008");
    EXPECT_EQ(hints.at(9), "Importar Arquivo Ano-Base 2009");
    EXPECT_EQ(hints.at(11), "Consultar  Arquivo do Ano");
    EXPECT_EQ(hints.at(13), "Ajuda do Lobrix");
    EXPECT_EQ(window.CommandButton(C::ImpAnoAnterior)->text(), "200&8");
    EXPECT_EQ(window.CommandButton(C::ImpAnoAtual)->text(), "200&9");
    // sbPesquisa is in the layout but hidden, unlike the other buttons.
    EXPECT_FALSE(window.CommandButton(C::Pesquisa)->isVisibleTo(&window));
    EXPECT_TRUE(window.CommandButton(C::Nova)->isVisibleTo(&window));
}

// The two import buttons show their years apart, each inside its own
// button: the painted digits of "2008" and of "2009" never run together.
TEST_F(MainWindowFixture, TheImportYearsArePaintedApart) {
    window.SetCommandHandler(C::ImpAnoAnterior, [] {});  // enabled, in the text colour
    window.SetCommandHandler(C::ImpAnoAtual, [] {});
    ASSERT_TRUE(gui::showActive(&window));
    QToolButton* earlier = window.CommandButton(C::ImpAnoAnterior);
    QToolButton* current = window.CommandButton(C::ImpAnoAtual);
    // Both geometries are in Panel1's coordinates, so their union cuts exactly the two buttons out
    // of the panel's grab.
    const QRect both = earlier->geometry().united(current->geometry());
    gui::settle();
    const QImage shot = window.Panel1->grab().toImage().copy(both);
    // The columns holding ink (what stands out of the panel's colour), in the
    // panel's coordinates.
    QHash<int, int> grays;
    // A histogram of gray levels over every pixel of the cut; the most frequent level is taken as
    // the panel's colour.
    for (int x = 0; x < shot.width(); ++x)
        for (int y = 0; y < shot.height(); ++y) ++grays[qGray(shot.pixel(x, y))];
    int panel = 0;
    for (auto it = grays.cbegin(); it != grays.cend(); ++it)
        if (it.value() > grays.value(panel)) panel = it.key();
    QList<int> ink;
    // A column counts as ink if any pixel in it differs from the panel's gray by more than 60. The
    // break records each column once, and adding both.left() moves it back into panel coordinates.
    for (int x = 0; x < shot.width(); ++x)
        for (int y = 0; y < shot.height(); ++y)
            if (std::abs(qGray(shot.pixel(x, y)) - panel) > 60) {
                ink << both.left() + x;
                break;
            }
    ASSERT_FALSE(ink.isEmpty());
    QList<int> earlierInk, currentInk;
    // Columns up to the earlier button's right edge belong to 2008, all later ones to 2009.
    for (int x : ink) (x <= earlier->geometry().right() ? earlierInk : currentInk) << x;
    ASSERT_FALSE(earlierInk.isEmpty());
    ASSERT_FALSE(currentInk.isEmpty());
    // Each year inside its button with a margin, and a clear gap between them.
    EXPECT_GE(earlierInk.first(), earlier->geometry().left() + 3);
    EXPECT_LE(earlierInk.last(), earlier->geometry().right() - 3);
    EXPECT_GE(currentInk.first(), current->geometry().left() + 3);
    EXPECT_LE(currentInk.last(), current->geometry().right() - 3);
    // A gap of at least 12 pixels between the last ink column of 2008 and the first of 2009.
    EXPECT_GE(currentInk.first() - earlierInk.last(), 12) << "the years run together";
}

// Only visible top-level items are collected, so a hidden top-level item does not appear in `top`.
TEST_F(MainWindowFixture, MenusWithAccessKeysAndSeparators) {
    QStringList top;
    for (QAction* a : window.menuBar()->actions())
        if (a->isVisible()) top << a->text();
    EXPECT_EQ(top, QStringList({QString::fromUtf8("&Declaração"), "&Analisador", QString::fromUtf8("&Utilitários"),
                                "A&juda"}));
    QMenu* declaracao = topMenu(window, QString::fromUtf8("&Declaração"));
    ASSERT_TRUE(declaracao);
    EXPECT_EQ(menuTexts(declaracao),
              QStringList({"&Nova...", "&Abrir...", "&Excluir...", "-",
                           QString::fromUtf8("&Verificar Inconsistências das Declarações ..."), "-",
                           QString::fromUtf8("&Dados Responsável ..."), QString::fromUtf8("&Gravar Declaração..."),
                           "&Consulta Arquivo do Ano", "-", QString::fromUtf8("Gravar &Retificação da Declaração..."),
                           "-", QString::fromUtf8("&Transmitir Declaração"), "-", "&Imprimir...", "-",
                           "Im&portar...", "-", "&Sair"}));
    QMenu* importar = nullptr;
    QMenu* imprimir = nullptr;
    for (QAction* a : declaracao->actions()) {
        if (a->text() == "Im&portar...") importar = a->menu();
        if (a->text() == "&Imprimir...") imprimir = a->menu();
    }
    ASSERT_TRUE(importar && imprimir);
    EXPECT_EQ(menuTexts(importar), QStringList({"Ano Anterior  2008", "Ano Atual       2009"}));
    EXPECT_EQ(menuTexts(imprimir), QStringList({QString::fromUtf8("Declaração"),
                                                QString::fromUtf8("Protocolo de Transmissão")}));
    QMenu* util = topMenu(window, QString::fromUtf8("&Utilitários"));
    ASSERT_TRUE(util);
    EXPECT_EQ(menuTexts(util), QStringList({QString::fromUtf8("Cópia de &Segurança"), "&Indexar Arquivos",
                                            "&Particionar Arquivo"}));
    QMenu* ajuda = topMenu(window, "A&juda");
    ASSERT_TRUE(ajuda);
    EXPECT_EQ(menuTexts(ajuda), QStringList({"&Ajuda do LOBRIX", QString::fromUtf8("&Informações Úteis"),
                                             "&Como Fazer Para ...", "&Layout Arquivo ZUVO", "-",
                                             "&Sobre o LOBRIX"}));
    EXPECT_EQ(window.CommandAction(C::Ajuda)->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_FALSE(window.CommandAction(C::Pesquisa)->isVisible());
}

// Once the hidden edit gets focus it hides itself after one pass of events, and Transmite runs
// only on the next pass, queued after whatever called it.
TEST_F(MainWindowFixture, HiddenEditHandsOverToTransmissionAfterTheCaller) {
    handAllCommands();
    window.show();
    QApplication::setActiveWindow(&window);
    window.edTrans->setVisible(true);
    window.edTrans->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(window.edTrans->isVisible());
    // Queued: it runs once control is back in the loop.
    QApplication::processEvents();
    EXPECT_EQ(ran, QList<C>{C::Transmite});
}

TEST_F(MainWindowFixture, IndexCommandShowsTheIndexForm) {
    window.show();
    FormsScript script;
    script.expect("fmGeraIndice", forms::mrCancel);
    gui::chooseCommand(window.CommandAction(C::IndexarArquivos));
    EXPECT_EQ(script.shown(), QStringList{"fmGeraIndice"});
    EXPECT_TRUE(script.unexpected().isEmpty());
}

// Activating the window, another window, then the window again must run OnFirstActivation once,
// leaving FirstActivation at 'N'.
TEST_F(MainWindowFixture, FirstActivationRunsOnce) {
    int runs = 0;
    window.OnFirstActivation = [&] { ++runs; };
    window.show();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QApplication::processEvents();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(window.FirstActivation, QLatin1Char('N'));
}

// Closing the window frees both global data modules and resets their pointers to null.
TEST_F(MainWindowFixture, CloseFreesTheDataModules) {
    window.show();
    window.close();
    EXPECT_EQ(dmLobrix, nullptr);
    EXPECT_EQ(dmEntradaDados, nullptr);
}

// The `stuck` timer ends the loop with 1 after 3 seconds, so exec returns 0 only if closing the
// window ended the run while the help window was still open. The help window is then closed and
// its deletion flushed so later tests start without it.
TEST_F(MainWindowFixture, ClosingEndsTheRunEvenWithTheHelpWindowOpen) {
    window.show();
    ShowHelpContents();
    ASSERT_TRUE(help::CurrentHelpWindow() && help::CurrentHelpWindow()->isVisible());
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    stuck.start(3000);
    QTimer::singleShot(0, &window, [this] { window.close(); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(dmLobrix, nullptr);
    if (help::CurrentHelpWindow()) help::CurrentHelpWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The program's window fills the screen and has no field of its own: F1 there
// opens the help where, and as large as, it opens when no window asks.
TEST_F(MainWindowFixture, F1InTheProgramsWindowOpensTheHelpAsWhenNoWindowAsks) {
    // First records where the help opens when no window asks, then closes it and flushes the
    // deferred delete so F1 has to open a window of its own, whose geometry is then compared.
    ShowHelpContents();
    ASSERT_NE(help::CurrentHelpWindow(), nullptr);
    const QRect alone = help::CurrentHelpWindow()->geometry();
    help::CurrentHelpWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window.showMaximized();
    ASSERT_TRUE(gui::activate(&window));
    ASSERT_EQ(QApplication::focusWidget(), &window);
    gui::key(Qt::Key_F1);
    help::HelpWindow* help = help::CurrentHelpWindow();
    ASSERT_TRUE(help && help->isVisible());
    EXPECT_EQ(help->geometry(), alone);
    help->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Scales a window designed for 800x600 onto a 1280x1024 screen: the size becomes 800x580 and fonts
// grow by 1024/768, so a 9-point font becomes 12 points, the URL label's included.
TEST(MainWindowScale, WideScreenGivesTheFixedSizeAndEnlargedContents) {
    TfmLOBRIX window;
    const double before = window.font().pointSizeF();
    ASSERT_GT(before, 0);
    forms::ScaleFormForScreen(&window, {1280, 1024}, {800, 600}, forms::kMainWindowWideSize);
    EXPECT_EQ(window.size(), QSize(800, 580));
    EXPECT_NEAR(window.font().pointSizeF(), before * 1024.0 / 768.0, 0.01);
    EXPECT_NEAR(window.URLLabel->font().pointSizeF(), before * 1024.0 / 768.0, 0.01);
}

// An exception escaping a command makes RunGuarded return false, shows a single "Erro fatal." box
// with its message and requests termination; while that request stands, ShowModal returns mrCancel
// without showing anything.
TEST_F(MainWindowFixture, EscapingExceptionsGoToTheFatalErrorReport) {
    ScriptedMessages boxes;
    boxes.answer("mrOk");
    window.SetCommandHandler(C::Resp, [] { throw std::runtime_error("falhou"); });
    EXPECT_FALSE(appguard::RunGuarded([this] { window.RunCommand(C::Resp); }));
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().at(0).startsWith(QString::fromUtf8("Erro fatal.\n\r\n\rfalhou")));
    EXPECT_TRUE(appguard::TerminateRequested());
    EXPECT_EQ(forms::ShowModal(&window), forms::mrCancel);  // nothing more is shown once ending
    appguard::ResetTerminateRequest();
    // The request left Qt refusing every new loop; a main loop run clears that.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    {
        // The script returns mrNone, so the real modal loop has to run until the timer sets mrOk
        // 20 ms later. Getting mrOk shows that modal loops work again after the reset and the
        // main-loop run.
        QDialog probe;
        probe.setObjectName("fmProbe");
        FormsScript script;
        script.expect("fmProbe", [](QWidget* f) {
            QTimer::singleShot(20, f, [f] { forms::SetModalResult(f, forms::mrOk); });
            return int(forms::mrNone);
        });
        EXPECT_EQ(forms::ShowModal(&probe), forms::mrOk);
    }
    // The silent abort of a failed check says nothing.
    window.SetCommandHandler(C::Resp, [] { throw SilentAbort(); });
    EXPECT_FALSE(appguard::RunGuarded([this] { window.RunCommand(C::Resp); }));
    // Still one box from before, and no termination requested, after a SilentAbort.
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_FALSE(appguard::TerminateRequested());
}

// "&Analisador" acts from the menu bar itself: while its wizard is open the
// bar shows no item as chosen, whether clicked or reached by its access key.
TEST_F(MainWindowFixture, MenuBarLetsGoOfAnalisadorWhileItsWizardRuns) {
    // The handler records the bar's active item while it runs, once after a mouse click on
    // Analisador and once after Alt+A. Both must be null.
    handAllCommands();
    QList<QAction*> activeWhileRunning;
    window.SetCommandHandler(C::Analisador,
                             [this, &activeWhileRunning] { activeWhileRunning << window.menuBar()->activeAction(); });
    window.show();
    ASSERT_TRUE(gui::showActive(&window));
    QMenuBar* bar = window.menuBar();
    QAction* analisador = window.CommandAction(C::Analisador);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(analisador).center());
    QTest::keyClick(&window, Qt::Key_A, Qt::AltModifier);
    gui::settle();
    ASSERT_EQ(activeWhileRunning.size(), 2);
    EXPECT_EQ(activeWhileRunning[0], nullptr);
    EXPECT_EQ(activeWhileRunning[1], nullptr);
}

// After a command of the bar itself (Analisador, its window cancelled), the
// next menu command the user points at and clicks runs on that first click.
TEST_F(MainWindowFixture, AMenuCommandAfterACommandOfTheBarRunsOnItsFirstClick) {
    // The wizard's Cancel is clicked from a zero timer, so the modal loop is running when the
    // click arrives. Transmite is then chosen with a single click, and `ran` must hold both
    // commands in order.
    handAllCommands();
    window.SetCommandHandler(C::Analisador, [this] {
        ran << C::Analisador;
        QDialog wizard(&window);
        auto* cancel = new QPushButton(QStringLiteral("Cancelar"), &wizard);
        QObject::connect(cancel, &QPushButton::clicked, &wizard, &QDialog::reject);
        QTimer::singleShot(0, &wizard, [cancel] { gui::click(cancel); });
        forms::ShowModal(&wizard);
    });
    window.show();
    ASSERT_TRUE(gui::showActive(&window));
    ASSERT_TRUE(gui::chooseCommand(window.CommandAction(C::Analisador)));
    gui::settle();
    gui::chooseCommand(window.CommandAction(C::Transmite));
    gui::settle();
    EXPECT_EQ(ran, (QList<C>{C::Analisador, C::Transmite}));
}
