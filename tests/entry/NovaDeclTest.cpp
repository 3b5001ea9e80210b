#include "entry/ufmDadosEstab.h"
#include "entry/ufmNovaDecl.h"
#include "entry/ufmTipoInscricao.h"
#include "platform/ui/EntryForm.h"
#include "platform/ui/EntryWidgets.h"
#include "platform/ui/KeysAtABox.h"
#include "platform/ui/MaskAdapter.h"
#include "rules/ugRegrasIdentificacao.h"
#include "shell/ugFuncoes.h"
#include "shell/UdmLobrix.h"
#include "shell/udmEntradaDados.h"
#include "support/Builders.h"
#include "support/DataFolder.h"
#include "support/FormsScript.h"
#include "support/GuiDriver.h"
#include "support/RowCheck.h"
#include "support/ScriptedMessages.h"
#include "support/ValidDeclaration.h"
#include "support/WindowSystem.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QTimer>
#include <QMessageBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using Row = QMap<QString, QString>;

// Valid as a CNPJ and, read as "00" and 12 digits, as a CEI too.
const QString kBoth = QStringLiteral("00100009000174");

using gui::settle;

// Records the text of every message box shown while it lives.
class ShownBoxes : public QObject {
public:
    explicit ShownBoxes(QStringList* texts) : texts_(texts) { qApp->installEventFilter(this); }
    ~ShownBoxes() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(watched)) *texts_ << box->text();
        return false;
    }

private:
    QStringList* texts_;
};

class NovaDecl : public ::testing::Test {
protected:
    TempProgramWithModules program;
    ScriptedMessages messages;
    FormsScript forms;
    TfmNovaDecl* form = nullptr;
    Row handedOver;   // the stored row when the establishment form was shown
    QString handedKey;

    void SetUp() override {
        messages.acceptOkBoxes();
        ASSERT_EQ(CheckInscription(kBoth), QStringLiteral("0050"));
    }
    void TearDown() override {
        delete form;
        dmEntradaDados->ta8Empresa.Close();
    }
    QList<Row> rows(const QString& table) { return ReadRows(dmLobrix->dbZuvo, table); }
    void store(const Row& row) { StoreRow(dmLobrix->dbZuvo, QStringLiteral("Bd8emp.DB"), row); }
    // The establishment form, when shown, records what was handed over and ends.
    void expectEstablishmentForm() {
        forms.expect(QStringLiteral("fmDadosEstab"), [this](QWidget* w) {
            auto* estab = static_cast<TfmDadosEstab*>(w);
            handedKey = estab->Key.year + "/" + estab->Key.inscription + "/" + estab->Key.prefix +
                        (estab->IsNewEstablishment ? "/new" : "/old");
            const auto stored = rows(QStringLiteral("Bd8emp.DB"));
            for (const Row& r : stored)
                if (r.value("CoCgcCeiEstabelecimento") == estab->Key.inscription &&
                    r.value("NuPrefixoEstabelecimento") == estab->Key.prefix)
                    handedOver = r;
            return forms::mrOk;
        });
    }
    void openForm() {
        form = new TfmNovaDecl();
        fmNovaDecl = form;
        form->kit()->ShowHelp = [](int) {};
        ASSERT_TRUE(gui::showActive(form));
    }
    void typeAndLeave(QLineEdit* edit, const QString& text) {
        ASSERT_TRUE(gui::enter(edit));
        gui::typeAndLeave(edit, text);
    }
    void chooseType(int index) {
        QRadioButton* b = form->dbrTipoInscr->Button(index);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
        settle();
    }
    // The form opened for a CNPJ, typed and left up to the name, with no
    // prefix and no linked CEI.
    void openUpToTheName(const QString& cnpj) {
        openForm();
        chooseType(0);
        typeAndLeave(form->deInscricao, cnpj);
        typeAndLeave(form->dePrefixo, "");
        typeAndLeave(form->deCeiVinc, "");
    }
    void ok() { gui::click(form->btOk); }
    QWidget* focused() const { return QApplication::focusWidget(); }

