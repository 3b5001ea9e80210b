#include "support/BoundedStep.h"

#include <QFile>

#include <cerrno>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kThrew = 2;

// The data this process holds now (VmData, in bytes); 0 when unknown.
rlim_t dataNow() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmData:")) return rlim_t(line.mid(7).trimmed().split(' ').value(0).toULongLong()) * 1024;
    return 0;
}

}  // namespace

BoundedStep RunBoundedStep(const std::function<bool()>& step, unsigned seconds) {
    const rlim_t bound = dataNow() + (rlim_t(512) << 20);
    const pid_t child = ::fork();
    if (child < 0) return {};
    if (child == 0) {
        ::alarm(seconds);
        const struct rlimit limit {bound, bound};
        ::setrlimit(RLIMIT_DATA, &limit);
        // Nothing may leave the child but its exit: an exception (memory
        // that ran out) would go on to run the rest of the test program.
        int code = kThrew;
        try {
            code = step() ? 0 : 1;
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    pid_t waited = -1;
    do waited = ::waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);
    BoundedStep out;
    if (waited != child) return out;
    out.ended = WIFEXITED(status) && WEXITSTATUS(status) != kThrew;
    out.passed = out.ended && WEXITSTATUS(status) == 0;
    return out;
}
