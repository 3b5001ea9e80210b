#include "platform/os/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace os {

namespace {

QString& lockFolderOverride() {
    static QString folder;
    return folder;
}

QString userName() {
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) user = qEnvironmentVariable("USERNAME");
    return user;
}

// Names may hold blanks and "!"; files and sockets get a stable digest instead.
QString safeName(const QString& name) {
    const QByteArray key = (userName() + QLatin1Char('/') + name).toUtf8();
    return QStringLiteral("lobrix-") +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
}

// The names this user's folder may have in the lock folder, in the order
// every copy of his tries them: another user may have taken the first ones.
constexpr int kFolderNames = 10;

QString ownFolderName(int attempt) {
    const QString name = QStringLiteral("lobrix-%1").arg(::geteuid());
    return attempt == 0 ? name : QStringLiteral("%1-%2").arg(name).arg(attempt);
}

// A folder of this user's with no rights for anyone else: what another user
// may neither read nor write, nor have put anything in.
bool ownedAlone(const SharedFolder& folder) {
    struct stat st {};
    return folder.status(&st) && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// This user's folder for the locks and the socket, held open: the runtime
// folder when it is his alone (and no test points the lock folder
// elsewhere), else the first of his names in the lock folder that is his
// alone or can be made so (`make`). Not open when there is none; `notOwn`
// then names what another user put in its way, if that is why.
SharedFolder userFolder(bool make, QString* notOwn = nullptr) {
    if (lockFolderOverride().isEmpty()) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (QDir::isAbsolutePath(runtime)) {
            const QFileInfo at(QDir::cleanPath(runtime));
            SharedFolder folder = SharedFolder::Open(at.absolutePath()).folder(at.fileName());
            if (ownedAlone(folder)) return folder;
        }
    }
    const SharedFolder shared = SharedFolder::Open(LockFolder());
    if (!shared.isOpen()) return {};
    QString first;
    for (int attempt = 0; attempt < kFolderNames; ++attempt) {
        const QString name = ownFolderName(attempt);
        // Made now, or found: a copy of this user's may make it meanwhile.
        if (make && shared.kind(name) == EntryKind::Missing) {
            if (SharedFolder made = shared.makeFolder(name, 0700); made.isOpen()) return made;
            if (shared.kind(name) == EntryKind::Missing) return {};
        }
        if (SharedFolder found = shared.folder(name); ownedAlone(found)) return found;
        if (shared.kind(name) == EntryKind::Missing) return {};
        if (first.isEmpty()) first = shared.filePath(name);
    }
    if (notOwn) *notOwn = first;
    return {};
}

// The path of `name` in `folder` through the descriptor held, where the
// system offers one: whatever is renamed meanwhile, it leads into the
// folder that was checked.
QString pathIn(const SharedFolder& folder, const QString& name) {
    const QString held = QStringLiteral("/proc/self/fd/%1").arg(folder.descriptor());
    return QDir(QFileInfo(held).isDir() ? held : folder.path()).filePath(name);
}

QString lockName(const QString& name) { return safeName(name) + QStringLiteral(".lock"); }

}  // namespace

QString TemporaryFolder() {
    const QString existing = QDir::tempPath();
    if (!existing.isEmpty()) return existing;
    const QString named = qEnvironmentVariable("TMPDIR");
    return QDir::cleanPath(named.isEmpty() ? QStringLiteral("/tmp") : named);
}

QString LockFolder() { return lockFolderOverride().isEmpty() ? TemporaryFolder() : lockFolderOverride(); }

void SetLockFolder(const QString& folder) { lockFolderOverride() = folder; }

QString NotOwnLockFolderText(const QString& path) {
    return QStringLiteral("O item \"%1\" não é uma pasta deste usuário: foi criado por outro usuário ou é outro tipo de "
                          "arquivo, que o LOBRIX não usa nem altera.\nPor isso o LOBRIX não pode verificar se já está "
                          "sendo executado por este usuário neste computador. Peça a quem administra o computador que "
                          "apague esse item.")
        .arg(QDir::toNativeSeparators(path));
}

NamedMutex::NamedMutex(const QString& name) {
    folder_ = userFolder(true, &notOwn_);
    if (!folder_.isOpen()) {
        cannotLock_ = notOwn_.isEmpty();
        return;
    }
    lock_ = std::make_unique<QLockFile>(pathIn(folder_, lockName(name)));
    // Only a dead holder makes a lock stale, never its age.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) return;
    alreadyExists_ = lock_->error() == QLockFile::LockFailedError;
    cannotLock_ = !alreadyExists_;
}

NamedMutex::~NamedMutex() = default;

bool NamedMutex::held() const { return lock_ && lock_->isLocked(); }

bool NamedMutexExists(const QString& name) {
    // Only looked at, never taken: taking it even for a moment would turn
    // away a copy that starts in that moment.
    const SharedFolder folder = userFolder(false);
    if (!folder.isOpen()) return false;
    qint64 pid = 0;
    QString host, application;
    if (!QLockFile(pathIn(folder, lockName(name))).getLockInfo(&pid, &host, &application)) return false;
    if (host != QSysInfo::machineHostName()) return true;  // a holder elsewhere cannot be asked
    // A holder that died left its file behind: it holds nothing.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

WakeChannel::WakeChannel(const QString& name, std::function<void()> onWake)
    : folder_(userFolder(true)), server_(std::make_unique<QLocalServer>()) {
    if (!folder_.isOpen()) return;
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    const QString socketName = pathIn(folder_, safeName(name));
    // A socket left by a crashed process would block the name.
    QLocalServer::removeServer(socketName);
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this, onWake] {
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            s->disconnectFromServer();
            s->deleteLater();
            if (onWake) onWake();
        }
    });
    server_->listen(socketName);
}

WakeChannel::~WakeChannel() = default;

bool WakeChannel::listening() const { return server_->isListening(); }

bool SendWake(const QString& name) {
    const SharedFolder folder = userFolder(false);
    if (!folder.isOpen()) return false;
    QLocalSocket socket;
    socket.connectToServer(pathIn(folder, safeName(name)));
    const bool ok = socket.waitForConnected(1000);
    socket.disconnectFromServer();
    return ok;
}

}  // namespace os
