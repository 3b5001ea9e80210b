#include "WindowSystemKeys.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#ifdef LOBRIX_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstring>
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

class HeldWindowSystemKeys : public QObject, public QAbstractNativeEventFilter {
public:
    explicit HeldWindowSystemKeys(xcb_connection_t* connection) : QObject(qApp), connection_(connection) {
        qApp->installNativeEventFilter(this);
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) { sendAgain(focus); });
    }
    ~HeldWindowSystemKeys() override { qApp->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const uint8_t kind = event->response_type & 0x7f;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
        QWindow* modal = QGuiApplication::modalWindow();
        if (!modal) return false;
        xcb_key_press_event_t key;
        std::memcpy(&key, event, sizeof key);
        // Qt hands a key to the window that has the keyboard, or to the one it came for while none has (a box
        // just answered, before the window below has it back); it throws away a key for a window a modal one
        // blocks (the modal window does not have the keyboard yet) and one for a window that is gone.
        QWindow* to = QGuiApplication::focusWindow();
        if (!to) to = windowOf(key.event);
        if (to && !blockedBy(to, modal)) return false;
        held_.push_back(key);
        return true;
    }

private:
    static QWindow* windowOf(xcb_window_t id) {
        for (QWindow* w : QGuiApplication::allWindows())
            if (w->handle() && xcb_window_t(w->winId()) == id) return w;
        return nullptr;
    }

    void sendAgain(QWindow* focus) {
        if (held_.empty() || !focus || !focus->handle()) return;
        if (QWindow* modal = QGuiApplication::modalWindow(); modal && blockedBy(focus, modal)) return;
        for (xcb_key_press_event_t key : std::exchange(held_, {})) {
            // Qt gives a key to the window that has the keyboard, whichever it came for, but throws away one
            // for a window that is gone (a box answered meanwhile): it goes for the window it was typed into
            // while that one lives, else for the one that has the keyboard.
            if (!windowOf(key.event)) key.event = xcb_window_t(focus->winId());
            key.child = XCB_WINDOW_NONE;
            // No event mask: the window's own client, this program, receives it.
            xcb_send_event(connection_, 0, key.event, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&key));
        }
        xcb_flush(connection_);
    }

    xcb_connection_t* connection_;
    std::vector<xcb_key_press_event_t> held_;
};
#endif

}  // namespace

void KeepKeysForTheModalWindow() {
#ifdef LOBRIX_HAVE_XCB
    static QPointer<QObject> keeper;
    if (keeper || !qApp) return;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    keeper = new HeldWindowSystemKeys(x11->connection());
#endif
}

}  // namespace forms
