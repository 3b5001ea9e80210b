// What a part of the control may ask of it (ILumeOwner) and the Do… sink
// its events go through (ILumeEventSink). The control implements both; a
// part reaches them through Owner() and includes the headers of what it
// uses, never the control's own.
#pragma once

#include "listview/LumeListviewEvents.h"
#include "listview/LumeTypes.h"

class QFont;
class QImage;
class QObject;

namespace lume {

class ILumeHost;
class ILumeMeasurer;
class ILumeSelection;
class TLumeCanvas;
class TLumeCellSizes;
class TLumeCheckManager;
class TLumeColumn;
class TLumeColumns;
class TLumeDragManager;
class TLumeDragRectManager;
class TLumeGlobalImageManager;
class TLumeGroups;
class TLumeHeader;
class TLumeHintInfo;
class TLumeHotTrackManager;
class TLumeImageList;
class TLumePaintInfoColumn;
class TLumePaintInfoGroup;
class TLumePaintInfoItem;
class TLumeScrollbarManager;
class TLumeSortManager;

// What the control is doing with the mouse (its States).
enum LumeListviewState : uint16_t {
    ebcsLButtonDown = 1u << 0,
    ebcsRButtonDown = 1u << 1,
    ebcsMButtonDown = 1u << 2,
    ebcsDragPending = 1u << 4,
    ebcsDragging = 1u << 5,
    ebcsVCLDrag = 1u << 6,
    ebcsDragSelectPending = 1u << 7,
    ebcsDragSelecting = 1u << 8,
    ebcsCheckPending = 1u << 10,
    ebcsGroupExpandPending = 1u << 11,
    ebcsHeaderCapture = 1u << 12,
    ebcsScrolling = 1u << 13,
};

// The control's events as its parts fire them: each Do… runs the
// application's handler, if any, and the control's own reaction.
class ILumeEventSink {
public:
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
    virtual void DoItemEditEnd(TLumeItem* item) = 0;
    virtual void DoItemInitialize(TLumeItem* item) = 0;
    virtual void DoItemFreeing(TLumeItem* item) = 0;
    virtual void DoGroupVisibilityChanging(TLumeGroup* group, bool& allow) = 0;
    virtual void DoGroupVisibilityChanged(TLumeGroup* group) = 0;
    virtual void DoGroupSelectionChanging(TLumeGroup* group, bool& allow) = 0;
    virtual void DoGroupSelectionChanged(TLumeGroup* group) = 0;
    virtual void DoGroupCollapsing(TLumeGroup* group, bool& allow) = 0;
    virtual void DoGroupCollapse(TLumeGroup* group) = 0;
    virtual void DoGroupExpanding(TLumeGroup* group, bool& allow) = 0;
    virtual void DoGroupExpand(TLumeGroup* group) = 0;
    virtual void DoGroupInitialize(TLumeGroup* group) = 0;
    virtual void DoGroupFreeing(TLumeGroup* group) = 0;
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
    virtual void DoColumnSizeChanging(TLumeColumn* column, int width, int newWidth, bool& allow) = 0;
    virtual void DoColumnSizeChanged(TLumeColumn* column) = 0;
    virtual void DoColumnInitialize(TLumeColumn* column) = 0;
    virtual void DoColumnFreeing(TLumeColumn* column) = 0;
    virtual void DoItemReadStream(TLumeCollectionItem* item, QIODevice& stream, int version) = 0;
    virtual void DoItemWriteStream(TLumeCollectionItem* item, QIODevice& stream, int version) = 0;
    virtual void DoGroupReadStream(TLumeCollectionItem* group, QIODevice& stream, int version) = 0;
    virtual void DoGroupWriteStream(TLumeCollectionItem* group, QIODevice& stream, int version) = 0;
    virtual void DoColumnReadStream(TLumeCollectionItem* column, QIODevice& stream, int version) = 0;
    virtual void DoColumnWriteStream(TLumeCollectionItem* column, QIODevice& stream, int version) = 0;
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
    virtual void DoGroupGetCaption(TLumeGroup* group, QString& caption) = 0;
    virtual void DoGroupSetCaption(TLumeGroup* group, const QString& caption) = 0;
    virtual void DoGroupGetImageIndex(TLumeGroup* group, TLumeImageKind kind, int& imageIndex) = 0;
    virtual void DoGroupSetImageIndex(TLumeGroup* group, TLumeImageKind kind, int imageIndex) = 0;
    virtual void DoGroupGetImageList(TLumeGroup* group, TLumeImageList*& imageList) = 0;
    virtual void DoGroupGetDetail(TLumeGroup* group, int line, int& detail) = 0;
    virtual void DoGroupSetDetail(TLumeGroup* group, int line, int detail) = 0;
    virtual void DoGroupGetDetailCount(TLumeGroup* group, int& count) = 0;
    virtual void DoColumnGetCaption(TLumeColumn* column, QString& caption) = 0;
    virtual void DoColumnSetCaption(TLumeColumn* column, const QString& caption) = 0;
    virtual void DoColumnGetImageIndex(TLumeColumn* column, TLumeImageKind kind, int& imageIndex) = 0;
    virtual void DoColumnSetImageIndex(TLumeColumn* column, TLumeImageKind kind, int imageIndex) = 0;
    virtual void DoColumnGetImageList(TLumeColumn* column, TLumeImageList*& imageList) = 0;
    virtual void DoColumnGetDetail(TLumeColumn* column, int line, int& detail) = 0;
    virtual void DoColumnSetDetail(TLumeColumn* column, int line, int detail) = 0;
    virtual void DoColumnGetDetailCount(TLumeColumn* column, int& count) = 0;
    virtual void DoItemPaintText(TLumeItem* item, TLumeCanvas* canvas) = 0;
    virtual void DoGroupPaintText(TLumeGroup* group, TLumeCanvas* canvas) = 0;
    virtual void DoColumnPaintText(TLumeColumn* column, TLumeCanvas* canvas) = 0;
    virtual void DoItemClick(TLumeItem* item, TLumeKeyStates keys, TLumeItemHitTestInfos hitInfo) = 0;
    virtual void DoGroupClick(TLumeGroup* group, TLumeKeyStates keys, TLumeGroupHitTestInfos hitInfo) = 0;
    virtual void DoColumnClick(TLumeMouseButton button, TLumeColumn* column) = 0;
    virtual void DoItemDblClick(TLumeMouseButton button, LumePoint mousePos, const TLumeHitInfoItem& hitInfo) = 0;
    virtual void DoGroupDblClick(TLumeMouseButton button, LumePoint mousePos, const TLumeHitInfoGroup& hitInfo) = 0;
    virtual void DoColumnDblClick(TLumeMouseButton button, TShiftState shift, TLumeColumn* column, LumePoint mousePos) = 0;
    virtual void DoDblClick(TLumeMouseButton button, LumePoint mousePos, TShiftState shift) = 0;
    virtual void DoHeaderDblClick(TLumeMouseButton button, LumePoint mousePos, TShiftState shift) = 0;
    virtual void DoHeaderMouseDown(TLumeMouseButton button, TShiftState shift, int x, int y, TLumeColumn* column) = 0;
    virtual void DoHeaderMouseUp(TLumeMouseButton button, TShiftState shift, int x, int y, TLumeColumn* column) = 0;
    virtual void DoHeaderMouseMove(TShiftState shift, int x, int y) = 0;
    virtual void DoItemContextMenu(const TLumeHitInfoItem& hitInfo, LumePoint windowPoint, QObject*& menu, bool& handled) = 0;
    virtual void DoGroupContextMenu(const TLumeHitInfoGroup& hitInfo, LumePoint windowPoint, QObject*& menu,
                                    bool& handled) = 0;
    virtual void DoColumnContextMenu(const TLumeHitInfoColumn& hitInfo, LumePoint windowPoint, QObject*& menu) = 0;
    virtual void DoItemHotTrack(TLumeItem* item, TLumeHotTrackState state, LumePoint mousePos) = 0;
    virtual void DoGroupHotTrack(TLumeGroup* group, TLumeHotTrackState state, LumePoint mousePos) = 0;
    virtual void DoKeyAction(uint16_t& charCode, TShiftState& shift, bool& doDefault) = 0;
    virtual void DoIncrementalSearch(TLumeCollectionItem* item, const QString& searchBuffer, int& compareResult) = 0;
    virtual int DoItemCompare(TLumeColumn* column, TLumeGroup* group, TLumeItem* item1, TLumeItem* item2) = 0;
    virtual int DoGroupCompare(TLumeGroup* group1, TLumeGroup* group2) = 0;
    virtual void DoViewChange() = 0;
    // The group for an item regrouped under a new key: the handler's, else a
    // new group added to the groups.
    virtual void DoAutoSortGroupCreate(TLumeItem* item, int columnIndex, TLumeGroups* groups, TLumeGroup*& group,
                                       bool& doDefaultAction) = 0;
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
    virtual void DoHintPopup(TLumeCollectionItem* target, TLumeHintType hintType, LumePoint mousePos, QString& text,
                             int& hideTimeout, int& reShowTimeout, bool& allow) = 0;
    virtual void DoHintPauseTime(bool hintWindowShown, int& pauseDelay) = 0;
    virtual void DoHintCustomInfo(TLumeCollectionItem* target, TLumeHintInfo* info) = 0;
    virtual void DoHintCustomDraw(TLumeCollectionItem* target, TLumeHintInfo* info) = 0;
    // The in-place editor: the handler's, else the default one.
    virtual void DoItemCreateEditor(TLumeItem* item, ILumeCellEditor*& editor) = 0;
    virtual void DoItemEdited(TLumeItem* item, QVariant& newValue, bool& accept) = 0;
    virtual void DoOLEDragStart(ILumeDataObject* data, TLumeDropEffects& available, bool& allowDrag) = 0;
    virtual void DoOLEDragEnd(ILumeDataObject* data, TLumeOLEDragResult result, TLumeDropEffects effect) = 0;
    virtual void DoOLEQueryContineDrag(bool escapePressed, TLumeKeyStates keys, TLumeQueryDragResult& result) = 0;
    virtual void DoOLEGiveFeedback(TLumeDropEffects effect, bool& useDefaultCursors) = 0;
    // Without a handler the control takes no drop: the effect becomes edeNone.
    virtual void DoOLEDragEnter(ILumeDataObject* data, TLumeKeyStates keys, LumePoint screenPoint,
                                TLumeDropEffects available, TLumeDropEffect& desired) = 0;
    virtual void DoOLEDragOver(TLumeKeyStates keys, LumePoint screenPoint, TLumeDropEffects available,
                               TLumeDropEffect& desired) = 0;
    virtual void DoOLEDragLeave() = 0;
    // Without a handler nobody takes the data: the effect becomes edeNone.
    virtual void DoOLEDragDrop(ILumeDataObject* data, TLumeKeyStates keys, LumePoint screenPoint,
                               TLumeDropEffects available, TLumeDropEffect& desired) = 0;
    virtual void DoOLEGetCustomFormats(std::vector<TLumeFormatEtc>& formats) = 0;
    virtual void DoOLEGetData(const TLumeFormatEtc& format, TLumeStgMedium& medium, bool& handled) = 0;
    virtual void DoOLEQueryData(const TLumeFormatEtc& format, bool& available, bool& handled) = 0;
    virtual void DoOLEGetDataObject(ILumeDataObject*& dataObject) = 0;
    virtual void DoGetDragImage(QImage* image, LumePoint dragStart, LumePoint& hotSpot, TColor& transparent,
                                bool& handled) = 0;
    virtual void DoClipboardCopy(bool& handled) = 0;
    virtual void DoClipboardCut(bool& markAsCut, bool& handled) = 0;
    virtual void DoClipboardPaste(bool& handled) = 0;

protected:
    ~ILumeEventSink() = default;
};

// What a part may ask of the control. Each part includes the headers of the
// objects it uses, and only of folders below its own (README.md); the
// model reaches the layout, the input and the drags through the asks below.
class ILumeOwner : public ILumeEventSink {
public:
    // The objects the control owns.
    virtual TLumeGroups* OwnerGroups() const = 0;
    virtual TLumeHeader* OwnerHeader() const = 0;
    // The header's columns, and the first of them (none without columns).
    virtual TLumeColumns* OwnerColumns() const = 0;
    virtual TLumeColumn* FirstColumn() const = 0;
    virtual ILumeSelection* Selection() const = 0;
    virtual TLumeSortManager* OwnerSort() const = 0;
    virtual TLumeCellSizes* OwnerCellSizes() const = 0;
    virtual TLumeScrollbarManager* OwnerScrollbars() const = 0;
    virtual TLumeCheckManager* OwnerCheckManager() const = 0;
    virtual TLumeHotTrackManager* OwnerHotTrack() const = 0;
    virtual TLumeDragManager* OwnerDragManager() const = 0;
    virtual TLumeDragRectManager* OwnerDragRectManager() const = 0;
    virtual TLumeGlobalImageManager* OwnerGlobalImages() const = 0;
    // The hint's settings, and the kind of hint the control shows.
    virtual TLumeHintInfo* OwnerHintInfo() const = 0;
    virtual TLumeHintType OwnerHintType() const = 0;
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
    // The window, or null while the control has none.
    virtual ILumeHost* OwnerWindow() const = 0;
    virtual TLumeCanvas* MeasureCanvas() const = 0;
    virtual ILumeMeasurer* Measurer() const = 0;
    virtual LumeRect ClientRect() const = 0;
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    virtual LumeRect ClientInViewportCoords() const = 0;
    virtual bool Focused() const = 0;
    // Whether a window point lies on the header (forceTest: even while no button is down).
    virtual bool IsHeaderMouseMsg(LumePoint windowPoint, bool forceTest) = 0;
    // The control's popup menu of the header.
    virtual QObject* OwnerPopupMenuHeader() const = 0;