    // The form up to the name again, the table empty, the establishment form expected.
    void startAgain() {
        ASSERT_TRUE(gui::keysTaken());  // the keys of the case before are spent
        delete form;
        form = nullptr;
        dmEntradaDados->ta8Empresa.Close();
        {
            db::Table t(dmLobrix->dbZuvo, QStringLiteral("Bd8emp.DB"));
            t.Open();
            t.EmptyTable();
            t.Close();
        }
        handedOver.clear();
        QGuiApplication::clipboard()->setText(QStringLiteral("FILIAL 1"));
        openUpToTheName(valid::EstablishmentCnpj(3));
        expectEstablishmentForm();
    }
    // The declaration handed over when the name is left and the optional field typed slowly.
    Row typedSlowly(const char* use, const char* name = "COMERCIO EXEMPLO") {
        startAgain();
        EXPECT_EQ(focused(), form->deRazao);
        typeAndLeave(form->deRazao, name);
        EXPECT_EQ(focused(), form->deUsoEmpresa);
        gui::type(QString::fromUtf8(use));
        ok();
        EXPECT_EQ(handedOver.value("TxUsoEstabelecimento").trimmed(), QString::fromUtf8(use).trimmed());
        return handedOver;
    }
    // Starts again and runs the case from the name on, with the real boxes; returns the text of each box
    // shown. Keys typed through the window system are typed again, from the start, when the machine held
    // them longer than a pause (the log says so).
    QStringList typedFromTheName(const std::function<void()>& typeTheCase) {
        QStringList shown;
        for (int attempt = 1; attempt <= gui::kPaceTries; ++attempt) {
            startAgain();
            EXPECT_EQ(focused(), form->deRazao);
            shown.clear();
            RealMessageBoxes real;
            ShownBoxes boxes(&shown);
            gui::PaceWatch pace(forms::kReadingMs);
            cutShortBy_ = &pace;
            typeTheCase();
            cutShortBy_ = nullptr;
            if (HasFatalFailure() || pace.held()) break;
        }
        return shown;
    }
    // Whether the case typed now waits in vain for its answers: the machine broke its pace, and a key
    // typed after the pause answered the box those answers were for. It is then typed again, or judged
    // as it stands the last time.
    bool cutShort() const { return cutShortBy_ && cutShortBy_->cutShort(); }
    gui::PaceWatch* cutShortBy_ = nullptr;
    // Types a burst from the name on over the real notice: it is shown once, and the declaration handed
    // over on Ok is the one typed slowly.
    void expectTypedThroughTheNotice(const std::function<void()>& typeTheBurst, const Row& slowly) {
        const QStringList shown = typedFromTheName([&] {
            typeTheBurst();
            gui::waitUntil([&] { return !QApplication::activeModalWidget(); }, "the notice answered", 60000);
            ASSERT_TRUE(gui::keysTaken());
        });
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown.at(0).contains(QStringLiteral("uso da empresa")));
        ASSERT_EQ(focused(), form->deUsoEmpresa);
        ok();
        ASSERT_FALSE(form->isVisible());
        ExpectEveryColumn(handedOver, slowly);
    }
};

TEST_F(NovaDecl, ADeclarationTypedAsAUserWouldIsStoredWithItsDefaultsAndHandedOver) {
    const QString cnpj = valid::EstablishmentCnpj(3);
    openForm();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Lobrix - Nova Declaração"));
    EXPECT_EQ(form->lblAno->text(), QStringLiteral("Declaração Ano-Base 2009"));
    EXPECT_EQ(focused(), form->dbrTipoInscr->Button(0));
    EXPECT_EQ(form->dbrTipoInscr->ItemIndex(), -1);
    EXPECT_FALSE(form->deCeiVinc->isEnabled());

    chooseType(0);
    typeAndLeave(form->deInscricao, cnpj);
    EXPECT_EQ(form->deInscricao->displayText(), FormatInscricao(cnpj, "1"));
    EXPECT_TRUE(form->deCeiVinc->isEnabled());
    typeAndLeave(form->dePrefixo, "");
    typeAndLeave(form->deCeiVinc, "");
    EXPECT_EQ(focused(), form->deRazao);
    EXPECT_EQ(form->deCeiVinc->displayText(), QString());  // no mask blanks in an empty CEI
    typeAndLeave(form->deRazao, "comercio exemplo ltda");
    EXPECT_EQ(messages.codes(), QStringList{"3625"});
    EXPECT_EQ(focused(), form->deUsoEmpresa);

    expectEstablishmentForm();
    ok();
    EXPECT_EQ(forms.shown(), QStringList{"fmDadosEstab"});
    EXPECT_EQ(handedKey, "2009/" + cnpj + "/00/new");
    const Row expected = {
        {"AnBase", "2009"}, {"CoCgcCeiEstabelecimento", cnpj}, {"NuPrefixoEstabelecimento", "00"},
        {"InInscrEstabelecimento", "1"}, {"NoRazaoEstabelecimento", "COMERCIO EXEMPLO LTDA"},
        {"InZuvoNegEstabelecimento", "0"}, {"InAtividadeAnoBase", "1"}, {"CoCgcVinculado", "00000000000000"},
        {"EdEstabelecimento", ""}, {"NuEnderecoEstabelecimento", "000000"}, {"NuVinculosEstabelecimento", "000000"},
        {"CoCepEstabelecimento", "00000000"}, {"CoMunicipio", "0000000"}, {"CoNaturezaJuridica", "0000"},
        {"NuProprietEstabelecimento", "00"}, {"MeDataBase", "00"}, {"NuEstrangeirosEstabelec", "00000"},
        {"InEncerramentoAtividade", "2"}, {"InOpcaoAberta", "0"}, {"VaGlobalSindical", "000000000"},
        {"VaGlobalConfederativa", "000000000"}, {"InPorte", ""}, {"TxEmailEstabelecimento", ""},
    };
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(handedOver.value(it.key()), it.value()) << it.key().toStdString();
    // The establishment form empties the marker when it closes; this form is done.
    EXPECT_EQ(rows(QStringLiteral("Bd8emp.DB")).first().value("InOpcaoAberta"), QString());
    EXPECT_FALSE(form->isVisible());
}

