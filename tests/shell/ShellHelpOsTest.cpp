#include "platform/help/HelpService.h"
#include "platform/ui/EntryForm.h"
#include "platform/ui/EntryWidgets.h"
#include "platform/ui/Forms.h"
#include "platform/ui/KeysAtABox.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SilentAbort.h"
#include "platform/ui/WizardPage.h"
#include "shell/ugHtmlHelpAPI.h"
#include "shell/ugOSInfo.h"
#include "support/DataFolder.h"
#include "support/GuiDriver.h"
#include "support/HelpMap.h"
#include "support/ScriptedMessages.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QListWidget>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

TEST(OsCode, TableOfVersions) {
    struct Case {
        OsPlatform platform;
        int major, minor, code;
    };
    const Case cases[] = {
        {OsPlatform::Win9x, 4, 0, 1},  {OsPlatform::Win9x, 4, 10, 2}, {OsPlatform::Win9x, 4, 90, 3},
        {OsPlatform::Win9x, 4, 1, 0},  {OsPlatform::Win9x, 5, 0, 0},  {OsPlatform::WinNT, 4, 0, 4},
        {OsPlatform::WinNT, 4, 1, 0},  {OsPlatform::WinNT, 5, 0, 5},  {OsPlatform::WinNT, 5, 1, 6},
        {OsPlatform::WinNT, 5, 2, 7},  {OsPlatform::WinNT, 5, 3, 0},  {OsPlatform::WinNT, 6, 0, 8},
        {OsPlatform::WinNT, 6, 1, 9},  {OsPlatform::WinNT, 6, 2, 0},  {OsPlatform::WinNT, 10, 0, 0},
        {OsPlatform::Other, 6, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OsVersionCode(c.platform, c.major, c.minor), c.code) << c.major << "." << c.minor;
    EXPECT_EQ(OsVersionName(9).toStdString(), "osWin7");
    EXPECT_EQ(OsVersionName(0).toStdString(), "osUnknown");
}

TEST(OsCode, ThisSystemIsUnknown) {
#ifndef Q_OS_WIN
    EXPECT_EQ(DetectOsVersion(), osUnknown);
#endif
}

namespace {
void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}
}  // namespace

TEST(Help, ContextOpensItsPageAndFallsBackToTheContents) {
    TempProgramFolder program(false);
    const QString folder = program.path() + "help/";
    writeFile(folder + "index.html", "<html><body>Conteudo</body></html>");
    writeFile(folder + "como.html", "<html><body>Como fazer</body></html>");
    writeFile(folder + "contexts.map", "# map\n10 como.html Como Fazer Para\n\n28 falta.html\nxx bad.html\n");
    EXPECT_EQ(help::PageForContext(10), QDir(folder).filePath("como.html"));
    EXPECT_EQ(help::PageForContext(28), QString());  // its page is missing
    EXPECT_EQ(help::PageForContext(999), QString());
    EXPECT_EQ(help::PageForContext(0), help::ContentsPage());  // a control without a topic
    ASSERT_EQ(help::ReadContextMap().size(), 2);

    ShowHelpContext(10);
    help::HelpWindow* w = help::CurrentHelpWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->currentPage(), QDir(folder).filePath("como.html"));
    EXPECT_TRUE(w->browser()->toPlainText().contains("Como fazer"));
    ShowHelpContents();
    EXPECT_EQ(help::CurrentHelpWindow(), w);  // one window, reused
    EXPECT_EQ(w->currentPage(), help::ContentsPage());
    EXPECT_EQ(w->contentsList()->count(), 2);  // the contents and the one titled entry

    // A context without a page says so, in front, instead of leaving the
    // window on what it showed before.
    for (int context : {28, 999}) {
        ShowHelpContext(context);
        EXPECT_TRUE(w->browser()->toPlainText().contains(QStringLiteral("não tem um tópico"))) << context;
        EXPECT_TRUE(w->browser()->toPlainText().contains(QString::number(context))) << context;
    }
    w->close();
}

