// What the model (items, groups, columns, their collections and the sorting)
// asks of the control, and the events it fires. The control implements it;
// a model object reaches it through Owner(). The model asks the control for
// what lies above it: the scroll offsets, the header's measures, the layout
// pass, and the edit, the drags and the hot-tracking letting go of an object.
#pragma once

#include "listview/LumeListviewEvents.h"
#include "listview/LumeTypes.h"

class QFont;
class QIODevice;

namespace lume {

class ILumeHost;
class ILumeMeasurer;
class ILumeSelection;
class TLumePersistent;
class TLumeColumns;
class TLumePaintInfoColumn;
class TLumePaintInfoGroup;
class TLumePaintInfoItem;
class TLumeSortManager;

class ILumeModelOwner {
public:
    // The objects the control owns, and the settings the model's objects fall back on.
    virtual TLumeGroups* OwnerGroups() const = 0;
    // The header's columns, and the first of them (none without columns).
    virtual TLumeColumns* OwnerColumns() const = 0;
    virtual TLumeColumn* FirstColumn() const = 0;
    virtual ILumeSelection* Selection() const = 0;
    virtual TLumeSortManager* OwnerSort() const = 0;
    virtual TLumePaintInfoGroup* PaintInfoGroup() const = 0;
    virtual TLumePaintInfoItem* PaintInfoItem() const = 0;
    virtual TLumePaintInfoColumn* PaintInfoColumn() const = 0;
    virtual TLumeImageList* ImagesSmall() const = 0;
    virtual TLumeImageList* ImagesLarge() const = 0;
    virtual TLumeImageList* ImagesExLarge() const = 0;
    virtual TLumeImageList* ImagesGroup() const = 0;

    // The window and measuring.
    // Whether the host's window exists.
    virtual bool HasWindow() const = 0;
    // The host, even before its window exists; null without one.
    virtual ILumeHost* Host() const = 0;
    virtual TLumeCanvas* MeasureCanvas() const = 0;
    virtual ILumeMeasurer* Measurer() const = 0;
    virtual LumeRect ClientRect() const = 0;
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    virtual LumeRect ClientInViewportCoords() const = 0;

    // The control's state and settings.
    // Open BeginUpdate calls.
    virtual int OwnerUpdateCount() const = 0;
    // While the control is read from its form.
    virtual bool OwnerLoading() const = 0;
    virtual bool OwnerReIndexEnabled() const = 0;
    virtual TLumeListStyle View() const = 0;
    virtual void SetShowGroupMargins(bool value) = 0;
    virtual const QFont& OwnerFont() const = 0;
    // Widths of check boxes by their size.
    virtual int CheckBoundWidth(int checkSize) const = 0;
    // True when items are compared by a handler.
    virtual bool CustomItemCompare() const = 0;

    // What they ask of the layout, the input and the drags as they change, show themselves or go.
    // A view rectangle in window coordinates.
    virtual LumeRect MapViewRectToWindow(const LumeRect& viewRect) const = 0;
    // The view's scroll offsets.
    virtual void SetOffsetX(int value) = 0;
    virtual void SetOffsetY(int value) = 0;
    // The extent the groups' layout pass found.
    virtual void SetViewRect(const LumeRect& viewRect) = 0;
    // The header's height as shown (0 outside the report and grid views).
    virtual int HeaderRuntimeHeight() const = 0;
    // The header's rectangle, for the parts the header lies above.
    virtual LumeRect HeaderDisplayRect() const = 0;
    // A column is being resized in the header.
    virtual bool HeaderResizing() const = 0;
    // The header's height (shown or not) and its images.
    virtual int HeaderHeight() const = 0;
    virtual TLumeImageList* HeaderImages() const = 0;
    // The header places its columns again; its band painted again.
    virtual void RebuildColumns(bool force) = 0;
    virtual void InvalidateHeader(bool immediate) = 0;
    // The header lets go of a column that goes.
    virtual void ForgetColumn(TLumeColumn* column) = 0;
    // The groups lay out again.
    virtual void RebuildLayout(bool force) = 0;
    // The layout was built again: an edit whose item moved ends.
    virtual void LayoutChanged() = 0;
    // The edit and the incremental search let go of an item that goes.
    virtual void ForgetItemEdit(TLumeItem* item) = 0;
    // An item was disabled: an edit of it ends, its value dropped.
    virtual void ItemDisabled(TLumeItem* item) = 0;
    // The item drags let go of an item that goes.
    virtual void ForgetItemDrag(TLumeItem* item) = 0;
    // The hot-tracking, the pending check press and the window let go of an object that goes.
    virtual void ForgetObject(TLumeCollectionItem* object) = 0;
    // An item was checked (+1) or unchecked (-1).
    virtual void CountChecked(int delta) = 0;

