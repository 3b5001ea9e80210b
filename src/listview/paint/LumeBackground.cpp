/*
 * Paints the control's background: a fill in the owner's colour and, when an image is set and
 * enabled, that image, optionally alpha-blended and colour-keyed, drawn once at the offset or
 * tiled over the client area. Setters store a value and invalidate the owner through Repaint.
 * TrackResize shifts the offset by the size change when OffsetTrack is set. PaintTo works on a
 * copy of the image, so blending and the alpha pass leave the stored image unchanged.
 */
#include "listview/paint/LumeBackground.h"

#include "listview/paint/LumeColors.h"
#include "listview/paint/LumeGlyphs.h"
#include "listview/paint/LumePaintOwner.h"

namespace lume {

void TLumeBackgroundManager::Repaint() {
    if (ILumePaintOwner* owner = Owner()) owner->InvalidateOwner(nullptr, false);
}

void TLumeBackgroundManager::SetImage(const QImage& image) {
    // Stored as ARGB32 so PaintTo can read scan lines as QRgb; a null image clears it.
    image_ = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32);
    Repaint();
}

void TLumeBackgroundManager::SetAlphaImage(const QImage& image) {
    alphaImage_ = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32);
    Repaint();
}

// Copies only these five fields and does not repaint.
void TLumeBackgroundManager::Assign(const TLumeBackgroundManager& source) {
    image_ = source.image_;
    enabled_ = source.enabled_;
    offsetX_ = source.offsetX_;
    offsetY_ = source.offsetY_;
    tile_ = source.tile_;
}

// E.g. widening from 300 to 340 moves offsetX_ by 40, so the image keeps its distance from the
// right edge.
void TLumeBackgroundManager::TrackResize(int oldWidth, int oldHeight, int newWidth, int newHeight) {
    if (!OffsetTrack || (oldWidth == newWidth && oldHeight == newHeight)) return;
    offsetX_ += newWidth - oldWidth;
    offsetY_ += newHeight - oldHeight;
}

void TLumeBackgroundManager::PaintTo(TLumeCanvas* canvas, const LumeRect& rect, bool fillIfNoImage) {
    ILumePaintOwner* lv = Owner();
    canvas->BrushStyle = LumeBrushStyle::Solid;
    canvas->BrushColor = lv->OwnerColor();
    // Without an enabled image the area is filled only when the caller asks.
    if (image_.isNull() || !enabled_) {
        if (fillIfNoImage) canvas->FillRect(rect);
        return;
    }
    canvas->FillRect(rect);
    QImage drawn = image_;
    if (alphaBlend_ && CpuSupportsMmx()) {
        const bool withColor = blendMode_ == TBlendMode::bmConstantAlphaAndColor;
        // Without the colour mode an alpha image of the same size is required; with it, an alpha
        // image is optional but must match in size if present.
        if (!withColor && (alphaImage_.isNull() || alphaImage_.size() != image_.size()))
            throw EAssertionFailed("Error: Background AlphaBlend mode requires an AlphaImage");
        if (withColor && !alphaImage_.isNull() && alphaImage_.size() != image_.size())
            throw EAssertionFailed("Error: Background AlphaBlend mode requires an AlphaImage");
        // The control's colour is the partner only when blending toward a
        // colour; as a bias it would darken the picture by an amount that
        // depends on the colour.
        const int last = withColor ? int(ColorToRGB(lv->OwnerColor())) : 0;
        BlendBitmapRect(&alphaImage_, &drawn, {0, 0, drawn.width(), drawn.height()}, {0, 0}, blendMode_, blendAlpha_,
                        last);
    }
    // Transparent: the bottom-left pixel's colour is left out; otherwise opaque.
    const QRgb key = drawn.pixel(0, drawn.height() - 1) & 0xFFFFFF;
    // Each pixel becomes 0 (fully transparent) when transparent_ is set and its RGB equals key;
    // otherwise its alpha is forced to 255.
    for (int y = 0; y < drawn.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(drawn.scanLine(y));
        for (int x = 0; x < drawn.width(); ++x)
            line[x] = transparent_ && (line[x] & 0xFFFFFF) == key ? 0 : (line[x] | 0xFF000000u);
    }
    const int w = drawn.width(), h = drawn.height();
    // Tiles are tested against rect inflated by one image width and height.
    const LumeRect update = Inflate(rect, w, h);
    if (!tile_) {
        canvas->DrawImage(offsetX_, offsetY_, drawn);
        return;
    }
    // E.g. w = 64: offsetX_ 100 gives 36 - 64 = -28, offsetX_ -100 gives -36, offsetX_ 0 gives 0,
    // so the first tile starts at or left of 0.
    int startX = offsetX_ % w;
    if (offsetX_ > 0) startX -= w;
    int startY = offsetY_ % h;
    if (offsetY_ > 0) startY -= h;
    // The two extra rows and columns cover the partial tiles at the start and end.
    const int rows = lv->ClientHeight() / h + 2;
    const int cols = lv->ClientWidth() / w + 2;
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col) {
            const LumeRect cell{startX + col * w, startY + row * h, startX + (col + 1) * w, startY + (row + 1) * h};
            if (cell.Meets(update)) canvas->DrawImage(cell.Left, cell.Top, drawn);
        }
}

}  // namespace lume
