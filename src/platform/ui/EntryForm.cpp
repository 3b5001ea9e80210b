#include "EntryForm.h"

#include "EntryWidgets.h"
#include "Forms.h"
#include "KeyWatch.h"
#include "KeysAtABox.h"
#include "PageControl.h"
#include "SilentAbort.h"
#include "platform/help/HelpService.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <utility>

namespace ui {

namespace {
constexpr int kHeldButtonPollMs = 50;

// For a watcher of the keys: what the form did with one.
void tellStep(const QWidget* form, quint64 windowSystemMs, int key, const QString& text, const char* what) {
    if (!forms::KeyStepsWatched()) return;
    forms::TellKeyStepNow({windowSystemMs, forms::KeyName(key, text),
                           forms::NameOf(form) + QStringLiteral(": ") + QString::fromUtf8(what)});
}

// Pasted text goes in as if it had been typed: a clerk's keys bring no line
// breaks or tabs (each run of them becomes one blank, and the line end a copied
// line carries goes), and the blanks it holds stay where they are, at its ends
// too, as typed ones do. A masked edit holds codes, numbers and dates, where a
// typed blank takes no place: there the blanks at the ends go.
void insertAsTyped(QLineEdit* edit, const QString& pasted) {
    if (edit->isReadOnly()) return;
    QString source = pasted;
    while (!source.isEmpty() && (source.back() == QLatin1Char('\r') || source.back() == QLatin1Char('\n')))
        source.chop(1);
    QString text;
    bool inBreak = false;
    for (const QChar c : source) {
        const bool control = c.unicode() < 32 || c.unicode() == 127;
        if (control && !inBreak) text += QLatin1Char(' ');
        if (!control) text += c;
        inBreak = control;
    }
    if (!edit->inputMask().isEmpty()) text = text.trimmed();
    if (text.isEmpty() && !edit->hasSelectedText()) return;
    edit->insert(text);
}

// Every way of pasting into an edit of the form (the paste keys, the context
// menu's paste, the middle button's selection, a drop from elsewhere): true
// when the event was a paste, now done as typed.
bool pasteAsTyped(QLineEdit* edit, QEvent* event) {
    if (edit->isReadOnly() || !edit->isEnabled()) return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    switch (event->type()) {
    case QEvent::KeyPress:
        if (!static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) return false;
        insertAsTyped(edit, clipboard->text(QClipboard::Clipboard));
        return true;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::MiddleButton || !clipboard->supportsSelection())
            return false;
        edit->deselect();
        insertAsTyped(edit, clipboard->text(QClipboard::Selection));
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // Text moved inside the edit itself is the edit's own business.
        if (drop->source() == edit || !drop->mimeData()->hasText()) return false;
        edit->deselect();
        edit->setCursorPosition(edit->cursorPositionAt(drop->position().toPoint()));
        insertAsTyped(edit, drop->mimeData()->text());
        drop->acceptProposedAction();
        return true;
    }
    case QEvent::ContextMenu: {
        // The edit's own menu, with its paste done as typed.
        QMenu* menu = edit->createStandardContextMenu();
        // Its paste is known by its text (the edit's own, translated as the menu's is), shortcut aside.
        const QString pasteText = QLineEdit::tr("&Paste");
        for (QAction* action : menu->actions()) {
            if (action->text().section(QLatin1Char('\t'), 0, 0) != pasteText) continue;
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
            QObject::connect(action, &QAction::triggered, edit, [edit, clipboard] {
                insertAsTyped(edit, clipboard->text(QClipboard::Clipboard));
            });
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    default:
        return false;
    }
}
}  // namespace

EntryFormController::EntryFormController(QWidget* form) : QObject(form), form_(form) {
    setObjectName(QStringLiteral("EntryFormController"));
    ShowHelp = [](int context) { help::OpenContext(context); };
    qApp->installEventFilter(this);
}

EntryFormController::~EntryFormController() {
    qApp->removeEventFilter(this);
    if (QWindow* window = form_->windowHandle()) forms::SetHeldKeysReplay(window, {});
}

EntryFormController* EntryFormController::Of(const QWidget* widget) {
    if (!widget) return nullptr;
    return widget->window()->findChild<EntryFormController*>(QString(), Qt::FindDirectChildrenOnly);
}

void EntryFormController::OnExit(QWidget* field, Handler handler) {
    exitHandlers_.emplace_back(field, std::move(handler));
}

void EntryFormController::OnEnter(QWidget* field, Handler handler) {
    enterHandlers_.emplace_back(field, std::move(handler));
}

void EntryFormController::SkipChecksFor(QWidget* target) { skip_.insert(target); }

void EntryFormController::ExitEvenForSkipped(QWidget* field) { exitEvenForSkipped_.insert(field); }

void EntryFormController::SetHelpButton(QAbstractButton* button) {
    help_ = button;
    connect(button, &QAbstractButton::clicked, this, [this] { showHelpFor(lastEntered_); });
}

EditLink* EntryFormController::Bind(QLineEdit* edit, db::DataSet* dataSet, const QString& fieldName) {
    auto link = std::make_unique<EditLink>(edit, dataSet, fieldName);
    EditLink* raw = link.get();
    links_.push_back(std::move(link));
    return raw;
}

RadioGroupLink* EntryFormController::Bind(RadioGroup* group, db::DataSet* dataSet, const QString& fieldName,
                                          const QStringList& values) {
    auto link = std::make_unique<RadioGroupLink>(group, dataSet, fieldName, values);
    RadioGroupLink* raw = link.get();
    links_.push_back(std::move(link));
    return raw;
}

void EntryFormController::LoadAll() {
    for (auto& link : links_) link->Load();
}

void EntryFormController::StoreAll() {
    for (auto& link : links_) link->Store();
}

void EntryFormController::RefreshAll() {
    for (auto& link : links_) link->Refresh();
}

void EntryFormController::AttachPageControl(PageControl* pages) {
    pages->Changing = [this, pages](int) {
        if (busy_) return false;
        // Taking the focus makes the field being left run its check now.
        pages->tabBar()->setFocus(Qt::OtherFocusReason);
        RunPendingChecks();
        const bool allow = AllowPageChange != 0;
        AllowPageChange = 1;
        return allow;
    };
}

bool EntryFormController::RunAction(const Handler& action) {
    if (busy_) {
        pending_.clear();
    } else {
        // A click that came before the queued exits ran: the exits that run even for a button, and those
        // that waited for its release, go first; the other checks are dropped.
        std::erase_if(pending_, [](const Pending& p) { return !(p.exit && (p.toSkipped || p.waited)); });
        if (!processPending()) return false;
        // The field left for the button is left; one reached by a shortcut is still the active one.
        active_ = focusedField_;
    }
    StoreAll();
    const bool ok = runHandler(action);
    // A refused action checked the form as a whole: the field the focus leaves for the one it names is
    // not checked on the way (one refusal at a time, the caret in the field it names).
    if (!ok && requested_ && !requestedLeaving_)
        requestedLeaving_ = active_ ? active_.data() : focusedField_.data();
    return ok;
}

bool EntryFormController::RunPendingChecks() { return processPending(); }

void EntryFormController::FocusBack(QWidget* control) {
    if (!control) return;
    MoveFocus(control);
    refusedMove_ = true;
    AllowPageChange = 0;
}

void EntryFormController::MoveFocusAfterItsExit(QWidget* left, QWidget* control) {
    if (!control) return;
    const bool inLeft = left && focusedField_ && focusedField_ == fieldFor(left);
    if (!inLeft) {
        MoveFocus(control);
        return;
    }
    QWidget* page = nullptr;
    if (PageControl* pages = PageControl::ControlOf(control, &page)) {
        refocusing_ = true;
        pages->SetCurrentPage(pages->indexOf(page));
        refocusing_ = false;
    }
    requestMove(control, fieldFor(left));
}

void EntryFormController::MoveFocus(QWidget* control) {
    if (!control) return;
    QWidget* page = nullptr;
    if (PageControl* pages = PageControl::ControlOf(control, &page)) {
        // Qt hands the focus to the new page by itself: that is no move of anyone's.
        refocusing_ = true;
        pages->SetCurrentPage(pages->indexOf(page));
        refocusing_ = false;
    }
    requestMove(control);
}

void EntryFormController::requestMove(QWidget* control, QWidget* left) {
    if (shownAfresh_ && !form_->isActiveWindow()) {
        // Where a form shown anew starts: the window gives the focus there when it gets the keyboard, and
        // the keys typed ahead of it go there, whichever comes first, the keyboard or the move.
        refocusing_ = true;
        control->setFocus(Qt::OtherFocusReason);
        refocusing_ = false;
    }
    requested_ = control;
    refusedMove_ = false;
    requestedLeaving_ = left ? left : leaving_.data();
    // Where the user was moving to is never reached: the form decides where the focus goes.
    if (busy_) pending_.clear();
    QMetaObject::invokeMethod(this, [this] { makeRequestedMove(); }, Qt::QueuedConnection);
}

void EntryFormController::makeRequestedMove() {
    if (busy_) return;  // runHandler asks again once the handler is over
    const QPointer<QWidget> target = requested_;
    const QPointer<QWidget> leaving = requestedLeaving_;
    const bool refused = std::exchange(refusedMove_, false);
    requested_ = nullptr;
    requestedLeaving_ = nullptr;
    if (!target || !form_->isVisible()) return;
    QWidget* to = fieldFor(target);
    // A move asked for while a field was being left starts from that field, whose exit has run;
    // any other from the field entered last, or else (focus given back with its window) from the
    // field that has the focus, as a user's move would.
    QWidget* from = leaving ? leaving.data() : active_ ? active_.data() : focusedField_.data();
    refocusing_ = true;
    target->setFocus(Qt::OtherFocusReason);
    refocusing_ = false;
    // A control that cannot take the focus (hidden, disabled) leaves everything as it was.
    QWidget* now = form_->focusWidget();
    if (!target || !now || (to ? fieldFor(now) != to : now != target && now != target->focusProxy())) return;
    focusedField_ = to;
    if (target != help_) lastEntered_ = target;
    pending_.clear();
    if (to == from) {
        // Back in the field being left (a failed check): it never was left, nor entered again.
        active_ = to;
    } else {
        // As if the user had moved there: the field left runs its exit, the field entered its entry.
        queueMove(leaving ? nullptr : from, target);
        processPending();
    }
    // A refused value is there to be typed again: selected whole, as a field entered by the keyboard is,
    // what the user types next replaces it.
    if (auto* edit = qobject_cast<QLineEdit*>(target.data()); refused && edit && form_->focusWidget() == edit)
        edit->selectAll();
}

QWidget* EntryFormController::clickedField(const Pending& exit) const {
    if (!exit.byClick || !exit.target) return nullptr;
    QWidget* field = fieldFor(exit.target);
    return field && field != exit.field ? exit.target.data() : nullptr;
}

bool EntryFormController::takesTheClick(QWidget* control) const {
    if (!control || !control->isEnabled() || !(control->focusPolicy() & Qt::ClickFocus)) return false;
    // One the exit locked takes no typing: the exit's own move stands.
    if (auto* edit = qobject_cast<QLineEdit*>(control); edit && edit->isReadOnly()) return false;
    QWidget* page = nullptr;
    if (PageControl* pages = PageControl::ControlOf(control, &page)) return control->isVisibleTo(page);
    return control->isVisibleTo(form_);
}

std::vector<EntryFormController::PageShown> EntryFormController::pagesShown() const {
    std::vector<PageShown> shown;
    for (PageControl* pages : form_->findChildren<PageControl*>()) shown.push_back({pages, pages->currentIndex()});
    return shown;
}

void EntryFormController::keepTheClick(QWidget* left, QWidget* clicked, const std::vector<PageShown>& pages) {
    // A refusal that did not end the handler, or a stay in the field being left, stands.
    if (refusedMove_ || (requested_ && fieldFor(requested_) == left)) return;
    const bool moved = requested_ || form_->focusWidget() != clicked;
    if (!moved || !takesTheClick(clicked)) return;
    // The page the click was made on comes back, then the focus to the control clicked.
    refocusing_ = true;
    for (const PageShown& shown : pages)
        if (shown.pages && shown.pages->currentIndex() != shown.index) shown.pages->SetCurrentPage(shown.index);
    refocusing_ = false;
    pending_.clear();
    requestMove(clicked, left);
}

bool EntryFormController::catchUp() {
    // One step: the move the form asked for, else the exits and entries queued. An entry that asks for a
    // move in its turn leaves it for the next step, which the key held meanwhile runs when it comes back.
    if (requested_) {
        makeRequestedMove();
        return true;
    }
    const size_t before = pending_.size();
    processPending();
    return pending_.size() < before;  // else an exit waits for a button's release
}

bool EntryFormController::ownsWidget(const QWidget* w) const { return w && w->window() == form_; }

QWidget* EntryFormController::fieldFor(QWidget* w) const {
    for (QWidget* p = w; p && p != form_; p = p->parentWidget()) {
        for (const auto& [field, handler] : exitHandlers_)
            if (field == p) return p;
        for (const auto& [field, handler] : enterHandlers_)
            if (field == p) return p;
        for (const auto& link : links_)
            if (link->control() == p) return p;
    }
    return nullptr;
}

bool EntryFormController::isSkipTarget(QWidget* w) const {
    for (QWidget* p = w; p && p != form_; p = p->parentWidget())
        if (skip_.contains(p)) return true;
    return false;
}

void EntryFormController::queueMove(QWidget* left, QWidget* target, bool byClick) {
    if (left) {
        // Data-aware controls write their field when they are left, before any check.
        for (auto& link : links_)
            if (link->control() == left) link->Store();
        if (!isSkipTarget(target))
            pending_.push_back({true, left, target, false, false, byClick});
        else if (exitEvenForSkipped_.contains(left))
            pending_.push_back({true, left, target, true, false, byClick});
    }
    // Entering a control that is no field still ends the stay in the field before.
    pending_.push_back({false, fieldFor(target), target});
}

void EntryFormController::schedule() {
    if (scheduled_) return;
    scheduled_ = true;
    QMetaObject::invokeMethod(this, [this] { processPending(); }, Qt::QueuedConnection);
}

bool EntryFormController::processPending() {
    scheduled_ = false;
    if (busy_) return true;  // runHandler schedules again when it is done
    const bool wasActive = form_->isActiveWindow();
    while (!pending_.empty()) {
        const Pending next = pending_.front();
        if (!next.exit && next.field && (wasActive || awaitingActivation_) && !form_->isActiveWindow()) {
            // A box an exit showed still holds the keyboard: the field is entered once the
            // focus is back in it, so that its entry (a selection, the caret) is what the user finds.
            awaitingActivation_ = true;
            return true;
        }
        // Moving the focus or showing a box while the button is held down would cancel its click: the
        // exit waits for the release, which runs it first (or for a release elsewhere, which clicks nothing).
        // The entry of the button's field (a radio group's, which focuses its choice) waits until the click
        // is complete, so that the button clicked is the choice it keeps.
        if (auto* button = qobject_cast<QAbstractButton*>(next.target.data());
            button && button->isDown() && (!next.exit || button != releasing_)) {
            pending_.front().waited = true;
            QTimer::singleShot(kHeldButtonPollMs, this, [this] { schedule(); });
            return true;
        }
        pending_.pop_front();
        // A field being left is no longer the active one; a field entered becomes it.
        active_ = next.exit ? nullptr : next.field.data();
        if (!next.field) continue;
        const auto& handlers = next.exit ? exitHandlers_ : enterHandlers_;
        for (const auto& [field, handler] : handlers) {
            if (field != next.field) continue;
            exitTarget_ = next.exit ? next.target : nullptr;
            leftForSkipped_ = next.exit && next.toSkipped;
            const QPointer<QWidget> outerLeaving = leaving_;
            if (next.exit) leaving_ = next.field;
            const QPointer<QWidget> clicked = next.exit ? clickedField(next) : nullptr;
            const std::vector<PageShown> pages = clicked ? pagesShown() : std::vector<PageShown>{};
            const bool ok = runHandler(handler);
            leaving_ = outerLeaving;
            exitTarget_ = nullptr;
            leftForSkipped_ = false;
            if (!ok) {
                // The user never got to the next field: its entry is dropped too.
                pending_.clear();
                return false;
            }
            if (clicked) keepTheClick(next.field, clicked, pages);
        }
    }
    // Keys held while this work waited (an exit, for a button's release) go on now that it is done.
    if (QWindow* window = form_->windowHandle(); window && forms::HasHeldKeys(window)) replayLater();
    return true;
}

bool EntryFormController::runHandler(const Handler& handler) {
    bool ok = true;
    const std::uint8_t allowBefore = AllowPageChange;
    const bool nested = busy_;
    const int boxesBefore = forms::BoxesAnswered();
    busy_ = true;
    // Any other exception goes on to the program's error handler; the form must not stay busy.
    struct Reset {
        bool& busy;
        bool value;
        ~Reset() { busy = value; }
    } reset{busy_, nested};
    try {
        handler();
    } catch (const SilentAbort& abort) {
        ok = false;
        AllowPageChange = abort.KeepsPageChange() ? allowBefore : 0;
    }
    busy_ = nested;
    if (!nested && !ok && forms::WhatBecomesOfTheKeptKeys(forms::BoxWas::Refusal) == forms::KeptKeys::Dropped)
        stopTheTyping(boxesBefore);
    if (!nested) {
        RefreshAll();
        if (requested_) QMetaObject::invokeMethod(this, [this] { makeRequestedMove(); }, Qt::QueuedConnection);
        if (!pending_.empty()) schedule();
        // After the work the handler queued.
        if (QWindow* window = form_->windowHandle(); window && forms::HasHeldKeys(window)) replayLater();
    }
    return ok;
}

void EntryFormController::stopTheTyping(int boxesAnsweredBefore) {
    // The keys typed past the refused exit, those a box kept for the form among them, and those still on
    // their way without a pause after them; each judged by the window system's time it was typed at. Keys
    // typed after a pause (after the refusal was answered on purpose) are the value typed again: they are
    // held once more, for the refused field.
    droppingTypedOn_ = true;
    QWindow* window = form_->windowHandle();
    if (!window) return;
    const QList<forms::HeldKey> held = forms::TakeHeldKeys(window);
    const bool answered = forms::BoxesAnswered() != boxesAnsweredBefore;
    const forms::Moment answer = forms::LastBoxAnswer();
    const auto typedOn = [&](const forms::HeldKey& k) {
        // Without the time it was typed at (or a box whose answer tells where the typing stopped) there is
        // no telling: a key held meanwhile was typed before the refusal was done with.
        if (k.timestamp == 0 || !answered || answer.windowSystemMs == 0) return true;
        const forms::Moment at{k.timestamp, -1};
        return forms::PauseMs(answer, at) <= 0 || forms::TypedOnWithoutAPause(at);
    };
    QList<int> dropped;
    qsizetype i = 0;
    for (; i < held.size(); ++i) {
        const forms::HeldKey& k = held.at(i);
        if (k.type != QEvent::KeyPress) {
            if (dropped.removeOne(k.key)) continue;
        } else if (typedOn(k)) {
            forms::NoteTypedAhead({k.timestamp, forms::MomentNow().programMs});
            dropped.append(k.key);
            tellStep(form_, k.timestamp, k.key, k.text, "dropped: typed on past the refusal");
            continue;
        }
        break;
    }
    for (; i < held.size(); ++i) {
        const forms::HeldKey& k = held.at(i);
        if (k.type == QEvent::KeyRelease && dropped.removeOne(k.key)) continue;
        if (k.type == QEvent::KeyPress)
            tellStep(form_, k.timestamp, k.key, k.text, "held again: typed after a pause, for the refused field");
        const std::unique_ptr<QKeyEvent> key(forms::EventOf(k, k.type));
        forms::HoldKey(window, *key);
    }
}

void EntryFormController::replayLater() {
    if (std::exchange(replayQueued_, true)) return;
    QMetaObject::invokeMethod(this, [this] { replayQueued_ = false; replayHeldKeys(); }, Qt::QueuedConnection);
}

void EntryFormController::replayHeldKeys() {
    // Whoever is busy sends them on when done; a form that does not have the keyboard back yet (a box it
    // showed has just gone) when it has: before, its focus moves would reach no field's exit or entry.
    if (busy_ || holding_ || !form_->isActiveWindow()) return;
    QWindow* window = form_->windowHandle();
    const QPointer<EntryFormController> self = this;
    const QPointer<QWidget> form = form_;
    forms::HeldKey k;
    // One by one in the order typed, each where the focus is at its turn: one that finds work queued holds
    // the rest again, and a box that work shows takes them over.
    while (window && self && form && form->isVisible() && form->isActiveWindow() && !busy_ && !holding_ &&
           forms::TakeFirstHeldKey(window, &k)) {
        const std::unique_ptr<QKeyEvent> held(forms::EventOf(k, k.type));
        if (k.type == QEvent::KeyPress)
            tellStep(form_, k.timestamp, k.key, k.text, "sent on in its turn, to the focused field");
        replayed_ = held.get();
        QCoreApplication::sendEvent(window, held.get());
        if (self) replayed_ = nullptr;
    }
}

namespace {
// Whether a release at the point clicks the button, as the button itself decides.
struct ButtonHit : QAbstractButton {
    using QAbstractButton::hitButton;
};
bool releaseClicks(QAbstractButton* button, const QPoint& pos) { return (button->*(&ButtonHit::hitButton))(pos); }
}  // namespace

void EntryFormController::releaseHeldButton(QAbstractButton* button) {
    // The field left for the button is left before the click is complete.
    const QPointer<QAbstractButton> guard = button;
    releasing_ = button;
    const bool ok = processPending();
    releasing_ = nullptr;
    if (!guard) return;
    // A refusal takes the click back; a box the exit showed took the button's press, not the user's click.
    guard->setDown(ok);
}

void EntryFormController::showHelpFor(const QWidget* w) {
    const int context = w ? HelpContextOf(w) : 0;
    if (ShowHelp) ShowHelp(context);
}

bool EntryFormController::handleKey(QWidget* w, QKeyEvent* ke) {
    const int key = ke->key();
    const auto mods = ke->modifiers() & ~Qt::KeypadModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier && EnterAsTab) {
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && !qobject_cast<const QAbstractButton*>(w)->isCheckable()) {
            button->click();
            return true;
        }
        if (qobject_cast<QAbstractItemView*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
            return false;
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &tab);
        return true;
    }
    if (key == Qt::Key_Escape && mods == Qt::NoModifier && cancel_) {
        if (cancel_->isEnabled()) cancel_->click();
        return true;
    }
    if (key == Qt::Key_F1 && mods == Qt::NoModifier) {
        showHelpFor(w);
        return true;
    }
    // Alt with a letter is a button's or a menu's key; one that none of the window's has does nothing, and
    // is never text for the field (a filter would lose its rows to it).
    if ((mods & Qt::AltModifier) && !(mods & (Qt::ControlModifier | Qt::MetaModifier)) && !ke->text().isEmpty() &&
        ke->text().at(0).isPrint())
        return true;
    return false;
}

