// Another copy of the program (another computer, another user) on the same
// Dados holds a table or is in the middle of writing one while this copy
// works: every command, opening and save meets it with the in-use message and
// leaves the user where he was, with what he typed; the program goes on.

#include "entry/EmployeeContract.h"
#include "entry/EntryCommands.h"
#include "entry/ufmConEmpreg.h"
#include "entry/ufmConEstab.h"
#include "entry/ufmDadosEstab.h"
#include "entry/ufmDadosResp.h"
#include "entry/ufmExcluir.h"
#include "entry/ufmNovaDecl.h"
#include "entry/ufmSemEmpregados.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/Forms.h"
#include "platform/ui/LobrixApplication.h"
#include "platform/ui/EntryWidgets.h"
#include "shell/UdmLobrix.h"
#include "shell/udmDadosResp.h"
#include "shell/udmEntradaDados.h"
#include "shell/helpmenu/ufmInicioRegras.h"
#include "shell/ufmLOBRIX.h"
#include "shell/ugExcecao.h"
#include "shell/ugFuncoes.h"
#include "support/Builders.h"
#include "support/DataFolder.h"
#include "support/FormsScript.h"
#include "support/GuiDriver.h"
#include "support/OtherCopy.h"
#include "support/ScriptedMessages.h"
#include "support/ValidDeclaration.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <gtest/gtest.h>
#include <functional>
#include <optional>

static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using Row = QMap<QString, QString>;
using C = LobrixCommand;

class AnotherCopy : public ::testing::Test {
protected:
    TempProgramWithModules program;
    ScriptedMessages messages;
    std::unique_ptr<TfmLOBRIX> window;
    Row estab = valid::Establishment(1, 0);

    void SetUp() override {
        messages.acceptOkBoxes();
        StoreRow(dmLobrix->dbZuvo, QStringLiteral("Bd8emp.DB"), estab);
        for (int i = 1; i <= 2; ++i) StoreRow(dmLobrix->dbZuvo, QStringLiteral("Bd8vinc.DB"), valid::Contract(estab, i));
        // The main window installs the program's error handler, the last line of defence.
        window = std::make_unique<TfmLOBRIX>();
        RegisterEntryCommands(*window);
        fmConEstab = new TfmConEstab(window.get());
        fmConEmpreg = new TfmConEmpreg(window.get());
        fmInicioRegras = new TfmInicioRegras;
        ASSERT_TRUE(gui::showActive(window.get()));
    }
    void TearDown() override {
        delete fmInicioRegras;
        fmInicioRegras = nullptr;
        delete fmConEmpreg;
        fmConEmpreg = nullptr;
        delete fmConEstab;
        fmConEstab = nullptr;
        window.reset();
        dmEntradaDados->ta8Empresa.Close();
        appguard::ResetTerminateRequest();
        gui::InstallFailingExceptionHandler();
    }
    QString path(const QString& table) const { return program.dataFolder() + QLatin1Char('/') + table; }
    void command(C c) { ASSERT_TRUE(gui::chooseCommand(window->CommandAction(c))); }
    // The boxes shown that tell of another copy.
    QStringList inUseBoxes() const {
        QStringList found;
        for (const QString& t : messages.texts())
            if (t.contains(QStringLiteral("em uso por outro usuário"))) found << t;
        return found;
    }
    // Exactly one box, the in-use warning naming the table; the program goes on.
    void expectToldInUse(const QString& table) {
        ASSERT_EQ(messages.shown().size(), 1) << messages.texts().join("\n").toStdString();
        EXPECT_EQ(messages.shown().first().kind, msg::BoxKind::Warning);
        EXPECT_EQ(messages.texts().first(),
                  QStringLiteral("A tabela \"%1\" está em uso por outro usuário ou por outra cópia do LOBRIX.\n"
                                 "A operação não foi concluída.\n"
                                 "Aguarde que o outro usuário termine e tente novamente.")
                      .arg(table));
        EXPECT_FALSE(appguard::TerminateRequested());
        EXPECT_TRUE(window->isVisible());
    }
    struct DeletionTries {
        bool deleted = false;
        int refusedAsChanged = 0;
    };
    // Deletes the establishment through its form as a user does (Excluir,
    // Yes). A try that meets the other copy's save in the middle is told (in
    // use, or the row changed since it was read) and deletes nothing; the
    // user tries again.
    DeletionTries deleteAsAUser(const EstablishmentKey& key) {
        auto* form = new TfmExcluir();
        fmExcluir = form;
        form->Key = key;
        form->show();
        gui::settle();
        DeletionTries tries;
        for (int attempt = 0; attempt < 50 && !tries.deleted; ++attempt) {
            messages.clear();
            messages.answer("mrYes");
            gui::click(form->bbExcluir);
            tries.deleted = messages.texts().contains(QStringLiteral("Estabelecimento excluído com sucesso."));
            if (messages.codes().contains(RowChangedMessageCode())) ++tries.refusedAsChanged;
            else if (!tries.deleted) EXPECT_EQ(inUseBoxes().size(), 1) << messages.texts().join("\n").toStdString();
        }
        fmExcluir = nullptr;
        delete form;
        return tries;
    }
    Row responsibleRow() {
        const QList<Row> rows = ReadRows(dmLobrix->dbZuvo, QStringLiteral("bd8resp.DB"));
        return rows.isEmpty() ? Row() : rows.first();
    }
};

