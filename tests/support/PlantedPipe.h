#pragma once
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

// A pipe put where the program is to write a file of its own. A program that
// opened it for writing would wait for a reader forever, on the test's one
// thread: after `seconds` a reader comes and lets it go, so that the test
// fails instead of hanging. `writerWaited` ends the watch and says whether
// the reader had to come (the pipe was still there, and nothing had ended
// the watch before).
class PlantedPipe {
public:
    explicit PlantedPipe(const QString& path, int seconds = 5);
    ~PlantedPipe();
    PlantedPipe(const PlantedPipe&) = delete;
    PlantedPipe& operator=(const PlantedPipe&) = delete;

    bool made() const { return made_; }
    bool writerWaited();

private:
    QString path_;
    bool made_ = false;
    bool ended_ = false;
    bool released_ = false;
    std::mutex mutex_;
    std::condition_variable end_;
    std::thread watch_;
};
