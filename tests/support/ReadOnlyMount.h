#pragma once
#include <QByteArray>
#include <QString>

// A file or a folder that takes no writes from anyone, root included, as on a
// disk protected against writing: a read-only bind mount over it while the
// object lives. Only what is opened after it is made sees it. Mounting needs
// the right to mount (tests run as root in the build container); without it
// `mounted()` is false and the test skips itself.
class ReadOnlyMount {
public:
    explicit ReadOnlyMount(const QString& path);
    ~ReadOnlyMount();
    ReadOnlyMount(const ReadOnlyMount&) = delete;
    ReadOnlyMount& operator=(const ReadOnlyMount&) = delete;

    bool mounted() const { return mounted_; }

private:
    QByteArray path_;
    bool mounted_ = false;
};
