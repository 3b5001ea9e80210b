/*
 * Hosts the listview core in a Qt scroll area. Each Qt event is turned into a call on the core,
 * mostly its WM-named methods: input, paint, resize, focus, scroll, tool tips, drag and drop. The
 * widget also serves the core as its host for timers, scroll bars, invalidation, canvases, queued
 * work and the nested loop that runs during an edit. Every call into the core goes through
 * Guarded, which holds freed objects and moves any exception out of Qt's dispatch. Painting goes
 * to a back buffer that only grows. The painting_ flag postpones buffer growth, resizes and
 * invalidations that happen mid-paint until the paint is over.
 */
#include "listview/qt/LumeListviewWidget.h"

#include "listview/paint/LumeColors.h"
#include "listview/dragdrop/LumeDataObject.h"
#include "listview/paint/LumeGlyphs.h"
#include "listview/qt/LumeHintWindow.h"
#include "listview/qt/LumeMimeData.h"
#include "listview/qt/LumeQtColors.h"
#include "listview/qt/LumeQtRect.h"
#include "listview/qt/LumeStringEditor.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QToolTip>
#include <QWheelEvent>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace lume {

namespace {

// The viewport's style: the application's, except that the wait before a
// hint, which Qt asks of the style of the widget under the mouse, is asked
// of the control.
class HintPauseStyle : public QProxyStyle {
public:
    // The base is a new style built from the application style's name, not the application's style
    // object itself; the proxy takes it as its base.
    explicit HintPauseStyle(TLumeListview* listview)
        : QProxyStyle(QStyleFactory::create(QApplication::style()->name())), listview_(listview) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        int value = QProxyStyle::styleHint(hint, option, widget, returned);
        // The value is passed by reference, so the control can change the wake-up delay before Qt
        // receives it. Every other hint is passed through unchanged.
        if (hint == SH_ToolTip_WakeUpDelay) listview_->HintPause(value);
        return value;
    }

private:
    TLumeListview* listview_;
};

}  // namespace

// Once the destructor has reset core_, the delay stays as the style gave it. The core is told
// whether a hint is on screen, so it can choose a different pause while one is shown.
void TLumeListview::HintPause(int& pauseDelay) {
    if (!core_) return;
    const bool shown = hint_ && hint_->isVisible();
    Guarded([&] { core_->DoHintPauseTime(shown, pauseDelay); });
}