    // The control's state and settings.
    // Open BeginUpdate calls.
    virtual int OwnerUpdateCount() const = 0;
    // While the control is read from its form.
    virtual bool OwnerLoading() const = 0;
    virtual bool OwnerReIndexEnabled() const = 0;
    // LumeListviewState bits.
    virtual uint16_t OwnerStates() const = 0;
    virtual void SetOwnerStates(uint16_t states) = 0;
    virtual TLumeListStyle View() const = 0;
    // Report and grid views show the header.
    virtual bool IsHeaderView() const = 0;
    virtual bool ShowGroupMargins() const = 0;
    virtual void SetShowGroupMargins(bool value) = 0;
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
    // Widths of check boxes by their size.
    virtual int CheckBoundWidth(int checkSize) const = 0;
    // True when items are compared by a handler.
    virtual bool CustomItemCompare() const = 0;
    // The item being edited in place, if any.
    virtual TLumeItem* EditingItem() const = 0;

    // What the painters ask of the input.
    // The look of an object the mouse is over: false when it is not the hot
    // one or hot-tracking is off.
    virtual bool HotTrackLook(const TLumeCollectionItem* object, TColor& color, bool& underline) const = 0;
    // The object whose check box a press went down on, if any.
    virtual TLumeCollectionItem* CheckPendingObject() const = 0;

