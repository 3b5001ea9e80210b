// How long the real program keeps its event loop from running (no window of
// it can repaint meanwhile), seen without changing the program: this library,
// preloaded into it, starts a timer due every 10 ms once the application
// exists and writes each tick's time and how long since the tick before, both
// in ms (the time on the clock of `date +%s%N`), to the file named by
// LOBRIX_LOOP_PROBE. A tick 400 ms after the one before means the loop was
// kept 400 ms.
//   LD_PRELOAD=libEventLoopProbe.so LOBRIX_LOOP_PROBE=ticks ./lobrix
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

long long NowMs() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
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
    auto* last = new long long(NowMs());
    QObject::connect(timer, &QTimer::timeout, [out, last] {
        const long long now = NowMs();
        std::fprintf(out, "%lld %lld\n", now, now - *last);
        std::fflush(out);
        *last = now;
    });
    timer->start();
}

// Before main: the timer starts as the application is made.
__attribute__((constructor)) void Install() {
    if (std::getenv("LOBRIX_LOOP_PROBE")) qAddPreRoutine(StartProbe);
}

}  // namespace
