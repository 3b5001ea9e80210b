#include "WindowSystemKeys.h"

#include "KeyWatch.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#ifdef LOBRIX_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstring>
#include <functional>
#include <utility>
#include <vector>
#endif

namespace forms {

namespace {

#ifdef LOBRIX_HAVE_XCB
bool blockedBy(QWindow* window, QWindow* modal) {
    if (window == modal || window->type() == Qt::Popup || window->type() == Qt::ToolTip) return false;
    // A window that stands beside the modal one (the help) takes its own keys.
    for (QWindow* up = window->transientParent(); up; up = up->transientParent())
        if (up == modal) return false;
    if (modal->modality() == Qt::ApplicationModal) return true;
    for (QWindow* up = modal->transientParent(); up; up = up->transientParent())
        if (up == window) return true;
    return false;
}

QString nameOfWindow(QWindow* window) { return window ? NameOf(window) : QStringLiteral("no window"); }

QString codeOf(const xcb_key_press_event_t& key) {
    return QStringLiteral("%1 code %2")
        .arg((key.response_type & 0x7f) == XCB_KEY_PRESS ? QStringLiteral("press") : QStringLiteral("release"))
        .arg(key.detail);
}

void tell(const xcb_key_press_event_t& key, const std::function<QString()>& what) {
    if (KeyStepsWatched()) TellKeyStepNow({key.time, codeOf(key), what()});
}

class HeldWindowSystemKeys : public QObject, public QAbstractNativeEventFilter {
public:
    explicit HeldWindowSystemKeys(xcb_connection_t* connection) : QObject(qApp), connection_(connection) {
        qApp->installNativeEventFilter(this);
        qApp->installEventFilter(this);
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) { sendAgain(focus); });
    }
    ~HeldWindowSystemKeys() override { qApp->removeNativeEventFilter(this); }

    bool typedBeforeItsWindowHadTheKeyboard(const QKeyEvent& key) const {
        if (!held_.empty() || onTheirWay_ > 0) return true;
        // The window system's time of the key: one typed no later than a key that was held was typed
        // ahead as well (a key sent again comes back with its own time).
        return heldAny_ && key.timestamp() != 0 && key.timestamp() <= lastHeldTime_;
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // A window being hidden is deactivated before the window system is told: the keyboard is handed
        // on before the window goes, so that no key falls between the two.
        if (event->type() == QEvent::WindowDeactivate && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && w->testAttribute(Qt::WA_WState_Hidden) && w->testAttribute(Qt::WA_WState_Visible) &&
                w->windowHandle())
                keepKeyboard(w->windowHandle());
        }
        if (event->type() == QEvent::Hide && watched->isWindowType()) keepKeyboard(static_cast<QWindow*>(watched));
        return false;
    }

    quint64 whenItHadTheKeyboard(QWindow* window) const {
        if (!window || !window->handle() || focusWindow_ != xcb_window_t(window->winId())) return 0;
        return focusTime_;
    }

    bool keysOnTheirWay() const { return !held_.empty() || onTheirWay_ > 0; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const uint8_t kind = event->response_type & 0x7f;
        noteTheTime(event);
        if (kind == XCB_FOCUS_IN) {
            // The window system tells no time of a change of the keyboard's window: it is no earlier than the
            // last event it sent before (the window being mapped, its properties set, the key that asked for
            // it), which the program reads in the order sent however late it gets to them.
            const auto* in = reinterpret_cast<const xcb_focus_in_event_t*>(event);
            if (in->detail != XCB_NOTIFY_DETAIL_POINTER && lastTime_ != 0) {
                focusWindow_ = in->event;
                focusTime_ = lastTime_;
                TellKeyStep(lastTime_, QStringLiteral("-"), [in] {
                    return QStringLiteral("the window system gives the keyboard to %1")
                        .arg(nameOfWindow(windowOf(in->event)));
                });
            }
            return false;
        }
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
        xcb_key_press_event_t key;
        std::memcpy(&key, event, sizeof key);
        // Keys sent again come back through the window system after a round trip: a key typed later that
        // arrives first waits behind them.
        const bool sentAgain = (event->response_type & 0x80) != 0;
        if (sentAgain && onTheirWay_ > 0) --onTheirWay_;
        // Nor does a key pass one typed before it that waits: a fresh key behind those held, or one sent
        // again behind one of its round that had to wait once more. Once nothing is on its way, they go on
        // together to the window that has the keyboard, if one can take them now.
        if (sentAgain ? heldAgain_ > 0 : onTheirWay_ > 0 || !held_.empty()) {
            tell(key, [&] {
                return QStringLiteral("%1: held behind keys typed before it (%2 held, %3 on their way)")
                    .arg(sentAgain ? QStringLiteral("back") : QStringLiteral("read"))
                    .arg(held_.size())
                    .arg(onTheirWay_);
            });
            hold(key, sentAgain);
            if (onTheirWay_ == 0) sendAgain(QGuiApplication::focusWindow());
            return true;
        }
        // Qt hands a key to the window that has the keyboard, or to the one it came for while none has (a box
        // just answered, before the window below has it back); it throws away a key for a window a modal one
        // blocks (the modal window does not have the keyboard yet) and one for a window that is gone.
        QWindow* to = QGuiApplication::focusWindow();
        if (!to) to = windowOf(key.event);
        QWindow* modal = QGuiApplication::modalWindow();
        if (!to && !modal && lastTarget_) {
            // No window of the program has the keyboard and the key is for none of them (the one typed into
            // went away, the window coming after it is not up yet): it goes on for the window the keys before
            // it went to, in its turn, where whatever takes that window's keys over finds it.
            key.event = xcb_window_t(lastTarget_->winId());
            key.child = XCB_WINDOW_NONE;
            std::memcpy(message, &key, sizeof key);
            to = lastTarget_;
            tell(key, [&] {
                return QStringLiteral("no window has the keyboard: on for %1, where the keys before went")
                    .arg(nameOfWindow(to));
            });
        }
        if (!to && !modal) {
            // Nor is there one the keys before went to (a box answered and gone before the program got to the
            // keys typed at once after the answer, into the box): it waits for the window that gets the
            // keyboard next.
            tell(key, [] { return QStringLiteral("held: no window of the program can take it yet"); });
            hold(key, sentAgain);
            return true;
        }
        if (to) lastTarget_ = to;
        tell(key, [&] {
            return QStringLiteral("%1 for %2%3")
                .arg(sentAgain ? QStringLiteral("back") : QStringLiteral("read"), nameOfWindow(to),
                     modal && (!to || blockedBy(to, modal))
                         ? QStringLiteral(": held, %1 blocks it").arg(nameOfWindow(modal))
                         : QString());
        });
        if (!modal) {
            if (sentAgain && onTheirWay_ == 0 && !held_.empty()) sendAgain(QGuiApplication::focusWindow());
            return false;
        }
        if (to && !blockedBy(to, modal)) {
            if (sentAgain && onTheirWay_ == 0 && !held_.empty()) sendAgain(QGuiApplication::focusWindow());
            return false;
        }
        hold(key, sentAgain);
        return true;
    }

