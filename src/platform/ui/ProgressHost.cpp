#include "platform/ui/ProgressHost.h"

#include "platform/ui/MessageService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFontMetrics>
#include <QProgressBar>

#include <algorithm>

namespace forms {

qint64 MonotonicMs() {
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed();
}

bool AskInterrupt() {
    return msg::ShowBox(msg::BoxKind::Confirmation, QStringLiteral("Deseja interromper?"), msg::BoxButtons::YesNo) ==
           QLatin1String("mrYes");
}

bool ProgressHost::AskInterrupt() { return forms::AskInterrupt(); }

ProgressBarHost::ProgressBarHost(QProgressBar* bar) : bar_(bar) {}

ProgressBarHost::~ProgressBarHost() { showPosition(true); }

void ProgressBarHost::SetProgressMaximum(int maximum) {
    if (bar_) {
        bar_->setMinimum(0);
        bar_->setMaximum(maximum);
    }
    shownPercent_ = -1;
}

void ProgressBarHost::SetProgress(int position) {
    position_ = position;
    behind_ = true;
}

int ProgressBarHost::percentOf(int position) const {
    const qint64 steps = qint64(bar_->maximum()) - bar_->minimum();
    return steps > 0 ? int((qint64(position) - bar_->minimum()) * 100 / steps) : 100;
}

void ProgressBarHost::showPosition(bool exact) {
    if (!behind_ || !bar_) return;
    // A bar repaints itself at once on each move: moved when its percentage
    // changes, and no more than 25 times a second, it still runs smoothly.
    const int percent = percentOf(position_);
    const qint64 now = MonotonicMs();
    if (!exact && (percent == shownPercent_ || (lastMove_ >= 0 && now - lastMove_ < 40))) return;
    behind_ = false;
    lastMove_ = now;
    bar_->setValue(position_);
    shownPercent_ = percent;
}

namespace {
// Pumping on every record would cost more than the record's work; a few
// times a frame keeps the page responsive and its Cancel button live.
constexpr qint64 kPumpEveryMs = 15;
}  // namespace

bool ProgressBarHost::EventsDue() const { return lastPump_ < 0 || MonotonicMs() - lastPump_ >= kPumpEveryMs; }

void ProgressBarHost::ProcessEvents() {
    const qint64 now = MonotonicMs();
    if (lastPump_ >= 0 && now - lastPump_ < kPumpEveryMs) return;
    lastPump_ = now;
    showPosition(false);
    QCoreApplication::processEvents();
}

namespace {
// The words a bar says in place of its progress, on one line cut to its
// width: the bar's style would break a longer text onto lines its height
// cuts. Cut again whenever the bar changes its width.
class BarWords : public QObject {
public:
    BarWords(QProgressBar* bar, const QString& words) : QObject(bar), bar_(bar), words_(words) {
        setObjectName(QStringLiteral("BarWords"));
        bar->installEventFilter(this);
        apply();
    }
    ~BarWords() override { bar_->removeEventFilter(this); }
    void Say(const QString& words) {
        words_ = words;
        apply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == bar_ && event->type() == QEvent::Resize) apply();
        return false;
    }

private:
    void apply() {
        const QFontMetrics metrics(bar_->font());
        // A character's room on each side, as the style leaves around its text.
        const int room = std::max(0, bar_->contentsRect().width() - 2 * metrics.averageCharWidth());
        QString said = metrics.elidedText(words_, Qt::ElideRight, room);
        // The bar's format takes % as its own mark.
        bar_->setFormat(said.replace(QLatin1Char('%'), QStringLiteral("%%")));
    }
    QProgressBar* bar_;
    QString words_;
};
}  // namespace

void ProgressBarHost::ShowWaiting(const QString& text) {
    if (!bar_) return;
    auto* words = bar_->findChild<BarWords*>(QStringLiteral("BarWords"), Qt::FindDirectChildrenOnly);
    if (text.isEmpty()) {
        if (format_.isNull()) return;
        delete words;
        bar_->setFormat(std::exchange(format_, QString()));
        bar_->setToolTip(QString());
        return;
    }
    if (format_.isNull()) format_ = bar_->format();
    const QString said = text.section(QLatin1Char('\n'), 0, 0);
    if (words) words->Say(said);
    else new BarWords(bar_, said);
    bar_->setTextVisible(true);
    const QString rest = text.section(QLatin1Char('\n'), 1);
    bar_->setToolTip(rest.isEmpty() ? text : rest);
}

bool ProgressBarHost::AskInterrupt() {
    showPosition(true);
    return forms::AskInterrupt();
}

// The first call lets the screen paint at once: what came before the work
// (a form saved, another closed) may have kept it from painting a while.
ScreenPaints::ScreenPaints() : lastPaint_(MonotonicMs() - 100) {}

void ScreenPaints::operator()() {
    const qint64 now = MonotonicMs();
    if (now - lastPaint_ < 100) return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    lastPaint_ = MonotonicMs();
}

void WaitOnTheBar::Tell(const os::Awaited& awaited) {
    QString said = QStringLiteral("Aguardando ") + awaited.what;
    if (!awaited.holder.isEmpty()) said += QStringLiteral(" (%1)").arg(awaited.holder);
    host_.ShowWaiting(said + QStringLiteral("...\n") + os::WaitText(awaited));
}

bool WaitOnTheBar::GoOn() {
    host_.ProcessEvents();
    if (!stop_.Pending()) return true;
    if (host_.AskInterrupt()) return false;
    stop_.Clear();
    return true;
}

bool PollStop(ProgressHost& host, StopRequest& request) {
    host.ProcessEvents();
    if (!request.Pending()) return false;
    if (host.AskInterrupt()) return true;
    request.Clear();
    return false;
}

}  // namespace forms
