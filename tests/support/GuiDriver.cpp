#include "support/GuiDriver.h"
#include "support/OtherCopy.h"
#include "support/WindowSystem.h"

#include "platform/ui/LobrixApplication.h"

#include "listview/layout/LumeHeader.h"
#include "listview/model/LumeItem.h"
#include "listview/qt/LumeListviewWidget.h"
#include "platform/ui/EntryForm.h"
#include "platform/ui/Forms.h"
#include "platform/ui/TickList.h"
#include "platform/ui/WizardPage.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPoint>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>
#include <iostream>
#include <memory>
#include <type_traits>
#include <unistd.h>

namespace gui {

namespace {
QString describe(const QWidget* w) {
    QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (!w->windowTitle().isEmpty()) name += QStringLiteral(" (\"%1\")").arg(w->windowTitle());
    return name;
}

// One character typed on a control: the key of its letter, carrying the
// character as its text, accented letters too.
void typeChar(QWidget* target, QChar c) {
    if (c.unicode() < 128) {
        QTest::keyClick(target, c.toLatin1());
        return;
    }
    // A Latin-1 letter's key code is its upper case's code point, as a keyboard layout that has it sends.
    QTest::sendKeyEvent(QTest::Click, target, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

void typeText(QWidget* target, const QString& text) {
    for (const QChar c : text) typeChar(target, c);
}

}  // namespace

void settle(int rounds) {
    for (int i = 0; i < rounds; ++i) QApplication::processEvents();
}

bool activate(QWidget* window) {
    window->activateWindow();
    if (QTest::qWaitForWindowActive(window)) return true;
    ADD_FAILURE() << "waited in vain for the window " << describe(window).toStdString() << " to become active";
    return false;
}

bool showActive(QWidget* window) {
    window->show();
    const bool active = activate(window);
    settle();
    return active;
}

bool enter(QWidget* field, int tries) {
    // A window behind another (a wizard page a script runs) is brought forward first, as the user's click on it does.
    if (!field->window()->isActiveWindow() && !activate(field->window())) return false;
    for (int i = 0; i < tries && QApplication::focusWidget() != field; ++i) {
        field->setFocus(Qt::TabFocusReason);
        settle();
    }
    return QApplication::focusWidget() == field;
}

bool typeInto(QLineEdit* edit, const QString& text) {
    const bool entered = enter(edit);
    // All of it selected by keys and rubbed out, as the user replaces a text.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    typeText(edit, text);
    return entered;
}

bool typeAndLeave(QLineEdit* edit, const QString& text) {
    const bool entered = typeInto(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
    settle();
    return entered;
}

void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(target, key, modifiers);
    settle();
}

QWidget* focused() { return QApplication::focusWidget(); }

void type(const QString& text) {
    for (const QChar c : text) {
        QWidget* target = focused();
        if (!target) {
            ADD_FAILURE() << "no widget has the focus to type into";
            return;
        }
        typeChar(target, c);
    }
    settle();
}

namespace {
bool blockedBy(QWindow* window, QWindow* modal) {
    if (window == modal || window->type() == Qt::Popup || window->type() == Qt::ToolTip) return false;
    for (QWindow* up = window->transientParent(); up; up = up->transientParent())
        if (up == modal) return false;
    return true;
}

// The keys typed ahead as they reach the program, on its clock: how many are still on their way, and the
// longest pause between two of one run of typing since a watch began.
struct AheadTyping {
    int onTheirWay = 0;
    qint64 lastMs = -1;  // -1: the run of typing has not begun
    qint64 longestPauseMs = 0;
};
AheadTyping& ahead() {
    static AheadTyping typing;
    return typing;
}
qint64 nowMs() {
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed();
}
void beginRunOfTyping() { ahead().lastMs = -1; }

// Queues one key as the window system queues a clerk's keys: it is handed to the window that has the
// keyboard when its turn comes (the one it was typed into if none has), through Qt's shortcuts and its
// guard against keys for a window a box blocks; the window gives it to its focus of the moment. A capital
// comes with Shift pressed before it and let go after it, as a keyboard sends it: a key no field takes.
void queueKey(QWindow* window, QChar c) {
    int k = 0;
    QString text(c);
    switch (c.unicode()) {
    case '\t': k = Qt::Key_Tab; break;
    case '\n': k = Qt::Key_Return; text = QStringLiteral("\r"); break;
    case '\b': k = Qt::Key_Backspace; break;
    case u'\u2190': k = Qt::Key_Left; text.clear(); break;
    case u'\u2191': k = Qt::Key_Up; text.clear(); break;
    case u'\u2192': k = Qt::Key_Right; text.clear(); break;
    case u'\u2193': k = Qt::Key_Down; text.clear(); break;
    case u'\u21f1': k = Qt::Key_Home; text.clear(); break;
    case u'\u21f2': k = Qt::Key_End; text.clear(); break;
    case '\x7f': k = Qt::Key_Delete; text.clear(); break;
    default: k = c.isLetter() ? int(c.toUpper().unicode()) : int(c.unicode()); break;
    }
    // A control character is Ctrl and its letter ('\x16' Ctrl+V), as a keyboard sends it: Ctrl is pressed
    // before the letter and let go after it.
    const bool control = c.unicode() >= 1 && c.unicode() <= 26 && k == int(c.unicode());
    if (control) k = Qt::Key_A + c.unicode() - 1;
    struct Event {
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };
    QList<Event> events;
    const bool shifted = c.isUpper();
    const int modifierKey = control ? Qt::Key_Control : Qt::Key_Shift;
    const Qt::KeyboardModifiers modifiers = control ? Qt::ControlModifier : shifted ? Qt::ShiftModifier : Qt::NoModifier;
    if (shifted || control) events.append({QEvent::KeyPress, modifierKey, modifiers, QString()});
    events.append({QEvent::KeyPress, k, modifiers, text});
    events.append({QEvent::KeyRelease, k, modifiers, text});
    if (shifted || control) events.append({QEvent::KeyRelease, modifierKey, Qt::NoModifier, QString()});
    const QPointer<QWindow> target = window;
    ++ahead().onTheirWay;
    for (const Event& e : events)
        QMetaObject::invokeMethod(
            qApp,
            [target, e, k] {
                if (e.type == QEvent::KeyPress && e.key == k) {
                    AheadTyping& typing = ahead();
                    --typing.onTheirWay;
                    const qint64 now = nowMs();
                    if (typing.lastMs >= 0) typing.longestPauseMs = std::max(typing.longestPauseMs, now - typing.lastMs);
                    typing.lastMs = now;
                }
                QWindow* to = QGuiApplication::focusWindow() ? QGuiApplication::focusWindow() : target.data();
                // A modal window that came up gets it, as the window manager hands it the keyboard (the
                // keys the window system delivers before that are the program's to keep for it).
                if (QWindow* modal = QGuiApplication::modalWindow(); to && modal && blockedBy(to, modal)) to = modal;
                if (to) qt_handleKeyEvent(to, e.type, e.key, e.modifiers, e.text);
            },
            Qt::QueuedConnection);
}
}  // namespace

bool queueKeys(const QString& keys) {
    QWidget* target = QApplication::activeWindow() ? QApplication::activeWindow() : focused();
    QWindow* window = target ? target->window()->windowHandle() : nullptr;
    if (!window) {
        ADD_FAILURE() << "no window has the keyboard to type into";
        return false;
    }
    beginRunOfTyping();
    for (const QChar c : keys) queueKey(window, c);
    return true;
}

void typeAhead(const QString& keys, int together) {
    QWidget* target = focused();
    QWindow* window = target ? target->window()->windowHandle() : nullptr;
    if (!window) {
        ADD_FAILURE() << "no window has the keyboard to type ahead into";
        return;
    }
    beginRunOfTyping();
    if (together <= 0) {
        for (const QChar c : keys) queueKey(window, c);
        settle();
        return;
    }
    // Each group comes once the program has done the work queued before it, from the event loop that
    // runs then: a box that work shows gets the groups that follow, as it gets a clerk's keys.
    struct Feed {
        QString rest;
        bool done = false;
    };
    auto feed = std::make_shared<Feed>(Feed{keys});
    const QPointer<QWindow> to = window;
    auto next = std::make_shared<std::function<void()>>();
    *next = [feed, to, together, weak = std::weak_ptr<std::function<void()>>(next)] {
        if (!to) feed->rest.clear();
        for (const QChar c : feed->rest.left(together)) queueKey(to, c);
        feed->rest.remove(0, together);
        if (feed->rest.isEmpty()) {
            feed->done = true;
            return;
        }
        if (auto again = weak.lock()) QTimer::singleShot(0, qApp, [again] { (*again)(); });
    };
    (*next)();
    if (QTest::qWaitFor([&] { return feed->done; }, 10000)) {
        settle();
    } else {
        ADD_FAILURE() << "the keys typed ahead were not all handed over";
    }
}

AheadPaceWatch::AheadPaceWatch(int pauseMs) : pauseMs_(pauseMs) {
    ahead().longestPauseMs = 0;
    connect(&poll_, &QTimer::timeout, this, [this] {
        if (!broken()) return;
        // Every key handed over, twice in a row: a box still up is one the keys, typed otherwise, left there.
        spentPolls_ = ahead().onTheirWay == 0 ? spentPolls_ + 1 : 0;
        if (spentPolls_ < 2) return;
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            std::cout << "the case is typed again: the box its keys left up is closed" << std::endl;
            box->reject();
        }
    });
    poll_.start(20);
}

bool AheadPaceWatch::broken() const { return ahead().longestPauseMs >= pauseMs_; }

bool AheadPaceWatch::held() {
    if (!broken()) return true;
    std::cout << "the keys typed ahead reached the program " << ahead().longestPauseMs
              << " ms apart: a pause it rightly takes for one, the test's keys having no time of their own"
              << std::endl;
    return false;
}

void key(Qt::Key k, Qt::KeyboardModifiers modifiers) {
    QWidget* target = focused();
    if (!target) {
        ADD_FAILURE() << "no widget has the focus for the key";
        return;
    }
    QTest::keyClick(target, k, modifiers);
    settle();
}

void accessKey(Qt::Key letter) {
    key(letter, Qt::AltModifier);
    QTest::qWait(150);  // a mnemonic clicks its button 100 ms after the key
    settle();
}

void tab(int times) {
    for (int i = 0; i < times; ++i) key(Qt::Key_Tab);
}

bool tabTo(QWidget* target, int maxTabs) {
    auto reached = [target] {
        const QWidget* f = focused();
        return f && (f == target || target->isAncestorOf(f));
    };
    for (int i = 0; i < maxTabs && !reached(); ++i) tab();
    return reached();
}

QStringList walkWithTabAndF1(ui::EntryFormController* kit, const QWidget* last, int maxTabs) {
    QList<int> opened;
    const auto before = kit->ShowHelp;
    kit->ShowHelp = [&opened](int context) { opened << context; };
    QStringList walked;
    for (int i = 0; i <= maxTabs; ++i) {
        QWidget* w = focused();
        if (!w) {
            ADD_FAILURE() << "no widget has the focus after " << walked.join(' ').toStdString();
            break;
        }
        const QWidget* control = qobject_cast<QRadioButton*>(w) ? w->parentWidget() : w;
        opened.clear();
        key(Qt::Key_F1);
        walked << control->objectName() + QLatin1Char(':') + QString::number(opened.value(0, -1));
        if (w == last) break;
        tab();
    }
    kit->ShowHelp = before;
    return walked;
}

void clickAt(QWidget* target, const QPoint& pos) {
    QTest::mouseClick(target, Qt::LeftButton, {}, pos);
    settle();
}

void click(QWidget* target) {
    // A tick box or a radio button is clicked on its box: its middle may lie beyond its text.
    QPoint at = target->rect().center();
    if (auto* box = qobject_cast<QCheckBox*>(target)) {
        QStyleOptionButton option;
        option.initFrom(box);
        at = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center();
    } else if (auto* radio = qobject_cast<QRadioButton*>(target)) {
        QStyleOptionButton option;
        option.initFrom(radio);
        at = radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio).center();
    }
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    settle();
}

void pressAndSlideOff(QWidget* target) {
    QTest::mousePress(target, Qt::LeftButton);
    settle();
    QTest::mouseMove(target, QPoint(-20, -20));
    QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(-20, -20));
    settle();
    QTest::qWait(QApplication::doubleClickInterval() + 20);  // the next click is no double click
}

