// A declaration file is written only from a state of the declaration that a
// check passed. Another copy of the program, a second process on the same
// Dados, commits between a wizard's check and its writing, or while the
// writer reads: what it saved is checked before anything is written, and no
// file carries it unchecked.
#include "DeclfileTestSupport.h"
#include "WizardJourney.h"
#include "declfile/DeclarationWriter.h"
#include "declfile/gravadecl/ufmGravaDecl00.h"
#include "declfile/retif/ufmRetifDecl01.h"
#include "platform/db/FileState.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/ProgressHost.h"
#include "platform/ui/TickList.h"
#include "platform/ui/WizardPage.h"
#include "rules/ugCriticaDeclaracao.h"
#include "shell/DeclarationTables.h"
#include "shell/UdmLobrix.h"
#include "shell/ugListasAssistente.h"
#include "support/FormsScript.h"
#include "support/GuiDriver.h"
#include "support/OtherCopy.h"
#include "support/ScriptedMessages.h"
#include "support/ValidDeclaration.h"
#include "support/WrittenFileCheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <gtest/gtest.h>
#include <functional>
#include <sqlite3.h>
#include <stdexcept>

using namespace declfile;

namespace {

using gui::child;
using gui::clickChild;
using gui::tickLine;

// What the other copy saves, as its forms store it, into the establishment
// of `n` (one of valid::WriteDeclaration's): each a step of its user.
using Save = std::function<void(const std::shared_ptr<db::Database>&)>;

// A new contract of that establishment, its count one more.
Save AddContract(int n, const valid::Row& overrides = {}, int number = 0) {
    return [n, overrides, number](const std::shared_ptr<db::Database>& d) {
        db::Transaction tx(*d);
        db::Table vinc(d, "Bd8vinc.DB");
        vinc.Open();
        valid::Append(vinc,
                      valid::With(valid::Contract(valid::Establishment(n, 0), number ? number : 900 + n), overrides));
        db::Query count(d);
        count.SetSQL("update BD8Emp set NuVinculosEstabelecimento = '000003' where CoCgcCeiEstabelecimento = :i");
        count.ParamByName("i").AsString = valid::EstablishmentCnpj(n);
        count.ExecSQL();
        tx.commit();
    };
}

// The establishment left open: its user renamed it and stays in its
// contract list.
Save LeaveOpen(int n) {
    return [n](const std::shared_ptr<db::Database>& d) {
        db::Query q(d);
        q.SetSQL("update BD8Emp set NoRazaoEstabelecimento = 'COMERCIO RENOMEADO LTDA', InOpcaoAberta = :m "
                 "where CoCgcCeiEstabelecimento = :i");
        q.ParamByName("m").AsString = OperationMarker::Editing;
        q.ParamByName("i").AsString = valid::EstablishmentCnpj(n);
        q.ExecSQL();
    };
}

// A contract of that establishment with other weekly hours.
Save SetHours(int n, int contract, const QString& hours) {
    return [n, contract, hours](const std::shared_ptr<db::Database>& d) {
        db::Query q(d);
        q.SetSQL("update BD8Vinc set HoSemanaisEmpregado = :h where CoPisPasepEmpregado = :p");
        q.ParamByName("h").AsString = hours;
        q.ParamByName("p").AsString = valid::ContractPis(contract);
        q.ExecSQL();
    };
}

// The 60 weekly hours the contract rules refuse (0250).
const valid::Row kSixtyHours{{"HoSemanaisEmpregado", "60"}};

// An establishment of the base year made, without contracts yet.
Save Make(int n) {
    return [n](const std::shared_ptr<db::Database>& d) {
        db::Table emp(d, "Bd8emp.DB");
        emp.Open();
        valid::Append(emp, valid::Establishment(n, 0));
    };
}

// The contracts of establishment `from` moved to a new establishment `to`
// (a transfer): `to` is made with them, `from` is left with none.
Save MoveTo(int from, int to) {
    return [from, to](const std::shared_ptr<db::Database>& d) {
        db::Transaction tx(*d);
        db::Query q(d);
        q.SetSQL("select count(*) from BD8Vinc where CoCgcCeiEstabelecimento = :i");
        q.ParamByName("i").AsString = valid::EstablishmentCnpj(from);
        q.Open();
        const int moved = q.Fields(0).AsString().toInt();
        q.Close();
        db::Table emp(d, "Bd8emp.DB");
        emp.Open();
        valid::Append(emp, valid::Establishment(to, moved));
        q.SetSQL("update BD8Vinc set CoCgcCeiEstabelecimento = :t where CoCgcCeiEstabelecimento = :i");
        q.ParamByName("t").AsString = valid::EstablishmentCnpj(to);
        q.ParamByName("i").AsString = valid::EstablishmentCnpj(from);
        q.ExecSQL();
        q.SetSQL("update BD8Emp set NuVinculosEstabelecimento = '000000' where CoCgcCeiEstabelecimento = :i");
        q.ParamByName("i").AsString = valid::EstablishmentCnpj(from);
        q.ExecSQL();
        tx.commit();
    };
}

// The contracts of that establishment deleted, its count with them.
Save Empty(int n) {
    return [n](const std::shared_ptr<db::Database>& d) {
        db::Transaction tx(*d);
        db::Query q(d);
        q.SetSQL("delete from BD8Vinc where CoCgcCeiEstabelecimento = :i");
        q.ParamByName("i").AsString = valid::EstablishmentCnpj(n);
        q.ExecSQL();
        q.SetSQL("update BD8Emp set NuVinculosEstabelecimento = '000000' where CoCgcCeiEstabelecimento = :i");
        q.ParamByName("i").AsString = valid::EstablishmentCnpj(n);
        q.ExecSQL();
        tx.commit();
    };
}

// The line of an establishment in a wizard's list, or -1.
int lineOf(forms::TickList* list, const EstablishmentKey& key) {
    for (int i = 0; i < list->count(); ++i)
        if (LineEstablishment(list, i) == key) return i;
    return -1;
}

// Stands for the user at the boxes: `atBox` runs while each box waits for
// its answer (another copy works meanwhile), then the scripted answer.
class BoxesWithAMoment : public msg::MessageHost {
public:
    explicit BoxesWithAMoment(ScriptedMessages& answers) : answers_(answers), previous_(msg::SetMessageHost(this)) {}
    ~BoxesWithAMoment() override { msg::SetMessageHost(previous_); }
    QString show(const msg::BoxRequest& request) override {
        if (atBox) atBox(request);
        return answers_.show(request);
    }
    void beep() override { answers_.beep(); }
    std::function<void(const msg::BoxRequest&)> atBox;

private:
    ScriptedMessages& answers_;
    msg::MessageHost* previous_;
};

// Another copy's work that must not wait for anything this copy holds: its
// waits behind another copy are off, so that one is refused at once (after
// the store's usual quarter of a second) instead of waited for.
bool AtOnceInAnotherCopy(const QString& folder, const Save& work) {
    return InAnotherCopy(folder, [work](const std::shared_ptr<db::Database>& d) {
        d->SetWaitsWithAWord(false);
        work(d);
    });
}

// A read of every contract, as another copy's list reads them.
const Save kReadTheContracts = [](const std::shared_ptr<db::Database>& d) {
    db::Query q(d);
    q.SetSQL("select count(*) from BD8Vinc");
    q.Open();
    if (q.Fields(0).AsString().toInt() <= 0) throw std::runtime_error("no contract read");
};

// Three establishments of two contracts each (contracts 0-1, 2-3, 4-5), and
// a file of the first written before, which every case keeps in Transmite.
class WrittenAsChecked : public WizardJourney {
public:
    void SetUp() override {
        WizardJourney::SetUp();
        valid::WriteDeclaration(3, 2);
        const QList<EstablishmentKey> first{keyOf(0)};
        WriteRequest r;
        r.establishments = &first;
        r.dataFolder = program.dataFolder();
        r.generationDate = "15012010";
        r.generationTime = "101500";
        WriterState state;
        forms::ProgressHost quiet;
        ASSERT_EQ(WriteDeclarationFile(r, state, quiet), kWritten);
        earlier = decFiles().value(0);
        earlierBytes = ReadAll(transmit(earlier));
    }

