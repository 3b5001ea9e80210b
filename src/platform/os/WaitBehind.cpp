#include "platform/os/WaitBehind.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTimer>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace os {

namespace {

WaitTeller* gProgramTeller = nullptr;
const JobWaitTeller* gJobs = nullptr;  // the innermost job's, linked to those around it
// While a teller lets the screen through, a wait begun by what runs then
// (a timer that reads a table) waits without a word: one wait is told at a time.
int gInsideTeller = 0;

WaitTeller* currentTeller() { return gJobs ? gJobs->Teller() : gProgramTeller; }

// Whether a teller is still installed: a wait whose end was marked late (see
// EndWhenNoLongerStepped) may outlive the teller that told it.
bool stillInstalled(const WaitTeller* teller) {
    if (teller == gProgramTeller) return true;
    for (const JobWaitTeller* job = gJobs; job; job = job->Previous())
        if (job->Teller() == teller) return true;
    return false;
}

// How often a told wait asks again what it waits for (its holder may change).
constexpr std::chrono::milliseconds kDescribeAgainEvery{500};
// A wait no step came for in this long is over (see EndWhenNoLongerStepped).
constexpr std::chrono::milliseconds kNoLongerStepped{60};

QString userNamed(uid_t uid) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[1024];
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

QString copyOn(const QString& host, const QString& user) {
    return QStringLiteral("computador %1, usuário %2").arg(host, user);
}

// The user a process of this computer runs as; empty when it cannot be read.
QString userOfProcess(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return QString();
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("Uid:")) continue;
        const QList<QByteArray> ids = line.mid(4).simplified().split(' ');
        bool ok = false;
        const uint effective = ids.value(1).toUInt(&ok);
        return ok ? userNamed(uid_t(effective)) : QString();
    }
    return QString();
}

}  // namespace

QString WaitText(const Awaited& awaited) {
    // The file held is no news to the user: what the other copy does is.
    QString text = QStringLiteral("Aguardando ") + awaited.what;
    if (!awaited.holder.isEmpty()) text += QStringLiteral(" (%1)").arg(awaited.holder);
    text += QLatin1Char('.');
    if (!awaited.then.isEmpty()) text += QLatin1Char('\n') + awaited.then;
    return text;
}

QString GivenUpText(const Awaited& awaited) {
    // Given up, nothing goes on by itself any more: what the wait said would
    // happen once the other copy let go is no longer true.
    return QStringLiteral("A operação não foi concluída: você desistiu de aguardar %1.\nO que está na tela continua "
                          "nela; tente novamente quando quiser.")
        .arg(awaited.what);
}

WaitTeller* SetWaitTeller(WaitTeller* teller) { return std::exchange(gProgramTeller, teller); }

JobWaitTeller::JobWaitTeller(WaitTeller& teller) : teller_(&teller), outer_(std::exchange(gJobs, this)) {}

JobWaitTeller::~JobWaitTeller() { gJobs = outer_; }

// Ends the telling of a wait whose steps stopped: its end was not marked.
struct WaitBehind::Watch {
    QTimer timer;
};

WaitBehind::WaitBehind(std::function<Awaited()> describe, Clock::time_point since)
    : describe_(std::move(describe)), since_(since), lastStep_(since) {}

WaitBehind::~WaitBehind() { Over(); }

