// Dragging items out of the control through the window system's drag, and
// the drop target mark while something is dragged over it.
#include "listview/LumeCanvas.h"
#include "listview/LumeHost.h"
#include "listview/dragdrop/LumeDataObject.h"
#include "listview/dragdrop/LumeDragManagers.h"
#include "listview/dragdrop/LumeDragOwner.h"
#include "listview/layout/LumeScrollbarManager.h"
#include "listview/model/LumeGroups.h"
#include "listview/paint/LumeColors.h"

#include <QPainter>

namespace lume {

TLumeDragManager::TLumeDragManager(TCustomLumeListview* owner) : TLumeOwnedPart(owner) {
    // The default handler turns the sender back into the drag owner interface before drawing.
    // DoGetDragImage always gets the first chance in BeginDrag.
    DefaultImageHandler = [this](TCustomLumeListview* sender, QImage* image, LumePoint dragStart, LumePoint& hotSpot,
                                 TColor& transparent, bool& handled) {
        DefaultDragImage(LumeOwnerAs<ILumeDragOwner>(sender), image, dragStart, hotSpot, transparent, handled);
    };
}

TLumeDragManager::~TLumeDragManager() = default;

void TLumeDragManager::BeginDrag(LumePoint windowPoint, TLumeKeyStates) {
    ILumeDragOwner* lv = Owner();
    // Dragging is cleared first, so a disabled or refused start never leaves an earlier drag
    // marked.
    Dragging = false;
    if (!Enabled || !DragItem) return;
    // The application may drag an object of its own; it keeps owning it.
    ILumeDataObject* data = nullptr;
    lv->DoOLEGetDataObject(data);
    if (!data) {
        // Only an object made here is held in data_; it is released when the drag ends.
        data_ = std::make_unique<TLumeDataObjectManager>(lv);
        data = data_.get();
    }
    TLumeDropEffects available{TLumeDropEffect::edeCopy, TLumeDropEffect::edeMove, TLumeDropEffect::edeLink};
    bool allow = false;
    lv->DoOLEDragStart(data, available, allow);
    // A refused start drops the object made here before any image is built.
    if (!allow) {
        data_.reset();
        return;
    }
    // Only our own object can carry the picture.
    if (EnableDragImage && data_) {
        int width = 0, height = 0;
        GetDragImageSize(width, height);
        // Negative sizes become 0, which gives a null image that DefaultDragImage leaves
        // unhandled.
        QImage image(qMax(width, 0), qMax(height, 0), QImage::Format_ARGB32_Premultiplied);
        LumePoint hotSpot{0, 0};
        TColor transparent = clWindow;
        bool handled = false;
        lv->DoGetDragImage(&image, windowPoint, hotSpot, transparent, handled);
        if (!handled && DefaultImageHandler)
            DefaultImageHandler(OwnerListview, &image, windowPoint, hotSpot, transparent, handled);
        // The picture is kept only when some handler reported that it made one.
        if (handled) data_->SetDragImage(image, hotSpot, transparent);
    }
    Dragging = true;
    TLumeDropEffect effect = TLumeDropEffect::edeNone;
    // SystemDrag runs the whole drag and returns its effect. Without it the effect stays edeNone,
    // which is reported as a cancel.
    if (SystemDrag) effect = SystemDrag(data, available);
    Dragging = false;
    const TLumeOLEDragResult result =
        effect == TLumeDropEffect::edeNone ? TLumeOLEDragResult::edrCancel : TLumeOLEDragResult::edrDrop;
    TLumeDropEffects chosen;
    chosen.Include(effect);
    lv->DoOLEDragEnd(data, result, chosen);
    data_.reset();
}

void TLumeDragManager::DefaultDragImage(ILumeDragOwner* sender, QImage* image, LumePoint dragStart,
                                        LumePoint& hotSpot, TColor& transparent, bool& handled) {
    if (!image || image->isNull() || !sender || !sender->Host()) return;
    transparent = sender->OwnerColor();
    const int w = image->width();
    const int h = image->height();
    // A w x h rectangle is centred on the press. 200 x 300 at (50, 40) gives (-50, -110, 150,
    // 190), and the hot spot (100, 150) moves by the negative left and top to (50, 40).
    LumeRect r{dragStart.X - w / 2, dragStart.Y - h / 2, dragStart.X + w / 2, dragStart.Y + h / 2};
    hotSpot = {(r.Right - r.Left) / 2, (r.Bottom - r.Top) / 2};
    if (r.Left < 0) hotSpot.X += r.Left;
    if (r.Top < 0) hotSpot.Y += r.Top;
    const LumeRect client = sender->Host()->ClientRect();
    r = r.Intersected(client);
    // Whatever the cut leaves uncovered shows through.
    image->fill(ToQColor(transparent));
    if (client.Width() <= 0 || client.Height() <= 0) return;
    // The whole client area is painted off-screen, showing only the selected items over the
    // control's colour. The cut part is then copied to the image's top-left corner.
    QImage screen(client.Width(), client.Height(), QImage::Format_ARGB32_Premultiplied);
    std::unique_ptr<TLumeCanvas> canvas = sender->Host()->ImageCanvas(&screen);
    if (!canvas) return;
    canvas->BrushColor = sender->OwnerColor();
    canvas->BrushStyle = LumeBrushStyle::Solid;
    canvas->FillRect(client);
    sender->PaintRect(canvas.get(), client, true);
    canvas.reset();
    if (!r.IsEmpty()) {
        QPainter painter(image);
        // Source mode copies the pixels with their alpha instead of blending them over the fill.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(0, 0), screen, QRect(r.Left, r.Top, r.Width(), r.Height()));
    }
    handled = true;
}

void TLumeDragManager::DragOver(LumePoint clientPoint) {
    ILumeDragOwner* lv = Owner();
    // Points over the header are ignored; forceTest makes the test apply while no mouse button of
    // this control is down.
    if (lv->IsHeaderMouseMsg(clientPoint, true)) return;
    const LumePoint p = lv->OwnerScrollbars()->MapWindowToView(clientPoint);
    TLumeItem* item = lv->OwnerGroups()->ItemAt(p);
    // Only a hit on the item's selectable area makes it the target; anywhere else the target is
    // cleared.
    if (item && item->SelectionHitPt(p, false)) {
        // Staying on the same item changes no state.
        if (item == DropTargetItem) return;
        ClearDropTarget();
        DropTargetItem = item;
        item->SetDropTarget(true);
    } else {
        ClearDropTarget();
    }
}

void TLumeDragManager::ClearDropTarget() {
    TLumeItem* item = DropTargetItem;
    // The field is cleared before SetDropTarget runs, so DropTargetItem is already null during
    // that call.
    DropTargetItem = nullptr;
    if (item) item->SetDropTarget(false);
}

}  // namespace lume