    static EstablishmentKey keyOf(int n) { return {"2009", valid::EstablishmentCnpj(n), "00"}; }

    // The file written before is there still, whole, and the program's
    // analyser and check accept it.
    void expectEarlierFileKept() {
        EXPECT_EQ(ReadAll(transmit(earlier)), earlierBytes);
        const FileVerdict verdict = CheckWrittenFile(transmit(earlier), program.dataFolder());
        EXPECT_TRUE(verdict.Accepted()) << verdict.Describe();
    }
    // The one file written besides the one written before, which the
    // program's analyser and check accept with that many contracts; its path.
    QString expectNewFileAccepted(int contracts) {
        const QStringList files = newFiles();
        EXPECT_EQ(files.size(), 1) << files.join(',').toStdString();
        if (files.size() != 1) return QString();
        const FileVerdict verdict = CheckWrittenFile(transmit(files.first()), program.dataFolder());
        EXPECT_TRUE(verdict.Accepted()) << verdict.Describe();
        EXPECT_EQ(verdict.contracts, contracts);
        return transmit(files.first());
    }
    // The declaration files in Transmite besides the one written before.
    QStringList newFiles() const {
        QStringList files = decFiles();
        files.removeAll(earlier);
        return files;
    }
    // The weekly hours of that contract in what the last check of a file
    // loaded (its working tables).
    static QString loadedHours(int contract) {
        db::Query q(dmLobrix->dbZuvo);
        q.SetSQL("SELECT HoSemanaisEmpregado FROM Te8Vinc WHERE CoPisPasepEmpregado = :p");
        q.ParamByName("p").AsString = valid::ContractPis(contract);
        q.Open();
        return q.Eof() ? QString() : q.Fields(0).AsString();
    }

    // The writing wizard's first pages: the second and third establishments
    // ticked, the person responsible as stored, the check run.
    static void throughToTheDate(FormsScript& script) {
        script.expect("fmGravaDecl00", [](QWidget* p) { clickChild(p, "bbAvancar"); return int(forms::mrNone); });
        script.expect("fmGravaDecl02", [](QWidget* p) {
            auto* list = child<forms::TickList>(p, "clEmpresas");
            tickLine(list, 1);
            tickLine(list, 2);
            clickChild(p, "bbAvancar");
            return int(forms::mrNone);
        });
        script.expect("fmGravaDecl01", [](QWidget* p) { clickChild(p, "bbAvancar"); return int(forms::mrNone); });
    }

    // Page 4: the date and "Drive C:" on the panel the check chose; in an
    // amendment the receipt number it amends too; then Next.
    static void dateDriveAndNext(QWidget* p, bool amendment = false) {
        const bool clean = !child<QFrame>(p, "paConcluir")->isHidden();
        EXPECT_TRUE(gui::typeInto(child<QLineEdit>(p, clean ? "mdDataConcluir" : "mdDataAvisos"), "15012010"));
        EXPECT_TRUE(gui::choose(child<QComboBox>(p, clean ? "cbDriveConcluir" : "cbDriveAvisos"), "Drive C:"));
        if (amendment)
            EXPECT_TRUE(gui::typeInto(child<QLineEdit>(p, clean ? "edCREA" : "edCreaAvisos"), "190000000001"));
        clickChild(p, "bbAvancar");
    }