void clickTab(QTabBar* bar, int index) {
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    settle();
}

bool choose(QComboBox* combo, const QString& text) {
    int index = combo->findText(text);
    if (index < 0) index = combo->findText(text, Qt::MatchContains);
    if (index < 0) {
        ADD_FAILURE() << "no line \"" << text.toStdString() << "\" in the list " << describe(combo).toStdString();
        return false;
    }
    QTest::mouseClick(combo, Qt::LeftButton);
    settle();
    QAbstractItemView* view = combo->view();
    if (!view->isVisible()) {
        ADD_FAILURE() << "a click on " << describe(combo).toStdString() << " opened no list";
        return false;
    }
    // A release too soon after the list opened is taken for the end of the click that opened it.
    QTest::qWait(QApplication::doubleClickInterval() + 20);
    const QModelIndex line = combo->model()->index(index, combo->modelColumn(), combo->rootModelIndex());
    view->scrollTo(line);
    // The pointer comes over the line before the button goes down on it, as a hand moves it.
    const QPoint at = view->visualRect(line).intersected(view->viewport()->rect()).center();
    QTest::mouseMove(view->viewport(), at);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
    settle();
    return true;
}

void clickNode(QTreeWidget* tree, QTreeWidgetItem* node, bool twice) {
    tree->scrollToItem(node);
    const QPoint at = tree->visualItemRect(node).intersected(tree->viewport()->rect()).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    if (twice) QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    settle();
}