// The notice shown when the name is left by a click into the next field: what
// the user types while it is up lands in that field once the notice is answered.
TEST_F(NovaDecl, TextTypedWhileTheOptionalFieldNoticeIsUpLandsInTheField) {
    openUpToTheName(valid::EstablishmentCnpj(3));
    ASSERT_EQ(focused(), form->deRazao);
    gui::type("COMERCIO EXEMPLO");
    RealMessageBoxes real;
    QString notice;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The user types once the box has the keyboard (on a busy machine it comes a moment after the box).
        QWidget* typedInto = QApplication::focusWidget();
        if (!box || !notice.isEmpty() || !typedInto || typedInto->window() != box) return;
        notice = box->text();
        QTest::keyClicks(typedInto, QStringLiteral("FILIAL"));
        QTest::mouseClick(box->buttons().value(0), Qt::LeftButton);
    });
    answer.start(10);
    gui::click(form->deUsoEmpresa);
    gui::waitUntil([&] { return !notice.isEmpty() && !QApplication::activeModalWidget(); }, "the notice answered");
    settle();
    EXPECT_TRUE(notice.contains(QStringLiteral("uso da empresa")));
    EXPECT_EQ(focused(), form->deUsoEmpresa);
    EXPECT_EQ(form->deUsoEmpresa->text(), QStringLiteral("FILIAL"));
}

// Keys typed over the notice while it is up: a blank among the text is text,
// and lands in the field with it once the notice is answered; a blank pressed
// on its own, once the notice has been up long enough to be read, is the
// user's answer to it (its OK has the focus), and the field stays empty.
TEST_F(NovaDecl, ABlankOverTheOptionalFieldNoticeIsTextUnlessPressedOnItsOwn) {
    const struct {
        const char* typed;  // over the notice
        bool click;         // then its OK clicked
        const char* field;
    } cases[] = {
        {"FILIAL 1", true, "FILIAL 1"},
        {"A B", true, "A B"},
        {" ", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        delete form;
        form = nullptr;
        dmEntradaDados->ta8Empresa.Close();
        openUpToTheName(valid::EstablishmentCnpj(3));
        ASSERT_EQ(focused(), form->deRazao);
        gui::type("COMERCIO EXEMPLO");
        RealMessageBoxes real;
        QString notice;
        QElapsedTimer up;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QWidget* typedInto = QApplication::focusWidget();
            if (!box || !notice.isEmpty() || !typedInto || typedInto->window() != box) return;
            // The user reads it first.
            if (!up.isValid()) up.start();
            if (up.elapsed() < 400) return;
            notice = box->text();
            QTest::keyClicks(typedInto, QString::fromUtf8(c.typed));
            if (c.click && box->isVisible()) QTest::mouseClick(box->buttons().value(0), Qt::LeftButton);
        });
        answer.start(10);
        gui::click(form->deUsoEmpresa);
        gui::waitUntil([&] { return !notice.isEmpty() && !QApplication::activeModalWidget(); }, "the notice answered");
        settle();
        EXPECT_TRUE(notice.contains(QStringLiteral("uso da empresa")));
        EXPECT_EQ(focused(), form->deUsoEmpresa);
        EXPECT_EQ(form->deUsoEmpresa->text(), QString::fromUtf8(c.field));
    }
}

// Ok clicked as a user clicks it, the program at work between the press and
// the release, while the caret is still in the name: the notice about the next
// field shows, and once it is answered the click goes on; a refused name keeps
// the form and the caret in the name, which the refusal names.
TEST_F(NovaDecl, OkClickedFromTheNameGoesOnAfterTheNotice) {
    const struct {
        const char* name;
        QStringList shown;  // the texts' first words
        bool handedOver;
    } cases[] = {
        {"COMÉRCIO EXEMPLO", {"Campo: Razão Social\n\nCaractere inválido"}, false},
        {"COMERCIO EXEMPLO", {"O campo a seguir"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openUpToTheName(valid::EstablishmentCnpj(3));
        ASSERT_EQ(focused(), form->deRazao);
        gui::type(QString::fromUtf8(c.name));
        if (c.handedOver) expectEstablishmentForm();
        const qsizetype formsBefore = forms.shown().size();
        RealMessageBoxes real;
        QStringList shown;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            shown << box->text();
            QTest::mouseClick(box->buttons().value(0), Qt::LeftButton);
        });
        answer.start(10);
        QTest::mousePress(form->btOk, Qt::LeftButton);
        QTest::qWait(100);  // the user's finger on the button
        QTest::mouseRelease(form->btOk, Qt::LeftButton);
        QTest::qWait(100);
        answer.stop();
        ASSERT_EQ(shown.size(), c.shown.size()) << shown.join('|').toStdString();
        for (int i = 0; i < shown.size(); ++i) EXPECT_TRUE(shown[i].startsWith(c.shown[i])) << shown[i].toStdString();
        EXPECT_EQ(forms.shown().mid(formsBefore), c.handedOver ? QStringList{"fmDadosEstab"} : QStringList());
        EXPECT_EQ(form->isVisible(), !c.handedOver);
        if (!c.handedOver) EXPECT_EQ(focused(), form->deRazao);
        delete form;
        form = nullptr;
        dmEntradaDados->ta8Empresa.Close();
    }
}

// The name and the next field typed ahead in one burst: the notice the name's
// exit shows is answered by the Enter typed in the middle of the field's text,
// and the whole text lands in the field, what came before the Enter and after.
TEST_F(NovaDecl, TextTypedAheadThroughTheOptionalFieldNoticeLandsInTheField) {
    openUpToTheName(valid::EstablishmentCnpj(3));
    ASSERT_EQ(focused(), form->deRazao);
    RealMessageBoxes real;
    QStringList shown;
    ShownBoxes boxes(&shown);
    gui::typeAhead(QStringLiteral("COMERCIO EXEMPLO\tFIL\nIAL"));
    gui::waitUntil([&] { return !QApplication::activeModalWidget(); }, "the notice answered by the typed Enter");
    settle();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.at(0).contains(QStringLiteral("uso da empresa")));
    EXPECT_EQ(form->deRazao->text(), QStringLiteral("COMERCIO EXEMPLO"));
    EXPECT_EQ(form->deUsoEmpresa->text(), QStringLiteral("FILIAL"));
}