namespace {
QString pageHtml(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
}  // namespace

TEST(Help, EveryContextOfTheFormsAndMenusHasAPageOfItsOwn) {
    TempProgramFolder program(false);
    CopyShippedHelp(program.path());
    // The contexts the forms' controls, the writing wizard's responsible page
    // and the main window's "Como Fazer Para ..." (10) carry.
    const int contexts[] = {10,  27,  28,  29,  30,  31,  32,  35,  36,  37,  38,  39,  40,  41,  42,  43,  44,
                            45,  46,  47,  53,  54,  55,  56,  57,  58,  60,  61,  63,  64,  65,  66,  68,  69,
                            70,  71,  72,  73,  74,  75,  76,  78,  79,  80,  81,  82,  85,  86,  87,  89,  90,
                            91,  94,  95,  96,  115, 117, 124, 125, 133, 166, 167, 168, 170, 171, 175, 176, 178,
                            193, 194, 199, 200, 204, 205, 209};
    for (int context : contexts) {
        const QString page = help::PageForContext(context);
        ASSERT_FALSE(page.isEmpty()) << context;
        EXPECT_NE(page, help::ContentsPage()) << context;
        EXPECT_TRUE(pageHtml(page).contains(QRegularExpression("<h1>[^<]+</h1>"))) << context;
    }
    // "Como Fazer Para ..." answers with the tasks, each page of which exists.
    const QString how = pageHtml(help::PageForContext(10));
    QRegularExpressionMatchIterator links = QRegularExpression("href=\"([^\"]+)\"").globalMatch(how);
    int tasks = 0;
    while (links.hasNext()) {
        EXPECT_TRUE(QFile::exists(program.path() + "help/" + links.next().captured(1)));
        ++tasks;
    }
    EXPECT_GE(tasks, 8);
}

TEST(Help, TheContentsLeadThroughTheYearsJobInOrder) {
    TempProgramFolder program(false);
    CopyShippedHelp(program.path());
    const QString contents = pageHtml(help::ContentsPage());
    // new declaration, establishments and employees, check, print, write,
    // transmit, amend: each step a page that exists, in this order.
    const QStringList steps{"tarefa_nova_declaracao.html", "tarefa_estab_empregados.html", "tarefa_verificar.html",
                            "tarefa_imprimir.html",        "tarefa_gravar.html",           "tarefa_transmitir.html",
                            "tarefa_retificar.html"};
    qsizetype at = -1;
    for (const QString& step : steps) {
        const qsizetype next = contents.indexOf("href=\"" + step + "\"");
        EXPECT_GT(next, at) << step.toStdString();
        at = next;
        EXPECT_TRUE(QFile::exists(program.path() + "help/" + step)) << step.toStdString();
    }
    // The window's contents list starts with the same steps.
    ShowHelpContents();
    help::HelpWindow* w = help::CurrentHelpWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_GT(w->contentsList()->count(), 3);
    EXPECT_TRUE(w->contentsList()->item(1)->data(Qt::UserRole).toString().endsWith(steps.first()));
    w->close();
}

TEST(Help, PlacedInsideTheScreenBesideTheWindowThatAsked) {
    const QMargins frame{4, 28, 4, 4};
    const help::HelpSizes sizes{{760, 540}, {420, 240}};  // with the frame: 768 x 572, readable 428 x 272
    const QRect screen{0, 0, 1366, 768};
    struct Case {
        const char* what;
        QRect available, asking, field, placed;
    } cases[] = {
        {"room at the right of a small form", screen, {0, 0, 400, 300}, {}, {404, 28, 760, 540}},
        {"room at the left", screen, {900, 50, 400, 300}, {}, {136, 78, 760, 540}},
        {"whole at the right, to the pixel, though the left has more room", {0, 0, 2000, 768}, {1000, 0, 232, 300}, {},
         {1236, 28, 760, 540}},
        {"a band at the right as wide as a readable help: there, that wide", screen, {0, 0, 938, 300}, {},
         {942, 28, 420, 540}},
        {"narrower on the left when the left is wider", screen, {500, 84, 600, 600}, {}, {4, 112, 492, 540}},
        {"a band one pixel short of readable at the side: below, where there is room", screen, {0, 0, 939, 300}, {},
         {4, 328, 760, 436}},
        {"a form as wide as the screen: below it, lower", screen, {100, 50, 1166, 400}, {}, {104, 478, 760, 286}},
        {"a form low on a wide screen: above it", screen, {100, 368, 1166, 400}, {}, {104, 28, 760, 336}},
        {"a band below as tall as a readable help: there, though the field is low on the form", screen,
         {100, 0, 1166, 496}, {300, 470, 200, 24}, {104, 524, 760, 240}},
        {"form low on the screen: the help stays above the bottom", screen, {100, 500, 300, 200}, {},
         {404, 224, 760, 540}},
        {"a short screen shrinks it", {0, 0, 1024, 500}, {0, 0, 200, 200}, {}, {204, 28, 760, 468}},
        {"nobody asking", {0, 24, 1366, 744}, {}, {}, {602, 52, 760, 540}},
        // The amendment wizard at 1366 x 768 leaves 268 pixels at each side and 169 above and below.
        {"no band reads, the field at the left of the form: over its right, up to a title bar's depth from it",
         screen, {268, 169, 830, 430}, {500, 300, 200, 24}, {732, 197, 630, 540}},
        {"no band reads, the field at the right of the form: over its left, at its size", screen, {268, 169, 830, 430},
         {900, 300, 180, 24}, {4, 197, 760, 540}},
        {"no band reads, a wide field at the top of the form: over its bottom, up to a title bar's depth from it",
         screen, {268, 169, 830, 430}, {300, 200, 790, 24}, {272, 280, 760, 484}},
        {"a form that fills the screen, a wide field at its top: over its bottom", screen, screen, {300, 40, 700, 24},
         {4, 224, 760, 540}},
        {"a form that fills the screen, its field at the left: over its right", screen, screen, {10, 300, 200, 24},
         {602, 28, 760, 540}},
        {"a window that fills the screen with no field: at the right, at its size", screen, screen, {},
         {602, 28, 760, 540}},
    };
    for (const Case& c : cases) {
        const QRect placed = help::HelpWindowGeometry(c.available, c.asking, c.field, sizes, frame);
        EXPECT_EQ(placed, c.placed) << c.what;
        EXPECT_TRUE(c.available.contains(placed.marginsAdded(frame))) << c.what;
        EXPECT_GE(placed.width(), sizes.readable.width()) << c.what;
        EXPECT_GE(placed.height(), sizes.readable.height()) << c.what;
        // Never over the field that asked, nor over the form while the screen has room beside it.
        if (c.field.isValid()) EXPECT_FALSE(placed.marginsAdded(frame).intersects(c.field)) << c.what;
        else if (c.asking.isValid() && c.asking != c.available)
            EXPECT_FALSE(placed.marginsAdded(frame).intersects(c.asking)) << c.what;
    }
}

// A form that leaves no band beside it where a page reads: F1 in its field
// opens a help whose page reads in the page's font, whatever its size, over
// the form and clear of the field.
TEST(Help, ReadsOverAFormThatLeavesNoRoomAtAnyFontSize) {
    TempProgramFolder program(false);
    CopyShippedHelp(program.path());
    const QFont usual = QApplication::font();
    const auto restore = qScopeGuard([&] { QApplication::setFont(usual); });
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        QFont font = usual;
        font.setPointSizeF(usual.pointSizeF() * scale);
        QApplication::setFont(font);
        QDialog form;
        auto* layout = new QVBoxLayout(&form);
        auto* field = new QLineEdit(&form);
        layout->addWidget(field);
        layout->addStretch();  // the field at the top of the form
        ui::EntryFormController kit(&form);  // F1 opens the contents, the longest page: its lines scroll
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        form.resize(available.width() * 2 / 3, available.height() / 2);
        form.move(available.center() - form.rect().center());
        forms::SetModalHandler([&](QWidget*) {
            if (!gui::enter(field)) ADD_FAILURE() << "the field took no focus";
            QTest::keyClick(field, Qt::Key_F1);
            help::HelpWindow* w = help::CurrentHelpWindow();
            if (!w || !gui::waitUntil([&] { return w->isVisible(); }, "the help shown after F1")) {
                ADD_FAILURE() << "no help after F1";
                return int(forms::mrCancel);
            }
            gui::settle();
            ExpectHelpReadsBeside(w, field);
            w->close();
            gui::settle();
            return int(forms::mrOk);
        });
        forms::ShowModal(&form);
        forms::SetModalHandler(nullptr);
    }
}

