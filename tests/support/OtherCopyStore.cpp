// The other copies that need only the table store: a copy holding a table,
// a piece of work done once, and work repeated until stopped.
#include "OtherCopy.h"

#include "platform/db/Database.h"

#include <QFile>
#include <atomic>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

OtherCopyHolding::OtherCopyHolding(const QString& tablePath, Hold hold) {
    int ready[2];
    if (::pipe(ready) != 0) {
        ADD_FAILURE() << "no pipe for the other copy";
        return;
    }
    const QByteArray path = QFile::encodeName(tablePath);
    pid_ = ::fork();
    if (pid_ == 0) {
        // The other copy: only what it needs, no event loop, no test output.
        char held = 'n';
        std::unique_ptr<db::TableLock> lock;
        std::unique_ptr<db::FolderUse> use;
        sqlite3* writing = nullptr;
        try {
            if (hold == Hold::Exclusive || hold == Hold::Open) {
                lock = std::make_unique<db::TableLock>(tablePath, hold == Hold::Exclusive);
                held = 'y';
            } else if (hold == Hold::Running) {
                use = std::make_unique<db::FolderUse>(tablePath);
                held = use->Share() ? 'y' : 'n';
            } else if (hold == Hold::LockedAlone || hold == Hold::LockedShared) {
                const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
                if (fd >= 0 && ::flock(fd, (hold == Hold::LockedAlone ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) {
                    (void)!::write(ready[1], "y", 1);
                    ::sleep(20);
                    ::_exit(0);
                }
            } else if (sqlite3_open(path.constData(), &writing) == SQLITE_OK &&
                       sqlite3_exec(writing, hold == Hold::Committing ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE", nullptr,
                                    nullptr, nullptr) == SQLITE_OK) {
                held = 'y';
            }
        } catch (...) {
        }
        (void)!::write(ready[1], &held, 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char held = 0;
    if (pid_ < 0 || ::read(ready[0], &held, 1) != 1 || held != 'y') ADD_FAILURE() << "the other copy holds nothing";
    ::close(ready[0]);
}

OtherCopyHolding::~OtherCopyHolding() { Release(); }

void OtherCopyHolding::Release() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

bool WriteWithoutLocks(const QString& path, const QString& sql) {
    sqlite3* c = nullptr;
    const bool done =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &c, SQLITE_OPEN_READWRITE, "unix-none") == SQLITE_OK &&
        sqlite3_exec(c, "PRAGMA journal_mode = OFF", nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_exec(c, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(c);
    return done;
}

bool InAnotherCopy(const QString& dataFolder, const std::function<void(const std::shared_ptr<db::Database>&)>& work) {
    int result[2];
    if (::pipe(result) != 0) return false;
    const pid_t pid = ::fork();
    if (pid == 0) {
        QByteArray outcome = "ok";
        try {
            work(std::make_shared<db::Database>(dataFolder));
        } catch (const std::exception& e) {
            outcome = QByteArray("failed: ") + e.what();
        } catch (...) {
            outcome = "failed";
        }
        (void)!::write(result[1], outcome.constData(), size_t(outcome.size()));
        ::_exit(0);
    }
    ::close(result[1]);
    QByteArray outcome;
    char buffer[512];
    for (ssize_t n; (n = ::read(result[0], buffer, sizeof buffer)) > 0;) outcome.append(buffer, n);
    ::close(result[0]);
    ::waitpid(pid, nullptr, 0);
    EXPECT_EQ(outcome.toStdString(), "ok") << "the other copy's work";
    return outcome == "ok";
}

struct OtherCopyWorking::Shared {
    std::atomic<int> done{0};
    std::atomic<int> refused{0};
    std::atomic<bool> failed{false};
    char failure[512] = {};
};

OtherCopyWorking::OtherCopyWorking(const QString& dataFolder, Job job) {
    void* room = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (room == MAP_FAILED) {
        ADD_FAILURE() << "no shared memory for the other copy";
        return;
    }
    shared_ = new (room) Shared;
    pid_ = ::fork();
    if (pid_ != 0) {
        if (pid_ < 0) ADD_FAILURE() << "the other copy did not start";
        return;
    }
    // The other copy: only what it needs, no event loop, no test output.
    auto database = std::make_shared<db::Database>(dataFolder);
    for (int round = 0;; ++round) {
        try {
            job(database, round);
            ++shared_->done;
        } catch (const db::DbError& e) {
            if (e.kind() != db::ErrorKind::Busy) {
                std::strncpy(shared_->failure, e.what(), sizeof shared_->failure - 1);
                shared_->failed = true;
                ::_exit(1);
            }
            ++shared_->refused;
            ::usleep(20000);  // the user reads that the table is in use
        } catch (const std::exception& e) {
            std::strncpy(shared_->failure, e.what(), sizeof shared_->failure - 1);
            shared_->failed = true;
            ::_exit(1);
        }
    }
}

OtherCopyWorking::~OtherCopyWorking() { Stop(); }

int OtherCopyWorking::Done() const { return shared_ ? shared_->done.load() : 0; }

int OtherCopyWorking::Refused() const { return shared_ ? shared_->refused.load() : 0; }

int OtherCopyWorking::Stop() {
    if (!shared_) return -1;
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    const bool failed = shared_->failed;
    if (failed) ADD_FAILURE() << "the other copy's job failed: " << shared_->failure;
    const int done = shared_->done;
    shared_->~Shared();
    ::munmap(shared_, sizeof(Shared));
    shared_ = nullptr;
    return failed ? -1 : done;
}