void clickCell(QAbstractItemView* view, const QModelIndex& index, bool twice) {
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).intersected(view->viewport()->rect()).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    if (twice) QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    settle();
}

void pointAt(QWidget* target, const QPoint& pos) {
    QWidget* window = target->window();
    QTest::mouseMove(window->windowHandle(), target->mapTo(window, pos));
}

bool chooseCommand(QAction* command) {
    auto holderOf = [](QAction* item, auto* kind) {
        using Holder = std::remove_pointer_t<decltype(kind)>;
        for (QObject* holder : item->associatedObjects())
            if (auto* h = qobject_cast<Holder*>(holder)) return h;
        return static_cast<Holder*>(nullptr);
    };
    // The menus from the bar down to the command (none when the command stands on the bar itself).
    QList<QMenu*> chain;
    QAction* item = command;
    QMenuBar* bar = nullptr;
    while (!(bar = holderOf(item, static_cast<QMenuBar*>(nullptr)))) {
        QMenu* menu = holderOf(item, static_cast<QMenu*>(nullptr));
        if (!menu) {
            ADD_FAILURE() << "the command \"" << command->text().toStdString() << "\" is in no menu of a bar";
            return false;
        }
        chain.prepend(menu);
        item = menu->menuAction();
    }
    if (!bar->isVisible()) {
        ADD_FAILURE() << "the window of the command \"" << command->text().toStdString() << "\" is not shown";
        return false;
    }
    // The pointer comes to the menu's title before it clicks there, as a hand moves it.
    pointAt(bar, bar->actionGeometry(item).center());
    // The last click runs the command; what it leaves queued runs only once the test goes on.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(item).center());
    for (int i = 0; i < chain.size(); ++i) {
        settle();
        QMenu* menu = chain[i];
        if (!waitUntil([menu] { return menu->isVisible(); }, "a menu to open")) return false;
        QAction* next = i + 1 < chain.size() ? chain[i + 1]->menuAction() : command;
        const QPoint at = menu->actionGeometry(next).center();
        pointAt(menu, at);
        QTest::mouseClick(menu, Qt::LeftButton, {}, at);
    }
    return true;
}

