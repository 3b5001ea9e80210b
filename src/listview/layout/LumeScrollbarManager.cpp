/*
 * Keeps the scroll offsets of a view against the window's client area and the host's scroll bars.
 * Scroll and the offset setters clamp the new offsets with ValidateOffsets, push them to the bars
 * through ReCalculateScrollbars, then repaint and tell the owner through ViewScrolled. The scroll
 * messages turn a bar code into a delta with ScrollDelta and take the same path. The vertical
 * range counts the header band, so view and window coordinates differ by the offsets plus, on
 * request, the header height.
 */
#include "listview/layout/LumeScrollbarManager.h"

#include "listview/LumeHost.h"
#include "listview/layout/LumeLayoutOwner.h"
#include "listview/model/LumeGroups.h"

namespace lume {

// Zero without an owner, so the mappings still work on a detached manager.
int TLumeScrollbarManager::HeaderHeight() const { return Owner() ? Owner()->HeaderRuntimeHeight() : 0; }

// Example: offsets (0, 100), header 20, window point (5, 50) maps to view point (5, 130);
// MapViewToWindow undoes it exactly.
LumePoint TLumeScrollbarManager::MapWindowToView(LumePoint p, bool includeHeader) const {
    return {p.X + offsetX_, p.Y + offsetY_ - (includeHeader ? HeaderHeight() : 0)};
}

LumePoint TLumeScrollbarManager::MapViewToWindow(LumePoint p, bool includeHeader) const {
    return {p.X - offsetX_, p.Y - offsetY_ + (includeHeader ? HeaderHeight() : 0)};
}

// Maps the two corners separately; a pure translation keeps the rectangle's size.
LumeRect TLumeScrollbarManager::MapWindowRectToView(const LumeRect& r, bool includeHeader) const {
    const LumePoint a = MapWindowToView({r.Left, r.Top}, includeHeader);
    const LumePoint b = MapWindowToView({r.Right, r.Bottom}, includeHeader);
    return {a.X, a.Y, b.X, b.Y};
}

LumeRect TLumeScrollbarManager::MapViewRectToWindow(const LumeRect& r, bool includeHeader) const {
    const LumePoint a = MapViewToWindow({r.Left, r.Top}, includeHeader);
    const LumePoint b = MapViewToWindow({r.Right, r.Bottom}, includeHeader);
    return {a.X, a.Y, b.X, b.Y};
}

bool TLumeScrollbarManager::HorzBarVisible() const {
    return Owner() && Owner()->HasWindow() && Owner()->Host()->ScrollBarVisible(LumeScrollBar::Horz);
}

bool TLumeScrollbarManager::VertBarVisible() const {
    return Owner() && Owner()->HasWindow() && Owner()->Host()->ScrollBarVisible(LumeScrollBar::Vert);
}

int TLumeScrollbarManager::LineStep() const { return Owner()->OwnerGroups()->CellHeight(); }

// Zero when the view fits; a view 800 wide in a 600 client gives 200.
int TLumeScrollbarManager::MaxOffsetX() const { return std::max(0, ViewWidth() - Owner()->ClientWidth()); }

// The header band takes room above the rows: view height 1000, header 20 and client 400 give 620.
int TLumeScrollbarManager::MaxOffsetY() const {
    return std::max(0, ViewHeight() + HeaderHeight() - Owner()->ClientHeight());
}

// Goes through Scroll so the value is clamped and the bars and owner are updated; an equal value
// does nothing.
void TLumeScrollbarManager::SetOffsetX(int value) {
    if (value != offsetX_) Scroll(value - offsetX_, 0);
}

void TLumeScrollbarManager::SetOffsetY(int value) {
    if (value != offsetY_) Scroll(0, value - offsetY_);
}

void TLumeScrollbarManager::ValidateOffsets(int& x, int& y) const {
    if (!Owner()) {
        x = y = 0;
        return;
    }
    // The lower bound is applied last, so when the maximum is 0 any value becomes 0.
    x = std::max(0, std::min(x, MaxOffsetX()));
    y = std::max(0, std::min(y, MaxOffsetY()));
}

void TLumeScrollbarManager::Scroll(int deltaX, int deltaY) {
    // The sum is clamped rather than wrapped, then limited to the scroll range.
    int x = LumeClampedAdd(offsetX_, deltaX);
    int y = LumeClampedAdd(offsetY_, deltaY);
    ValidateOffsets(x, y);
    // A delta that clamping cancels, as at an edge, repaints nothing.
    if (x == offsetX_ && y == offsetY_) return;
    offsetX_ = x;
    offsetY_ = y;
    ReCalculateScrollbars(true, true);
    Owner()->InvalidateOwner(nullptr, false);
    Owner()->ViewScrolled();
}

void TLumeScrollbarManager::SetViewRect(const LumeRect& rect, bool forceInvalidate) {
    // An unchanged rectangle only repaints, and only when asked.
    if (rect == viewRect_) {
        if (forceInvalidate) Owner()->InvalidateOwner(nullptr, true);
        return;
    }
    // Bar visibility before the change is kept so that a bar that disappears forces a full repaint
    // of the area it left.
    const bool horz = HorzBarVisible();
    const bool vert = VertBarVisible();
    viewRect_ = rect;
    ReCalculateScrollbars(true, false);
    if (forceInvalidate || (horz && !HorzBarVisible()) || (vert && !VertBarVisible()))
        Owner()->InvalidateOwner(nullptr, true);
}

void TLumeScrollbarManager::ReCalculateScrollbars(bool redraw, bool force) {
    ILumeLayoutOwner* lv = Owner();
    // Inside an owner update the bars wait unless forced; Scroll forces so the thumb follows at
    // once.
    if (!lv || !lv->HasWindow() || (lv->OwnerUpdateCount() > 0 && !force)) return;
    ILumeHost* host = lv->Host();
    const int x0 = offsetX_;
    const int y0 = offsetY_;
    // Offsets are clamped before the range is sent, since the new extent may be smaller.
    ValidateOffsets(offsetX_, offsetY_);
    const bool vert0 = host->ScrollBarVisible(LumeScrollBar::Vert);
    LumeScrollInfo vertical;
    // A disabled bar gets a default scroll info; otherwise the range ends at the extent minus one
    // and the page is the client size.
    if (vertEnabled_) vertical = {ViewHeight() + HeaderHeight() - 1, std::max(0, lv->ClientHeight()), std::abs(offsetY_), 0};
    host->SetScrollInfo(LumeScrollBar::Vert, vertical, redraw);
    const bool vert1 = host->ScrollBarVisible(LumeScrollBar::Vert);
    const bool horz1 = host->ScrollBarVisible(LumeScrollBar::Horz);
    LumeScrollInfo horizontal;
    if (horzEnabled_) horizontal = {ViewWidth() - 1, std::max(0, lv->ClientWidth()), std::abs(offsetX_), 0};
    host->SetScrollInfo(LumeScrollBar::Horz, horizontal, redraw);
    const bool horz2 = host->ScrollBarVisible(LumeScrollBar::Horz);
    // Showing or hiding a bar changes the client size, so the offsets are clamped again.
    ValidateOffsets(offsetX_, offsetY_);
    if (vert0 != vert1 || horz1 != horz2) {
        lv->InvalidateOwner(nullptr, false);
        lv->OwnerGroups()->RebuildLayout(false);
        // The pages follow the client area that the bar changed; a bar can
        // change it at most twice, so the recursion ends.
        if (recalcDepth_ < 2) {
            ++recalcDepth_;
            ReCalculateScrollbars(redraw, force);
            --recalcDepth_;
        }
    }
    // A view that grew, shrank or lost a bar is shown from elsewhere.
    if (offsetX_ != x0 || offsetY_ != y0) lv->ViewScrolled();
}

// Line and page codes give a fixed step; thumb and edge codes give the difference from the current
// offset. Example: track position 300 with offset 120 gives +180. SB_BOTTOM gives a target beyond
// the end that Scroll clamps to MaxOffsetY. Other codes, such as SB_ENDSCROLL, give 0.
int TLumeScrollbarManager::ScrollDelta(int code, bool vertical) const {
    ILumeLayoutOwner* lv = Owner();
    const LumeScrollBar bar = vertical ? LumeScrollBar::Vert : LumeScrollBar::Horz;
    const int offset = vertical ? offsetY_ : offsetX_;
    const int page = vertical ? lv->ClientHeight() : lv->ClientWidth();
    const int extent = vertical ? ViewHeight() : ViewWidth();
    switch (code) {
    case SB_LINEUP: return -LineStep();
    case SB_LINEDOWN: return LineStep();
    case SB_PAGEUP: return -page;
    case SB_PAGEDOWN: return page;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: return (lv->HasWindow() ? lv->Host()->GetScrollInfo(bar).TrackPos : 0) - offset;
    case SB_TOP: return -offset;
    case SB_BOTTOM: return extent - offset;
    default: return 0;
    }
}

void TLumeScrollbarManager::WMHScroll(int code) {
    // Without an owner the offset is only reset, since Scroll calls the owner for its updates.
    if (!Owner()) {
        offsetX_ = 0;
        return;
    }
    Scroll(ScrollDelta(code, false), 0);
}

void TLumeScrollbarManager::WMVScroll(int code) {
    if (!Owner()) {
        offsetY_ = 0;
        return;
    }
    Scroll(0, ScrollDelta(code, true));
}

// When disabled, the recalculation hands the bar a default scroll info, and the view is repainted.
void TLumeScrollbarManager::SetHorzEnabled(bool value) {
    if (value == horzEnabled_) return;
    horzEnabled_ = value;
    ReCalculateScrollbars(true, false);
    Owner()->InvalidateOwner(nullptr, false);
}

void TLumeScrollbarManager::SetVertEnabled(bool value) {
    if (value == vertEnabled_) return;
    vertEnabled_ = value;
    ReCalculateScrollbars(true, false);
    Owner()->InvalidateOwner(nullptr, false);
}

}  // namespace lume
