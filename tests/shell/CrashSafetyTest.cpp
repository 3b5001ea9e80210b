// Kills the write paths of the tables at every step (through the fault seam,
// in a child process) and starts again: every table old or every table new.
#include "platform/AppPaths.h"
#include "platform/db/Database.h"
#include "platform/db/OwnTables.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "shell/backup/RestoreSwap.h"
#include "shell/backup/backup.h"
#include "shell/backup/ufmBackup00.h"
#include "shell/backup/ufmRestore00.h"
#include "support/Builders.h"
#include "support/CrashChild.h"
#include "support/DataFolder.h"
#include "support/NextStart.h"
#include "support/OtherCopy.h"
#include "support/ScriptedMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

const char* const kEstablishments[] = {"11222333000181", "22333444000182", "33444555000183"};
const int kContracts[] = {100, 10, 10};

std::shared_ptr<db::Database> dados() { return db::Database::forFolder(AppPaths::dataFolder()); }

// A declaration of three establishments without contracts yet.
void fillEstablishments() {
    db::Table resp(dados(), "bd8resp");
    resp.Open();
    AppendRow(resp, {{"CoCgcCeiResponsavel", "11222333000181"}, {"NoResponsavelArquivo", "ANTES"}});
    resp.Close();
    db::Table emp(dados(), "Bd8emp");
    emp.Open();
    for (const char* cnpj : kEstablishments)
        AppendRow(emp, {{"AnBase", "2009"}, {"CoCgcCeiEstabelecimento", cnpj}, {"NuPrefixoEstabelecimento", "00"},
                        {"InZuvoNegEstabelecimento", "0"}, {"NuVinculosEstabelecimento", "000000"}});
    emp.Close();
}

QString scalar(const QString& sql) {
    db::Query q(dados());
    q.SetSQL(sql);
    q.Open();
    return q.Fields(0).AsString();
}

// What the three tables say: contracts, the establishments' counts, the responsible's name.
QString declarationState() {
    return scalar("SELECT count(*) FROM Bd8vinc") + " | " +
           scalar("SELECT group_concat(NuVinculosEstabelecimento, ',') FROM "
                  "(SELECT NuVinculosEstabelecimento FROM Bd8emp ORDER BY CoCgcCeiEstabelecimento)") +
           " | " + scalar("SELECT NoResponsavelArquivo FROM bd8resp");
}

QStringList leftovers(const QString& folder) {
    QStringList found;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (name.contains("-mj") || name.contains(".restore-") || name.startsWith(".restore-intent") ||
            name.endsWith("-journal") || name.endsWith(".new"))
            found << name;
    // A restore's extraction folder, and what copies that ended left in
    // their own folders.
    const QString ownFolders = QFileInfo(db::OwnFoldersParent(folder)).fileName();
    for (const QString& name : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (name != ownFolders) found << name + "/";
        else
            for (const QString& own : QDir(folder + "/" + name).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
                found << name + "/" + own;
    }
    return found;
}

}  // namespace

// The child: one transaction that adds the contracts and updates their
// establishments and the responsible row (three table files).
TEST(CrashChild, DISABLED_ThreeTableCommit) {
    if (!InCrashChild()) GTEST_SKIP();
    auto database = dados();
    db::Table vinc(database, "Bd8vinc");
    vinc.Open();
    db::Transaction transaction(*database);
    for (int e = 0; e < 3; ++e)
        for (int i = 0; i < kContracts[e]; ++i)
            AppendRow(vinc, {{"AnBase", "2009"}, {"CoCgcCeiEstabelecimento", kEstablishments[e]},
                             {"NuPrefixoEstabelecimento", "00"},
                             {"CoPisPasepEmpregado", QString::number(12000000000LL + e * 1000 + i)},
                             {"DaAdmissaoEmpregado", "01022005"}, {"NoEmpregado", QString("EMPREGADO %1").arg(i)}});
    db::Query update(database);
    update.SetSQL("UPDATE Bd8emp SET NuVinculosEstabelecimento = :n WHERE CoCgcCeiEstabelecimento = :cnpj");
    for (int e = 0; e < 3; ++e) {
        update.ParamByName("n").AsString = QString::number(kContracts[e]).rightJustified(6, '0');
        update.ParamByName("cnpj").AsString = kEstablishments[e];
        update.ExecSQL();
    }
    update.SetSQL("UPDATE bd8resp SET NoResponsavelArquivo = 'DEPOIS'");
    update.ExecSQL();
    transaction.commit();
}