// Opening: the command or button gives the in-use message, nothing is left
// open, and once the other copy lets go the same command opens its form.
TEST_F(AnotherCopy, HoldingATableIsToldAtEachOpeningAndTheProgramGoesOn) {
    // Exibir is pressed in the establishment list, where the user is again afterwards.
    auto exibir = [](FormsScript& script) {
        script.expect(QStringLiteral("fmConEstab"), [](QWidget*) {
            gui::settle();
            gui::click(fmConEstab->BtExibir);
            EXPECT_TRUE(fmConEstab->isVisible());
            return forms::mrCancel;
        });
    };
    const struct {
        const char* what;
        QString table;  // held by the other copy
        C command;
        std::function<void(FormsScript&)> before;  // the forms on the way
        QString opens;  // the form the road opens once the table is free
    } cases[] = {
        {"Abrir", "Bd8emp.DB", C::Abrir, {}, "fmConEstab"},
        {"Nova", "Bd8emp.DB", C::Nova, {}, "fmNovaDecl"},
        {"Dados Responsável", "bd8resp.DB", C::Resp, {}, "fmDadosResp"},
        {"Informações Úteis", "bd8resp.DB", C::InformacoesUteis, {}, "fmInicioRegras"},
        {"Exibir in the establishment list", "Bd8vinc.DB", C::Abrir, exibir, "fmDadosEstab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        {
            OtherCopyHolding other(path(c.table), OtherCopyHolding::Hold::Exclusive);
            FormsScript script;
            if (c.before) c.before(script);
            command(c.command);
            EXPECT_EQ(script.pending(), 0);
            EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(", ").toStdString();
            expectToldInUse(c.table);
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            EXPECT_EQ(dmDadosResp, nullptr);
        }
        // The other copy is done: the same road opens the form.
        messages.clear();
        FormsScript script;
        if (c.before) c.before(script);
        script.expect(c.opens, forms::mrCancel);
        command(c.command);
        EXPECT_EQ(script.pending(), 0) << c.opens.toStdString();
        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(", ").toStdString();
        EXPECT_TRUE(inUseBoxes().isEmpty());
        EXPECT_FALSE(appguard::TerminateRequested());
    }
}

