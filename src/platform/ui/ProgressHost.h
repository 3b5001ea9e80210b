#pragma once
#include "platform/os/WaitBehind.h"

#include <QPointer>
#include <QString>
#include <QtGlobal>

class QProgressBar;

// What every long job (check, writer, analyser, import) needs of the screen
// that runs it: a progress bar, a pass of pending events and the question
// "Deseja interromper?". The job polls its StopRequest between records; a
// page's Cancel asks it to stop through the job's own stop procedure.
namespace forms {

// Milliseconds on a clock that only goes forward, for pacing the passes of events.
qint64 MonotonicMs();

class ProgressHost {
public:
    virtual ~ProgressHost() = default;
    virtual void SetProgressMaximum(int maximum) { (void)maximum; }
    virtual void SetProgress(int position) { (void)position; }
    virtual void ProcessEvents() {}
    // Whether ProcessEvents would let events through now (a host may skip
    // them, called again too soon; this one has none): a job that holds what
    // another copy of the program may wait for lets go of it first, as
    // events may take long.
    virtual bool EventsDue() const { return false; }
    // "Deseja interromper?" (information box, Yes and No); true on Yes.
    virtual bool AskInterrupt();
    // Says what the job waits for (another copy's commit or check), in
    // place of its progress; empty: its progress again.
    virtual void ShowWaiting(const QString& text) { (void)text; }
};

// The host of a page: its progress bar (may be null) and the event loop,
// pumped at most every few milliseconds so the job stays fast. The bar takes
// the job's position when events are let through and its percentage has
// moved (at most 25 times a second), and exactly when a question is asked
// and when the job ends: a bar moved on every record would cost the job more
// than its records.
class ProgressBarHost : public ProgressHost {
public:
    explicit ProgressBarHost(QProgressBar* bar);
    ~ProgressBarHost() override;
    void SetProgressMaximum(int maximum) override;
    void SetProgress(int position) override;
    void ProcessEvents() override;
    bool EventsDue() const override;
    bool AskInterrupt() override;
    // The bar's text says the text's first line, on one line cut to the
    // bar's width; its tooltip the rest, whole.
    void ShowWaiting(const QString& text) override;
    // The bar at the job's exact position now (before a box is shown).
    void ShowExactPosition() { showPosition(true); }

private:
    int percentOf(int position) const;
    void showPosition(bool exact);

    QPointer<QProgressBar> bar_;
    int position_ = 0;
    int shownPercent_ = -1;
    bool behind_ = false;  // the bar is not at position_ yet
    qint64 lastPump_ = -1;
    qint64 lastMove_ = -1;  // when the bar last moved
    QString format_;        // the bar's own text while a wait is said
};

// Work of a few tenths of a second that shows no progress of its own (a
// long list read or put in order anew) calls this often: at its first call
// and then every tenth of a second it lets the screen paint, while the
// user's keys and clicks wait until the work ends.
class ScreenPaints {
public:
    ScreenPaints();
    void operator()();

private:
    qint64 lastPaint_;
};

// A job's stop request: set by the page (through the job's stop procedure),
// polled by the job between records.
class StopRequest {
public:
    void Request() { requested_ = true; }
    void Clear() { requested_ = false; }
    bool Pending() const { return requested_; }

private:
    bool requested_ = false;
};

// A wait of the job behind another copy (os::WaitBehind), told on the job's
// own screen: the bar says what it waits for, and the page's Cancel, once
// the user confirms "Deseja interromper?", gives the wait up and leaves the
// stop request pending, so that the job stops as asked.
class WaitOnTheBar : public os::WaitTeller {
public:
    WaitOnTheBar(ProgressHost& host, StopRequest& stop) : host_(host), stop_(stop) {}
    void Tell(const os::Awaited& awaited) override;
    bool GoOn() override;
    void Over() override { host_.ShowWaiting(QString()); }

private:
    ProgressHost& host_;
    StopRequest& stop_;
};

// The one way a job polls: lets pending events through, then, when a stop
// was requested, asks "Deseja interromper?". True: stop now (Yes). No clears
// the request and the job goes on.
bool PollStop(ProgressHost& host, StopRequest& request);

// The question itself, for jobs without a host.
bool AskInterrupt();

}  // namespace forms
