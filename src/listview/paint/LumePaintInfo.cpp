/*
 * Implements the repainting and copying of the paint settings. A change made through Set ends in
 * Invalidate, which asks the owner, if any, to repaint the whole window, or the header for column
 * settings. Assign copies the basic fields and, when the source is a group setting as well, the
 * band fields and the contents of the four margins.
 */
#include "listview/paint/LumePaintInfo.h"

#include "listview/paint/LumePaintOwner.h"

namespace lume {

void TLumePaintInfoBasic::Invalidate(bool immediateUpdate) {
    if (ILumePaintOwner* owner = Owner()) owner->InvalidateOwner(nullptr, immediateUpdate);
}

// Fields are written directly rather than through Set, so copying triggers no repaint.
void TLumePaintInfoBasic::Assign(const TLumePaintInfoBasic& source) {
    Alignment = source.Alignment;
    Border = source.Border;
    BorderColor = source.BorderColor;
    CaptionIndent = source.CaptionIndent;
    CaptionLines = source.CaptionLines;
    CheckFlat = source.CheckFlat;
    CheckIndent = source.CheckIndent;
    CheckSize = source.CheckSize;
    CheckType = source.CheckType;
    ImageIndent = source.ImageIndent;
    VAlignment = source.VAlignment;
}

TLumePaintInfoBaseGroup::TLumePaintInfoBaseGroup(TCustomLumeListview* owner)
    : TLumePaintInfoBasic(owner),
      marginBottom_(std::make_unique<TLumeFooterMargin>(owner)),
      marginLeft_(std::make_unique<TLumeMargin>(owner)),
      marginRight_(std::make_unique<TLumeMargin>(owner)),
      marginTop_(std::make_unique<TLumeHeaderMargin>(owner)) {}

void TLumePaintInfoBaseGroup::Assign(const TLumePaintInfoBasic& source) {
    TLumePaintInfoBasic::Assign(source);
    // A source that is only a basic setting has just its basic fields copied.
    auto* group = dynamic_cast<const TLumePaintInfoBaseGroup*>(&source);
    if (!group) return;
    BandBlended = group->BandBlended;
    BandColor = group->BandColor;
    BandColorFade = group->BandColorFade;
    BandEnabled = group->BandEnabled;
    BandFullWidth = group->BandFullWidth;
    BandIndent = group->BandIndent;
    BandLength = group->BandLength;
    BandMargin = group->BandMargin;
    BandRadius = group->BandRadius;
    BandThickness = group->BandThickness;
    Expandable = group->Expandable;
    ExpandImageIndent = group->ExpandImageIndent;
    // Values go into the margins already held, so pointers handed out by the margin getters stay
    // valid.
    marginBottom_->Assign(*group->marginBottom_);
    marginLeft_->Assign(*group->marginLeft_);
    marginRight_->Assign(*group->marginRight_);
    marginTop_->Assign(*group->marginTop_);
}

// Passing the margin already held is ignored, so it is not freed while still in use.
void TLumePaintInfoBaseGroup::SetMarginBottom(TCustomLumeFooterMargin* margin) {
    if (margin != marginBottom_.get()) marginBottom_.reset(margin);
}

// Column settings repaint the header, not the list window.
void TLumePaintInfoBaseColumn::Invalidate(bool immediateUpdate) {
    if (ILumePaintOwner* owner = Owner()) owner->InvalidateHeader(immediateUpdate);
}

}  // namespace lume