// Saving: another copy is in the middle of a write of the table (it reads,
// nobody else writes). The save is told as in use, the form stays with what
// was typed, and once the other copy is done the same button saves.
TEST_F(AnotherCopy, ASaveMeetingAnotherCopysWriteIsToldAndKeepsTheForm) {
    std::optional<OtherCopyHolding> other;
    auto hold = [&](const char* table) { other.emplace(path(QString::fromLatin1(table)), OtherCopyHolding::Hold::Writing); };

    // The new declaration's first post, and the no-employees notice on its way.
    const QString cnpj = valid::EstablishmentCnpj(3);
    {
        FormsScript script;
        script.expect(QStringLiteral("fmNovaDecl"), [&](QWidget*) {
            gui::settle();
            QRadioButton* cnpjButton = fmNovaDecl->dbrTipoInscr->Button(0);
            gui::clickAt(cnpjButton, QPoint(6, cnpjButton->height() / 2));
            gui::typeAndLeave(fmNovaDecl->deInscricao, cnpj);
            gui::typeAndLeave(fmNovaDecl->dePrefixo, "");
            gui::typeAndLeave(fmNovaDecl->deCeiVinc, "");
            gui::typeAndLeave(fmNovaDecl->deRazao, "comercio exemplo ltda");
            QRadioButton* without = fmNovaDecl->dgTipoZuvo->Button(1);
            gui::clickAt(without, QPoint(6, without->height() / 2));  // the notice, below
            messages.clear();
            hold("Bd8emp.DB");
            gui::click(fmNovaDecl->btOk);
            EXPECT_EQ(inUseBoxes().size(), 1) << messages.texts().join("\n").toStdString();
            EXPECT_TRUE(fmNovaDecl->isVisible());
            EXPECT_EQ(fmNovaDecl->deRazao->text(), QStringLiteral("COMERCIO EXEMPLO LTDA"));
            EXPECT_EQ(fmNovaDecl->deInscricao->displayText(), FormatInscricao(cnpj, "1"));
            other.reset();
            messages.clear();
            gui::click(fmNovaDecl->btOk);
            EXPECT_TRUE(inUseBoxes().isEmpty()) << messages.texts().join("\n").toStdString();
            return forms::mrNone;
        });
        script.expect(QStringLiteral("fmSemEmpregados"), [&](QWidget* w) {
            auto* notice = static_cast<TfmSemEmpregados*>(w);
            hold("bd8resp.DB");
            gui::click(notice->dkDicas);
            gui::click(notice->BtFechar);
            EXPECT_EQ(inUseBoxes().size(), 1) << messages.texts().join("\n").toStdString();
            EXPECT_TRUE(notice->isVisible());
            EXPECT_TRUE(notice->dkDicas->isChecked());
            other.reset();
            gui::click(notice->BtFechar);
            return forms::mrNone;
        });
        script.expect(QStringLiteral("fmDadosEstab"), forms::mrCancel);
        command(C::Nova);
        EXPECT_EQ(script.pending(), 0);
    }
    EXPECT_EQ(responsibleRow().value("InDicasSemEmpregados"), QStringLiteral("True"));
    bool stored = false;
    for (const Row& r : ReadRows(dmLobrix->dbZuvo, QStringLiteral("Bd8emp.DB")))
        stored = stored || (r.value("CoCgcCeiEstabelecimento") == cnpj &&
                            r.value("NoRazaoEstabelecimento") == QLatin1String("COMERCIO EXEMPLO LTDA"));
    EXPECT_TRUE(stored);

    // The tips' "do not show again".
    messages.clear();
    {
        FormsScript script;
        script.expect(QStringLiteral("fmInicioRegras"), [&](QWidget*) {
            hold("bd8resp.DB");
            gui::click(fmInicioRegras->dkDicas);
            gui::click(fmInicioRegras->BtFechar);
            EXPECT_EQ(inUseBoxes().size(), 1) << messages.texts().join("\n").toStdString();
            EXPECT_TRUE(fmInicioRegras->isVisible());
            EXPECT_TRUE(fmInicioRegras->dkDicas->isChecked());
            other.reset();
            gui::click(fmInicioRegras->BtFechar);
            return forms::mrNone;
        });
        command(C::InformacoesUteis);
        EXPECT_EQ(script.pending(), 0);
    }
    EXPECT_EQ(responsibleRow().value("InDicas"), QStringLiteral("True"));

    // The establishment form's open-option marker, stored by its save and cleared as it closes
    // (closing without a save writes nothing).
    messages.clear();
    Row saved;
    {
        FormsScript script;
        script.expect(QStringLiteral("fmConEstab"), [&](QWidget*) {
            gui::settle();
            gui::click(fmConEstab->BtExibir);
            EXPECT_EQ(inUseBoxes().size(), 1) << messages.texts().join("\n").toStdString();
            EXPECT_TRUE(fmConEstab->isVisible());
            other.reset();
            return forms::mrCancel;
        });
        script.expect(QStringLiteral("fmDadosEstab"), [&](QWidget*) {
            gui::click(fmDadosEstab->BtOk);
            return forms::mrNone;
        });
        script.expect(QStringLiteral("fmConEmpreg"), [&](QWidget*) {
            saved = ReadRows(dmLobrix->dbZuvo, QStringLiteral("Bd8emp.DB")).first();
            hold("Bd8emp.DB");
            return forms::mrCancel;
        });
        command(C::Abrir);
        EXPECT_EQ(script.pending(), 0);
    }
    EXPECT_EQ(saved.value("InOpcaoAberta"), QStringLiteral("0"));
    // Left for the next opening to tell.
    EXPECT_EQ(ReadRows(dmLobrix->dbZuvo, QStringLiteral("Bd8emp.DB")).first(), saved);
    EXPECT_FALSE(appguard::TerminateRequested());
}