// A form and a wizard page shown modally, one over the other: F1 in the form
// opens the help, which takes clicks beside the form and, once the wizard
// page opens over both, beside the wizard too.
TEST(Help, UsableBesideAModalFormAndAWizardAndInsideTheScreen) {
    TempProgramFolder program(false);
    CopyShippedHelp(program.path());
    QDialog form;
    form.setObjectName("form");
    auto* layout = new QVBoxLayout(&form);
    auto* pis = new QLineEdit(&form);
    layout->addWidget(pis);
    ui::SetHelpContext(pis, 63);
    ui::EntryFormController kit(&form);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen->availableGeometry();
    form.resize(300, 200);
    form.move(available.right() - 300, available.bottom() - 200);
    forms::WizardFrame frame;
    frame.objectName = "wizard";
    forms::WizardPage wizard(frame);
    auto* file = new QLineEdit(wizard.Panel());
    wizard.PanelLayout()->addWidget(file);

    // A click on a step of the contents list, delivered to the window as the
    // system delivers it: a window that a modal form blocks never gets it. The
    // list beside a page that reads may show only the start of the titles.
    const auto clickStep = [](help::HelpWindow* w, int row) {
        QListWidget* list = w->contentsList();
        const QRect item = list->visualItemRect(list->item(row)).intersected(list->viewport()->rect());
        const QPoint at = list->viewport()->mapTo(w, item.center());
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, at);
        gui::settle();
        return w->currentPage();
    };
    help::HelpWindow* w = nullptr;
    QStringList pagesSeen;
    forms::SetModalHandler([&](QWidget* shown) {
        if (shown == &form) {
            if (!gui::enter(pis)) ADD_FAILURE() << "the PIS field took no focus";
            QTest::keyClick(pis, Qt::Key_F1);
            w = help::CurrentHelpWindow();
            if (!w || !gui::waitUntil([&] { return w->isVisible(); }, "the help window shown after F1", 2000)) {
                ADD_FAILURE() << "no help window shown after F1";
                return int(forms::mrCancel);
            }
            pagesSeen << QFileInfo(w->currentPage()).fileName();
            EXPECT_TRUE(available.contains(w->frameGeometry()));
            pagesSeen << QFileInfo(clickStep(w, 1)).fileName();
            forms::ShowModal(&wizard);
            return int(forms::mrOk);
        }
        gui::settle();
        pagesSeen << QFileInfo(clickStep(w, 2)).fileName();
        // F1 on a wizard's field without a topic: the contents.
        gui::activate(&wizard);
        if (!gui::enter(file)) ADD_FAILURE() << "the wizard's field took no focus";
        QTest::keyClick(file, Qt::Key_F1);
        pagesSeen << QFileInfo(w->currentPage()).fileName();
        return int(forms::mrOk);
    });
    forms::ShowModal(&form);
    forms::SetModalHandler(nullptr);
    EXPECT_EQ(pagesSeen.join(' ').toStdString(), "emp_pis.html tarefa_nova_declaracao.html tarefa_estab_empregados.html index.html");
    // The help outlives the forms that asked for it.
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    w->close();
}

