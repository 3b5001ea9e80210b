#include "platform/AppPaths.h"
#include "platform/db/Database.h"
#include "platform/db/OwnTables.h"
#include "platform/db/Table.h"
#include "platform/os/SingleInstance.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/LobrixApplication.h"
#include "rules/ugCriticaDeclaracao.h"
#include "shell/startup/LobrixStartup.h"
#include "shell/ProgramState.h"
#include "shell/UdmLobrix.h"
#include "shell/startup/Ugvertab.h"
#include "shell/DeclarationTables.h"
#include "shell/backup/backup.h"
#include "shell/udmEntradaDados.h"
#include "shell/backup/ufmBackup00.h"
#include "shell/backup/ufmRestore00.h"
#include "shell/ufmLOBRIX.h"
#include "shell/startup/ugMultInst.h"
#include "entry/EntryCommands.h"
#include "entry/ufmConEmpreg.h"
#include "entry/ufmConEstab.h"
#include "shell/LobrixCommand.h"
#include "shell/backup/RestoreSwap.h"
#include "support/CrashChild.h"
#include "support/DataFolder.h"
#include "support/FormsScript.h"
#include "support/GuardFolder.h"
#include "support/GuiDriver.h"
#include "support/NextStart.h"
#include "support/OtherCopy.h"
#include "support/ScriptedWaits.h"
#include "support/ScriptedMessages.h"
#include "support/Builders.h"
#include "support/ValidDeclaration.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <cstdio>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// A program folder with the guard's folders of its own, so the guards see no
// other copy.
struct StartupFixture : ::testing::Test {
    TempProgramFolder program;
    OwnGuardFolder locks;
    ~StartupFixture() override { EndProgram(); }
    QString tablePath(const QString& name) const {
        return db::Database::forFolder(program.dataFolder())->resolve(name);
    }
};

int mainWindowCount() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TfmLOBRIX*>(w)) ++n;
    return n;
}

QByteArray fileDigest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

// Writes rows straight into a table file, past the store's own checks.
void execOnFile(const QString& path, const char* sql) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &h), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(h, sql, nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(h);
}

}  // namespace

TEST_F(StartupFixture, MissingPostcodeTableStopsTheStart) {
    ASSERT_TRUE(QFile::remove(tablePath("TBUFCEP.DB")));
    ScriptedMessages boxes;
    boxes.answer("mrOk");
    EXPECT_EQ(StartProgram(), StartOutcome::MissingFiles);
    EXPECT_EQ(boxes.texts(),
              QStringList{"Faltam arquivos para execução do sistema. Instale novamente o LOBRIX."});
    EXPECT_EQ(boxes.shown().at(0).kind, msg::BoxKind::Warning);
    EXPECT_EQ(dmLobrix, nullptr);
    EXPECT_EQ(fmLOBRIX, nullptr);
    EXPECT_EQ(mainWindowCount(), 0);
}

TEST_F(StartupFixture, EveryRequiredFileIsTestedWithoutRegardToCase) {
    EXPECT_EQ(RequiredTableFiles().size(), 25);
    EXPECT_EQ(StartupIndexes().size(), 24);
    // The shipped folder names its files in mixed case ("Tb8raca.DB").
    EXPECT_TRUE(CheckTablesAtStartup());
    for (const StartupIndex& si : StartupIndexes())
        EXPECT_FALSE(si.index.fields.isEmpty()) << si.indexFile.toStdString();
}

TEST_F(StartupFixture, DroppedMessageIndexIsBackAndResponsibleTableUntouched) {
    auto database = db::Database::forFolder(program.dataFolder());
    database->dropIndex("TB8MSG.DB", "Main");
    ASSERT_FALSE(database->indexExists("TB8MSG.DB", "Main"));
    const QString resp = tablePath("BD8RESP.DB");
    const QByteArray before = fileDigest(resp);
    const QDateTime modified = QFileInfo(resp).lastModified();

    ScriptedMessages boxes;
    ASSERT_EQ(StartProgram(), StartOutcome::Started);
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_TRUE(database->indexExists("TB8MSG.DB", "Main"));
    const QList<db::IndexDef> ix = database->indexes("TB8MSG.DB");
    ASSERT_FALSE(ix.isEmpty());
    EXPECT_TRUE(ix.at(0).primary);
    EXPECT_EQ(ix.at(0).fields, QStringList{"NuMensagem"});
    EXPECT_EQ(fileDigest(resp), before);
    EXPECT_EQ(QFileInfo(resp).lastModified(), modified);
    EXPECT_NE(dmLobrix, nullptr);
    EXPECT_NE(dmEntradaDados, nullptr);
    EXPECT_EQ(mainWindowCount(), 1);
}

TEST_F(StartupFixture, CaseInsensitiveStateIndexIsRebuiltAsSuch) {
    auto database = db::Database::forFolder(program.dataFolder());
    database->dropIndex("TBUF.DB", "ISgUf");
    ScriptedMessages boxes;
    ASSERT_EQ(StartProgram(), StartOutcome::Started);
    const QList<db::IndexDef> ix = database->indexes("TBUF.DB");
    auto it = std::find_if(ix.begin(), ix.end(), [](const db::IndexDef& d) { return d.name == "ISgUf"; });
    ASSERT_NE(it, ix.end());
    EXPECT_TRUE(it->caseInsensitive);
    EXPECT_FALSE(it->primary);
}

// A Dados made before the index of foreign contracts gets it at a start
// alone on the table; while another copy has the table open the start goes
// on without it, with no word to the user (the counts are the same, slower).
TEST_F(StartupFixture, AnOlderDadosGetsTheIndexOfForeignContractsAtAStartAloneOnTheTable) {
    auto database = db::Database::forFolder(program.dataFolder());
    database->dropIndex("BD8VINC.DB", "IEstrangeiros");
    {
        OtherCopyHolding otherCopy(tablePath("BD8VINC.DB"), OtherCopyHolding::Hold::Open);
        ScriptedMessages boxes;
        ASSERT_EQ(StartProgram(), StartOutcome::Started);
        EXPECT_TRUE(boxes.shown().isEmpty());
        EXPECT_FALSE(database->indexExists("BD8VINC.DB", "IEstrangeiros"));
        EndProgram();
    }
    ScriptedMessages boxes;
    ASSERT_EQ(StartProgram(), StartOutcome::Started);
    EXPECT_TRUE(boxes.shown().isEmpty());
    const QList<db::IndexDef> ix = database->indexes("BD8VINC.DB");
    auto it = std::find_if(ix.begin(), ix.end(), [](const db::IndexDef& d) { return d.name == "IEstrangeiros"; });
    ASSERT_NE(it, ix.end());
    EXPECT_EQ(it->fields, QStringList({"AnBase", "CoCgcCeiEstabelecimento", "NuPrefixoEstabelecimento"}));
    EXPECT_EQ(it->where, DeclarationTables::ForeignContract());
}