    // What the items, groups and columns ask of the layout, the input and
    // the drags as they change, show themselves or go.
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
    // Frees an object that left its collection, now or when the holds end.
    virtual void Dispose(TLumeCollectionItem* object) = 0;
    // The rectangle (null: the whole window) painted again, now or later.
    virtual void InvalidateOwner(const LumeRect* rect, bool immediateUpdate) = 0;
    // Paints the window rectangle onto a canvas; only the selected items with selectedOnly.
    virtual void PaintRect(TLumeCanvas* canvas, const LumeRect& windowRect, bool selectedOnly) = 0;

protected:
    ~ILumeOwner() = default;
};

// The control as its parts see it.
ILumeOwner* AsOwner(TCustomLumeListview* control);

// Holds the freeing of the control's objects for as long as it lives; any
// interface with HoldFreeing and ReleaseFreeing, or the control itself, holds.
template <class Owner>
class TLumeFreeingHold {
public:
    explicit TLumeFreeingHold(Owner* lv) : lv_(lv) {
        if (lv_) lv_->HoldFreeing();
    }
    ~TLumeFreeingHold() {
        if (lv_) lv_->ReleaseFreeing();
    }
    TLumeFreeingHold(const TLumeFreeingHold&) = delete;
    TLumeFreeingHold& operator=(const TLumeFreeingHold&) = delete;

private:
    Owner* lv_;
};

}  // namespace lume