// Keys typed ahead of a modal form are handed to it; keys typed in the help
// that stands beside the form are the help's own.
TEST(Help, KeysTypedInTheHelpBesideAModalFormStayInTheHelp) {
    TempProgramFolder program(false);
    CopyShippedHelp(program.path());
    QDialog form;
    auto* layout = new QVBoxLayout(&form);
    auto* edit = new QLineEdit(&form);
    layout->addWidget(edit);
    int rowBefore = -1, rowAfter = -1;
    QTimer::singleShot(0, &form, [&] {
        ShowHelpContents();
        help::HelpWindow* w = help::CurrentHelpWindow();
        if (!w || !gui::activate(w)) {
            ADD_FAILURE() << "no help window to type in";
        } else {
            QListWidget* list = w->contentsList();
            gui::clickCell(list, list->model()->index(1, 0));
            rowBefore = list->currentRow();
            EXPECT_EQ(rowBefore, 1);
            QTest::keyClick(w->windowHandle(), Qt::Key_Down);
            gui::settle();
            rowAfter = list->currentRow();
            w->close();
        }
        forms::SetModalResult(&form, forms::mrOk);
    });
    forms::ShowModal(&form);
    gui::settle();
    EXPECT_EQ(rowAfter, rowBefore + 1) << "the Down key typed in the help did not move its contents list";
}

