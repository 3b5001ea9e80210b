// Windows paths of outside programs mapped onto the drive table, and starting
// a program to wait for it.
#include "platform/os/Drives.h"
#include "platform/os/Process.h"

#include "support/DataFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(Process, WindowsPathsAndPrograms) {
    TempProgramFolder program(false);
    const QString root = program.path();
    // Program.path() ends with a slash, since names are appended straight onto it; "C:\" maps onto
    // that folder.
    EXPECT_EQ(os::LocalPath(QStringLiteral("C:\\Zuvonet.ini")), root + QStringLiteral("Zuvonet.ini"));
    // The drive letter matches in either case, and backslashes become slashes.
    EXPECT_EQ(os::LocalPath(QStringLiteral("c:\\ZuvoNet2009\\ZuvoNet2009.exe")),
              root + QStringLiteral("ZuvoNet2009/ZuvoNet2009.exe"));
    // With no drive the path stays relative; only the separators change.
    EXPECT_EQ(os::LocalPath(QStringLiteral("relative\\name")), QStringLiteral("relative/name"));

    // The program as it lies here: with ".exe", without it, or not at all.
    const QString windows = QStringLiteral("C:\\ZuvoNet2009\\ZuvoNet2009.exe");
    // Nothing exists on disk yet, so FindProgram returns an empty string.
    EXPECT_EQ(os::FindProgram(windows), QString());
    QDir(root).mkpath(QStringLiteral("ZuvoNet2009"));
    QFile bare(root + QStringLiteral("ZuvoNet2009/ZuvoNet2009"));
    ASSERT_TRUE(bare.open(QIODevice::WriteOnly));
    bare.close();
    // With only the bare name present, the ".exe" suffix is dropped to find it.
    EXPECT_EQ(os::FindProgram(windows), root + QStringLiteral("ZuvoNet2009/ZuvoNet2009"));
    QFile exe(root + QStringLiteral("ZuvoNet2009/ZuvoNet2009.exe"));
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.close();
    // Once both exist, the exact ".exe" name wins over the bare one.
    EXPECT_EQ(os::FindProgram(windows), root + QStringLiteral("ZuvoNet2009/ZuvoNet2009.exe"));
    // A folder of that name is no program.
    QDir(root).mkpath(QStringLiteral("Other.exe"));
    EXPECT_EQ(os::FindProgram(QStringLiteral("C:\\Other.exe")), QString());
}

TEST(Process, ExecAndWaitWaitsForTheEnd) {
    TempProgramFolder program(false);
    // Named without ".exe"; starting "C:\slow.exe" below reaches it through the same bare-name
    // fallback.
    const QString script = program.path() + QStringLiteral("slow");
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Sleeps 0.3 s, leaves a marker file next to itself, then exits 7.
    f.write("#!/bin/sh\nsleep 0.3\necho done > \"$(dirname \"$0\")/ended\"\nexit 7\n");
    f.close();
    // Without the owner's execute bit the script could not be started.
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    QElapsedTimer timer;
    timer.start();
    // The exit code is not looked at: a program that ran is a start.
    EXPECT_TRUE(os::ExecAndWait(QStringLiteral("C:\\slow.exe")));
    // At least 250 ms, a margin under the 300 ms sleep, shows the call waited for the script.
    EXPECT_GE(timer.elapsed(), 250);
    EXPECT_TRUE(QFile::exists(program.path() + QStringLiteral("ended")));
    EXPECT_FALSE(os::ExecAndWait(QStringLiteral("C:\\missing.exe")));

    QStringList seen;
    // The seam replaces the real start: it gets the Windows command line unchanged, and its true
    // return becomes ExecAndWait's result, even for a missing program.
    os::SetExecSeam([&](const QString& line) {
        seen << line;
        return true;
    });
    EXPECT_TRUE(os::ExecAndWait(QStringLiteral("C:\\missing.exe")));
    // An empty function restores real starting, so later tests are not routed through this lambda.
    os::SetExecSeam({});
    EXPECT_EQ(seen, QStringList{QStringLiteral("C:\\missing.exe")});
}