TLumeListview::TLumeListview(QWidget* parent) : QAbstractScrollArea(parent), core_(std::make_unique<TCustomLumeListview>()) {
    auto* hintPause = new HintPauseStyle(this);
    hintPause->setParent(this);
    // The style is set on the viewport, because the viewport is the widget under the mouse that Qt
    // asks for the tool-tip delay.
    viewport()->setStyle(hintPause);
    // paintEvent copies every exposed rectangle from the back buffer, so Qt need not clear the
    // background first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Both bars start hidden; SetScrollInfo switches a bar on only when the content is larger than
    // the page.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    LoadSystemColors(palette());
    core_->Font = font();
    core_->GroupFont = font();
    core_->Header->Font = font();
    // Clicks, page steps and thumb drags reach the core through OnAction as scroll codes.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int a) { OnAction(true, a); });
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this](int a) { OnAction(false, a); });
    // Releasing the thumb sends the final position first and then the end of the scroll, in that
    // order.
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, [this] {
        Guarded([&] {
            core_->WMScroll(true, SB_THUMBPOSITION);
            core_->WMScroll(true, SB_ENDSCROLL);
        });
    });
    connect(horizontalScrollBar(), &QScrollBar::sliderReleased, this, [this] {
        Guarded([&] {
            core_->WMScroll(false, SB_THUMBPOSITION);
            core_->WMScroll(false, SB_ENDSCROLL);
        });
    });
    // The host is set before the managers' hooks are installed and before WindowCreated, which
    // comes last.
    core_->SetHost(this);
    // A new string editor, parented to this widget, is made each time an item has no editor of its
    // own.
    core_->EditManager->DefaultEditor = [this](TLumeItem*) -> ILumeCellEditor* { return new TLumeStringEditor(this); };
    viewport()->setAcceptDrops(true);
    // Copies every format the data object enumerates into the QMimeData; a format whose GetData
    // does not return S_OK_ is left out.
    core_->DragManager->SystemDrag = [this](ILumeDataObject* data, TLumeDropEffects available) {
        auto* mime = new QMimeData;
        if (auto formats = data->EnumFormatEtc()) {
            std::vector<TLumeFormatEtc> all;
            // Next is asked for as many formats as the enumerator holds, so one call fetches them
            // all.
            formats->Next(int(formats->Formats.size()), all, nullptr);
            for (const TLumeFormatEtc& f : all) {
                TLumeStgMedium medium;
                if (data->GetData(f, medium) == S_OK_) mime->setData(f.Format, medium.Data);
            }
        }
        Qt::DropActions actions;
        if (available.Has(TLumeDropEffect::edeCopy)) actions |= Qt::CopyAction;
        if (available.Has(TLumeDropEffect::edeMove)) actions |= Qt::MoveAction;
        if (available.Has(TLumeDropEffect::edeLink)) actions |= Qt::LinkAction;
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        // Only the control's own data objects carry a drag image; other data objects drag without
        // a picture.
        if (auto* own = dynamic_cast<TLumeDataObjectManager*>(data); own && !own->DragImage.isNull()) {
            drag->setPixmap(DragPixmap(*own));
            drag->setHotSpot(QPoint(own->DragHotSpot.X, own->DragHotSpot.Y));
        }
        // The drag ends by itself on release or Escape; the application is told what it shows.
        connect(drag, &QDrag::actionChanged, this, [this](Qt::DropAction action) {
            TLumeDropEffects effect;
            // Any action other than copy, move or link, such as an ignored drop, is reported as
            // edeNone.
            effect.Include(action == Qt::CopyAction   ? TLumeDropEffect::edeCopy
                           : action == Qt::MoveAction ? TLumeDropEffect::edeMove
                           : action == Qt::LinkAction ? TLumeDropEffect::edeLink
                                                      : TLumeDropEffect::edeNone);
            Guarded([&] { GiveFeedback(core_.get(), effect); });
        });
        // exec runs Qt's own drag loop and blocks until drop or cancel, with move as the proposed
        // default. The result is mapped back to a drop effect.
        switch (drag->exec(actions, Qt::MoveAction)) {
        case Qt::CopyAction: return TLumeDropEffect::edeCopy;
        case Qt::MoveAction: return TLumeDropEffect::edeMove;
        case Qt::LinkAction: return TLumeDropEffect::edeLink;
        default: return TLumeDropEffect::edeNone;
        }
    };
    // A header column drag carries its record under the header MIME type, which the drag handlers
    // below use to recognise it.
    core_->Header->DragManager->SystemDrag = [this](const QByteArray& record) {
        auto* mime = new QMimeData;
        mime->setData(QString::fromLatin1(kHeaderMimeType), record);
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        if (TLumeColumn* column = core_->Header->DragManager->Column) {
            // The column's rectangle is in content coordinates, so the horizontal scroll offset is
            // subtracted. For example, a column at x=300 with OffsetX 100 is grabbed from viewport
            // x=200.
            const QRect r = ToQRect(column->DisplayRect.Offset(-core_->Scrollbars->OffsetX(), 0));
            drag->setPixmap(viewport()->grab(r));
            // The hot spot is the cursor relative to the grabbed rectangle, so the picture stays
            // under the mouse where the column was caught.
            drag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()) - r.topLeft());
        }
        drag->exec(Qt::MoveAction);  // ends by itself on release or Escape
    };
    core_->WindowCreated();
}

namespace {
// The control's own message: edit the pending item.
const QEvent::Type kEditPending = QEvent::Type(QEvent::User + 0x0CE);
}  // namespace

// Ids come from a counter, so each timer gets a new id. On timeout the timer is removed before the
// callback runs, so the callback may start new timers without disturbing it.
int TLumeListview::StartTimer(int milliseconds, std::function<void()> callback) {
    const int id = nextTimer_++;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, id, callback] {
        StopTimer(id);
        Guarded([&] { callback(); });
    });
    timers_[id] = timer;
    timer->start(milliseconds);
    return id;
}

// An unknown or already stopped id also returns true, so stopping twice is harmless. deleteLater
// is used because the timer may still be emitting its timeout.
bool TLumeListview::StopTimer(int id) {
    const auto found = timers_.find(id);
    if (found == timers_.end()) return true;
    found->second->stop();
    found->second->deleteLater();
    timers_.erase(found);
    return true;
}

// Only glibc builds trim; a zero-delay single shot on qApp runs the trim after the current handler
// has returned.
void TLumeListview::ReturnFreedMemory() {
    // After the handler that cleared the list, so that what it frees as well
    // goes back in the same trim.
#if defined(__GLIBC__)
    QTimer::singleShot(0, qApp, [] { malloc_trim(0); });
#endif
}

// The QPointer becomes null if the widget is deleted before the returned function runs. A hidden
// widget does not get the focus back either.
std::function<void()> TLumeListview::RememberFocus() {
    const QPointer<QWidget> had = QApplication::focusWidget();
    return [had] {
        if (had && !had->isHidden()) had->setFocus(Qt::OtherFocusReason);
    };
}