// Another copy saves new contracts of an establishment, one after another,
// while this copy deletes the establishment (many rounds, the delete meeting
// the saves at different moments). Whatever the other copy saved before the
// delete goes with it; every save after it is refused as the establishment
// deleted by another user; no contract is ever left without its
// establishment.
TEST_F(AnotherCopy, NewContractsSavedWhileTheEstablishmentIsDeletedNeverOutliveIt) {
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE(QStringLiteral("round %1").arg(round).toStdString());
        const Row e = valid::Establishment(10 + round, 0);
        StoreRow(dmLobrix->dbZuvo, QStringLiteral("Bd8emp.DB"), e);
        for (int i = 0; i < round - 1; ++i) StoreRow(dmLobrix->dbZuvo, QStringLiteral("Bd8vinc.DB"), valid::Contract(e, i));
        const EstablishmentKey key{e.value("AnBase"), e.value("CoCgcCeiEstabelecimento"), e.value("NuPrefixoEstabelecimento")};
        OtherProgramCopy other(QStringLiteral("AnotherCopyJobs.DISABLED_SaveNewContracts"), program.path(),
                               {key.year, key.inscription, key.prefix});
        // A few saves first, more with each round, so that the delete meets them at another moment.
        for (int saved = 0; saved < round; ++saved)
            ASSERT_TRUE(other.WaitFor(QStringLiteral("saved %1").arg(saved))) << other.Output().toStdString();
        EXPECT_TRUE(deleteAsAUser(key).deleted);
        ASSERT_TRUE(other.Finished()) << other.Output().toStdString();
        const QStringList said = other.Said();
        EXPECT_EQ(said.last(), QStringLiteral("refused as deleted")) << said.join(", ").toStdString();
        auto left = [&](const QString& table) {
            int n = 0;
            for (const Row& r : ReadRows(dmLobrix->dbZuvo, table)) n += r.value("CoCgcCeiEstabelecimento") == key.inscription;
            return n;
        };
        EXPECT_EQ(left(QStringLiteral("Bd8emp.DB")), 0);
        EXPECT_EQ(left(QStringLiteral("Bd8vinc.DB")), 0) << "contracts without their establishment";
    }
}

// Another copy writes the establishments' counts over and over (its users
// saving contracts without a pause): a deletion's marker meets a row changed
// since the deletion read it. The marker goes onto the row as read again, and
// the deletion is never refused as a row changed (at most as in use, when it
// meets the other copy's write itself, and then the user tries again).
TEST_F(AnotherCopy, ADeletionIsNeverRefusedForCountsAnotherCopyWroteMeanwhile) {
    constexpr int kDeletions = 60;
    QList<Row> es;
    for (int i = 0; i < kDeletions; ++i) {
        es << valid::Establishment(100 + i, 0);
        StoreRow(dmLobrix->dbZuvo, QStringLiteral("Bd8emp.DB"), es.last());
    }
    OtherCopyWorking other(program.dataFolder(), [](const std::shared_ptr<db::Database>& database, int round) {
        db::Query q(database);
        q.SetSQL(QStringLiteral("update Bd8emp set NuVinculosEstabelecimento = :n"));
        q.ParamByName(QStringLiteral("n")).AsString = PadLeftZeros(QString::number(round % 1000), 6);
        q.ExecSQL();
    });
    int refusedAsChanged = 0, deletedCount = 0;
    for (const Row& e : es) {
        const DeletionTries tries =
            deleteAsAUser({e.value("AnBase"), e.value("CoCgcCeiEstabelecimento"), e.value("NuPrefixoEstabelecimento")});
        refusedAsChanged += tries.refusedAsChanged;
        deletedCount += tries.deleted;
    }
    EXPECT_GT(other.Stop(), 0);
    EXPECT_EQ(refusedAsChanged, 0);
    EXPECT_EQ(deletedCount, kDeletions);
}