// Keys typed ahead from the name on through the notice the name's exit shows,
// and what each burst leaves in the optional field typed there slowly. A blank
// is text for the field, as any other printable key, and never answers the
// notice; a paste keeps its place among the keys; the Enter the clerk typed
// answers the notice, and what follows it goes on where the form puts the focus.
struct NoticeBurst {
    const char* keys;  // typed from the name on; '\x16' is Ctrl+V, with "FILIAL 1" on the clipboard
    const char* use;   // typed slowly into the optional field
};
const NoticeBurst kNoticeBursts[] = {
    {"COMERCIO EXEMPLO\tFILIAL 1\nXYZ", "FILIAL 1XYZ"},
    {"COMERCIO EXEMPLO\t  USO JOAO\n", "  USO JOAO"},
    {"COMERCIO EXEMPLO\tA B C D\n", "A B C D"},
    {"COMERCIO EXEMPLO\t\x16\nXYZ", "FILIAL 1XYZ"},
};

// A click on a choice of the declaration's type from the company-use field,
// whose exit runs and whose group focuses its choice when entered, chooses
// what was clicked, which keeps the focus and is handed over; a press slid
// off the choice chooses nothing, and the focus goes to the choice there is.
TEST_F(NovaDecl, AClickOnATypeOfDeclarationChoosesItFromAnotherField) {
    const struct {
        const char* what;
        int before;   // chosen before, from the company-use field; -1: the form's own
        int clicked;
        bool slidOff;
        int chosen;
    } cases[] = {
        {"without employees", -1, 1, false, 1},
        {"with employees again", 1, 0, false, 0},
        {"pressed and slid off", -1, 1, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startAgain();
        typeAndLeave(form->deRazao, "COMERCIO EXEMPLO");
        // As a hand clicks: the form gets on with its work while the button is down.
        const auto clickChoice = [&](int index) {
            QRadioButton* choice = form->dgTipoZuvo->Button(index);
            const QPoint box(6, choice->height() / 2);
            QTest::mousePress(choice, Qt::LeftButton, {}, box);
            settle();
            QTest::mouseRelease(choice, Qt::LeftButton, {}, box);
            settle();
        };
        if (c.before >= 0) {
            clickChoice(c.before);
            ASSERT_EQ(form->dgTipoZuvo->ItemIndex(), c.before);
            gui::click(form->deUsoEmpresa);
        }
        ASSERT_EQ(focused(), form->deUsoEmpresa);
        if (c.slidOff) gui::pressAndSlideOff(form->dgTipoZuvo->Button(c.clicked));
        else clickChoice(c.clicked);
        EXPECT_EQ(form->dgTipoZuvo->ItemIndex(), c.chosen);
        EXPECT_EQ(focused(), form->dgTipoZuvo->Button(c.chosen));
        ok();
        EXPECT_EQ(handedOver.value("InZuvoNegEstabelecimento"), QString::number(c.chosen))
            << forms.shown().join(',').toStdString();
    }
}

// However the keys of a burst come in (all at once or in groups between which
// the form works), the declaration handed over holds what the same keys typed
// slowly, with no notice in their way, leave: every column.
TEST_F(NovaDecl, BurstsTypedAheadThroughTheOptionalFieldNoticeAreStoredAsTyped) {
    for (const NoticeBurst& b : kNoticeBursts) {
        const Row slowly = typedSlowly(b.use);
        for (int together : {0, 1, 2, 3, 5}) {
            SCOPED_TRACE(testing::Message() << b.keys << ", " << together << " together");
            expectTypedThroughTheNotice([&] { gui::typeAhead(QString::fromUtf8(b.keys), together); }, slowly);
        }
    }
}

// The same with the keyboard, as the window system delivers the keys: a blank
// among the text must be told from one pressed on its own to answer the
// notice, which only keys that come from the window system show.
class NovaDeclOnX11 : public NovaDecl {};

TEST_F(NovaDeclOnX11, BurstsTypedThroughTheOptionalFieldNoticeAreStoredAsTyped) {
    LOBRIX_NEEDS_WINDOW_SYSTEM();
    for (const NoticeBurst& b : kNoticeBursts) {
        const Row slowly = typedSlowly(b.use);
        for (int delayMs : {12, 60}) {
            const gui::KeyRecord record;
            SCOPED_TRACE(testing::Message() << b.keys << ", a key every " << delayMs << " ms");
            expectTypedThroughTheNotice(
                [&] {
                    gui::xtype(QString::fromUtf8(b.keys), delayMs);
                    ASSERT_TRUE(gui::keysTaken());
                },
                slowly);
        }
    }
}

// The two exits of the form that move the focus on (the linked CEI's to the
// name, the name's to the company-use field after its notice), left by a click
// into another field, as the window system gives it: the click wins, and what
// the user types there lands there.
TEST_F(NovaDeclOnX11, AClickIntoAnotherFieldWinsOverTheMoveTheExitOfTheFieldLeftMakes) {
    LOBRIX_NEEDS_WINDOW_SYSTEM();
    const struct {
        const char* exit;
        std::function<void()> leave;  // the focus in that field, as the user put it there
        QLineEdit* TfmNovaDecl::*clicked;
        const char* typed;
    } cases[] = {
        {"linked CEI, to the name", [this] { ASSERT_TRUE(gui::enter(form->deCeiVinc)); }, &TfmNovaDecl::deUsoEmpresa,
         "FILIAL"},
        {"name, to the company-use field", [this] { typeAndLeave(form->deCeiVinc, ""); gui::type("COMERCIO EXEMPLO"); },
         &TfmNovaDecl::deCeiVinc, "123456789012"},
    };
    for (const auto& c : cases) {
        const gui::KeyRecord record;
        SCOPED_TRACE(c.exit);
        delete form;
        form = nullptr;
        dmEntradaDados->ta8Empresa.Close();
        openForm();
        chooseType(0);
        typeAndLeave(form->deInscricao, valid::EstablishmentCnpj(3));
        typeAndLeave(form->dePrefixo, "");
        c.leave();
        messages.clear();
        QLineEdit* clicked = form->*c.clicked;
        ASSERT_TRUE(gui::clickWithMouse(clicked));
        gui::xtype(QString::fromLatin1(c.typed), 40);
        ASSERT_TRUE(gui::keysTaken());
        EXPECT_EQ(focused(), clicked);
        EXPECT_EQ(ui::EditValue(clicked), QString::fromLatin1(c.typed));
    }
}

const QString kRefusedName = QStringLiteral("CONFECÇÕES ALVORADA LTDA");

// Letters typed on at a slow typist's pace past the refusal, a blank among
// them, are typed ahead all the same: none answers the refusal, and once the
// clerk, a second after the last key, answers it with a deliberate Enter,
// none is in any field; the refused name waits selected whole.
TEST_F(NovaDeclOnX11, LettersTypedOnSlowlyPastTheNamesRefusalReachNoField) {
    LOBRIX_NEEDS_WINDOW_SYSTEM();
    const struct {
        const char* letters;
        int delayMs;
    } cases[] = {{"ME ALVES", 120}, {"MATRIZ BH", 150}};
    for (const auto& c : cases) {
        const gui::KeyRecord record;
        SCOPED_TRACE(testing::Message() << c.letters << ", a key every " << c.delayMs << " ms");
        const QStringList shown = typedFromTheName([&] {
            const int typing = int(qstrlen(c.letters) + 1) * c.delayMs;
            gui::XdotoolAtABox enter(QStringLiteral("Razão Social"), typing + 1000, {"key", "Return"});
            gui::type(kRefusedName);
            gui::xtype(QStringLiteral("\t") + QString::fromLatin1(c.letters), c.delayMs);
            const auto answered = [&] {
                return (enter.sent() || cutShort()) && !QApplication::activeModalWidget();
            };
            ASSERT_TRUE(gui::waitUntil(answered, "the refusal answered", 60000));
            ASSERT_TRUE(gui::keysTaken());
        });
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(shown.size(), 1) << shown.join('|').toStdString();
        EXPECT_TRUE(shown.at(0).startsWith(QStringLiteral("Campo: Razão Social"))) << shown.at(0).toStdString();
        EXPECT_EQ(focused(), form->deRazao);
        EXPECT_EQ(form->deRazao->text(), kRefusedName);
        EXPECT_EQ(form->deRazao->selectedText(), form->deRazao->text());
        EXPECT_EQ(form->deUsoEmpresa->text(), QString());
        EXPECT_EQ(ui::EditValue(form->dePrefixo), QStringLiteral("00"));
        EXPECT_EQ(ui::EditValue(form->deCeiVinc), QString());
    }
}

// The clerk answers the refusal with a deliberate Enter, a second after the
// last key, and types the name again at once (0, 100 or 200 ms later), then
// the company-use text, answering the notice that leaving the name shows once
// it is read: the name typed again replaces the refused one and the text lands
// in its field, whether something was typed past the refusal or not.
TEST_F(NovaDeclOnX11, TheNameTypedAgainRightAfterTheRefusalIsAnsweredReplacesTheRefusedOne) {
    LOBRIX_NEEDS_WINDOW_SYSTEM();
    for (const char* past : {"MATRIZ BH", ""}) {
        for (int afterMs : {0, 100, 200}) {
            const gui::KeyRecord record;
            SCOPED_TRACE(testing::Message() << "\"" << past << "\" typed past the refusal, the name typed again "
                                            << afterMs << " ms after the Enter");
            const QStringList shown = typedFromTheName([&] {
                QStringList again{"key", "Return"};
                if (afterMs > 0) again << "sleep" << QString::number(afterMs / 1000.0);
                again << "type" << "--delay" << "60" << "CONFECCOES ALVORADA LTDA\tMATRIZ BH\t";
                const int typing = int(qstrlen(past) + 1) * 150;
                gui::XdotoolAtABox refusal(QStringLiteral("Razão Social"), typing + 1000, again);
                gui::XdotoolAtABox notice(QStringLiteral("uso da empresa"), 700, {"key", "Return"});
                gui::type(kRefusedName);
                gui::xtype(QStringLiteral("\t") + QString::fromLatin1(past), 150);
                const auto answered = [&] {
                    return (notice.sent() || cutShort()) && !QApplication::activeModalWidget();
                };
                ASSERT_TRUE(gui::waitUntil(answered, "the refusal and the notice answered", 60000));
                ASSERT_TRUE(gui::keysTaken());
            });
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_EQ(shown.size(), 2) << shown.join('|').toStdString();
            EXPECT_TRUE(shown.at(1).contains(QStringLiteral("uso da empresa"))) << shown.at(1).toStdString();
            EXPECT_EQ(form->deRazao->text(), QStringLiteral("CONFECCOES ALVORADA LTDA"));
            EXPECT_EQ(form->deUsoEmpresa->text(), QStringLiteral("MATRIZ BH"));
            ok();
            EXPECT_EQ(handedOver.value("NoRazaoEstabelecimento"), QStringLiteral("CONFECCOES ALVORADA LTDA"));
            EXPECT_EQ(handedOver.value("TxUsoEstabelecimento"), QStringLiteral("MATRIZ BH"));
        }
    }
}

// The same journeys with a program made slow, as on a busy machine: held
// before each box shows and paints, after it is answered, and between keys,
// while the clerk types at a wedge's pace (a key every 12 ms) and answers the
// refusal a second after the last key. The keys reach the program in bunches:
// the answer and the letters typed at once after it read in one go, or those
// letters read once the refusal is gone, before the form has the keyboard
// back. Each key is judged as it was typed, the name typed again is checked
// on leaving it as any name (its notice shows), and every case stores every
// column as the same keys typed slowly.
TEST_F(NovaDeclOnX11, AProgramMadeSlowStoresEveryCaseAsTyped) {
    LOBRIX_NEEDS_WINDOW_SYSTEM();
    const struct {
        const char* past;   // typed at once past the name's refusal
        bool again;         // the name and the company-use text typed again at once after the Enter
    } refusals[] = {{"MATRIZ BH", true}, {"", true}, {"MATRIZ BH", false}};
    for (gui::KeysWait keys : {gui::KeysWait::BeforeTheyAreRead, gui::KeysWait::WhileTheBoxHandlesOne}) {
        const char* slowness = keys == gui::KeysWait::BeforeTheyAreRead ? "keys read in bunches"
                                                                        : "keys read as the box handles each";
        const Row slowly = typedSlowly("MATRIZ BH", "CONFECCOES ALVORADA LTDA");
        for (const auto& c : refusals) {
            const gui::KeyRecord record;
            SCOPED_TRACE(testing::Message() << slowness << ", \"" << c.past << "\" past the refusal, "
                                            << (c.again ? "the name typed again at once" : "nothing after the Enter"));
            const QStringList shown = typedFromTheName([&] {
                gui::SlowProgram slow(keys);
                QStringList answer{"key", "Return"};
                if (c.again) answer << "type" << "--delay" << "12" << "CONFECCOES ALVORADA LTDA\tMATRIZ BH\t";
                gui::XdotoolAtABox refusal(QStringLiteral("Razão Social"), int(qstrlen(c.past)) * 12 + 1000, answer);
                gui::XdotoolAtABox notice(QStringLiteral("uso da empresa"), 1000, {"key", "Return"});
                gui::type(kRefusedName);
                gui::xtype(QStringLiteral("\t") + QString::fromLatin1(c.past), 12);
                const auto answered = [&] {
                    return (refusal.sent() || cutShort()) && !QApplication::activeModalWidget();
                };
                ASSERT_TRUE(gui::waitUntil(answered, "the refusal answered", 60000));
                ASSERT_TRUE(gui::keysTaken());
                ASSERT_TRUE(
                    gui::waitUntil([] { return !QApplication::activeModalWidget(); }, "the boxes answered", 60000));
                ASSERT_TRUE(gui::keysTaken());
            });
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_FALSE(shown.isEmpty());
            EXPECT_TRUE(shown.at(0).startsWith(QStringLiteral("Campo: Razão Social"))) << shown.at(0).toStdString();
            EXPECT_EQ(shown.size(), c.again ? 2 : 1) << shown.join('|').toStdString();
            if (!c.again) {
                EXPECT_EQ(focused(), form->deRazao);
                EXPECT_EQ(form->deRazao->text(), kRefusedName);
                EXPECT_EQ(form->deRazao->selectedText(), form->deRazao->text());
                EXPECT_EQ(form->deUsoEmpresa->text(), QString());
                continue;
            }
            EXPECT_TRUE(shown.value(1).contains(QStringLiteral("uso da empresa"))) << shown.value(1).toStdString();
            EXPECT_EQ(form->deRazao->text(), QStringLiteral("CONFECCOES ALVORADA LTDA"));
            EXPECT_EQ(form->deUsoEmpresa->text(), QStringLiteral("MATRIZ BH"));
            ok();
            if (handedOver.isEmpty()) {
                ADD_FAILURE() << "Ok handed no declaration over";
                continue;
            }
            ExpectEveryColumn(handedOver, slowly);
        }
        // A burst through the notice the name's exit shows, at a wedge's pace.
        for (const NoticeBurst& b : kNoticeBursts) {
            const gui::KeyRecord record;
            SCOPED_TRACE(testing::Message() << slowness << ", " << b.keys);
            const Row burstSlowly = typedSlowly(b.use);
            expectTypedThroughTheNotice(
                [&] {
                    gui::SlowProgram slow(keys);
                    gui::xtype(QString::fromUtf8(b.keys), 12);
                    ASSERT_TRUE(gui::keysTaken());
                    ASSERT_TRUE(gui::waitUntil([] { return !QApplication::activeModalWidget(); },
                                               "the notice answered", 60000));
                    ASSERT_TRUE(gui::keysTaken());
                },
                burstSlowly);
        }
    }
}

// A clerk types the name with its accents and goes on to the next field at
// typing speed: the accent refusal stops the typing. What was typed past it
// goes nowhere (neither onto the refused name nor into the next field), the
// name is selected whole, and the name typed again after reading the refusal
// replaces it; the declaration handed over holds what was typed the second time.
TEST_F(NovaDecl, TextTypedPastTheNamesRefusalIsDroppedAndTheNameTypedAgainReplacesIt) {
    openUpToTheName(valid::EstablishmentCnpj(3));
    ASSERT_EQ(focused(), form->deRazao);
    QStringList shown;
    {
        RealMessageBoxes real;
        ShownBoxes boxes(&shown);
        QTimer read;  // the refusal answered by a click once the clerk sees it
        QObject::connect(&read, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box && box->isActiveWindow()) QTest::mouseClick(box->buttons().value(0), Qt::LeftButton);
        });
        read.start(300);
        gui::typeAhead(QStringLiteral("CONFECÇÕES ALVORADA LTDA\tMATRIZ BH"));
        gui::waitUntil([] { return !QApplication::activeModalWidget(); }, "the refusal answered");
        settle();
    }
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.at(0).startsWith(QStringLiteral("Campo: Razão Social"))) << shown.at(0).toStdString();
    ASSERT_EQ(focused(), form->deRazao);
    EXPECT_EQ(form->deRazao->text(), QStringLiteral("CONFECÇÕES ALVORADA LTDA"));
    EXPECT_EQ(form->deRazao->selectedText(), form->deRazao->text());
    EXPECT_EQ(form->deUsoEmpresa->text(), QString());
    QTest::qWait(forms::kReadingMs + 50);  // the clerk reads the refusal
    gui::typeAhead(QStringLiteral("CONFECCOES ALVORADA LTDA\tMATRIZ BH"));
    EXPECT_EQ(messages.codes(), QStringList{"3625"});
    ASSERT_EQ(focused(), form->deUsoEmpresa);
    expectEstablishmentForm();
    ok();
    EXPECT_EQ(handedOver.value("NoRazaoEstabelecimento"), QStringLiteral("CONFECCOES ALVORADA LTDA"));
    EXPECT_EQ(handedOver.value("TxUsoEstabelecimento"), QStringLiteral("MATRIZ BH"));
}

