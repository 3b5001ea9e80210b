/*
 * Holds the header band's settings and lays out its columns. RebuildColumns sorts the columns by
 * Position into ColumnsByPosition, renumbers them 0..n-1 and gives each a rectangle from left to
 * right; the grids and the hit tests then read those rectangles. Setting the height or the
 * visibility asks the owner to lay out again, while colour, font and images only repaint.
 * SpringColumns spreads a change of client width over the visible auto-spring columns and carries
 * fractions from one call to the next. Mouse capture is recorded both in State and in the owner's
 * ebcsHeaderCapture bit, so CaptureMouse and ReleaseMouse keep the two in step.
 */
#include "listview/layout/LumeHeader.h"

#include "listview/LumeHost.h"
#include "listview/LumeOwner.h"
#include "listview/dragdrop/LumeDragManagers.h"
#include "listview/layout/LumeLayoutOwner.h"
#include "listview/layout/LumeScrollbarManager.h"

#include <algorithm>
#include <cmath>

namespace lume {

// Columns and the drag manager are owned through unique_ptr and live exactly as long as the
// header.
TLumeHeader::TLumeHeader(TCustomLumeListview* owner)
    : TLumeOwnedPart(owner),
      Columns(std::make_unique<TLumeColumns>(owner, this)),
      DragManager(std::make_unique<TLumeHeaderDragManager>(owner)) {}

TLumeHeader::~TLumeHeader() = default;

void TLumeHeader::SetColor(TColor value) {
    if (value == Color) return;
    Color = value;
    Invalidate(false);
}

// The draggable setting is stored on the drag manager, not on the header.
bool TLumeHeader::Draggable() const { return DragManager->Enabled; }
void TLumeHeader::SetDraggable(bool value) { DragManager->Enabled = value; }

void TLumeHeader::SetFont(const QFont& font) {
    Font = font;
    Invalidate(false);
}

// Negative heights become 0, and the layout is rebuilt only when the stored height really changes.
void TLumeHeader::SetHeight(int value) {
    value = std::max(0, value);
    if (value == height_) return;
    height_ = value;
    Owner()->RebuildLayout(false);
}

void TLumeHeader::SetImages(TLumeImageList* value) {
    if (value == images_) return;
    images_ = value;
    Owner()->InvalidateOwner(nullptr, false);
}

void TLumeHeader::SetVisible(bool value) {
    if (value == visible_) return;
    visible_ = value;
    Owner()->RebuildLayout(false);
}

void TLumeHeader::RebuildColumns(bool force) {
    ILumeLayoutOwner* lv = Owner();
    // Unless forced, nothing happens during BeginUpdate, while loading or before the window
    // exists, and ColumnsByPosition keeps its previous contents until a later call.
    if (!force && (lv->OwnerUpdateCount() > 0 || lv->OwnerLoading() || !lv->HasWindow())) return;
    ColumnsByPosition.clear();
    for (TLumeCollectionItem* c : Columns->List) ColumnsByPosition.push_back(static_cast<TLumeColumn*>(c));
    // stable_sort keeps collection order among columns with equal Position, and StorePosition
    // below then renumbers them 0..n-1, so after this every Position is unique and equals its
    // index in ColumnsByPosition.
    std::stable_sort(ColumnsByPosition.begin(), ColumnsByPosition.end(),
                     [](TLumeColumn* a, TLumeColumn* b) { return a->Position() < b->Position(); });
    DisplayRect = {};
    int x = 0;
    for (size_t i = 0; i < ColumnsByPosition.size(); ++i) {
        TLumeColumn* column = ColumnsByPosition[i];
        column->StorePosition(int(i));
        // A hidden column keeps its slot but is zero wide, so the next column starts at the same
        // x.
        const int w = column->Visible() ? column->Width() : 0;
        column->DisplayRect = {x, 0, x + w, height_};
        x += w;
    }
    // With columns, the header is at least as wide as the client area; with none, DisplayRect
    // stays empty.
    if (!ColumnsByPosition.empty()) DisplayRect = {0, 0, std::max(x, lv->ClientWidth()), height_};
}

void TLumeHeader::Invalidate(bool immediate) {
    // Repaints asked for during BeginUpdate are dropped, not queued.
    if (Owner()->OwnerUpdateCount() > 0) return;
    Owner()->InvalidateOwner(nullptr, immediate);
}

// Outside the report and grid views, or while hidden, the header takes no height.
int TLumeHeader::RuntimeHeight() const { return Owner()->IsHeaderView() && visible_ ? height_ : 0; }

LumeRect TLumeHeader::HeaderRect() const { return {0, 0, Owner()->ClientWidth(), RuntimeHeight()}; }

TLumeColumn* TLumeHeader::FirstColumn() const { return Columns->Count() > 0 ? Columns->At(0) : nullptr; }
TLumeColumn* TLumeHeader::FirstColumnByPosition() const {
    return ColumnsByPosition.empty() ? nullptr : ColumnsByPosition.front();
}
TLumeColumn* TLumeHeader::LastColumnByPosition() const {
    return ColumnsByPosition.empty() ? nullptr : ColumnsByPosition.back();
}

TLumeColumn* TLumeHeader::FirstColumnInRect(LumeRect rect) const {
    // The rectangle is moved to top 0, so only horizontal overlap counts against column
    // rectangles, which all start at y 0; for example a rect {50, 300, 120, 320} is tested as {50,
    // 0, 120, 20}.
    rect = rect.Offset(0, -rect.Top);
    for (TLumeColumn* column : ColumnsByPosition)
        if (column->Visible() && column->DisplayRect.Meets(rect)) return column;
    return nullptr;
}

TLumeColumn* TLumeHeader::NextColumnInRect(TLumeColumn* column, LumeRect rect) const {
    if (!column) return nullptr;
    rect = rect.Offset(0, -rect.Top);
    // Position() is used as an index into ColumnsByPosition, which holds only after RebuildColumns
    // has renumbered the columns. Hidden and zero-width columns are skipped, but the first shown
    // one decides: if it misses the rect the answer is null, not a later column.
    for (size_t i = size_t(column->Position()) + 1; i < ColumnsByPosition.size(); ++i) {
        TLumeColumn* next = ColumnsByPosition[i];
        if (!next->Visible() || next->Width() == 0) continue;
        return next->DisplayRect.Meets(rect) ? next : nullptr;
    }
    return nullptr;
}

// For example, if the client width grew by 10 and 3 spring columns are visible, the share is 3.33;
// each column with remainder 0 widens by 3 and keeps 0.33, so over repeated calls the fractions
// add up to whole pixels. A narrower client gives sign -1 and the same steps shrink the columns.
void TLumeHeader::SpringColumns() {
    const int clientWidth = Owner()->ClientWidth();
    float delta = float(clientWidth - LastClientWidth);
    if (delta == 0.0f) return;
    const int sign = delta < 0 ? -1 : 1;
    delta = std::fabs(delta);
    int springs = 0;
    for (TLumeCollectionItem* c : Columns->List)
        if (static_cast<TLumeColumn*>(c)->AutoSpring() && c->Visible()) ++springs;
    if (springs == 0) return;
    const float share = delta / float(springs);
    for (TLumeCollectionItem* c : Columns->List) {
        auto* column = static_cast<TLumeColumn*>(c);
        if (!column->AutoSpring() || !column->Visible()) continue;
        const float s = column->SpringRemainder + share;
        const int whole = int(s);
        if (s >= 1.0f) column->SetWidth(column->Width() + sign * whole);
        column->SpringRemainder = s - float(whole);
        // delta counts down by one share per column; the break guards against float error running
        // it below zero.
        delta -= share;
        if (delta < 0.0f) break;
    }
}

void TLumeHeader::ClearStates() {
    // Every bit but ehfCheckPending is cleared.
    State &= ehfCheckPending;
    ReleaseMouse();
}

void TLumeHeader::CaptureMouse() {
    State |= ehfCaptured;
    Owner()->SetOwnerStates(Owner()->OwnerStates() | ebcsHeaderCapture);
    // The header's own bit and the owner's bit are set even without a window; the host's capture
    // only with one.
    if (Owner()->HasWindow()) Owner()->Host()->SetCapture();
}

void TLumeHeader::ReleaseMouse() {
    State &= ~ehfCaptured;
    Owner()->SetOwnerStates(Owner()->OwnerStates() & ~ebcsHeaderCapture);
    // The host is asked to release only when it still holds the capture.
    if (Owner()->HasWindow() && Owner()->Host()->HasCapture()) Owner()->Host()->ReleaseCapture();
}

}  // namespace lume
