#include "PlantedPipe.h"

#include <QFile>

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

PlantedPipe::PlantedPipe(const QString& path, int seconds) : path_(path) {
    made_ = ::mkfifo(QFile::encodeName(path).constData(), 0666) == 0;
    if (!made_) return;
    watch_ = std::thread([this, seconds] {
        std::unique_lock<std::mutex> lock(mutex_);
        if (end_.wait_for(lock, std::chrono::seconds(seconds), [this] { return ended_; })) return;
        const QByteArray name = QFile::encodeName(path_);
        struct stat st {};
        if (::lstat(name.constData(), &st) != 0 || !S_ISFIFO(st.st_mode)) return;
        const int reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (reader < 0) return;
        released_ = true;
        // Whatever the writer sends is taken until it lets go, so that it
        // neither waits again nor writes into a pipe nobody reads.
        char buffer[65536];
        bool any = false;
        for (int idle = 0; idle < 3000;) {
            const ssize_t n = ::read(reader, buffer, sizeof buffer);
            if (n > 0) {
                any = true;
                continue;
            }
            if (n == 0 && any) break;
            ++idle;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::close(reader);
    });
}

bool PlantedPipe::writerWaited() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ended_ = true;
    }
    end_.notify_all();
    if (watch_.joinable()) watch_.join();
    return released_;
}

PlantedPipe::~PlantedPipe() { writerWaited(); }
