#include "platform/os/SingleInstance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
struct LockFolderScope {
    QTemporaryDir dir;
    LockFolderScope() { os::SetLockFolder(dir.path()); }
    ~LockFolderScope() { os::SetLockFolder(QString()); }
};
}  // namespace

TEST(SingleInstance, SecondHolderOfANameSeesItTaken) {
    LockFolderScope scope;
    EXPECT_FALSE(os::NamedMutexExists("Lobrix"));
    {
        os::NamedMutex first("Lobrix");
        EXPECT_FALSE(first.alreadyExists());
        EXPECT_TRUE(first.held());
        os::NamedMutex second("Lobrix");
        EXPECT_TRUE(second.alreadyExists());
        EXPECT_TRUE(os::NamedMutexExists("Lobrix"));
        // Names are distinct locks.
        os::NamedMutex other("This is a unique string!");
        EXPECT_FALSE(other.alreadyExists());
    }
    // Released with its holder, as a process's mutex is at its end.
    EXPECT_FALSE(os::NamedMutexExists("Lobrix"));
    os::NamedMutex again("Lobrix");
    EXPECT_FALSE(again.alreadyExists());
}

TEST(SingleInstance, LookingForAHolderNeverTurnsAStartingOneAway) {
    // One side keeps asking whether the name is held while the other keeps
    // taking and releasing it: a question that took the name even for a
    // moment would now and then make a start see the name taken.
    LockFolderScope scope;
    std::atomic<bool> done{false};
    std::thread asker([&] {
        while (!done) os::NamedMutexExists("Lobrix");
    });
    int turnedAway = 0;
    for (int i = 0; i < 1000; ++i) {
        os::NamedMutex start("Lobrix");
        if (start.alreadyExists()) ++turnedAway;
    }
    done = true;
    asker.join();
    EXPECT_EQ(turnedAway, 0);
}

TEST(SingleInstance, WakeReachesTheListener) {
    // A name of this process's own: the program's name may be listened on by
    // a copy that another test has started at the same moment.
    const QString name = QStringLiteral("Wake test %1").arg(QCoreApplication::applicationPid());
    int woken = 0;
    os::WakeChannel channel(name, [&] { ++woken; });
    ASSERT_TRUE(channel.listening());
    EXPECT_TRUE(os::SendWake(name));
    QElapsedTimer t;
    t.start();
    while (woken == 0 && t.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(woken, 1);
    EXPECT_FALSE(os::SendWake("nobody listens here"));
}

namespace {

// A shared temporary folder (open to all, sticky) standing for the system's,
// where the tests plant what another user could; the guard makes this
// user's folder in it. The lock folder and the runtime folder are the
// test's while it lives.
struct SharedTemporaryFolder {
    QTemporaryDir dir;
    QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    bool hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    SharedTemporaryFolder() {
        ::chmod(QFile::encodeName(dir.path()).constData(), 01777);
        os::SetLockFolder(dir.path());
        qunsetenv("XDG_RUNTIME_DIR");
    }
    ~SharedTemporaryFolder() {
        os::SetLockFolder(QString());
        if (hadRuntime)
            qputenv("XDG_RUNTIME_DIR", runtime);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }
    QByteArray at(const QString& name) const { return QFile::encodeName(dir.filePath(name)); }
};

// This user's folder in a shared temporary folder: the first name, and the
// ones after it that a copy tries when another user took the first.
QString userFolderName(int attempt = 0) {
    const QString name = QStringLiteral("lobrix-%1").arg(::geteuid());
    return attempt == 0 ? name : QStringLiteral("%1-%2").arg(name).arg(attempt);
}

// The names the guard once gave its lock and its socket in the shared
// temporary folder, which anyone could compute.
QString oldSharedName(const QString& name) {
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) user = qEnvironmentVariable("USERNAME");
    return "lobrix-" + QString::fromLatin1(QCryptographicHash::hash((user + "/" + name).toUtf8(),
                                                                     QCryptographicHash::Sha1)
                                               .toHex()
                                               .left(16));
}

// A socket listening at `path`, left listening while the object lives: a
// connection to it is seen by connected().
struct PlantedListener {
    int fd = -1;
    explicit PlantedListener(const QByteArray& path) {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 8) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~PlantedListener() {
        if (fd >= 0) ::close(fd);
    }
    bool connected() const {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, 0) == 1;
    }
};