    // The errors the wizard's last check found (its findings table).
    static QStringList errorsFound() {
        db::Query q(dmLobrix->dbZuvo);
        q.SetSQL("SELECT DISTINCT retorno FROM te8errwa WHERE errwar = 'err'");
        q.Open();
        QStringList codes;
        for (q.First(); !q.Eof(); q.Next()) codes << q.Fields(0).AsString();
        return codes;
    }
    // The declaration as SetUp left it, and no file but the one written before.
    void startAgain() {
        for (const QString& f : newFiles()) QFile::remove(transmit(f));
        for (const char* table : {"Bd8emp.DB", "Bd8vinc.DB", "bd8resp.DB"}) dmLobrix->dbZuvo->emptyTable(table);
        valid::WriteDeclaration(3, 2);
    }

    QString earlier;
    QByteArray earlierBytes;
};

// The check, as the writing wizard runs it, over the chosen establishments.
ValidationResult check(const QList<EstablishmentKey>& chosen, db::FilesState& state) {
    QProgressBar bar;
    forms::ProgressBarHost pump(&bar);
    WidgetValidationHost host(pump);
    return ValidateDeclaration(host, {.dataFolder = dmLobrix->dbZuvo->folder(),
                                      .establishments = &chosen,
                                      .baseYear = "2009",
                                      .checkedState = &state});
}

// The writer's host: once the bar is set to 0, the run has noted the files
// it reads and has not read them yet; `then` acts there once.
class BarHost : public forms::ProgressHost {
public:
    void SetProgress(int position) override {
        if (position != 0 || !then) return;
        std::function<void()> act = std::move(then);
        then = nullptr;
        act();
    }
    std::function<void()> then;
};

// Contracts enough for the check to take a while, to establishment `n`, in one commit.
void addContractsForALongCheck(int n) {
    db::Transaction tx(*dmLobrix->dbZuvo);
    db::Table vinc(dmLobrix->dbZuvo, "Bd8vinc.DB");
    vinc.Open();
    const valid::Row est = valid::Establishment(n, 0);
    for (int i = 0; i < 1500; ++i) valid::Append(vinc, valid::Contract(est, 100 + i));
    tx.commit();
}

}  // namespace

// The writer writes only from the state its check vouched for, and only a
// run during which no other copy committed to what it reads names a part.
TEST_F(WrittenAsChecked, TheWriterWritesOnlyFromTheStateItsCheckPassed) {
    const QList<EstablishmentKey> chosen{keyOf(1), keyOf(2)};
    struct Case {
        const char* what;
        Save afterTheCheck;      // committed between the check and the write
        Save whileTheRunReads;   // committed once the run has noted the files
        int result;
    } cases[] = {
        {"nothing committed meanwhile", {}, {}, kWritten},
        {"a contract with an error added after the check", AddContract(1, kSixtyHours), {}, kWriteChanged},
        {"an establishment left open after the check", LeaveOpen(2), {}, kWriteChanged},
        {"a contract with an error added while the run reads", {}, AddContract(2, kSixtyHours), kWriteChanged},
        // Another user's writing wizard saves the person responsible: one
        // row, read once, of one state with the rest.
        {"the person responsible saved while the run reads", {}, [](const std::shared_ptr<db::Database>& d) {
             db::Query q(d);
             q.SetSQL("update BD8Resp set NoResponsavelArquivo = 'OUTRO RESPONSAVEL'");
             q.ExecSQL();
         }, kWritten},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& f : newFiles()) QFile::remove(transmit(f));
        db::FilesState checked;
        ASSERT_EQ(check(chosen, checked), 0) << "the declaration as stored is sound";
        if (c.afterTheCheck) ASSERT_TRUE(InAnotherCopy(program.dataFolder(), c.afterTheCheck));
        BarHost host;
        if (c.whileTheRunReads)
            host.then = [&] { EXPECT_TRUE(InAnotherCopy(program.dataFolder(), c.whileTheRunReads)); };
        WriteRequest r;
        r.establishments = &chosen;
        r.dataFolder = program.dataFolder();
        r.generationDate = "15012010";
        r.generationTime = "101500";
        r.checkedState = &checked;
        WriterState state;
        EXPECT_EQ(WriteDeclarationFile(r, state, host), c.result);
        EXPECT_FALSE(host.then) << "the run never set its bar to 0";
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
        EXPECT_EQ(QDir(transmit()).entryList({"*.tmp"}, QDir::Files), QStringList());
        expectEarlierFileKept();
        if (c.result != kWritten) {
            EXPECT_EQ(newFiles(), QStringList());
            EXPECT_FALSE(dmLobrix->dbZuvo->tableExists("te8ProID.db")) << "a summary of no file";
        } else {
            expectNewFileAccepted(4);
        }
        startAgain();
    }
}

// The writer's process not run for most of a second amid an establishment's
// contracts (a busy machine), beside another copy that saves into them
// without pause: a save that waits for the writer's read past its usual
// wait is told why and waits on; none is refused.
TEST_F(WrittenAsChecked, ASaveWaitingForTheWritersReadIsNotRefused) {
    const QList<EstablishmentKey> chosen{keyOf(1), keyOf(2)};
    OtherCopyWorking other(program.dataFolder(), [](const std::shared_ptr<db::Database>& d, int round) {
        SetHours(1, 3, QString::number(10 + round % 30))(d);
    });
    class Stopping : public forms::ProgressHost {
    public:
        void SetProgress(int position) override {
            // After the first contract of the first establishment, its second still to read.
            if (position == 2) QThread::msleep(600);
        }
    } host;
    WriteRequest r;
    r.establishments = &chosen;
    r.dataFolder = program.dataFolder();
    r.generationDate = "15012010";
    r.generationTime = "101500";
    WriterState state;
    // Written, or not named when a save got in between its reads.
    const int result = WriteDeclarationFile(r, state, host);
    EXPECT_TRUE(result == kWritten || result == kWriteChanged) << result;
    EXPECT_EQ(other.Refused(), 0);
    EXPECT_GT(other.Stop(), 0);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
}