// Blocks until done() reports the edit over, the control is being destroyed, or the application is
// closing down. The Restore guard removes the filter and the quit connection on every return path,
// including the early one.
void TLumeListview::RunEditLoop(const std::function<bool()>& done) {
    // Every input of the application passes the filter while the edit runs.
    qApp->installEventFilter(this);
    // If the application quits mid-edit, the edit is ended so that done() turns true and the loop
    // ends.
    const QMetaObject::Connection quit =
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { core_->EditManager->EndEdit(); });
    struct Restore {
        TLumeListview* self;
        QMetaObject::Connection quit;
        ~Restore() {
            qApp->removeEventFilter(self);
            disconnect(quit);
        }
    } restore{this, quit};
    // A loop of Qt's own, so that the application's request to end (after
    // the fatal-error box) ends it as it ends every other loop; it looks
    // whether the edit is over each time it wakes and before it waits.
    if (done() || destroying_ || QCoreApplication::closingDown()) return;
    QEventLoop loop;
    auto check = [&] {
        if (done() || destroying_ || QCoreApplication::closingDown()) loop.quit();
    };
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    // The check runs whenever the dispatcher wakes and again before it blocks, so a done() that
    // became true while events were handled quits the loop without waiting for further input.
    const QMetaObject::Connection awake = connect(dispatcher, &QAbstractEventDispatcher::awake, &loop, check);
    const QMetaObject::Connection waiting = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop, check);
    loop.exec();
    disconnect(awake);
    disconnect(waiting);
}

// The work runs later from the event loop under Guard, so its exceptions and freed objects are
// handled like those of input events.
void TLumeListview::Post(std::function<void()> work) {
    // Dropped with the widget, should it go first.
    QMetaObject::invokeMethod(this, [this, work = std::move(work)] { Guard(work); }, Qt::QueuedConnection);
}

// Filters application-wide input only while an edit is running and not finished. Escape ends the
// edit, Tab may move to the next cell, a press anywhere is judged by the edit manager, and a wheel
// or deactivation ends the edit but still passes on.
bool TLumeListview::eventFilter(QObject* watched, QEvent* e) {
    TLumeEditManager& edit = *core_->EditManager;
    if (!edit.Editing || edit.EditFinished) return QAbstractScrollArea::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Escape) {
            edit.EndEdit();
            return true;
        }
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && edit.TabMoveFocus) {
            // Ctrl+Tab also moves backward, like Shift+Tab.
            const bool backward = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ControlModifier);
            bool consumed = false;
            Guarded([&] { consumed = edit.TabPressed(backward); });
            // The next editor is started from a posted event, after this key press has been fully
            // handled.
            if (consumed) QCoreApplication::postEvent(this, new QEvent(kEditPending));
            return consumed;
        }
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(e);
        // The position is taken from the global point, because the event's local coordinates
        // belong to whichever widget was clicked. The point is also marked as inside or outside
        // the viewport.
        const QPoint client = viewport()->mapFromGlobal(mouse->globalPosition().toPoint());
        bool passOn = true;
        bool swallow = false;
        Guarded([&] { swallow = edit.PressAt(FromQPoint(client), viewport()->rect().contains(client), passOn); });
        return swallow;
    }
    case QEvent::Wheel:
        edit.EndEdit();
        return false;
    case QEvent::ApplicationDeactivate:
        edit.EndEdit();
        return false;
    default: return false;
    }
}

// The order matters: handlers are dropped, the edit is stopped, and destroying_ is set so a
// running edit loop quits. Only then is the core reset; the methods that may still be called
// afterwards check core_ for null.
TLumeListview::~TLumeListview() {
    // Destroyed with its form, the handlers' receivers are half gone already:
    // the items' freeing events go nowhere.
    core_->DropEventHandlers();
    core_->EditManager->StopEditing();
    destroying_ = true;
    core_.reset();
}

// Each call from Qt into the core goes through here. If f throws, the exception is queued to be
// rethrown on qApp, and any running edit is stopped.
template <typename F>
void TLumeListview::Guarded(F f) {
    // What a handler frees while the control still works on it is kept
    // until this piece of input is over.
    TLumeFreeingHold hold(core_.get());
    // An exception must not travel through Qt's painting and input dispatch:
    // whatever a handler threw is thrown again from a call of its own, where
    // the application's handling of unexpected errors takes it (the program
    // shows its fatal-error box).
    try {
        f();
    } catch (...) {
        QMetaObject::invokeMethod(
            qApp, [failure = std::current_exception()] { std::rethrow_exception(failure); }, Qt::QueuedConnection);
        // An edit running goes no further: its loop returns, and the program
        // ends through the fatal-error box.
        if (core_) core_->EditManager->StopEditing();
    }
}

// A non-template entry point for work already held as a std::function, such as that queued by
// Post.
void TLumeListview::Guard(const std::function<void()>& work) {
    Guarded([&] { work(); });
}

// Asks the hint window, if one exists, to forget the object, presumably before it is freed.
void TLumeListview::ForgetObject(TLumeCollectionItem* object) {
    if (hint_) hint_->Forget(object);
}

