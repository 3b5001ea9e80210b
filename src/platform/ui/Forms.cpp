#include "platform/ui/Forms.h"

#include "platform/db/Database.h"
#include "platform/os/FreedMemory.h"
#include "platform/ui/KeyWatch.h"
#include "platform/ui/LobrixApplication.h"
#include "platform/ui/WindowSystemKeys.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <memory>
#include <QLayout>
#include <QPoint>
#include <QPixmapCache>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace forms {

namespace {

constexpr const char* kResultProperty = "lobrixModalResult";

ModalHandler& handlerSlot() {
    static ModalHandler handler;
    return handler;
}

// Lives as a child of a form while ShowModal runs: holds the loop to end and
// turns a close of a plain widget into mrCancel.
class ModalState : public QObject {
public:
    explicit ModalState(QWidget* form) : QObject(form), form_(form) {
        setObjectName(QStringLiteral("lobrixModalState"));
        form->installEventFilter(this);
    }
    ~ModalState() override {
        if (form_) form_->removeEventFilter(this);
    }
    void quit() {
        if (loop_) loop_->quit();
    }
    QEventLoop* loop_ = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == form_ && event->type() == QEvent::Close && !form_->isVisible()) {
            // A form closed while it is hidden (a list waiting on the form it handed over to) ends
            // its run now: whoever waits on it must not find it still running and show it again.
            if (GetModalResult(form_) == mrNone) SetModalResult(form_, mrCancel);
            return false;
        }
        if (watched == form_ && event->type() == QEvent::Close && !qobject_cast<QDialog*>(form_)) {
            // Whether the close was accepted is known only after it ran.
            QPointer<QWidget> form = form_;
            QTimer::singleShot(0, this, [form] {
                if (form && !form->isVisible() && GetModalResult(form) == mrNone)
                    SetModalResult(form, mrCancel);
            });
        }
        return false;
    }

private:
    QPointer<QWidget> form_;
};

ModalState* stateOf(const QWidget* form) {
    return form ? form->findChild<ModalState*>(QStringLiteral("lobrixModalState"),
                                               Qt::FindDirectChildrenOnly)
                : nullptr;
}

class CenterFilter : public QObject {
public:
    explicit CenterFilter(QWidget* form) : QObject(form) {
        setObjectName(QStringLiteral("lobrixCenterOnActivate"));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) {
            if (auto* w = qobject_cast<QWidget*>(watched)) CenterOnScreen(w);
        }
        return false;
    }
};

QFont scaledFont(QFont f, double factor) {
    if (f.pointSizeF() > 0) f.setPointSizeF(f.pointSizeF() * factor);
    else if (f.pixelSize() > 0) f.setPixelSize(qRound(f.pixelSize() * factor));
    return f;
}

// Widgets with a font of their own, with that font as it is before scaling:
// changing the form's font first would pass through to some of them.
void collectOwnFonts(QWidget* parent, QList<QPair<QPointer<QWidget>, QFont>>& fonts) {
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow()) continue;
        if (w->testAttribute(Qt::WA_SetFont)) fonts.append({w, w->font()});
        collectOwnFonts(w, fonts);
    }
}

void scaleGeometry(QWidget* parent, double factor) {
    const bool placedByHand = parent->layout() == nullptr;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow()) continue;
        if (placedByHand) {
            const QRect g = w->geometry();
            w->setGeometry(qRound(g.x() * factor), qRound(g.y() * factor), qRound(g.width() * factor),
                           qRound(g.height() * factor));
        }
        scaleGeometry(w, factor);
    }
}

}  // namespace

QString ModalResultName(int result) {
    switch (result) {
    case mrOk: return QStringLiteral("mrOk");
    case mrCancel: return QStringLiteral("mrCancel");
    case mrAbort: return QStringLiteral("mrAbort");
    case mrRetry: return QStringLiteral("mrRetry");
    case mrIgnore: return QStringLiteral("mrIgnore");
    case mrYes: return QStringLiteral("mrYes");
    case mrNo: return QStringLiteral("mrNo");
    case mrAll: return QStringLiteral("mrAll");
    case mrNoToAll: return QStringLiteral("mrNoToAll");
    case mrYesToAll: return QStringLiteral("mrYesToAll");
    case mrClose: return QStringLiteral("mrClose");
    default: return QStringLiteral("mrNone");
    }
}

