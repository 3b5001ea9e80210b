#include "platform/ui/EntryForm.h"
#include "platform/ui/EntryWidgets.h"
#include "platform/ui/KeysAtABox.h"
#include "platform/ui/MaskAdapter.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/SilentAbort.h"
#include "support/DataFolder.h"
#include "support/GuiDriver.h"
#include "support/ScriptedMessages.h"

#include "platform/db/Database.h"
#include "platform/db/Table.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using gui::settle;

// A small entry form: three edits, a page control with an edit on each of its
// two pages, Ok and Cancelar.
struct KitForm {
    QDialog form;
    QLineEdit* edA;
    QLineEdit* edB;
    QLineEdit* edC;
    ui::PageControl* pages;
    QLineEdit* edPage0;
    QLineEdit* edPage1;
    QPushButton* bbOk;
    QPushButton* bbCancelar;
    ui::EntryFormController* kit;
    QStringList log;            // handlers that ran, in order
    QStringList failing;        // fields whose exit check fails

    KitForm() {
        auto* layout = new QVBoxLayout(&form);
        edA = new QLineEdit(&form);
        edB = new QLineEdit(&form);
        edC = new QLineEdit(&form);
        pages = new ui::PageControl(&form);
        auto* p0 = new QWidget;
        auto* p1 = new QWidget;
        edPage0 = new QLineEdit(p0);
        edPage1 = new QLineEdit(p1);
        pages->addTab(p0, QStringLiteral("&Um"));
        pages->addTab(p1, QStringLiteral("&Dois"));
        bbOk = new QPushButton(QStringLiteral("&Ok"), &form);
        bbCancelar = new QPushButton(QStringLiteral("&Cancelar"), &form);
        for (QWidget* w : {static_cast<QWidget*>(edA), static_cast<QWidget*>(edB), static_cast<QWidget*>(edC),
                           static_cast<QWidget*>(pages), static_cast<QWidget*>(bbOk),
                           static_cast<QWidget*>(bbCancelar)})
            layout->addWidget(w);
        edA->setObjectName(QStringLiteral("edA"));
        edB->setObjectName(QStringLiteral("edB"));
        edC->setObjectName(QStringLiteral("edC"));
        edPage0->setObjectName(QStringLiteral("edPage0"));
        edPage1->setObjectName(QStringLiteral("edPage1"));

        kit = new ui::EntryFormController(&form);
        for (QLineEdit* e : {edA, edB, edC, edPage0, edPage1}) {
            kit->OnExit(e, [this, e] {
                log << QStringLiteral("exit ") + e->objectName();
                if (failing.contains(e->objectName())) {
                    ui::FocusBack(e);
                    throw SilentAbort();
                }
            });
            kit->OnEnter(e, [this, e] { log << QStringLiteral("enter ") + e->objectName(); });
        }
        kit->SkipChecksFor(bbCancelar);
        kit->SetCancelButton(bbCancelar);
        kit->AttachPageControl(pages);
        EXPECT_TRUE(gui::showActive(&form));
    }
    void focus(QWidget* w) {
        w->setFocus(Qt::OtherFocusReason);
        settle();
        log.clear();
    }
    void tab(QWidget* from) { gui::press(from, Qt::Key_Tab); }
};

TEST(FormKit, LeavingAFieldRunsItsCheckAndAFailureGivesTheFocusBack) {
    KitForm f;
    f.focus(f.edA);
    f.tab(f.edA);
    EXPECT_EQ(f.log, (QStringList{"exit edA", "enter edB"}));
    EXPECT_EQ(QApplication::focusWidget(), f.edB);

    f.failing << "edB";
    f.log.clear();
    f.tab(f.edB);
    // The check failed: the focus is back and edC was never entered.
    EXPECT_EQ(f.log, (QStringList{"exit edB"}));
    EXPECT_EQ(QApplication::focusWidget(), f.edB);
    // Giving the focus back runs no check of its own.
    settle();
    EXPECT_EQ(f.log, (QStringList{"exit edB"}));
}

// A field the form moves the focus to is entered as if the user had moved there.
TEST(FormKit, AFieldTheFormFocusesIsEnteredAsTheUsersWouldBe) {
    KitForm f;
    // From outside a handler: the field left runs its exit, the one entered its entry.
    f.focus(f.edA);
    f.kit->MoveFocus(f.edC);
    settle();
    EXPECT_EQ(f.log, (QStringList{"exit edA", "enter edC"}));
    EXPECT_EQ(QApplication::focusWidget(), f.edC);
    EXPECT_EQ(f.kit->LastEnteredControl(), f.edC);

    // From the exit of the field the user leaves: the user's target is never entered.
    f.kit->OnExit(f.edA, [&f] { f.kit->MoveFocus(f.edC); });
    f.focus(f.edA);
    f.tab(f.edA);
    EXPECT_EQ(f.log, (QStringList{"exit edA", "enter edC"}));
    EXPECT_EQ(QApplication::focusWidget(), f.edC);

    // Back to the field a failed check leaves: no second entry.
    f.failing << "edC";
    f.log.clear();
    f.tab(f.edC);
    EXPECT_EQ(f.log, (QStringList{"exit edC"}));
    EXPECT_EQ(QApplication::focusWidget(), f.edC);
}

