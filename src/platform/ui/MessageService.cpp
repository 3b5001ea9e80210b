#include "MessageService.h"

#include "platform/ui/Forms.h"
#include "platform/ui/WindowSystemKeys.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWindow>
#include <utility>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace msg {

namespace {

QString titleFor(BoxKind kind) {
    switch (kind) {
    case BoxKind::Warning: return QStringLiteral("Atenção");
    case BoxKind::Error: return QStringLiteral("Erro");
    case BoxKind::Information: return QStringLiteral("Informação");
    case BoxKind::Confirmation: return QStringLiteral("Confirme");
    case BoxKind::Plain: break;
    }
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("LOBRIX") : name;
}

QMessageBox::Icon iconFor(BoxKind kind) {
    switch (kind) {
    case BoxKind::Warning: return QMessageBox::Warning;
    case BoxKind::Error: return QMessageBox::Critical;
    case BoxKind::Information: return QMessageBox::Information;
    case BoxKind::Confirmation: return QMessageBox::Question;
    case BoxKind::Plain: break;
    }
    return QMessageBox::NoIcon;
}

// The texts mix "\r\n", "\n\r" and a lone "\r" as line breaks; a label only
// understands "\n".
QString displayText(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Watches a box while it is up: text typed into it, which it has no use for, is kept and handed to the
// window below once the box is answered, where it was meant to go. A blank, a Tab, or a letter a button of
// the box answers to, is text too when it comes among text: typed ahead of the box, after text typed into it, or
// before anyone could have read the box. Pressed on its own once the box has been up a moment, nothing typed
// waiting, it is the user's answer to the box (a blank presses the focused button), as on any box.
class TypedThroughBox : public QObject {
public:
    TypedThroughBox(QMessageBox* box, const forms::KeysToModal* typedAhead, QWidget* below)
        : box_(box), typedAhead_(typedAhead), below_(below) {
        qApp->installEventFilter(this);
    }
    ~TypedThroughBox() override {
        qApp->removeEventFilter(this);
        handOn();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (watched == box_) {
            if (type == QEvent::WindowActivate && !upSince_.isValid()) upSince_.start();
            // At once: keys typed after the answer, which reach the window below from now on, come after these.
            if (type == QEvent::Hide) handOn();
            return false;
        }
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->window() != box_) return false;
        const auto* ke = static_cast<QKeyEvent*>(event);
        const QString text = ke->text();
        // A Tab among typed text leaves a field of the form, not a button of the box: moved onto Não, the
        // clerk's next Enter would answer Não.
        const bool tab = ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab;
        if ((!tab && (text.isEmpty() || !text.at(0).isPrint())) ||
            (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        if (type == QEvent::KeyRelease) return !answering_.removeOne(ke->key());
        if ((tab || answersTheBox(ke->key())) && typedOnItsOwn(*ke)) {
            answering_.append(ke->key());
            return false;
        }
        kept_.append({QEvent::KeyPress, ke->key(), ke->modifiers(), text, false});
        return true;
    }

private:
    // Less than anyone takes to see a box come up and answer it.
    static constexpr int kReadingMs = 250;

    void handOn() {
        // Not at once: they reach the field the form puts the focus in once it is done with the box.
        if (below_ && below_->isVisible()) forms::HandKeysOn(below_->windowHandle(), kept_);
        kept_.clear();
    }
    bool answersTheBox(int key) const {
        if (key == Qt::Key_Space) return true;
        for (QAbstractButton* button : box_->buttons())
            if (const QKeySequence letter = button->shortcut(); !letter.isEmpty() && letter[0].key() == key)
                return true;
        return false;
    }
    bool typedOnItsOwn(const QKeyEvent& key) const {
        if (!kept_.isEmpty() || !key.spontaneous()) return false;
        if (!upSince_.isValid() || upSince_.elapsed() < kReadingMs) return false;
        if (typedAhead_ && typedAhead_->HoldsTypedAhead()) return false;
        return !forms::TypedBeforeItsWindowHadTheKeyboard(key);
    }

    QMessageBox* box_;
    QPointer<const forms::KeysToModal> typedAhead_;
    QPointer<QWidget> below_;
    QElapsedTimer upSince_;  // since the box has had the keyboard
    QList<forms::HeldKey> kept_;
    QList<int> answering_;  // keys let through to the box, whose release it waits for
};

// The window a box is about, which has the keyboard back once it is answered: the one the user works
// in. A box that follows another at once (a notice, then a question) comes before that window has the
// keyboard back from the first: it is about the same window as the first.
QPointer<QWidget>& windowOfLastBox() {
    static QPointer<QWidget> window;
    return window;
}

QWidget* windowBelowBox() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    if (QWidget* last = windowOfLastBox(); last && last->isVisible()) return last;
    return QApplication::activeModalWidget();
}

class DialogHost : public MessageHost {
public:
    QString show(const BoxRequest& request) override {
        const QString title = request.title.isEmpty() ? titleFor(request.kind) : request.title;
        QString text = displayText(request.text);
        if (!request.field.isEmpty()) text = QStringLiteral("Campo: %1\n\n%2").arg(request.field, text);
        const QPointer<QWidget> previous = windowBelowBox();
        QMessageBox box(iconFor(request.kind), title, text, QMessageBox::NoButton, previous);
        QPushButton* yes = nullptr;
        QPushButton* no = nullptr;
        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
        switch (request.buttons) {
        case BoxButtons::Ok:
            ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
            break;
        case BoxButtons::YesNo:
            yes = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
            no = box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
            break;
        case BoxButtons::OkCancel:
            ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
            cancel = box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
            break;
        case BoxButtons::YesNoCancel:
            yes = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
            no = box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
            cancel = box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
            break;
        }
        // Esc answers Cancel when offered, else No, else OK.
        box.setEscapeButton(cancel ? cancel : no ? no : ok);
        QPushButton* defaultButton = yes ? yes : ok;
        if (request.defaultButton == ModalResultName(7) && no) defaultButton = no;
        if (request.defaultButton == ModalResultName(2) && cancel) defaultButton = cancel;
        box.setDefaultButton(defaultButton);
        auto* typedAhead = new forms::KeysToModal(&box);  // keys typed before the box has the keyboard reach it
        TypedThroughBox typed(&box, typedAhead, previous);
        box.exec();
        windowOfLastBox() = previous;
        // Without a window manager (or before it acts) the window below would not get the keys again.
        if (previous && previous->isVisible() && QApplication::activeWindow() != previous) previous->activateWindow();
        QAbstractButton* pressed = box.clickedButton();
        if (!pressed) pressed = cancel ? cancel : no ? no : ok;
        if (pressed == yes) return ModalResultName(6);
        if (pressed == no) return ModalResultName(7);
        if (pressed == cancel) return ModalResultName(2);
        return ModalResultName(1);
    }
    void beep() override { QApplication::beep(); }
};

DialogHost& dialogHost() {
    static DialogHost host;
    return host;
}

MessageHost*& currentHost() {
    static MessageHost* host = nullptr;
    return host;
}

MessageHost& host() {
    MessageHost* h = currentHost();
    return h ? *h : dialogHost();
}

}  // namespace

QString ModalResultName(int modalResult) {
    static const char* const names[] = {"Erro de Memoria", "mrOk",     "mrCancel", "mrAbort",
                                        "mrRetry",         "mrIgnore", "mrYes",    "mrNo"};
    if (modalResult < 0 || modalResult > 7) return QString();
    return QString::fromLatin1(names[modalResult]);
}

QString ShowBox(BoxKind kind, const QString& text, BoxButtons buttons, const QString& code) {
    BoxRequest request;
    request.kind = kind;
    request.buttons = buttons;
    request.text = text;
    request.code = code;
    return host().show(request);
}

QString ShowBox(const BoxRequest& request) { return host().show(request); }

QString ShowWarning(const QString& text) { return ShowBox(BoxKind::Warning, text); }
QString ShowError(const QString& text) { return ShowBox(BoxKind::Error, text); }
QString ShowInformation(const QString& text) { return ShowBox(BoxKind::Information, text); }
QString ShowPlain(const QString& text) { return ShowBox(BoxKind::Plain, text); }

bool AskYesNo(const QString& text) {
    return ShowBox(BoxKind::Confirmation, text, BoxButtons::YesNo) == ModalResultName(6);
}

void Beep() { host().beep(); }

MessageHost* SetMessageHost(MessageHost* newHost) {
    MessageHost* previous = currentHost();
    currentHost() = newHost;
    return previous;
}

}  // namespace msg