void SetModalResult(QWidget* form, int result) {
    if (!form) return;
    form->setProperty(kResultProperty, result);
    if (result != mrNone) {
        if (ModalState* s = stateOf(form)) s->quit();
    }
}

int GetModalResult(const QWidget* form) {
    if (!form) return mrNone;
    const QVariant v = form->property(kResultProperty);
    return v.isValid() ? v.toInt() : mrNone;
}

bool IsShowingModal(const QWidget* form) { return stateOf(form) != nullptr; }

void SetModalHandler(ModalHandler handler) { handlerSlot() = std::move(handler); }
bool HasModalHandler() { return static_cast<bool>(handlerSlot()); }

namespace {
QList<std::pair<QPointer<QWindow>, HeldKey>>& heldKeys() {
    static QList<std::pair<QPointer<QWindow>, HeldKey>> keys;
    return keys;
}

QList<QPointer<QWindow>>& holdingWindows() {
    static QList<QPointer<QWindow>> windows;
    return windows;
}
}  // namespace

void SetHoldingKeys(QWindow* window, bool holding) {
    auto& windows = holdingWindows();
    windows.removeAll(QPointer<QWindow>());
    windows.removeAll(QPointer<QWindow>(window));
    if (holding) windows.append(window);
}

HeldKey HeldKeyOf(const QKeyEvent& key) {
    return {key.type(), key.key(), key.modifiers(), key.text(), key.isAutoRepeat(), key.timestamp()};
}

QKeyEvent* EventOf(const HeldKey& key, QEvent::Type type) {
    auto* event = new QKeyEvent(type, key.key, key.modifiers, key.text, key.autoRepeat);
    event->setTimestamp(key.timestamp);
    return event;
}

namespace {
// The press of a key met as its press or its shortcut check.
HeldKey pressOf(const QKeyEvent& key) {
    HeldKey press = HeldKeyOf(key);
    press.type = QEvent::KeyPress;
    return press;
}
}  // namespace

void HoldKey(QWindow* window, const QKeyEvent& key) { heldKeys().append({window, HeldKeyOf(key)}); }

void HoldKeyFirst(QWindow* window, const QKeyEvent& key) {
    auto& keys = heldKeys();
    const auto first =
        std::find_if(keys.begin(), keys.end(), [window](const auto& held) { return held.first == window; });
    keys.insert(first, {window, HeldKeyOf(key)});
}

QList<HeldKey> TakeHeldKeys(QWindow* window) {
    QList<HeldKey> taken;
    auto& keys = heldKeys();
    for (auto it = keys.begin(); it != keys.end();) {
        if (!it->first) {
            it = keys.erase(it);
        } else if (it->first == window) {
            taken.append(it->second);
            it = keys.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

bool TakeFirstHeldKey(QWindow* window, HeldKey* key) {
    auto& keys = heldKeys();
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        if (it->first != window) continue;
        *key = it->second;
        keys.erase(it);
        return true;
    }
    return false;
}

bool HasHeldKeys(QWindow* window) {
    const auto& keys = heldKeys();
    return std::any_of(keys.begin(), keys.end(), [window](const auto& held) { return held.first == window; });
}

namespace {
QList<std::pair<QPointer<QWindow>, std::function<void()>>>& replays() {
    static QList<std::pair<QPointer<QWindow>, std::function<void()>>> list;
    return list;
}
}  // namespace

void SetHeldKeysReplay(QWindow* window, std::function<void()> replay) {
    auto& list = replays();
    list.removeIf([window](const auto& r) { return !r.first || r.first == window; });
    if (replay) list.append({window, std::move(replay)});
}

namespace {
QList<HeldKey>& keysForTheNextWindow() {
    static QList<HeldKey> keys;
    return keys;
}
}  // namespace

bool KeysWaitForTheNextWindow() { return !keysForTheNextWindow().isEmpty(); }

void HandKeysOn(QWindow* window, const QList<HeldKey>& keys) {
    if (!window && !keys.isEmpty()) {
        // The user types on into whatever comes up next: they are for it, as a window system gives the
        // keys typed meanwhile to the window that has the keyboard.
        for (const HeldKey& k : keys)
            TellKeyStep(k.timestamp, KeyName(k.key, k.text), [] {
                return QStringLiteral("no window to hand it on to: for the window that has the keyboard next");
            });
        static const bool watching = [] {
            QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* focus) {
                if (focus && KeysWaitForTheNextWindow()) HandKeysOn(focus, std::exchange(keysForTheNextWindow(), {}));
            });
            return true;
        }();
        Q_UNUSED(watching);
        // (Not the one that has it now: the box going away, which has not let go of it yet.)
        keysForTheNextWindow() += keys;
        return;
    }
    if (!window || keys.isEmpty()) return;
    std::function<void()> replay;
    for (const auto& [w, r] : std::as_const(replays()))
        if (w == window) replay = r;
    for (const HeldKey& k : keys)
        TellKeyStep(k.timestamp, KeyName(k.key, k.text), [&] {
            return QStringLiteral("handed on to %1%2")
                .arg(NameOf(window),
                     replay ? QStringLiteral(", held behind its held keys") : QStringLiteral(", posted"));
        });
    for (const HeldKey& k : keys)
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent* key = EventOf(k, type);
            if (replay) {
                HoldKey(window, *key);
                delete key;
            } else {
                QCoreApplication::postEvent(window, key);
            }
        }
    if (replay) replay();
}