// The other copy of the test above: saves new contracts of the establishment
// it is given through the employee form's save, until one is refused.
TEST(AnotherCopyJobs, DISABLED_SaveNewContracts) {
    if (!OtherProgramCopy::Begin()) GTEST_SKIP() << "run by another test as another copy of the program";
    const QStringList words = OtherProgramCopy::Words();
    ASSERT_EQ(words.size(), 3);
    const EstablishmentKey key{words[0], words[1], words[2]};
    db::Table& establishment = dmEntradaDados->ta8Empresa;
    db::Table& contract = dmEntradaDados->ta8Empreg;
    establishment.Open();
    contract.Open();
    ASSERT_TRUE(establishment.FindKey(key.Fields()));
    Row e;
    for (int i = 0; i < establishment.FieldCount(); ++i)
        e[establishment.Fields(i).FieldName()] = establishment.Fields(i).AsString();
    int saved = 0;
    for (int n = 100; n < 300; ++n) {
        QThread::msleep(40);  // a clerk's pace, many times a real one
        contract.Append();
        const Row c = valid::Contract(e, n);
        for (auto it = c.begin(); it != c.end(); ++it)
            if (db::Field* f = contract.FindField(it.key())) f->SetAsString(it.value());
        try {
            PostContractWithCounts(contract, establishment, key);
            OtherProgramCopy::Say(QStringLiteral("saved %1").arg(saved++));
        } catch (const db::DbError& failure) {
            if (contract.State() != db::DataSetState::Browse) contract.Cancel();
            if (failure.kind() == db::ErrorKind::RowChanged) {
                OtherProgramCopy::Say(QStringLiteral("refused as deleted"));
                break;
            }
            ASSERT_EQ(failure.kind(), db::ErrorKind::Busy) << failure.text().toStdString();
        }
    }
    contract.Close();
    establishment.Close();
    OtherProgramCopy::End();
}


