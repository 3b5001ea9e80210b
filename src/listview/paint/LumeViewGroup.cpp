// The group painter: header and footer margins with caption, expand
// button, check box, image and band; the bands of the side margins.
#include "listview/paint/LumeViews.h"

#include "listview/LumeOwner.h"
#include "listview/model/LumeGroup.h"
#include "listview/paint/LumeBlend.h"
#include "listview/paint/LumeColors.h"
#include "listview/paint/LumeGlyphs.h"
#include "listview/paint/LumePaintInfo.h"
#include "listview/paint/LumePaintOwner.h"
#include "listview/paint/LumeText.h"

#include <cmath>

namespace lume {

// Maps a paint pass to the area of the group it draws: the header band for egpTop, the footer band
// for egpBottom, the side margin rects for egpLeft and egpRight. Any other pass value, such as
// egpWholeAgain used by PaintFocusRect, gets the whole display rect.
LumeRect TLumeViewGroup::PassRect(TLumeGroup* group, int pass) {
    switch (pass) {
    case egpTop: return group->HeaderBand();
    case egpBottom: return group->FooterBand();
    case egpLeft: return group->LeftMarginRect();
    case egpRight: return group->RightMarginRect();
    default: return group->DisplayRect;
    }
}

// Reserves room for the larger of the expanded and collapsed bitmaps in each dimension, so the
// layout stays the same when the group toggles; e.g. 9x9 and 11x7 give 11x9. If either bitmap is
// null, both sizes are zero.
void TLumeViewGroup::ExpandButtonSize(TLumeGroup*, int& width, int& height) {
    const QImage& expand = Owner()->ExpandBitmap(true);
    const QImage& collapse = Owner()->ExpandBitmap(false);
    if (expand.isNull() || collapse.isNull()) {
        width = height = 0;
        return;
    }
    width = std::max(expand.width(), collapse.width());
    height = std::max(expand.height(), collapse.height());
}

// When the custom image handler claims the drawing, it also supplies the size. Otherwise the size
// comes from the image list, and stays 0x0 when there is no list or the group's image index is
// negative.
void TLumeViewGroup::ImageSize(TLumeGroup* group, int& width, int& height) {
    ILumePaintOwner* lv = Owner();
    width = height = 0;
    bool custom = false;
    lv->DoGroupImageDrawIsCustom(group, custom);
    if (custom) {
        lv->DoGroupImageGetSize(group, width, height);
        return;
    }
    TLumeImageList* list = group->GetColumnImageList(0, 0);
    if (list && group->ImageIndex() >= 0) {
        width = list->Width();
        height = list->Height();
    }
}

namespace {

// Places the band line inside margin r: BandMargin above r's bottom, BandThickness tall, spanning
// the full width or BandLength from the left edge, then shifted right by BandIndent. E.g. r =
// {0,0,200,30}, margin 2, thickness 3, length 50, indent 4, not full width gives {4,25,54,28}.
LumeRect MarginBand(const TLumePaintInfoBaseGroup& paint, const LumeRect& r) {
    const int right = paint.BandFullWidth ? r.Right : r.Left + paint.BandLength;
    return LumeRect{r.Left, r.Bottom - paint.BandMargin - paint.BandThickness, right, r.Bottom - paint.BandMargin}
        .Offset(paint.BandIndent, 0);
}

}  // namespace

// Lays out a header or footer from left to right: expand button, check box, icon, then a label
// taking the rest. A missing element becomes a zero-width rect at the previous element's right
// edge, so the next one still chains from it. Side margins only get a band rect. r is reset first,
// so any rect a pass does not compute stays empty.
void TLumeViewGroup::CalculateRects(TLumeGroup* group, int pass, TLumeCanvas* canvas, TLumeRectArrayObject& r) {
    if (!group->Initialized()) group->SetInitialized(true);
    r = {};
    const LumeRect pr = PassRect(group, pass);
    r.PassRect = pr;
    r.GroupClientRect = group->ClientRect();
    const TLumePaintInfoBaseGroup& paint = group->GroupPaint();
    if (pass == egpTop || pass == egpBottom) {
        int bw = 0, bh = 0;
        ExpandButtonSize(group, bw, bh);
        // Only the header of an expandable group gets a button; footers and other headers get zero
        // width at pr.Left.
        if (pass == egpTop && paint.Expandable)
            r.ExpandButtonRect = {pr.Left + paint.ExpandImageIndent, pr.Top, pr.Left + paint.ExpandImageIndent + bw,
                                  pr.Bottom};
        else
            r.ExpandButtonRect = {pr.Left, pr.Top, pr.Left, pr.Bottom};
        if (pass == egpTop && paint.CheckType != TLumeCheckType::ectNone) {
            // The glyph box comes from CheckBoundManager for the check size and sits CheckIndent
            // right of the button, centred vertically; e.g. pass height 24 and glyph height 13
            // give a top offset of 5.
            const LumeRect g = CheckBoundManager().Bound(paint.CheckSize);
            r.CheckRect = g.Offset(r.ExpandButtonRect.Right + paint.CheckIndent, pr.Top + (pr.Height() - g.Height()) / 2);
        } else {
            r.CheckRect = {r.ExpandButtonRect.Right, pr.Top, r.ExpandButtonRect.Right, pr.Bottom};
        }
        // A negative group image index leaves a zero-width icon slot; otherwise the slot starts
        // ImageIndent right of the check rect and is as wide as ImageSize reports.
        if (group->ImageIndex() < 0) {
            r.IconRect = {r.CheckRect.Right, r.CheckRect.Top, r.CheckRect.Right, r.CheckRect.Bottom};
        } else {
            int iw = 0, ih = 0;
            ImageSize(group, iw, ih);
            const int left = r.CheckRect.Right + paint.ImageIndent;
            r.IconRect = {left, pr.Top, left + iw, pr.Bottom};
        }
        r.LabelRect = {r.IconRect.Right + paint.CaptionIndent, r.ExpandButtonRect.Top, pr.Right,
                       r.ExpandButtonRect.Bottom};
        // Without a canvas the text size stays empty, so TextRect collapses to a zero-size rect at
        // the label's top-left. With one, measuring uses the same font as painting, including any
        // change made by DoGroupPaintText, and the extent is clipped to the label.
        QSize text;
        if (canvas) {
            PrepareTextFont(group, canvas);
            const QString caption = group->Caption();
            text = caption.isEmpty() ? QSize() : canvas->TextExtent(caption);
        }
        r.TextRect = {r.LabelRect.Left, r.LabelRect.Top, std::min(r.LabelRect.Left + text.width(), r.LabelRect.Right),
                      std::min(r.LabelRect.Top + text.height(), r.LabelRect.Bottom)};
        // Horizontal alignment shifts the clipped text inside the label; e.g. label width 120 and
        // text width 40, centred, move it 40 right.
        if (paint.Alignment == TAlignment::taRightJustify)
            r.TextRect = r.TextRect.Offset(r.LabelRect.Width() - r.TextRect.Width(), 0);
        else if (paint.Alignment == TAlignment::taCenter)
            r.TextRect = r.TextRect.Offset((r.LabelRect.Width() - r.TextRect.Width()) / 2, 0);
        // Bottom alignment keeps the text above the band: pass height 30, text height 14,
        // thickness 3 and margin 2 move it down 11.
        if (paint.VAlignment == TLumeVAlignment::evaBottom)
            r.TextRect = r.TextRect.Offset(0, pr.Height() - r.TextRect.Height() - paint.BandThickness - paint.BandMargin);
        else if (paint.VAlignment == TLumeVAlignment::evaCenter)
            r.TextRect = r.TextRect.Offset(0, (pr.Height() - r.TextRect.Height()) / 2);
        // BandRect stays empty when the band is disabled, and PaintBand returns on an empty
        // BandRect.
        if (paint.BandEnabled) r.BandRect = MarginBand(paint, pr);
    } else if (pass == egpLeft || pass == egpRight) {
        // The side bands run from the top of the header band to the bottom of the footer band, so
        // they meet the horizontal bands. The left band spans from the margin's centre line to its
        // right edge, the right band from its left edge to the centre line; e.g. margin width 20
        // and thickness 4 give an inset of 8.
        const LumeRect tb = MarginBand(paint, group->HeaderBand());
        const LumeRect bb = MarginBand(paint, group->FooterBand());
        const int inset = (pr.Width() - paint.BandThickness) / 2;
        if (pass == egpLeft)
            r.BandRect = {pr.Left + inset, tb.Top, pr.Right, bb.Bottom - 1};
        else
            r.BandRect = {pr.Left, tb.Top, pr.Right - inset, bb.Bottom - 1};
    }
}

// Starts from the owner's group font and font colour with a clear brush, and switches to the
// highlight text colour only when both the group and the owner have focus. DoGroupPaintText comes
// last, so the handler can override any of these settings.
void TLumeViewGroup::PrepareTextFont(TLumeGroup* group, TLumeCanvas* canvas) {
    ILumePaintOwner* lv = Owner();
    canvas->Font = lv->OwnerGroupFont();
    canvas->FontColor = lv->OwnerFontColor();
    canvas->BrushStyle = LumeBrushStyle::Clear;
    if (group->Focused() && lv->Focused()) canvas->FontColor = clHighlightText;
    if (group->Bold()) canvas->Font.setBold(true);
    lv->DoGroupPaintText(group, canvas);
}

// Check box and selection fill are drawn before the text so the caption lies over the highlight;
// band, expand button and image follow. LumeCanvasSave keeps the canvas state for the whole call.
void TLumeViewGroup::Paint(TLumeGroup* group, int pass, TLumeCanvas* canvas) {
    // An empty pass rect, e.g. a zero-height footer, skips the layout work entirely.
    if (PassRect(group, pass).IsEmpty()) return;
    LumeCanvasSave save(this, canvas);
    TLumeRectArrayObject r;
    CalculateRects(group, pass, canvas, r);
    // Its text handler may have emptied the list: the group goes unpainted.
    if (group->Destroying()) return;
    if (pass == egpTop) PaintCheckBox(group, canvas, r);
    PaintSelection(group, canvas, r);
    PaintFocusRect(group, pass, canvas, r);
    PaintText(group, pass, canvas, r);
    // PaintText goes through PrepareTextFont and so through the text handler again, hence the
    // second check before anything else is drawn.
    if (group->Destroying()) return;
    PaintBand(group, pass, canvas, r);
    if (pass == egpTop) PaintExpandButton(group, canvas, r);
    if (pass == egpTop || pass == egpBottom) PaintImage(group, pass, canvas, r);
}

void TLumeViewGroup::PaintCheckBox(TLumeGroup* group, TLumeCanvas* canvas, const TLumeRectArrayObject& r) {
    ILumePaintOwner* lv = Owner();
    const TLumePaintInfoBaseGroup& paint = group->GroupPaint();
    // The pressed face shows only while the owner is in the check-pending state for this very
    // group. Hot and pressed exclude each other: when both flags are set, neither look is used.
    const bool pressedFace = (lv->OwnerStates() & ebcsCheckPending) && lv->CheckPendingObject() == group;
    PaintCheck(paint.CheckType, canvas, r.CheckRect, group->Enabled(), group->Checked(), pressedFace, paint.CheckFlat,
               group->CheckHot() && !group->CheckPending(), group->CheckPending() && !group->CheckHot(),
               paint.CheckSize);
}

// Fills the text rect grown by 2 px on each side with the highlight colour; unselected groups,
// empty text rects and empty captions are skipped.
void TLumeViewGroup::PaintSelection(TLumeGroup* group, TLumeCanvas* canvas, const TLumeRectArrayObject& r) {
    if (!group->Selected() || r.TextRect.IsEmpty() || group->Caption().isEmpty()) return;
    canvas->BrushStyle = LumeBrushStyle::Solid;
    canvas->BrushColor = clHighlight;
    canvas->FillRect(Inflate(r.TextRect, 2, 2));
}

void TLumeViewGroup::PaintFocusRect(TLumeGroup* group, int pass, TLumeCanvas* canvas, const TLumeRectArrayObject& r) {
    // Only the egpWholeAgain pass draws the focus rectangle, 4 px inside the whole group rect.
    if (pass != egpWholeAgain || !group->Focused() || r.PassRect.IsEmpty()) return;
    canvas->BrushColor = Owner()->OwnerColor();
    canvas->FontColor = clBlack;
    canvas->DrawFocusRect(Inflate(r.PassRect, -4, -4));
}

// The header shows the group caption with the group's alignment. The footer shows the footer
// margin's caption and takes its alignment from the footer's own paint info, else from the owner's
// default footer paint info, else keeps the group's.
void TLumeViewGroup::PaintText(TLumeGroup* group, int pass, TLumeCanvas* canvas, const TLumeRectArrayObject& r) {
    if (r.TextRect.IsEmpty() || group->Caption().isEmpty()) return;
    if (pass != egpTop && pass != egpBottom) return;
    PrepareTextFont(group, canvas);
    TAlignment align = group->GroupPaint().Alignment;
    TLumeVAlignment valign = group->GroupPaint().VAlignment;
    QString caption = group->Caption();
    if (pass == egpBottom) {
        TCustomLumeFooterMargin* footer = group->GroupPaint().MarginBottom();
        caption = footer->Caption();
        const TLumePaintInfoBaseGroup* own = footer->PaintInfo.get();
        if (!own) own = Owner()->PaintInfoGroup()->MarginBottom()->PaintInfo.get();
        if (own) {
            align = own->Alignment;
            valign = own->VAlignment;
        }
    }
    // The caption is drawn on one line and cut with an ellipsis when it does not fit.
    uint32_t flags = wtfSingleLine | wtfEndEllipsis;
    flags |= align == TAlignment::taRightJustify ? wtfRight : align == TAlignment::taCenter ? wtfCenter : wtfLeft;
    flags |= valign == TLumeVAlignment::evaBottom ? wtfBottom : valign == TLumeVAlignment::evaCenter ? wtfVCenter : wtfTop;
    LumeRect text = r.TextRect;
    DrawWideTextInRect(canvas, caption, text, flags, 1);
}

// Blended horizontal bands are drawn as one 1-px vertical line per x, with each colour channel
// interpolated between BandColor and BandColorFade; solid ones as BandThickness horizontal lines.
// Side bands draw a bracket: two horizontal arms, a vertical edge and two corners of radius
// BandRadius, one ring per thickness step.
void TLumeViewGroup::PaintBand(TLumeGroup* group, int pass, TLumeCanvas* canvas, const TLumeRectArrayObject& r) {
    const TLumePaintInfoBaseGroup& paint = group->GroupPaint();
    if (!paint.BandEnabled || r.BandRect.IsEmpty()) return;
    const LumeRect& band = r.BandRect;
    const LumeRect& pr = r.PassRect;
    const int t = paint.BandThickness;
    const int rad = paint.BandRadius;
    if (pass == egpTop || pass == egpBottom) {
        if (paint.BandBlended && paint.BandLength > 0) {
            const int n = paint.BandFullWidth ? pr.Width() : paint.BandLength;
            if (n == 0) return;
            const TColor c1 = ColorToRGB(paint.BandColor);
            const TColor c2 = ColorToRGB(paint.BandColorFade);
            // Reads one byte of the RGB value: shift 0, 8 and 16 select the three colour channels.
            auto channel = [](TColor c, int shift) { return double((c >> shift) & 0xFF); };
            const int x0 = paint.BandFullWidth ? pr.Left : band.Left;
            for (int k = 0; k <= n; ++k) {
                TColor color = c1;
                if (k >= 1) {
                    color = 0;
                    for (int shift : {0, 8, 16}) {
                        // Trace: channel 0 in c1 and 200 in c2 with n = 100 give step 2, so k = 51
                        // yields 100. Both k = 0 and k = 1 draw in c1.
                        const double step = (channel(c2, shift) - channel(c1, shift)) / n;
                        const int v = int(std::nearbyint(channel(c1, shift) + (k - 1) * step));
                        color |= TColor(std::clamp(v, 0, 255)) << shift;
                    }
                }
                canvas->PenColor = color;
                canvas->Line({x0 + k, band.Top}, {x0 + k, band.Top + t});
            }
        } else {
            canvas->PenColor = paint.BandColor;
            const int from = paint.BandFullWidth ? pr.Left : band.Left;
            const int to = paint.BandFullWidth ? pr.Right : band.Left + paint.BandLength;
            for (int i = 0; i < t; ++i) canvas->Line({from, band.Top + i}, {to, band.Top + i});
        }
        return;
    }
    const int left = band.Left, top = band.Top, right = band.Right, bottom = band.Bottom;
    if (pass == egpLeft) {
        canvas->PenColor = paint.BandColor;
        for (int i = 0; i < t; ++i) {
            canvas->Line({left + rad, top + i}, {right + 1, top + i});
            canvas->Line({left + rad, bottom - i}, {right + 1, bottom - i});
            canvas->Line({left + i, top + rad}, {left + i, bottom - rad + 1});
            // Angles are start and sweep in degrees: the top-left corner covers 90 to 180, the
            // bottom-left 180 to 270. The radius shrinks by one per step so the thickness grows
            // inward.
            canvas->Arc({left + rad, top + rad}, rad - i, 90, 90);
            canvas->Arc({left + rad, bottom - rad}, rad - i, 180, 90);
        }
    } else if (pass == egpRight) {
        // A blended right band uses the fade colour, the end colour of the horizontal gradient;
        // its corners cover 0 to 90 at the top and 270 to 360 at the bottom.
        canvas->PenColor = paint.BandBlended ? paint.BandColorFade : paint.BandColor;
        for (int i = 0; i < t; ++i) {
            canvas->Line({left, top + i}, {right - rad + 1, top + i});
            canvas->Line({left, bottom - i}, {right - rad + 1, bottom - i});
            canvas->Line({right - i, top + rad}, {right - i, bottom - rad + 1});
            canvas->Arc({right - rad, top + rad}, rad - i, 0, 90);
            canvas->Arc({right - rad, bottom - rad}, rad - i, 270, 90);
        }
    }
}

// Themed drawing, unless the owner has custom expand buttons, draws the opened or closed tree
// glyph and returns before the Expandable check.
void TLumeViewGroup::PaintExpandButton(TLumeGroup* group, TLumeCanvas* canvas, const TLumeRectArrayObject& r) {
    ILumePaintOwner* lv = Owner();
    if (lv->DrawWithThemes() && !lv->HasCustomExpandButtons()) {
        canvas->ThemePart(group->Expanded() ? LumeTreeGlyphOpened : LumeTreeGlyphClosed, 1, r.ExpandButtonRect);
        return;
    }
    if (!group->GroupPaint().Expandable) return;
    // The bitmap is picked by the negated expanded state and centred in the button rect; e.g. rect
    // width 11 and image width 9 give an offset of 1.
    const QImage& image = lv->ExpandBitmap(!group->Expanded());
    if (image.isNull()) return;
    canvas->DrawImage(r.ExpandButtonRect.Left + (r.ExpandButtonRect.Width() - image.width()) / 2,
                      r.ExpandButtonRect.Top + (r.ExpandButtonRect.Height() - image.height()) / 2, image);
}

// A custom handler draws the image itself, gets the whole rect set and the alpha blender.
// Otherwise nothing is drawn without a list or with a negative group image index, in either pass;
// the footer then uses its own index and overlay. The overlay goes to Draw one higher, where 0
// means none.
void TLumeViewGroup::PaintImage(TLumeGroup* group, int pass, TLumeCanvas* canvas, const TLumeRectArrayObject& r) {
    ILumePaintOwner* lv = Owner();
    bool custom = false;
    lv->DoGroupImageDrawIsCustom(group, custom);
    if (custom) {
        lv->DoGroupImageDraw(group, canvas, r, &AlphaBlender());
        return;
    }
    TLumeImageList* list = group->GetColumnImageList(0, 0);
    if (!list || group->ImageIndex() < 0) return;
    TCustomLumeFooterMargin* footer = group->GroupPaint().MarginBottom();
    const int index = pass == egpTop ? group->ImageIndex() : footer->ImageIndex;
    const int overlay = pass == egpTop ? group->ImageOverlayIndex() : footer->ImageOverlayIndex;
    if (index < 0) return;
    list->Draw(canvas, r.IconRect.Left + (r.IconRect.Width() - list->Width()) / 2,
               r.IconRect.Top + (r.IconRect.Height() - list->Height()) / 2, index, overlay >= 0 ? overlay + 1 : 0,
               false, 0);
}

}  // namespace lume
