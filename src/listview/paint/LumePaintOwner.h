// What the painters and paint settings ask of the control, and the events
// they fire. The control implements it; a paint object reaches it through
// Owner(), the header's band through TLumeHeader::PaintOwner().
#pragma once

#include "listview/LumeListviewEvents.h"
#include "listview/LumeTypes.h"

class QFont;

namespace lume {

class ILumeSelection;
class TLumeGlobalImageManager;
class TLumeHeader;
class TLumePaintInfoColumn;
class TLumePaintInfoGroup;
class TLumeScrollbarManager;

class ILumePaintOwner {
public:
    // The objects the control owns.
    virtual TLumeHeader* OwnerHeader() const = 0;
    virtual ILumeSelection* Selection() const = 0;
    virtual TLumeScrollbarManager* OwnerScrollbars() const = 0;
    virtual TLumeGlobalImageManager* OwnerGlobalImages() const = 0;
    virtual TLumePaintInfoGroup* PaintInfoGroup() const = 0;
    virtual TLumePaintInfoColumn* PaintInfoColumn() const = 0;

    // The window and measuring.
    virtual TLumeCanvas* MeasureCanvas() const = 0;
    virtual LumeRect ClientRect() const = 0;
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    // Whether the control has the keyboard focus.
    virtual bool Focused() const = 0;

    // The control's state and look.
    // LumeListviewState bits.
    virtual uint16_t OwnerStates() const = 0;
    virtual TLumeListStyle View() const = 0;
    // Whether the theme's painting is used.
    virtual bool DrawWithThemes() const = 0;
    // The control's colour, font and text colour, and the groups' font.
    virtual TColor OwnerColor() const = 0;
    virtual const QFont& OwnerFont() const = 0;
    virtual TColor OwnerFontColor() const = 0;
    virtual const QFont& OwnerGroupFont() const = 0;
    // How disabled and cut items are blended.
    virtual uint8_t OwnerDisabledBlendAlpha() const = 0;
    virtual TColor OwnerDisabledBlendColor() const = 0;
    // The bitmap of an expand (true) or collapse button: the application's, else the default.
    virtual const QImage& ExpandBitmap(bool expand) const = 0;
    virtual bool HasCustomExpandButtons() const = 0;

    // What the painters ask of the input.
    // The item being edited in place, if any.
    virtual TLumeItem* EditingItem() const = 0;
    // The look of an object the mouse is over: false when it is not the hot
    // one or hot-tracking is off.
    virtual bool HotTrackLook(const TLumeCollectionItem* object, TColor& color, bool& underline) const = 0;
    // The object whose check box a press went down on, if any.
    virtual TLumeCollectionItem* CheckPendingObject() const = 0;

    // A painter that fires a handler holds the freeing while it measures or
    // paints: a handler that changes the view replaces the painter, which is
    // freed when the last hold ends (TLumeFreeingHold).
    virtual void HoldFreeing() = 0;
    virtual void ReleaseFreeing() = 0;

    // Painting again.
    virtual void InvalidateHeader(bool immediate) = 0;
    // The rectangle (null: the whole window) painted again, now or later.
    virtual void InvalidateOwner(const LumeRect* rect, bool immediateUpdate) = 0;

    // The painters' events: the text, the custom images and the tile details.
    virtual void DoItemPaintText(TLumeItem* item, TLumeCanvas* canvas) = 0;
    virtual void DoGroupPaintText(TLumeGroup* group, TLumeCanvas* canvas) = 0;
    virtual void DoColumnPaintText(TLumeColumn* column, TLumeCanvas* canvas) = 0;
    virtual void DoItemImageDrawIsCustom(TLumeItem* item, TLumeColumn* column, bool& isCustom) = 0;
    virtual void DoItemImageGetSize(TLumeItem* item, TLumeColumn* column, int& width, int& height) = 0;
    virtual void DoItemImageDraw(TLumeItem* item, TLumeColumn* column, TLumeCanvas* canvas,
                                 const TLumeRectArrayObject& rects, TLumeAlphaBlender* blender) = 0;
    virtual void DoItemThumbnailDraw(TLumeItem* item, TLumeCanvas* canvas, const LumeRect& rect,
                                     TLumeAlphaBlender* blender, bool& doDefault) = 0;
    virtual void DoGroupImageDrawIsCustom(TLumeGroup* group, bool& isCustom) = 0;
    virtual void DoGroupImageGetSize(TLumeGroup* group, int& width, int& height) = 0;
    virtual void DoGroupImageDraw(TLumeGroup* group, TLumeCanvas* canvas, const TLumeRectArrayObject& rects,
                                  TLumeAlphaBlender* blender) = 0;
    virtual void DoColumnImageDrawIsCustom(TLumeColumn* column, bool& isCustom) = 0;
    virtual void DoColumnImageGetSize(TLumeColumn* column, int& width, int& height) = 0;
    virtual void DoColumnImageDraw(TLumeColumn* column, TLumeCanvas* canvas, const TLumeRectArrayObject& rects,
                                   TLumeAlphaBlender* blender) = 0;
    virtual void DoItemGetTileDetail(TLumeItem* item, int line, int& detail) = 0;
    virtual void DoItemGetTileDetailCount(TLumeItem* item, int& count) = 0;

protected:
    ~ILumePaintOwner() = default;
};

}  // namespace lume
