// Paint settings: the control's defaults per kind, and the optional
// override an item, group or column may carry.
#pragma once

#include "listview/layout/LumeMargins.h"
#include "listview/LumePersistent.h"
#include "listview/LumeTypes.h"

#include <memory>

namespace lume {

class ILumePaintOwner;

enum class TLumeHeaderImagePosition { ehpLeft, ehpTop, ehpRight, ehpBottom };
enum class TLumeSortGlyphAlign { esgaLeft, esgaRight };
enum class TLumeHeaderButtonStyle { ehbsThick, ehbsFlat, ehbsPlate, ehbsThemed };

// Settings shared by every kind, owned by the control through TLumeOwnedPart; the fields are
// public, and only a write made through Set repaints.
class TLumePaintInfoBasic : public TLumeOwnedPart<ILumePaintOwner> {
public:
    using TLumeOwnedPart::TLumeOwnedPart;

    // Stores a changed value and repaints the control.
    template <typename T>
    void Set(T& field, T value) {
        // An unchanged value causes no repaint; T needs operator==.
        if (field == value) return;
        field = value;
        // false asks for a later repaint rather than an immediate one; the virtual call lets
        // column settings repaint the header instead.
        Invalidate(false);
    }
    virtual void Invalidate(bool immediateUpdate);
    // Copies source's settings into this object; overrides copy their own fields as well.
    virtual void Assign(const TLumePaintInfoBasic& source);

    TAlignment Alignment = TAlignment::taLeftJustify;
    int Border = 4;
    TColor BorderColor = clHighlight;
    int CaptionIndent = 2;
    int CaptionLines = 1;
    bool CheckFlat = false;
    int CheckIndent = 2;
    int CheckSize = 12;
    TLumeCheckType CheckType = TLumeCheckType::ectNone;
    int ImageIndent = 2;
    TLumeVAlignment VAlignment = TLumeVAlignment::evaCenter;
};

// Group settings add the band drawn with a group and four margins, created in the constructor and
// owned here.
class TLumePaintInfoBaseGroup : public TLumePaintInfoBasic {
public:
    explicit TLumePaintInfoBaseGroup(TCustomLumeListview* owner);
    void Assign(const TLumePaintInfoBasic& source) override;

    bool BandBlended = true;
    TColor BandColor = 0xFF0000;
    TColor BandColorFade = clWindow;
    bool BandEnabled = true;
    bool BandFullWidth = false;
    int BandIndent = 0;
    int BandLength = 300;
    int BandMargin = 2;
    // Stored in one byte, so the radius is limited to 0..255.
    uint8_t BandRadius = 4;
    int BandThickness = 3;
    bool Expandable = true;
    int ExpandImageIndent = 4;

    // The getters keep ownership; the objects live as long as this one, except that
    // SetMarginBottom replaces the bottom one.
    TCustomLumeFooterMargin* MarginBottom() const { return marginBottom_.get(); }
    TLumeMargin* MarginLeft() const { return marginLeft_.get(); }
    TLumeMargin* MarginRight() const { return marginRight_.get(); }
    TLumeHeaderMargin* MarginTop() const { return marginTop_.get(); }
    // Takes the given margin over, freeing the one held before.
    void SetMarginBottom(TCustomLumeFooterMargin* margin);

private:
    // The bottom and top margins have their own footer and header types; left and right share
    // TLumeMargin.
    std::unique_ptr<TCustomLumeFooterMargin> marginBottom_;
    std::unique_ptr<TLumeMargin> marginLeft_;
    std::unique_ptr<TLumeMargin> marginRight_;
    std::unique_ptr<TLumeHeaderMargin> marginTop_;
};

class TLumePaintInfoGroup : public TLumePaintInfoBaseGroup {
public:
    using TLumePaintInfoBaseGroup::TLumePaintInfoBaseGroup;
};

// Item settings add only the number of tile detail lines.
class TLumePaintInfoBaseItem : public TLumePaintInfoBasic {
public:
    using TLumePaintInfoBasic::TLumePaintInfoBasic;
    int TileDetailCount = 1;
};

class TLumePaintInfoItem : public TLumePaintInfoBaseItem {
public:
    using TLumePaintInfoBaseItem::TLumePaintInfoBaseItem;
};

// Column settings add the header button's look: colour, hot-tracking, image position, sort-glyph
// placement and button style.
class TLumePaintInfoBaseColumn : public TLumePaintInfoBasic {
public:
    using TLumePaintInfoBasic::TLumePaintInfoBasic;
    void Invalidate(bool immediateUpdate) override;

    TColor Color = clBtnFace;
    bool HotTrack = true;
    TLumeHeaderImagePosition ImagePosition = TLumeHeaderImagePosition::ehpLeft;
    TLumeSortGlyphAlign SortGlyphAlign = TLumeSortGlyphAlign::esgaRight;
    int SortGlyphIndent = 2;
    TLumeHeaderButtonStyle Style = TLumeHeaderButtonStyle::ehbsThick;
};

class TLumePaintInfoColumn : public TLumePaintInfoBaseColumn {
public:
    using TLumePaintInfoBaseColumn::TLumePaintInfoBaseColumn;
};

}  // namespace lume