void clickChild(QWidget* form, const char* name) { QTest::mouseClick(child<QWidget>(form, name), Qt::LeftButton); }

void tickLine(forms::TickList* list, int row) {
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 10, r.center().y()));
    QTest::qWait(QApplication::doubleClickInterval() + 20);
}

void whenBusy(forms::WizardPage* page, const std::function<void()>& action) {
    auto* watch = new QTimer(page);
    QObject::connect(watch, &QTimer::timeout, page, [page, watch, action] {
        if (!page->IsBusy()) return;
        watch->stop();
        action();
    });
    watch->start(0);
}

void savesWithinEveryPass(forms::WizardPage* page, OtherCopyWorking& other) {
    auto* beside = new QTimer(page);
    auto sinceWaited = std::make_shared<QElapsedTimer>();
    QObject::connect(beside, &QTimer::timeout, page, [page, &other, sinceWaited] {
        if (!page->IsBusy() || (sinceWaited->isValid() && sinceWaited->elapsed() < 20)) return;
        // The save under way may have written before this pass began.
        const int before = other.Done();
        QElapsedTimer waited;
        waited.start();
        while (other.Done() < before + 2 && waited.elapsed() < 30000) ::usleep(500);
        sinceWaited->start();
    });
    beside->start(0);
}

QImage onScreen(QWidget* widget) {
    settle(3);
    QWidget* window = widget->window();
    const QRect r(widget->mapTo(window, QPoint(0, 0)), widget->size());
    return window->screen()
        ->grabWindow(window->winId(), r.x(), r.y(), r.width(), r.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

void clickItem(lume::TLumeListview* list, int index) {
    settle();  // rows are placed once the list has been laid out
    const lume::LumeRect r = (*list)->Items()[index]->DisplayRect;
    const int header = (*list)->Header->Visible() ? (*list)->Header->RuntimeHeight() : 0;
    const int x = (r.Left + std::min(r.Right, list->viewport()->width())) / 2;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(x, header + (r.Top + r.Bottom) / 2));
    settle();
}

QStringList clickOverBoxes(QWidget* target, QPoint pos) {
    QStringList texts;
    bool pressing = true;
    bool boxWhilePressed = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        texts << box->text();
        if (pressing) boxWhilePressed = true;
        if (QAbstractButton* b = box->defaultButton()) b->click();
        else box->accept();
    });
    answer.start(10);
    QTest::mousePress(target, Qt::LeftButton, {}, pos);
    pressing = false;
    if (boxWhilePressed) QTestPrivate::qtestMouseButtons.setFlag(Qt::LeftButton, false);  // came up on the box
    else QTest::mouseRelease(target, Qt::LeftButton, {}, pos);
    settle();
    answer.stop();
    QTest::qWait(QApplication::doubleClickInterval() + 20);  // the next click is no double click
    return texts;
}