TEST_F(NovaDecl, ACeiOfTwelveDigitsIsStoredWithItsTwoZeros) {
    const QString cei = valid::Cei(QStringLiteral("12345678901"));
    openForm();
    chooseType(1);
    typeAndLeave(form->deInscricao, cei.mid(2));
    EXPECT_FALSE(form->deCeiVinc->isEnabled());
    typeAndLeave(form->dePrefixo, "01");
    typeAndLeave(form->deRazao, "OBRA EXEMPLO");
    expectEstablishmentForm();
    ok();
    EXPECT_EQ(handedKey, "2009/" + cei + "/01/new");
    EXPECT_EQ(handedOver.value("InInscrEstabelecimento"), QStringLiteral("3"));
    // The same CEI typed with its two zeros is no CEI of 12 digits.
    delete form;
    form = nullptr;
    messages.clear();
    openForm();
    chooseType(1);
    typeAndLeave(form->deInscricao, cei);
    EXPECT_EQ(messages.codes(), QStringList{"1004"});
    EXPECT_EQ(focused(), form->deInscricao);
}

TEST_F(NovaDecl, AWrongCheckDigitShowsItsCodeAndKeepsTheFocus) {
    QString cnpj = valid::EstablishmentCnpj(3);
    cnpj[13] = cnpj[13] == '9' ? '0' : QChar(cnpj[13].unicode() + 1);
    openForm();
    chooseType(0);
    typeAndLeave(form->deInscricao, cnpj);
    ASSERT_EQ(messages.codes().size(), 1);
    EXPECT_EQ(messages.codes().first(), CheckInscriptionByType(cnpj, "1"));
    EXPECT_EQ(focused(), form->dbrTipoInscr->Button(0));
    // No type chosen: 0050 when the number is entered.
    delete form;
    form = nullptr;
    messages.clear();
    openForm();
    gui::click(form->deInscricao);
    EXPECT_EQ(messages.codes(), QStringList{"0050"});
    EXPECT_EQ(focused(), form->dbrTipoInscr->Button(0));
}

