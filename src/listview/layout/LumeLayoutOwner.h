// What the layout (the grids, the header's column layout, cell sizes, margins
// and scroll offsets) asks of the control. The control implements it; a
// layout object reaches it through Owner(). The layout fires no events.
#pragma once

#include "listview/LumeTypes.h"

class QFont;

namespace lume {

class ILumeHost;
class ILumeMeasurer;
class ILumeSelection;
class TLumeCanvas;
class TLumeCellSizes;
class TLumeGroups;
class TLumeHeader;
class TLumeScrollbarManager;

class ILumeLayoutOwner {
public:
    // The objects the control owns.
    virtual TLumeGroups* OwnerGroups() const = 0;
    virtual TLumeHeader* OwnerHeader() const = 0;
    virtual ILumeSelection* Selection() const = 0;
    virtual TLumeCellSizes* OwnerCellSizes() const = 0;
    virtual TLumeScrollbarManager* OwnerScrollbars() const = 0;

    // The window and measuring.
    // Whether the host's window exists.
    virtual bool HasWindow() const = 0;
    // The host, even before its window exists; null without one.
    virtual ILumeHost* Host() const = 0;
    virtual TLumeCanvas* MeasureCanvas() const = 0;
    virtual ILumeMeasurer* Measurer() const = 0;
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    virtual LumeRect ClientInViewportCoords() const = 0;

    // The control's state and settings.
    // Open BeginUpdate calls.
    virtual int OwnerUpdateCount() const = 0;
    // While the control is read from its form.
    virtual bool OwnerLoading() const = 0;
    // LumeListviewState bits.
    virtual uint16_t OwnerStates() const = 0;
    virtual void SetOwnerStates(uint16_t states) = 0;
    // Report and grid views show the header.
    virtual bool IsHeaderView() const = 0;
    virtual bool ShowGroupMargins() const = 0;
    virtual const QFont& OwnerGroupFont() const = 0;
    // The header's height as shown (0 outside the report and grid views).
    virtual int HeaderRuntimeHeight() const = 0;

    // Laying out and painting again.
    // The groups lay out again.
    virtual void RebuildLayout(bool force) = 0;
    // The rectangle (null: the whole window) painted again, now or later.
    virtual void InvalidateOwner(const LumeRect* rect, bool immediateUpdate) = 0;
    // The scroll offsets changed: what lies over an item (the edit box) follows.
    virtual void ViewScrolled() = 0;

protected:
    ~ILumeLayoutOwner() = default;
};

}  // namespace lume