FileDialogAnswer::FileDialogAnswer(QString fileName) : fileName_(std::move(fileName)), timer_(new QTimer) {
    QObject::connect(timer_, &QTimer::timeout, [this] { poll(); });
    timer_->start(10);
}

FileDialogAnswer::~FileDialogAnswer() { delete timer_; }

void FileDialogAnswer::poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        dialogBoxes << box->text();
        if (QAbstractButton* yes = box->button(QMessageBox::Yes)) yes->click();
        else box->accept();
        return;
    }
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog || typed_) return;
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!edit || !edit->isVisible()) return;
    typed_ = true;
    // Typed from a timer of its own: a box the Enter opens runs its loop
    // while this poll's timer must go on answering it.
    QTimer::singleShot(0, edit, [edit, name = fileName_] {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        typeText(edit, name);
        QTest::keyClick(edit, Qt::Key_Return);
    });
}

namespace {
constexpr int kWatchdogTickMs = 250;
// Ticks of running events, not wall time: a tick is missed while a step works without running events.
// A modal window waits for nothing once every key and click the test sent has reached the program and
// been handled; then only a test's own timer answers it, a moment after it came up (a user reading it).
// Long past that on any machine: however slow, the wait for input still on its way is not counted.
constexpr int kIdleTicks = 120;  // 30 s with the test's input spent
// Input on its way that makes no progress (a key held for a window that never takes it): for ever, were it
// not ended. Far longer than any script of keys takes to reach a busy program.
constexpr int kStalledTicks = 480;  // 2 min without a script of input arriving

class ModalWatchdog : public QObject {
public:
    ModalWatchdog() {
        connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        timer_.start(kWatchdogTickMs);
    }

private:
    void poll() {
        QWidget* top = QApplication::activeModalWidget();
        const int arrived = inputArrived();
        const bool spent = keysSpent();
        if (top != top_) {
            top_ = top;
            idle_ = stalled_ = 0;
            arrived_ = arrived;
            return;
        }
        // A wizard's page running its job (with a progress bar) is not waiting.
        if (auto* page = qobject_cast<forms::WizardPage*>(top); !top || (page && page->IsBusy())) {
            idle_ = stalled_ = 0;
            return;
        }
        idle_ = spent ? idle_ + 1 : 0;
        stalled_ = !spent && arrived == arrived_ ? stalled_ + 1 : 0;
        arrived_ = arrived;
        if (idle_ < kIdleTicks && stalled_ < kStalledTicks) return;
        ADD_FAILURE() << "the modal window " << describe(top).toStdString() << " waited "
                      << (idle_ >= kIdleTicks ? kIdleTicks : kStalledTicks) * kWatchdogTickMs / 1000
                      << (idle_ >= kIdleTicks ? " s, with every key and click of the test taken, for an answer or a "
                                                "step that never came; it is closed"
                                              : " s for keys or clicks of the test that never arrived; it is closed");
        idle_ = stalled_ = 0;
        if (forms::IsShowingModal(top)) forms::SetModalResult(top, forms::mrCancel);
        else if (auto* dialog = qobject_cast<QDialog*>(top)) dialog->reject();
        else top->close();
    }
    QTimer timer_;
    QPointer<QWidget> top_;
    int idle_ = 0;     // ticks with the test's input spent
    int stalled_ = 0;  // ticks with input on its way and none arriving
    int arrived_ = 0;
};
}  // namespace

void InstallModalWatchdog() {
    static ModalWatchdog* watchdog = new ModalWatchdog;
    (void)watchdog;
}

void InstallFailingExceptionHandler() {
    appguard::SetExceptionHandler([](const std::exception& e) {
        ADD_FAILURE() << "an exception escaped an event handler: " << e.what();
    });
}

bool waitUntil(const std::function<bool()>& condition, const char* what, int timeoutMs) {
    if (QTest::qWaitFor(condition, timeoutMs)) return true;
    ADD_FAILURE() << "waited " << timeoutMs << " ms in vain for " << what;
    return false;
}

}  // namespace gui
