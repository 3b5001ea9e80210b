// How long the real program keeps its event loop from running (no window of
// it can repaint meanwhile), seen without changing the program: this library,
// preloaded into it, starts a timer due every 10 ms once the application
// exists and writes each tick's time, how long since the tick before and how
// much of that time the program's thread was working, all in ms (the time on
// the clock of `date +%s%N`), to the file named by LOBRIX_LOOP_PROBE. A tick
// 400 ms after the one before means the loop was kept 400 ms; on a machine
// shared with other work, the part of it the thread worked is what the
// program itself kept it, the rest was waiting for a processor.
//   LD_PRELOAD=libEventLoopProbe.so LOBRIX_LOOP_PROBE=ticks ./lobrix
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

long long Ms(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void StartProbe() {
    const char* path = std::getenv("LOBRIX_LOOP_PROBE");
    if (!path || !*path) return;
    std::FILE* out = std::fopen(path, "w");
    if (!out) return;
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(10);
    // The timer fires on the program's own thread: its processor time is that thread's.
    auto* last = new long long[2]{Ms(CLOCK_REALTIME), Ms(CLOCK_THREAD_CPUTIME_ID)};
    QObject::connect(timer, &QTimer::timeout, [out, last] {
        const long long now = Ms(CLOCK_REALTIME), worked = Ms(CLOCK_THREAD_CPUTIME_ID);
        std::fprintf(out, "%lld %lld %lld\n", now, now - last[0], worked - last[1]);
        std::fflush(out);
        last[0] = now;
        last[1] = worked;
    });
    timer->start();
}

// Before main: the timer starts as the application is made.
__attribute__((constructor)) void Install() {
    if (std::getenv("LOBRIX_LOOP_PROBE")) qAddPreRoutine(StartProbe);
}

}  // namespace