TEST_F(NovaDecl, LeavingThePrefixSearchesTheInscription) {
    const QString cnpj = valid::EstablishmentCnpj(5);
    const Row stored = valid::With(valid::Establishment(5, 0), {{"InOpcaoAberta", ""}});
    struct Case {
        const char* name;
        Row storedRow;           // empty: nothing stored
        int type;                // the button the user chooses
        QString typed;
        QString prefix;
        QString answer;          // to 1001
        QString code;            // the message expected
        bool handedOver;
    } cases[] = {
        {"same key", stored, 0, cnpj, "00", "", "1000", false},
        {"same key, other type of a number valid as both",
         {{"AnBase", "2009"}, {"CoCgcCeiEstabelecimento", kBoth}, {"NuPrefixoEstabelecimento", "00"},
          {"InInscrEstabelecimento", "3"}, {"NoRazaoEstabelecimento", "OBRA"}},
         0, kBoth, "00", "", "1009", false},
        {"other prefix, other type", valid::With(stored, {{"InInscrEstabelecimento", "3"}}), 0, cnpj, "01", "", "1003",
         false},
        {"other prefix, copy all", stored, 0, cnpj, "01", "mrYes", "1001", true},
        {"other prefix, copy the name only", stored, 0, cnpj, "01", "mrNo", "1001", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            db::Table t(dmLobrix->dbZuvo, QStringLiteral("Bd8emp.DB"));
            t.Open();
            t.EmptyTable();
            t.Close();
        }
        if (!c.storedRow.isEmpty()) store(c.storedRow);
        delete form;
        form = nullptr;
        dmEntradaDados->ta8Empresa.Close();   // as the command does: an unposted row goes
        handedOver.clear();
        messages.clear();
        openForm();
        chooseType(c.type);
        typeAndLeave(form->deInscricao, c.typed);
        EXPECT_EQ(messages.codes(), QStringList());
        if (!c.answer.isEmpty()) messages.answer(c.answer);
        if (c.handedOver) expectEstablishmentForm();
        typeAndLeave(form->dePrefixo, c.prefix);
        EXPECT_EQ(messages.codes(), QStringList{c.code});
        if (!c.handedOver) {
            EXPECT_EQ(focused(), form->dePrefixo);
            continue;
        }
        EXPECT_EQ(handedOver.value("NuPrefixoEstabelecimento"), QStringLiteral("01"));
        EXPECT_EQ(handedOver.value("NoRazaoEstabelecimento"), stored.value("NoRazaoEstabelecimento"));
        EXPECT_EQ(handedOver.value("CoCnae2"), stored.value("CoCnae2"));
        const bool all = c.answer == "mrYes";
        EXPECT_EQ(handedOver.value("InOpcaoAberta"), all ? QStringLiteral("0") : QString());
        EXPECT_EQ(handedOver.value("EdEstabelecimento"), all ? stored.value("EdEstabelecimento") : QString());
        EXPECT_EQ(handedOver.value("CoCNPJSindical"), all ? stored.value("CoCNPJSindical") : QString());
        EXPECT_EQ(handedOver.value("VaGlobalSindical"), QString());  // the amounts are never copied
    }
}