// Stops listening to the old list's destruction, stores the new list, and hands it to the core
// through the given member setter. It then watches the new list so the core is told when it is
// deleted. A null list clears the slot.
void TLumeListview::HoldImages(QPointer<LumeImageList>& field, LumeImageList* list,
                               void (TCustomLumeListview::*set)(TLumeImageList*)) {
    if (field) disconnect(field, &QObject::destroyed, this, nullptr);
    field = list;
    (core_.get()->*set)(list);
    if (list)
        connect(list, &QObject::destroyed, this, [this, list] {
            if (core_) core_->ImageListRemoved(static_cast<TLumeImageList*>(list));
        });
}

void TLumeListview::SetImagesSmall(LumeImageList* list) { HoldImages(imagesSmall_, list, &TCustomLumeListview::SetImagesSmall); }
void TLumeListview::SetImagesLarge(LumeImageList* list) { HoldImages(imagesLarge_, list, &TCustomLumeListview::SetImagesLarge); }
void TLumeListview::SetImagesExLarge(LumeImageList* list) {
    HoldImages(imagesExLarge_, list, &TCustomLumeListview::SetImagesExLarge);
}
void TLumeListview::SetImagesGroup(LumeImageList* list) { HoldImages(imagesGroup_, list, &TCustomLumeListview::SetImagesGroup); }

// The buffer only grows: each side becomes the larger of the request and the current size. The old
// content stays at the top left and the new area is white. For example, 400x300 asked for 350x500
// becomes 400x500.
void TLumeListview::EnsureBackBufferSize(int width, int height) {
    if (backBuffer_.width() >= width && backBuffer_.height() >= height) return;
    if (painting_) {
        // The paint under way draws on this buffer (a handler's change took
        // a scroll bar away): it grows once the paint is over, and the whole
        // window is painted again then.
        resizedWhilePainting_ = true;
        return;
    }
    QImage grown(std::max(width, backBuffer_.width()), std::max(height, backBuffer_.height()), QImage::Format_RGB32);
    grown.fill(Qt::white);
    if (!backBuffer_.isNull()) {
        QPainter p(&grown);
        p.drawImage(0, 0, backBuffer_);
    }
    backBuffer_ = grown;
}

LumeRect TLumeListview::ClientRect() const { return FromQRect(viewport()->rect()); }

bool TLumeListview::HasFocus() const { return hasFocus(); }

// A null rectangle means the whole viewport. During a paint, the area is kept for a queued
// repaint. While UpdateCount is above zero, the area is only recorded, and a later paint covers
// it.
void TLumeListview::Invalidate(const LumeRect* rect) {
    const QRect r = rect ? ToQRect(*rect) : viewport()->rect();
    if (painting_) {
        invalidWhilePainting_ += r;
        return;
    }
    invalid_ += r;
    if (core_ && core_->UpdateCount == 0) viewport()->update(r);
}

void TLumeListview::UpdateWindow() {
    // Painted after the paint under way, not from inside it.
    if (painting_ || invalid_.isEmpty()) return;
    // Repaints synchronously, not through a queued update.
    viewport()->repaint(invalid_);
}

void TLumeListview::SetCursor(LumeCursor cursor) {
    if (cursor == LumeCursor::HeaderSplit)
        viewport()->setCursor(Qt::SplitHCursor);
    else
        viewport()->unsetCursor();
}

// Distance is measured from pressPos_, set by the last press or double click. For example, a press
// at (10,10) and the mouse at (13,12) give 5, which starts a drag if the start distance is 5 or
// less.
bool TLumeListview::DragDetect(LumePoint windowPoint) {
    return (QPoint(windowPoint.X, windowPoint.Y) - pressPos_).manhattanLength() >= QApplication::startDragDistance();
}

// Max is inclusive, so the Qt maximum is Max+1-Page. For example, Max 999 and Page 200 give the
// range 0..800 and a shown bar, since 1000 > 200. Signals are blocked so these settings do not
// report back to the core as scroll actions.
void TLumeListview::SetScrollInfo(LumeScrollBar bar, const LumeScrollInfo& info, bool) {
    QScrollBar* sb = bar == LumeScrollBar::Vert ? verticalScrollBar() : horizontalScrollBar();
    const bool shown = info.Page > 0 && info.Max + 1 > info.Page;
    // While this counter is above zero, a resize caused by showing or hiding a bar is not passed
    // to the core as a size change.
    ++inScrollInfo_;
    {
        const QSignalBlocker block(sb);
        sb->setRange(0, std::max(0, info.Max + 1 - info.Page));
        sb->setPageStep(std::max(1, info.Page));
        sb->setSingleStep(std::max(1, core_ ? core_->Groups->CellHeight() : 1));
        sb->setValue(info.Pos);
    }
    const Qt::ScrollBarPolicy policy = shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (bar == LumeScrollBar::Vert && verticalScrollBarPolicy() != policy) setVerticalScrollBarPolicy(policy);
    if (bar == LumeScrollBar::Horz && horizontalScrollBarPolicy() != policy) setHorizontalScrollBarPolicy(policy);
    --inScrollInfo_;
    // Showing or hiding a bar changes the viewport's size, so the buffer may need to grow.
    EnsureBackBufferSize(viewport()->width(), viewport()->height());
}

