#pragma once
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

// Waiting behind another copy of the program (another computer, another
// user of the same Dados) with a word: a start or a job that must wait for a
// lock, a table another copy commits to or a declaration another copy
// checks tells within a moment what it waits for and who holds it, lets its
// user give up, and goes on by itself once the other copy lets go. The one
// way every such wait is made, whatever it waits for: the table store's busy
// wait, the folder's and the work folder's locks.
//
// Who tells is a seam: the program's small window (platform/ui/WaitWindow),
// the progress bar of the job that waits, or a test's scripted teller.
namespace os {

// What a wait waits for, in the program's words.
struct Awaited {
    QString what;    // what is awaited, to follow "Aguardando ": "o fim da verificação da declaração ..."
    QString holder;  // the other copy where known: "computador X, usuário Y"; empty when not known
    QString file;    // the file held: a lock file, a table (for the program's own use, never shown)
    QString then;    // what happens once it is let go: "A gravação será feita assim que ..."
    bool operator==(const Awaited&) const = default;
};

// The text of a wait as a window tells it, from "Aguardando" to what happens then.
QString WaitText(const Awaited& awaited);
// What a job that waited says once its user gave the wait up: only that, and
// that what is on screen stays.
QString GivenUpText(const Awaited& awaited);

class WaitTeller {
public:
    virtual ~WaitTeller() = default;
    // The wait has lasted long enough to be told; told again when what it
    // waits for changes (another holder, another file).
    virtual void Tell(const Awaited& awaited) = 0;
    // Asked every few milliseconds while a told wait lasts: lets the screen
    // through; false once its user gave up.
    virtual bool GoOn() = 0;
    // The wait is over: had, or given up.
    virtual void Over() = 0;
};

// The program's teller, for every wait outside a job with one of its own
// (null: none; a wait then tells nobody and gives up after kSilentLimit).
// Returns the one before.
WaitTeller* SetWaitTeller(WaitTeller* teller);

// A job's own teller while it lives (its progress bar and Cancel): waits
// begun in the job are told there rather than in the program's window.
class JobWaitTeller {
public:
    explicit JobWaitTeller(WaitTeller& teller);
    ~JobWaitTeller();
    JobWaitTeller(const JobWaitTeller&) = delete;
    JobWaitTeller& operator=(const JobWaitTeller&) = delete;
    WaitTeller* Teller() const { return teller_; }
    const JobWaitTeller* Previous() const { return outer_; }

private:
    WaitTeller* teller_;
    const JobWaitTeller* outer_;
};

// A wait shorter than this is no news (a commit, a lock let go at once).
constexpr std::chrono::milliseconds kTellAfter{400};
// A wait nobody can be told of gives up after this: nothing waits without
// limit and without a word behind a lock that every user may take.
constexpr std::chrono::milliseconds kSilentLimit{60000};

// One wait, step by step, between tries of what it waits for (the table
// store's busy handler tries the file itself between its steps).
class WaitBehind {
public:
    using Clock = std::chrono::steady_clock;
    // `describe` is asked when the wait is told, and now and then after.
    explicit WaitBehind(std::function<Awaited()> describe, Clock::time_point since = Clock::now());
    ~WaitBehind();
    WaitBehind(const WaitBehind&) = delete;
    WaitBehind& operator=(const WaitBehind&) = delete;
    // One step: tells the wait once it has lasted kTellAfter, lets the
    // screen through and pauses a moment. False once the wait is given up
    // (its user gave up, or an untold wait passed its limit): then it stays so.
    bool Step();
    bool GivenUp() const { return givenUp_; }
    // What it waited for is had: nothing tells it any more.
    void Over();
    // Whether it has been told (and not yet over).
    bool Told() const { return teller_ != nullptr; }
    // What was told last; empty before.
    const Awaited& TellsOf() const { return told_; }
    // A wait whose end nobody marks (SQLite calls a busy handler while it
    // waits, and says nothing when the wait ends): once no Step came for a
    // moment, the next pass of events ends its telling.
    void EndWhenNoLongerStepped();

private:
    struct Watch;
    std::function<Awaited()> describe_;
    Clock::time_point since_, lastDescribed_, lastStep_;
    WaitTeller* teller_ = nullptr;  // while told
    Awaited told_;
    bool givenUp_ = false;
    std::unique_ptr<Watch> watch_;
};

// Waits until `tryNow` has what it waits for (true) or the wait is given up
// (false), trying again every few milliseconds.
bool WaitFor(const std::function<bool()>& tryNow, const std::function<Awaited()>& describe);

// The other copy that holds a lock on the file on this computer, as the
// system lists its locks ("computador X, usuário Y"); empty when none does
// or when it runs on another computer. `writers` only: only write locks
// (a table's commit) count.
QString LockHolderOf(const QString& path, bool writers = false);

// A process of another program (not this one) that holds a lock on the file,
// as the system lists its locks: "\"name\" (processo N, usuário U)"; empty
// when none does, or none that can be told from a copy of this program.
QString OtherProgramHolding(const QString& path);

// This copy as others name it: "computador X, usuário Y".
QString ThisCopy();
// A process of this computer as a copy of the program is named; empty when
// it is gone or its user cannot be read.
QString CopyOfProcess(qint64 pid);

}  // namespace os