TEST(FormKit, MovingToASkippedButtonRunsNoCheck) {
    KitForm f;
    f.failing << "edA";
    f.focus(f.edA);
    f.bbCancelar->setFocus(Qt::TabFocusReason);
    settle();
    EXPECT_TRUE(f.log.isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), f.bbCancelar);
    // Moving to Ok is a move like any other.
    f.focus(f.edA);
    f.bbOk->setFocus(Qt::MouseFocusReason);
    settle();
    EXPECT_EQ(f.log, (QStringList{"exit edA"}));
    EXPECT_EQ(QApplication::focusWidget(), f.edA);
}

TEST(FormKit, EnterActsAsTabAndEscPressesCancel) {
    KitForm f;
    f.focus(f.edA);
    QTest::keyClick(f.edA, Qt::Key_Return);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), f.edB);
    QTest::keyClick(f.edB, Qt::Key_Enter, Qt::KeypadModifier);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), f.edC);

    int cancelled = 0;
    QObject::connect(f.bbCancelar, &QPushButton::clicked, [&] { ++cancelled; });
    QTest::keyClick(f.edC, Qt::Key_Escape);
    EXPECT_EQ(cancelled, 1);
}

TEST(FormKit, F1AndTheHelpButtonShowTheTopicOfTheControl) {
    KitForm f;
    QList<int> shown;
    f.kit->ShowHelp = [&](int context) { shown << context; };
    ui::SetHelpContext(f.edA, 117);
    ui::SetHelpContext(f.pages, 40);  // the pages' edits have none of their own
    auto* bbAjuda = new QPushButton(QStringLiteral("Ajuda"), &f.form);
    bbAjuda->show();
    f.kit->SetHelpButton(bbAjuda);
    f.focus(f.edA);
    QTest::keyClick(f.edA, Qt::Key_F1);
    f.focus(f.edPage0);
    QTest::keyClick(f.edPage0, Qt::Key_F1);
    f.focus(f.edA);
    QTest::mouseClick(bbAjuda, Qt::LeftButton);
    EXPECT_EQ(shown, (QList<int>{117, 40, 117}));
}

TEST(FormKit, AnActionDropsPendingChecksAndWritesTheBoundEdits) {
    TempProgramFolder folder;
    auto database = db::Database::forFolder(folder.dataFolder());
    db::TableDef def;
    def.fileName = QStringLiteral("kit.db");
    def.fields = {db::textField(QStringLiteral("Nome"), 10), db::textField(QStringLiteral("Cep"), 8, QStringLiteral("99999-999;0;"))};
    def.indexes = {db::primaryIndex(QStringLiteral("Nome"))};
    database->createTable(def);
    db::Table table(database, QStringLiteral("kit.db"));
    table.SetFieldDefs(def.fields);  // the persistent fields carry the edit masks
    table.Open();
    table.Append();

    KitForm f;
    f.kit->Bind(f.edA, &table, QStringLiteral("Nome"));
    f.kit->Bind(f.edB, &table, QStringLiteral("Cep"));
    f.kit->LoadAll();
    EXPECT_EQ(f.edA->maxLength(), 10);
    EXPECT_EQ(ui::DesignMaskOf(f.edB), QStringLiteral("99999-999;0;"));

    f.focus(f.edB);
    QTest::keyClicks(f.edB, "70040010");
    EXPECT_EQ(f.edB->displayText(), QStringLiteral("70040-010"));
    f.focus(f.edA);
    EXPECT_EQ(table.FieldByName(QStringLiteral("Cep")).AsString(), QStringLiteral("70040010"));  // written on leaving

    f.failing << "edA";
    QTest::keyClicks(f.edA, "ANA");
    // A shortcut clicks Ok without moving the focus: the action still sees the typed name.
    QString seen;
    f.kit->RunAction([&] { seen = table.FieldByName(QStringLiteral("Nome")).AsString(); });
    EXPECT_EQ(seen, QStringLiteral("ANA"));

    // Ok pressed with the mouse: the focus goes there first; the action drops the pending check.
    f.log.clear();
    QObject::connect(f.bbOk, &QPushButton::clicked, [&] { f.kit->RunAction([&] { f.log << "ok"; }); });
    QTest::mouseClick(f.bbOk, Qt::LeftButton);
    settle();
    EXPECT_EQ(f.log, (QStringList{"ok"}));

    // Code that changes the field shows in the edit after the handler.
    f.kit->RunAction([&] { table.FieldByName(QStringLiteral("Nome")).SetAsString(QStringLiteral("BIA")); });
    EXPECT_EQ(f.edA->text(), QStringLiteral("BIA"));
    // A value written while another field has the focus shows from its beginning.
    f.focus(f.edB);
    f.kit->RunAction([&] { table.FieldByName(QStringLiteral("Nome")).SetAsString(QStringLiteral("CARLOTA")); });
    EXPECT_EQ(f.edA->cursorPosition(), 0);
    table.Cancel();
    table.Close();
}