// Kind, owner and rights of what stands at `path`, and what a folder there
// holds: the state another user left, compared before and after.
QString stateAt(const QByteArray& path) {
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) return "missing";
    QString state = QStringLiteral("%1 %2 %3").arg(st.st_mode, 0, 8).arg(st.st_uid).arg(st.st_size);
    if (S_ISDIR(st.st_mode))
        state += " [" + QDir(QFile::decodeName(path)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                                QDir::NoDotAndDotDot)
                            .join(",") +
                 "]";
    return state;
}

bool own(const QByteArray& path, uid_t user) { return ::lchown(path.constData(), user, user) == 0; }

}  // namespace

// Another user of the computer puts something where he can compute that
// this user's guard would look: at the names the guard once used in the
// shared temporary folder, or at the name of this user's folder there. None
// of it turns a start away, holds its lock, is woken by it or is changed;
// the guard still tells a second copy from the first and wakes the first.
TEST(SingleInstance, WhatAnotherUserPutsInTheSharedTemporaryFolderNeverStopsOrWakesAStart) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give what is planted to another user";
    const passwd* other = ::getpwnam("nobody");
    if (!other) GTEST_SKIP() << "no user \"nobody\" to plant as";
    const uid_t nobody = other->pw_uid;
    const QString mutexName = "Lobrix";
    const QString wakeName = QStringLiteral("Wake test %1").arg(QCoreApplication::applicationPid());
    QTemporaryDir victim;  // this user's, closed to others: a link may lead there
    const struct Case {
        const char* what;
        std::function<bool(const SharedTemporaryFolder&, std::vector<std::unique_ptr<PlantedListener>>&)> plant;
        QStringList planted;  // names it put there, in the shared folder
    } cases[] = {
        {"nothing", [](auto&, auto&) { return true; }, {}},
        {"a file at the lock's old name and a socket listening at the wake's",
         [&](const SharedTemporaryFolder& tmp, auto& listeners) {
             const QByteArray lock = tmp.at(oldSharedName(mutexName) + ".lock");
             const int fd = ::open(lock.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
             ::close(fd);
             listeners.push_back(std::make_unique<PlantedListener>(tmp.at(oldSharedName(wakeName))));
             return fd >= 0 && listeners.back()->fd >= 0 && own(lock, nobody) &&
                    own(tmp.at(oldSharedName(wakeName)), nobody);
         },
         {oldSharedName(mutexName) + ".lock", oldSharedName(wakeName)}},
        {"a file at this user's folder's name",
         [&](const SharedTemporaryFolder& tmp, auto&) {
             const int fd = ::open(tmp.at(userFolderName()).constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
             ::close(fd);
             return fd >= 0 && own(tmp.at(userFolderName()), nobody);
         },
         {userFolderName()}},
        {"a link there to a folder of this user's",
         [&](const SharedTemporaryFolder& tmp, auto&) {
             return ::symlink(QFile::encodeName(victim.path()).constData(), tmp.at(userFolderName()).constData()) ==
                        0 &&
                    own(tmp.at(userFolderName()), nobody);
         },
         {userFolderName()}},
        {"a folder of his there, open to all",
         [&](const SharedTemporaryFolder& tmp, auto&) {
             return ::mkdir(tmp.at(userFolderName()).constData(), 0777) == 0 &&
                    ::chmod(tmp.at(userFolderName()).constData(), 0777) == 0 && own(tmp.at(userFolderName()), nobody);
         },
         {userFolderName()}},
        {"a folder of his there, closed to all",
         [&](const SharedTemporaryFolder& tmp, auto&) {
             return ::mkdir(tmp.at(userFolderName()).constData(), 0700) == 0 && own(tmp.at(userFolderName()), nobody);
         },
         {userFolderName()}},
        {"a socket of his listening there",
         [&](const SharedTemporaryFolder& tmp, auto& listeners) {
             listeners.push_back(std::make_unique<PlantedListener>(tmp.at(userFolderName())));
             return listeners.back()->fd >= 0 && own(tmp.at(userFolderName()), nobody);
         },
         {userFolderName()}},
        {"a folder of this user's there that others may read",
         [&](const SharedTemporaryFolder& tmp, auto&) {
             return ::mkdir(tmp.at(userFolderName()).constData(), 0755) == 0 &&
                    ::chmod(tmp.at(userFolderName()).constData(), 0755) == 0;
         },
         {userFolderName()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SharedTemporaryFolder tmp;
        std::vector<std::unique_ptr<PlantedListener>> listeners;
        ASSERT_TRUE(c.plant(tmp, listeners)) << "could not plant";
        const auto planted = [&] {
            QStringList states{stateAt(QFile::encodeName(victim.path()))};
            for (const QString& name : c.planted) states << stateAt(tmp.at(name));
            return states.join(" | ").toStdString();
        };
        const std::string before = planted();
        {
            os::NamedMutex first(mutexName);
            EXPECT_FALSE(first.alreadyExists());
            EXPECT_FALSE(first.cannotLock());
            EXPECT_TRUE(first.notOwn().isEmpty()) << first.notOwn().toStdString();
            EXPECT_TRUE(first.held());
            EXPECT_TRUE(os::NamedMutex(mutexName).alreadyExists());
            EXPECT_TRUE(os::NamedMutexExists(mutexName));
            int woken = 0;
            os::WakeChannel channel(wakeName, [&] { ++woken; });
            ASSERT_TRUE(channel.listening());
            EXPECT_TRUE(os::SendWake(wakeName));
            QElapsedTimer t;
            t.start();
            while (woken == 0 && t.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            EXPECT_EQ(woken, 1);
            // Nothing of the guard's went where another user put something.
            EXPECT_EQ(planted(), before);
        }
        EXPECT_FALSE(os::NamedMutexExists(mutexName));
        for (const auto& listener : listeners) EXPECT_FALSE(listener->connected()) << "a planted socket was woken";
        EXPECT_EQ(planted(), before);
    }
}

// Every name this user's folder could have in the shared temporary folder
// taken by another user: the guard holds nothing and says where, and the
// start goes on (it is neither another copy's nor a folder it cannot write).
TEST(SingleInstance, EveryNameTakenByAnotherUserLeavesTheStartUnguardedAndTold) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give what is planted to another user";
    const passwd* other = ::getpwnam("nobody");
    if (!other) GTEST_SKIP() << "no user \"nobody\" to plant as";
    SharedTemporaryFolder tmp;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray at = tmp.at(userFolderName(attempt));
        ASSERT_EQ(::mkdir(at.constData(), 0700), 0);
        ASSERT_TRUE(own(at, other->pw_uid));
    }
    os::NamedMutex mutex("Lobrix");
    EXPECT_FALSE(mutex.alreadyExists());
    EXPECT_FALSE(mutex.cannotLock());
    EXPECT_FALSE(mutex.held());
    EXPECT_EQ(mutex.notOwn().toStdString(), tmp.dir.filePath(userFolderName()).toStdString());
    EXPECT_FALSE(os::NamedMutexExists("Lobrix"));
    EXPECT_FALSE(os::SendWake("Lobrix"));
}

// The runtime folder holds the guard's files only while it is this user's
// alone (his, a folder, no rights for others, not a link); else they go to
// this user's folder in the temporary folder.
TEST(SingleInstance, TheRuntimeFolderServesOnlyWhenItIsTheUsersAlone) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
    const passwd* other = ::getpwnam("nobody");
    if (!other) GTEST_SKIP() << "no user \"nobody\" to own a folder";
    const struct Case {
        const char* what;
        bool link;
        uid_t owner;
        mode_t rights;
        bool used;
    } cases[] = {
        {"this user's, closed to others", false, ::geteuid(), 0700, true},
        {"this user's, readable by others", false, ::geteuid(), 0755, false},
        {"another user's", false, other->pw_uid, 0700, false},
        {"a link to a folder of this user's", true, ::geteuid(), 0700, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SharedTemporaryFolder tmp;
        QTemporaryDir runtimeParent;
        const QString folder = runtimeParent.filePath("runtime");
        ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0700), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.rights), 0);
        ASSERT_TRUE(own(QFile::encodeName(folder), c.owner));
        const QString runtime = c.link ? runtimeParent.filePath("link") : folder;
        if (c.link) ASSERT_EQ(::symlink(QFile::encodeName(folder).constData(), QFile::encodeName(runtime).constData()), 0);
        // The program's own way: no lock folder named by a test.
        os::SetLockFolder(QString());
        const QByteArray tmpdir = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tmp.dir.path()));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        {
            os::NamedMutex mutex("Lobrix");
            EXPECT_TRUE(mutex.held());
            EXPECT_EQ(!QDir(folder).entryList({"lobrix-*"}, QDir::Files | QDir::Hidden).isEmpty(), c.used);
            EXPECT_EQ(QFileInfo(tmp.dir.filePath(userFolderName())).isDir(), !c.used);
        }
        qputenv("TMPDIR", tmpdir);
        if (tmpdir.isNull()) qunsetenv("TMPDIR");
    }
}