TEST(CrashSafety, CommitOverThreeTablesIsAllOrNothing) {
    const QString before = "0 | 000000,000000,000000 | ANTES";
    const QString after = "120 | 000100,000010,000010 | DEPOIS";
    std::unique_ptr<TempProgramFolder> program;
    QStringList seen;
    const int steps = KillAtEveryStep(
        "CrashChild.DISABLED_ThreeTableCommit", "db.",
        [&] {
            program.reset();
            program = std::make_unique<TempProgramFolder>();
            fillEstablishments();
            return program->path();
        },
        [&](int, const QString&) {
            ScriptedMessages boxes;
            NextStart start;
            ASSERT_EQ(start.outcome(), StartOutcome::Started);
            const QString state = declarationState();
            EXPECT_TRUE(state == before || state == after) << state.toStdString();
            seen << state;
            EXPECT_EQ(leftovers(AppPaths::dataFolder()), QStringList());
        });
    // Journals, their syncs and the super-journal: many steps, and both outcomes met.
    EXPECT_GT(steps, 10);
    EXPECT_TRUE(seen.contains(before));
    EXPECT_TRUE(seen.contains(after));
}

namespace {

const QString kArchive = "copia.bkp";

QMap<QString, QByteArray> declarationBytes() {
    QMap<QString, QByteArray> m;
    for (const char* t : {"Bd8emp.DB", "Bd8vinc.DB", "bd8resp.DB"}) {
        QFile f(AppPaths::findNoCase(AppPaths::dataFolder(), t));
        m[t] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    return m;
}

// A backup of one declaration in the program folder, then another declaration in Dados.
void backUpThenChange(QMap<QString, QByteArray>& backedUp, QMap<QString, QByteArray>& current) {
    fillEstablishments();
    backedUp = declarationBytes();
    TBackupFile bk;
    bk.BackupTitle = "Zuvo2009";
    bk.OnError = [](TBackupFile*, int, const QString& e) { ADD_FAILURE() << e.toStdString(); };
    ASSERT_TRUE(bk.Backup(DeclarationTableFiles(AppPaths::dataFolder()), AppPaths::programFolder() + kArchive));
    db::Query q(dados());
    q.SetSQL("DELETE FROM Bd8emp WHERE CoCgcCeiEstabelecimento = '22333444000182'");
    q.ExecSQL();
    q.SetSQL("UPDATE bd8resp SET NoResponsavelArquivo = 'OUTRO'");
    q.ExecSQL();
    current = declarationBytes();
}

}  // namespace

TEST(CrashChild, DISABLED_RestoreSwap) {
    if (!InCrashChild()) GTEST_SKIP();
    ScriptedMessages boxes;
    boxes.acceptOkBoxes();
    TfmRestore00 form(2009);
    ASSERT_TRUE(form.RunRestore(AppPaths::programFolder() + kArchive));
}

namespace {

QMap<QString, QByteArray> keptBytes(const QString& suffix) {
    QMap<QString, QByteArray> m;
    for (const char* t : {"Bd8emp.DB", "Bd8vinc.DB", "bd8resp.DB"}) {
        QFile f(AppPaths::findNoCase(AppPaths::dataFolder(), t + suffix));
        m[t] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    return m;
}

QStringList keptNames() {
    return QDir(AppPaths::dataFolder()).entryList({"*.anterior"}, QDir::AllEntries | QDir::Hidden, QDir::Name);
}

}  // namespace

// A restore killed at each of its steps while another copy runs on the
// folder. A start beside that copy mends and releases nothing; the next
// start alone leaves the archive's tables or the old ones whole, and when
// they are the archive's, the tables before the restore are kept, and a box
// names them: the restore's own box never came up.
TEST(CrashSafety, RestoreKilledAtAnyStepLeavesOneWholeDeclarationAndKeepsTheOneBefore) {
    std::unique_ptr<TempProgramFolder> program;
    std::unique_ptr<OtherCopyHolding> other;
    QMap<QString, QByteArray> backedUp, current;
    const QString told = "Uma restauração de cópia de segurança foi interrompida antes do fim, mas as tabelas da "
                         "declaração já são as da cópia restaurada.\nAs tabelas substituídas ficam guardadas na pasta "
                         "\"%1\", como \"Bd8emp.DB.anterior\", \"Bd8vinc.DB.anterior\", \"bd8resp.DB.anterior\", até o "
                         "próximo início do LOBRIX.";
    int oldSeen = 0, newSeen = 0;
    const int steps = KillAtEveryStep(
        "CrashChild.DISABLED_RestoreSwap", "file.",
        [&] {
            other.reset();
            program.reset();
            program = std::make_unique<TempProgramFolder>();
            backUpThenChange(backedUp, current);
            other = std::make_unique<OtherCopyHolding>(AppPaths::dataFolder(), OtherCopyHolding::Hold::Running);
            return program->path();
        },
        [&](int, const QString&) {
            const auto tables = declarationBytes();
            const QStringList kept = keptNames();
            {
                ScriptedMessages boxes;
                boxes.acceptOkBoxes();
                NextStart start;
                EXPECT_TRUE(start.outcome() == StartOutcome::Started ||
                            start.outcome() == StartOutcome::RestoreUnfinished);
                EXPECT_EQ(declarationBytes(), tables);
                EXPECT_EQ(keptNames(), kept);
                for (const QString& text : boxes.texts()) EXPECT_EQ(text, UnfinishedRestoreText());
            }
            other->Release();
            {
                ScriptedMessages boxes;
                boxes.acceptOkBoxes();
                NextStart start;
                ASSERT_EQ(start.outcome(), StartOutcome::Started);
                const auto now = declarationBytes();
                EXPECT_TRUE(now == backedUp || now == current);
                if (now == backedUp) {
                    ++newSeen;
                    EXPECT_EQ(keptBytes(".anterior"), current);
                    EXPECT_EQ(boxes.texts(), QStringList{told.arg(QDir::toNativeSeparators(AppPaths::dataFolder()))});
                } else {
                    ++oldSeen;
                    EXPECT_EQ(keptNames(), QStringList());
                    EXPECT_EQ(boxes.texts(), QStringList());
                }
                EXPECT_EQ(leftovers(AppPaths::dataFolder()), QStringList());
            }
            // Told once; the start after it releases them.
            ScriptedMessages boxes;
            NextStart start;
            ASSERT_EQ(start.outcome(), StartOutcome::Started);
            EXPECT_EQ(keptNames(), QStringList());
            EXPECT_TRUE(declarationBytes() == backedUp || declarationBytes() == current);
        });
    // The record, six renames, the record's end and the extraction's removal.
    EXPECT_GE(steps, 8);
    EXPECT_GT(oldSeen, 0);
    EXPECT_GT(newSeen, 0);
}

namespace {

void layFile(const QString& folder, const QString& name, const QByteArray& bytes) {
    QFile f(QDir(folder).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Lays a table file's new content beside it, as a restore's extraction does.
void layNew(const QString& folder, const QString& table, const QByteArray& bytes) {
    layFile(folder, QFileInfo(FreshSideFile(table)).fileName(), bytes);
}

QString describe(const QList<KeptSet>& sets) {
    QStringList out;
    for (const KeptSet& s : sets) out << QString::number(s.number) + ": " + s.names.join(',');
    return out.join(" | ");
}

}  // namespace

// Swaps whose user was never told (each killed before its box): the next
// start alone names each set with what that swap replaced. A swap that
// replaced no table keeps no set and leaves nothing to name; a later swap
// that keeps none of an untold set's names takes a set of its own all the
// same, never that one's note.
TEST(CrashSafety, EachSwapWhoseUserWasNotToldIsNamedWithWhatItReplaced) {
    QTemporaryDir dir;
    const QString folder = dir.path();
    KeptSet kept{-1, {}};
    // Tables that were not there: nothing replaced.
    layNew(folder, "Bd8emp.DB", "new emp");
    layNew(folder, "Bd8vinc.DB", "new vinc");
    ASSERT_TRUE(SwapInNewFiles(folder, {{QDir(folder).filePath("Bd8emp.DB"), false},
                                        {QDir(folder).filePath("Bd8vinc.DB"), false}},
                               &kept));
    EXPECT_EQ(kept.number, 0);
    EXPECT_TRUE(kept.names.isEmpty());
    EXPECT_EQ(describe(KeptSetsNotTold(folder)), "");

    // Two tables replaced, its user never told.
    layNew(folder, "Bd8emp.DB", "newer emp");
    layNew(folder, "Bd8vinc.DB", "newer vinc");
    ASSERT_TRUE(SwapInNewFiles(folder, {{QDir(folder).filePath("Bd8emp.DB"), true},
                                        {QDir(folder).filePath("Bd8vinc.DB"), true}},
                               &kept));
    EXPECT_EQ(kept.number, 1);
    // Then one that replaces only the third table, whose kept name of the first set is free.
    layFile(folder, "bd8resp.DB", "old resp");
    layNew(folder, "bd8resp.DB", "new resp");
    ASSERT_TRUE(SwapInNewFiles(folder, {{QDir(folder).filePath("bd8resp.DB"), true}}, &kept));
    EXPECT_EQ(kept.number, 2);
    EXPECT_EQ(describe(KeptSetsNotTold(folder)),
              "1: Bd8emp.DB.anterior,Bd8vinc.DB.anterior | 2: bd8resp.DB.2.anterior");
}

// A swap's record that cannot be read may name any table: until a start
// alone mends it, every table is refused.
TEST(CrashSafety, AnUnreadableRecordHoldsEveryTable) {
    QTemporaryDir dir;
    layFile(dir.path(), ".restore-intent", "\x01\x02garbage");
    for (const char* table : {"Bd8emp.DB", "Bd8vinc.DB", "bd8resp.DB"})
        EXPECT_TRUE(ReplacedByUnfinishedRestore(QDir(dir.path()).filePath(table))) << table;
    layFile(dir.path(), ".restore-intent", "kept\t1\n1\tBd8emp.DB\n");
    EXPECT_TRUE(ReplacedByUnfinishedRestore(QDir(dir.path()).filePath("BD8EMP.DB")));
    EXPECT_FALSE(ReplacedByUnfinishedRestore(QDir(dir.path()).filePath("Bd8vinc.DB")));
}

TEST(CrashSafety, StartAfterAnInterruptedRestoreWithoutAReadableRecord) {
    struct Case {
        const char* what;
        QMap<QString, QByteArray> laid;  // the files a crash left
        bool found;                      // a swap was found
        QMap<QString, QByteArray> left;  // every file after the start
    };
    const QList<Case> cases = {
        {"a record that cannot be read: every old file the side files keep goes back",
         {{"Bd8emp.DB", "new emp"}, {"Bd8emp.DB.restore-old", "old emp"}, {"Bd8vinc.DB", "old vinc"},
          {"Bd8vinc.DB.restore-new", "new vinc"}, {".restore-intent", "\x01\x02garbage"}},
         true,
         {{"Bd8emp.DB", "old emp"}, {"Bd8vinc.DB", "old vinc"}}},
        {"a record of an earlier version, which names no kept set: its old files go back, a new table goes",
         {{"Bd8emp.DB", "new emp"}, {"Bd8emp.DB.restore-old", "old emp"}, {"Bd8vinc.DB", "new vinc"},
          {".restore-intent", "1\tBd8emp.DB\n0\tBd8vinc.DB\n"}},
         true,
         {{"Bd8emp.DB", "old emp"}}},
        {"a swap undone whose set of kept names holds an earlier restore's table of one it had none of: that one "
         "stays kept",
         {{"Bd8emp.DB", "old emp"}, {"bd8resp.DB.restore-new", "new resp"}, {"bd8resp.DB.2.anterior", "earlier resp"},
          {".restore-intent", "kept\t2\n1\tBd8emp.DB\n0\tbd8resp.DB\n"}},
         true,
         {{"Bd8emp.DB", "old emp"}, {"bd8resp.DB.2.anterior", "earlier resp"}}},
        {"no record: copies of a restore that never began are removed, the tables stay",
         {{"bd8resp.DB", "resp"}, {"bd8resp.DB.restore-new", "copy"}},
         false,
         {{"bd8resp.DB", "resp"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        for (auto it = c.laid.begin(); it != c.laid.end(); ++it) {
            QFile f(dir.filePath(it.key()));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(it.value());
        }
        EXPECT_EQ(FinishInterruptedRestore(dir.path()), c.found);
        QMap<QString, QByteArray> left;
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden)) {
            QFile f(dir.filePath(name));
            left[name] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
        }
        EXPECT_EQ(left, c.left);
    }
}

namespace {

QString archiveInDados() { return AppPaths::dataFolder() + "/Zuvo2009_backup.bkp"; }

// The declaration tables an archive brings back, extracted aside.
QMap<QString, QByteArray> archiveContents(const QString& archive) {
    QTemporaryDir out;
    TBackupFile rs;
    rs.OnError = [](TBackupFile*, int, const QString&) {};
    QMap<QString, QByteArray> m;
    try {
        if (!rs.Restore(archive, out.path())) return m;
    } catch (const EBackupError&) {
        return m;
    }
    for (const char* t : {"Bd8emp.DB", "Bd8vinc.DB", "bd8resp.DB"}) {
        QFile f(AppPaths::findNoCase(out.path(), t));
        m[t] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    return m;
}

}  // namespace

// The child: a backup of the current tables over the archive of an earlier day.
TEST(CrashChild, DISABLED_BackupOverEarlierArchive) {
    if (!InCrashChild()) GTEST_SKIP();
    TBackupFile bk;
    bk.BackupTitle = "Zuvo2009";
    bk.OnError = [](TBackupFile*, int, const QString& e) { ADD_FAILURE() << e.toStdString(); };
    ASSERT_TRUE(bk.Backup(DeclarationTableFiles(AppPaths::dataFolder()), archiveInDados()));
}

TEST(CrashSafety, BackupKilledAtAnyStepKeepsTheEarlierArchive) {
    std::unique_ptr<TempProgramFolder> program;
    QMap<QString, QByteArray> earlier;
    const auto prepare = [&] {
        program.reset();
        program = std::make_unique<TempProgramFolder>();
        fillEstablishments();
        earlier = declarationBytes();
        TBackupFile bk;
        bk.BackupTitle = "Zuvo2009";
        EXPECT_TRUE(bk.Backup(DeclarationTableFiles(AppPaths::dataFolder()), archiveInDados()));
        db::Query q(dados());
        q.SetSQL("UPDATE bd8resp SET NoResponsavelArquivo = 'HOJE'");
        q.ExecSQL();
        return program->path();
    };
    // Every kill comes before the new archive has its name: the earlier one
    // restores whole, and the start removes the unfinished one.
    const auto check = [&](int, const QString&) {
        ScriptedMessages boxes;
        NextStart start;
        ASSERT_EQ(start.outcome(), StartOutcome::Started);
        EXPECT_TRUE(archiveContents(archiveInDados()) == earlier);
        EXPECT_EQ(QDir(AppPaths::dataFolder()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden), QStringList());
    };
    // Every few writes of the header, the entries and the chunks (a kill
    // between two writes looks the same as one at the next), then the naming.
    EXPECT_GE(KillAtEveryStep("CrashChild.DISABLED_BackupOverEarlierArchive", "file.write", prepare, check, 400, 4), 5);
    EXPECT_EQ(KillAtEveryStep("CrashChild.DISABLED_BackupOverEarlierArchive", "file.rename", prepare, check), 1);
}