LumeScrollInfo TLumeListview::GetScrollInfo(LumeScrollBar bar) const {
    const QScrollBar* sb = bar == LumeScrollBar::Vert ? verticalScrollBar() : horizontalScrollBar();
    // The reverse of SetScrollInfo: Max is maximum plus page minus one, so range 0..800 with page
    // 200 gives back 999. The slider's position comes last.
    return {sb->maximum() + sb->pageStep() - 1, sb->pageStep(), sb->value(), sb->sliderPosition()};
}

// Visibility is read from the policy that SetScrollInfo sets, not from the widget's visible state.
bool TLumeListview::ScrollBarVisible(LumeScrollBar bar) const {
    return (bar == LumeScrollBar::Vert ? verticalScrollBarPolicy() : horizontalScrollBarPolicy()) == Qt::ScrollBarAlwaysOn;
}

// Every metric is answered with the scroll bar extent; the metric asked for is ignored.
int TLumeListview::SystemMetric(LumeMetric) const { return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this); }

// Objects that are not a QMenu are not shown.
void TLumeListview::PopupMenu(QObject* menu, LumePoint screenPoint) {
    if (auto* m = qobject_cast<QMenu*>(menu)) m->popup(QPoint(screenPoint.X, screenPoint.Y));
}

LumePoint TLumeListview::ScreenToClient(LumePoint screenPoint) const {
    return FromQPoint(viewport()->mapFromGlobal(QPoint(screenPoint.X, screenPoint.Y)));
}

void TLumeListview::RecreateFrame() {
    setFrameStyle(core_ && core_->DrawWithThemes() ? (QFrame::StyledPanel | QFrame::Sunken) : (QFrame::Panel | QFrame::Sunken));
}

std::unique_ptr<TLumeCanvas> TLumeListview::ImageCanvas(QImage* image) {
    auto canvas = std::make_unique<LumeQtCanvas>(image, this);
    canvas->Font = core_ ? core_->Font : font();
    return canvas;
}

// Every pixel whose colour equals the transparent colour, whatever its alpha, becomes fully
// transparent. The pixel's alpha is forced to opaque before the comparison, because rgb() of the
// key is always opaque.
QPixmap DragPixmap(const TLumeDataObjectManager& data) {
    QImage image = data.DragImage.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = ToQColor(data.DragTransparent).rgb();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] | 0xFF000000u) == key) line[x] = 0;
    }
    return QPixmap::fromImage(image);
}

// Created on first use over probe_. The font is set on each call, so it follows changes to the
// core's font.
TLumeCanvas* TLumeListview::MeasureCanvas() {
    if (!measureCanvas_) measureCanvas_ = std::make_unique<LumeQtCanvas>(&probe_, this);
    measureCanvas_->Font = core_ ? core_->Font : font();
    return measureCanvas_.get();
}

// Translates slider actions into scroll codes; any other action returns before the core hears of
// it.
void TLumeListview::OnAction(bool vertical, int action) {
    QScrollBar* sb = vertical ? verticalScrollBar() : horizontalScrollBar();
    int code = -1;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
    default: return;
    }
    Guarded([&] { core_->WMScroll(vertical, code); });
    // The bar shows where the view is, whatever the action asked.
    sb->setSliderPosition(vertical ? core_->Scrollbars->OffsetY() : core_->Scrollbars->OffsetX());
}

// Builds the mouse-key flags the core's mouse handlers take from Qt's buttons and modifiers.
uint32_t TLumeListview::Keys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) const {
    uint32_t keys = 0;
    if (buttons & Qt::LeftButton) keys |= MK_LBUTTON;
    if (buttons & Qt::RightButton) keys |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) keys |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) keys |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) keys |= MK_CONTROL;
    if (modifiers & Qt::AltModifier) keys |= 0x20;
    return keys;
}

bool TLumeListview::event(QEvent* e) {
    // This event is posted by eventFilter after Tab moves the edit.
    if (e->type() == kEditPending) {
        Guarded([&] { core_->EditPendingItem(); });
        return true;
    }
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        // The help event's position is mapped from the widget into viewport coordinates before the
        // core is asked.
        const QPoint pos = viewport()->mapFrom(this, help->pos());
        TCustomLumeListview::HintQuery q;
        Guarded([&] { q = core_->QueryHint(FromQPoint(pos), toolTip()); });
        // The hint window is made on the first tool-tip event. The event is always reported
        // handled, so Qt's own tool tip never shows.
        if (!hint_) hint_ = new TLumeHintWindow(this);
        if (q.Allow)
            Guarded([&] { hint_->ShowHint(core_.get(), q.Target, q.Text, help->globalPos(), q.HideTimeout); });
        else
            hint_->hide();
        return true;
    }
    return QAbstractScrollArea::event(e);
}