TEST_F(StartupFixture, IndexThatCannotBeRebuiltWarnsAndTheStartGoesOn) {
    // A backup holds the declaration tables only: a lookup table comes back
    // with a new installation.
    const struct {
        const char* file;
        const char* table;
        const char* advice;
    } cases[] = {
        {"TB8NACIO.DB", "tb8NACIO", "Instale novamente o LOBRIX."},
        {"BD8EMP.DB", "Bd8emp", "Utilize a opção Utilitários, Cópia de Segurança, Restaurar."},
    };
    auto database = db::Database::forFolder(program.dataFolder());
    execOnFile(tablePath("BD8EMP.DB"), "INSERT INTO Bd8emp (AnBase, CoCgcCeiEstabelecimento) VALUES ('2009', '1')");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        database->dropIndex(c.file, "Main");
        // Two rows of one key, as an interrupted run can leave them.
        execOnFile(tablePath(c.file), QStringLiteral("INSERT INTO \"%1\" SELECT * FROM \"%1\" WHERE rowid = "
                                                     "(SELECT min(rowid) FROM \"%1\")")
                                          .arg(c.table)
                                          .toUtf8()
                                          .constData());
        ScriptedMessages boxes;
        boxes.acceptOkBoxes();
        ASSERT_EQ(StartProgram(), StartOutcome::Started);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().at(0).kind, msg::BoxKind::Warning);
        // The cause in the program's words, not the statement that failed.
        EXPECT_EQ(boxes.texts().at(0), QStringLiteral("Não foi possível recriar o índice do arquivo %1:\nhá registros "
                                                      "repetidos na chave do índice.\n%2")
                                           .arg(c.file, QString::fromUtf8(c.advice)));
        EXPECT_EQ(mainWindowCount(), 1);
        EndProgram();
        database->exec(QStringLiteral("DELETE FROM %1.\"%2\" WHERE rowid = (SELECT max(rowid) FROM %1.\"%2\")")
                           .arg(database->attach(c.file).schema, database->attach(c.file).table));
    }
}

TEST_F(StartupFixture, BusyTableWarnsWithTheEngineTextAndTheStartGoesOn) {
    auto database = db::Database::forFolder(program.dataFolder());
    database->dropIndex("TB8CBO.DB", "Main");
    db::TableLock holder(tablePath("TB8CBO.DB"), true);  // another user's exclusive hold
    ScriptedMessages boxes;
    boxes.acceptOkBoxes();
    EXPECT_FALSE(RecreateIndexFile("TB8CBO.PX", StartupIndexes().at(3).index));
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().at(0).startsWith("Nenhum usuário pode estar usando o sistema: \"Table is busy"));
    EXPECT_TRUE(boxes.texts().at(0).endsWith("\""));
}

TEST_F(StartupFixture, IndexFileNameWithoutDotIsRefused) {
    ScriptedMessages boxes;
    boxes.acceptOkBoxes();
    EXPECT_FALSE(RecreateIndexFile("TB8MSGPX", db::IndexDef{"Main", {"NuMensagem"}, true, false}));
    EXPECT_EQ(boxes.texts(), QStringList{"Parâmetro TabelaIndice deve conter nome da Tabela.indice"});
    EXPECT_EQ(TableFileOfIndexFile("TBUF.XG0"), "TBUF.DB");
    EXPECT_EQ(TableFileOfIndexFile("tbEmpreg.PX"), "tbEmpreg.DB");
}

TEST_F(StartupFixture, SecondStartInTheSameSessionOpensNoSecondWindow) {
    ScriptedMessages boxes;
    ASSERT_EQ(StartProgram(), StartOutcome::Started);
    TfmLOBRIX* first = fmLOBRIX;
    // The first stage finds the running copy and ends without a word.
    EXPECT_EQ(StartProgram(), StartOutcome::OtherInstance);
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(fmLOBRIX, first);
    EXPECT_EQ(mainWindowCount(), 1);
}

// The first stage finds a running copy whose window cannot be woken (it
// does not answer): the second start says so instead of ending unseen.
TEST_F(StartupFixture, SecondStartThatCannotWakeTheRunningCopySaysSo) {
    os::NamedMutex running(QString::fromLatin1(kMultInstMutexName));
    ScriptedMessages boxes;
    boxes.acceptOkBoxes();
    EXPECT_EQ(StartProgram(), StartOutcome::OtherInstance);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0).kind, msg::BoxKind::Warning);
    EXPECT_TRUE(boxes.texts().at(0).startsWith(
        "O LOBRIX já está sendo executado neste computador, mas a janela dele não respondeu."));
    EXPECT_EQ(mainWindowCount(), 0);
}

TEST_F(StartupFixture, SecondStageShowsAlreadyRunning) {
    os::NamedMutex running("Lobrix");
    ScriptedMessages boxes;
    boxes.answer("mrOk");
    EXPECT_EQ(StartProgram(), StartOutcome::AlreadyRunning);
    EXPECT_EQ(boxes.texts(), QStringList{"Este programa já está sendo executado."});
    EXPECT_EQ(boxes.shown().at(0).kind, msg::BoxKind::Error);
    EXPECT_EQ(mainWindowCount(), 0);
}

TEST_F(StartupFixture, MissingOutputFolderIsCreated) {
    ASSERT_TRUE(QDir(program.path() + "Transmite").removeRecursively());
    ScriptedMessages boxes;
    ASSERT_EQ(StartProgram(), StartOutcome::Started);
    EXPECT_TRUE(QFileInfo(program.path() + "Transmite").isDir());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(StartupFixture, LockFolderThatCannotBeWrittenIsNamedAndTheProgramEnds) {
    // A plain file where the folder should be: no lock can be made under it,
    // whoever runs the program.
    const QString blocked = locks.filePath("not-a-folder");
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    os::SetLockFolder(blocked);
    ScriptedMessages boxes;
    boxes.answer("mrOk");
    EXPECT_EQ(StartProgram(), StartOutcome::Failed);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().at(0).contains(QDir::toNativeSeparators(blocked)));
    EXPECT_TRUE(boxes.texts().at(0).contains("não permite gravação"));
    EXPECT_EQ(boxes.shown().at(0).kind, msg::BoxKind::Error);
    EXPECT_EQ(mainWindowCount(), 0);
}