// Another copy has the establishment open in its form, whose save stored the
// form's edit marker: opening or deleting it here is told as in use by that
// copy, not as an edit interrupted (0500); nothing is loaded, deleted or
// cleared. Once that copy closes it, the establishment opens here as always.
TEST_F(AnotherCopy, AnEstablishmentOpenInAnotherCopysFormIsToldInUseNotAsAnInterruptedEdit) {
    const EstablishmentKey key{estab.value("AnBase"), estab.value("CoCgcCeiEstabelecimento"),
                               estab.value("NuPrefixoEstabelecimento")};
    const QString release = program.path() + QStringLiteral("/close-the-form");
    OtherProgramCopy other(QStringLiteral("AnotherCopyJobs.DISABLED_KeepTheEstablishmentOpenInItsForm"), program.path(),
                           {key.year, key.inscription, key.prefix, release});
    ASSERT_TRUE(other.WaitFor(QStringLiteral("open"))) << other.Output().toStdString();
    const auto marker = [&] { return ReadRows(dmLobrix->dbZuvo, QStringLiteral("Bd8emp.DB")).first().value("InOpcaoAberta"); };
    ASSERT_EQ(marker(), QStringLiteral("0"));

    fmExcluir = new TfmExcluir();
    const struct {
        const char* what;
        std::function<void(FormsScript&)> road;
    } doors[] = {
        {"Exibir", [](FormsScript& script) {
             script.expect(QStringLiteral("fmDadosEstab"), [](QWidget*) {
                 EXPECT_TRUE(fmDadosEstab->deRazao->text().isEmpty()) << "nothing loaded";
                 return forms::mrNone;  // it closes itself
             });
         }},
        {"Excluir", {}},
    };
    for (const auto& door : doors) {
        SCOPED_TRACE(door.what);
        messages.clear();
        FormsScript script;
        script.expect(QStringLiteral("fmConEstab"), [&](QWidget*) {
            gui::settle();
            if (door.road) door.road(script);
            gui::click(QString(door.what) == "Exibir" ? fmConEstab->BtExibir : fmConEstab->btExcluir);
            EXPECT_TRUE(fmConEstab->isVisible());
            return forms::mrCancel;
        });
        command(C::Abrir);
        EXPECT_EQ(script.pending(), 0);
        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(", ").toStdString();
        ASSERT_EQ(messages.shown().size(), 1) << messages.texts().join("\n").toStdString();
        EXPECT_EQ(messages.shown().first().kind, msg::BoxKind::Warning);
        EXPECT_EQ(messages.texts().first(),
                  FormatInscricao(key.inscription, QStringLiteral("1")) + "  - " + key.prefix + "  - " +
                      estab.value("NoRazaoEstabelecimento") +
                      QStringLiteral("   \rEste estabelecimento está em uso por outro usuário ou por outra cópia do "
                                     "LOBRIX, que o tem aberto para edição.\nAguarde que o outro usuário termine e "
                                     "tente novamente."));
        EXPECT_EQ(marker(), QStringLiteral("0")) << "the other copy's marker";
        EXPECT_EQ(ReadRows(dmLobrix->dbZuvo, QStringLiteral("Bd8emp.DB")).size(), 1);
        EXPECT_FALSE(appguard::TerminateRequested());
    }
    delete fmExcluir;
    fmExcluir = nullptr;

    // The other copy closes its form, which clears its marker; the establishment opens here.
    QFile(release).open(QIODevice::WriteOnly);
    ASSERT_TRUE(other.Finished()) << other.Output().toStdString();
    EXPECT_EQ(other.Said().last(), QStringLiteral("closed")) << other.Said().join(", ").toStdString();
    EXPECT_EQ(marker(), QString());
    messages.clear();
    FormsScript script;
    script.expect(QStringLiteral("fmConEstab"), [](QWidget*) {
        gui::settle();
        gui::click(fmConEstab->BtExibir);
        return forms::mrCancel;
    });
    script.expect(QStringLiteral("fmDadosEstab"), [&](QWidget*) {
        EXPECT_EQ(fmDadosEstab->deRazao->text(), estab.value("NoRazaoEstabelecimento"));
        return forms::mrCancel;
    });
    command(C::Abrir);
    EXPECT_EQ(script.pending(), 0);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("\n").toStdString();
}

// The other copy of the test above: opens the establishment in its form, saves
// it (the employee list opens) and keeps it open until told to close it.
TEST(AnotherCopyJobs, DISABLED_KeepTheEstablishmentOpenInItsForm) {
    if (!OtherProgramCopy::Begin()) GTEST_SKIP() << "run by another test as another copy of the program";
    const QStringList words = OtherProgramCopy::Words();
    ASSERT_EQ(words.size(), 4);
    const EstablishmentKey key{words[0], words[1], words[2]};
    const QString release = words[3];
    ScriptedMessages messages;
    messages.acceptOkBoxes();
    fmConEmpreg = new TfmConEmpreg();
    {
        FormsScript script;
        script.expect(QStringLiteral("fmDadosEstab"), [](QWidget*) {
            gui::settle();
            gui::click(fmDadosEstab->BtOk);
            return forms::mrNone;
        });
        script.expect(QStringLiteral("fmConEmpreg"), [&](QWidget*) {
            OtherProgramCopy::Say(QStringLiteral("open"));
            // The user works in the employee list meanwhile.
            while (!QFile::exists(release)) {
                QCoreApplication::processEvents();
                QThread::msleep(20);
            }
            return forms::mrCancel;
        });
        ShowDadosEstab(key, false);
        EXPECT_EQ(script.pending(), 0);
    }
    OtherProgramCopy::Say(messages.texts().isEmpty() ? QStringLiteral("closed")
                                                     : QStringLiteral("boxes: ") + messages.texts().join(" | "));
    delete fmConEmpreg;
    fmConEmpreg = nullptr;
    OtherProgramCopy::End();
}

}  // namespace
