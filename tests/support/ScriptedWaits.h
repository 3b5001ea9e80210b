#pragma once
#include "platform/os/WaitBehind.h"

#include <QElapsedTimer>
#include <QList>
#include <functional>

// Stands for the user at the program's waits behind another copy
// (os::WaitBehind) while it lives: installed as the program's teller, it
// records each wait told, with the time since the object was made, and goes
// on waiting until the test's rule says to give up.
class ScriptedWaits : public os::WaitTeller {
public:
    struct Told {
        os::Awaited awaited;
        qint64 atMs = 0;
    };
    ScriptedWaits();
    ~ScriptedWaits() override;
    ScriptedWaits(const ScriptedWaits&) = delete;
    ScriptedWaits& operator=(const ScriptedWaits&) = delete;

    // Gives the wait up once told (at its first GoOn), or when `when` says so.
    void GiveUp() { giveUp_ = [] { return true; }; }
    void GiveUpWhen(std::function<bool()> when) { giveUp_ = std::move(when); }
    // Called at each GoOn while a wait is told (the other copy lets go, say).
    std::function<void()> whileTold;

    const QList<Told>& told() const { return told_; }
    int over() const { return over_; }
    qint64 elapsedMs() const { return clock_.elapsed(); }

    void Tell(const os::Awaited& awaited) override;
    bool GoOn() override;
    void Over() override { ++over_; }

private:
    os::WaitTeller* previous_;
    QElapsedTimer clock_;
    QList<Told> told_;
    int over_ = 0;
    std::function<bool()> giveUp_;
};
