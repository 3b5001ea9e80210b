#include "MessageService.h"

#include "platform/ui/Forms.h"
#include "platform/ui/KeyWatch.h"
#include "platform/ui/KeysAtABox.h"
#include "platform/ui/WindowSystemKeys.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWindow>
#include <algorithm>
#include <utility>
#include <vector>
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

// Watches a box while it is up and puts each key that reaches it where the rule of KeysAtABox says: to the
// box, or kept for the form, to be handed to the window below once the box is answered, where it was meant to
// go (the form drops them when the box was a refusal).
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
            if (type == QEvent::WindowActivate && !upSince_.IsValid()) {
                upSince_ = forms::MomentNow(forms::WhenTheWindowHadTheKeyboard(box_->windowHandle()));
                forms::TellKeyStep(upSince_.windowSystemMs, QStringLiteral("-"), [this] {
                    return QStringLiteral("the box \"%1\" is the active window").arg(box_->text().left(40));
                });
            }
            if (type == QEvent::Hide && !answerTold_) {
                answerTold_ = true;
                forms::NoteBoxAnswered(answer_);
            }
            // At once: keys typed after the answer, which reach the window below from now on, come after these.
            if (type == QEvent::Hide) handOn();
        }
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
        if (!isOfTheBox(watched)) return false;
        const auto* ke = static_cast<QKeyEvent*>(event);
        if (type == QEvent::KeyRelease) {
            judged_ = nullptr;  // the press is through
            return taken_.removeOne(ke->key());
        }
        // A key goes to the focused button, then up to the box: it is judged once, where it first arrives
        // (only there does it tell whether it came from the window system).
        const bool onItsWayUp = ke == judged_ && judgedKey_ == ke->key() && cameFromBelow(watched);
        lastStop_ = static_cast<QWidget*>(watched);
        if (onItsWayUp) return judgedTaken_;
        judged_ = ke;
        judgedKey_ = ke->key();
        const forms::Moment at = forms::MomentOf(*ke);
        forms::KeyAtABox seen;
        const forms::KeyCame came = howItCame(*ke, at, &seen);
        if (came == forms::KeyCame::AmongText) forms::NoteTypedAhead(at);
        const forms::KeyGoes goes = forms::WhereTheKeyGoes(forms::KindOfKey(*ke, buttonLetters()), came);
        forms::TellKeyStep(at.windowSystemMs, forms::KeyName(ke->key(), ke->text()), [&] {
            return QStringLiteral("at the box \"%1\": since it had the keyboard %2 ms, since the typed key before "
                                  "%3 ms, typed before it had the keyboard: %4, from the window system: %5 -> %6, %7")
                .arg(box_->text().left(40))
                .arg(seen.sinceTheBoxHadTheKeyboardMs)
                .arg(seen.sinceTypedKeyBeforeMs)
                .arg(seen.typedBeforeTheBoxHadTheKeyboard ? QStringLiteral("yes") : QStringLiteral("no"))
                .arg(seen.fromTheWindowSystem ? QStringLiteral("yes") : QStringLiteral("no"))
                .arg(came == forms::KeyCame::AmongText ? QStringLiteral("among text") : QStringLiteral("on its own"))
                .arg(goes == forms::KeyGoes::ToTheForm ? QStringLiteral("kept for the form")
                                                       : QStringLiteral("the box's"));
        });
        judgedTaken_ = goes == forms::KeyGoes::ToTheForm;
        if (!judgedTaken_) answer_ = at;  // the box's last key, which answered it if any did
        keyBefore_ = at;
        keyBeforeTyped_ = forms::GoesOnARunOfTyping(came, goes);
        if (judgedTaken_) {
            kept_.append(forms::HeldKeyOf(*ke));
            taken_.append(ke->key());
        }
        return judgedTaken_;
    }

