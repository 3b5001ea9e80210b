// Painting a window rectangle: background, header, group bands, items, and
// in report view the rows column by column.
#include "listview/LumeListview.h"

#include "listview/paint/LumeGlyphs.h"

namespace lume {

namespace {

// Puts the canvas's origin back on every way out.
struct OriginRestore {
    TLumeCanvas* canvas;
    LumePoint origin;
    // Puts back the origin saved when the guard was made, so every early return from PaintRect on
    // a spoiled paint leaves the caller's origin as it was.
    ~OriginRestore() { canvas->WindowOrg = origin; }
};

}  // namespace

int TCustomLumeListview::CheckBoundWidth(int checkSize) const { return CheckBoundManager().Bound(checkSize).Width(); }

const QImage& TCustomLumeListview::ExpandBitmap(bool expand) const {
    // Uses the control's own button image and falls back to the global one when that image is
    // null.
    if (expand) return GroupExpandButton.isNull() ? GlobalImages->GroupExpandButton() : GroupExpandButton;
    return GroupCollapseButton.isNull() ? GlobalImages->GroupCollapseButton() : GroupCollapseButton;
}

// Drops any clip, then clips out the header band in client coordinates. The origin is zeroed only
// for the ExcludeClip call and then restored. With no header (height below 1) the canvas is left
// unclipped.
void TCustomLumeListview::ClipHeader(TLumeCanvas* canvas) {
    canvas->RemoveClip();
    const int height = Header->RuntimeHeight();
    if (height < 1) return;
    const LumePoint origin = canvas->WindowOrg;
    canvas->WindowOrg = {0, 0};
    canvas->ExcludeClip({0, 0, ClientWidth(), height});
    canvas->WindowOrg = origin;
}

bool TCustomLumeListview::WMPaint(TLumeCanvas* canvas, const LumeRect& invalid) {
    // Returns false while updates are held, so no painting happens; an empty invalid rect counts
    // as handled.
    if (UpdateCount > 0) return false;
    if (invalid.IsEmpty()) return true;
    canvas->Font = Font;
    canvas->FontColor = FontColor;
    canvas->BrushStyle = LumeBrushStyle::Solid;
    canvas->BrushColor = Color;
    canvas->WindowOrg = {0, 0};
    canvas->RemoveClip();
    // Fills the invalid rect with the control's color before anything else is drawn over it.
    canvas->FillRect(invalid);
    struct Unclip {
        TLumeCanvas* canvas;
        ~Unclip() { canvas->RemoveClip(); }
    } unclip{canvas};
    // What a paint handler frees stays until the paint is over; a change it
    // makes to the layout is painted after it, never from inside it.
    TLumeFreeingHold hold(this);
    struct PaintingFlag {
        bool& flag;
        explicit PaintingFlag(bool& f) : flag(f) { flag = true; }
        ~PaintingFlag() { flag = false; }
    } painting(painting_);
    paintSpoiled_ = false;
    PaintRect(canvas, invalid, false);
    canvas->RemoveClip();
    // When something during the paint set paintSpoiled_, the partial image is abandoned. The
    // rubber band is not drawn, and SafeInvalidateRect asks for a fresh paint.
    if (paintSpoiled_) {
        paintSpoiled_ = false;
        SafeInvalidateRect(nullptr, false);
        return true;
    }
    PaintRubberBand(canvas);
    return true;
}

void TCustomLumeListview::PaintRubberBand(TLumeCanvas* canvas) {
    if (States & ebcsDragSelecting) DragRectManager->PaintRubberBand(canvas);
}

void TCustomLumeListview::PaintRect(TLumeCanvas* canvas, const LumeRect& windowRect, bool selectedOnly) {
    OriginRestore restore{canvas, canvas->WindowOrg};
    // v is the invalid rect in view coordinates; every group, item and column lookup below uses
    // it.
    const LumeRect v = Scrollbars->MapWindowRectToView(windowRect, true);
    const int headerHeight = Header->RuntimeHeight();
    // With OffsetX 30, OffsetY 100 and a 20-pixel header, the origin is (30, 80). A row at view y
    // 100 then lands at client y 20, just under the header.
    const LumePoint viewOrigin{Scrollbars->OffsetX(), Scrollbars->OffsetY() - headerHeight};
    if (!selectedOnly) {
        BackGround()->PaintTo(canvas, windowRect, false);
        canvas->RemoveClip();
        // The header scrolls only horizontally, so its vertical origin stays 0.
        canvas->WindowOrg = {Scrollbars->OffsetX(), 0};
        if (IsHeaderView() && Header->Visible()) Header->Paint(canvas, v);
        if (paintSpoiled_) return;
        // Keeps groups and items from drawing over the header.
        ClipHeader(canvas);
        canvas->WindowOrg = viewOrigin;
        for (TLumeGroup* g = Groups->FirstGroupInRect(v); g; g = Groups->NextGroupInRect(g, v))
            if (g->GroupView())
                for (int pass = egpWhole; pass <= egpWholeAgain; ++pass) {
                    g->GroupView()->Paint(g, pass, canvas);
                    if (paintSpoiled_) return;
                }
    }
    canvas->WindowOrg = viewOrigin;
    const bool report = view_ == TLumeListStyle::elsReport;
    auto paintItem = [&](TLumeItem* item) {
        if (report)
            PaintReportRow(canvas, item, v, selectedOnly);
        else if (item->ItemView())
            item->ItemView()->Paint(item, nullptr, canvas, v, false);
    };
    TLumeItem* item = Groups->FirstItemInRect(v);
    // The first row of a selection run is painted even when it lies above v, so the run's block
    // still shows. If that row is the first visible item, the loop skips it so it is not painted
    // twice.
    if (report && Selection()->GroupSelections() && item && item->SelectionGroup &&
        (!selectedOnly || item->Selected())) {
        // A block scrolled partly out of view still shows its selection.
        TLumeItem* first = item->SelectionGroup->FirstItem;
        PaintReportRow(canvas, first, v, selectedOnly);
        if (paintSpoiled_) return;
        if (item == first) item = Groups->NextItemInRect(item, v);
    }
    TLumeItem* focused = Selection()->FocusedItem();
    for (; item; item = Groups->NextItemInRect(item, v)) {
        // A focused item whose view asks to be painted last is skipped here and drawn after the
        // loop, on top of its neighbours.
        if (item == focused && item->ItemView() && item->ItemView()->PaintFocusedLast()) continue;
        if (selectedOnly && !item->Selected()) continue;
        paintItem(item);
        if (paintSpoiled_) return;
    }
    focused = Selection()->FocusedItem();
    if (focused && focused->ItemView() && focused->ItemView()->PaintFocusedLast() &&
        (!selectedOnly || focused->Selected()))
        paintItem(focused);
}

void TCustomLumeListview::PaintReportCell(TLumeCanvas* canvas, TLumeItem* item, TLumeColumn* column,
                                          const LumeRect* clip, bool forceSelection) {
    ClipHeader(canvas);
    // Same origin as viewOrigin in PaintRect. ClipHeader has cleared the previous cell's clip
    // first, so each cell's optional clip applies alone.
    canvas->WindowOrg = {Scrollbars->OffsetX(), Scrollbars->OffsetY() - Header->RuntimeHeight()};
    if (clip) canvas->IntersectClip(*clip);
    item->ItemView()->Paint(item, column, canvas, item->DisplayRect, forceSelection);
}

void TCustomLumeListview::PaintReportRow(TLumeCanvas* canvas, TLumeItem* item, const LumeRect& v, bool selectedOnly) {
    if (!item->ItemView()) return;
    TLumeColumn* column = Header->FirstColumnInRect(v);
    TLumeSelectionManager& sel = *Selection();
    // Only the first visible column is painted forced as selected. With grouped selections it is
    // unclipped; with full-row select it is clipped to the row's display rect within v.
    if (column && item->Selected() && sel.GroupSelections()) {
        PaintReportCell(canvas, item, column, nullptr, true);
        column = Header->NextColumnInRect(column, v);
    } else if (column && (item->Selected() || item->DropTarget()) && sel.FullRowSelect) {
        const LumeRect row = item->DisplayRect.Intersected(v);
        PaintReportCell(canvas, item, column, &row, true);
        column = Header->NextColumnInRect(column, v);
    }
    for (; column && !paintSpoiled_; column = Header->NextColumnInRect(column, v))
        PaintReportCell(canvas, item, column, nullptr, false);
    if (paintSpoiled_) return;
    // Drawn only in a full painting pass for the focused item of a focused control. Unless
    // full-cell or full-item paint is on, the rect starts at the selection rect's left edge from
    // ItemRectArray.
    if (sel.FullRowSelect && Focused() && sel.UseFocusRect && item == sel.FocusedItem() && !selectedOnly) {
        ClipHeader(canvas);
        canvas->BrushColor = Color;
        canvas->FontColor = clBlack;
        TLumeRectArrayObject rects;
        item->ItemRectArray(Header->FirstColumn(), canvas, rects);
        LumeRect focus = item->DisplayRect;
        if (!sel.FullCellPaint() && !sel.FullItemPaint()) focus.Left = rects.SelectionRect.Left;
        canvas->DrawFocusRect(focus);
    }
    // Leaves no clip behind for the next row.
    canvas->RemoveClip();
}

}  // namespace lume
