// The item painter's common part: the paint order, selection, image, text,
// focus rectangle, check box and hit tests.
#include "listview/paint/LumeViews.h"

#include "listview/LumeOwner.h"
#include "listview/LumeSelection.h"
#include "listview/layout/LumeHeader.h"
#include "listview/model/LumeColumn.h"
#include "listview/model/LumeGroup.h"
#include "listview/paint/LumeBlend.h"
#include "listview/paint/LumeColors.h"
#include "listview/paint/LumeGlyphs.h"
#include "listview/paint/LumePaintOwner.h"
#include "listview/paint/LumeText.h"

namespace lume {

namespace {

// A null column counts as column 0, the item's main caption, image and check box.
int ColumnIndex(TLumeColumn* column) { return column ? column->Index() : 0; }

}  // namespace

// Records font, font colour, brush colour, pen colour and brush style only; the clip region is not
// part of the saved state.
void TLumeOwnedPersistentView::SaveCanvas(TLumeCanvas* canvas) {
    saved_ = Saved{canvas->Font, canvas->FontColor, canvas->BrushColor, canvas->PenColor, canvas->BrushStyle};
}

// Does nothing until SaveCanvas has stored a state.
void TLumeOwnedPersistentView::RestoreCanvas(TLumeCanvas* canvas) {
    if (!saved_) return;
    canvas->Font = saved_->font;
    canvas->FontColor = saved_->fontColor;
    canvas->BrushColor = saved_->brushColor;
    canvas->PenColor = saved_->penColor;
    canvas->BrushStyle = saved_->brushStyle;
}

void TLumeOwnedPersistentView::PaintCheck(TLumeCheckType kind, TLumeCanvas* canvas, const LumeRect& rect,
                                          bool enabled, bool checked, bool pressedFace, bool flat, bool hot,
                                          bool pressed, int fontSize) {
    // Only box and radio kinds draw anything.
    if (kind != TLumeCheckType::ectBox && kind != TLumeCheckType::ectRadio) return;
    if (Owner() && Owner()->DrawWithThemes()) {
        // Themed state: 1 normal, 2 hot, 3 pressed, 4 disabled, plus 4 when checked; disabled wins
        // over hot and hot over pressed, so a checked hot box uses 6.
        int state = !enabled ? 4 : hot ? 2 : pressed ? 3 : 1;
        if (checked) state += 4;
        canvas->ThemePart(kind == TLumeCheckType::ectBox ? LumeCheckBox : LumeRadioButton, state, rect);
        return;
    }
    // Without themes the glyph colours depend on enabled and flat, and the glyph is drawn at the
    // rect's top-left in the given size.
    LumeGlyphColors colors;
    if (enabled)
        colors = flat ? LumeGlyphColors{clWhite, clBtnFace, clBlack, clBlack, clBlack, clBlack}
                      : LumeGlyphColors{clWhite, clBtnFace, clBtnShadow, clBtnHighlight, cl3DDkShadow, cl3DLight};
    else
        colors = flat ? LumeGlyphColors{clBtnFace, clBtnFace, clBtnShadow, clBtnShadow, clBtnShadow, clBtnShadow}
                      : LumeGlyphColors{clBtnFace, clBtnFace, clBtnShadow, clBtnHighlight, cl3DDkShadow, cl3DLight};
    const LumePoint at{rect.Left, rect.Top};
    if (kind == TLumeCheckType::ectBox)
        DrawMarlettCheck(canvas, at, fontSize, colors, checked, enabled, pressedFace);
    else
        DrawMarlettRadio(canvas, at, fontSize, colors, checked, enabled, pressedFace);
}

// Tests against the first header column's layout on the measuring canvas; disabled items never
// hit.
bool TLumeViewItem::PointOnText(TLumeItem* item, LumePoint point) {
    if (!item->Enabled()) return false;
    TLumeRectArrayObject rects;
    CalculateRects(item, Owner()->OwnerHeader()->FirstColumn(), Owner()->MeasureCanvas(), rects);
    return rects.TextRect.Contains(point);
}

LumeRect TLumeViewItem::IconHitRect(TLumeItem*, const TLumeRectArrayObject& rects) { return rects.IconRect; }

// A focused item in a focused owner hits on FullTextRect; otherwise on the plain TextRect.
LumeRect TLumeViewItem::TextHitRect(TLumeItem* item, const TLumeRectArrayObject& rects) {
    return item->Focused() && Owner()->Focused() ? rects.FullTextRect : rects.TextRect;
}

// Kinds 0 to 6 select bounds, icon, label, click-select, drag-select, text and full text rects;
// any other kind gives an empty rect.
LumeRect TLumeViewItem::RectByKind(TLumeItem* item, TLumeColumn* column, int kind) {
    TLumeRectArrayObject r;
    CalculateRects(item, column, Owner()->MeasureCanvas(), r);
    switch (kind) {
    case 0: return r.BoundsRect;
    case 1: return r.IconRect;
    case 2: return r.LabelRect;
    case 3: return r.ClickSelectBoundsRect;
    case 4: return r.DragSelectBoundsRect;
    case 5: return r.TextRect;
    case 6: return r.FullTextRect;
    default: return {};
    }
}

TLumeImageList* TLumeViewItem::ImageList(TLumeColumn* column, TLumeItem* item) {
    return item->GetColumnImageList(ColumnIndex(column), ImageSizeKind());
}

// As for groups, a custom handler claiming the drawing supplies the size; otherwise the size is
// 0x0 without a list or when the column's image index is negative.
QSize TLumeViewItem::ImageSize(TLumeItem* item, TLumeColumn* column) {
    ILumePaintOwner* lv = Owner();
    bool custom = false;
    lv->DoItemImageDrawIsCustom(item, column, custom);
    if (custom) {
        int w = 0, h = 0;
        lv->DoItemImageGetSize(item, column, w, h);
        return {w, h};
    }
    TLumeImageList* list = ImageList(column, item);
    if (!list || item->ImageIndexes(ColumnIndex(column)) < 0) return {0, 0};
    return {list->Width(), list->Height()};
}

int TLumeViewItem::ImageWidth(TLumeItem* item, TLumeColumn* column) { return ImageSize(item, column).width(); }

void TLumeViewItem::CalculateRects(TLumeItem* item, TLumeColumn* column, TLumeCanvas* canvas,
                                   TLumeRectArrayObject& rects) {
    // Rects are reset first, so a null item or a column with a negative Position leaves them all
    // empty, and the paint steps that test for emptiness skip.
    rects = {};
    if (!item) return;
    // The text handler, asked while measuring, may change the view: this
    // painter then lives on until the measuring is over.
    TLumeFreeingHold hold(Owner());
    if (!item->Initialized()) item->SetInitialized(true);
    if (column && column->Position() < 0) return;
    // ImageSize is worked out once here and handed to CalcRects.
    CalcRects(item, column, canvas, rects, ImageSize(item, column));
}

// Every rect becomes the display rect shrunk by the border width; e.g. border 1 on {0,0,100,20}
// gives {1,1,99,19}. FullTextRect and FullFocusSelRect are not set here, and EditRect copies
// FullTextRect as it stands.
void TLumeViewItem::CalcRects(TLumeItem* item, TLumeColumn*, TLumeCanvas*, TLumeRectArrayObject& r, QSize) {
    const int border = item->Paint().Border;
    r.BoundsRect = Inflate(item->DisplayRect, -border, -border);
    r.LabelRect = r.IconRect = r.TextRect = r.ClickSelectBoundsRect = r.DragSelectBoundsRect = r.SelectionRect =
        r.FocusChangeInvalidRect = r.BoundsRect;
    r.EditRect = r.FullTextRect;
}

// The font colour is decided in layers: owner colour, then the selection text colour (active when
// the owner is focused or the item is a drop target), then the hot-track colour and underline.
// Bold comes on top, and DoItemPaintText last may change any of it.
void TLumeViewItem::PrepareTextFont(TLumeItem* item, TLumeCanvas* canvas, bool selectedLook) {
    ILumePaintOwner* lv = Owner();
    canvas->Font = lv->OwnerFont();
    canvas->FontColor = lv->OwnerFontColor();
    canvas->BrushStyle = LumeBrushStyle::Clear;
    if (selectedLook)
        canvas->FontColor = lv->Focused() || item->DropTarget() ? lv->Selection()->TextColor
                                                                 : lv->Selection()->InactiveTextColor;
    TColor hotColor;
    bool underline;
    if (lv->HotTrackLook(item, hotColor, underline)) {
        canvas->FontColor = hotColor;
        canvas->Font.setUnderline(underline);
    }
    if (item->Bold()) canvas->Font.setBold(true);
    lv->DoItemPaintText(item, canvas);
}

// Order: border, selection fill, image, text, focus rectangle, check box, then PaintAfter. The
// item being edited gets no selection fill, and in column 0 no text or focus rectangle. The
// caption is read before layout.
void TLumeViewItem::Paint(TLumeItem* item, TLumeColumn* column, TLumeCanvas* canvas, const LumeRect& clip,
                          bool forceSelection) {
    if (!item->Visible()) return;
    TLumeFreeingHold hold(Owner());
    LumeCanvasSave save(this, canvas);
    const QString caption = column ? item->Captions(column->Index()) : item->Caption();
    TLumeRectArrayObject rects;
    // The text handler, asked while measuring and painting, may have taken
    // the item or the column out of the list: they go unpainted.
    auto gone = [item, column] { return item->Destroying() || (column && column->Destroying()); };
    CalculateRects(item, column, canvas, rects);
    if (gone()) return;
    PaintBefore(item, column, canvas, rects);
    TLumeItem* editing = Owner()->EditingItem();
    if (editing != item) PaintSelectionRect(item, column, canvas, rects, clip, forceSelection);
    PaintImage(item, column, canvas, rects);
    if (!(editing == item && ColumnIndex(column) == 0)) {
        PaintText(item, column, caption, canvas, rects, PaintTextLines(item, column));
        if (gone()) return;
        if (Owner()->Selection()->UseFocusRect) PaintFocusRect(item, column, canvas, rects);
    }
    PaintCheckBox(item, column, canvas, rects);
    PaintAfter(item, column, canvas, rects);
}

// Outlines BoundsRect in BorderColor with a clear brush when Border is positive.
void TLumeViewItem::PaintBefore(TLumeItem* item, TLumeColumn*, TLumeCanvas* canvas, const TLumeRectArrayObject& rects) {
    if (item->Paint().Border <= 0) return;
    canvas->PenColor = item->Paint().BorderColor;
    canvas->BrushStyle = LumeBrushStyle::Clear;
    canvas->Rectangle(rects.BoundsRect);
}

// In report view the cell takes the first column's horizontal span and keeps the item's vertical
// extent; other views return the display rect as is.
LumeRect TLumeViewItem::FullCellRect(TLumeItem* item) {
    LumeRect r = item->DisplayRect;
    TLumeColumn* first = Owner()->OwnerHeader()->FirstColumn();
    if (Owner()->View() == TLumeListStyle::elsReport && first) {
        r.Left = first->DisplayRect.Left;
        r.Right = r.Left + first->Width();
    }
    return r;
}

void TLumeViewItem::PaintSelectionRect(TLumeItem* item, TLumeColumn* column, TLumeCanvas* canvas,
                                       const TLumeRectArrayObject& rects, const LumeRect&, bool forceSelection) {
    ILumePaintOwner* lv = Owner();
    const ILumeSelection& sel = *lv->Selection();
    const bool looksSelected = (item->Selected() || item->DropTarget()) && ColumnIndex(column) == 0;
    // Fills only column 0 of a selected or drop-target item when full-row select is off, unless
    // forceSelection asks for it anyway.
    if (!((looksSelected && !FullRowSelect()) || forceSelection)) return;
    // Colours use the active set when the owner has focus or the item is a drop target, else the
    // inactive set.
    const bool active = lv->Focused() || item->DropTarget();
    canvas->FontColor = active ? sel.TextColor : sel.InactiveTextColor;
    canvas->PenColor = active ? sel.BorderColor : sel.InactiveBorderColor;
    canvas->BrushColor = active ? sel.Color : sel.InactiveColor;
    canvas->BrushStyle = LumeBrushStyle::Solid;
    const TColor blendColor = active ? sel.Color : sel.InactiveColor;
    const bool fullCell = sel.FullCellPaint();
    const bool fullItem = sel.FullItemPaint();
    const bool focusedHere = item->Focused() && lv->Focused();

    LumeRect r;
    // Group selections in report view paint the whole selection group's rect once, from its first
    // item; other members keep an empty rect and return below.
    if (sel.GroupSelections() && lv->View() == TLumeListStyle::elsReport && item->Selected()) {
        if (!item->SelectionGroup)
            r = item->DisplayRect;
        else if (item->SelectionGroup->FirstItem == item)
            r = item->SelectionGroup->DisplayRect;
        // Unless full item or full cell painting is on, the left edge moves to SelectionRect so
        // the icon area stays out.
        if (!r.IsEmpty() && !fullItem && !fullCell) r.Left = rects.SelectionRect.Left;
    } else if (FullRowSelect() && (item->Selected() || item->DropTarget())) {
        r = item->DisplayRect;
        if (!fullCell && !fullItem) r.Left = rects.SelectionRect.Left;
        // Shrinks by 1 px on each side when the focused item uses the focus rectangle.
        if (focusedHere && sel.UseFocusRect) r = Inflate(r, -1, -1);
    } else if (focusedHere) {
        // Full cell takes its top and bottom from the union of display and focus-selection rects,
        // and its left and right from the first column.
        if (fullCell) {
            r = item->DisplayRect.United(rects.FullFocusSelRect);
            const LumeRect cell = FullCellRect(item);
            r.Left = cell.Left;
            r.Right = cell.Right;
        } else {
            r = rects.FullFocusSelRect;
            if (fullItem) r = r.United(rects.IconRect);
        }
        if (sel.UseFocusRect) r = Inflate(r, -1, -1);
    } else if (fullCell) {
        r = FullCellRect(item);
    } else {
        r = rects.SelectionRect;
        if (fullItem) r = r.United(rects.IconRect);
    }
    if (r.IsEmpty()) return;

    // Blending needs the option, MMX support and a raster surface. It works in device coordinates,
    // clips to client and surface, blends the selection colour at BlendAlphaTextRect, then only
    // outlines with a clear brush.
    QImage* surface = canvas->Surface();
    if (sel.AlphaBlend && CpuSupportsMmx() && surface) {
        // Blend the visible part, never over the header.
        LumeRect a = canvas->ToDevice(r);
        const int header = lv->OwnerHeader()->RuntimeHeight();
        // E.g. header 24 and rect top 10, bottom 40 give top 24; a rect with bottom 20 gets top 20
        // and so becomes empty.
        if (a.Top < header) a.Top = std::min(header, a.Bottom);
        a = a.Intersected(lv->ClientRect()).Intersected({0, 0, surface->width(), surface->height()});
        BlendBitmapRect(nullptr, surface, a, {}, TBlendMode::bmConstantAlphaAndColor, sel.BlendAlphaTextRect,
                        int(ColorToRGB(blendColor)));
        canvas->BrushStyle = LumeBrushStyle::Clear;
        if (sel.RoundRect)
            canvas->RoundRect(r, sel.RoundRectRadius);
        else
            canvas->Rectangle(r);
        return;
    }
    // Without blending the rect is filled solid and outlined with the pen.
    if (sel.RoundRect)
        canvas->RoundRect(r, sel.RoundRectRadius);
    else
        canvas->Rectangle(r);
}

void TLumeViewItem::PaintImage(TLumeItem* item, TLumeColumn* column, TLumeCanvas* canvas,
                               const TLumeRectArrayObject& rects) {
    ILumePaintOwner* lv = Owner();
    LumeRect imageRect = rects.IconRect;
    // When the icon rect goes past the bounds, the clip narrows to their overlap, and ClipRestore
    // restores the saved clip on every return path.
    const bool clipped = !rects.IconRect.Inside(rects.BoundsRect);
    const int clip = clipped ? canvas->SaveClip() : 0;
    struct ClipRestore {
        TLumeCanvas* canvas;
        bool active;
        int token;
        ~ClipRestore() {
            if (active) canvas->RestoreClip(token);
        }
    } restore{canvas, clipped, clip};
    if (clipped) canvas->IntersectClip(rects.IconRect.Intersected(rects.BoundsRect));

    // Thumbnail and film strip views offer drawing to the thumbnail handler first, with the rect
    // shrunk by the border; clearing doDefault stops all further image drawing.
    if (lv->View() == TLumeListStyle::elsThumbnail || lv->View() == TLumeListStyle::elsFilmStrip) {
        const int border = item->Paint().Border;
        imageRect = Inflate(imageRect, -border, -border);
        bool doDefault = true;
        lv->DoItemThumbnailDraw(item, canvas, imageRect, &AlphaBlender(), doDefault);
        if (!doDefault) return;
    }
    bool custom = false;
    lv->DoItemImageDrawIsCustom(item, column, custom);
    if (custom) {
        lv->DoItemImageDraw(item, column, canvas, rects, &AlphaBlender());
        return;
    }
    TLumeImageList* list = ImageList(column, item);
    const int index = item->ImageIndexes(ColumnIndex(column));
    if (!list || index < 0) return;
    const int overlay = item->ImageOverlayIndexes(ColumnIndex(column));
    // The image is centred in its rect; e.g. width 32 and list width 16 give x offset 8.
    const int x = imageRect.Left + (imageRect.Width() - list->Width()) / 2;
    const int y = imageRect.Top + (imageRect.Height() - list->Height()) / 2;
    const ILumeSelection& sel = *lv->Selection();
    bool blend = false;
    TColor blendColor = 0;
    // Selection blending happens only with focus and for column 0 or a column at position 0;
    // disabled or cut items override it with the owner's disabled blend colour.
    if (sel.BlendIcon() && lv->Focused() && (item->Selected() || item->DropTarget()) &&
        (!column || column->Position() == 0)) {
        blend = true;
        blendColor = sel.ForceDefaultBlend ? clHighlight : sel.Color;
    }
    if (!item->Enabled() || item->Cut()) {
        blend = true;
        blendColor = lv->OwnerDisabledBlendColor();
    }
    list->Draw(canvas, x, y, index, overlay >= 0 ? overlay + 1 : 0, blend, blendColor);
}

void TLumeViewItem::PaintText(TLumeItem* item, TLumeColumn* column, const QString& caption, TLumeCanvas* canvas,
                              const TLumeRectArrayObject& rects, int lines) {
    if (rects.TextRect.IsEmpty()) return;
    ILumePaintOwner* lv = Owner();
    // Selected text colours apply in column 0, or in any column under full-row select or group
    // selections.
    const bool selectedLook = (item->Selected() || item->DropTarget()) &&
                              (ColumnIndex(column) == 0 || FullRowSelect() || lv->Selection()->GroupSelections());
    PrepareTextFont(item, canvas, selectedLook);
    uint32_t flags = wtfEndEllipsis;
    // Only lines == 1 adds single-line; every layout ends in an ellipsis when cut.
    if (lines == 1) flags |= wtfSingleLine;
    switch (TextAlignment(item, column)) {
    case TAlignment::taLeftJustify: flags |= wtfLeft; break;
    case TAlignment::taRightJustify: flags |= wtfRight; break;
    case TAlignment::taCenter: flags |= wtfCenter; break;
    }
    switch (TextVAlignment(item, column)) {
    case TLumeVAlignment::evaTop: flags |= wtfTop; break;
    case TLumeVAlignment::evaBottom: flags |= wtfBottom; break;
    case TLumeVAlignment::evaCenter: flags |= wtfVCenter; break;
    }
    LumeRect r = rects.TextRect;
    DrawWideTextInRect(canvas, caption, r, flags, lines);
}

void TLumeViewItem::PaintFocusRect(TLumeItem* item, TLumeColumn* column, TLumeCanvas* canvas,
                                   const TLumeRectArrayObject& rects) {
    ILumePaintOwner* lv = Owner();
    // Drawn only for column 0 of a focused item in a focused owner, and never under full-row
    // select; the shapes follow PaintSelectionRect's focused case without the 1-px shrink.
    if (FullRowSelect() || !item->Focused() || !lv->Focused() || ColumnIndex(column) != 0) return;
    LumeRect r;
    if (lv->Selection()->FullCellPaint()) {
        r = item->DisplayRect.United(rects.FullFocusSelRect);
        const LumeRect cell = FullCellRect(item);
        r.Left = cell.Left;
        r.Right = cell.Right;
    } else {
        r = rects.FullFocusSelRect;
        if (lv->Selection()->FullItemPaint()) r = r.United(rects.IconRect);
    }
    canvas->BrushColor = lv->OwnerColor();
    canvas->FontColor = clBlack;
    canvas->DrawFocusRect(r);
}

void TLumeViewItem::PaintCheckBox(TLumeItem* item, TLumeColumn* column, TLumeCanvas* canvas,
                                  const TLumeRectArrayObject& rects) {
    const TLumePaintInfoBasic& paint = item->Paint();
    // Only column 0 has a check box; the pressed face follows the owner's pending object alone,
    // without the state flag the group check uses.
    if (ColumnIndex(column) != 0) return;
    const bool pending = Owner()->CheckPendingObject() == item;
    PaintCheck(paint.CheckType, canvas, rects.CheckRect, item->Enabled(), item->Checked(), pending, paint.CheckFlat,
               item->CheckHot() && !item->CheckPending(), item->CheckPending() && !item->CheckHot(), paint.CheckSize);
}

// Orders a point against the item in reading order: 1 above it or left of it on its rows, -1 below
// or right, 0 inside. With {10,10,50,30}: (5,20) gives 1, (60,20) gives -1, (20,35) gives -1.
int TLumeViewItem::ComparePoint(TLumeItem* item, LumePoint p) {
    const LumeRect& r = item->DisplayRect;
    if (p.Y < r.Top || (p.Y < r.Bottom && p.X < r.Left)) return 1;
    if (p.Y >= r.Bottom || p.X >= r.Right) return -1;
    return 0;
}

// True when rect meets the text or icon hit rect of HitColumn's layout; disabled items never hit.
bool TLumeViewItem::HitTestRect(TLumeItem* item, const LumeRect& rect, bool) {
    if (!item->Enabled()) return false;
    TLumeRectArrayObject r;
    CalculateRects(item, HitColumn(), Owner()->MeasureCanvas(), r);
    return rect.Meets(TextHitRect(item, r)) || rect.Meets(IconHitRect(item, r));
}

// Same test for a single point: inside the text or icon hit rect of HitColumn's layout.
bool TLumeViewItem::HitTestPoint(TLumeItem* item, LumePoint point, bool) {
    if (!item->Enabled()) return false;
    TLumeRectArrayObject r;
    CalculateRects(item, HitColumn(), Owner()->MeasureCanvas(), r);
    return TextHitRect(item, r).Contains(point) || IconHitRect(item, r).Contains(point);
}

}  // namespace lume