// Pasted text goes in as the same text typed would: no line breaks or tabs,
// its blanks where it has them, capitals where typing gives capitals, the
// mask's digits only; whatever the way of pasting.
TEST(FormKit, PastedTextGoesInAsTypedText) {
    enum Way { kCtrlV, kShiftInsert, kMenu, kDrop };
    enum Field { kPlain, kUpper, kMasked };
    const struct Case {
        const char* what;
        Way way;
        Field field;
        const char* typed;  // what the field holds before, then where the caret goes
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> caret;
        const char* pasted;
        const char* value;
    } cases[] = {
        {"blanks in front stay, the copied line's end goes", kCtrlV, kPlain, "", {}, "  TEXTO COLA\r\n",
         "  TEXTO COLA"},
        {"blanks after typed text stay", kShiftInsert, kPlain, "JOAO", {}, " SILVA ", "JOAO SILVA "},
        {"blanks round the middle stay", kCtrlV, kPlain, "ABCD", {{Qt::Key_Left, {}}, {Qt::Key_Left, {}}}, " X ",
         "AB X CD"},
        {"tabs and breaks inside become one blank", kMenu, kUpper, "OUTRO",
         {{Qt::Key_A, Qt::ControlModifier}}, "\trua a\r\ncasa 2 ", " RUA A CASA 2 "},
        {"a masked field takes its digits only", kCtrlV, kMasked, "", {}, " 70040-010\n", "70040010"},
        {"a drop from elsewhere", kDrop, kUpper, "", {}, "  filial ", "  FILIAL "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KitForm f;
        QLineEdit* edit = f.edA;
        if (c.field == kUpper) ui::SetUpperCase(edit);
        if (c.field == kMasked) ui::SetDesignMask(edit, QStringLiteral("99999-999;0;"));
        f.focus(edit);
        QTest::keyClicks(edit, QString::fromUtf8(c.typed));
        for (const auto& [key, modifiers] : c.caret) QTest::keyClick(edit, key, modifiers);
        const QString pasted = QString::fromUtf8(c.pasted);
        QGuiApplication::clipboard()->setText(pasted);
        switch (c.way) {
        case kCtrlV: QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier); break;
        case kShiftInsert: QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier); break;
        case kMenu: {
            const QPoint at = edit->mapTo(&f.form, edit->rect().center());
            QTest::mouseClick(f.form.windowHandle(), Qt::RightButton, {}, at);
            settle();
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            QAction* paste = nullptr;
            for (QAction* a : menu->actions())
                if (a->text().section(QLatin1Char('\t'), 0, 0) == QLineEdit::tr("&Paste")) paste = a;
            ASSERT_NE(paste, nullptr);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
            break;
        }
        case kDrop: {
            QMimeData data;
            data.setText(pasted);
            const QPointF at = edit->rect().center();
            QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(edit, &enter);
            QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(edit, &move);
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(edit, &drop);
            break;
        }
        }
        settle();
        EXPECT_EQ(ui::EditValue(edit), QString::fromUtf8(c.value));
        EXPECT_EQ(QApplication::focusWidget(), edit);
    }
}

// A message about a field names it as the form shows it.
TEST(FormKit, AFieldIsNamedByWhatTheFormShowsBesideIt) {
    QDialog form;
    auto* layout = new QVBoxLayout(&form);
    auto labelled = [&](const QString& group, const QString& caption) {
        auto* box = new QGroupBox(group, &form);
        auto* row = new QHBoxLayout(box);
        auto* edit = new QLineEdit(box);
        auto* label = new QLabel(caption, box);
        label->setBuddy(edit);
        row->addWidget(label);
        row->addWidget(edit);
        layout->addWidget(box);
        return edit;
    };
    QLineEdit* street = labelled(QStringLiteral("Endereço"), QStringLiteral("Logradouro ( rua, ... )"));
    QLineEdit* number = labelled(QStringLiteral("Endereço"), QStringLiteral("&Número:"));
    QLineEdit* phone = labelled(QStringLiteral("Telefone"), QStringLiteral("Número"));
    QLineEdit* date = labelled(QStringLiteral("Encerramento"), QStringLiteral("Data de\nEncerramento"));
    QLineEdit* cnpj = labelled(QStringLiteral("Sindicatos"), QStringLiteral("CNPJ da entidade"));
    QLineEdit* other = labelled(QStringLiteral("Outros"), QStringLiteral("CNPJ da entidade"));
    ui::SetFieldCaption(other, QStringLiteral("Segunda entidade - CNPJ"));
    // A grid of two tables side by side: a row's caption is the label on its left, a column's the one on top.
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    grid->addWidget(new QLabel(QStringLiteral("Valor")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Hora Extra")), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Valor")), 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("Hora Extra")), 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("Janeiro")), 1, 0);
    grid->addWidget(new QLineEdit, 1, 1);
    auto* januaryHours = new QLineEdit;
    grid->addWidget(januaryHours, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Julho")), 1, 3);
    grid->addWidget(new QLineEdit, 1, 4);
    auto* julyHours = new QLineEdit;
    grid->addWidget(julyHours, 1, 5);
    auto* group = new ui::RadioGroup(QStringLiteral("Empresa é Filiada a Sindicato?"), {"Sim", "Não"}, 2, &form);
    layout->addWidget(group);
    const std::pair<QWidget*, const char*> cases[] = {
        {street, "Logradouro ( rua, ... )"},  // a caption of its own
        {number, "Endereço - Número"},        // a word: a part of its group
        {phone, "Telefone - Número"},
        {date, "Data de Encerramento"},
        {cnpj, "CNPJ da entidade"},
        {other, "Segunda entidade - CNPJ"},  // the one set for it
        {januaryHours, "Janeiro - Hora Extra"},
        {julyHours, "Julho - Hora Extra"},
        {group->Button(1), "Empresa é Filiada a Sindicato?"},
        {nullptr, ""},
    };
    for (const auto& [field, caption] : cases)
        EXPECT_EQ(ui::FieldCaption(field), QString::fromUtf8(caption)) << caption;
}

