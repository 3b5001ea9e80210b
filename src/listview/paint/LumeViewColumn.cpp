// The column button painter: face, image, caption, sort arrow, check box and
// the drop mark of a column drag; the header paints its band with it.
#include "listview/paint/LumeViews.h"

#include "listview/LumeOwner.h"
#include "listview/layout/LumeHeader.h"
#include "listview/layout/LumeScrollbarManager.h"
#include "listview/paint/LumeBlend.h"
#include "listview/paint/LumeColors.h"
#include "listview/paint/LumeGlobalImages.h"
#include "listview/paint/LumeGlyphs.h"
#include "listview/paint/LumePaintOwner.h"
#include "listview/paint/LumeText.h"

namespace lume {

namespace {

constexpr TColor clBtnText = 0xFF000012;

// Any alignment other than right or centre draws left-aligned.
uint32_t AlignFlag(TAlignment a) {
    return a == TAlignment::taRightJustify ? wtfRight : a == TAlignment::taCenter ? wtfCenter : wtfLeft;
}

}  // namespace

// A custom-draw handler supplies the size itself; otherwise the size is the header image list's
// cell when the list exists and the column has an image index, and 0 x 0 when not.
QSize TLumeViewColumn::ImageSize(TLumeColumn* column) {
    ILumePaintOwner* lv = Owner();
    bool custom = false;
    lv->DoColumnImageDrawIsCustom(column, custom);
    if (custom) {
        int w = 0, h = 0;
        lv->DoColumnImageGetSize(column, w, h);
        return {w, h};
    }
    TLumeImageList* list = lv->OwnerHeader()->Images();
    if (!list || column->ImageIndex() < 0) return {0, 0};
    return {list->Width(), list->Height()};
}

// Used both when CalculateRects measures and when PaintText draws, so the measured text matches
// the drawn text.
void TLumeViewColumn::PrepareTextFont(TLumeCanvas* canvas) {
    canvas->Font = Owner()->OwnerHeader()->Font;
    canvas->FontColor = clBtnText;
}

// Lays out the button from the bounds inward: check box, image, sort glyph and label, each taking
// space from the label's left or right. An absent part gets a zero-width rectangle where it would
// start, so later steps can still read its edges. Example: a display rect {0, 0, 100, 24} gives
// bounds {2, 2, 98, 22}.
void TLumeViewColumn::CalculateRects(TLumeColumn* column, TLumeCanvas* canvas, TLumeRectArrayObject& r) {
    r = {};
    if (!column) return;
    if (!column->Initialized()) column->SetInitialized(true);
    const TLumePaintInfoBaseColumn& paint = column->ColumnPaint();
    const QSize image = ImageSize(column);
    r.BoundsRect = Inflate(column->DisplayRect, -2, -2);
    const LumeRect& b = r.BoundsRect;
    r.CheckRect = {b.Left, b.Top, b.Left, b.Bottom};
    if (paint.CheckType != TLumeCheckType::ectNone) {
        const LumeRect g = CheckBoundManager().Bound(paint.CheckSize);
        // The glyph is indented by CheckIndent and centred vertically; integer division puts an
        // odd spare pixel below.
        r.CheckRect = g.Offset(b.Left + paint.CheckIndent, b.Top + (b.Height() - g.Height()) / 2);
    }
    r.LabelRect = b;
    const int centredTop = b.Top + (b.Height() - image.height()) / 2;
    // Without an image index no room is taken for an image, even when a custom handler reported a
    // size.
    if (column->ImageIndex() < 0) {
        r.IconRect = {r.CheckRect.Right, r.CheckRect.Top, r.CheckRect.Right, r.CheckRect.Bottom};
        r.LabelRect.Left = r.CheckRect.Right;
    } else {
        switch (paint.ImagePosition) {
        case TLumeHeaderImagePosition::ehpLeft: {
            const int left = r.CheckRect.Right + paint.ImageIndent;
            r.IconRect = {left, centredTop, left + image.width(), centredTop + image.height()};
            r.LabelRect.Left = r.IconRect.Right + paint.CaptionIndent;
            break;
        }
        case TLumeHeaderImagePosition::ehpTop:
            // Above or below the label the image spans the full width; the label only moves its
            // top or bottom edge.
            r.IconRect = {b.Left, b.Top + paint.ImageIndent, b.Right, b.Top + paint.ImageIndent + image.height()};
            r.LabelRect.Left = r.CheckRect.Right;
            r.LabelRect.Top = r.IconRect.Bottom + paint.CaptionIndent;
            break;
        case TLumeHeaderImagePosition::ehpRight: {
            const int right = b.Right - paint.ImageIndent;
            r.IconRect = {right - image.width(), centredTop, right, centredTop + image.height()};
            r.LabelRect.Left = r.CheckRect.Right;
            r.LabelRect.Right = r.IconRect.Left - paint.CaptionIndent;
            break;
        }
        case TLumeHeaderImagePosition::ehpBottom:
            r.IconRect = {b.Left, b.Bottom - paint.ImageIndent - image.height(), b.Right, b.Bottom - paint.ImageIndent};
            r.LabelRect.Left = r.CheckRect.Right;
            r.LabelRect.Bottom = r.IconRect.Top - paint.CaptionIndent;
            break;
        }
    }
    if (column->SortDirection() != TLumeSortDirection::esdNone) {
        // The up glyph's size is used for both sort directions.
        const QImage& glyph = Owner()->OwnerGlobalImages()->ColumnSortUp();
        const int gw = glyph.width(), gh = glyph.height();
        const int top = b.Top + (b.Height() - gh) / 2;
        if (paint.SortGlyphAlign == TLumeSortGlyphAlign::esgaLeft) {
            r.SortRect = {r.LabelRect.Left, top, r.LabelRect.Left + gw, top + gh};
            // The label loses the glyph's width plus SortGlyphIndent. Example: an 8-pixel glyph
            // with indent 2 narrows it by 10.
            r.LabelRect.Left += paint.SortGlyphIndent + gw;
        } else {
            r.SortRect = {r.LabelRect.Right - gw, top, r.LabelRect.Right, top + gh};
            r.LabelRect.Right -= paint.SortGlyphIndent + gw;
        }
    } else {
        r.SortRect = {r.LabelRect.Left, r.LabelRect.Top, r.LabelRect.Left, r.LabelRect.Bottom};
    }
    // The caption is laid out only when the label is still ordered after the other parts took
    // their space.
    if (RectIsOrdered(r.LabelRect)) {
        LumeRect text = r.LabelRect;
        text.Left += paint.CaptionIndent;
        text = Inflate(text, -2, -2);
        const int lines = Owner()->PaintInfoColumn()->CaptionLines;
        // One entry per caption line plus one, and a negative count still gives one. Only the
        // first is filled: with the measured caption when a canvas is given, with the text area
        // otherwise.
        r.TextRects.assign(size_t(std::max(0, lines) + 1), LumeRect{});
        r.TextRects[0] = text;
        if (canvas) {
            PrepareTextFont(canvas);
            DrawWideTextInRect(canvas, column->Caption(), r.TextRects[0],
                               wtfCalcRect | wtfCalcClampWidth | AlignFlag(column->Alignment()) | wtfTop, lines);
        }
        r.TextRect = r.TextRects[0];
        for (const LumeRect& e : r.TextRects) r.TextRect = r.TextRect.United(e);
        const int labelHeight = r.LabelRect.Height();
        int textShift = 0, entryShift = 0;
        // The entries shift by the same rule against a height 4 smaller, the 2-pixel inset on each
        // side. Example: label 20 high, text 14 high, centred: TextRect moves 3 down, each entry
        // 1.
        if (paint.VAlignment == TLumeVAlignment::evaBottom) {
            textShift = labelHeight - r.TextRect.Height();
            entryShift = labelHeight - 4 - r.TextRect.Height();
        } else if (paint.VAlignment == TLumeVAlignment::evaCenter) {
            textShift = (labelHeight - r.TextRect.Height()) / 2;
            entryShift = (labelHeight - 4 - r.TextRect.Height()) / 2;
        }
        r.TextRect = r.TextRect.Offset(0, textShift);
        // Zero entries stay in place, so unused lines do not become non-zero rectangles.
        for (LumeRect& e : r.TextRects)
            if (!e.IsZero()) e = e.Offset(0, entryShift);
    }
    // Whatever side SortGlyphAlign chose, this moves the glyph so its left edge meets the text's
    // right edge, keeping its top and width.
    r.SortRect = r.SortRect.Offset(r.TextRect.Right - r.SortRect.Left, 0);
    // Hit testing, selection and editing all use the inset bounds.
    r.ClickSelectBoundsRect = r.DragSelectBoundsRect = r.SelectionRect = r.FullTextRect = r.FocusChangeInvalidRect =
        r.EditRect = r.BoundsRect;
    // Growing back by 2 makes BoundsRect the column's display rectangle again, which Paint clips
    // to.
    r.BoundsRect = Inflate(r.BoundsRect, 2, 2);
}

void TLumeViewColumn::Paint(TLumeColumn* column, TLumeCanvas* canvas) {
    LumeCanvasSave save(this, canvas);
    TLumeRectArrayObject r;
    CalculateRects(column, canvas, r);
    // Clipping to the button keeps image, text and glyphs off the neighbouring columns.
    canvas->IntersectClip(r.BoundsRect);
    PaintBackground(column, canvas);
    PaintImage(column, canvas, r);
    PaintText(column, canvas, r);
    if (column->Destroying()) return;  // its text handler rebuilt the columns
    PaintSortGlyph(column, canvas, r);
    PaintCheckBox(column, canvas, r);
    PaintDropMark(column, canvas);
}

void TLumeViewColumn::PaintBackground(TLumeColumn* column, TLumeCanvas* canvas) {
    ILumePaintOwner* lv = Owner();
    const TLumePaintInfoBaseColumn& paint = column->ColumnPaint();
    // Themed state: 3 while the column is clicked, 2 when it is the header's hot-track column with
    // HotTrack on and no drag or drag-select running, else 1.
    if (lv->DrawWithThemes()) {
        const bool dragging = lv->OwnerStates() & (ebcsDragging | ebcsDragSelecting);
        const int state = column->Clicking() ? 3
                          : (lv->OwnerHeader()->HotTrackColumn == column && paint.HotTrack && !dragging) ? 2
                                                                                                   : 1;
        canvas->ThemePart(LumeHeaderItem, state, column->DisplayRect);
        return;
    }
    // Without themes the face is filled with the column colour and an edge is drawn whose kind
    // depends on the style and the click; only the plate style also reacts to a drop target, and
    // only when not clicked.
    canvas->BrushStyle = LumeBrushStyle::Solid;
    canvas->BrushColor = paint.Color;
    canvas->FillRect(column->DisplayRect);
    const bool clicking = column->Clicking();
    const bool drop = column->DropTarget() && !clicking;
    // These values stay for a style not listed below.
    int edge = 4, flags = 0x300F;
    switch (paint.Style) {
    case TLumeHeaderButtonStyle::ehbsThick:
        edge = 5;
        flags = clicking ? 0x700F : 0x300F;
        break;
    case TLumeHeaderButtonStyle::ehbsFlat:
        edge = clicking ? 2 : 4;
        flags = 0x200F;
        break;
    case TLumeHeaderButtonStyle::ehbsPlate:
        edge = clicking ? 2 : 4;
        flags = clicking || drop ? 0x200F : 0x300F;
        break;
    case TLumeHeaderButtonStyle::ehbsThemed:
        edge = clicking ? 2 : 4;
        flags = clicking ? 0x200F : 0x300F;
        break;
    }
    canvas->DrawEdge(column->DisplayRect, edge, flags);
}

void TLumeViewColumn::PaintImage(TLumeColumn* column, TLumeCanvas* canvas, const TLumeRectArrayObject& r) {
    ILumePaintOwner* lv = Owner();
    bool custom = false;
    lv->DoColumnImageDrawIsCustom(column, custom);
    if (custom) {
        // A custom handler draws the image itself and gets the shared blender.
        lv->DoColumnImageDraw(column, canvas, r, &AlphaBlender());
        return;
    }
    TLumeImageList* list = lv->OwnerHeader()->Images();
    if (!list || column->ImageIndex() < 0) return;
    const int overlay = column->ImageOverlayIndex();
    // The list's cell is centred in IconRect; an overlay index is passed one higher, with 0
    // meaning none.
    list->Draw(canvas, r.IconRect.Left + (r.IconRect.Width() - list->Width()) / 2,
               r.IconRect.Top + (r.IconRect.Height() - list->Height()) / 2, column->ImageIndex(),
               overlay >= 0 ? overlay + 1 : 0, false, 0);
}

void TLumeViewColumn::PaintText(TLumeColumn* column, TLumeCanvas* canvas, const TLumeRectArrayObject& r) {
    // Nothing is drawn when layout found no room for the caption.
    if (r.TextRect.IsEmpty() || r.TextRects.empty()) return;
    canvas->BrushStyle = LumeBrushStyle::Clear;
    const int lines = Owner()->PaintInfoColumn()->CaptionLines;
    // The end ellipsis shortens a caption wider than its rectangle; a single caption line also
    // adds wtfSingleLine.
    uint32_t flags = wtfEndEllipsis | AlignFlag(column->Alignment());
    if (lines == 1) flags |= wtfSingleLine;
    PrepareTextFont(canvas);
    if (column->Bold()) canvas->Font.setBold(true);
    // The handler runs after the font is prepared and made bold, so it can change either before
    // drawing; it may also rebuild the columns, which Paint checks afterwards.
    Owner()->DoColumnPaintText(column, canvas);
    // A copy is passed, since DrawWideTextInRect takes the rectangle by reference.
    LumeRect text = r.TextRects[0];
    DrawWideTextInRect(canvas, column->Caption(), text, flags, lines);
}

void TLumeViewColumn::PaintSortGlyph(TLumeColumn* column, TLumeCanvas* canvas, const TLumeRectArrayObject& r) {
    switch (column->SortDirection()) {
    case TLumeSortDirection::esdAscending:
        canvas->DrawImage(r.SortRect.Left, r.SortRect.Top, Owner()->OwnerGlobalImages()->ColumnSortUp());
        break;
    case TLumeSortDirection::esdDescending:
        canvas->DrawImage(r.SortRect.Left, r.SortRect.Top, Owner()->OwnerGlobalImages()->ColumnSortDown());
        break;
    case TLumeSortDirection::esdNone: break;
    }
}

void TLumeViewColumn::PaintCheckBox(TLumeColumn* column, TLumeCanvas* canvas, const TLumeRectArrayObject& r) {
    const TLumePaintInfoBaseColumn& paint = column->ColumnPaint();
    // Hot and pressed are exclusive: a check box that is both hot and pending shows neither look.
    PaintCheck(paint.CheckType, canvas, r.CheckRect, column->Enabled(), column->Checked(), false, paint.CheckFlat,
               column->CheckHot() && !column->CheckPending(), column->CheckPending() && !column->CheckHot(),
               paint.CheckSize);
}

void TLumeViewColumn::PaintDropMark(TLumeColumn* column, TLumeCanvas* canvas) {
    // The mark is a 2-pixel solid blue bar inside the column's right edge.
    if (!column->DropMark()) return;
    const LumeRect& d = column->DisplayRect;
    canvas->BrushStyle = LumeBrushStyle::Solid;
    canvas->BrushColor = clBlue;
    canvas->FillRect({d.Right - 2, d.Top, d.Right, d.Bottom});
}

// The header reaches the control's painting interface through its owning list view.
ILumePaintOwner* TLumeHeader::PaintOwner() const { return LumeOwnerAs<ILumePaintOwner>(OwnerListview); }

// The band the column buttons stand on, and the buttons that meet the rectangle.
void TLumeHeader::Paint(TLumeCanvas* canvas, const LumeRect& rect) {
    // Themed, the band is one plain header item over the whole header; otherwise the header
    // rectangle is filled with the header colour, shifted by the horizontal scroll offset.
    if (PaintOwner()->DrawWithThemes()) {
        canvas->ThemePart(LumeHeaderItem, 1, DisplayRect);
    } else {
        canvas->BrushStyle = LumeBrushStyle::Solid;
        canvas->BrushColor = Color;
        canvas->FillRect(HeaderRect().Offset(PaintOwner()->OwnerScrollbars()->OffsetX(), 0));
    }
    for (TLumeColumn* column = FirstColumnInRect(rect); column; column = NextColumnInRect(column, rect))
        if (Columns->ColumnView) {
            canvas->RemoveClip();
            Columns->ColumnView->Paint(column, canvas);
        }
}

}  // namespace lume