TEST_F(StartupFixture, ATemporaryFolderThatDoesNotExistIsNamedAndTheProgramEnds) {
    // The guard's locks go to the system's temporary folder, which TMPDIR
    // names; the fixture gives TMPDIR back.
    const QString missing = locks.filePath("sumida/tmp");
    qputenv("TMPDIR", QFile::encodeName(missing));
    os::SetLockFolder(QString());
    ScriptedMessages boxes;
    boxes.answer("mrOk");
    EXPECT_EQ(StartProgram(), StartOutcome::Failed);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(boxes.texts().at(0),
              QStringLiteral("O programa não pode ser iniciado: a pasta \"%1\" não existe.\nO programa grava nela a "
                             "marca de que está em execução; crie essa pasta (ou indique outra pasta temporária) e "
                             "inicie o programa novamente.")
                  .arg(QDir::toNativeSeparators(missing)));
    EXPECT_EQ(mainWindowCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST(StartupProcess, SecondProgramEndsWhileTheFirstRuns) {
    const QString program = QStringLiteral(LOBRIX_BINARY_DIR "/lobrix");
    ASSERT_TRUE(QFileInfo::exists(program));
    // A temporary folder of its own, the copies' TMPDIR, so another copy run by
    // the same user elsewhere (a developer's session, a parallel test) cannot
    // hold the guard meanwhile.
    OwnGuardFolder tmp;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    ASSERT_EQ(env.value("TMPDIR"), tmp.path());
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted());
    // Wait until the first copy holds its name: on a loaded machine a start
    // can take seconds.
    QElapsedTimer t;
    t.start();
    while (!os::NamedMutexExists("Lobrix") && t.elapsed() < 30000) QThread::msleep(50);
    ASSERT_TRUE(os::NamedMutexExists("Lobrix"));

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(program, {});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    // A copy that dies leaves no guard behind: the next start goes ahead.
    first.kill();
    first.waitForFinished(30000);
    EXPECT_FALSE(os::NamedMutexExists("Lobrix"));
    EXPECT_FALSE(os::NamedMutexExists("This is a unique string!"));
}

namespace {

// A file named like a table that is not that table, made in one of the ways
// a disk, a copy or a user can leave it.
void makeHalf(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(f.size() / 2));
}
void makeEmpty(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
}
void makeRandom(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray noise(8192, Qt::Uninitialized);
    for (int i = 0; i < noise.size(); ++i) noise[i] = char((i * 7919 + 13) % 251);
    f.write(noise);
}
void makeForeign(const QString& path) {
    ASSERT_TRUE(QFile::remove(path));
    execOnFile(path, "CREATE TABLE Clientes (Nome TEXT, Saldo REAL); INSERT INTO Clientes VALUES ('A', 1.5)");
}
void makeFolder(const QString& path) {
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path + "/sub"));
}

QByteArray snapshotOf(const QString& path) {
    if (QFileInfo(path).isDir()) return "<folder>" + QDir(path).entryList(QDir::AllEntries | QDir::Hidden).join(',').toUtf8();
    return fileDigest(path);
}

}  // namespace

TEST_F(StartupFixture, TableFileThatIsNotItsTableIsNamedAndNeverWritten) {
    // Bd8vinc with enough rows that half of it cuts pages away.
    execOnFile(tablePath("BD8VINC.DB"),
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
               "INSERT INTO Bd8vinc (AnBase, CoCgcCeiEstabelecimento, NuPrefixoEstabelecimento, CoPisPasepEmpregado, "
               "NoEmpregado) SELECT '2009', '11222333000181', '00', printf('%011d', i), printf('EMPREGADO %d', i) FROM n");
    struct Case {
        const char* what;
        const char* file;
        void (*make)(const QString&);
        const char* advice;
    };
    // A declaration table offers the restore of a backup (declined here).
    const char* restore = "Deseja restaurar agora a cópia de segurança mais recente da declaração?";
    const QList<Case> cases = {
        {"half a table", "BD8VINC.DB", makeHalf, restore},
        {"no bytes", "BD8EMP.DB", makeEmpty, restore},
        {"random bytes", "BD8RESP.DB", makeRandom, restore},
        {"another database", "BD8EMP.DB", makeForeign, restore},
        {"a folder", "BD8VINC.DB", makeFolder, restore},
        {"random bytes in a lookup table", "TB8RACA.DB", makeRandom, "Instale novamente o LOBRIX."},
        {"another database as a lookup table", "TB8MSG.DB", makeForeign, "Instale novamente o LOBRIX."},
        {"no bytes in a lookup table", "TB8NACIO.DB", makeEmpty, "Instale novamente o LOBRIX."},
    };
    TempProgramFolder pristine;  // the shipped files, to put back after each case
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppPaths::setProgramFolder(program.path());
        const QString path = tablePath(c.file);
        const QString saved = pristine.dataFolder() + "/" + QFileInfo(path).fileName();
        QFile::remove(saved);
        ASSERT_TRUE(QFile::copy(path, saved));
        c.make(path);
        const QByteArray before = snapshotOf(path);
        {
            ScriptedMessages boxes;
            boxes.acceptOkBoxes();
            if (c.advice == restore) boxes.answer("mrNo");
            EXPECT_EQ(StartProgram(), StartOutcome::DamagedFile);
            ASSERT_EQ(boxes.texts().size(), 1);
            EXPECT_EQ(boxes.shown().at(0).kind, msg::BoxKind::Error);
            EXPECT_TRUE(boxes.texts().at(0).contains(QDir::toNativeSeparators(path))) << boxes.texts().at(0).toStdString();
            EXPECT_TRUE(boxes.texts().at(0).contains("danificado"));
            EXPECT_TRUE(boxes.texts().at(0).contains(c.advice)) << boxes.texts().at(0).toStdString();
        }
        EXPECT_EQ(snapshotOf(path), before);
        EXPECT_FALSE(QFileInfo::exists(path + "-journal"));
        EXPECT_EQ(dmLobrix, nullptr);
        EXPECT_EQ(mainWindowCount(), 0);
        // Put the table back for the next case.
        if (QFileInfo(path).isDir()) QDir(path).removeRecursively();
        else QFile::remove(path);
        ASSERT_TRUE(QFile::copy(saved, path));
    }
}

TEST_F(StartupFixture, FatalErrorInTheFirstShowEndsTheProgram) {
    // Rows over several pages, then every page after the schema overwritten:
    // the file still looks like the table, its rows cannot be read.
    const QString path = tablePath("BD8EMP.DB");
    execOnFile(path,
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
               "INSERT INTO Bd8emp (AnBase, CoCgcCeiEstabelecimento, NuPrefixoEstabelecimento, NoRazaoEstabelecimento) "
               "SELECT '2009', printf('%014d', i), '00', printf('EMPRESA %d', i) FROM n");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const qint64 page = 4096;
        ASSERT_GT(f.size(), 4 * page);
        f.seek(page);
        f.write(QByteArray(int(f.size() - page), '\x5a'));
    }
    ScriptedMessages boxes;
    boxes.acceptOkBoxes();
    ASSERT_EQ(StartProgram(), StartOutcome::Started);
    EXPECT_FALSE(ShowMainWindow());
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0).kind, msg::BoxKind::Error);
    EXPECT_TRUE(appguard::TerminateRequested());
    EndProgram();
    EXPECT_EQ(mainWindowCount(), 0);
    appguard::ResetTerminateRequest();
}

TEST_F(StartupFixture, TableHeldByAnotherProgramIsInUseNotDamaged) {
    // Another copy in the middle of a commit, or any database tool, holds it.
    const QString path = tablePath("BD8EMP.DB");
    const QByteArray before = fileDigest(path);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        ScriptedMessages boxes;
        boxes.acceptOkBoxes();
        EXPECT_EQ(StartProgram(), StartOutcome::TableInUse);
        ASSERT_EQ(boxes.texts().size(), 1);
        EXPECT_EQ(boxes.shown().at(0).kind, msg::BoxKind::Warning);
        EXPECT_EQ(boxes.texts().at(0), "Nenhum usuário pode estar usando o sistema: \"Table is busy.\nTable: " +
                                           QDir::toNativeSeparators(path) + "\"");
        EXPECT_EQ(mainWindowCount(), 0);
    }
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(fileDigest(path), before);
    // Once the other program lets go, the program starts.
    ScriptedMessages boxes;
    EXPECT_EQ(StartProgram(), StartOutcome::Started);
}