TEST_F(NovaDecl, OkWithoutLeavingThePrefixStillRefusesAnExistingKey) {
    store(valid::Establishment(5, 0));
    openForm();
    // The name typed first (leaving it tells about the optional field below), then the type and the
    // number; the focus now in the prefix, never left: Ok by its access key.
    gui::click(form->deRazao);
    gui::type("OUTRA EMPRESA");
    chooseType(0);
    EXPECT_EQ(messages.codes(), QStringList{"3625"});
    typeAndLeave(form->deInscricao, valid::EstablishmentCnpj(5));
    messages.clear();
    ASSERT_EQ(focused(), form->dePrefixo);
    gui::type("00");
    gui::accessKey(Qt::Key_O);
    EXPECT_EQ(messages.codes(), QStringList{"1000"});
    EXPECT_EQ(focused(), form->dePrefixo);
    EXPECT_EQ(rows(QStringLiteral("Bd8emp.DB")).size(), 1);
}

// Ok with the name still empty and an existing key typed into the prefix,
// never left, by its access key or a click: one refusal at a time, the caret in
// the field it names. Ok checks the form as a whole, the missing name first;
// the field the focus leaves for the one refused is not checked on the way.
// Once the name is given, Ok refuses the key, and the name is not left for the
// prefix with its notice either.
TEST_F(NovaDecl, OkWithAnEmptyNameAndAnExistingKeyInThePrefixRefusesOneThingAtATime) {
    store(valid::Establishment(5, 0));
    for (bool click : {false, true}) {
        SCOPED_TRACE(click ? "click" : "access key");
        const auto pressOk = [&] {
            if (click)
                ok();
            else
                gui::accessKey(Qt::Key_O);
        };
        delete form;
        form = nullptr;
        dmEntradaDados->ta8Empresa.Close();
        openForm();
        chooseType(0);
        typeAndLeave(form->deInscricao, valid::EstablishmentCnpj(5));
        ASSERT_EQ(focused(), form->dePrefixo);
        gui::type("00");
        messages.clear();
        pressOk();
        EXPECT_EQ(messages.codes(), QStringList{"0110"});
        EXPECT_EQ(focused(), form->deRazao);
        gui::type("OUTRA EMPRESA");
        messages.clear();
        pressOk();
        EXPECT_EQ(messages.codes(), QStringList{"1000"});
        EXPECT_EQ(focused(), form->dePrefixo);
        EXPECT_EQ(rows(QStringLiteral("Bd8emp.DB")).size(), 1);
    }
}

TEST_F(NovaDecl, TheChooserAlwaysAnswersCnpjOrCei) {
    struct Case {
        QString before;
        int click;   // -1 none, 0 CGC, 1 CEI, 2 CNPJ
        QString after;
    } cases[] = {{"", -1, "CNPJ"}, {"mrNo", -1, "CNPJ"}, {"CEI", -1, "CEI"}, {"", 1, "CEI"}, {"CEI", 0, "CNPJ"},
                 {"", 2, "CNPJ"}};
    for (const Case& c : cases) {
        NewDeclarationResult = c.before;
        TfmTipoInscricao chooser;
        ASSERT_TRUE(gui::showActive(&chooser));
        QRadioButton* buttons[] = {chooser.rbCGC, chooser.rbCEI, chooser.rbCNPJ};
        if (c.click >= 0) gui::click(buttons[c.click]);
        gui::click(chooser.btOK);
        EXPECT_EQ(NewDeclarationResult, c.after);
    }
}

}  // namespace
