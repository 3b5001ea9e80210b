// Each file that takes its name by a rename (an archive volume, a restored
// table, a part, the records of a swap) is synced before the rename, and its
// folder after it: otherwise a power cut could leave the name on an empty file.
#include "platform/os/FileSet.h"
#include "shell/backup/RestoreSwap.h"
#include "shell/backup/backup.h"
#include "support/StepTrail.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Writes bytes to path, replacing any earlier content. The ASSERT macros return only from this
// helper, so a failed open or short write records a fatal failure but the calling lambda goes on.
void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The generator is seeded with 11, so each call with the same size gives the same bytes, and each
// case writes the same input on every run.
QByteArray noise(qsizetype size) {
    QRandomGenerator gen(11);
    QByteArray b(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) b[i] = char(gen.bounded(256));
    return b;
}

// Backs up every .db file in folder into copia.bkp. MaxSize is 0 for the one-volume case and 40000
// for the split case. OnNeedDisk agrees to go on only while the disk number is below 20, and any
// reported error fails the test.
bool backUp(const QString& folder, qint64 maxSize) {
    TBackupFile bk;
    bk.BackupTitle = "Zuvo2009";
    bk.MaxSize = maxSize;
    bk.OnNeedDisk = [](TBackupFile*, quint16 disk, bool& cont) { cont = disk < 20; };
    bk.OnError = [](TBackupFile*, int, const QString& e) { ADD_FAILURE() << e.toStdString(); };
    return bk.Backup({folder + "/*.db"}, folder + "/copia.bkp");
}

}  // namespace

TEST(SyncOrder, EveryRenameFollowsTheSyncOfItsFile) {
    struct Case {
        const char* what;
        std::function<void(const QString& folder)> run;
        QString renamedPattern;
        // The count that expectSyncedBeforeRenamed must return for files matching renamedPattern.
        int renames;
    };
    const QList<Case> cases = {
        {"an archive of one volume",
         [](const QString& folder) {
             put(folder + "/a.db", noise(40000));
             EXPECT_TRUE(backUp(folder, 0));
         },
         "/copia\\.bkp\\.tmp$", 1},
        {"each volume of an archive",
         [](const QString& folder) {
             // 90000 bytes with at most 40000 per volume: three renames are expected, of
             // copia.bkp.tmp or copia.<three digits>.tmp.
             put(folder + "/a.db", noise(90000));
             EXPECT_TRUE(backUp(folder, 40000));
         },
         "/copia\\.(bkp|\\d{3})\\.tmp$", 3},
        {"the restore's record and its new tables",
         [](const QString& folder) {
             // Only Bd8emp has an old table, and only it is passed true. Three renames are
             // expected: the .restore-intent.tmp record and the two .restore-new files.
             put(folder + "/Bd8emp.DB", "old");
             put(folder + "/Bd8emp.DB.restore-new", "new emp");
             put(folder + "/Bd8vinc.DB.restore-new", "new vinc");
             EXPECT_TRUE(SwapInNewFiles(folder, {SwapFile{folder + "/Bd8emp.DB", true},
                                                 SwapFile{folder + "/Bd8vinc.DB", false}}));
         },
         "/(\\.restore-intent\\.tmp|[^/]*\\.restore-new)$", 3},
        {"the parts named together and their record",
         [](const QString& folder) {
             // The pattern takes any .tmp name, and three renames are expected: the two parts and
             // their record.
             put(folder + "/p1.dec.tmp", "part 1");
             put(folder + "/p2.dec.tmp", "part 2");
             EXPECT_TRUE(os::RenameTogether(folder, {{folder + "/p1.dec.tmp", folder + "/p1.dec"},
                                                     {folder + "/p2.dec.tmp", folder + "/p2.dec"}}));
         },
         "\\.tmp$", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh temporary folder, removed at the end of the iteration, so no file
        // of one case is counted in another.
        QTemporaryDir dir;
        // The trail is made before run, so it records the sync and rename steps that the case
        // takes.
        StepTrail trail;
        c.run(dir.path());
        EXPECT_EQ(trail.expectSyncedBeforeRenamed(c.renamedPattern, true), c.renames);
    }
}
