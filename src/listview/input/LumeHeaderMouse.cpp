// The header's mouse state machine: resizing by the divider, pressing and
// clicking a button, column check boxes, hot-tracking and the start of a
// column drag, with the hit tests they ask.
#include "listview/layout/LumeHeader.h"

#include "listview/LumeHost.h"
#include "listview/LumeSelection.h"
#include "listview/dragdrop/LumeDragManagers.h"
#include "listview/input/LumeCheckManager.h"
#include "listview/input/LumeHotTrackManager.h"
#include "listview/input/LumeInputOwner.h"
#include "listview/layout/LumeScrollbarManager.h"
#include "listview/model/LumeGroups.h"
#include "listview/model/LumeSortManager.h"
#include "listview/paint/LumePaintInfo.h"
#include "listview/paint/LumeViews.h"

namespace lume {

ILumeInputOwner* TLumeHeader::InputOwner() const { return LumeOwnerAs<ILumeInputOwner>(OwnerListview); }

// Moves a window point into column coordinates by adding the horizontal scroll offset and keeping
// Y: with an offset of 40, window X 10 becomes 50, which is compared against DisplayRect.
LumePoint TLumeHeader::Adjusted(LumePoint windowPoint) const {
    return {windowPoint.X + InputOwner()->OwnerScrollbars()->OffsetX(), windowPoint.Y};
}

// Does nothing when no column is hot; otherwise it releases the mouse and repaints the old column
// without its hot look.
void TLumeHeader::DropHotColumn() {
    if (!HotTrackColumn) return;
    ReleaseMouse();
    TLumeColumn* old = HotTrackColumn;
    HotTrackColumn = nullptr;
    old->Invalidate(true);
}

void TLumeHeader::UpdateHotTracking(LumePoint p, LumePoint windowPoint) {
    // The mouse has left the band: nothing stays hot.
    if (!HeaderRect().Contains(windowPoint)) {
        DropHotColumn();
        return;
    }
    // While a resize, drag, press or divider hover is under way, the hot column stays as it is.
    if (State & (ehfResizing | ehfDragging | ehfClicking | ehfOverDivider)) return;
    TLumeColumn* found = nullptr;
    const bool hit = HotHit(p, found);
    // HotHit answers true with found null when the mouse is over no column but one is hot, so the
    // hot column is dropped and null takes its place.
    if ((hit || HotTrackColumn) && found != HotTrackColumn) {
        DropHotColumn();
        HotTrackColumn = found;
        CaptureMouse();
        if (found) found->Invalidate(true);
    }
}

void TLumeHeader::WMMouseMove(uint32_t keys, LumePoint windowPoint) {
    ILumeInputOwner* lv = InputOwner();
    const LumePoint p = Adjusted(windowPoint);
    // While a column is hot the mouse is captured again, so the move that leaves the header
    // reaches this handler.
    if (!Has(ehfCaptured) && HotTrackColumn) CaptureMouse();
    if (lv->PaintInfoColumn()->HotTrack) UpdateHotTracking(p, windowPoint);

    // Set only in the idle branch below, when the mouse is over a column's check box.
    TLumeCollectionItem* checkObject = nullptr;
    // The first state that matches decides what the move does, in this order: resizing, dragging,
    // divider hover, possible drag, press, and then the idle hit tests.
    if (Has(ehfResizing)) {
        if (ResizeColumn) {
            // The width runs from the column's left edge to the mouse: with the left edge at 100
            // and adjusted X at 180, the new width is 80, and the handler may refuse it.
            const int newWidth = p.X - ResizeColumn->DisplayRect.Left;
            bool allow = true;
            lv->DoColumnSizeChanging(ResizeColumn, ResizeColumn->Width(), newWidth, allow);
            if (allow) ResizeColumn->SetWidth(newWidth);  // which lays the rows out again
        }
    } else if (Has(ehfDragging)) {
        DragManager->DragMove(p, KeysToKeyStates(keys));
    } else if (Has(ehfOverDivider)) {
        // Leaving the divider band ends the hover: ResizeColumn is dropped and the default cursor
        // returns.
        if (!DividerHit(p)) {
            ResizeColumn = nullptr;
            State &= ~ehfOverDivider;
            ReleaseMouse();
            if (lv->HasWindow()) lv->Host()->SetCursor(LumeCursor::Default);
            if (HotTrackColumn) CaptureMouse();
        }
    } else if (Has(ehfDragPossible) && Draggable()) {
        // Once the host judges that the mouse has moved far enough from the press, the press
        // becomes a drag of the pressed column and loses its clicking look.
        if (lv->HasWindow() && lv->Host()->DragDetect(windowPoint)) {
            State &= ~(ehfDragPossible | ehfClicking);
            State |= ehfDragging;
            DragManager->Column = PressedColumn;
            if (PressedColumn) {
                PressedColumn->SetStateBit(ecisClicking, false);
                PressedColumn->Invalidate(true);
            }
            PressedColumn = nullptr;
            DragManager->BeginDrag(p, KeysToKeyStates(keys));
        }
    } else if (Has(ehfClicking)) {
        // The press waits for its release.
    } else if (CheckHit(p)) {
        checkObject = Columns->ColumnAt(p);
    } else if (DividerHit(p)) {
        // DividerHit has just set ResizeColumn, so the handler is asked with the width unchanged
        // and can forbid the resize before the split cursor shows.
        bool allow = true;
        lv->DoColumnSizeChanging(ResizeColumn, ResizeColumn->Width(), ResizeColumn->Width(), allow);
        if (allow) {
            ReleaseMouse();
            State |= ehfOverDivider;
            if (lv->HasWindow()) lv->Host()->SetCursor(LumeCursor::HeaderSplit);
            CaptureMouse();
        }
    } else {
        if (lv->HasWindow()) lv->Host()->SetCursor(LumeCursor::Default);
        lv->DoHeaderMouseMove(KeysToShiftState(keys), windowPoint.X, windowPoint.Y);
    }

    // While a check press is pending, the pending box is marked hot when the mouse is away from it
    // and not hot when the mouse is over it, and the hot-track manager is then given nothing.
    TLumeCollectionItem* pending = lv->OwnerCheckManager()->PendingObject();
    if (Has(ehfCheckPending) && pending) {
        pending->SetCheckHot(checkObject != pending);
        checkObject = nullptr;
    }
    // The hot-track manager never gets the pending object.
    lv->OwnerHotTrack()->SetCheckHotObject(checkObject == pending ? nullptr : checkObject);
}

void TLumeHeader::WMLButtonDown(uint32_t keys, LumePoint windowPoint) {
    ILumeInputOwner* lv = InputOwner();
    const LumePoint p = Adjusted(windowPoint);
    State |= ehfLeftDown;
    // A press over the divider turns the hover into a resize that the following moves carry out.
    if (Has(ehfOverDivider)) {
        State &= ~ehfOverDivider;
        State |= ehfResizing;
    } else if (CheckHit(p)) {
        State |= ehfCheckPending;
        lv->OwnerHotTrack()->SetCheckHotObject(nullptr);
        lv->OwnerCheckManager()->SetPendingObject(Columns->ColumnAt(p));
    } else if (PressHit(p)) {
        if (lv->PaintInfoColumn()->HotTrack) DropHotColumn();
        CaptureMouse();
        State |= ehfClicking;
        PressedColumn->SetStateBit(ecisClicking, true);
        if (Draggable()) State |= ehfDragPossible;
        PressedColumn->Invalidate(true);
    } else {
        // Any other press goes to the handler with the column under the point, which may be null.
        lv->DoHeaderMouseDown(TLumeMouseButton::embLeft, KeysToShiftState(keys), windowPoint.X, windowPoint.Y,
                              Columns->ColumnAt(p));
    }
}

// Sorts by the column: focus moves to it, the previous focused column loses its sort mark, and the
// direction cycles from none or descending to ascending and from ascending to descending.
// Regrouping wins over AutoSort, and EndUpdate runs on a throw as well.
void TLumeHeader::ClickColumn(TLumeColumn* column) {
    ILumeInputOwner* lv = InputOwner();
    lv->BeginUpdate(true);
    try {
        ILumeSelection& selection = *lv->Selection();
        TLumeColumn* previous = selection.FocusedColumn();
        selection.SetFocusedColumn(column);
        if (previous && previous != column) previous->SetSortDirection(TLumeSortDirection::esdNone);
        switch (column->SortDirection()) {
        case TLumeSortDirection::esdNone:
        case TLumeSortDirection::esdDescending: column->SetSortDirection(TLumeSortDirection::esdAscending); break;
        case TLumeSortDirection::esdAscending: column->SetSortDirection(TLumeSortDirection::esdDescending); break;
        }
        if (lv->OwnerSort()->AutoRegroup)
            lv->OwnerSort()->RegroupBy(column);
        else if (lv->OwnerSort()->AutoSort)
            lv->OwnerSort()->SortAll();
    } catch (...) {
        lv->EndUpdate(true);
        throw;
    }
    lv->EndUpdate(true);
}

void TLumeHeader::WMLButtonUp(uint32_t keys, LumePoint windowPoint) {
    ILumeInputOwner* lv = InputOwner();
    const LumePoint p = Adjusted(windowPoint);
    // The press ends also when a handler of the release throws: a header
    // left clicking or holding the mouse would take every later click.
    struct EndPress {
        TLumeHeader& header;
        ~EndPress() {
            // On the normal path the pending box is already cleared by this point, so this part
            // matters only after a throw.
            if (header.Has(ehfCheckPending))
                if (TLumeCollectionItem* pending = header.InputOwner()->OwnerCheckManager()->PendingObject()) {
                    pending->SetCheckHot(false);
                    pending->SetCheckPending(false);
                    header.InputOwner()->OwnerCheckManager()->SetPendingObject(nullptr);
                }
            header.State &= ~(ehfLeftDown | ehfResizing | ehfClicking | ehfDragging | ehfDragPossible | ehfCheckPending);
            // The mouse stays captured while a column is hot or the divider is hovered, so that
            // hot-tracking still sees the mouse leave.
            if (!header.HotTrackColumn && !header.Has(ehfOverDivider)) header.ReleaseMouse();
        }
    } endPress{*this};
    if (Has(ehfCheckPending)) {
        // The box toggled is whichever column's box lies under the release, which may be another
        // column than the one pressed.
        if (CheckHit(p)) {
            TLumeColumn* column = Columns->ColumnAt(p);
            column->SetChecked(!column->Checked());
        }
        if (TLumeCollectionItem* pending = lv->OwnerCheckManager()->PendingObject()) {
            pending->SetCheckHot(false);
            pending->SetCheckPending(false);
        }
        lv->OwnerCheckManager()->SetPendingObject(nullptr);
    } else if (Has(ehfResizing)) {
        if (ResizeColumn) lv->DoColumnSizeChanged(ResizeColumn);
    } else if (Has(ehfDragging)) {
        // A column dragged within its own header lands where it is released.
        DragManager->Drop(DragManager->DragData(), p);
    } else if (PressedColumn) {
        TLumeColumn* column = PressedColumn;
        // A press that turned into a drag has lost its clicking bit, so no click fires for it. The
        // sort is toggled before DoColumnClick, so the handler sees the new direction.
        if (column->Clicking()) {
            column->SetStateBit(ecisClicking, false);
            if (column->AutoToggleSort) ClickColumn(column);
            lv->DoColumnClick(TLumeMouseButton::embLeft, column);
        } else {
            column->Invalidate(true);
        }
    }
    // State is still uncleared here because EndPress runs at scope exit, so the mouse-up event is
    // skipped when a resize or a drag ends.
    if (!Has(ehfResizing) && !Has(ehfDragging))
        lv->DoHeaderMouseUp(TLumeMouseButton::embLeft, KeysToShiftState(keys), windowPoint.X, windowPoint.Y,
                            Columns->ColumnAt(p));
}

void TLumeHeader::WMLButtonDblClk(uint32_t keys, LumePoint windowPoint) {
    ILumeInputOwner* lv = InputOwner();
    // When several buttons are held, right wins over middle, and middle wins over left.
    const TLumeMouseButton button = (keys & MK_RBUTTON)   ? TLumeMouseButton::embRight
                                    : (keys & MK_MBUTTON) ? TLumeMouseButton::embMiddle
                                                          : TLumeMouseButton::embLeft;
    const LumePoint p = Adjusted(windowPoint);
    // Auto-sizing needs the divider hover and a column that allows it; the double-click events
    // fire either way.
    if (Has(ehfOverDivider) && DividerHit(p) && ResizeColumn->AutoSizeOnDblClk) ResizeColumn->AutoSizeToFit();
    const TShiftState shift = KeysToShiftState(keys);
    lv->DoHeaderDblClick(button, windowPoint, shift);
    if (TLumeColumn* column = Columns->ColumnAt(p)) lv->DoColumnDblClick(button, shift, column, windowPoint);
}

void TLumeHeader::WMRButtonDown(uint32_t keys, LumePoint windowPoint) {
    State |= ehfRightDown;
    InputOwner()->DoHeaderMouseDown(TLumeMouseButton::embRight, KeysToShiftState(keys), windowPoint.X, windowPoint.Y,
                                     Columns->ColumnAt(Adjusted(windowPoint)));
}

void TLumeHeader::WMRButtonUp(uint32_t keys, LumePoint windowPoint) {
    // A right release also ends any resize, press or drag, but it leaves a pending check box as it
    // is.
    State &= ~(ehfRightDown | ehfResizing | ehfClicking | ehfDragging | ehfDragPossible);
    InputOwner()->DoHeaderMouseUp(TLumeMouseButton::embRight, KeysToShiftState(keys), windowPoint.X, windowPoint.Y,
                                   Columns->ColumnAt(Adjusted(windowPoint)));
}

// Answers false without a window or when the handler leaves the menu null; the handler may replace
// the menu. The hit info is filled only over a column.
bool TLumeHeader::WMContextMenu(LumePoint screenPoint) {
    ILumeInputOwner* lv = InputOwner();
    if (!lv->HasWindow()) return false;
    QObject* menu = lv->OwnerPopupMenuHeader();
    const LumePoint client = lv->Host()->ScreenToClient(screenPoint);
    const LumePoint view = Adjusted(client);
    TLumeHitInfoColumn hitInfo;
    hitInfo.Column = Columns->ColumnAt(view);
    if (hitInfo.Column) hitInfo.Column->HitTestAt(view, hitInfo.HitInfo);
    lv->DoColumnContextMenu(hitInfo, client, menu);
    if (!menu) return false;
    lv->Host()->PopupMenu(menu, screenPoint);
    return true;
}

// LastClientWidth holds the width before this resize while SpringColumns runs; on the first call,
// marked by a negative value, it is the current width.
void TLumeHeader::WMSize() {
    const int clientWidth = InputOwner()->ClientWidth();
    if (LastClientWidth < 0) LastClientWidth = clientWidth;
    SpringColumns();
    LastClientWidth = clientWidth;
}


// Lets the column view compute the column's rectangles on the measuring canvas; with no column or
// no view the answer is false.
bool TLumeHeader::CheckHit(LumePoint p) const {
    TLumeColumn* column = Columns->ColumnAt(p);
    if (!column || !Columns->ColumnView) return false;
    TLumeRectArrayObject rects;
    Columns->ColumnView->CalculateRects(column, InputOwner()->MeasureCanvas(), rects);
    return rects.CheckRect.Contains(p);
}

// Each column's rectangle is widened by 5 to the right and clipped to the client area shifted by
// the scroll offset, and the first column in position order wins.
bool TLumeHeader::HotHit(LumePoint p, TLumeColumn*& found) const {
    found = nullptr;
    if (!InputOwner()->PaintInfoColumn()->HotTrack) return false;
    const int offset = InputOwner()->OwnerScrollbars()->OffsetX();
    const LumeRect client = InputOwner()->ClientRect().Offset(offset, 0);
    for (TLumeColumn* column : ColumnsByPosition) {
        LumeRect r = column->DisplayRect;
        r.Right += 5;
        if (r.Intersected(client).Contains(p)) {
            found = column;
            return true;
        }
    }
    return HotTrackColumn != nullptr;
}

// Searches from the last position down, so the later column wins where rectangles overlap;
// PressedColumn stays set even when the column is not clickable.
bool TLumeHeader::PressHit(LumePoint p) {
    PressedColumn = nullptr;
    for (auto it = ColumnsByPosition.rbegin(); it != ColumnsByPosition.rend(); ++it) {
        if ((*it)->DisplayRect.Contains(p)) {
            PressedColumn = *it;
            return PressedColumn->Clickable;
        }
    }
    return false;
}

bool TLumeHeader::DividerHit(LumePoint p) {
    // When the columns cannot be resized, ResizeColumn is left as it was.
    if (!Sizeable) return false;
    ResizeColumn = nullptr;
    const int clientRight = InputOwner()->ClientWidth() + InputOwner()->OwnerScrollbars()->OffsetX();
    for (auto it = ColumnsByPosition.rbegin(); it != ColumnsByPosition.rend(); ++it) {
        const int r = (*it)->DisplayRect.Right;
        // The band is 8 wide around the right edge: for an edge at 200, X 197 to 204 hits. Y must
        // lie strictly inside the header, and the edge must not lie past the client's right side,
        // for example 540 with width 500 and offset 40.
        if (r - 4 < p.X && p.X <= r + 4 && 0 < p.Y && p.Y < height_ && r <= clientRight) {
            ResizeColumn = *it;
            return true;
        }
    }
    return false;
}

}  // namespace lume