// Another copy that opened a table exclusively holds it through the
// program's own lock, which the file's check cannot see: the same in-use
// warning and a clean end, never the unexpected-error box.
TEST_F(StartupFixture, TableHeldThroughTheProgramsOwnLockIsInUse) {
    for (const char* table : {"BD8EMP.DB", "TB8MSG.DB", "tbDefi.DB"}) {
        SCOPED_TRACE(table);
        const QString path = tablePath(table);
        {
            db::TableLock otherCopy(path, true);
            ScriptedMessages boxes;
            boxes.acceptOkBoxes();
            EXPECT_EQ(StartProgram(), StartOutcome::TableInUse);
            ASSERT_EQ(boxes.texts().size(), 1);
            EXPECT_EQ(boxes.shown().at(0).kind, msg::BoxKind::Warning);
            EXPECT_EQ(boxes.texts().at(0), "Nenhum usuário pode estar usando o sistema: \"Table is busy.\nTable: " +
                                               QDir::toNativeSeparators(path) + "\"");
            EXPECT_EQ(mainWindowCount(), 0);
            EXPECT_FALSE(appguard::TerminateRequested());
        }
    }
    ScriptedMessages boxes;
    EXPECT_EQ(StartProgram(), StartOutcome::Started);
}

TEST_F(StartupFixture, DamagedDeclarationTableIsRestoredFromABackupAndTheProgramStarts) {
    execOnFile(tablePath("BD8EMP.DB"), "INSERT INTO Bd8emp (AnBase, CoCgcCeiEstabelecimento, NuPrefixoEstabelecimento, "
                                       "NoRazaoEstabelecimento) VALUES ('2009', '12345678000190', '00', 'ANTES')");
    QTemporaryDir drive;
    const QString archive = drive.filePath("Zuvo2009_backup.bkp");
    {
        TBackupFile bk;
        bk.BackupTitle = "Zuvo2009";
        ASSERT_TRUE(bk.Backup(DeclarationTableFiles(program.dataFolder()), archive));
    }
    makeRandom(tablePath("BD8EMP.DB"));
    const QByteArray damaged = fileDigest(tablePath("BD8EMP.DB"));
    forms::SetFileDialogRunner([&](QFileDialog&) { return archive; });
    FormsScript forms;
    forms.expect("fmRestore00", [](QWidget* form) {
        gui::clickChild(form, "bbAction");
        return int(forms::mrNone);  // the form closes itself when done
    });
    ScriptedMessages boxes;
    boxes.acceptOkBoxes();
    boxes.answer("mrYes").answer("mrYes");  // restore now; confirm the restore
    EXPECT_EQ(StartProgram(), StartOutcome::Started);
    forms::SetFileDialogRunner({});
    EXPECT_EQ(forms.pending(), 0);
    EXPECT_TRUE(forms.unexpected().isEmpty());
    ASSERT_EQ(boxes.texts().size(), 3) << boxes.texts().join('|').toStdString();
    EXPECT_TRUE(boxes.texts().at(0).startsWith("O arquivo \"" + QDir::toNativeSeparators(tablePath("BD8EMP.DB")) +
                                               "\" está danificado"));
    EXPECT_TRUE(boxes.texts().at(0).endsWith("Deseja restaurar agora a cópia de segurança mais recente da declaração?"));
    // The replaced files stay beside their tables, and the box says where.
    EXPECT_EQ(boxes.texts().at(2), "Restauração da cópia bem sucedida.\nAs tabelas substituídas ficam guardadas na "
                                   "pasta \"" + QDir::toNativeSeparators(program.dataFolder()) +
                                   "\", como \"Bd8emp.DB.anterior\", \"Bd8vinc.DB.anterior\", \"bd8resp.DB.anterior\", "
                                   "até o próximo início do LOBRIX.");
    EXPECT_EQ(fileDigest(tablePath("BD8EMP.DB") + ".anterior"), damaged);
    ASSERT_NE(dmLobrix, nullptr);
    EXPECT_EQ(mainWindowCount(), 1);
    {
        db::Table emp(db::Database::forFolder(program.dataFolder()), "Bd8emp");
        emp.Open();
        ASSERT_EQ(emp.RecordCount(), 1);
        EXPECT_EQ(emp.FieldByName("NoRazaoEstabelecimento").AsString(), "ANTES");
    }
    // They stay until the next start that succeeds, and no backup takes them.
    EXPECT_EQ(DeclarationTableFiles(program.dataFolder()).size(), 3);
    EndProgram();
    ASSERT_TRUE(QFileInfo::exists(tablePath("BD8EMP.DB") + ".anterior"));
    ScriptedMessages next;
    EXPECT_EQ(StartProgram(), StartOutcome::Started);
    EXPECT_TRUE(next.texts().isEmpty());
    for (const char* table : {"Bd8emp.DB", "Bd8vinc.DB", "bd8resp.DB"})
        EXPECT_FALSE(QFileInfo::exists(program.dataFolder() + "/" + table + ".anterior")) << table;
}

namespace {
// The tables restores replaced and Dados keeps, in byte order.
QStringList keptFiles(const QString& dados) {
    QStringList names = QDir(dados).entryList({"*.anterior"}, QDir::AllEntries | QDir::Hidden);
    std::sort(names.begin(), names.end());
    return names;
}
}  // namespace

// An earlier restore (another copy's) kept the tables it replaced; the user
// worked on; then a damaged contracts table brings the restore at start.
// What this restore replaces, the establishments with the later work among
// them, is kept beside the earlier set and named in its box; the start
// releases only the set it found, and the next start the new one.
TEST_F(StartupFixture, RestoreAtStartKeepsWhatItReplacesBesideAnEarlierRestoresTables) {
    const QString archive = program.path() + "outra-copia.bkp";  // the other copy's child restores this one
    execOnFile(tablePath("BD8EMP.DB"), "INSERT INTO Bd8emp (AnBase, CoCgcCeiEstabelecimento, NuPrefixoEstabelecimento, "
                                       "NoRazaoEstabelecimento) VALUES ('2009', '12345678000190', '00', 'ANTES')");
    {
        TBackupFile bk;
        bk.BackupTitle = "Zuvo2009";
        ASSERT_TRUE(bk.Backup(DeclarationTableFiles(program.dataFolder()), archive));
    }
    execOnFile(tablePath("BD8EMP.DB"), "UPDATE Bd8emp SET NoRazaoEstabelecimento = 'ENTRE'");
    const QByteArray earlier = fileDigest(tablePath("BD8EMP.DB"));
    const OtherCopyRun other = RunOtherCopy("OtherCopyChild.DISABLED_RestoresTheArchive", program.path());
    ASSERT_TRUE(other.passed) << other.output.toStdString();
    ASSERT_EQ(fileDigest(tablePath("BD8EMP.DB") + ".anterior"), earlier);

    execOnFile(tablePath("BD8EMP.DB"), "UPDATE Bd8emp SET NoRazaoEstabelecimento = 'DEPOIS'");
    const QByteArray later = fileDigest(tablePath("BD8EMP.DB"));
    makeRandom(tablePath("BD8VINC.DB"));
    forms::SetFileDialogRunner([&](QFileDialog&) { return archive; });
    FormsScript forms;
    forms.expect("fmRestore00", [](QWidget* form) {
        gui::clickChild(form, "bbAction");
        return int(forms::mrNone);
    });
    ScriptedMessages boxes;
    boxes.acceptOkBoxes();
    boxes.answer("mrYes").answer("mrYes");  // restore now; confirm the restore
    EXPECT_EQ(StartProgram(), StartOutcome::Started);
    forms::SetFileDialogRunner({});
    EXPECT_EQ(forms.pending(), 0);
    ASSERT_EQ(boxes.texts().size(), 3) << boxes.texts().join('|').toStdString();
    EXPECT_EQ(boxes.texts().at(2), "Restauração da cópia bem sucedida.\nAs tabelas substituídas ficam guardadas na "
                                   "pasta \"" + QDir::toNativeSeparators(program.dataFolder()) +
                                   "\", como \"Bd8emp.DB.2.anterior\", \"Bd8vinc.DB.2.anterior\", "
                                   "\"bd8resp.DB.2.anterior\", até o próximo início do LOBRIX.");
    EXPECT_EQ(fileDigest(tablePath("BD8EMP.DB") + ".2.anterior"), later);
    EXPECT_EQ(keptFiles(program.dataFolder()),
              (QStringList{"Bd8emp.DB.2.anterior", "Bd8vinc.DB.2.anterior", "bd8resp.DB.2.anterior"}));
    EndProgram();
    ScriptedMessages next;
    EXPECT_EQ(StartProgram(), StartOutcome::Started);
    EXPECT_EQ(keptFiles(program.dataFolder()), QStringList());
}