// The writing wizard: another copy saves into a chosen establishment after
// the check passed, while the user types the date. On Next the wizard says
// that the declaration changed and checks it again: what that check finds
// wrong stops on the errors page with nothing written; what it passes is
// written, the saved contract with it.
TEST_F(WrittenAsChecked, TheWritingWizardChecksAgainWhatAnotherCopySavedAfterItsCheck) {
    struct Case {
        const char* what;
        Save save;
        const char* error;  // the check's finding; none: written
    } cases[] = {
        {"a contract of 60 weekly hours", AddContract(1, kSixtyHours), "0250"},
        {"an establishment left open in its form", LeaveOpen(2), "1677"},
        {"a sound contract", AddContract(1), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        FormsScript script;
        bool errorsPage = false;
        QStringList errors;
        throughToTheDate(script);
        script.expect("fmGravaDecl03", [&](QWidget* p) {
            EXPECT_FALSE(child<QFrame>(p, "paConcluir")->isHidden()) << "the check found something";
            EXPECT_TRUE(InAnotherCopy(program.dataFolder(), c.save));
            dateDriveAndNext(p);
            if (c.error) {
                errorsPage = p->isVisible() && !child<QFrame>(p, "paErros")->isHidden() &&
                             !child(p, "bbAvancar")->isEnabled();
                errors = errorsFound();
                clickChild(p, "bbCancelar");
            }
            return int(forms::mrNone);
        });
        if (!c.error)
            script.expect("fmGravaDecl04", [](QWidget* p) { clickChild(p, "bbFechar"); return int(forms::mrNone); });
        ShowGravaDecl();
        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
        EXPECT_EQ(script.pending(), 0);
        EXPECT_EQ(boxes.codes(), QStringList{"1064"}) << boxes.texts().join('|').toStdString();
        expectEarlierFileKept();
        if (c.error) {
            EXPECT_TRUE(errorsPage);
            EXPECT_TRUE(errors.contains(c.error)) << errors.join(',').toStdString();
            EXPECT_EQ(newFiles(), QStringList());
        } else {
            expectNewFileAccepted(5);
        }
        startAgain();
    }
}

// The writing wizard beside a colleague who never stops saving: a second
// process puts a round's weekly hours into a contract of each chosen
// establishment, in one transaction, again and again through the whole
// wizard. The wizard finds the declaration changed since its check (1064),
// checks it again and writes what that check passed: the file holds both
// contracts of one round, the program's analyser and check accept it, a
// check alone of that round's state passes it, and none of the other copy's
// saves was refused (those that met the held declaration waited for it).
TEST_F(WrittenAsChecked, TheWritingWizardWritesBesideACopyThatNeverStopsSaving) {
    const auto saveRound = [](const std::shared_ptr<db::Database>& d, int round) {
        db::Transaction tx(*d);
        db::Query q(d);
        q.SetSQL(QStringLiteral("update BD8Vinc set HoSemanaisEmpregado = :h where CoPisPasepEmpregado in ('%1', '%2')")
                     .arg(valid::ContractPis(2), valid::ContractPis(4)));
        q.ParamByName("h").AsString = QString::number(10 + round % 30);
        q.ExecSQL();
        tx.commit();
    };
    for (const int pauseMs : {100, 0}) {
        SCOPED_TRACE(pauseMs ? "a save every 100 ms" : "saves without pause");
        boxes.clear();
        OtherCopyWorking other(program.dataFolder(), [=](const std::shared_ptr<db::Database>& d, int round) {
            saveRound(d, round);
            if (pauseMs) QThread::msleep(pauseMs);
        });
        FormsScript script;
        throughToTheDate(script);
        script.expect("fmGravaDecl03", [&](QWidget* p) {
            // The user types the date while the other copy saves on.
            const int from = other.Done();
            QElapsedTimer waited;
            waited.start();
            while (other.Done() < from + 2 && waited.elapsed() < 5000) QThread::msleep(5);
            dateDriveAndNext(p);
            return int(forms::mrNone);
        });
        script.expect("fmGravaDecl04", [](QWidget* p) { clickChild(p, "bbFechar"); return int(forms::mrNone); });
        ShowGravaDecl();
        EXPECT_EQ(other.Refused(), 0);
        EXPECT_GT(other.Stop(), 0);
        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
        EXPECT_EQ(script.pending(), 0);
        EXPECT_EQ(boxes.codes(), QStringList{"1064"}) << boxes.texts().join('|').toStdString();
        expectEarlierFileKept();
        // The analyser loads the file into the working tables: both contracts of one round.
        expectNewFileAccepted(4);
        const QString hours = loadedHours(2);
        EXPECT_FALSE(hours.isEmpty());
        EXPECT_EQ(loadedHours(4), hours) << "both contracts of one state";
        // A check alone of that round's state passes it.
        saveRound(dmLobrix->dbZuvo, hours.toInt() - 10);
        db::FilesState alone;
        EXPECT_EQ(check({keyOf(1), keyOf(2)}, alone), 0);
        startAgain();
    }
}

// The amendment wizard checks and writes its own copy of the chosen rows,
// which no other copy opens: another copy's saves into the chosen
// establishment after the check stay out of the file, which holds what was
// checked and which the program's analyser and check accept.
TEST_F(WrittenAsChecked, TheAmendmentWritesTheCopyItChecked) {
    struct Case {
        const char* what;
        Save save;
    } cases[] = {
        {"60 weekly hours on a chosen contract", SetHours(1, 2, "60")},
        {"the establishment left open in its form", LeaveOpen(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        FormsScript script;
        script.expect("fmRetifRegras", [](QWidget* p) { clickChild(p, "BtOk"); return int(forms::mrNone); });
        script.expect("fmretifdecl01", [](QWidget* p) { clickChild(p, "bbAvancar"); return int(forms::mrNone); });
        script.expect("fmRetifDecl02", [](QWidget* p) {
            tickLine(child<forms::TickList>(p, "clEmpresas"), 1);
            auto* contracts = child<forms::TickList>(p, "clVinculos");
            tickLine(contracts, 0);
            tickLine(contracts, 1);
            clickChild(p, "bbAvancar");
            return int(forms::mrNone);
        });
        script.expect("fmGravaDecl01", [](QWidget* p) { clickChild(p, "bbAvancar"); return int(forms::mrNone); });
        script.expect("fmGravaDecl03", [&](QWidget* p) {
            EXPECT_FALSE(child<QFrame>(p, "paConcluir")->isHidden()) << "the check found something";
            EXPECT_TRUE(InAnotherCopy(program.dataFolder(), c.save));
            dateDriveAndNext(p, true);
            return int(forms::mrNone);
        });
        script.expect("fmGravaDecl04", [](QWidget* p) { clickChild(p, "bbFechar"); return int(forms::mrNone); });
        ShowRetifDecl(nullptr);
        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
        EXPECT_EQ(script.pending(), 0);
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
        expectEarlierFileKept();
        EXPECT_TRUE(expectNewFileAccepted(2).endsWith("R.dec")) << newFiles().join(',').toStdString();
        EXPECT_EQ(loadedHours(2), "44");
        startAgain();
    }
}

// Back at their choice after a check the user stopped, both wizards read
// their list again: it shows the establishment another copy made meanwhile,
// and what was ticked stays ticked.
TEST_F(WrittenAsChecked, BackAtTheChoiceAfterAStoppedCheckTheListShowsWhatAnotherCopyMade) {
    addContractsForALongCheck(1);
    const EstablishmentKey made = keyOf(7);
    const Save make = [](const std::shared_ptr<db::Database>& d) {
        db::Table emp(d, "Bd8emp.DB");
        emp.Open();
        valid::Append(emp, valid::Establishment(7, 0));
    };
    // The other copy makes an establishment; the user stops the check once
    // it runs ("Deseja interromper?": Yes), then goes back.
    const auto stopTheCheck = [&](QWidget* p) {
        EXPECT_TRUE(InAnotherCopy(program.dataFolder(), make));
        boxes.answer("mrYes");
        gui::whenBusy(static_cast<forms::WizardPage*>(p), [p] { clickChild(p, "bbCancelar"); });
        clickChild(p, "bbAvancar");
        EXPECT_FALSE(child<QFrame>(p, "paDadosResp")->isHidden()) << "back at the person responsible's data";
        clickChild(p, "bbVoltar");
    };
    // The list's line of an establishment, or -1.
    const auto lineOf = [](forms::TickList* list, const EstablishmentKey& key) {
        for (int i = 0; i < list->count(); ++i)
            if (LineEstablishment(list, i) == key) return i;
        return -1;
    };
    {
        SCOPED_TRACE("the writing wizard");
        FormsScript script;
        int madeLine = -1;
        bool tickKept = false;
        script.expect("fmGravaDecl00", [](QWidget* p) { clickChild(p, "bbAvancar"); return int(forms::mrNone); });
        script.expect("fmGravaDecl02", [&](QWidget* p) {
            auto* list = child<forms::TickList>(p, "clEmpresas");
            tickLine(list, 1);
            clickChild(p, "bbAvancar");
            madeLine = lineOf(list, made);
            tickKept = list->IsTicked(lineOf(list, keyOf(1))) && forms::CountTickedItems(list) == 1;
            clickChild(p, "bbCancelar");
            return int(forms::mrNone);
        });
        script.expect("fmGravaDecl01", [&](QWidget* p) {
            stopTheCheck(p);
            return int(forms::mrNone);
        });
        ShowGravaDecl();
        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
        EXPECT_EQ(script.pending(), 0);
        EXPECT_GE(madeLine, 0) << "the establishment made meanwhile is not in the list";
        EXPECT_TRUE(tickKept);
    }
    {
        SCOPED_TRACE("the amendment wizard");
        db::Query drop(dmLobrix->dbZuvo);
        drop.SetSQL("delete from BD8Emp where CoCgcCeiEstabelecimento = :i");
        drop.ParamByName("i").AsString = made.inscription;
        drop.ExecSQL();
        FormsScript script;
        int madeLine = -1;
        bool choiceKept = false;
        script.expect("fmRetifRegras", [](QWidget* p) { clickChild(p, "BtOk"); return int(forms::mrNone); });
        script.expect("fmretifdecl01", [](QWidget* p) { clickChild(p, "bbAvancar"); return int(forms::mrNone); });
        script.expect("fmRetifDecl02", [&](QWidget* p) {
            auto* list = child<forms::TickList>(p, "clEmpresas");
            auto* contracts = child<forms::TickList>(p, "clVinculos");
            tickLine(list, 1);
            gui::click(child<QCheckBox>(p, "ckSelecVinculos"));
            const int chosen = forms::CountTickedItems(contracts);
            clickChild(p, "bbAvancar");
            madeLine = lineOf(list, made);
            choiceKept = list->IsTicked(lineOf(list, keyOf(1))) && forms::CountTickedItems(list) == 1 &&
                         chosen == 1502 && forms::CountTickedItems(contracts) == chosen;
            clickChild(p, "bbCancelar");
            return int(forms::mrNone);
        });
        script.expect("fmGravaDecl01", [&](QWidget* p) {
            stopTheCheck(p);
            return int(forms::mrNone);
        });
        ShowRetifDecl(nullptr);
        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
        EXPECT_EQ(script.pending(), 0);
        EXPECT_GE(madeLine, 0) << "the establishment made meanwhile is not in the list";
        EXPECT_TRUE(choiceKept);
    }
}

// The writing wizard with "Seleciona / Desmarca todas" ticked, its check
// stopped by the user (Cancelar, Sim) after another copy moved an
// establishment's contracts to a new establishment: the wizard goes back to
// its choice read again, where "todas" covers the new establishment, and
// what the user then chooses is what is checked and written.
TEST_F(WrittenAsChecked, AStoppedCheckLeadsBackToTheChoiceWhereTodasCoversWhatAnotherCopyMade) {
    addContractsForALongCheck(2);
    const EstablishmentKey moved = keyOf(7);
    FormsScript script;
    bool backAtTheChoice = false, movedTicked = false, allOthersTicked = false;
    script.expect("fmGravaDecl00", [](QWidget* p) { clickChild(p, "bbAvancar"); return int(forms::mrNone); });
    script.expect("fmGravaDecl02", [&](QWidget* p) {
        auto* list = child<forms::TickList>(p, "clEmpresas");
        gui::click(child<QCheckBox>(p, "ckSelecionarTudo"));
        EXPECT_EQ(forms::CountTickedItems(list), 3);
        clickChild(p, "bbAvancar");
        // Back here after the stopped check.
        backAtTheChoice = p->isVisible();
        const int line = lineOf(list, moved);
        movedTicked = line >= 0 && list->IsTicked(line);
        allOthersTicked = forms::CountTickedItems(list) == list->count() && list->count() == 4;
        // The user leaves out the one written before and the one emptied.
        tickLine(list, lineOf(list, keyOf(0)));
        tickLine(list, lineOf(list, keyOf(1)));
        clickChild(p, "bbAvancar");
        return int(forms::mrNone);
    });
    script.expect("fmGravaDecl01", [&](QWidget* p) {
        EXPECT_TRUE(InAnotherCopy(program.dataFolder(), MoveTo(1, 7)));
        boxes.answer("mrYes");
        gui::whenBusy(static_cast<forms::WizardPage*>(p), [p] { clickChild(p, "bbCancelar"); });
        clickChild(p, "bbAvancar");
        if (p->isVisible()) {
            ADD_FAILURE() << "the wizard stayed on the person responsible's data";
            clickChild(p, "bbCancelar");
        }
        return int(forms::mrNone);
    });
    script.expect("fmGravaDecl01", [](QWidget* p) { clickChild(p, "bbAvancar"); return int(forms::mrNone); });
    script.expect("fmGravaDecl03", [](QWidget* p) {
        dateDriveAndNext(p);
        return int(forms::mrNone);
    });
    script.expect("fmGravaDecl04", [](QWidget* p) { clickChild(p, "bbFechar"); return int(forms::mrNone); });
    ShowGravaDecl();
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_TRUE(backAtTheChoice);
    EXPECT_TRUE(movedTicked) << "the establishment another copy made is not ticked while todas is";
    EXPECT_TRUE(allOthersTicked);
    EXPECT_TRUE(boxes.texts().contains("Consistência interrompida pelo usuário")) << boxes.texts().join('|').toStdString();
    expectEarlierFileKept();
    // The third establishment's contracts and the two moved.
    expectNewFileAccepted(1502 + 2);
}

// The check done again on the writing page (another copy saved after the
// first check: 1064), stopped by the user: like a check stopped before it,
// it leads back to the choice read again, never to the date and drive of a
// check that no longer holds; from there the user writes what he sees.
TEST_F(WrittenAsChecked, AStoppedCheckAgainOnTheWritingPageLeadsBackToTheChoice) {
    addContractsForALongCheck(2);
    FormsScript script;
    int choices = 0;
    bool writingPageLeft = false;
    script.expect("fmGravaDecl00", [](QWidget* p) { clickChild(p, "bbAvancar"); return int(forms::mrNone); });
    script.expect("fmGravaDecl02", [&](QWidget* p) {
        auto* list = child<forms::TickList>(p, "clEmpresas");
        tickLine(list, 1);
        tickLine(list, 2);
        clickChild(p, "bbAvancar");
        // Back here after the stopped check again.
        choices += p->isVisible() ? 1 : 0;
        clickChild(p, "bbAvancar");
        return int(forms::mrNone);
    });
    script.expect("fmGravaDecl01", [](QWidget* p) { clickChild(p, "bbAvancar"); return int(forms::mrNone); });
    script.expect("fmGravaDecl03", [&](QWidget* p) {
        // A sound contract, numbered apart from the long check's.
        EXPECT_TRUE(InAnotherCopy(program.dataFolder(), AddContract(1, {}, 2001)));
        // 1064, then "Deseja interromper?".
        boxes.answer("mrOk").answer("mrYes");
        // Cancel once the check again runs, not during the writing before it.
        auto* watch = new QTimer(p);
        QObject::connect(watch, &QTimer::timeout, p, [p, watch] {
            auto* page = static_cast<forms::WizardPage*>(p);
            if (!page->IsBusy() || !child<QLabel>(p, "laGravando")->text().startsWith("Verificando")) return;
            watch->stop();
            clickChild(p, "bbCancelar");
        });
        watch->start(0);
        dateDriveAndNext(p);
        writingPageLeft = !p->isVisible();
        if (!writingPageLeft) clickChild(p, "bbCancelar");
        return int(forms::mrNone);
    });
    script.expect("fmGravaDecl01", [](QWidget* p) { clickChild(p, "bbAvancar"); return int(forms::mrNone); });
    script.expect("fmGravaDecl03", [](QWidget* p) {
        dateDriveAndNext(p);
        return int(forms::mrNone);
    });
    script.expect("fmGravaDecl04", [](QWidget* p) { clickChild(p, "bbFechar"); return int(forms::mrNone); });
    ShowGravaDecl();
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_TRUE(writingPageLeft) << "the writing page stayed on the date and drive of the check before";
    EXPECT_EQ(choices, 1);
    EXPECT_TRUE(boxes.codes().contains("1064")) << boxes.texts().join('|').toStdString();
    EXPECT_TRUE(boxes.texts().contains("Consistência interrompida pelo usuário")) << boxes.texts().join('|').toStdString();
    expectEarlierFileKept();
    expectNewFileAccepted(1500 + 2 + 2 + 1);
}

// Another copy makes, moves or empties an establishment after the user chose
// which to write: before anything is written the wizard says so (1065, not a
// check again) and brings the choice back read again; nothing is written
// from a set the user did not see. A change made before the check, which
// the check passes, is found by the writing itself.
TEST_F(WrittenAsChecked, AChoiceAnotherCopyChangedIsToldAndChosenAgainBeforeAnythingIsWritten) {
    struct Case {
        const char* what;
        Save beforeTheCheck;  // on the person responsible's page
        Save whileTheDate;    // on the date page
        EstablishmentKey listedAgain;  // a line the choice shows again
        int contractsShown;            // on that line
    } cases[] = {
        {"an establishment made before the check", Make(7), {}, keyOf(7), 0},
        {"an establishment made while the date is typed", {}, Make(7), keyOf(7), 0},
        {"a chosen establishment's contracts moved to a new one", {}, MoveTo(2, 7), keyOf(7), 2},
        {"a chosen establishment emptied", {}, Empty(2), keyOf(2), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        FormsScript script;
        QString shownAgain;
        int writtenMeanwhile = -1;
        script.expect("fmGravaDecl00", [](QWidget* p) { clickChild(p, "bbAvancar"); return int(forms::mrNone); });
        script.expect("fmGravaDecl02", [&](QWidget* p) {
            auto* list = child<forms::TickList>(p, "clEmpresas");
            tickLine(list, 1);
            tickLine(list, 2);
            clickChild(p, "bbAvancar");
            writtenMeanwhile = int(newFiles().size());
            const int line = lineOf(list, c.listedAgain);
            if (line >= 0) shownAgain = list->item(line)->text();
            clickChild(p, "bbCancelar");
            return int(forms::mrNone);
        });
        script.expect("fmGravaDecl01", [&](QWidget* p) {
            if (c.beforeTheCheck) EXPECT_TRUE(InAnotherCopy(program.dataFolder(), c.beforeTheCheck));
            clickChild(p, "bbAvancar");
            return int(forms::mrNone);
        });
        script.expect("fmGravaDecl03", [&](QWidget* p) {
            EXPECT_FALSE(child<QFrame>(p, "paConcluir")->isHidden()) << "the check found something";
            if (c.whileTheDate) EXPECT_TRUE(InAnotherCopy(program.dataFolder(), c.whileTheDate));
            dateDriveAndNext(p);
            return int(forms::mrNone);
        });
        ShowGravaDecl();
        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
        EXPECT_EQ(script.pending(), 0);
        EXPECT_EQ(boxes.codes(), QStringList{"1065"}) << boxes.texts().join('|').toStdString();
        EXPECT_EQ(writtenMeanwhile, 0);
        EXPECT_TRUE(shownAgain.endsWith(QStringLiteral("%1").arg(c.contractsShown, 6, 10, QLatin1Char('0'))))
            << "the choice shows the establishments as they stand now: " << shownAgain.toStdString();
        expectEarlierFileKept();
        EXPECT_FALSE(dmLobrix->dbZuvo->tableExists("te8ProID.db")) << "a summary of no file";
        startAgain();
    }
}

// The writing wizard asks whether to write over the file of the same name
// after it checked the declaration again (another copy saved after its
// check), so while the declaration would be held for the writing: while the
// box waits for the user, other copies save and read at once. Answered, the
// wizard finds that declaration changed meanwhile, checks it again and
// writes it, the save made during the box with it, without asking again.
TEST_F(WrittenAsChecked, WhileABoxOfTheWritingWaitsOtherCopiesSaveAndReadAtOnce) {
    const QList<EstablishmentKey> chosen{keyOf(1), keyOf(2)};
    {
        // The same choice written before: its file stands in the way.
        WriteRequest r;
        r.establishments = &chosen;
        r.dataFolder = program.dataFolder();
        r.generationDate = "15012010";
        r.generationTime = "101500";
        WriterState state;
        forms::ProgressHost quiet;
        ASSERT_EQ(WriteDeclarationFile(r, state, quiet), kWritten);
    }
    BoxesWithAMoment host(boxes);
    bool savedDuringTheBox = false, readDuringTheBox = false;
    host.atBox = [&](const msg::BoxRequest& box) {
        if (!box.text.contains("Autoriza gravar sobre?")) return;
        savedDuringTheBox = AtOnceInAnotherCopy(program.dataFolder(), AddContract(2));
        readDuringTheBox = AtOnceInAnotherCopy(program.dataFolder(), kReadTheContracts);
        boxes.answer("mrYes");
    };
    FormsScript script;
    throughToTheDate(script);
    script.expect("fmGravaDecl03", [&](QWidget* p) {
        EXPECT_TRUE(InAnotherCopy(program.dataFolder(), AddContract(1)));
        dateDriveAndNext(p);
        return int(forms::mrNone);
    });
    script.expect("fmGravaDecl04", [](QWidget* p) { clickChild(p, "bbFechar"); return int(forms::mrNone); });
    ShowGravaDecl();
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_TRUE(savedDuringTheBox) << "another copy's save waited for the box";
    EXPECT_TRUE(readDuringTheBox) << "another copy's read waited for the box";
    const QStringList said = boxes.texts();
    ASSERT_EQ(said.size(), 3) << said.join('|').toStdString();
    EXPECT_EQ(boxes.codes(), (QStringList{"1064", "", "1064"}));
    EXPECT_TRUE(said[1].contains("Autoriza gravar sobre?"));
    expectEarlierFileKept();
    // Both saves written: three contracts in each establishment.
    expectNewFileAccepted(6);
}

// While the writer reads the declaration for its file, another copy whose
// save would wait for those reads is told that this copy writes the
// declaration file, not merely that it reads it.
TEST_F(WrittenAsChecked, AWaitBehindTheWritersReadsSaysItWritesTheDeclarationFile) {
    const QList<EstablishmentKey> chosen{keyOf(1), keyOf(2)};
    class AskAmid : public forms::ProgressHost {
    public:
        explicit AskAmid(QString folder) : folder_(std::move(folder)) {}
        void SetProgress(int position) override {
            if (position != 2) return;
            asked = InAnotherCopy(folder_, [](const std::shared_ptr<db::Database>& d) {
                const auto awaited = db::Database::WhatHoldsUp(d->folder(), {}, true);
                const QString what = awaited ? awaited->what : QString();
                if (what != "que outra cópia do LOBRIX libere a declaração, cujo arquivo ela está gravando")
                    throw std::runtime_error("told: " + what.toStdString());
            });
        }
        bool asked = false;

    private:
        QString folder_;
    } host(program.dataFolder());
    WriteRequest r;
    r.establishments = &chosen;
    r.dataFolder = program.dataFolder();
    r.generationDate = "15012010";
    r.generationTime = "101500";
    WriterState state;
    EXPECT_EQ(WriteDeclarationFile(r, state, host), kWritten);
    EXPECT_TRUE(host.asked);
}

// A box of the writer's run waits for its user with nothing of the
// declaration held: while "Deseja interromper?" waits (Cancel pressed amid
// the contracts), another copy saves at once. Answered No, the run finds
// that commit and ends at once, nothing more written and nothing named,
// rather than write on from a state it can no longer vouch for.
TEST_F(WrittenAsChecked, WhileTheWritersBoxWaitsAnotherCopySavesAndTheRunEndsOnIt) {
    const QList<EstablishmentKey> chosen{keyOf(1), keyOf(2)};
    // Bytes the run writes into its part.
    qint64 written = 0;
    class CountingPart : public PartFile {
    public:
        explicit CountingPart(qint64& bytes) : bytes_(bytes), disk_(MakeDiskPartFile()) {}
        bool Create(const QString& path) override { return disk_->Create(path); }
        bool Write(const QByteArray& b) override {
            bytes_ += b.size();
            return disk_->Write(b);
        }
        bool Close() override { return disk_->Close(); }
        bool DiskFull() const override { return disk_->DiskFull(); }
        bool Made(struct stat* st) const override { return disk_->Made(st); }

    private:
        qint64& bytes_;
        std::unique_ptr<PartFile> disk_;
    };
    SetPartFileFactory([&] { return std::make_unique<CountingPart>(written); });
    // The user presses Cancel once the first contract is written.
    class CancelAmid : public forms::ProgressHost {
    public:
        void SetProgress(int position) override {
            if (position == 2) CancelWriting();
        }
    } host;
    BoxesWithAMoment boxHost(boxes);
    qint64 writtenAtTheBox = -1;
    bool saved = false;
    boxHost.atBox = [&](const msg::BoxRequest&) {
        writtenAtTheBox = written;
        saved = AtOnceInAnotherCopy(program.dataFolder(), AddContract(2));
    };
    boxes.answer("mrNo");
    WriteRequest r;
    r.establishments = &chosen;
    r.dataFolder = program.dataFolder();
    r.generationDate = "15012010";
    r.generationTime = "101500";
    WriterState state;
    EXPECT_EQ(WriteDeclarationFile(r, state, host), kWriteChanged);
    SetPartFileFactory({});
    EXPECT_EQ(boxes.texts(), QStringList{"Deseja interromper?"});
    EXPECT_TRUE(saved) << "the other copy's save waited for the box";
    EXPECT_EQ(written, writtenAtTheBox) << "the run wrote on after the box";
    EXPECT_EQ(newFiles(), QStringList());
    EXPECT_EQ(QDir(transmit()).entryList({"*.tmp"}, QDir::Files), QStringList());
    EXPECT_FALSE(dmLobrix->dbZuvo->tableExists("te8ProID.db")) << "a summary of no file";
}

// The state a check vouched for names each file by what it is, not only by
// its change counter: another copy that puts in the contracts' place a
// copy of the file whose counter stands where the checked one stood (a
// restore of another version) is found out, and nothing unchecked written.
TEST_F(WrittenAsChecked, AContractsFileReplacedWithTheSameCounterIsNotTakenForTheOneChecked) {
    const QList<EstablishmentKey> chosen{keyOf(1), keyOf(2)};
    const QString contracts = dmLobrix->dbZuvo->resolve("Bd8vinc.DB");
    const QString other = program.dataFolder() + "/outra-versao.db";
    ASSERT_TRUE(QFile::copy(contracts, other));
    // The other version: a contract of 60 weekly hours; the declaration
    // itself a sound change, so that both counters stand one commit on.
    const auto sixty = [](const QString& path) {
        sqlite3* c = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &c), SQLITE_OK);
        const QString sql = "update Bd8vinc set HoSemanaisEmpregado = '60' where CoPisPasepEmpregado = '" +
                            valid::ContractPis(2) + "'";
        EXPECT_EQ(sqlite3_exec(c, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(c);
    };
    sixty(other);
    SetHours(1, 3, "40")(dmLobrix->dbZuvo);
    db::FilesState checked;
    ASSERT_EQ(check(chosen, checked), 0);
    ASSERT_TRUE(InAnotherCopy(program.dataFolder(), [&](const std::shared_ptr<db::Database>&) {
        if (::rename(QFile::encodeName(other).constData(), QFile::encodeName(contracts).constData()) != 0)
            throw std::runtime_error("not replaced");
    }));
    ASSERT_EQ(db::StateOfFiles(*dmLobrix->dbZuvo, {"Bd8vinc.DB"}).files[0].changes,
              checked.files[1].changes) << "the replacing file's counter is the one checked";
    WriteRequest r;
    r.establishments = &chosen;
    r.dataFolder = program.dataFolder();
    r.generationDate = "15012010";
    r.generationTime = "101500";
    r.checkedState = &checked;
    WriterState state;
    forms::ProgressHost quiet;
    EXPECT_EQ(WriteDeclarationFile(r, state, quiet), kWriteChanged);
    EXPECT_EQ(newFiles(), QStringList());
}