// Keys the user types while a field's check runs, before the notice it shows
// is up: the notice is answered by the Enter among them, and the text typed
// around it goes on to the next field, after the key that was waiting.
TEST(FormKit, KeysTypedWhileACheckRunsAnswerItsNoticeAndGoOn) {
    KitForm f;
    RealMessageBoxes real;
    QStringList shown;
    f.kit->OnExit(f.edA, [&] {
        ASSERT_TRUE(gui::queueKeys(QStringLiteral("X\nY")));  // typed while the check works
        shown << msg::ShowInformation(QStringLiteral("Aviso do campo."));
    });
    f.focus(f.edA);
    gui::typeAhead(QStringLiteral("\tZ"));
    gui::waitUntil([&] { return !QApplication::activeModalWidget() && f.edB->text().size() == 3; },
                   "the notice answered and the text in the next field");
    EXPECT_EQ(shown, QStringList{"mrOk"});
    EXPECT_EQ(QApplication::focusWidget(), f.edB);
    EXPECT_EQ(f.edB->text(), QStringLiteral("ZXY"));
}

// Keys typed ahead over the box a field's exit shows, however they come in
// (all at once, or in groups with the form's work between them): the Enter
// among them answers the box. After a question answered Yes what follows goes
// into the next field, after its entry (its text selected whole); after a
// refusal it is dropped, and the refused field has its text selected.
TEST(FormKit, KeysTypedAheadOverTheBoxOfAnExitFollowItsAnswer) {
    const struct {
        const char* kind;
        bool refused;
        const char* focus;
        const char* a;
        const char* b;
    } cases[] = {{"question answered Yes", false, "edB", "123", "XY"}, {"refusal", true, "edA", "123", ""}};
    for (const auto& c : cases) {
        for (int together : {0, 1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << c.kind << ", " << together << " together");
            KitForm f;
            RealMessageBoxes real;
            f.kit->OnExit(f.edA, [&] {
                if (!c.refused) {
                    msg::AskYesNo(QStringLiteral("Confirma?"));
                    return;
                }
                msg::ShowError(QStringLiteral("Valor inválido."));
                ui::FocusBack(f.edA);
                throw SilentAbort();
            });
            f.kit->OnEnter(f.edB, [&] {
                f.edB->setText(QStringLiteral("0,00"));
                f.edB->selectAll();
            });
            f.focus(f.edA);
            gui::typeAhead(QStringLiteral("123\t\nXY"), together);
            gui::waitUntil([] { return !QApplication::activeModalWidget(); }, "the box answered");
            settle();
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.focus));
            EXPECT_EQ(f.edA->text(), QString::fromLatin1(c.a));
            EXPECT_EQ(f.edB->text(), QString::fromLatin1(c.b));
            if (c.refused) EXPECT_EQ(f.edA->selectedText(), QString::fromLatin1(c.a));
        }
    }
}

// A refusal stops the typing. The keys typed past the refused exit are
// dropped, whether they came while the refusal was up (answered then by a
// click) or after the Enter typed among them that answered it, however they
// come in: none is glued onto the refused value or put into the next field.
// The refused field has its whole text selected, a date mask's too, so that
// the value the user types again after reading the refusal replaces it.
TEST(FormKit, ARefusalDropsTheKeysTypedPastItAndTheValueTypedAgainReplacesTheRefusedOne) {
    const struct {
        const char* kind;
        const char* mask;
        const char* keys;      // typed ahead from edA on
        bool clickOk;          // the refusal answered by a click on its OK
        const char* refused;   // what edA shows after the refusal
        const char* again;     // typed once the refusal is read
        const char* a;
    } cases[] = {
        {"typed while the refusal is up", "", "abc\tMATRIZ BH", true, "abc", "x@y.com", "x@y.com"},
        {"typed after the Enter that answered it", "", "abc\t\nXY\tZ", false, "abc", "x@y.com", "x@y.com"},
        {"a date mask", "99/99/9999;_", "32132009\t\n0101\t", false, "32/13/2009", "01012009", "01/01/2009"},
    };
    for (const auto& c : cases) {
        for (int together : {0, 1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << c.kind << ", " << together << " together");
            KitForm f;
            f.edA->setInputMask(QString::fromLatin1(c.mask));
            RealMessageBoxes real;
            f.kit->OnExit(f.edA, [&] {
                msg::ShowError(QStringLiteral("Valor inválido."));
                ui::FocusBack(f.edA);
                throw SilentAbort();
            });
            f.focus(f.edA);
            QTimer click;
            QObject::connect(&click, &QTimer::timeout, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (c.clickOk && box && box->isActiveWindow()) QTest::mouseClick(box->buttons().value(0), Qt::LeftButton);
            });
            click.start(300);  // once the keys are all in
            gui::typeAhead(QString::fromLatin1(c.keys), together);
            gui::waitUntil([] { return !QApplication::activeModalWidget(); }, "the refusal answered");
            settle();
            click.stop();
            ASSERT_EQ(QApplication::focusWidget(), f.edA);
            EXPECT_EQ(f.edA->displayText(), QString::fromLatin1(c.refused));
            EXPECT_EQ(f.edA->selectedText(), QString::fromLatin1(c.refused));
            EXPECT_EQ(f.edB->text(), QString());
            QTest::qWait(forms::kReadingMs + 50);  // the user reads the refusal
            gui::typeAhead(QString::fromLatin1(c.again));
            EXPECT_EQ(f.edA->displayText(), QString::fromLatin1(c.a));
            EXPECT_EQ(f.edB->text(), QString());
        }
    }
}

