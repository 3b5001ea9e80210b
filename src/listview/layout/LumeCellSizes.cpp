/*
 * Holds one width and height pair per view style, each created with fixed defaults. Every write
 * clamps negatives to zero and has the owner rebuild its layout, when there is an owner.
 */
#include "listview/layout/LumeCellSizes.h"

#include "listview/layout/LumeLayoutOwner.h"

namespace lume {

void TLumeCellSize::SetWidth(int value) {
    // Negative input is stored as 0, which Width() reports as 1: SetWidth(-5) stores 0 and reads
    // back 1.
    width_ = std::max(0, value);
    if (ILumeLayoutOwner* owner = Owner()) owner->RebuildLayout(false);
}

void TLumeCellSize::SetHeight(int value) {
    height_ = std::max(0, value);
    if (ILumeLayoutOwner* owner = Owner()) owner->RebuildLayout(false);
}

void TLumeCellSize::Assign(const TLumeCellSize& source) {
    // The raw values are copied without clamping or rereading through Width().
    width_ = source.width_;
    height_ = source.height_;
    if (ILumeLayoutOwner* owner = Owner()) owner->RebuildLayout(false);
}

// Each pair is width then height; Tile, for example, is 218 wide and 58 high.
TLumeCellSizes::TLumeCellSizes(TCustomLumeListview* owner)
    : TLumeOwnedPart(owner),
      Icon(std::make_unique<TLumeCellSize>(owner, 75, 75)),
      SmallIcon(std::make_unique<TLumeCellSize>(owner, 200, 17)),
      Thumbnail(std::make_unique<TLumeCellSize>(owner, 125, 143)),
      Tile(std::make_unique<TLumeCellSize>(owner, 218, 58)),
      List(std::make_unique<TLumeCellSize>(owner, 200, 17)),
      Report(std::make_unique<TLumeCellSize>(owner, 75, 17)),
      FilmStrip(std::make_unique<TLumeCellSize>(owner, 125, 143)),
      Grid(std::make_unique<TLumeCellSize>(owner, 75, 17)) {}

}  // namespace lume
