/*
 * Makes a tab widget whose page changes all go through one check, and shrinks tab captions to fit.
 * PageControl filters its own tab bar's mouse, key, wheel and mnemonic events and sends each
 * request to askChange. askChange refuses out-of-range, current or disabled pages and lets the
 * Changing callback veto before setCurrentIndex runs. Ctrl+Tab and Ctrl+PageUp/PageDown reach the
 * same path through keyPressEvent. FitTabCaptions attaches a filter, owned by the tab widget, that
 * refits the tab bar's font on each resize or font change.
 */
#include "PageControl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcutEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <QToolButton>
#include <QWheelEvent>

namespace ui {

namespace {
// Fits a tab widget's captions again whenever its width or font changes.
class TabCaptionFitter : public QObject {
public:
    explicit TabCaptionFitter(QTabWidget* tabs) : QObject(tabs), tabs_(tabs) { tabs->installEventFilter(this); }

protected:
    // fitting_ keeps an event raised while fit() runs from starting another fit inside it; the
    // filter never consumes the event.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == tabs_ && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange) && !fitting_) {
            fitting_ = true;
            fit();
            fitting_ = false;
        }
        return false;
    }

private:
    void fit() {
        QTabBar* bar = tabs_->tabBar();
        QFont font = tabs_->font();
        // Each fit starts again from the tab widget's own font, so widening the widget brings the
        // captions back up. Each step cuts 5 %, at most 12 times, so a 10 pt font can shrink to
        // about 5.4 pt.
        const int room = tabs_->width() - 4;
        for (int step = 0; step < 12; ++step) {
            bar->setFont(font);
            if (bar->sizeHint().width() <= room || font.pointSizeF() <= 1) break;
            font.setPointSizeF(font.pointSizeF() * 0.95);
        }
    }
    QTabWidget* tabs_;
    bool fitting_ = false;
};
}  // namespace

void FitTabCaptions(QTabWidget* tabs) {
    // Without elision the bar's size hint measures whole captions, which is what fit() compares
    // with the room; the fitter is a child of tabs and is deleted with it.
    tabs->tabBar()->setElideMode(Qt::ElideNone);
    new TabCaptionFitter(tabs);
}

PageControl::PageControl(QWidget* parent) : QTabWidget(parent) {
    // Every page change the tab bar would make by itself is caught in eventFilter and passed to
    // askChange.
    tabBar()->installEventFilter(this);
    // The tab bar must be able to take the focus, so that the field being left runs its check.
    tabBar()->setFocusPolicy(Qt::TabFocus);
}

void PageControl::SetCurrentPage(int index) { setCurrentIndex(index); }

void PageControl::showEvent(QShowEvent* event) {
    QTabWidget::showEvent(event);
    bringCurrentTabIntoSight();
}

void PageControl::bringCurrentTabIntoSight() {
    QTabBar* bar = tabBar();
    const int current = bar->currentIndex();
    if (current < 0 || bar->count() < 2 || !bar->isVisible()) return;
    const QRect tab = bar->tabRect(current);
    bool inSight = bar->rect().contains(tab);
    // A tab that is partly under a visible scroll arrow counts as out of sight.
    for (const QToolButton* arrow : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        inSight = inSight && !(arrow->isVisible() && arrow->geometry().intersects(tab));
    if (inSight) return;
    // The tab bar scrolls to a tab as it becomes current. Made current again by way of another one,
    // with the bar's signals held, it comes into sight and the page stays as it is.
    const QSignalBlocker hold(bar);
    bar->setCurrentIndex(current == 0 ? 1 : 0);
    bar->setCurrentIndex(current);
}

PageControl* PageControl::ControlOf(const QWidget* widget, QWidget** page) {
    // A page's parent is the tab widget's inner stack, whose parent is the PageControl, and
    // indexOf confirms that w is one of its pages. The walk stops at the window.
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        if (!parent) break;
        if (auto* pc = qobject_cast<PageControl*>(parent->parentWidget())) {
            if (pc->indexOf(const_cast<QWidget*>(w)) >= 0) {
                if (page) *page = const_cast<QWidget*>(w);
                return pc;
            }
        }
    }
    return nullptr;
}

bool PageControl::askChange(int index) {
    // Returns true only when the page actually changed. There is no wrap here, so Left on page 0
    // asks for -1 and is refused.
    if (index < 0 || index >= count() || index == currentIndex() || !isTabEnabled(index)) return false;
    if (Changing && !Changing(index)) return false;
    setCurrentIndex(index);
    return true;
}

bool PageControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched != tabBar()) return QTabWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(event);
        // Every press is swallowed, even one that is refused or lands on the current tab, so the
        // bar never switches on its own.
        if (me->button() != Qt::LeftButton) return true;
        const int index = tabBar()->tabAt(me->position().toPoint());
        if (index >= 0 && index != currentIndex()) askChange(index);
        return true;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        return true;  // the tab bar would otherwise finish a change of its own
    case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() == Qt::Key_Left || ke->key() == Qt::Key_Up) {
            askChange(currentIndex() - 1);
            return true;
        }
        if (ke->key() == Qt::Key_Right || ke->key() == Qt::Key_Down) {
            askChange(currentIndex() + 1);
            return true;
        }
        if (ke->key() == Qt::Key_Home || ke->key() == Qt::Key_End) {
            askChange(ke->key() == Qt::Key_Home ? 0 : count() - 1);
            return true;
        }
        return false;
    }
    case QEvent::Wheel:
        return true;  // no page change by the wheel
    case QEvent::Shortcut: {
        // A tab's mnemonic (Alt+letter) asks like a click.
        const QKeySequence key = static_cast<QShortcutEvent*>(event)->key();
        for (int i = 0; i < count(); ++i) {
            if (QKeySequence::mnemonic(tabText(i)) == key) {
                askChange(i);
                return true;
            }
        }
        return false;
    }
    default:
        return false;
    }
}

void PageControl::keyPressEvent(QKeyEvent* event) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (ctrl && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_PageDown)) {
        // Wraps around: with 3 pages, from page 2 this asks for (2+1)%3 = 0. qMax keeps the
        // modulus off zero when there are no pages, and askChange then refuses index 0.
        askChange((currentIndex() + 1) % qMax(1, count()));
        return;
    }
    if (ctrl && (event->key() == Qt::Key_Backtab || event->key() == Qt::Key_PageUp)) {
        // Ctrl+Backtab from page 0 of 3 asks for (0-1+3)%3 = 2.
        askChange((currentIndex() - 1 + count()) % qMax(1, count()));
        return;
    }
    QTabWidget::keyPressEvent(event);
}

}  // namespace ui