// Editing keys and shortcuts typed ahead over the box a field's exit shows,
// a notice or a question, however the keys come in: each reaches the next
// field in its place among the keys typed around it (a paste before the text
// after it, a select-all before the digit that replaces what it selects, an
// arrow before the letter it puts inside the brackets), and none acts on the
// box, whose answer is the Enter's.
TEST(FormKit, EditingKeysTypedAheadThroughABoxKeepTheirPlaceAmongTheKeys) {
    QGuiApplication::clipboard()->setText(QStringLiteral("FILIAL 1"));
    const struct {
        const char* kind;
        const char* keys;   // typed from edA on
        const char* shown;  // what edB shows on entry, the caret at its end
        const char* b;
    } cases[] = {
        {"Ctrl+V", "abc\t\x16\nXYZ", "", "FILIAL 1XYZ"},
        {"Ctrl+A", "abc\t\x01\n7", "0,00", "7"},
        {"an arrow", "abc\t\u2190\nX", "()", "(X)"},
    };
    for (bool question : {false, true}) {
        for (const auto& c : cases) {
            for (int together : {0, 1, 2, 3}) {
                SCOPED_TRACE(testing::Message() << c.kind << (question ? " through a question, " : " through a notice, ")
                                                << together << " together");
                KitForm f;
                RealMessageBoxes real;
                QStringList answers;
                f.kit->OnExit(f.edA, [&] {
                    answers << (question ? msg::ShowBox(msg::BoxKind::Confirmation, QStringLiteral("Confirma?"),
                                                        msg::BoxButtons::YesNo)
                                         : msg::ShowInformation(QStringLiteral("Aviso do campo.")));
                });
                f.kit->OnEnter(f.edB, [&] {
                    f.edB->setText(QString::fromUtf8(c.shown));
                    f.edB->deselect();
                    f.edB->end(false);
                });
                f.focus(f.edA);
                gui::typeAhead(QString::fromUtf8(c.keys), together);
                gui::waitUntil([] { return !QApplication::activeModalWidget(); }, "the box answered");
                settle();
                EXPECT_EQ(answers, QStringList{question ? "mrYes" : "mrOk"});
                EXPECT_EQ(QApplication::focusWidget(), f.edB);
                EXPECT_EQ(f.edA->text(), QStringLiteral("abc"));
                EXPECT_EQ(f.edB->text(), QString::fromUtf8(c.b));
            }
        }
    }
}

// The keys typed after the Enter that answers a box reach the form only once it
// has the keyboard back (the window manager hands it back a moment after the
// box goes): sent on before, the focus moves they make would run no field's
// exit or entry.
TEST(FormKit, KeysTypedAfterABoxWaitUntilTheFormHasTheKeyboardBack) {
    KitForm f;
    RealMessageBoxes real;
    QDialog elsewhere;
    f.kit->OnExit(f.edA, [&] {
        msg::AskYesNo(QStringLiteral("Confirma?"));
        elsewhere.show();
        elsewhere.activateWindow();
        QTimer::singleShot(100, &f.form, [&] { f.form.activateWindow(); });
    });
    f.focus(f.edA);
    gui::typeAhead(QStringLiteral("\t\nXY\tZ"));
    gui::waitUntil([&] { return !f.edC->text().isEmpty(); }, "the keys typed after the box");
    EXPECT_EQ(f.edB->text(), QStringLiteral("XY"));
    EXPECT_EQ(f.edC->text(), QStringLiteral("Z"));
    EXPECT_EQ(f.log, (QStringList{"exit edA", "enter edB", "exit edB", "enter edC"}));
}

