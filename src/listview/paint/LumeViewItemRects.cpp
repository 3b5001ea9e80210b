// The rectangles of an item in each view style.
#include "listview/paint/LumeViews.h"

#include "listview/LumeSelection.h"
#include "listview/layout/LumeHeader.h"
#include "listview/model/LumeColumn.h"
#include "listview/model/LumeGroup.h"
#include "listview/paint/LumeColors.h"
#include "listview/paint/LumeGlyphs.h"
#include "listview/paint/LumePaintOwner.h"
#include "listview/paint/LumeText.h"

#include <cmath>

namespace lume {

namespace {

// A null column counts as index 0, so a call made without a column reads the item's first caption
// and image list.
int ColumnIndex(TLumeColumn* column) { return column ? column->Index() : 0; }

// Only right and centre alignment get their own flag; taLeftJustify and any other value fall
// through to wtfLeft.
uint32_t AlignFlag(TAlignment a) {
    switch (a) {
    case TAlignment::taRightJustify: return wtfRight;
    case TAlignment::taCenter: return wtfCenter;
    default: return wtfLeft;
    }
}

// Only bottom and centre get their own flag; evaTop and any other value fall through to wtfTop.
uint32_t VAlignFlag(TLumeVAlignment a) {
    switch (a) {
    case TLumeVAlignment::evaBottom: return wtfBottom;
    case TLumeVAlignment::evaCenter: return wtfVCenter;
    default: return wtfTop;
    }
}

// Rounds to the nearest integer, halves to even.
int RoundEven(double v) { return int(std::nearbyint(v)); }

// Inflates by d on both axes; the callers here pass -2 to inset a rectangle and 2 to outset it.
LumeRect Grow(const LumeRect& r, int d) { return Inflate(r, d, d); }

// The check box below the image, as icons and thumbnails place it.
LumeRect CheckBelow(const TLumePaintInfoBasic& paint, const LumeRect& bounds, const LumeRect& icon) {
    // With no check box the check rectangle is a zero-width strip at bounds.Left, from the icon's
    // bottom to the bounds' bottom, so CheckRect.Right equals bounds.Left and the label starts at
    // the left edge.
    if (paint.CheckType == TLumeCheckType::ectNone) return {bounds.Left, icon.Bottom, bounds.Left, bounds.Bottom};
    // The check box sits CheckIndent in from the left edge and one pixel below the icon rectangle.
    const LumeRect g = CheckBoundManager().Bound(paint.CheckSize);
    return g.Offset(bounds.Left + paint.CheckIndent, icon.Bottom + 1);
}

}  // namespace

// Stacks the image above the caption: the icon is centred horizontally, and the check box and
// label follow below it. The caption is measured twice, once unlimited (-1) and once for two
// lines, matching the two values PaintTextLines returns.
void TLumeViewIconItem::CalcRects(TLumeItem* item, TLumeColumn* column, TLumeCanvas* canvas,
                                  TLumeRectArrayObject& r, QSize image) {
    const TLumePaintInfoBasic& paint = item->Paint();
    r.BoundsRect = item->DisplayRect;
    // Everything below is laid out from this bounds rectangle, which starts one pixel right of the
    // display rectangle.
    r.BoundsRect.Left += 1;
    const LumeRect& b = r.BoundsRect;
    // Centres the image: with a bounds width of 80 and an image width of 32, left is b.Left + 24.
    const int left = b.Left + (b.Width() - image.width()) / 2;
    // The icon rectangle starts 2 px below the top and is 4 px taller than the image.
    r.IconRect = {left, b.Top + 2, left + image.width(), b.Top + 2 + image.height() + 4};
    r.CheckRect = CheckBelow(paint, b, r.IconRect);
    // The label starts at the check box's right edge, which with no check box is b.Left.
    r.LabelRect = {r.CheckRect.Right, r.IconRect.Bottom + 1, b.Right, b.Bottom};
    r.TextRect = r.FullTextRect = Grow(r.LabelRect, -2);
    // Without a canvas, TextRect and FullTextRect stay as the label inset by 2.
    if (canvas) {
        PrepareTextFont(item, canvas, item->Selected());
        const QString caption = item->Captions(ColumnIndex(column));
        const uint32_t flags = wtfCalcRect | wtfCalcClampWidth | wtfCenter | VAlignFlag(TextVAlignment(item, column));
        // The flags include wtfCalcRect and the rectangle is passed in, so each call adjusts it to
        // the measured text. FullTextRect gets the unlimited measure and TextRect the two-line
        // one.
        DrawWideTextInRect(canvas, caption, r.FullTextRect, flags, -1);
        DrawWideTextInRect(canvas, caption, r.TextRect, flags, 2);
    }
    r.SelectionRect = Grow(r.TextRect, 2);
    r.FullFocusSelRect = Grow(r.FullTextRect, 2);
    // Click and drag selection both cover the icon plus the two-line text.
    r.ClickSelectBoundsRect = r.DragSelectBoundsRect = r.IconRect.United(r.TextRect);
    // Invalidation uses the full text, so a focus change repaints the caption's longer, focused
    // form too.
    r.FocusChangeInvalidRect = r.IconRect.United(r.FullFocusSelRect);
    r.EditRect = r.FullTextRect;
}

// Spans the bounds width less 2 px on each side, from the icon's top to 4 px below its bottom.
LumeRect TLumeViewIconItem::IconHitRect(TLumeItem*, const TLumeRectArrayObject& r) {
    return {r.BoundsRect.Left + 2, r.IconRect.Top, r.BoundsRect.Right - 2, r.IconRect.Bottom + 4};
}

// A focused item in a focused owner paints its whole caption (-1); every other item paints at most
// two lines.
int TLumeViewIconItem::PaintTextLines(TLumeItem* item, TLumeColumn*) {
    return item->Focused() && Owner()->Focused() ? -1 : 2;
}

// In these views the cell is the item's whole display rectangle, whatever the column.
LumeRect TLumeViewSmallIconItem::CellRect(TLumeItem* item, TLumeColumn*) { return item->DisplayRect; }

TAlignment TLumeViewSmallIconItem::TextAlignment(TLumeItem*, TLumeColumn* column) {
    return column ? column->Alignment() : TAlignment::taLeftJustify;
}

TLumeVAlignment TLumeViewSmallIconItem::TextVAlignment(TLumeItem*, TLumeColumn* column) {
    return column ? column->ColumnPaint().VAlignment : TLumeVAlignment::evaCenter;
}

// Lays out check box, icon and caption in a row, each centred vertically in the cell.
void TLumeViewSmallIconItem::CalcRects(TLumeItem* item, TLumeColumn* column, TLumeCanvas* canvas,
                                       TLumeRectArrayObject& r, QSize image) {
    const TLumePaintInfoBasic& paint = item->Paint();
    TLumeHeader& header = *Owner()->OwnerHeader();
    TLumeColumn* cellColumn = column;
    // Without a column, the cell comes from the first column by position, while index stays 0
    // through ColumnIndex(nullptr).
    if (!cellColumn && !header.ColumnsByPosition.empty()) cellColumn = header.ColumnsByPosition.front();
    r.BoundsRect = CellRect(item, cellColumn);
    const LumeRect& b = r.BoundsRect;
    const int index = ColumnIndex(column);

    // Only column index 0 shows a check box. With a cell 20 tall and a glyph 13 tall, the glyph's
    // top is b.Top + 3 (integer division).
    if (index == 0 && paint.CheckType != TLumeCheckType::ectNone) {
        const LumeRect g = CheckBoundManager().Bound(paint.CheckSize);
        r.CheckRect = g.Offset(b.Left + paint.CheckIndent, b.Top + (b.Height() - g.Height()) / 2);
    } else {
        r.CheckRect = {b.Left, b.Top, b.Left, b.Bottom};
    }
    // A negative image index gives a zero-width icon at the check box's right edge, so the caption
    // moves left.
    if (item->ImageIndexes(index) < 0) {
        r.IconRect = {r.CheckRect.Right, r.CheckRect.Top, r.CheckRect.Right, r.CheckRect.Bottom};
    } else {
        const int left = r.CheckRect.Right + paint.ImageIndent;
        const int top = b.Top + (b.Height() - image.height()) / 2;
        r.IconRect = {left, top, left + image.width(), top + image.height()};
    }
    // The label is set only when the cell leaves room past the icon and CaptionIndent; otherwise
    // it keeps the empty value CalculateRects cleared it to.
    if (b.Right - 1 > r.IconRect.Right + paint.CaptionIndent + 4)
        r.LabelRect = {r.IconRect.Right + paint.CaptionIndent + 2, b.Top, b.Right - 4, b.Bottom};
    QSize text;
    if (canvas) {
        PrepareTextFont(item, canvas, item->Selected());
        const QString caption = item->Captions(index);
        // An empty caption or a missing canvas leaves the text size at 0x0, so TextRect becomes a
        // zero-size rectangle centred in the label.
        text = caption.isEmpty() ? QSize(0, 0) : canvas->TextExtent(caption);
    }
    // Centres first and then moves only horizontally for the alignment. The text therefore stays
    // centred vertically, and left or right alignment puts it 2 px inside the label edge.
    r.TextRect = CenterRectInRect(Grow(r.LabelRect, -2), {0, 0, text.width(), text.height()});
    switch (TextAlignment(item, column)) {
    case TAlignment::taLeftJustify: r.TextRect = r.TextRect.Offset(r.LabelRect.Left + 2 - r.TextRect.Left, 0); break;
    case TAlignment::taRightJustify:
        r.TextRect = r.TextRect.Offset(r.LabelRect.Right - 2 - r.TextRect.Right, 0);
        break;
    case TAlignment::taCenter: break;
    }
    r.FullTextRect = r.TextRect;
    r.SelectionRect = r.FullFocusSelRect = Grow(r.TextRect, 2);
    r.ClickSelectBoundsRect = r.IconRect.United(r.SelectionRect);
    // The drag rectangle loses 15% of the click width on each side: a width of 100 gives a trim of
    // 15. A rubber band must therefore reach further in than a click does.
    const int trim = RoundEven(r.ClickSelectBoundsRect.Width() * 0.15);
    r.DragSelectBoundsRect = r.ClickSelectBoundsRect;
    r.DragSelectBoundsRect.Left += trim;
    r.DragSelectBoundsRect.Right -= trim;
    r.FocusChangeInvalidRect = r.IconRect.United(r.FullTextRect);
    r.EditRect = r.FullTextRect;
}

// Horizontally the hit area spans icon and text; vertically it spans the whole bounds height.
LumeRect TLumeViewSmallIconItem::TextHitRect(TLumeItem*, const TLumeRectArrayObject& r) {
    LumeRect hit = r.IconRect.United(r.TextRect);
    hit.Top = r.BoundsRect.Top;
    hit.Bottom = r.BoundsRect.Bottom;
    return hit;
}

// Narrows the display rectangle to the column's horizontal extent. When the item has a group, the
// first column by position starts at the group's left margin size, and the last column gives up
// the group's right margin.
LumeRect TLumeViewReportItem::CellRect(TLumeItem* item, TLumeColumn* column) {
    LumeRect cell = item->DisplayRect;
    if (!column) return cell;
    cell.Left = column->DisplayRect.Left;
    cell.Right = column->DisplayRect.Right;
    TLumeGroup* group = item->OwnerGroup();
    if (column->Position() == 0 && group) cell.Left = group->MarginLeftSize();
    if (column->Position() + 1 == Owner()->OwnerHeader()->Columns->Count() && group)
        cell.Right -= group->MarginRightSize();
    return cell;
}

LumeRect TLumeViewReportItem::TextHitRect(TLumeItem* item, const TLumeRectArrayObject& r) {
    LumeRect hit = TLumeViewSmallIconItem::TextHitRect(item, r);
    // With full-row select, any point across the row, from the group's left margin (or 0) to the
    // display rectangle's right edge, hits the text.
    if (FullRowSelect()) {
        hit.Left = item->OwnerGroup() ? item->OwnerGroup()->MarginLeftSize() : 0;
        hit.Right = item->DisplayRect.Right;
    }
    return hit;
}

bool TLumeViewReportItem::FullRowSelect() { return Owner()->Selection()->FullRowSelect; }

// The hit tests compute rectangles for the header's FirstColumn().
TLumeColumn* TLumeViewReportItem::HitColumn() { return Owner()->OwnerHeader()->FirstColumn(); }

// When the base lookup finds no list, this falls back to the item's column image list, passing 1
// as the second argument.
TLumeImageList* TLumeViewThumbnailItem::ImageList(TLumeColumn* column, TLumeItem* item) {
    TLumeImageList* list = TLumeViewItem::ImageList(column, item);
    return list ? list : item->GetColumnImageList(ColumnIndex(column), 1);
}

int TLumeViewThumbnailItem::PaintTextLines(TLumeItem* item, TLumeColumn*) {
    return item->Focused() && Owner()->Focused() ? -1 : 2;
}

// Ignores the image size: the icon fills the bounds except for two font heights reserved at the
// bottom for the caption. Bounds 120 tall with a font height of 15 give an icon 90 tall.
void TLumeViewThumbnailItem::CalcRects(TLumeItem* item, TLumeColumn* column, TLumeCanvas* canvas,
                                       TLumeRectArrayObject& r, QSize) {
    const TLumePaintInfoBasic& paint = item->Paint();
    r.BoundsRect = Grow(item->DisplayRect, -paint.Border);
    int fontHeight = 0;
    if (canvas) {
        // The reserve is measured with the owner's font before PrepareTextFont runs. Without a
        // canvas, fontHeight stays 0 and the icon takes the whole bounds.
        canvas->Font = Owner()->OwnerFont();
        fontHeight = canvas->TextMetrics().Height;
    }
    r.IconRect = r.BoundsRect;
    r.IconRect.Bottom -= 2 * fontHeight;
    r.CheckRect = CheckBelow(paint, r.BoundsRect, r.IconRect);
    r.LabelRect = {r.CheckRect.Right + paint.CaptionIndent, r.IconRect.Bottom + 1, r.BoundsRect.Right,
                   r.BoundsRect.Bottom};
    r.TextRect = r.FullTextRect = Grow(r.LabelRect, -2);
    if (canvas) {
        PrepareTextFont(item, canvas, item->Selected());
        const QString caption = item->Captions(ColumnIndex(column));
        const uint32_t flags = wtfCalcRect | wtfCalcClampWidth | AlignFlag(TextAlignment(item, column)) |
                               VAlignFlag(TextVAlignment(item, column));
        DrawWideTextInRect(canvas, caption, r.FullTextRect, flags, -1);
        DrawWideTextInRect(canvas, caption, r.TextRect, flags, 2);
    }
    r.SelectionRect = Grow(r.TextRect, 2);
    r.FullFocusSelRect = Grow(r.FullTextRect, 2);
    r.FocusChangeInvalidRect = r.IconRect.United(r.FullFocusSelRect);
    r.EditRect = r.FullTextRect;
}

// Only drag selection is overridden here. A disabled item never matches, and the band must meet
// the icon hit rectangle shrunk by 10% of its width on every side: width 100 gives d = 10.
bool TLumeViewThumbnailItem::HitTestRect(TLumeItem* item, const LumeRect& rect, bool dragSelect) {
    if (!dragSelect) return TLumeViewItem::HitTestRect(item, rect, dragSelect);
    if (!item->Enabled()) return false;
    TLumeRectArrayObject r;
    // Rectangles are computed with no column, on the owner's measuring canvas, because no paint
    // pass is running.
    CalculateRects(item, nullptr, Owner()->MeasureCanvas(), r);
    const LumeRect icon = IconHitRect(item, r);
    const int d = RoundEven(icon.Width() * 0.1);
    return rect.Meets(Grow(icon, -d));
}

bool TLumeViewThumbnailItem::HitTestPoint(TLumeItem* item, LumePoint point, bool dragSelect) {
    if (!dragSelect) return TLumeViewItem::HitTestPoint(item, point, dragSelect);
    // A point becomes a 1x1 rectangle, so point and rectangle drag hits follow the same rule.
    return HitTestRect(item, {point.X, point.Y, point.X + 1, point.Y + 1}, true);
}

// Frames the thumbnail with a clear brush, so only outlines are drawn.
void TLumeViewThumbnailItem::PaintAfter(TLumeItem* item, TLumeColumn*, TLumeCanvas* canvas,
                                        const TLumeRectArrayObject& r) {
    ILumePaintOwner* lv = Owner();
    canvas->BrushStyle = LumeBrushStyle::Clear;
    if (item->Selected() || item->DropTarget()) {
        // The selection colour is used when the owner has focus or the item is a drop target;
        // otherwise the inactive colour is used.
        canvas->PenColor = lv->Focused() || item->DropTarget() ? lv->Selection()->Color : lv->Selection()->InactiveColor;
        // Three nested rectangles, each 1 px further in, give a 3 px selection frame.
        for (int i = 0; i < 3; ++i) canvas->Rectangle(Grow(r.IconRect, -i));
    } else {
        canvas->PenColor = item->Paint().BorderColor;
        canvas->Rectangle(r.IconRect);
    }
}

TLumeImageList* TLumeViewTileItem::ImageList(TLumeColumn* column, TLumeItem* item) {
    TLumeImageList* list = TLumeViewItem::ImageList(column, item);
    return list ? list : item->GetColumnImageList(ColumnIndex(column), 1);
}

// Unlike the small-icon version, the hit area reaches 2 px above and below the bounds.
LumeRect TLumeViewTileItem::TextHitRect(TLumeItem*, const TLumeRectArrayObject& r) {
    LumeRect hit = r.IconRect.United(r.TextRect);
    hit.Top = r.BoundsRect.Top - 2;
    hit.Bottom = r.BoundsRect.Bottom + 2;
    return hit;
}

// Places the check box and an icon column at the left, then fills the label with the caption
// followed by detail lines, stacked and measured until the label's height runs out.
void TLumeViewTileItem::CalcRects(TLumeItem* item, TLumeColumn*, TLumeCanvas* canvas, TLumeRectArrayObject& r,
                                  QSize image) {
    ILumePaintOwner* lv = Owner();
    const TLumePaintInfoBasic& paint = item->Paint();
    r.BoundsRect = Grow(item->DisplayRect, -paint.Border);
    const LumeRect& b = r.BoundsRect;
    if (paint.CheckType != TLumeCheckType::ectNone) {
        const LumeRect g = CheckBoundManager().Bound(paint.CheckSize);
        r.CheckRect = g.Offset(b.Left + paint.CheckIndent, b.Top + (b.Height() - g.Height()) / 2);
    } else {
        r.CheckRect = {b.Left, b.Top, b.Left, b.Bottom};
    }
    const int iconLeft = r.CheckRect.Right + paint.ImageIndent;
    // The icon spans the full bounds height and is 4 px wider than the image.
    r.IconRect = {iconLeft, b.Top, iconLeft + image.width() + 4, b.Bottom};
    r.LabelRect = {r.IconRect.Right + paint.CaptionIndent + 2, b.Top, b.Right - 2, b.Bottom};
    r.TextRect = Grow(r.LabelRect, -2);

    int lines = item->DetailCount();
    // The owner may change the line count; a negative result is clamped to zero lines.
    lv->DoItemGetTileDetailCount(item, lines);
    std::vector<LumeRect> entries(std::max(0, lines));
    if (!entries.empty() && canvas) {
        PrepareTextFont(item, canvas, item->Selected());
        const uint32_t flags = wtfTop | wtfCalcRect | wtfCalcClampWidth | wtfEndEllipsis;
        auto captionOf = [&](int line) {
            int column = line == 0 ? 0 : item->Details(line);
            lv->DoItemGetTileDetail(item, line, column);
            return item->Captions(std::max(0, column));
        };
        QString first = captionOf(0);
        // An empty first caption is replaced by a space, so the first line is measured from a
        // non-empty string.
        if (first.isEmpty()) first = QStringLiteral(" ");
        entries[0] = r.LabelRect;
        DrawWideTextInRect(canvas, first, entries[0], flags, PaintTextLines(item, nullptr));
        // When the first line alone overflows the label it is zeroed, and the trimming below then
        // drops every line.
        if (entries[0].Bottom > r.LabelRect.Bottom) {
            entries[0] = {};
        } else {
            // Each detail line starts at the previous line's bottom and is limited to one line.
            // Measuring stops once the label is full or a line would overflow it, so later entries
            // stay default-constructed.
            for (size_t i = 1; i < entries.size() && entries[i - 1].Bottom < r.LabelRect.Bottom; ++i) {
                LumeRect line = r.LabelRect;
                line.Top = entries[i - 1].Bottom;
                DrawWideTextInRect(canvas, captionOf(int(i)), line, flags | wtfSingleLine, 1);
                if (line.Bottom > r.LabelRect.Bottom) break;
                entries[i] = line;
            }
        }
    }
    // Keeps only the leading run of non-zero, non-empty lines and drops everything from the first
    // gap onward.
    size_t kept = 0;
    while (kept < entries.size() && !entries[kept].IsZero() && !entries[kept].IsEmpty()) ++kept;
    entries.resize(kept);
    // TextRect becomes the union of the kept lines; with none kept, it stays the label inset by 2.
    if (!entries.empty()) {
        r.TextRect = entries[0];
        for (const LumeRect& e : entries) r.TextRect = r.TextRect.United(e);
    }
    int shift = 0;
    switch (paint.VAlignment) {
    // With a label 60 tall and text 30 tall, centre shifts by 15 and bottom by 30.
    case TLumeVAlignment::evaCenter: shift = (r.LabelRect.Height() - r.TextRect.Height()) / 2; break;
    case TLumeVAlignment::evaBottom: shift = r.LabelRect.Height() - r.TextRect.Height(); break;
    case TLumeVAlignment::evaTop: break;
    }
    r.TextRect = r.TextRect.Offset(0, shift);
    // The line rectangles move with TextRect, so PaintText draws each line where the union was
    // placed.
    for (LumeRect& e : entries) e = e.Offset(0, shift);
    r.TextRects = std::move(entries);
    r.FullTextRect = r.TextRect;
    r.SelectionRect = r.FullFocusSelRect = Grow(r.TextRect, 2);
    // Clicks hit from the icon's left edge to the text's right edge, over the full icon height.
    r.ClickSelectBoundsRect = {r.IconRect.Left, r.IconRect.Top, r.TextRect.Right, r.IconRect.Bottom};
    r.DragSelectBoundsRect = r.TextRect;
    // The drag rectangle drops the right 20% of the text width: width 100 gives 20.
    r.DragSelectBoundsRect.Right -= RoundEven(r.TextRect.Width() * 0.2);
    r.FocusChangeInvalidRect = r.IconRect.United(r.FullTextRect);
    r.EditRect = r.FullTextRect;
}

// Ignores the caption and lines arguments and redraws each stored line. Each line's column is
// resolved again the same way CalcRects resolved it, so the owner's tile-detail handler must give
// the same answer both times for text and rectangles to match.
void TLumeViewTileItem::PaintText(TLumeItem* item, TLumeColumn*, const QString&, TLumeCanvas* canvas,
                                  const TLumeRectArrayObject& r, int) {
    if (r.TextRects.empty()) return;
    ILumePaintOwner* lv = Owner();
    const uint32_t flags = wtfEndEllipsis | wtfTop | wtfLeft;
    for (size_t i = 0; i < r.TextRects.size(); ++i) {
        PrepareTextFont(item, canvas, item->Selected());
        int column = i == 0 ? 0 : item->Details(int(i));
        lv->DoItemGetTileDetail(item, int(i), column);
        LumeRect line = r.TextRects[i];
        // Only the first line may wrap, up to PaintTextLines lines; the detail lines stay
        // single-line, as they were measured.
        DrawWideTextInRect(canvas, item->Captions(std::max(0, column)), line, i == 0 ? flags : flags | wtfSingleLine,
                           i == 0 ? PaintTextLines(item, nullptr) : 1);
    }
}

}  // namespace lume