namespace {
// For a watcher of the keys: a key the modal window keeps, and why.
void tellKept(const QWidget* modal, const QKeyEvent& key, const char* why) {
    TellKeyStep(key.timestamp(), KeyName(key.key(), key.text()), [&] {
        return QStringLiteral("kept for %1, %2").arg(NameOf(modal), QLatin1String(why));
    });
}

QList<const KeysToModal*>& liveKeysToModal() {
    static QList<const KeysToModal*> live;
    return live;
}
}  // namespace

bool KeysToModal::AnyHoldsTypedAhead() {
    for (const KeysToModal* k : std::as_const(liveKeysToModal()))
        if (k->HoldsTypedAhead() || !k->afterAnswer_.isEmpty()) return true;
    return false;
}

KeysToModal::KeysToModal(QWidget* modal) : QObject(modal), modal_(modal) {
    liveKeysToModal().append(this);
    qApp->installEventFilter(this);
    modal->installEventFilter(this);
    KeepKeysForTheModalWindow();
    // The window the keys come from: the one the user types into; while none has the keyboard (a box that
    // follows one just answered, before the window below has it back), the one this window is about.
    if (QWindow* focus = QGuiApplication::focusWindow(); focus && focus != modal->windowHandle()) origin_ = focus;
    if (QWidget* below = modal->parentWidget() ? modal->parentWidget()->window() : nullptr;
        !origin_ && below && below->isVisible())
        origin_ = below->windowHandle();
    // A window holding the keys typed ahead reads those the window system has for it now, while this one
    // does not block it yet: once it does, they would be thrown away.
    bool reading = false;
    for (const QPointer<QWindow>& window : holdingWindows()) reading = reading || (window && blocked(window));
    if (reading) QCoreApplication::processEvents();
    takeHeldKeys();
    // Under X11, keys typed straight after the command that brings this window up (a PIS after Alt+N)
    // may have come from the window system for the window below before the command ran: once this
    // window blocks that one, Qt would throw them away unseen. They are read now and kept for it.
    if (reading || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    collecting_ = true;
    QCoreApplication::processEvents();
    collecting_ = false;
}

void KeysToModal::takeHeldKeys() {
    // Keys held for a window this one blocks came before any typed from now on.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (QWindow* window = w->windowHandle(); window && blocked(window))
            for (const HeldKey& k : TakeHeldKeys(window))
                if (k.type == QEvent::KeyPress) {
                    kept_.append(k);
                    if (!origin_) origin_ = window;
                    TellKeyStep(k.timestamp, KeyName(k.key, k.text), [&] {
                        return QStringLiteral("kept for %1, from those held for %2")
                            .arg(NameOf(modal_), NameOf(window));
                    });
                }
}

KeysToModal::~KeysToModal() {
    liveKeysToModal().removeAll(this);
    qApp->removeEventFilter(this);
    if (modal_) modal_->removeEventFilter(this);
    // In their order, after what the modal window handed back of the keys typed into it.
    HandKeysOn(origin_, afterAnswer_);
}

bool KeysToModal::eventFilter(QObject* watched, QEvent* event) {
    if (!modal_) return false;
    const QEvent::Type type = event->type();
    if (watched == modal_) {
        // Keys held for the window below while this one was being made came before any it gets.
        if (type == QEvent::Show) takeHeldKeys();
        if (type == QEvent::WindowActivate && !kept_.isEmpty())
            QTimer::singleShot(0, this, [this] { handOver(); });
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride && type != QEvent::KeyRelease) return false;
    auto* window = qobject_cast<QWindow*>(watched);
    if (collecting_) {
        if (!window || !event->spontaneous() || !blocked(window)) return false;
        const auto* ke = static_cast<QKeyEvent*>(event);
        if (type == QEvent::KeyPress) {
            kept_.append(pressOf(*ke));
            if (!origin_) origin_ = window;
            tellKept(modal_, *ke, "read for the window below as it comes up");
        }
        if (type == QEvent::ShortcutOverride) event->accept();  // no shortcut acts on it before its turn
        return true;
    }
    QWindow* own = modal_->windowHandle();
    if (!window || !own) return false;
    if (window == own) {
        const auto* ke = static_cast<QKeyEvent*>(event);
        // A key that reaches the modal window comes after those typed before it: before the window has
        // the keyboard to take them, it waits behind them.
        if (type == QEvent::KeyPress && !kept_.isEmpty()) {
            if (!modal_->isActiveWindow()) {
                kept_.append(pressOf(*ke));
                tellKept(modal_, *ke, "behind those typed before it had the keyboard");
                return true;
            }
            handOver();
        }
        // One of those answered it: this one was typed for the window below.
        if (!modal_->isVisible()) {
            if (type == QEvent::KeyPress) {
                afterAnswer_.append(pressOf(*ke));
                tellKept(modal_, *ke, "after its answer, for the window below");
            }
            return true;
        }
        return false;
    }
    if (window == origin_ && !afterAnswer_.isEmpty() && !modal_->isVisible()) {
        // Keys that come before the window below has had those typed ahead of them follow them.
        const auto* ke = static_cast<QKeyEvent*>(event);
        if (type == QEvent::KeyPress) {
            afterAnswer_.append(pressOf(*ke));
            tellKept(modal_, *ke, "behind the keys after its answer, for the window below");
        }
        if (type == QEvent::ShortcutOverride) event->accept();  // no shortcut acts on it before its turn
        return true;
    }
    if (QApplication::activeModalWidget() != modal_ || !blocked(window)) return false;
    // A key the window system gives to a blocked window arrives only as its shortcut check; a key
    // posted to one arrives as itself.
    const auto* ke = static_cast<QKeyEvent*>(event);
    if ((type == QEvent::ShortcutOverride && event->spontaneous()) ||
        (type == QEvent::KeyPress && !event->spontaneous())) {
        kept_.append(pressOf(*ke));
        tellKept(modal_, *ke, "for it, from the window it blocks");
        if (modal_->isActiveWindow()) QTimer::singleShot(0, this, [this] { handOver(); });
    }
    return true;
}

bool KeysToModal::blocked(QWindow* window) const {
    if (window->type() == Qt::Popup || window->type() == Qt::ToolTip) return false;
    // A window that stands beside the form (the help) is transient for it and takes its own keys.
    for (QWindow* up = window->transientParent(); up; up = up->transientParent())
        if (up == modal_->windowHandle()) return false;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window) return w != modal_ && !modal_->isAncestorOf(w);
    return false;
}

