#pragma once
#include <QTabWidget>
#include <functional>

class QKeyEvent;

namespace ui {

// A tab widget whose page change can be refused (the design's page control
// with its changing handler). Qt changes the page before anyone is asked, so
// the tab bar's clicks, keys and wheel and the widget's Ctrl+Tab keys are
// intercepted: Changing is asked first and the page changes only when it
// answers true. SetCurrentPage changes the page without asking (code that
// brings a field's page to the front).
// The current page's tab comes into sight whenever the control is shown: a
// form hidden and reused keeps its tab bar's scroll, and a page made current
// that was current already would not bring its tab back.
// A tab click gives the tab bar the focus itself, so that the field being left
// runs its check; the tab bar must not take the focus on any other click
// (no Qt::ClickFocus), or a click on its scroll arrows, which hand the click's
// focus on to it, would leave the field as well.
class PageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit PageControl(QWidget* parent = nullptr);

    std::function<bool(int newIndex)> Changing;
    void SetCurrentPage(int index);

    // The page control and page that hold a widget, if any.
    static PageControl* ControlOf(const QWidget* widget, QWidget** page = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool askChange(int index);
    void bringCurrentTabIntoSight();
};

// Keeps every tab caption whole: when the captions need more width than the
// tab widget has, they are drawn in a font small enough to fit.
void FitTabCaptions(QTabWidget* tabs);

}  // namespace ui
