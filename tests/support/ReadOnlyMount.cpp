#include "ReadOnlyMount.h"

#include <QFile>
#include <QFileInfo>
#include <sys/mount.h>

ReadOnlyMount::ReadOnlyMount(const QString& path) : path_(QFile::encodeName(QFileInfo(path).absoluteFilePath())) {
    if (::mount(path_.constData(), path_.constData(), nullptr, MS_BIND, nullptr) != 0) return;
    if (::mount(nullptr, path_.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        ::umount2(path_.constData(), MNT_DETACH);
        return;
    }
    mounted_ = true;
}

ReadOnlyMount::~ReadOnlyMount() {
    if (mounted_) ::umount2(path_.constData(), MNT_DETACH);
}
