#pragma once
#include "platform/os/SharedFolder.h"

#include <QString>
#include <functional>
#include <memory>

class QLockFile;
class QLocalServer;

// Per-user named locks and a wake-up channel that keep a second copy of the
// program from running beside the first one. Both live in a folder of the
// user's own, never under a name in a folder other users write: the
// per-user runtime folder where there is one of his alone, else a folder
// made for him (0700) in the lock folder (the temporary folder), each found
// again by descriptor and used only while it is a folder of this user with
// no rights for anyone else.
namespace os {

// A named lock held for the life of the object (or the process), visible to
// every process of the same user. Released by the system when the process
// ends, also after a crash.
class NamedMutex {
public:
    explicit NamedMutex(const QString& name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // True when another holder (this or another process) had the name already.
    bool alreadyExists() const { return alreadyExists_; }
    // True when the lock could not be made at all (its folder is missing or
    // not writable): nobody holds it, and nobody can.
    bool cannotLock() const { return cannotLock_; }
    // Where another user (or anything but a folder of this user's alone)
    // took every name this user's folder could have in the lock folder:
    // the first of them. Nothing is held then, and the program goes on.
    const QString& notOwn() const { return notOwn_; }
    bool held() const;

private:
    SharedFolder folder_;  // outlives the lock, whose path leads through it
    std::unique_ptr<QLockFile> lock_;
    bool alreadyExists_ = false;
    bool cannotLock_ = false;
    QString notOwn_;
};

// True when a holder of the name exists, without taking it.
bool NamedMutexExists(const QString& name);

// Listens under a per-user name; each connection calls `onWake`, which brings
// the running main window to the front. SendWake connects to it.
class WakeChannel {
public:
    WakeChannel(const QString& name, std::function<void()> onWake);
    ~WakeChannel();
    bool listening() const;

private:
    SharedFolder folder_;  // outlives the server, whose path leads through it
    std::unique_ptr<QLocalServer> server_;
};
bool SendWake(const QString& name);

// The folder in which this user's folder for the locks is made when the
// runtime folder does not serve (the temporary folder); tests point it at
// a folder of their own, and the runtime folder is not looked at then.
QString LockFolder();
// The system's folder for temporary files, named as the environment names it
// even where it does not exist (where Qt's own answer is empty), so that a
// message can say which folder is missing.
QString TemporaryFolder();
void SetLockFolder(const QString& folder);
// What the user is told when NamedMutex::notOwn() names `path`.
QString NotOwnLockFolderText(const QString& path);

}  // namespace os