bool TLumeListview::viewportEvent(QEvent* e) {
    if (e->type() == QEvent::Leave) Guarded([&] { core_->WMMouseLeave(); });
    // Tool-tip events arriving at the viewport are handled by the same code as those arriving at
    // the widget.
    if (e->type() == QEvent::ToolTip) return event(e);
    return QAbstractScrollArea::viewportEvent(e);
}

void TLumeListview::paintEvent(QPaintEvent* e) {
    EnsureBackBufferSize(viewport()->width(), viewport()->height());
    // While UpdateCount is above zero the core does not paint, and the exposed area shows what the
    // buffer already held.
    if (core_->UpdateCount == 0) {
        // One pass over the bounding rectangle: a pass paints whole rows and
        // the band, so a pass per rectangle would draw them over themselves.
        const QRect toPaint = (e->region() + invalid_).boundingRect();
        // painting_ makes EnsureBackBufferSize, Invalidate, UpdateWindow and resizeEvent defer
        // their work until after this paint.
        painting_ = true;
        {
            LumeQtCanvas canvas(&backBuffer_, this);
            Guarded([&] { core_->WMPaint(&canvas, FromQRect(toPaint)); });
        }
        painting_ = false;
        invalid_ = QRegion();
        // A resize during the paint is applied now: the buffer grows, the core hears of the size
        // change from the size before the paint if needed, and the whole viewport is painted
        // again.
        if (resizedWhilePainting_) {
            resizedWhilePainting_ = false;
            EnsureBackBufferSize(viewport()->width(), viewport()->height());
            if (coreSizeWhilePainting_)
                Guarded([&] {
                    core_->WMSize(sizeBeforePaint_.width(), sizeBeforePaint_.height(), viewport()->width(),
                                  viewport()->height());
                });
            coreSizeWhilePainting_ = false;
            invalidWhilePainting_ = viewport()->rect();
        }
        if (!invalidWhilePainting_.isEmpty()) {
            // A handler changed the list while it was painted: the change is
            // painted next, once this paint is on the screen.
            QMetaObject::invokeMethod(
                viewport(),
                [this, region = invalidWhilePainting_] {
                    invalid_ += region;
                    if (core_ && core_->UpdateCount == 0) viewport()->update(region);
                },
                Qt::QueuedConnection);
            invalidWhilePainting_ = QRegion();
        }
    }
    QPainter p(viewport());
    // Only the exposed rectangles are copied to the screen, from the same place in the buffer.
    for (const QRect& r : e->region()) p.drawImage(r, backBuffer_, r);
}

void TLumeListview::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    if (painting_) {
        // The back buffer is being painted: it grows, and the control hears
        // of the new size, once the paint is over.
        if (!resizedWhilePainting_) sizeBeforePaint_ = e->oldSize();
        resizedWhilePainting_ = true;
        // Resizes caused by SetScrollInfo showing or hiding a bar are not sent to the core
        // afterwards.
        if (inScrollInfo_ == 0) coreSizeWhilePainting_ = true;
        return;
    }
    EnsureBackBufferSize(viewport()->width(), viewport()->height());
    if (inScrollInfo_ > 0) return;  // the scroll bars' own relayout follows
    const QSize old = e->oldSize();
    Guarded([&] { core_->WMSize(old.width(), old.height(), e->size().width(), e->size().height()); });
}

void TLumeListview::mousePressEvent(QMouseEvent* e) {
    // Kept for DragDetect. Only the left and right buttons reach the core; a middle press is only
    // recorded.
    pressPos_ = e->position().toPoint();
    const uint32_t keys = Keys(e->buttons(), e->modifiers());
    const LumePoint p = FromQPoint(pressPos_);
    if (e->button() == Qt::LeftButton) Guarded([&] { core_->WMLButtonDown(keys, p); });
    if (e->button() == Qt::RightButton) Guarded([&] { core_->WMRButtonDown(keys, p); });
}

void TLumeListview::mouseReleaseEvent(QMouseEvent* e) {
    const uint32_t keys = Keys(e->buttons(), e->modifiers());
    const LumePoint p = FromQPoint(e->position().toPoint());
    if (e->button() == Qt::LeftButton) Guarded([&] { core_->WMLButtonUp(keys, p); });
    if (e->button() == Qt::RightButton) Guarded([&] { core_->WMRButtonUp(keys, p); });
}

void TLumeListview::mouseDoubleClickEvent(QMouseEvent* e) {
    pressPos_ = e->position().toPoint();
    // The clicked button is added to the held buttons, so it is always among the flags.
    const uint32_t keys = Keys(e->buttons() | e->button(), e->modifiers());
    const TLumeMouseButton button = e->button() == Qt::RightButton    ? TLumeMouseButton::embRight
                                    : e->button() == Qt::MiddleButton ? TLumeMouseButton::embMiddle
                                                                      : TLumeMouseButton::embLeft;
    Guarded([&] { core_->WMButtonDblClk(button, keys, FromQPoint(pressPos_)); });
}

