/*
 * Stores a group margin's size and visibility and asks the owning control to lay out again
 * whenever either changes; the footer margin adds a caption that does the same. RuntimeSize is the
 * value the layout reads: the stored size only when the margin is visible and the control shows
 * group margins, otherwise 0.
 */
#include "listview/layout/LumeMargins.h"

#include "listview/layout/LumeLayoutOwner.h"
#include "listview/paint/LumePaintInfo.h"

namespace lume {

// Without an owner the change is only stored.
void TLumeMargin::Relayout() {
    if (ILumeLayoutOwner* owner = Owner()) owner->RebuildLayout(false);
}

void TLumeMargin::SetSize(int value) {
    // Negative sizes become 0.
    value = std::max(0, value);
    if (value == size_) return;
    size_ = value;
    Relayout();
}

void TLumeMargin::SetVisible(bool value) {
    if (value == visible_) return;
    visible_ = value;
    Relayout();
}

int TLumeMargin::RuntimeSize() const {
    return visible_ && Owner() && Owner()->ShowGroupMargins() ? size_ : 0;
}

// Assign copies the values without asking for a new layout.
void TLumeMargin::Assign(const TLumeMargin& source) {
    size_ = source.size_;
    visible_ = source.visible_;
}

TCustomLumeFooterMargin::TCustomLumeFooterMargin(TCustomLumeListview* owner) : TLumeMargin(owner) {}

TCustomLumeFooterMargin::~TCustomLumeFooterMargin() = default;

void TCustomLumeFooterMargin::SetCaption(const QString& value) {
    if (value == caption_) return;
    caption_ = value;
    Relayout();
}

void TCustomLumeFooterMargin::Assign(const TLumeMargin& source) {
    TLumeMargin::Assign(source);
    // The caption is copied only when the source is also a footer margin; other sources leave it
    // as it was.
    if (auto* footer = dynamic_cast<const TCustomLumeFooterMargin*>(&source)) caption_ = footer->caption_;
}

}  // namespace lume