void KeysToModal::handOver() {
    QWindow* own = modal_ ? modal_->windowHandle() : nullptr;
    if (!own || !modal_->isActiveWindow()) return;
    const QList<Kept> keys = std::exchange(kept_, {});
    const QPointer<KeysToModal> self = this;
    handingOver_ = true;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const Kept& k = keys.at(i);
        TellKeyStep(k.timestamp, KeyName(k.key, k.text), [&] {
            return QStringLiteral("given to %1, which has the keyboard now").arg(NameOf(modal_));
        });
        const std::unique_ptr<QKeyEvent> press(EventOf(k, QEvent::KeyPress));
        QCoreApplication::sendEvent(own, press.get());
        // The key answered it (a button clicks on its key's release): those typed after it were meant
        // for the window below.
        const auto answered = [&] { return !self || !modal_ || !modal_->isVisible(); };
        if (!answered()) {
            const std::unique_ptr<QKeyEvent> release(EventOf(k, QEvent::KeyRelease));
            QCoreApplication::sendEvent(own, release.get());
        }
        if (answered()) {
            if (self) afterAnswer_ = keys.mid(i + 1);
            break;
        }
    }
    if (self) handingOver_ = false;
}

namespace {
// A window that was shown modally is done with once its loop ends, and is
// often freed by its caller right after: what it and its work freed is handed
// back to the system once control is back in the event loop, so that the
// program's size goes down again as its windows close (a check or a file read
// frees tens of megabytes in small pieces, which the allocator keeps), and
// so are the table pages the engine keeps cached for the tables it read, and
// the pixmaps the style drew the window's frames and buttons with, drawn again
// when next needed.
void ReturnFreedMemorySoon() {
    static bool pending = false;
    if (pending || !qApp) return;
    pending = true;
    QTimer::singleShot(0, qApp, [] {
        pending = false;
        db::Database::ReleaseCachedPages();
        QPixmapCache::clear();
        os::ReturnFreedMemory();
    });
}

// A widget's native window, made again the next time it is shown; the
// widget itself, its children and its state stay.
struct NativeWindow : QWidget {
    static void Destroy(QWidget* widget) { (widget->*(&NativeWindow::destroy))(true, true); }
};

// A window done with and hidden gives back what it holds on the display: its
// image there (a few megabytes for a form, kept otherwise while a window
// that lives for the whole run is hidden). It gets a new one when next shown.
// A list that hid itself while a form it opened was up may already have lost
// its native window, yet still keep its window object and that image: it is
// told by the window object, not by the native window.
void ReleaseWindowSoon(QWidget* form) {
    if (!form->isWindow()) return;
    QTimer::singleShot(0, form, [guard = QPointer<QWidget>(form)] {
        if (guard && !guard->isVisible() && guard->windowHandle() && !IsShowingModal(guard))
            NativeWindow::Destroy(guard);
    });
}
}  // namespace