// Who may change the way to a program about to be started (by root, too):
// from the program's folder down to the program, each entry root's or this
// user's, no folder others may write without the sticky bit, the program
// written by nobody else, and no link on the way.
TEST(Process, OthersMayChangeTheWayToAProgram) {
    using Why = os::Changeable::Why;
    const passwd* nobody = ::getpwnam("nobody");
    // The cases that change ownership need root and a "nobody" account; without both they are
    // skipped in the loop.
    const bool root = ::geteuid() == 0 && nobody;
    auto mode = [](const QString& path, mode_t rights) {
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), rights), 0) << path.toStdString();
    };
    auto giveAway = [&](const QString& path) {
        // The lchown call changes the owner of the entry itself, not a link target, and the
        // uid_t(-1) leaves the group as it was.
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), nobody->pw_uid, uid_t(-1)), 0);
    };
    // Selects the expected reported path: the folder passed in, its subfolder, or the program
    // file.
    enum Where { Nowhere, ProgramFolder, Folder, Program };
    const struct Case {
        const char* what;
        std::function<void(const QString& root, const QString& elsewhere)> change;
        std::optional<Why> why;
        Where where;
        bool asRoot;
    } cases[] = {
        {"as an install step leaves it", [](const QString&, const QString&) {}, std::nullopt, Nowhere, false},
        {"the program's folder shared with the sticky bit (1777)",
         [&](const QString& r, const QString&) { mode(r, 01777); }, std::nullopt, Nowhere, false},
        {"the program's folder shared with the sticky bit (3775)",
         [&](const QString& r, const QString&) { mode(r, 03775); }, std::nullopt, Nowhere, false},
        {"the program's folder writable by everyone",
         [&](const QString& r, const QString&) { mode(r, 0777); }, Why::OtherWriters, ProgramFolder, false},
        {"the program's folder writable by its group",
         [&](const QString& r, const QString&) { mode(r, 02775); }, Why::OtherWriters, ProgramFolder, false},
        {"its folder writable by everyone",
         [&](const QString& r, const QString&) { mode(r + "ZuvoNet2009", 0777); }, Why::OtherWriters, Folder, false},
        {"its folder with the sticky bit, the program this user's",
         [&](const QString& r, const QString&) { mode(r + "ZuvoNet2009", 01777); }, std::nullopt, Nowhere, false},
        {"the program writable by its group",
         [&](const QString& r, const QString&) { mode(r + "ZuvoNet2009/ZuvoNet2009", 0775); }, Why::OtherWriters,
         Program, false},
        {"the program writable by everyone, in a folder with the sticky bit",
         [&](const QString& r, const QString&) {
             // The sticky bit covers the folder's entries only; the program's own 0757
             // write-for-others is still flagged.
             mode(r + "ZuvoNet2009", 01777);
             mode(r + "ZuvoNet2009/ZuvoNet2009", 0757);
         },
         Why::OtherWriters, Program, false},
        {"its folder a link to a folder elsewhere",
         [](const QString& r, const QString& elsewhere) {
             // The real subfolder is replaced by a link to a copy elsewhere, so only the link
             // itself differs from the baseline.
             ASSERT_TRUE(QDir(r + "ZuvoNet2009").removeRecursively());
             ASSERT_TRUE(QDir().mkpath(elsewhere + "/ZuvoNet2009"));
             ASSERT_TRUE(QFile::copy(r + "../program", elsewhere + "/ZuvoNet2009/ZuvoNet2009"));
             ASSERT_TRUE(QFile::link(elsewhere + "/ZuvoNet2009", r + "ZuvoNet2009"));
         },
         Why::Link, Folder, false},
        {"the program a link", [](const QString& r, const QString&) {
             // The program becomes a link to a file in the same, otherwise unchanged folder.
             ASSERT_TRUE(QFile::rename(r + "ZuvoNet2009/ZuvoNet2009", r + "ZuvoNet2009/real"));
             ASSERT_TRUE(QFile::link(r + "ZuvoNet2009/real", r + "ZuvoNet2009/ZuvoNet2009"));
         },
         Why::Link, Program, false},
        {"the program's folder another user's",
         [&](const QString& r, const QString&) { giveAway(r); }, Why::OtherOwner, ProgramFolder, true},
        {"its folder another user's, with the sticky bit",
         [&](const QString& r, const QString&) {
             mode(r + "ZuvoNet2009", 01777);
             giveAway(r + "ZuvoNet2009");
         },
         Why::OtherOwner, Folder, true},
        {"the program another user's, in a folder with the sticky bit",
         [&](const QString& r, const QString&) {
             mode(r + "ZuvoNet2009", 01777);
             giveAway(r + "ZuvoNet2009/ZuvoNet2009");
         },
         Why::OtherOwner, Program, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.asRoot && !root) continue;
        // A fresh temporary folder per case keeps one case's modes and links from reaching the
        // next.
        QTemporaryDir top;
        // The trailing slash on r is why the ProgramFolder expectation uses top.filePath("lobrix")
        // without one.
        const QString r = top.filePath("lobrix/");
        ASSERT_TRUE(QDir().mkpath(r + "ZuvoNet2009"));
        // The baseline is 0755 throughout, so only the owner may write and every case starts with
        // no finding.
        mode(r, 0755);
        mode(r + "ZuvoNet2009", 0755);
        {
            // A source file outside r; the link case copies it again through r + "../program".
            QFile program(top.filePath("program"));
            ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        }
        mode(top.filePath("program"), 0755);
        ASSERT_TRUE(QFile::copy(top.filePath("program"), r + "ZuvoNet2009/ZuvoNet2009"));
        mode(r + "ZuvoNet2009/ZuvoNet2009", 0755);
        c.change(r, top.filePath("elsewhere"));
        const auto found = os::OthersMayChange(r, r + "ZuvoNet2009/ZuvoNet2009");
        // A finding is required exactly when the case names a reason; its details are checked only
        // then.
        EXPECT_EQ(found.has_value(), c.why.has_value());
        if (!found || !c.why) continue;
        EXPECT_EQ(found->why, *c.why);
        const QString expected = c.where == ProgramFolder ? top.filePath("lobrix")
                                 : c.where == Folder      ? r + "ZuvoNet2009"
                                                          : r + "ZuvoNet2009/ZuvoNet2009";
        EXPECT_EQ(found->path, expected);
        // The folder flag is true for both folder kinds and false only for the program file.
        EXPECT_EQ(found->folder, c.where != Program);
    }
}