// A text typed and the same text pasted are stored alike, blanks at its ends
// as well, in a plain field, a field of capitals and a masked one.
TEST(FormKit, TypedAndPastedTextAreStoredAlike) {
    TempProgramFolder folder;
    auto database = db::Database::forFolder(folder.dataFolder());
    db::TableDef def;
    def.fileName = QStringLiteral("kit.db");
    def.fields = {db::textField(QStringLiteral("Chave"), 4), db::textField(QStringLiteral("Uso"), 12),
                  db::textField(QStringLiteral("Nome"), 12), db::textField(QStringLiteral("Cep"), 8, QStringLiteral("99999-999;0;"))};
    def.indexes = {db::primaryIndex(QStringLiteral("Chave"))};
    database->createTable(def);
    db::Table table(database, QStringLiteral("kit.db"));
    table.SetFieldDefs(def.fields);
    table.Open();

    const struct Case {
        const char* field;
        const char* text;
        const char* stored;  // what both roads store
    } cases[] = {
        {"Uso", "  USO JOAO", "  USO JOAO"},  // the blanks in front are the clerk's
        {"Uso", "USO JOAO  ", "USO JOAO"},    // the table keeps no blanks behind
        {"Uso", " A  B ", " A  B"},
        {"Nome", "  joao", "  JOAO"},
        {"Cep", "70040-010", "70040010"},
        {"Cep", " 70040010 ", "70040010"},
    };
    int key = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " \"" + c.text + "\"");
        QStringList stored;
        for (const bool paste : {false, true}) {
            table.Append();
            table.FieldByName(QStringLiteral("Chave")).SetAsString(QString::number(++key));
            KitForm f;
            f.kit->Bind(f.edA, &table, QString::fromLatin1(c.field));
            if (QLatin1String(c.field) == QLatin1String("Nome")) ui::SetUpperCase(f.edA);
            f.kit->LoadAll();
            f.focus(f.edA);
            if (paste) {
                QGuiApplication::clipboard()->setText(QString::fromUtf8(c.text));
                QTest::keyClick(f.edA, Qt::Key_V, Qt::ControlModifier);
            } else {
                QTest::keyClicks(f.edA, QString::fromUtf8(c.text));
            }
            f.tab(f.edA);
            table.Post();
            stored << table.FieldByName(QString::fromLatin1(c.field)).AsString();
        }
        EXPECT_EQ(stored.value(0).toStdString(), c.stored) << "typed";
        EXPECT_EQ(stored.value(1).toStdString(), c.stored) << "pasted";
    }
    table.Close();
}

TEST(FormKit, AFailedCheckRefusesThePageChange) {
    KitForm f;
    f.failing << "edPage0";
    f.focus(f.edPage0);
    gui::clickTab(f.pages->tabBar(), 1);
    EXPECT_EQ(f.pages->currentIndex(), 0);
    EXPECT_EQ(f.log, (QStringList{"exit edPage0"}));
    EXPECT_EQ(QApplication::focusWidget(), f.edPage0);
    EXPECT_EQ(f.kit->AllowPageChange, 1);  // answered and set back
    // The tab's shortcut asks the same question.
    f.log.clear();
    QTest::keyClick(f.edPage0, Qt::Key_D, Qt::AltModifier);
    settle();
    EXPECT_EQ(f.pages->currentIndex(), 0);
    EXPECT_EQ(f.log, (QStringList{"exit edPage0"}));
    EXPECT_EQ(QApplication::focusWidget(), f.edPage0);

    f.failing.clear();
    f.log.clear();
    gui::clickTab(f.pages->tabBar(), 1);
    EXPECT_EQ(f.pages->currentIndex(), 1);
    EXPECT_EQ(f.log, (QStringList{"exit edPage0"}));

    // A failed check on the other page brings that page to the front.
    f.failing << "edPage1";
    f.focus(f.edPage1);
    f.pages->SetCurrentPage(0);
    f.edA->setFocus(Qt::MouseFocusReason);
    settle();
    EXPECT_EQ(f.pages->currentIndex(), 1);
    EXPECT_EQ(QApplication::focusWidget(), f.edPage1);
}

TEST(FormKit, AWindowThatTakesTheFocusDuringACheckStartsNoSecondCheck) {
    KitForm f;
    int checks = 0;
    f.kit->OnExit(f.edC, [&] {
        ++checks;
        // Stands for a message box: a window of its own takes the focus and gives it back.
        QDialog box(&f.form);
        auto* button = new QPushButton(QStringLiteral("OK"), &box);
        box.show();
        EXPECT_TRUE(gui::activate(&box));
        button->setFocus();
        QApplication::processEvents();
        box.hide();
        EXPECT_TRUE(gui::activate(&f.form));
        ui::FocusBack(f.edC);
        throw SilentAbort();
    });
    f.focus(f.edC);
    f.edA->setFocus(Qt::MouseFocusReason);
    settle();
    settle();
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(QApplication::focusWidget(), f.edC);
}