private:
    // The latest time of the window system's clock its events have told so far. Keys sent again carry the
    // earlier time they were typed at.
    void noteTheTime(const xcb_generic_event_t* event) {
        if (event->response_type & 0x80) return;
        xcb_timestamp_t time = 0;
        switch (event->response_type & 0x7f) {
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE:
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE:
        case XCB_MOTION_NOTIFY:
            time = reinterpret_cast<const xcb_key_press_event_t*>(event)->time;
            break;
        case XCB_ENTER_NOTIFY:
        case XCB_LEAVE_NOTIFY:
            time = reinterpret_cast<const xcb_enter_notify_event_t*>(event)->time;
            break;
        case XCB_PROPERTY_NOTIFY:
            time = reinterpret_cast<const xcb_property_notify_event_t*>(event)->time;
            break;
        default:
            return;
        }
        if (time != 0 && (lastTime_ == 0 || qint32(time - lastTime_) > 0)) lastTime_ = time;
    }

    // A key sent again that has to wait once more was typed before any key held while it was on its way:
    // it goes back in front of those, behind the others sent again with it that wait too.
    void hold(const xcb_key_press_event_t& key, bool sentAgain = false) {
        if (sentAgain)
            held_.insert(held_.begin() + std::ptrdiff_t(heldAgain_++), key);
        else
            held_.push_back(key);
        heldAny_ = true;
        lastHeldTime_ = key.time;
    }

    static QWindow* windowOf(xcb_window_t id) {
        for (QWindow* w : QGuiApplication::allWindows())
            if (w->handle() && xcb_window_t(w->winId()) == id) return w;
        return nullptr;
    }

    // A window that has the keyboard goes away (a form hiding itself to show the next one, a box answered):
    // the window system would hand the keys typed meanwhile to no window of the program until the window
    // manager gives the keyboard to another; they go on to the window that stays in front meanwhile (the one
    // the box was about, the main window), where they are read and held for whichever window wants them.
    void keepKeyboard(QWindow* hidden) {
        if (hidden != QGuiApplication::focusWindow() || hidden->type() == Qt::Popup || hidden->type() == Qt::ToolTip)
            return;
        const auto usable = [hidden](QWindow* w) {
            return w && w != hidden && w->isVisible() && w->handle() && w->type() != Qt::Popup &&
                   w->type() != Qt::ToolTip;
        };
        QWindow* to = hidden->transientParent();
        if (!usable(to)) to = QGuiApplication::modalWindow();
        if (!usable(to)) {
            to = nullptr;
            for (QWindow* w : QGuiApplication::topLevelWindows())
                if (usable(w) && w->type() == Qt::Window && !w->transientParent()) to = w;
        }
        if (!to) return;
        TellKeyStep(lastTime_, QStringLiteral("-"), [&] {
            return QStringLiteral("%1 goes: the keyboard handed to %2").arg(nameOfWindow(hidden), nameOfWindow(to));
        });
        // Keys typed into the window going, that the program gets to after it is gone, are for this one.
        lastTarget_ = to;
        const auto id = xcb_window_t(to->winId());
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME);
        // That window may have kept the keyboard all along (a box the window manager never gave it to): the
        // window system then tells nothing, and the program would take no window for the active one. It is
        // told as the window system would.
        xcb_focus_in_event_t in{};
        in.response_type = XCB_FOCUS_IN;
        in.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
        in.event = id;
        in.mode = XCB_NOTIFY_MODE_NORMAL;
        char event[32] = {};
        std::memcpy(event, &in, sizeof in);
        xcb_send_event(connection_, 0, id, XCB_EVENT_MASK_NO_EVENT, event);
        xcb_flush(connection_);
    }

    void sendAgain(QWindow* focus) {
        if (held_.empty() || !focus || !focus->handle()) return;
        if (QWindow* modal = QGuiApplication::modalWindow(); modal && blockedBy(focus, modal)) return;
        onTheirWay_ += int(held_.size());
        // One that never comes back (its window went meanwhile) holds up no key for long.
        QTimer::singleShot(500, this, [this, sent = ++sending_] {
            if (sent != sending_ || onTheirWay_ == 0) return;
            TellKeyStep(lastTime_, QStringLiteral("-"), [this] {
                return QStringLiteral("%1 keys sent again not back after 500 ms: no longer waited for")
                    .arg(onTheirWay_);
            });
            onTheirWay_ = 0;
            sendAgain(QGuiApplication::focusWindow());
        });
        heldAgain_ = 0;
        for (xcb_key_press_event_t key : std::exchange(held_, {})) {
            // Qt gives a key to the window that has the keyboard, whichever it came for, but throws away one
            // for a window that is gone (a box answered meanwhile): it goes for the window it was typed into
            // while that one lives, else for the one that has the keyboard.
            if (!windowOf(key.event)) key.event = xcb_window_t(focus->winId());
            key.child = XCB_WINDOW_NONE;
            tell(key, [&] {
                return QStringLiteral("sent again for %1 (%2 has the keyboard)")
                    .arg(nameOfWindow(windowOf(key.event)), nameOfWindow(focus));
            });
            // No event mask: the window's own client, this program, receives it.
            xcb_send_event(connection_, 0, key.event, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&key));
        }
        xcb_flush(connection_);
    }

    xcb_connection_t* connection_;
    std::vector<xcb_key_press_event_t> held_;
    size_t heldAgain_ = 0;  // keys at the front of held_ that were sent again and wait once more
    QPointer<QWindow> lastTarget_;  // the window the last key the program read was for
    int onTheirWay_ = 0;            // keys sent again that have not come back yet
    quint64 sending_ = 0;           // the last batch sent again
    bool heldAny_ = false;
    xcb_timestamp_t lastHeldTime_ = 0;  // the window system's time of the last key held
    xcb_timestamp_t lastTime_ = 0;      // the latest time the window system's events told
    xcb_window_t focusWindow_ = XCB_WINDOW_NONE;  // the last window it gave the keyboard to
    xcb_timestamp_t focusTime_ = 0;               // and when
};

QPointer<HeldWindowSystemKeys>& keeper() {
    static QPointer<HeldWindowSystemKeys> instance;
    return instance;
}
#endif

}  // namespace

void KeepKeysForTheModalWindow() {
#ifdef LOBRIX_HAVE_XCB
    if (keeper() || !qApp) return;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    keeper() = new HeldWindowSystemKeys(x11->connection());
#endif
}

quint64 WhenTheWindowHadTheKeyboard(QWindow* window) {
#ifdef LOBRIX_HAVE_XCB
    return keeper() ? keeper()->whenItHadTheKeyboard(window) : 0;
#else
    Q_UNUSED(window);
    return 0;
#endif
}

bool WindowSystemKeysOnTheirWay() {
#ifdef LOBRIX_HAVE_XCB
    return keeper() && keeper()->keysOnTheirWay();
#else
    return false;
#endif
}

bool TypedBeforeItsWindowHadTheKeyboard(const QKeyEvent& key) {
#ifdef LOBRIX_HAVE_XCB
    return keeper() && keeper()->typedBeforeItsWindowHadTheKeyboard(key);
#else
    Q_UNUSED(key);
    return false;
#endif
}

}  // namespace forms