// With the help open beside a form (moved aside by the user), a box that a
// field's check shows and the user answers gives the keyboard back to the
// form: what is typed next goes where the answer put the focus, never to the
// help, which stays where the user put it. After a refusal that is what the
// user types once the refusal is read (the keys typed past it are dropped),
// and it replaces the refused value.
TEST(Help, ABoxAnsweredWhileTheHelpIsOpenGivesTheKeyboardBackToTheForm) {
    TempProgramFolder program(false);
    CopyShippedHelp(program.path());
    const struct {
        const char* kind;
        bool refused;
        const char* cnpj;
        const char* name;
    } cases[] = {{"a refusal", true, "4455", ""}, {"a question answered Sim", false, "1", "4455"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        RealMessageBoxes real;
        QDialog form;
        auto* layout = new QVBoxLayout(&form);
        auto* cnpj = new QLineEdit(&form);
        auto* name = new QLineEdit(&form);
        layout->addWidget(cnpj);
        layout->addWidget(name);
        ui::SetHelpContext(cnpj, 63);
        ui::EntryFormController kit(&form);
        kit.OnExit(cnpj, [&] {
            if (!c.refused) {
                msg::AskYesNo(QStringLiteral("Confirma?"));
                return;
            }
            msg::ShowError(QStringLiteral("CNPJ inválido."));
            ui::FocusBack(cnpj);
            throw SilentAbort();
        });
        help::HelpWindow* w = nullptr;
        QPoint movedTo;
        forms::SetModalHandler([&](QWidget*) {
            if (!gui::enter(cnpj)) ADD_FAILURE() << "the field took no focus";
            QTest::keyClick(cnpj, Qt::Key_F1);
            w = help::CurrentHelpWindow();
            if (!w || !gui::waitUntil([&] { return w->isVisible(); }, "the help shown after F1", 2000))
                return int(forms::mrCancel);
            w->move(w->pos() + QPoint(-40, 30));  // dragged aside
            gui::settle();
            movedTo = w->pos();
            // Back in the form, the clerk types on through the box.
            if (!gui::enter(cnpj)) ADD_FAILURE() << "the field took no focus again";
            gui::typeAhead(QStringLiteral("1\t\n4455"));
            gui::waitUntil([] { return !qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
                           "the box answered");
            gui::settle();
            if (c.refused) {
                QTest::qWait(forms::kReadingMs + 50);
                gui::typeAhead(QStringLiteral("4455"));
            }
            EXPECT_EQ(QApplication::activeWindow(), &form);
            return int(forms::mrOk);
        });
        forms::ShowModal(&form);
        forms::SetModalHandler(nullptr);
        EXPECT_EQ(cnpj->text(), QString::fromLatin1(c.cnpj));
        EXPECT_EQ(name->text(), QString::fromLatin1(c.name));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->pos(), movedTo);
        w->close();
        gui::settle();
    }
}

TEST(Help, MissingHelpFolderSaysSoInTheWindow) {
    TempProgramFolder program(false);
    ShowHelpContents();
    help::HelpWindow* w = help::CurrentHelpWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->browser()->toPlainText().contains("não encontrado"));
    w->close();
}