private:
    // Its widgets, not its window: keys that reach the window before the box has the keyboard wait there
    // behind those typed before them (KeysToModal), and come to its widgets in their turn.
    bool isOfTheBox(QObject* watched) const {
        auto* w = qobject_cast<QWidget*>(watched);
        return w && w->window() == box_;
    }
    // The key met at `watched` is the one met before, on its way from the focused button up through its
    // parents (not another key that happens to be made at the same place).
    bool cameFromBelow(QObject* watched) const {
        auto* before = qobject_cast<QWidget*>(lastStop_.data());
        return before && before != watched && static_cast<QWidget*>(watched)->isAncestorOf(before);
    }
    void handOn() {
        // Not at once: they reach the field the form puts the focus in once it is done with the box.
        const bool below = below_ && below_->isVisible();
        for (const forms::HeldKey& k : std::as_const(kept_))
            forms::TellKeyStep(k.timestamp, forms::KeyName(k.key, k.text), [&] {
                return QStringLiteral("kept by the box, handed on to %1")
                    .arg(below ? forms::NameOf(below_) : QStringLiteral("whichever window has the keyboard next"));
            });
        // With no window below it (a box of the start-up's, or over a window gone meanwhile), the window the
        // program shows next takes them.
        forms::HandKeysOn(below ? below_->windowHandle() : nullptr, kept_);
        kept_.clear();
    }
    QList<QKeySequence> buttonLetters() const {
        QList<QKeySequence> letters;
        for (QAbstractButton* button : box_->buttons()) letters << button->shortcut();
        return letters;
    }
    // Each pause as typed, on the window system's clock (KeysAtABox): a program busy in between would
    // stretch or squeeze it on its own.
    forms::KeyCame howItCame(const QKeyEvent& key, const forms::Moment& at, forms::KeyAtABox* told) {
        forms::KeyAtABox& seen = *told;
        // The program may take the box for the active one before the window system tells it gave it the
        // keyboard: the time comes with that news.
        if (upSince_.IsValid() && upSince_.windowSystemMs == 0)
            upSince_.windowSystemMs = forms::WhenTheWindowHadTheKeyboard(box_->windowHandle());
        if (upSince_.IsValid()) seen.sinceTheBoxHadTheKeyboardMs = forms::PauseMs(upSince_, at);
        if (keyBeforeTyped_ && keyBefore_.IsValid())
            seen.sinceTypedKeyBeforeMs = qMax<qint64>(0, forms::PauseMs(keyBefore_, at));
        if (at.windowSystemMs != 0 && upSince_.windowSystemMs != 0) {
            // Typed (by the window system's time of it, held and sent on or not) before or after the box had
            // the keyboard, however late the program got to it.
            seen.typedBeforeTheBoxHadTheKeyboard = seen.sinceTheBoxHadTheKeyboardMs < 0;
        } else {
            // No times to tell by: a key the program sends itself, or one held for the box until it had the
            // keyboard, was typed before.
            seen.fromTheWindowSystem = key.spontaneous() && !(typedAhead_ && typedAhead_->HoldsTypedAhead());
            seen.typedBeforeTheBoxHadTheKeyboard = forms::TypedBeforeItsWindowHadTheKeyboard(key);
        }
        return forms::HowTheKeyCame(seen);
    }

    QMessageBox* box_;
    QPointer<const forms::KeysToModal> typedAhead_;
    QPointer<QWidget> below_;
    forms::Moment upSince_;        // when the box had the keyboard
    forms::Moment keyBefore_;      // the key before
    bool keyBeforeTyped_ = false;  // it was typed ahead, or kept for the form
    forms::Moment answer_;         // the last key the box took (none: a click answered it)
    bool answerTold_ = false;
    QList<forms::HeldKey> kept_;
    QList<int> taken_;  // keys kept from the box, whose release it must not get either
    const QKeyEvent* judged_ = nullptr;  // the key last judged, met again on its way up to the box
    QPointer<QWidget> lastStop_;         // where it was met last
    int judgedKey_ = 0;
    bool judgedTaken_ = false;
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
    return ShowBox(request);
}

namespace {
std::vector<LetGoAtEveryBox*>& holders() {
    static std::vector<LetGoAtEveryBox*> held;
    return held;
}
}  // namespace

LetGoAtEveryBox::LetGoAtEveryBox(std::function<void()> letGo, std::function<void()> answered)
    : letGo_(std::move(letGo)), answered_(std::move(answered)) {
    holders().push_back(this);
}

LetGoAtEveryBox::~LetGoAtEveryBox() { std::erase(holders(), this); }

QString ShowBox(const BoxRequest& request) {
    // Nobody waits on this copy's user: what its jobs hold goes first.
    const auto stillHeld = [](LetGoAtEveryBox* held) { return std::ranges::find(holders(), held) != holders().end(); };
    for (LetGoAtEveryBox* held : std::vector(holders()))
        if (stillHeld(held)) held->letGo_();
    const QString answer = host().show(request);
    for (LetGoAtEveryBox* held : std::vector(holders()))
        if (stillHeld(held) && held->answered_) held->answered_();
    return answer;
}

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