TEST(FormKit, DesignMasksBecomeQtMasksAndKeepNoLiterals) {
    struct Case {
        const char* design;
        const char* qt;
        const char* value;
        const char* shown;
    };
    const Case cases[] = {
        {"99\\.999\\.999\\/9999\\-99;0;_", "00.000.000/0000-00;_", "12345678000195", "12.345.678/0001-95"},
        {"99999\\.99999\\-99;0;_", "00000.00000-00;_", "123456789012", "12345.67890-12"},
        {"999\\.999\\.999\\-99;0;_", "000.000.000-00;_", "12345678909", "123.456.789-09"},
        {"99999-999;0;", "00000-000;_", "70040010", "70040-010"},
        {"99-99999;0;", "00-00000;_", "5300108", "53-00108"},
        {"99/99/9999;0;", "00/00/0000;_", "01021980", "01/02/1980"},
        {"99999999999999;0;_", "00000000000000;_", "123", "123___________"},
        {"aaa;0;_", "nnn;_", "A1", "A1_"},
        {"0000;1;_", "9999;_", "1234", "1234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.design);
        EXPECT_EQ(ui::TranslateDesignMask(QString::fromUtf8(c.design)).qtMask, QString::fromUtf8(c.qt));
        QLineEdit edit;
        ui::SetDesignMask(&edit, QString::fromUtf8(c.design));
        ui::SetEditValue(&edit, QString::fromUtf8(c.value));
        EXPECT_EQ(edit.displayText(), QString::fromUtf8(c.shown));
        EXPECT_EQ(ui::EditValue(&edit), QString::fromUtf8(c.value));
    }
    // A mask change keeps what was typed.
    QLineEdit edit;
    ui::SetDesignMask(&edit, QStringLiteral("99999999999;0;_"));
    ui::SetEditValue(&edit, QStringLiteral("12345678909"));
    ui::SetDesignMask(&edit, QStringLiteral("999\\.999\\.999\\-99;0;_"));
    EXPECT_EQ(edit.displayText(), QStringLiteral("123.456.789-09"));
    EXPECT_EQ(ui::EditValue(&edit), QStringLiteral("12345678909"));
    // Typed digits go to the open positions only.
    QTest::keyClicks(&edit, "");
    ui::SetDesignMask(&edit, QString());
    EXPECT_EQ(edit.inputMask(), QString());
}

TEST(FormKit, MoneyKeepsItsFormatWhateverTheLocale) {
    const std::pair<qint64, const char*> shown[] = {
        {0, "0,00"}, {5, "0,05"}, {123456, "1.234,56"}, {999999999, "9.999.999,99"}, {100000000000, "1.000.000.000,00"}};
    for (const auto& [cents, text] : shown) EXPECT_EQ(ui::FormatMoney(cents), QString::fromUtf8(text));
    const std::pair<const char*, qint64> parsed[] = {{"1.234,56", 123456}, {"1234,5", 123450}, {"12", 1200}, {",07", 7}};
    for (const auto& [text, cents] : parsed) {
        qint64 value = -1;
        EXPECT_TRUE(ui::ParseMoney(QString::fromUtf8(text), &value)) << text;
        EXPECT_EQ(value, cents) << text;
    }
    for (const char* bad : {"", "1,234", "abc", "1.2x"}) {
        qint64 value = 0;
        EXPECT_FALSE(ui::ParseMoney(QString::fromUtf8(bad), &value)) << bad;
    }
    QLocale::setDefault(QLocale(QLocale::English));
    // Typed and left by Tab.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit(&window);
    layout->addWidget(edit);
    layout->addWidget(new QLineEdit(&window));
    ui::SetMoneyEdit(edit);
    ASSERT_TRUE(gui::showActive(&window));
    ASSERT_TRUE(gui::typeAndLeave(edit, QStringLiteral("1234,5")));
    EXPECT_EQ(edit->text(), QStringLiteral("1.234,50"));
    QLocale::setDefault(QLocale::system());
}

TEST(FormKit, RadioGroupCanHaveNothingChosenAndFocusItsFirstButton) {
    QDialog form;
    auto* group = new ui::RadioGroup(QStringLiteral("Tipo"), {"CNPJ", "CEI", "CPF"}, 3, &form);
    auto* other = new QLineEdit(&form);
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(group);
    layout->addWidget(other);
    ASSERT_TRUE(gui::showActive(&form));
    EXPECT_EQ(group->ItemIndex(), -1);
    group->FocusChosenOrFirst();
    EXPECT_EQ(QApplication::focusWidget(), group->Button(0));
    EXPECT_EQ(group->ItemIndex(), -1);
    group->SetItemIndex(2);
    EXPECT_TRUE(group->Button(2)->isChecked());
    group->FocusChosenOrFirst();
    EXPECT_EQ(QApplication::focusWidget(), group->Button(2));
    group->SetItemIndex(-1);
    EXPECT_EQ(group->ItemIndex(), -1);
    QTest::mouseClick(group->Button(1), Qt::LeftButton);
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_FALSE(group->Button(2)->isChecked());
}

// With nothing chosen, an arrow key moves to the next or previous button and
// chooses it (round the ends), as it does once a button is chosen.
TEST(FormKit, AnArrowInARadioGroupWithNothingChosenMovesAndChooses) {
    const struct {
        Qt::Key key;
        int from;
        int chosen;
    } cases[] = {{Qt::Key_Right, 0, 1}, {Qt::Key_Down, 1, 2}, {Qt::Key_Left, 1, 0}, {Qt::Key_Up, 0, 2},
                 {Qt::Key_Right, 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        QDialog form;
        auto* group = new ui::RadioGroup(QStringLiteral("Tipo"), {"CNPJ", "CEI", "CPF"}, 3, &form);
        (new QVBoxLayout(&form))->addWidget(group);
        ASSERT_TRUE(gui::showActive(&form));
        ASSERT_TRUE(gui::enter(group->Button(c.from)));
        ASSERT_EQ(group->ItemIndex(), -1);
        gui::key(c.key);
        EXPECT_EQ(group->ItemIndex(), c.chosen);
        EXPECT_EQ(gui::focused(), group->Button(c.chosen));
    }
}

TEST(FormKit, LockedAndEditableStatesAndCapitals) {
    QLineEdit edit;
    ui::SetLocked(&edit, true);
    EXPECT_TRUE(edit.isReadOnly());
    EXPECT_EQ(edit.palette().color(QPalette::Base), QApplication::palette().color(QPalette::Window));
    ui::SetLocked(&edit, false);
    EXPECT_FALSE(edit.isReadOnly());
    EXPECT_EQ(edit.palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
    ui::SetUpperCase(&edit);
    QTest::keyClicks(&edit, "rua das flores");
    EXPECT_EQ(edit.text(), QStringLiteral("RUA DAS FLORES"));
}

}  // namespace

// Keys typed ahead of a chain of moves the form makes itself: Tab from edA
// enters edB, whose entry moves on to edC, whose entry moves on to the edit
// of the other page and puts the caret inside the text it shows there. The
// keys typed after the Tab land there, at that caret, however they come in;
// each field on the way is left and entered once.
TEST(FormKit, KeysTypedAheadFollowAChainOfMovesTheFormMakesItself) {
    for (int together : {0, 1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << together << " together");
        KitForm f;
        f.kit->OnEnter(f.edB, [&f] { f.kit->MoveFocus(f.edC); });
        f.kit->OnEnter(f.edC, [&f] { f.kit->MoveFocus(f.edPage1); });
        f.kit->OnEnter(f.edPage1, [&f] {
            f.edPage1->setText(QStringLiteral("()"));
            f.edPage1->setCursorPosition(1);
        });
        f.focus(f.edA);
        gui::typeAhead(QStringLiteral("12\tXY"), together);
        settle();
        EXPECT_EQ(QApplication::focusWidget(), f.edPage1);
        EXPECT_EQ(f.pages->currentIndex(), 1);
        EXPECT_EQ(f.edA->text(), QStringLiteral("12"));
        EXPECT_EQ(f.edB->text(), QString());
        EXPECT_EQ(f.edC->text(), QString());
        EXPECT_EQ(f.edPage1->text(), QStringLiteral("(XY)"));
        EXPECT_EQ(f.log, (QStringList{"exit edA", "enter edB", "exit edB", "enter edC", "exit edC", "enter edPage1"}));
    }
}

// A key typed while the mouse button is still down on Ok, the field left for
// Ok not done with yet (its exit waits for the release): the key waits too,
// and reaches the button only once the release has run the field's check, in
// the order the user made them; also when the field has no check. Nothing
// typed is lost, nothing runs twice.
TEST(FormKit, AKeyTypedWhileAButtonIsHeldDownWaitsForTheFieldsCheck) {
    for (bool checked : {true, false}) {
        for (bool releasedOnTheButton : {true, false}) {
            SCOPED_TRACE(testing::Message() << (checked ? "a field with a check, " : "a field without one, ")
                                            << (releasedOnTheButton ? "released on Ok" : "released away from Ok"));
            KitForm f;
            auto* plain = new QLineEdit(&f.form);
            f.form.layout()->addWidget(plain);
            f.kit->OnEnter(plain, [] {});
            struct KeysSeen : QObject {
                QStringList* log;
                bool eventFilter(QObject*, QEvent* event) override {
                    if (event->type() == QEvent::KeyPress) *log << "key " + static_cast<QKeyEvent*>(event)->text();
                    return false;
                }
            } seen;
            seen.log = &f.log;
            f.bbOk->installEventFilter(&seen);
            int clicks = 0;
            QObject::connect(f.bbOk, &QPushButton::clicked, [&] { ++clicks; });
            QLineEdit* field = checked ? f.edA : plain;
            f.focus(field);
            gui::type("12");
            QTest::mousePress(f.bbOk, Qt::LeftButton);
            settle();
            QTest::keyClick(f.bbOk, Qt::Key_X);
            settle();
            EXPECT_EQ(f.log, QStringList());
            QTest::mouseRelease(f.bbOk, Qt::LeftButton, {},
                                releasedOnTheButton ? f.bbOk->rect().center() : QPoint(-20, -20));
            const QStringList expected = checked ? QStringList{"exit edA", "key x"} : QStringList{"key x"};
            gui::waitUntil([&] { return f.log.size() == expected.size(); }, "the check, then the key", 2000);
            settle();
            EXPECT_EQ(f.log, expected);
            EXPECT_EQ(clicks, releasedOnTheButton ? 1 : 0);
            EXPECT_EQ(field->text(), QStringLiteral("12"));
        }
    }
}