    // Updates, freeing and painting.
    virtual void BeginUpdate(bool reIndex) = 0;
    virtual void EndUpdate(bool invalidate) = 0;
    // Objects that leave their collections while a hold lasts are freed when
    // the last hold ends (TLumeFreeingHold).
    virtual void HoldFreeing() = 0;
    virtual void ReleaseFreeing() = 0;
    // Frees an object that left its collection (or a group's replaced grid or
    // painter), now or when the holds end.
    virtual void Dispose(TLumePersistent* object) = 0;
    // The rectangle (null: the whole window) painted again, now or later.
    virtual void InvalidateOwner(const LumeRect* rect, bool immediateUpdate) = 0;

    // The items' events: their change protocol, initialization and freeing, stream, data and hot-tracking.
    virtual void DoItemCheckChanging(TLumeItem* item, bool& allow) = 0;
    virtual void DoItemCheckChange(TLumeItem* item) = 0;
    virtual void DoItemEnableChanging(TLumeItem* item, bool& allow) = 0;
    virtual void DoItemEnableChange(TLumeItem* item) = 0;
    virtual void DoItemFocusChanging(TLumeItem* item, bool& allow) = 0;
    virtual void DoItemFocusChanged(TLumeItem* item) = 0;
    virtual void DoItemSelectionChanging(TLumeItem* item, bool& allow) = 0;
    virtual void DoItemSelectionChanged(TLumeItem* item) = 0;
    virtual void DoItemVisibilityChanging(TLumeItem* item, bool& allow) = 0;
    virtual void DoItemVisibilityChanged(TLumeItem* item) = 0;
    virtual void DoItemEditBegin(TLumeItem* item, bool& allow) = 0;
    virtual void DoItemInitialize(TLumeItem* item) = 0;
    virtual void DoItemFreeing(TLumeItem* item) = 0;
    virtual void DoItemReadStream(TLumeCollectionItem* item, QIODevice& stream, int version) = 0;
    virtual void DoItemWriteStream(TLumeCollectionItem* item, QIODevice& stream, int version) = 0;
    virtual void DoItemGetCaption(TLumeItem* item, int column, QString& caption) = 0;
    virtual void DoItemSetCaption(TLumeItem* item, int column, const QString& caption) = 0;
    virtual void DoItemGetImageIndex(TLumeItem* item, int column, TLumeImageKind kind, int& imageIndex) = 0;
    virtual void DoItemSetImageIndex(TLumeItem* item, int column, TLumeImageKind kind, int imageIndex) = 0;
    virtual void DoItemGetImageList(TLumeItem* item, int column, TLumeImageList*& imageList) = 0;
    virtual void DoItemGetTileDetail(TLumeItem* item, int line, int& detail) = 0;
    virtual void DoItemSetTileDetail(TLumeItem* item, int line, int detail) = 0;
    virtual void DoItemGetTileDetailCount(TLumeItem* item, int& count) = 0;
    virtual void DoItemGetGroupKey(TLumeItem* item, int focusedColumn, uint32_t& groupKey) = 0;
    virtual void DoItemSetGroupKey(TLumeItem* item, int column, uint32_t key) = 0;
    virtual void DoItemHotTrack(TLumeItem* item, TLumeHotTrackState state, LumePoint mousePos) = 0;