bool EntryFormController::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
    if (droppingTypedOn_ && key && watched == form_->windowHandle()) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (forms::TypedOnWithoutAPause(forms::MomentOf(*ke))) {
            if (type == QEvent::KeyPress) {
                forms::NoteTypedAhead(forms::MomentOf(*ke));
                tellStep(form_, ke->timestamp(), ke->key(), ke->text(), "dropped: typed on past the refusal");
            }
            if (type == QEvent::ShortcutOverride) event->accept();  // no shortcut acts on it either
            return true;
        }
        // The user paused: what comes now was typed after the refusal. (The press tells: a key's shortcut
        // check may come without the window system's time.)
        if (type == QEvent::KeyPress) droppingTypedOn_ = false;
    }
    if (holding_ && key && watched == form_->windowHandle()) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (type != QEvent::ShortcutOverride) forms::HoldKey(form_->windowHandle(), *ke);
        if (type == QEvent::KeyPress)
            tellStep(form_, ke->timestamp(), ke->key(), ke->text(), "held while the form catches up");
        // No shortcut acts on a held key before its turn.
        if (type == QEvent::ShortcutOverride) ke->accept();
        return true;
    }
    if (type == QEvent::WindowActivate && watched == form_) {
        if (QWindow* window = form_->windowHandle(); window && forms::HasHeldKeys(window)) replayLater();
        return false;
    }
    if (type == QEvent::Show && watched == form_) {
        if (QWindow* window = form_->windowHandle())
            forms::SetHeldKeysReplay(window, [self = QPointer<EntryFormController>(this)] {
                if (self) self->replayLater();
            });
        shownAfresh_ = true;
        return false;
    }
    if (type == QEvent::Hide && watched == form_) {
        // A hidden form is left as a whole: the next showing starts afresh.
        pending_.clear();
        active_ = nullptr;
        focusedField_ = nullptr;
        requested_ = nullptr;
        awaitingActivation_ = false;
        droppingTypedOn_ = false;
        // Nor is the focus where it was: shown again, the window would give it back to the field it had (a
        // page that comes to the front, to the field last in it), before the form puts it where it starts.
        if (QWidget* focus = form_->focusWidget()) focus->clearFocus();
        // Keys still held were typed for this showing; a window that came up over it has taken those
        // typed before it.
        if (QWindow* window = form_->windowHandle())
            for (const forms::HeldKey& k : forms::TakeHeldKeys(window))
                if (k.type == QEvent::KeyPress)
                    tellStep(form_, k.timestamp, k.key, k.text, "dropped: the form is hidden");
        return false;
    }
    const bool maybePaste = type == QEvent::MouseButtonRelease || type == QEvent::Drop || type == QEvent::ContextMenu;
    if (type != QEvent::FocusIn && type != QEvent::KeyPress && !maybePaste) return false;
    if (!watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (!ownsWidget(w)) return false;
    if (type == QEvent::MouseButtonRelease) {
        auto* button = qobject_cast<QAbstractButton*>(w);
        auto* me = static_cast<QMouseEvent*>(event);
        if (button && me->button() == Qt::LeftButton && button->isDown() && !busy_) {
            if (std::any_of(pending_.begin(), pending_.end(), [button](const Pending& p) {
                    return p.exit && p.waited && p.target == button;
                }) &&
                releaseClicks(button, me->position().toPoint()))
                releaseHeldButton(button);  // the release then clicks, or not, as the exit decided
            // What waits for the button's click to be complete goes on once the release has clicked.
            if (std::any_of(pending_.begin(), pending_.end(), [button](const Pending& p) {
                    return p.waited && p.target == button;
                }))
                schedule();
        }
    }
    if (maybePaste) {
        auto* edit = qobject_cast<QLineEdit*>(w);
        return edit && pasteAsTyped(edit, event);
    }

    if (type == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        // Keys typed ahead of the form come before its queued work: a field's exit and entry must
        // take effect before any key meant for the field entered, as they would for a slower typist.
        // A key that comes while a handler runs (a box it showed was answered, and the key typed after
        // the answer arrives before the handler is over), or while keys held before it wait for their
        // turn, waits behind them. So does a key typed into a box the program gets to once the box is gone,
        // before the form has the keyboard back: in a window without it, a Tab would move the focus with no
        // field's exit or entry.
        const bool withoutTheKeyboard = event->spontaneous() && !form_->isActiveWindow();
        if (QWindow* window = form_->windowHandle(); event != replayed_ && window && !holding_ &&
                                                     (busy_ || forms::HasHeldKeys(window) || withoutTheKeyboard)) {
            tellStep(form_, ke->timestamp(), ke->key(), ke->text(),
                     busy_                       ? "held: a handler of the form runs"
                     : forms::HasHeldKeys(window) ? "held behind the keys the form holds"
                                                  : "held: the form does not have the keyboard back yet");
            forms::HoldKey(window, *ke);
            if (!busy_) replayLater();
            return true;
        }
        if (QWindow* window = form_->windowHandle(); window && !busy_ && (requested_ || !pending_.empty())) {
            // The key and those typed further ahead are held until the work is done: a box it shows takes
            // them over in their order, this one first (it was typed after the move that asked for the box:
            // an Enter answers it). Those further ahead are read now, while no box of that work blocks the
            // form (a blocked window's keys are thrown away).
            holding_ = true;
            forms::SetHoldingKeys(window, true);
            tellStep(form_, ke->timestamp(), ke->key(), ke->text(), "held first: the form catches up");
            forms::HoldKeyFirst(window, *ke);
            busy_ = true;  // the queued work is catchUp's
            QCoreApplication::processEvents();
            busy_ = false;
            const bool caughtUp = catchUp();
            holding_ = false;
            forms::SetHoldingKeys(window, false);
            // Then the held keys, this one first, each where the focus is at its turn: one that finds work
            // still queued (a move an entry asked for) catches up that step in its turn. Work that waits (an
            // exit waiting for a button's release) keeps them held until it has run.
            if (caughtUp) replayHeldKeys();
            return true;
        }
        if (auto* edit = qobject_cast<QLineEdit*>(w); edit && pasteAsTyped(edit, ke)) return true;
        return handleKey(w, ke);
    }

    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (w != help_) lastEntered_ = w;
    // Only the first focus of a showing can come before the form's own first move.
    const bool firstFocus = std::exchange(shownAfresh_, false);
    if (refocusing_) return false;
    QWidget* field = fieldFor(w);
    // Focus that comes back after a message box, a pop-up or another window is no move of anyone's.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) {
        // A form shown anew gets the keyboard before its own first move is made: the field its window
        // gives the focus to meanwhile is none the user is in, and none that move leaves.
        const bool beforeTheFirstMove = firstFocus && requested_;
        if (!beforeTheFirstMove) focusedField_ = field;
        if (std::exchange(awaitingActivation_, false)) schedule();
        return false;
    }
    if (busy_) {
        // Qt moving the focus off a control that was hidden is no move of the form's.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            focusedField_ = field;
        else
            requestMove(w);  // a handler focused it: the move is made once the handler is over
        return false;
    }
    QWidget* left = focusedField_;
    focusedField_ = field;
    if (field == left) return false;
    queueMove(left, w, reason == Qt::MouseFocusReason);
    schedule();
    return false;
}

void MoveFocus(QWidget* control) {
    if (!control) return;
    if (EntryFormController* controller = EntryFormController::Of(control)) {
        controller->MoveFocus(control);
        return;
    }
    QPointer<QWidget> target = control;
    QMetaObject::invokeMethod(
        control, [target] { if (target) target->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
}

void FocusBack(QWidget* control) {
    if (!control) return;
    if (EntryFormController* controller = EntryFormController::Of(control)) {
        controller->FocusBack(control);
        return;
    }
    QPointer<QWidget> target = control;
    QMetaObject::invokeMethod(
        control, [target] { if (target) target->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
}

}  // namespace ui
