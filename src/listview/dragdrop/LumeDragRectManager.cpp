// The rubber band: its corner where the press went down and its rectangle
// following the mouse, selecting what it covers.
#include "listview/dragdrop/LumeDragManagers.h"

#include "listview/LumeCanvas.h"
#include "listview/LumeHost.h"
#include "listview/LumeSelection.h"
#include "listview/dragdrop/LumeDragOwner.h"
#include "listview/layout/LumeHeader.h"
#include "listview/layout/LumeScrollbarManager.h"
#include "listview/paint/LumeBlend.h"
#include "listview/paint/LumeColors.h"

namespace lume {

// Any earlier corner is forgotten first, so a refused check leaves no stale start for DragStart.
bool TLumeDragRectManager::DragStartCheck(LumePoint windowPoint, TLumeMouseButton button) {
    start_.reset();
    if (!Enabled || !MouseButton.Has(button)) return false;
    start_ = Owner()->OwnerScrollbars()->MapWindowToView(windowPoint);
    return true;
}

void TLumeDragRectManager::DragStart(LumePoint windowPoint, TLumeKeyStates keys) {
    // A corner already set by DragStartCheck is kept, so the band starts where the press went
    // down, not where the drag was recognised.
    if (!start_) start_ = Owner()->OwnerScrollbars()->MapWindowToView(windowPoint);
    Dragging = true;
    // Both rectangles are cleared before the first move, so no band from an earlier drag is
    // painted.
    OldRect = DragRect = {};
    DragMove(windowPoint, keys);
}

void TLumeDragRectManager::DragMove(LumePoint windowPoint, TLumeKeyStates keys) {
    if (!Dragging || !start_) return;
    LastPoint = windowPoint;
    LastKeys = keys;
    // Entering an edge zone starts the timer once with the longer AutoScrollDelay. Leaving every
    // zone stops it and resets FastScrolling, so entering a zone again waits the full delay again.
    const bool inZone = InScrollZoneUp(windowPoint) || InScrollZoneDown(windowPoint) ||
                        InScrollZoneLeft(windowPoint) || InScrollZoneRight(windowPoint);
    if (AutoScroll && inZone) {
        if (!timerRunning_) StartAutoScrollTimer(AutoScrollDelay);
    } else {
        StopAutoScrollTimer();
        FastScrolling = false;
    }
    FollowCorner(windowPoint, keys);
}

void TLumeDragRectManager::FollowCorner(LumePoint windowPoint, TLumeKeyStates keys) {
    const LumePoint p = Owner()->OwnerScrollbars()->MapWindowToView(windowPoint);
    OldRect = DragRect;
    // The band includes both the corner and the mouse point, hence +1 on the far edges. Corner
    // (10,20) and mouse (5,30) give Left 5, Top 20, Right 11 and Bottom 31.
    DragRect = {std::min(start_->X, p.X), std::min(start_->Y, p.Y), std::max(start_->X, p.X) + 1,
                std::max(start_->Y, p.Y) + 1};
    Owner()->Selection()->DragSelect(keys);
    Owner()->InvalidateOwner(nullptr, false);
}

void TLumeDragRectManager::ScrollBy(int deltaX, int deltaY) {
    TLumeScrollbarManager& sb = *Owner()->OwnerScrollbars();
    const int oldX = sb.OffsetX(), oldY = sb.OffsetY();
    sb.Scroll(deltaX, deltaY);
    // The mouse has not moved in the window, so the corner under it now lies
    // where the view moved to: the band takes in (or lets go of) what scrolled past.
    if (Dragging && start_ && (sb.OffsetX() != oldX || sb.OffsetY() != oldY)) FollowCorner(LastPoint, LastKeys);
}

void TLumeDragRectManager::HandleKeyDown(uint16_t key) {
    enum : uint16_t { kPrior = 0x21, kNext = 0x22, kEnd = 0x23, kHome = 0x24, kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28 };
    ILumeDragOwner* lv = Owner();
    TLumeScrollbarManager& sb = *lv->OwnerScrollbars();
    switch (key) {
    // Page keys scroll one client height; the arrows scroll one LineStep.
    case kPrior: ScrollBy(0, -lv->ClientHeight()); break;
    case kNext: ScrollBy(0, lv->ClientHeight()); break;
    case kEnd: ScrollBy(sb.ViewWidth() - lv->ClientWidth(), sb.ViewHeight() - lv->ClientHeight()); break;
    // Home scrolls back by the current offsets, to the view's origin.
    case kHome: ScrollBy(-sb.OffsetX(), -sb.OffsetY()); break;
    case kLeft: ScrollBy(-sb.LineStep(), 0); break;
    case kUp: ScrollBy(0, -sb.LineStep()); break;
    case kRight: ScrollBy(sb.LineStep(), 0); break;
    case kDown: ScrollBy(0, sb.LineStep()); break;
    default: break;
    }
}

void TLumeDragRectManager::DragEnd(LumePoint, TLumeKeyStates) {
    StopAutoScrollTimer();
    FastScrolling = false;
    Dragging = false;
    start_.reset();
    OldRect = DragRect = {};
    Owner()->InvalidateOwner(nullptr, false);
}

void TLumeDragRectManager::PaintRubberBand(TLumeCanvas* canvas) {
    ILumeDragOwner* lv = Owner();
    if (!Dragging || DragRect.IsEmpty()) return;
    LumeRect r = lv->OwnerScrollbars()->MapViewRectToWindow(DragRect).Intersected(lv->ClientRect());
    // In report and grid views the band is cut below a visible header, so it never covers the
    // column buttons.
    if (lv->IsHeaderView() && lv->OwnerHeader()->Visible()) r.Top = std::max(r.Top, lv->OwnerHeader()->Height());
    if (r.IsEmpty()) return;
    const ILumeSelection& sel = *lv->Selection();
    QImage* surface = canvas->Surface();
    // The blended look needs a device surface and MMX support; without either, a focus rectangle
    // in the control's colours is drawn instead.
    if (sel.AlphaBlendSelRect && CpuSupportsMmx() && surface) {
        // The window rectangle is mapped to device pixels and clipped to the surface, so the blend
        // stays inside the image.
        const LumeRect a = canvas->ToDevice(r).Intersected({0, 0, surface->width(), surface->height()});
        BlendBitmapRect(nullptr, surface, a, {}, TBlendMode::bmConstantAlphaAndColor, sel.BlendAlphaSelRect,
                        int(ColorToRGB(sel.BlendColorSelRect)));
        canvas->BrushStyle = LumeBrushStyle::Clear;
        canvas->PenColor = sel.BorderColorSelRect;
        canvas->Rectangle(r);
        // The brush is set back to solid so that later painting on this canvas is not hollow.
        canvas->BrushStyle = LumeBrushStyle::Solid;
        return;
    }
    canvas->Font = lv->OwnerFont();
    canvas->BrushColor = lv->OwnerColor();
    canvas->FontColor = clBlack;
    canvas->DrawFocusRect(r);
}

bool TLumeDragRectManager::InScrollZoneUp(LumePoint p) const {
    ILumeDragOwner* lv = Owner();
    // The top zone starts below the header. With a runtime header height of 20 and a margin of 15,
    // points with Y under 35 count, and only while the view is scrolled down.
    return p.Y - lv->OwnerHeader()->RuntimeHeight() < AutoScrollMargin && lv->OwnerScrollbars()->OffsetY() > 0;
}

bool TLumeDragRectManager::InScrollZoneDown(LumePoint p) const {
    ILumeDragOwner* lv = Owner();
    const TLumeScrollbarManager& sb = *lv->OwnerScrollbars();
    // The bottom and right zones apply only while the offset can still grow toward its maximum.
    return p.Y > lv->ClientHeight() - AutoScrollMargin && sb.OffsetY() < sb.MaxOffsetY();
}

bool TLumeDragRectManager::InScrollZoneLeft(LumePoint p) const {
    return p.X < AutoScrollMargin && Owner()->OwnerScrollbars()->OffsetX() > 0;
}

bool TLumeDragRectManager::InScrollZoneRight(LumePoint p) const {
    ILumeDragOwner* lv = Owner();
    const TLumeScrollbarManager& sb = *lv->OwnerScrollbars();
    return p.X > lv->ClientWidth() - AutoScrollMargin && sb.OffsetX() < sb.MaxOffsetX();
}

int TLumeDragRectManager::ScrollDepthUp(LumePoint p) const {
    // The depth is measured from the zone's inner edge, so it grows as the mouse nears or passes
    // the window edge. With header 20, margin 15 and Y 5, the depth is 30.
    return std::abs(p.Y - (Owner()->OwnerHeader()->RuntimeHeight() + AutoScrollMargin));
}
int TLumeDragRectManager::ScrollDepthDown(LumePoint p) const {
    return std::abs(Owner()->ClientHeight() - (p.Y + AutoScrollMargin));
}
int TLumeDragRectManager::ScrollDepthLeft(LumePoint p) const { return std::abs(p.X - AutoScrollMargin); }
int TLumeDragRectManager::ScrollDepthRight(LumePoint p) const {
    return std::abs(Owner()->ClientWidth() - (p.X + AutoScrollMargin));
}

void TLumeDragRectManager::StartAutoScrollTimer(int milliseconds) {
    StopAutoScrollTimer();
    // Without a host no timer starts, timerRunning_ stays false, and the next DragMove inside a
    // zone tries again.
    if (!Owner()->Host()) return;
    timer_ = Owner()->Host()->StartTimer(milliseconds, [this] {
        // The flag is cleared first, so a restart from inside the tick does not ask the host to
        // stop the timer that is firing.
        timerRunning_ = false;
        AutoScrollTimerTick();
    });
    timerRunning_ = true;
}

void TLumeDragRectManager::StopAutoScrollTimer() {
    if (!timerRunning_) return;
    if (Owner()->Host()) Owner()->Host()->StopTimer(timer_);
    timerRunning_ = false;
}

void TLumeDragRectManager::AutoScrollTimerTick() {
    // The first tick, a delay after entering a zone, only switches to the fast period.
    if (FastScrolling)
        DoAutoScroll();
    else
        FastScrolling = true;
    // The timer is re-armed with the short AutoScrollTime only while the band runs; after DragEnd
    // the chain stops.
    if (Dragging) StartAutoScrollTimer(AutoScrollTime);
}

void TLumeDragRectManager::DoAutoScroll() {
    ILumeDragOwner* lv = Owner();
    // Nothing scrolls until the first tick has set FastScrolling.
    if (!lv->HasWindow() || !FastScrolling) return;
    const LumePoint p = LastPoint;
    // Each step is the zone depth times AutoScrollAccelerator, so depth 10 with accelerator 2
    // scrolls 20 pixels. Vertical and horizontal zones are tested separately, so a corner scrolls
    // diagonally.
    const int a = AutoScrollAccelerator;
    if (InScrollZoneUp(p))
        ScrollBy(0, -ScrollDepthUp(p) * a);
    else if (InScrollZoneDown(p))
        ScrollBy(0, ScrollDepthDown(p) * a);
    if (InScrollZoneLeft(p))
        ScrollBy(-ScrollDepthLeft(p) * a, 0);
    else if (InScrollZoneRight(p))
        ScrollBy(ScrollDepthRight(p) * a, 0);
}

}  // namespace lume
