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
        // Qt hands a key to the window that has the keyboard; a modal window does not have it yet.
        QWindow* modal = QGuiApplication::modalWindow();
        QWindow* focus = QGuiApplication::focusWindow();
        if (!modal || !focus || !blockedBy(focus, modal)) return false;
        xcb_key_press_event_t key;
        std::memcpy(&key, event, sizeof key);
        held_.push_back(key);
        return true;
    }

private:
    void sendAgain(QWindow* focus) {
        if (held_.empty() || !focus || !focus->handle()) return;
        if (QWindow* modal = QGuiApplication::modalWindow(); modal && blockedBy(focus, modal)) return;
        const xcb_window_t target = xcb_window_t(focus->winId());
        for (xcb_key_press_event_t key : std::exchange(held_, {})) {
            key.event = target;
            key.child = XCB_WINDOW_NONE;
            // No event mask: the window's own client, this program, receives it.
            xcb_send_event(connection_, 0, target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&key));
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