bool WaitBehind::Step() {
    if (givenUp_) return false;
    const Clock::time_point now = Clock::now();
    lastStep_ = now;
    if (!teller_) {
        WaitTeller* teller = gInsideTeller == 0 ? currentTeller() : nullptr;
        if (!teller) {
            if (now - since_ >= kSilentLimit) {
                givenUp_ = true;
                return false;
            }
        } else if (now - since_ >= kTellAfter) {
            told_ = describe_();
            lastDescribed_ = now;
            teller_ = teller;
            teller_->Tell(told_);
        }
    } else if (now - lastDescribed_ >= kDescribeAgainEvery) {
        lastDescribed_ = now;
        if (Awaited again = describe_(); !(again == told_)) {
            told_ = std::move(again);
            teller_->Tell(told_);
        }
    }
    if (teller_) {
        ++gInsideTeller;
        const bool goOn = teller_->GoOn();
        --gInsideTeller;
        if (!goOn) {
            givenUp_ = true;
            Over();
            return false;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void WaitBehind::Over() {
    if (watch_) watch_->timer.stop();
    WaitTeller* teller = std::exchange(teller_, nullptr);
    if (teller && stillInstalled(teller)) teller->Over();
}

void WaitBehind::EndWhenNoLongerStepped() {
    if (!teller_ || !QCoreApplication::instance()) return;
    if (!watch_) {
        watch_ = std::make_unique<Watch>();
        QObject::connect(&watch_->timer, &QTimer::timeout, [this] {
            if (Clock::now() - lastStep_ >= kNoLongerStepped) Over();
        });
    }
    if (!watch_->timer.isActive()) watch_->timer.start(int(kNoLongerStepped.count()));
}

bool WaitFor(const std::function<bool()>& tryNow, const std::function<Awaited()>& describe) {
    WaitBehind wait(describe);
    for (;;) {
        if (tryNow()) return true;
        if (!wait.Step()) return false;
    }
}

namespace {
// The other processes of this computer that hold a lock on the file, as the
// system lists its locks (`writers`: write locks only).
QList<qint64> lockersOf(const QString& path, bool writers) {
    QList<qint64> found;
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return found;
    // "fe:00:10953138": the device's major and minor in hexadecimal, the inode.
    const QByteArray file = QByteArray::number(major(st.st_dev), 16).rightJustified(2, '0') + ':' +
                            QByteArray::number(minor(st.st_dev), 16).rightJustified(2, '0') + ':' +
                            QByteArray::number(quint64(st.st_ino));
    // The system hands its list of locks out a page at a time, each page from
    // the list as it is then: while other programs take and let go of locks,
    // a line moves between two pages and is in neither. A holder not found
    // is looked for again a few times before none is taken to hold the file.
    constexpr int kReads = 5;
    for (int read = 0; read < kReads && found.isEmpty(); ++read) {
        QFile locks(QStringLiteral("/proc/locks"));
        if (!locks.open(QIODevice::ReadOnly)) return found;
        // "1: POSIX  ADVISORY  WRITE 14597 fe:00:10953138 0 EOF"; a waiter's line has "->" after the number.
        for (const QByteArray& line : locks.readAll().split('\n')) {
            const QList<QByteArray> words = line.simplified().split(' ');
            if (words.size() < 6 || words.value(1) == "->" || words[5] != file) continue;
            if (writers && words[3] != "WRITE") continue;
            bool ok = false;
            const qint64 pid = words[4].toLongLong(&ok);
            if (ok && pid > 0 && pid != ::getpid() && !found.contains(pid)) found << pid;
        }
    }
    return found;
}

QByteArray programOf(qint64 pid) {
    return QFile::encodeName(QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget());
}
}  // namespace

QString LockHolderOf(const QString& path, bool writers) {
    for (const qint64 pid : lockersOf(path, writers))
        if (const QString copy = CopyOfProcess(pid); !copy.isEmpty()) return copy;
    return QString();
}

QString OtherProgramHolding(const QString& path) {
    const QByteArray self = programOf(::getpid());
    for (const qint64 pid : lockersOf(path, false)) {
        const QByteArray program = programOf(pid);
        // A process whose program cannot be read (another user's, to a user
        // who is not root) is not known to be another program.
        if (program.isEmpty() || program == self) continue;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        const QString name = comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll().trimmed())
                                                             : QFileInfo(QFile::decodeName(program)).fileName();
        const QString user = userOfProcess(pid);
        return QStringLiteral("\"%1\" (processo %2%3)")
            .arg(name)
            .arg(pid)
            .arg(user.isEmpty() ? QString() : QStringLiteral(", usuário ") + user);
    }
    return QString();
}

QString CopyOfProcess(qint64 pid) {
    const QString user = userOfProcess(pid);
    return user.isEmpty() ? QString() : copyOn(QSysInfo::machineHostName(), user);
}

QString ThisCopy() { return copyOn(QSysInfo::machineHostName(), userNamed(::geteuid())); }

}  // namespace os
