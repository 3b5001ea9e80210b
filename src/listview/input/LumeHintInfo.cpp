/*
 * Fills the control's shared hint settings, lets the handler change them, and then measures the
 * text in a rectangle maxWidth wide that may grow to the right.
 */
#include "listview/input/LumeHintInfo.h"

#include "listview/input/LumeInputOwner.h"
#include "listview/paint/LumeText.h"

namespace lume {

LumeRect CalcHintRect(ILumeInputOwner* lv, TLumeCollectionItem* target, TLumeCanvas* canvas, int maxWidth,
                      const QString& text) {
    TLumeHintInfo& info = *lv->OwnerHintInfo();
    info.Canvas = canvas;
    info.HintType = lv->OwnerHintType();
    info.Text = text;
    info.MaxWidth = maxWidth;
    info.Bounds = {0, 0, maxWidth, 0};
    // The handler may change the type, the text or the bounds, and the type it leaves decides
    // whether the text is measured.
    lv->DoHintCustomInfo(target, &info);
    if (info.HintType == TLumeHintType::ehtCustomDraw) return info.Bounds;
    DrawWideTextInRect(canvas, info.Text, info.Bounds, wtfLeft | wtfCalcRect | wtfCalcGrowRight | 0x0800, -1);
    info.Bounds.Right += 6;
    info.Bounds.Bottom += 2;
    return info.Bounds;
}

}  // namespace lume