void TLumeListview::mouseMoveEvent(QMouseEvent* e) {
    // Any mouse move hides a visible hint.
    if (hint_ && hint_->isVisible()) hint_->hide();
    const uint32_t keys = Keys(e->buttons(), e->modifiers());
    Guarded([&] { core_->WMMouseMove(keys, FromQPoint(e->position().toPoint())); });
}

void TLumeListview::wheelEvent(QWheelEvent* e) {
    // Angle deltas are in eighths of a degree. The vertical delta wins when both are non-zero, and
    // the event is accepted even when both are zero.
    const QPoint angle = e->angleDelta();
    TShiftState shift;
    if (e->modifiers() & Qt::ShiftModifier) shift.Include(TShiftStateBit::ssShift);
    if (e->modifiers() & Qt::ControlModifier) shift.Include(TShiftStateBit::ssCtrl);
    const LumePoint at = FromQPoint(e->position().toPoint());
    // A sideways delta (a tilted wheel, a sideways swipe) scrolls sideways.
    if (angle.y() != 0)
        Guarded([&] { core_->DoMouseWheel(shift, angle.y(), at); });
    else if (angle.x() != 0)
        Guarded([&] { core_->DoMouseHorzWheel(shift, angle.x(), at); });
    e->accept();
}

namespace {

// The key's code as the core knows it. Qt's codes of printable characters
// are their character codes, and those of "!" to "(" equal the codes of Page
// Up to Down: a character that is neither a letter nor a digit takes a code
// of its own that no key acts on, and reaches the search as a character.
uint16_t VirtualKey(const QKeyEvent* e) {
    // The character code is the existing comment's "code of its own".
    enum : uint16_t { kCharacterKey = 0xBA };
    const int key = e->key();
    switch (key) {
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_F2: return 0x71;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Space: return 0x20;
    default:
        // Qt's codes for A to Z and 0 to 9 are the uppercase character codes, so they are passed
        // through unchanged.
        if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return uint16_t(key);
        // A key that maps to nothing returns 0 and goes to the base class.
        if (!e->text().isEmpty() && e->text().at(0).isPrint()) return kCharacterKey;
        return 0;
    }
}

}  // namespace

// Keys the core does not know go to QAbstractScrollArea. Known keys go to WMKeyDown; printable
// text also goes to WMChar, which the search uses.
void TLumeListview::keyPressEvent(QKeyEvent* e) {
    const uint16_t key = VirtualKey(e);
    if (!key) {
        QAbstractScrollArea::keyPressEvent(e);
        return;
    }
    TShiftState shift;
    if (e->modifiers() & Qt::ShiftModifier) shift.Include(TShiftStateBit::ssShift);
    if (e->modifiers() & Qt::ControlModifier) shift.Include(TShiftStateBit::ssCtrl);
    if (e->modifiers() & Qt::AltModifier) shift.Include(TShiftStateBit::ssAlt);
    Guarded([&] { core_->WMKeyDown(key, shift); });
    // Shift is allowed, but text typed with Ctrl or Alt is not passed on as characters.
    if (!e->text().isEmpty() && e->text().at(0).isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        Guarded([&] { core_->WMChar(e->text()); });
    e->accept();
}

void TLumeListview::focusInEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusInEvent(e);
    Guarded([&] { core_->WMSetFocus(); });
}

void TLumeListview::focusOutEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusOutEvent(e);
    Guarded([&] { core_->WMKillFocus(); });
}

void TLumeListview::contextMenuEvent(QContextMenuEvent* e) {
    bool shown = false;
    Guarded([&] { shown = core_->WMContextMenu(FromQPoint(e->globalPos())); });
    // Accepting only when the core showed a menu lets an unhandled event go on to the parent.
    if (shown)
        e->accept();
    else
        e->ignore();
}

namespace {

TLumeKeyStates DropKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    TLumeKeyStates keys;
    if (modifiers & Qt::ControlModifier) keys.Include(TLumeKeyState::eksControl);
    if (modifiers & Qt::ShiftModifier) keys.Include(TLumeKeyState::eksShift);
    if (modifiers & Qt::AltModifier) keys.Include(TLumeKeyState::eksAlt);
    if (buttons & Qt::LeftButton) keys.Include(TLumeKeyState::eksLButton);
    if (buttons & Qt::RightButton) keys.Include(TLumeKeyState::eksRButton);
    // eksButton is set when any button is held, including the middle button.
    if (buttons) keys.Include(TLumeKeyState::eksButton);
    return keys;
}

TLumeDropEffects Available(Qt::DropActions actions) {
    TLumeDropEffects effects;
    if (actions & Qt::CopyAction) effects.Include(TLumeDropEffect::edeCopy);
    if (actions & Qt::MoveAction) effects.Include(TLumeDropEffect::edeMove);
    if (actions & Qt::LinkAction) effects.Include(TLumeDropEffect::edeLink);
    return effects;
}