namespace {

// The declaration tables, or with a suffix the tables a restore kept.
QMap<QString, QByteArray> declarationTableBytes(const QString& dados, const QString& suffix = QString()) {
    QMap<QString, QByteArray> m;
    for (const char* t : {"Bd8emp.DB", "Bd8vinc.DB", "bd8resp.DB"}) {
        QFile f(AppPaths::findNoCase(dados, t + suffix));
        m[t] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    return m;
}

}  // namespace

// Another copy's restore, cut short after its third rename (power lost): its
// Bd8emp is the archive's, the other tables the old ones, its record
// pending. A copy already running refuses every use of those tables and its
// backup, in the program's words; a start while another copy uses the
// folder says so and ends; nothing is written meanwhile. A start alone
// finishes the restore.
TEST_F(StartupFixture, AnotherCopysUnfinishedRestoreHoldsEveryCopyUntilAStartAlone) {
    const QString dados = program.dataFolder();
    execOnFile(tablePath("BD8EMP.DB"), "INSERT INTO Bd8emp (AnBase, CoCgcCeiEstabelecimento, NuPrefixoEstabelecimento, "
                                       "NoRazaoEstabelecimento) VALUES ('2009', '12345678000190', '00', 'ARQUIVO')");
    execOnFile(tablePath("BD8RESP.DB"), "INSERT INTO bd8resp (NoResponsavelArquivo, InDicas) VALUES ('ARQUIVO', 1)");
    {
        TBackupFile bk;
        bk.BackupTitle = "Zuvo2009";
        ASSERT_TRUE(bk.Backup(DeclarationTableFiles(dados), program.path() + "copia.bkp"));
    }
    const auto archived = declarationTableBytes(dados);
    execOnFile(tablePath("BD8EMP.DB"), "UPDATE Bd8emp SET NoRazaoEstabelecimento = 'ATUAL'");
    execOnFile(tablePath("BD8VINC.DB"), "INSERT INTO Bd8vinc (AnBase, CoCgcCeiEstabelecimento, NuPrefixoEstabelecimento, "
                                        "CoPisPasepEmpregado, NoEmpregado) VALUES ('2009', '12345678000190', '00', "
                                        "'12345678901', 'EMPREGADO ATUAL')");

    using C = LobrixCommand;
    const QString drive = program.path() + "disco";
    QDir().mkpath(drive);
    ASSERT_EQ(StartProgram([] {
                  fmConEstab = new TfmConEstab(fmLOBRIX);
                  fmConEmpreg = new TfmConEmpreg(fmLOBRIX);
                  RegisterEntryCommands(*fmLOBRIX);
                  fmLOBRIX->SetCommandHandler(C::BackupGravar, [] { ShowBackupForm(2009, fmLOBRIX); });
                  fmLOBRIX->SetCommandHandler(C::BackupRestaurar, [] { ShowRestoreForm(2009, fmLOBRIX); });
              }),
              StartOutcome::Started);
    ASSERT_TRUE(gui::showActive(fmLOBRIX));

    // Killed before its fourth rename: the record, then Bd8emp aside and the archive's in its place.
    const auto before = declarationTableBytes(dados);
    const ChildOutcome cut = RunCrashChild("CrashChild.DISABLED_RestoreSwap", program.path(), 4, "file.rename");
    ASSERT_TRUE(cut.killed) << cut.output.toStdString();
    ASSERT_TRUE(RestoreUnfinished(dados));
    const auto halfway = declarationTableBytes(dados);
    ASSERT_EQ(halfway["Bd8emp.DB"], archived["Bd8emp.DB"]);
    ASSERT_NE(halfway["Bd8vinc.DB"], archived["Bd8vinc.DB"]);

    const QString backup = drive + "/Zuvo2009_backup.bkp";
    const struct {
        const char* what;
        C command;
        QString form;    // opened on the way to the tables, its Iniciar pressed
        QString chosen;  // the archive its file dialog gives
        int fileChoices; // the file dialogs shown before the refusal
        QStringList told;
    } cases[] = {
        {"the establishment list", C::Abrir, "", "", 0, {UnfinishedRestoreText()}},
        {"the person responsible", C::Resp, "", "", 0, {UnfinishedRestoreText()}},
        {"a backup", C::BackupGravar, "fmBackup00", backup, 1,
         {UnfinishedRestoreText() + "\nA cópia de segurança não foi gravada."}},
        // Refused before the confirmation and the choice of the archive.
        {"a restore of its own", C::BackupRestaurar, "fmRestore00", program.path() + "copia.bkp", 0,
         {UnfinishedRestoreText()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedMessages boxes;
        boxes.acceptOkBoxes();
        int fileChoices = 0;
        forms::SetFileDialogRunner([&](QFileDialog&) {
            ++fileChoices;
            return c.chosen;
        });
        FormsScript script;
        if (!c.form.isEmpty())
            script.expect(c.form, [](QWidget* form) {
                gui::clickChild(form, "bbAction");
                return int(forms::mrNone);
            });
        ASSERT_TRUE(gui::chooseCommand(fmLOBRIX->CommandAction(c.command)));
        EXPECT_EQ(script.pending(), 0);
        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(", ").toStdString();
        EXPECT_EQ(boxes.texts(), c.told);
        EXPECT_EQ(fileChoices, c.fileChoices);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_FALSE(appguard::TerminateRequested());
        EXPECT_FALSE(QFileInfo::exists(backup));
        EXPECT_EQ(declarationTableBytes(dados), halfway);
        EXPECT_TRUE(RestoreUnfinished(dados));
    }
    forms::SetFileDialogRunner({});
    EndProgram([] {
        delete fmConEmpreg;
        fmConEmpreg = nullptr;
        delete fmConEstab;
        fmConEstab = nullptr;
    });

    {
        OtherCopyHolding running(dados, OtherCopyHolding::Hold::Running);
        ScriptedMessages boxes;
        boxes.acceptOkBoxes();
        EXPECT_EQ(StartProgram(), StartOutcome::RestoreUnfinished);
        EXPECT_EQ(boxes.texts(), QStringList{UnfinishedRestoreText()});
        EXPECT_EQ(boxes.shown().value(0).kind, msg::BoxKind::Warning);
        EXPECT_EQ(mainWindowCount(), 0);
        EXPECT_EQ(declarationTableBytes(dados), halfway);
        EXPECT_TRUE(RestoreUnfinished(dados));
    }
    ScriptedMessages boxes;
    boxes.acceptOkBoxes();
    EXPECT_EQ(StartProgram(), StartOutcome::Started);
    EXPECT_FALSE(RestoreUnfinished(dados));
    EXPECT_EQ(declarationTableBytes(dados), archived);
    // The tables it replaced are kept, and its user, who never saw the
    // restore's own box, is told where.
    EXPECT_EQ(boxes.texts(), QStringList{"Uma restauração de cópia de segurança foi interrompida antes do fim, mas as "
                                         "tabelas da declaração já são as da cópia restaurada.\nAs tabelas substituídas "
                                         "ficam guardadas na pasta \"" + QDir::toNativeSeparators(dados) +
                                         "\", como \"Bd8emp.DB.anterior\", \"Bd8vinc.DB.anterior\", "
                                         "\"bd8resp.DB.anterior\", até o próximo início do LOBRIX."});
    EXPECT_EQ(declarationTableBytes(dados, ".anterior"), before);
}

TEST_F(StartupFixture, WhatUnfinishedRunsLeftGoesUnlessAnotherCopyUsesTheFolder) {
    const QString dados = program.dataFolder();
    const QByteArray mark("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    auto put = [&](const QString& name, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(dados + "/" + name).absolutePath());
        QFile f(dados + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    const QStringList debris = {
        "R01TXZZZ.$$$",          // the analyser's copy of its input
        "Te8emp.db",             // working tables
        "te8Vinc.db",
        "te8Vinc.db-journal",
        "Te8resp.db",
        "Te8stru.db",
        "TE8Imp.db",
        "TE8Imp.db.new",         // a table built aside
        "TE8Imp.db.new-journal",
        "Bd8emp.DB-journal",     // its header never written
        "Sumida.db-journal",     // beside no table
        "Work/Bd8emp.DB",        // a restore's extraction
        "Bd8emp.DB.anterior",    // the tables restores replaced, kept until a start alone
        "bd8resp.DB.anterior",
        "Bd8vinc.DB.2.anterior/Bd8vinc.DB",  // a folder that stood in a table's place
        "te8errwa.db",           // the findings and summary of a version that kept them here
        "te8ProID.db",
    };
    // The own folder of a copy that died (no lock of a live copy in it): it
    // goes at any start, whoever else uses the folder.
    const QStringList deadCopys = {
        "Trabalho/outra-4711-Ab12Cd/Te8emp.db",
        "Trabalho/outra-4711-Ab12Cd/R01TXZZZ.$$$",
        "Trabalho/outra-4711-Ab12Cd/te8errwa.db",
    };
    // This copy's own runs' tables, made before the start's clean-up.
    const QString own = QDir(dados).relativeFilePath(db::OwnFolder(dados));
    const QStringList kept = {own + "/te8errwa.db", own + "/te8ProID.db"};
    auto lay = [&] {
        for (const QString& name : debris)
            put(name, name.endsWith("journal") && !name.startsWith("Bd8emp") ? mark + QByteArray(500, '\1')
                                                                           : QByteArray(512, '\0'));
        for (const QString& name : deadCopys) put(name, QByteArray(512, '\0'));
        for (const QString& name : kept) put(name, "kept");
    };
    auto present = [&](const QStringList& names) {
        QStringList found;
        for (const QString& name : names)
            if (QFileInfo::exists(dados + "/" + name)) found << name;
        return found;
    };
    const QByteArray emp = fileDigest(tablePath("BD8EMP.DB"));
    lay();
    {
        // Another user's copy runs on the same Dados: its runs may be under
        // way, and its user may still want the tables his restore replaced.
        OtherCopyHolding other(dados, OtherCopyHolding::Hold::Running);
        NextStart start;
        EXPECT_EQ(start.outcome(), StartOutcome::Started);
        EXPECT_EQ(present(debris), debris);
        EXPECT_EQ(present(deadCopys), QStringList{});
    }
    {
        NextStart start;
        EXPECT_EQ(start.outcome(), StartOutcome::Started);
    }
    EXPECT_EQ(present(debris), QStringList{});
    EXPECT_FALSE(QFileInfo::exists(dados + "/Work"));
    EXPECT_FALSE(QFileInfo::exists(dados + "/Bd8vinc.DB.2.anterior"));
    EXPECT_FALSE(QFileInfo::exists(dados + "/Trabalho/outra-4711-Ab12Cd"));
    EXPECT_EQ(present(kept), kept);
    EXPECT_EQ(fileDigest(tablePath("BD8EMP.DB")), emp);
}

// A running copy's own folder carries its owner's life in a lock of its own:
// a start beside it keeps it even when the marker all copies share is gone
// (deleted by a clean-up tool, or never seen across a network), and the
// folder of a copy that was killed goes at the next start, even while another
// copy uses the data folder.
TEST_F(StartupFixture, ACopysOwnFolderIsJudgedByItsOwnLockNeverByTheSharedMarker) {
    const QString dados = program.dataFolder();
    const QString release = program.path() + "/release";
    {
        OtherProgramCopy other("StartupJobs.DISABLED_WorkInItsOwnFolder", program.path(), {release});
        const QString own = other.WaitForLineStarting("own ").mid(4);
        ASSERT_FALSE(own.isEmpty()) << other.Output().toStdString();
        ASSERT_TRUE(QFile::remove(dados + "/.lobrix-in-use"));
        {
            NextStart start;
            EXPECT_EQ(start.outcome(), StartOutcome::Started);
        }
        EXPECT_TRUE(QFileInfo::exists(own + "/te8errwa.db"));
        QFile(release).open(QIODevice::WriteOnly);
        ASSERT_TRUE(other.Finished()) << other.Output().toStdString();
        EXPECT_EQ(other.Said().last(), "kept its findings") << other.Said().join(", ").toStdString();
    }
    QFile::remove(release);
    QString killed;
    {
        OtherProgramCopy other("StartupJobs.DISABLED_WorkInItsOwnFolder", program.path(), {release});
        killed = other.WaitForLineStarting("own ").mid(4);
        ASSERT_FALSE(killed.isEmpty()) << other.Output().toStdString();
    }  // killed, as kill -9 does
    ASSERT_TRUE(QFileInfo::exists(killed + "/te8errwa.db"));
    OtherCopyHolding running(dados, OtherCopyHolding::Hold::Running);
    {
        NextStart start;
        EXPECT_EQ(start.outcome(), StartOutcome::Started);
    }
    EXPECT_FALSE(QFileInfo::exists(killed));
}

// Another user holds the data folder's mark alone, as anyone who may read
// the file can, or another copy is in the middle of a long commit to a
// declaration table: a start says within two seconds what it waits for (the
// file and who holds it), and goes on by itself once the other lets go; or,
// behind the mark, starts nothing when its user gives up.
TEST_F(StartupFixture, AStartBehindAnotherCopySaysWhatItWaitsForAndGivesUpOrGoesOn) {
    const QString mark = program.dataFolder() + "/.lobrix-in-use";
    db::FolderUse(program.dataFolder()).TakeAlone();  // the file, as a start leaves it
    struct Case {
        const char* what;
        QString file;
        OtherCopyHolding::Hold hold;
        bool givenUp;
    } cases[] = {
        {"the data folder's mark held alone, given up", mark, OtherCopyHolding::Hold::LockedAlone, true},
        {"the data folder's mark held alone, waited out", mark, OtherCopyHolding::Hold::LockedAlone, false},
        {"a long commit to the contracts, waited out", tablePath("BD8VINC.DB"), OtherCopyHolding::Hold::Committing,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<OtherCopyHolding> other(std::in_place, c.file, c.hold);
        ScriptedWaits waits;
        if (c.givenUp) waits.GiveUp();
        else waits.whileTold = [&] {
            if (other && waits.elapsedMs() - waits.told().last().atMs > 300) other.reset();
        };
        ScriptedMessages boxes;
        boxes.acceptOkBoxes();
        const StartOutcome outcome = StartProgram();
        other.reset();
        EXPECT_EQ(outcome, c.givenUp ? StartOutcome::WaitGivenUp : StartOutcome::Started);
        EXPECT_EQ(mainWindowCount(), c.givenUp ? 0 : 1);
        EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join('|').toStdString();
        ASSERT_EQ(waits.told().size(), 1);
        EXPECT_LE(waits.told()[0].atMs, 2000);
        EXPECT_EQ(waits.told()[0].awaited.file, QDir::toNativeSeparators(c.file));
        EXPECT_EQ(waits.told()[0].awaited.holder, os::ThisCopy());
        EndProgram();
    }
}

// The other copy of the test above: a run of its own leaves its findings in
// its own folder, and it works on until told to end.
TEST(StartupJobs, DISABLED_WorkInItsOwnFolder) {
    if (!OtherProgramCopy::Begin()) GTEST_SKIP() << "run by another test as another copy of the program";
    db::FolderUse use(AppPaths::dataFolder());
    use.Share();
    dmLobrix->dbZuvo->createTable({QStringLiteral("te8errwa.db"), {db::textField(QStringLiteral("errwar"), 3)}, {}});
    const QString own = db::OwnFolder(AppPaths::dataFolder());
    OtherProgramCopy::Say("own " + own);
    const QString release = OtherProgramCopy::Words().value(0);
    while (!QFile::exists(release)) QThread::msleep(10);
    OtherProgramCopy::Say(QFileInfo::exists(own + "/te8errwa.db") ? "kept its findings" : "lost its findings");
    OtherProgramCopy::End();
}

TEST_F(StartupFixture, MainFileThatCannotBeOpenedIsNamedOnce) {
    // Something in the main file's place that the program may not remove.
    const QString main = program.dataFolder() + "/.lobrix-main";
    QFile::remove(main);
    ASSERT_TRUE(QDir().mkpath(main + "/dentro"));
    ScriptedMessages boxes;
    boxes.acceptOkBoxes();
    ASSERT_EQ(StartProgram(), StartOutcome::Started);
    ASSERT_EQ(boxes.texts().size(), 1) << boxes.texts().join('|').toStdString();
    EXPECT_EQ(boxes.shown().at(0).kind, msg::BoxKind::Warning);
    EXPECT_TRUE(boxes.texts().at(0).startsWith("Não foi possível abrir o arquivo \"" + QDir::toNativeSeparators(main) +
                                               "\" da pasta Dados."))
        << boxes.texts().at(0).toStdString();
    EXPECT_EQ(mainWindowCount(), 1);
    // The program goes on; its tables open as before.
    EXPECT_NE(dmEntradaDados, nullptr);
}

// Another user of the computer, with fewer rights than the owner of Dados:
// the start runs in a child process (this program again) that gives up root
// for the user "nobody" before it starts.
namespace {

const char* const kAsUserFolderVar = "LOBRIX_AS_USER_FOLDER";
const char* const kAsUserLocksVar = "LOBRIX_AS_USER_LOCKS";
constexpr uid_t kNobody = 65534;

struct StartAsUser {
    QString outcome;      // the start's outcome, or what went wrong
    QStringList texts;    // the boxes shown, in order
    QStringList kinds;
};

class QuietCheckHost : public ValidationHost {
public:
    void ShowErrorLimit(const QString&) override {}
};

// What the child printed between its marks.
StartAsUser startAsNobody(const QString& programFolder, const QString& lockFolder,
                          const QString& childTest = QStringLiteral("StartAsUserChild.DISABLED_Start")) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kAsUserFolderVar, programFolder);
    env.insert(kAsUserLocksVar, lockFolder);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", lockFolder);
    env.insert("TMPDIR", lockFolder);
    child.setProcessEnvironment(env);
    child.setWorkingDirectory("/");
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=" + childTest, "--gtest_also_run_disabled_tests"});
    StartAsUser out;
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
        out.outcome = "timed out";
        return out;
    }
    const QString printed = QString::fromUtf8(child.readAllStandardOutput());
    for (const QString& line : printed.split("\x1e")) {
        if (line.startsWith("outcome=")) out.outcome = line.mid(8).trimmed();
        if (line.startsWith("box=")) {
            out.kinds << line.mid(4).section('\x1f', 0, 0);
            out.texts << line.mid(4).section('\x1f', 1);
        }
    }
    if (out.outcome.isEmpty()) out.outcome = "no outcome: " + printed.right(2000);
    return out;
}

// A folder tree that "nobody" may enter and read; `writable` folders and
// files it may write too.
void openTo(const QString& path, bool writable) {
    const bool dir = QFileInfo(path).isDir();
    ::chmod(QFile::encodeName(path).constData(), dir ? (writable ? 0777 : 0755) : (writable ? 0666 : 0644));
}

// In the child: gives up root for "nobody" and takes the parent's program
// and lock folders; false (said to the parent) when it cannot.
bool becomeNobodyOnTheParentsFolders() {
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
        std::printf("\x1eoutcome=cannot become nobody\x1e");
        return false;
    }
    AppPaths::setProgramFolder(QString::fromLocal8Bit(qgetenv(kAsUserFolderVar)));
    os::SetLockFolder(QString::fromLocal8Bit(qgetenv(kAsUserLocksVar)));
    return true;
}

// In the child: the boxes shown and the outcome, between the marks the parent reads.
void tellTheParent(const ScriptedMessages& boxes, const QString& outcome) {
    for (const msg::BoxRequest& r : boxes.shown())
        std::printf("\x1e" "box=%d\x1f%s", int(r.kind), r.text.toUtf8().constData());
    std::printf("\x1eoutcome=%s\x1e", outcome.toUtf8().constData());
    std::fflush(stdout);
}

}  // namespace

TEST(StartAsUserChild, DISABLED_Start) {
    if (qgetenv(kAsUserFolderVar).isEmpty()) GTEST_SKIP();
    if (!becomeNobodyOnTheParentsFolders()) return;
    QString outcome;
    ScriptedMessages boxes;
    boxes.acceptOkBoxes();
    boxes.answer("mrNo");  // a question, if any, is not taken up
    switch (StartProgram()) {
    case StartOutcome::Started: outcome = "Started"; break;
    case StartOutcome::NoAccess: outcome = "NoAccess"; break;
    case StartOutcome::DamagedFile: outcome = "DamagedFile"; break;
    case StartOutcome::TableInUse: outcome = "TableInUse"; break;
    default: outcome = "other"; break;
    }
    EndProgram();
    tellTheParent(boxes, outcome);
}

// A table this user may not read is no damaged table: the start says there
// is no access and who can give it, offers no restore and leaves the file
// as it was. A Dados this user may read but not write (its tables writable
// or not: nothing can be written beside them) is told once, at the start,
// before anything is typed, and so is a declaration table of a Dados he may
// write that he may not, by its name; the program starts.
TEST(StartAsAnotherUser, UnreadableTableIsNoAccessAndReadOnlyDadosIsToldAtStart) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    QTemporaryDir locks;
    openTo(locks.path(), true);
    {
        TempProgramFolder program;
        const QString dados = program.dataFolder();
        openTo(QDir(program.path()).absolutePath(), false);
        openTo(dados, true);
        for (const QString& f : QDir(dados).entryList(QDir::Files | QDir::Hidden)) openTo(dados + "/" + f, true);
        const QString vinc = AppPaths::findNoCase(dados, "Bd8vinc.DB");
        const QByteArray before = fileDigest(vinc);
        ::chmod(QFile::encodeName(vinc).constData(), 0);
        const StartAsUser start = startAsNobody(program.path(), locks.path());
        EXPECT_EQ(start.outcome, "NoAccess");
        EXPECT_EQ(start.texts, QStringList{NoAccessTableMessage(vinc)});
        EXPECT_EQ(start.kinds, QStringList{QString::number(int(msg::BoxKind::Warning))});
        EXPECT_EQ(fileDigest(vinc), before);
        EXPECT_TRUE(QDir(dados).entryList({"*.anterior", "*.restore-*"}).isEmpty());
    }
    for (const bool tablesWritable : {false, true}) {
        SCOPED_TRACE(tablesWritable ? "tables writable" : "tables read-only");
        TempProgramFolder program;
        const QString dados = program.dataFolder();
        openTo(QDir(program.path()).absolutePath(), false);
        openTo(dados, false);
        for (const QString& f : QDir(dados).entryList(QDir::Files | QDir::Hidden))
            openTo(dados + "/" + f, tablesWritable);
        const StartAsUser start = startAsNobody(program.path(), locks.path());
        EXPECT_EQ(start.outcome, "Started");
        EXPECT_EQ(start.texts, QStringList{ReadOnlyDataFolderMessage(dados)});
    }
    {
        // A Dados that takes writes with one declaration table that does not: that file is named.
        TempProgramFolder program;
        const QString dados = program.dataFolder();
        openTo(QDir(program.path()).absolutePath(), false);
        openTo(dados, true);
        for (const QString& f : QDir(dados).entryList(QDir::Files | QDir::Hidden)) openTo(dados + "/" + f, true);
        const QString vinc = AppPaths::findNoCase(dados, "Bd8vinc.DB");
        openTo(vinc, false);
        const StartAsUser start = startAsNobody(program.path(), locks.path());
        EXPECT_EQ(start.outcome, "Started");
        EXPECT_EQ(start.texts, QStringList{ReadOnlyTableFileMessage(vinc)});
        EXPECT_TRUE(start.texts.value(0).contains(QDir::toNativeSeparators(vinc)));
    }
}

// The check run by another user of the folder, as the child of the test below.
TEST(StartAsUserChild, DISABLED_Check) {
    if (qgetenv(kAsUserFolderVar).isEmpty()) GTEST_SKIP();
    if (!becomeNobodyOnTheParentsFolders()) return;
    ScriptedMessages boxes;
    boxes.acceptOkBoxes();
    QString outcome;
    ResetProgramState();
    dmLobrix = new TdmLobrix;
    try {
        QuietCheckHost host;
        const ValidationResult result =
            ValidateDeclaration(host, {.dataFolder = AppPaths::dataFolder(), .baseYear = QStringLiteral("2009")});
        db::Table findings(dmLobrix->dbZuvo, QStringLiteral("te8errwa.db"));
        findings.Open();
        struct stat own {};
        ::stat(QFile::encodeName(db::OwnFolder(AppPaths::dataFolder())).constData(), &own);
        outcome = QStringLiteral("result %1, findings %2, own folder of %3 with rights %4")
                      .arg(result)
                      .arg(findings.RecordCount())
                      .arg(own.st_uid)
                      .arg(QString::number(own.st_mode & 07777, 8));
    } catch (const db::DbError& e) {
        outcome = QStringLiteral("failed: ") + e.text();
    }
    delete dmLobrix;
    dmLobrix = nullptr;
    tellTheParent(boxes, outcome);
}

// Two users of one shared Dados: the first user's check makes Trabalho with
// his usual rights; the second user's check then makes a folder of its own in
// it and finds what the first found. Each copy's own folder is its user's.
TEST(StartAsAnotherUser, ASecondUserRunsTheCheckAfterTheFirstMadeTheWorkFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    QTemporaryDir locks;
    openTo(locks.path(), true);
    TempProgramWithModules program;
    const QString dados = program.dataFolder();
    // Declared with employees and without any: error 1673 among the findings.
    StoreRow(dmLobrix->dbZuvo, QStringLiteral("Bd8emp.DB"), valid::Establishment(1, 0));
    const mode_t umaskBefore = ::umask(022);
    ValidationResult first = 0;
    int firstFindings = 0;
    {
        QuietCheckHost host;
        first = ValidateDeclaration(host, {.dataFolder = dados, .baseYear = QStringLiteral("2009")});
        db::Table findings(dmLobrix->dbZuvo, QStringLiteral("te8errwa.db"));
        findings.Open();
        firstFindings = findings.RecordCount();
    }
    ::umask(umaskBefore);
    EXPECT_TRUE(first & 2);
    ASSERT_TRUE(QFileInfo(db::OwnFoldersParent(dados)).isDir());
    // The shared folder as an administrator lays it out for its users.
    openTo(QDir(program.path()).absolutePath(), false);
    openTo(dados, true);
    for (const QString& f : QDir(dados).entryList(QDir::Files | QDir::Hidden)) openTo(dados + "/" + f, true);
    const StartAsUser check = startAsNobody(program.path(), locks.path(), "StartAsUserChild.DISABLED_Check");
    EXPECT_EQ(check.outcome.toStdString(), QStringLiteral("result %1, findings %2, own folder of %3 with rights 700")
                                                .arg(first)
                                                .arg(firstFindings)
                                                .arg(kNobody)
                                                .toStdString());
    EXPECT_TRUE(check.texts.isEmpty()) << check.texts.join("\n").toStdString();
    // The first user's own folder is still his, and whole.
    EXPECT_TRUE(QFileInfo::exists(db::OwnFolder(dados) + "/te8errwa.db"));
}