    // The groups' events.
    virtual void DoGroupVisibilityChanging(TLumeGroup* group, bool& allow) = 0;
    virtual void DoGroupVisibilityChanged(TLumeGroup* group) = 0;
    virtual void DoGroupSelectionChanging(TLumeGroup* group, bool& allow) = 0;
    virtual void DoGroupSelectionChanged(TLumeGroup* group) = 0;
    virtual void DoGroupInitialize(TLumeGroup* group) = 0;
    virtual void DoGroupFreeing(TLumeGroup* group) = 0;
    virtual void DoGroupReadStream(TLumeCollectionItem* group, QIODevice& stream, int version) = 0;
    virtual void DoGroupWriteStream(TLumeCollectionItem* group, QIODevice& stream, int version) = 0;
    virtual void DoGroupGetCaption(TLumeGroup* group, QString& caption) = 0;
    virtual void DoGroupSetCaption(TLumeGroup* group, const QString& caption) = 0;
    virtual void DoGroupGetImageIndex(TLumeGroup* group, TLumeImageKind kind, int& imageIndex) = 0;
    virtual void DoGroupSetImageIndex(TLumeGroup* group, TLumeImageKind kind, int imageIndex) = 0;
    virtual void DoGroupGetImageList(TLumeGroup* group, TLumeImageList*& imageList) = 0;
    virtual void DoGroupGetDetail(TLumeGroup* group, int line, int& detail) = 0;
    virtual void DoGroupSetDetail(TLumeGroup* group, int line, int detail) = 0;
    virtual void DoGroupGetDetailCount(TLumeGroup* group, int& count) = 0;
    virtual void DoGroupHotTrack(TLumeGroup* group, TLumeHotTrackState state, LumePoint mousePos) = 0;

    // The columns' events.
    virtual void DoColumnCheckChanging(TLumeColumn* column, bool& allow) = 0;
    virtual void DoColumnCheckChanged(TLumeColumn* column) = 0;
    virtual void DoColumnEnableChanging(TLumeColumn* column, bool& allow) = 0;
    virtual void DoColumnEnableChanged(TLumeColumn* column) = 0;
    virtual void DoColumnFocusChanging(TLumeColumn* column, bool& allow) = 0;
    virtual void DoColumnFocusChanged(TLumeColumn* column) = 0;
    virtual void DoColumnSelectionChanging(TLumeColumn* column, bool& allow) = 0;
    virtual void DoColumnSelectionChanged(TLumeColumn* column) = 0;
    virtual void DoColumnVisibilityChanging(TLumeColumn* column, bool& allow) = 0;
    virtual void DoColumnVisibilityChanged(TLumeColumn* column) = 0;
    virtual void DoColumnInitialize(TLumeColumn* column) = 0;
    virtual void DoColumnFreeing(TLumeColumn* column) = 0;
    virtual void DoColumnReadStream(TLumeCollectionItem* column, QIODevice& stream, int version) = 0;
    virtual void DoColumnWriteStream(TLumeCollectionItem* column, QIODevice& stream, int version) = 0;
    virtual void DoColumnGetCaption(TLumeColumn* column, QString& caption) = 0;
    virtual void DoColumnSetCaption(TLumeColumn* column, const QString& caption) = 0;
    virtual void DoColumnGetImageIndex(TLumeColumn* column, TLumeImageKind kind, int& imageIndex) = 0;
    virtual void DoColumnSetImageIndex(TLumeColumn* column, TLumeImageKind kind, int imageIndex) = 0;
    virtual void DoColumnGetDetail(TLumeColumn* column, int line, int& detail) = 0;
    virtual void DoColumnSetDetail(TLumeColumn* column, int line, int detail) = 0;
    virtual void DoColumnGetDetailCount(TLumeColumn* column, int& count) = 0;

    // The sorting's events.
    virtual int DoItemCompare(TLumeColumn* column, TLumeGroup* group, TLumeItem* item1, TLumeItem* item2) = 0;
    virtual int DoGroupCompare(TLumeGroup* group1, TLumeGroup* group2) = 0;
    // The group for an item regrouped under a new key: the handler's, else a
    // new group added to the groups.
    virtual void DoAutoSortGroupCreate(TLumeItem* item, int columnIndex, TLumeGroups* groups, TLumeGroup*& group,
                                       bool& doDefaultAction) = 0;

protected:
    ~ILumeModelOwner() = default;
};

}  // namespace lume