// Accepts the drop event with the effect the application wants, or refuses it.
void Answer(QDropEvent* e, TLumeDropEffect desired) {
    // Any effect other than copy, move or link, edeNone included, refuses the drop.
    switch (desired) {
    case TLumeDropEffect::edeCopy: e->setDropAction(Qt::CopyAction); break;
    case TLumeDropEffect::edeMove: e->setDropAction(Qt::MoveAction); break;
    case TLumeDropEffect::edeLink: e->setDropAction(Qt::LinkAction); break;
    default: e->ignore(); return;
    }
    e->accept();
}

bool IsHeaderDrag(const QMimeData* mime) { return mime->hasFormat(QString::fromLatin1(kHeaderMimeType)); }

}  // namespace

// Header column drags are always accepted here; only dragMoveEvent and dropEvent act on them. For
// other data, desired starts from the held keys and the core's handler may change it before
// Answer.
void TLumeListview::dragEnterEvent(QDragEnterEvent* e) {
    if (IsHeaderDrag(e->mimeData())) {
        e->acceptProposedAction();
        return;
    }
    // Other data: the application decides (without a handler it is refused).
    LumeMimeDataObject data(e->mimeData());
    const TLumeKeyStates keys = DropKeys(e->buttons(), e->modifiers());
    TLumeDropEffect desired = KeyStatesToLumeDropEffect(keys);
    const LumePoint screen = FromQPoint(viewport()->mapToGlobal(e->position().toPoint()));
    Guarded([&] { core_->DoOLEDragEnter(&data, keys, screen, Available(e->possibleActions()), desired); });
    Answer(e, desired);
}

void TLumeListview::dragMoveEvent(QDragMoveEvent* e) {
    const LumePoint p = FromQPoint(e->position().toPoint());
    if (IsHeaderDrag(e->mimeData())) {
        // The viewport point is shifted into content coordinates by adding the horizontal offset,
        // the reverse of the grab in the constructor.
        Guarded([&] { core_->Header->DragManager->DragMove({p.X + core_->Scrollbars->OffsetX(), p.Y}, {}); });
        e->acceptProposedAction();
        return;
    }
    const TLumeKeyStates keys = DropKeys(e->buttons(), e->modifiers());
    TLumeDropEffect desired = KeyStatesToLumeDropEffect(keys);
    // The application's drag-over handler decides the effect; the drag manager then tracks the
    // drop target under the mouse.
    Guarded([&] {
        core_->DoOLEDragOver(keys, FromQPoint(viewport()->mapToGlobal(e->position().toPoint())),
                             Available(e->possibleActions()), desired);
    });
    Guarded([&] { core_->DragManager->DragOver(p); });
    Answer(e, desired);
}

void TLumeListview::dragLeaveEvent(QDragLeaveEvent* e) {
    // Both the application's handler and the drag manager's drop target are cleared.
    Guarded([&] { core_->DoOLEDragLeave(); });
    Guarded([&] { core_->DragManager->ClearDropTarget(); });
    e->accept();
}

void TLumeListview::dropEvent(QDropEvent* e) {
    const LumePoint p = FromQPoint(e->position().toPoint());
    if (IsHeaderDrag(e->mimeData())) {
        bool moved = false;
        Guarded([&] {
            // The header drag manager gets the record back with the drop point in content
            // coordinates. The drop is accepted only if it reports a move.
            moved = core_->Header->DragManager->Drop(e->mimeData()->data(QString::fromLatin1(kHeaderMimeType)),
                                                     {p.X + core_->Scrollbars->OffsetX(), p.Y});
        });
        if (moved)
            e->acceptProposedAction();
        else
            e->ignore();
        return;
    }
    LumeMimeDataObject data(e->mimeData());
    const TLumeKeyStates keys = DropKeys(e->buttons(), e->modifiers());
    TLumeDropEffect desired = KeyStatesToLumeDropEffect(keys);
    Guarded([&] {
        // The application's drop handler runs first, then the drag manager's drop, and the effect
        // desired after both is the answer.
        core_->DoOLEDragDrop(&data, keys, FromQPoint(viewport()->mapToGlobal(e->position().toPoint())),
                             Available(e->possibleActions()), desired);
    });
    Guarded([&] { core_->DragManager->DragDrop(); });
    Answer(e, desired);
}

void TLumeListview::changeEvent(QEvent* e) {
    QAbstractScrollArea::changeEvent(e);
    // Returns once the destructor has reset the core.
    if (!core_) return;
    if (e->type() == QEvent::StyleChange || e->type() == QEvent::PaletteChange) {
        // A change of style or palette reloads the colours and tells the core of the theme before
        // a full repaint.
        LoadSystemColors(palette());
        core_->ThemeChanged();
        Invalidate(nullptr);
    } else if (e->type() == QEvent::FontChange) {
        // All three fonts follow the widget's font, and group layout is rebuilt because text sizes
        // change.
        core_->Font = font();
        core_->GroupFont = font();
        core_->Header->SetFont(font());
        core_->Groups->RebuildLayout(false);
        Invalidate(nullptr);
    }
}

}  // namespace lume