int ShowModal(QWidget* form) {
    if (!form) return mrCancel;
    // After a fatal error nothing is shown any more; the program is ending.
    if (appguard::TerminateRequested()) return mrCancel;
    if (IsShowingModal(form)) return GetModalResult(form);  // no second loop on one form
    QPointer<QWidget> guard(form);
    // The window the user worked in before: it is the active one again afterwards.
    QPointer<QWidget> previous = QApplication::activeWindow();
    SetModalResult(form, mrNone);

    auto* state = new ModalState(form);
    auto* keys = new KeysToModal(form);
    QEventLoop loop;
    state->loop_ = &loop;
    QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (auto* dialog = qobject_cast<QDialog*>(form)) {
        dialog->setResult(0);
        QObject::connect(dialog, &QDialog::finished, state, [form](int r) {
            if (GetModalResult(form) != mrNone) return;
            SetModalResult(form, r == QDialog::Accepted   ? int(mrOk)
                                 : r == QDialog::Rejected ? int(mrCancel)
                                                          : r);
        });
    }

    const Qt::WindowModality oldModality = form->windowModality();
    if (form->isWindow() && !form->isVisible()) form->setWindowModality(Qt::ApplicationModal);
    const quint64 failuresBefore = appguard::RoutedCount();
    form->show();
    if (guard && appguard::RoutedCount() != failuresBefore && GetModalResult(form) == mrNone) {
        // Its opening failed (a table another copy holds, told by the error
        // handler): the form does not stay half loaded; the user is back
        // where the command was given.
        SetModalResult(form, mrCancel);
    }
    // The offscreen platform of the tests has no window stack.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        form->raise();
        form->activateWindow();
    }

    if (ModalHandler handler = handlerSlot()) {
        QTimer::singleShot(0, state, [guard, handler] {
            if (!guard) return;
            const int r = handler(guard);
            if (guard && r != mrNone) SetModalResult(guard, r);
        });
    }
    if (GetModalResult(form) == mrNone) loop.exec(QEventLoop::DialogExec);

    if (!guard) return mrCancel;
    int result = GetModalResult(form);
    if (result == mrNone) result = mrCancel;
    delete keys;
    delete state;
    form->hide();
    if (form->isWindow()) form->setWindowModality(oldModality);
    ReleaseWindowSoon(form);
    ReturnFreedMemorySoon();
    // Without a window manager (or before it acts) no window would get the keys.
    if (previous && previous != form && previous->isVisible() && QApplication::activeWindow() != previous)
        previous->activateWindow();
    return result;
}

