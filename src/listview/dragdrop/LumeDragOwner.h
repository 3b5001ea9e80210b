// What the drags (item and column drags, the rubber band, data objects) ask
// of the control, and the events they fire. The control implements it; a
// drag object reaches it through Owner().
#pragma once

#include "listview/LumeListviewEvents.h"
#include "listview/LumeTypes.h"

class QFont;

namespace lume {

class ILumeHost;
class ILumeSelection;
class TLumeHeader;
class TLumeScrollbarManager;

class ILumeDragOwner {
public:
    // The objects the control owns.
    virtual TLumeGroups* OwnerGroups() const = 0;
    virtual TLumeHeader* OwnerHeader() const = 0;
    virtual ILumeSelection* Selection() const = 0;
    virtual TLumeScrollbarManager* OwnerScrollbars() const = 0;

    // The window and measuring.
    // Whether the host's window exists.
    virtual bool HasWindow() const = 0;
    // The host, even before its window exists; null without one.
    virtual ILumeHost* Host() const = 0;
    virtual LumeRect ClientRect() const = 0;
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    // Whether a window point lies on the header (forceTest: even while no button is down).
    virtual bool IsHeaderMouseMsg(LumePoint windowPoint, bool forceTest) = 0;

    // The control's state and look.
    // Report and grid views show the header.
    virtual bool IsHeaderView() const = 0;
    // The control's colour, font and text colour, and the groups' font.
    virtual TColor OwnerColor() const = 0;
    virtual const QFont& OwnerFont() const = 0;

    // Painting.
    // The rectangle (null: the whole window) painted again, now or later.
    virtual void InvalidateOwner(const LumeRect* rect, bool immediateUpdate) = 0;
    // Paints the window rectangle onto a canvas; only the selected items with selectedOnly.
    virtual void PaintRect(TLumeCanvas* canvas, const LumeRect& windowRect, bool selectedOnly) = 0;

    // The drags' events.
    virtual void DoOLEDragStart(ILumeDataObject* data, TLumeDropEffects& available, bool& allowDrag) = 0;
    virtual void DoOLEDragEnd(ILumeDataObject* data, TLumeOLEDragResult result, TLumeDropEffects effect) = 0;
    virtual void DoOLEQueryContineDrag(bool escapePressed, TLumeKeyStates keys, TLumeQueryDragResult& result) = 0;
    virtual void DoOLEGiveFeedback(TLumeDropEffects effect, bool& useDefaultCursors) = 0;
    virtual void DoOLEGetCustomFormats(std::vector<TLumeFormatEtc>& formats) = 0;
    virtual void DoOLEGetData(const TLumeFormatEtc& format, TLumeStgMedium& medium, bool& handled) = 0;
    virtual void DoOLEQueryData(const TLumeFormatEtc& format, bool& available, bool& handled) = 0;
    virtual void DoOLEGetDataObject(ILumeDataObject*& dataObject) = 0;
    virtual void DoGetDragImage(QImage* image, LumePoint dragStart, LumePoint& hotSpot, TColor& transparent,
                                bool& handled) = 0;

protected:
    ~ILumeDragOwner() = default;
};

}  // namespace lume
