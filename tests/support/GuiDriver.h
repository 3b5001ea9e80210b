#pragma once
#include <QObject>
#include <QPoint>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <Qt>
#include <gtest/gtest.h>

#include <functional>

class QAbstractItemView;
class QAction;
class QComboBox;
class QImage;
class QLineEdit;
class QModelIndex;
class QTreeWidget;
class QTreeWidgetItem;
class QTimer;
class QTabBar;
class OtherCopyWorking;
class QWidget;
namespace forms {
class TickList;
class WizardPage;
}
namespace lume {
class TLumeListview;
}
namespace ui {
class EntryFormController;
}

// Drives the program's windows as a user does, for the GUI tests. Boxes and
// modal forms are answered by ScriptedMessages and FormsScript.
namespace gui {

// Runs the events posted so far and those they post in turn.
void settle(int rounds = 8);

// Makes a shown window the active one and waits until it is.
bool activate(QWidget* window);

// Shows a window and waits until it is the active one, then settles.
bool showActive(QWidget* window);

// Puts the focus in a field, again while leaving the field before moves it on
// by itself; its window is made the active one first. False when the focus
// would not stay there.
bool enter(QWidget* field, int tries = 4);

// Enters a field, replaces its text with keystrokes and stays there.
bool typeInto(QLineEdit* edit, const QString& text);

// The same, then leaves the field with Tab and settles.
bool typeAndLeave(QLineEdit* edit, const QString& text);

// A key on a control, then settle.
void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// ---- Keyboard journeys: keys go to whatever has the focus, as a user's do. ----

// The widget that has the keyboard focus (null when none has).
QWidget* focused();

// Types the text, one key at a time, into whatever has the focus at each key,
// then settles. Nothing is selected or cleared first: the text lands where
// the field put the caret.
void type(const QString& text);

// Types the keys ahead of the program, as a fast clerk or a keyboard wedge
// does: every key of the burst is queued on the window that has the keyboard
// before any is handled, as the window system's own, and each goes to whatever
// has the focus when its turn comes; then settles. '\t' is Tab, '\n' Enter,
// '\b' Backspace, the arrows (u"\u2190" to u"\u2193") the arrow keys, u"\u21f1" Home,
// u"\u21f2" End, '\x7f' Delete, and a control character Ctrl with its letter ('\x01' Ctrl+A,
// '\x16' Ctrl+V).
// `together` > 0: the keys come in groups of that many, and the program does
// the work it has queued between two groups (as a busy window system hands
// them over); a box that work shows is up when the next group comes, as the
// clerk goes on typing; 0: all at once.
void typeAhead(const QString& keys, int together = 0);

// A case typed ahead through boxes, where a pause tells a key typed on from
// one pressed on its own, is typed as written only when the program got its
// keys without such a pause. The test's keys carry no time of their own: the
// program measures them as they reach it, and a busy machine may hold the
// test, or the program, between two of them. While one of these lives, the
// keys typed ahead are watched: when two reached the program `pauseMs` or
// more apart, a box their keys left up is closed once every key is handed
// over (no answer of the case counts), and held() says false, with a note in
// the test's log, so that the case can be typed again.
class AheadPaceWatch : public QObject {
public:
    explicit AheadPaceWatch(int pauseMs);
    bool held();

private:
    bool broken() const;
    int pauseMs_;
    QTimer poll_;
    int spentPolls_ = 0;
};
// How many times such a case is typed at most; the last time it is judged whatever the pace.
inline constexpr int kAheadPaceTries = 5;

// Queues the keys on the active window as the window system does, and
// returns at once: they arrive when the program next runs its events (keys a
// user types while the program is busy), at the window that has the keyboard
// then (a box that came up meanwhile).
bool queueKeys(const QString& keys);

// A key on whatever has the focus, then settle.
void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Alt and a letter on whatever has the focus, as the user presses a button's
// access key; returns once the button, which shows itself pressed for a
// moment first, has been clicked.
void accessKey(Qt::Key letter);

// Tab on whatever has the focus, `times` times, settling after each.
void tab(int times = 1);

// Presses Tab until the control (or, for a radio group, one of its buttons)
// has the focus. False when it is not reached within `maxTabs` presses.
bool tabTo(QWidget* target, int maxTabs = 80);

// From the focused control to `last`, presses F1 and then Tab on each
// control reached, and gives each as "name:context": the help context F1
// opened there through the form's kit (a radio button stands for its group).
QStringList walkWithTabAndF1(ui::EntryFormController* kit, const QWidget* last, int maxTabs = 60);

// The pointer moved over a point of a shown control, as the window system
// reports a move to the control's window (QTest's move of a widget only
// places the cursor).
void pointAt(QWidget* target, const QPoint& pos);

// A left click at a point of a control, then settle.
void clickAt(QWidget* target, const QPoint& pos);

// A left click in the middle of a control, then settle.
void click(QWidget* target);

// The mouse button goes down on a control and comes up away from it, as a
// user who thinks better of a click: the control takes the focus the press
// gives it, and nothing is clicked; then settle.
void pressAndSlideOff(QWidget* target);

// A click on a page's tab, then settle.
void clickTab(QTabBar* bar, int index);

// Chooses the line of a drop-down list that reads `text` (or, failing that,
// holds it) as a user does with the mouse: a click opens the list, a click on
// the line chooses it; then settle. False (and the test fails) when there is
// no such line or the list did not open.
bool choose(QComboBox* combo, const QString& text);

// A click on a line of a tree (twice: then a double click on it), scrolled
// into view first; then settle.
void clickNode(QTreeWidget* tree, QTreeWidgetItem* node, bool twice = false);

// A click on a cell of a grid or list (twice: then a double click on it),
// scrolled into view first; then settle.
void clickCell(QAbstractItemView* view, const QModelIndex& index, bool twice = false);

// The form's control of that name; a missing one fails the test.
template <typename T = QPushButton>
T* child(QWidget* form, const char* name) {
    T* w = form->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Chooses a command in its window's menus with the mouse: the pointer moved
// to the menu's title in the bar and a click there, a click on each sub-menu
// on the way, a click on the command. The window must be shown. Returns once the command has run
// (a form it shows modally has closed). False (and the test fails) when the
// command is in no menu or a menu did not open.
bool chooseCommand(QAction* command);

// A left click on the form's control of that name; no settle, as a click on a
// wizard's button may run the next pages before it returns.
void clickChild(QWidget* form, const char* name);

// A click on a line's tick box, then a wait so the next click is no double click.
void tickLine(forms::TickList* list, int row);

// Once the page runs its job (the click that starts it has not returned
// yet), `action` acts on it: a click on Cancel, the close box.
void whenBusy(forms::WizardPage* page, const std::function<void()>& action);

// However the machine shares its cores, `other` saves within each pass of
// the check the page runs: when the check lets events through, a moment
// after the last such wait, the test waits for a save begun after that.
// The check needs passes long enough to let events through more than once.
void savesWithinEveryPass(forms::WizardPage* page, OtherCopyWorking& other);

// A shown widget as the screen shows it once the pending events ran. Unlike
// QWidget::grab(), which paints the widget afresh, this shows only what the
// widget painted by itself: a part it failed to repaint shows stale.
QImage onScreen(QWidget* widget);
// A left click on a row of a list view in report view, then settle.
void clickItem(lume::TLumeListview* list, int index);

// A left click as a user makes it: the button goes down on the target and up
// again, but when the press opened a message box, the release falls on the
// box, not on the target. Each box shown meanwhile is answered with its
// default button; their texts are returned. Use with the real boxes
// (RealMessageBoxes).
QStringList clickOverBoxes(QWidget* target, QPoint pos);

// Answers the next file dialog the program shows itself (no runner
// installed) as a user does: types the name into its file-name field and
// presses Enter. A box the dialog opens over itself (its own question) is
// recorded in `dialogBoxes` and answered Yes.
class FileDialogAnswer {
public:
    explicit FileDialogAnswer(QString fileName);
    ~FileDialogAnswer();
    FileDialogAnswer(const FileDialogAnswer&) = delete;
    FileDialogAnswer& operator=(const FileDialogAnswer&) = delete;
    bool answered() const { return typed_; }
    QStringList dialogBoxes;

private:
    void poll();
    QString fileName_;
    bool typed_ = false;
    QTimer* timer_;
};

// Installed by the test programs' main: a modal window (a form, a wizard's
// page, a dialog) that stays on top with nothing happening fails the test,
// naming the window, and is closed, so that a journey that went astray ends
// instead of waiting for ever: 30 seconds of running events once every key
// and click the test sent through the window system has been taken (the wait
// for input still on its way, however slow the machine, is not counted), or
// 2 minutes in which none of that input arrives.
void InstallModalWatchdog();

// The test programs' application routes an exception that escapes an event
// handler to the error handler, as the program's does. Installed by their
// main, and again by a test that replaced the handler: until a test installs
// the program's own (the main window does), such an exception fails the test.
void InstallFailingExceptionHandler();

// Waits, running events, until the condition holds; on timeout the test
// fails naming `what` it waited for, and false is returned.
bool waitUntil(const std::function<bool()>& condition, const char* what, int timeoutMs = 5000);

}  // namespace gui