FormScale ComputeFormScale(QSize screen, QSize design, QSize wide, bool onEveryWidth) {
    FormScale s;
    const int sw = screen.width();
    const int sh = screen.height();
    if (sw == 800 || sw <= 0 || sh <= 0) {
        s.size = design;
    } else if (onEveryWidth && qint64(sw) * 600 > qint64(sh) * 800) {
        // A screen wider than 4:3: grown by the width, the contents placed by hand would run
        // below the form's bottom; the height decides, for the form and its contents alike.
        s.size = QSize(design.width() * sh / 600, design.height() * sh / 600);
        s.contentFactor = double(sh) / 600.0;
    } else if (sw <= 1024 || onEveryWidth) {
        s.size = QSize(design.width() * sw / 800, design.height() * sh / 600);
        s.contentFactor = double(sw) / 800.0;
    } else {
        s.size = wide.isValid() ? wide : design;
        s.contentFactor = 1024.0 / 768.0;
    }
    return s;
}

void ScaleFormForScreen(QWidget* form, QSize screen, QSize design, QSize wide, bool onEveryWidth) {
    if (!form) return;
    const FormScale s = ComputeFormScale(screen, design, wide, onEveryWidth);
    if (s.contentFactor != 1.0) {
        QList<QPair<QPointer<QWidget>, QFont>> ownFonts;
        collectOwnFonts(form, ownFonts);
        const QFont formFont = form->font();
        auto scaleFonts = [&](double factor) {
            form->setFont(scaledFont(formFont, factor));
            for (const auto& [widget, font] : ownFonts)
                if (widget) widget->setFont(scaledFont(font, factor));
        };
        scaleFonts(s.contentFactor);
        scaleGeometry(form, s.contentFactor);
        // The form keeps the size the rule gives it: contents laid out by a layout that would
        // need more room grow less, never below their design size.
        if (QLayout* layout = form->layout()) {
            auto fits = [&] {
                layout->invalidate();
                layout->activate();
                const QSize needed = form->minimumSizeHint();
                return needed.width() <= s.size.width() && needed.height() <= s.size.height();
            };
            for (double factor = s.contentFactor; factor > 1.0 && !fits();) {
                factor = qMax(1.0, factor - 0.05);
                scaleFonts(factor);
            }
        }
    }
    form->resize(s.size);
}

void ScaleForm(QWidget* form, QSize design, QSize wide, bool onEveryWidth) {
    QScreen* screen = QGuiApplication::primaryScreen();
    ScaleFormForScreen(form, screen ? screen->geometry().size() : QSize(800, 600), design, wide, onEveryWidth);
}

QPoint PlaceOnScreen(const QRect& area, const QSize& frame) {
    // Centred, but never beyond the top or left edge: a form taller or wider than the screen
    // shows its title and its top left, where its buttons and first fields are.
    const int x = area.x() + qMax(0, (area.width() - frame.width()) / 2);
    const int y = area.y() + qMax(0, (area.height() - frame.height()) / 2);
    return {x, y};
}

void CenterOnScreen(QWidget* form) {
    if (!form) return;
    QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // A form larger than the screen is made as small as its contents allow.
    const QSize frame = form->frameGeometry().size();
    const QSize margins = frame - form->size();
    if (frame.width() > area.width() || frame.height() > area.height())
        form->resize(form->size().boundedTo(area.size() - margins).expandedTo(form->minimumSizeHint()));
    form->move(PlaceOnScreen(area, form->frameGeometry().size()));
}

void CenterOnActivate(QWidget* form) {
    if (!form) return;
    if (form->findChild<CenterFilter*>(QStringLiteral("lobrixCenterOnActivate"),
                                       Qt::FindDirectChildrenOnly))
        return;
    form->installEventFilter(new CenterFilter(form));
    CenterOnScreen(form);
}

}  // namespace forms
