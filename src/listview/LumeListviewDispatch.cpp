// Event dispatch: each Do operation calls its handler with the control as
// sender when one is assigned; descendants may override any of them.
#include "listview/LumeListview.h"

#include "listview/LumeWideStrings.h"

namespace lume {

// Changing hooks take allow by reference. The caller sets it, and a handler may clear it to refuse
// the change. With no handler assigned, allow comes back as the caller set it, so nothing here
// refuses a change by default.
void TCustomLumeListview::DoItemCheckChanging(TLumeItem* item, bool& allow) {
    if (OnItemCheckChanging) OnItemCheckChanging(this, item, allow);
}

// Changed hooks report a change that has already been made. The handler gets the control as sender
// and the item, and this call gives it no way to undo the change.
void TCustomLumeListview::DoItemCheckChange(TLumeItem* item) {
    if (OnItemCheckChange) OnItemCheckChange(this, item);
}

// Same veto rule as the check hook: allow keeps the caller's value when no handler is assigned.
void TCustomLumeListview::DoItemEnableChanging(TLumeItem* item, bool& allow) {
    if (OnItemEnableChanging) OnItemEnableChanging(this, item, allow);
}

void TCustomLumeListview::DoItemEnableChange(TLumeItem* item) {
    if (OnItemEnableChange) OnItemEnableChange(this, item);
}

// allow is the only thing this call hands back. Nothing else is read from the handler.
void TCustomLumeListview::DoItemFocusChanging(TLumeItem* item, bool& allow) {
    if (OnItemFocusChanging) OnItemFocusChanging(this, item, allow);
}

void TCustomLumeListview::DoItemFocusChanged(TLumeItem* item) {
    if (OnItemFocusChanged) OnItemFocusChanged(this, item);
}

void TCustomLumeListview::DoItemSelectionChanging(TLumeItem* item, bool& allow) {
    if (OnItemSelectionChanging) OnItemSelectionChanging(this, item, allow);
}

void TCustomLumeListview::DoItemSelectionChanged(TLumeItem* item) {
    if (OnItemSelectionChanged) OnItemSelectionChanged(this, item);
}

void TCustomLumeListview::DoItemVisibilityChanging(TLumeItem* item, bool& allow) {
    if (OnItemVisibilityChanging) OnItemVisibilityChanging(this, item, allow);
}

void TCustomLumeListview::DoItemVisibilityChanged(TLumeItem* item) {
    if (OnItemVisibilityChanged) OnItemVisibilityChanged(this, item);
}

// allow is a veto here, as in the Changing hooks, even though the name has no Changing. Nothing
// else comes back from the handler.
void TCustomLumeListview::DoItemEditBegin(TLumeItem* item, bool& allow) {
    if (OnItemEditBegin) OnItemEditBegin(this, item, allow);
}

// Pairs with DoItemEditBegin. Like the other notify-only hooks, it returns nothing.
void TCustomLumeListview::DoItemEditEnd(TLumeItem* item) {
    if (OnItemEditEnd) OnItemEditEnd(this, item);
}

// The Initialize and Freeing hooks for items, groups and columns only notify. They pass no result
// back to the caller.
void TCustomLumeListview::DoItemInitialize(TLumeItem* item) {
    if (OnItemInitialize) OnItemInitialize(this, item);
}

void TCustomLumeListview::DoItemFreeing(TLumeItem* item) {
    if (OnItemFreeing) OnItemFreeing(this, item);
}

// Group and column hooks follow the same pattern as the item hooks above: Changing with a veto,
// Changed as a notice.
void TCustomLumeListview::DoGroupVisibilityChanging(TLumeGroup* group, bool& allow) {
    if (OnGroupVisibilityChanging) OnGroupVisibilityChanging(this, group, allow);
}

void TCustomLumeListview::DoGroupVisibilityChanged(TLumeGroup* group) {
    if (OnGroupVisibilityChanged) OnGroupVisibilityChanged(this, group);
}

void TCustomLumeListview::DoGroupSelectionChanging(TLumeGroup* group, bool& allow) {
    if (OnGroupSelectionChanging) OnGroupSelectionChanging(this, group, allow);
}

void TCustomLumeListview::DoGroupSelectionChanged(TLumeGroup* group) {
    if (OnGroupSelectionChanged) OnGroupSelectionChanged(this, group);
}

// MouseDown calls this or DoGroupExpanding with allow set to true when the expand button is
// pressed with the left button. It skips the toggle when allow comes back false or the group is
// being destroyed.
void TCustomLumeListview::DoGroupCollapsing(TLumeGroup* group, bool& allow) {
    if (OnGroupCollapsing) OnGroupCollapsing(this, group, allow);
}

// MouseDown calls this inside BeginUpdate/EndUpdate after SetExpanded, so the handler sees the
// group already collapsed. Unlike DoGroupExpand, no layout rebuild comes first.
void TCustomLumeListview::DoGroupCollapse(TLumeGroup* group) {
    if (OnGroupCollapse) OnGroupCollapse(this, group);
}

void TCustomLumeListview::DoGroupExpanding(TLumeGroup* group, bool& allow) {
    if (OnGroupExpanding) OnGroupExpanding(this, group, allow);
}

void TCustomLumeListview::DoGroupInitialize(TLumeGroup* group) {
    if (OnGroupInitialize) OnGroupInitialize(this, group);
}

void TCustomLumeListview::DoGroupFreeing(TLumeGroup* group) {
    if (OnGroupFreeing) OnGroupFreeing(this, group);
}

void TCustomLumeListview::DoColumnCheckChanging(TLumeColumn* column, bool& allow) {
    if (OnColumnCheckChanging) OnColumnCheckChanging(this, column, allow);
}

void TCustomLumeListview::DoColumnCheckChanged(TLumeColumn* column) {
    if (OnColumnCheckChanged) OnColumnCheckChanged(this, column);
}

void TCustomLumeListview::DoColumnEnableChanging(TLumeColumn* column, bool& allow) {
    if (OnColumnEnableChanging) OnColumnEnableChanging(this, column, allow);
}

void TCustomLumeListview::DoColumnEnableChanged(TLumeColumn* column) {
    if (OnColumnEnableChanged) OnColumnEnableChanged(this, column);
}

void TCustomLumeListview::DoColumnFocusChanging(TLumeColumn* column, bool& allow) {
    if (OnColumnFocusChanging) OnColumnFocusChanging(this, column, allow);
}

void TCustomLumeListview::DoColumnFocusChanged(TLumeColumn* column) {
    if (OnColumnFocusChanged) OnColumnFocusChanged(this, column);
}

void TCustomLumeListview::DoColumnSelectionChanging(TLumeColumn* column, bool& allow) {
    if (OnColumnSelectionChanging) OnColumnSelectionChanging(this, column, allow);
}

void TCustomLumeListview::DoColumnSelectionChanged(TLumeColumn* column) {
    if (OnColumnSelectionChanged) OnColumnSelectionChanged(this, column);
}

void TCustomLumeListview::DoColumnVisibilityChanging(TLumeColumn* column, bool& allow) {
    if (OnColumnVisibilityChanging) OnColumnVisibilityChanging(this, column, allow);
}

void TCustomLumeListview::DoColumnVisibilityChanged(TLumeColumn* column) {
    if (OnColumnVisibilityChanged) OnColumnVisibilityChanged(this, column);
}

// Both widths go to the handler exactly as the caller passes them. The resize can be refused
// through allow.
void TCustomLumeListview::DoColumnSizeChanging(TLumeColumn* column, int width, int newWidth, bool& allow) {
    if (OnColumnSizeChanging) OnColumnSizeChanging(this, column, width, newWidth, allow);
}

void TCustomLumeListview::DoColumnSizeChanged(TLumeColumn* column) {
    if (OnColumnSizeChanged) OnColumnSizeChanged(this, column);
}

void TCustomLumeListview::DoColumnInitialize(TLumeColumn* column) {
    if (OnColumnInitialize) OnColumnInitialize(this, column);
}

void TCustomLumeListview::DoColumnFreeing(TLumeColumn* column) {
    if (OnColumnFreeing) OnColumnFreeing(this, column);
}

// The stream hooks take the base TLumeCollectionItem type and pass the stream and version through
// unchanged. A handler can therefore branch on version to read or write its own data.
void TCustomLumeListview::DoItemReadStream(TLumeCollectionItem* item, QIODevice& stream, int version) {
    if (OnItemReadStream) OnItemReadStream(this, item, stream, version);
}

void TCustomLumeListview::DoItemWriteStream(TLumeCollectionItem* item, QIODevice& stream, int version) {
    if (OnItemWriteStream) OnItemWriteStream(this, item, stream, version);
}

void TCustomLumeListview::DoGroupReadStream(TLumeCollectionItem* group, QIODevice& stream, int version) {
    if (OnGroupReadStream) OnGroupReadStream(this, group, stream, version);
}

void TCustomLumeListview::DoGroupWriteStream(TLumeCollectionItem* group, QIODevice& stream, int version) {
    if (OnGroupWriteStream) OnGroupWriteStream(this, group, stream, version);
}

void TCustomLumeListview::DoColumnReadStream(TLumeCollectionItem* column, QIODevice& stream, int version) {
    if (OnColumnReadStream) OnColumnReadStream(this, column, stream, version);
}

void TCustomLumeListview::DoColumnWriteStream(TLumeCollectionItem* column, QIODevice& stream, int version) {
    if (OnColumnWriteStream) OnColumnWriteStream(this, column, stream, version);
}

// The Get hooks fill an out value passed by reference. With no handler, the value keeps what the
// caller put in, which makes that value the caller's default.
void TCustomLumeListview::DoItemGetCaption(TLumeItem* item, int column, QString& caption) {
    if (OnItemGetCaption) OnItemGetCaption(this, item, column, caption);
}

// The Set hooks pass the new value to the handler only. Nothing in this call stores it.
void TCustomLumeListview::DoItemSetCaption(TLumeItem* item, int column, const QString& caption) {
    if (OnItemSetCaption) OnItemSetCaption(this, item, column, caption);
}

// kind selects which image of the item and column is asked for. imageIndex keeps the caller's
// value when no handler answers.
void TCustomLumeListview::DoItemGetImageIndex(TLumeItem* item, int column, TLumeImageKind kind, int& imageIndex) {
    if (OnItemGetImageIndex) OnItemGetImageIndex(this, item, column, kind, imageIndex);
}

void TCustomLumeListview::DoItemSetImageIndex(TLumeItem* item, int column, TLumeImageKind kind, int imageIndex) {
    if (OnItemSetImageIndex) OnItemSetImageIndex(this, item, column, kind, imageIndex);
}

// The image list comes back through a pointer reference. With no handler, it stays as passed in.
void TCustomLumeListview::DoItemGetImageList(TLumeItem* item, int column, TLumeImageList*& imageList) {
    if (OnItemGetImageList) OnItemGetImageList(this, item, column, imageList);
}

// line indexes the tile's detail lines. A handler reports how many there are through
// DoItemGetTileDetailCount.
void TCustomLumeListview::DoItemGetTileDetail(TLumeItem* item, int line, int& detail) {
    if (OnItemGetTileDetail) OnItemGetTileDetail(this, item, line, detail);
}

void TCustomLumeListview::DoItemSetTileDetail(TLumeItem* item, int line, int detail) {
    if (OnItemSetTileDetail) OnItemSetTileDetail(this, item, line, detail);
}

void TCustomLumeListview::DoItemGetTileDetailCount(TLumeItem* item, int& count) {
    if (OnItemGetTileDetailCount) OnItemGetTileDetailCount(this, item, count);
}

// groupKey is the item's 32-bit key for focusedColumn, returned by reference. It keeps the
// caller's value without a handler.
void TCustomLumeListview::DoItemGetGroupKey(TLumeItem* item, int focusedColumn, uint32_t& groupKey) {
    if (OnItemGetGroupKey) OnItemGetGroupKey(this, item, focusedColumn, groupKey);
}

void TCustomLumeListview::DoItemSetGroupKey(TLumeItem* item, int column, uint32_t key) {
    if (OnItemSetGroupKey) OnItemSetGroupKey(this, item, column, key);
}

// The group Get and Set hooks mirror the item ones, without a column argument. The column hooks
// below follow the same shape.
void TCustomLumeListview::DoGroupGetCaption(TLumeGroup* group, QString& caption) {
    if (OnGroupGetCaption) OnGroupGetCaption(this, group, caption);
}

void TCustomLumeListview::DoGroupSetCaption(TLumeGroup* group, const QString& caption) {
    if (OnGroupSetCaption) OnGroupSetCaption(this, group, caption);
}

void TCustomLumeListview::DoGroupGetImageIndex(TLumeGroup* group, TLumeImageKind kind, int& imageIndex) {
    if (OnGroupGetImageIndex) OnGroupGetImageIndex(this, group, kind, imageIndex);
}

void TCustomLumeListview::DoGroupSetImageIndex(TLumeGroup* group, TLumeImageKind kind, int imageIndex) {
    if (OnGroupSetImageIndex) OnGroupSetImageIndex(this, group, kind, imageIndex);
}

void TCustomLumeListview::DoGroupGetImageList(TLumeGroup* group, TLumeImageList*& imageList) {
    if (OnGroupGetImageList) OnGroupGetImageList(this, group, imageList);
}

void TCustomLumeListview::DoGroupGetDetail(TLumeGroup* group, int line, int& detail) {
    if (OnGroupGetDetail) OnGroupGetDetail(this, group, line, detail);
}

void TCustomLumeListview::DoGroupSetDetail(TLumeGroup* group, int line, int detail) {
    if (OnGroupSetDetail) OnGroupSetDetail(this, group, line, detail);
}

void TCustomLumeListview::DoGroupGetDetailCount(TLumeGroup* group, int& count) {
    if (OnGroupGetDetailCount) OnGroupGetDetailCount(this, group, count);
}

void TCustomLumeListview::DoColumnGetCaption(TLumeColumn* column, QString& caption) {
    if (OnColumnGetCaption) OnColumnGetCaption(this, column, caption);
}

void TCustomLumeListview::DoColumnSetCaption(TLumeColumn* column, const QString& caption) {
    if (OnColumnSetCaption) OnColumnSetCaption(this, column, caption);
}

void TCustomLumeListview::DoColumnGetImageIndex(TLumeColumn* column, TLumeImageKind kind, int& imageIndex) {
    if (OnColumnGetImageIndex) OnColumnGetImageIndex(this, column, kind, imageIndex);
}

void TCustomLumeListview::DoColumnSetImageIndex(TLumeColumn* column, TLumeImageKind kind, int imageIndex) {
    if (OnColumnSetImageIndex) OnColumnSetImageIndex(this, column, kind, imageIndex);
}

void TCustomLumeListview::DoColumnGetImageList(TLumeColumn* column, TLumeImageList*& imageList) {
    if (OnColumnGetImageList) OnColumnGetImageList(this, column, imageList);
}

void TCustomLumeListview::DoColumnGetDetail(TLumeColumn* column, int line, int& detail) {
    if (OnColumnGetDetail) OnColumnGetDetail(this, column, line, detail);
}

void TCustomLumeListview::DoColumnSetDetail(TLumeColumn* column, int line, int detail) {
    if (OnColumnSetDetail) OnColumnSetDetail(this, column, line, detail);
}

void TCustomLumeListview::DoColumnGetDetailCount(TLumeColumn* column, int& count) {
    if (OnColumnGetDetailCount) OnColumnGetDetailCount(this, column, count);
}

// The PaintText hooks hand the canvas to the handler and return nothing. Any effect a handler has
// is on the canvas itself.
void TCustomLumeListview::DoItemPaintText(TLumeItem* item, TLumeCanvas* canvas) {
    if (OnItemPaintText) OnItemPaintText(this, item, canvas);
}

void TCustomLumeListview::DoGroupPaintText(TLumeGroup* group, TLumeCanvas* canvas) {
    if (OnGroupPaintText) OnGroupPaintText(this, group, canvas);
}

void TCustomLumeListview::DoColumnPaintText(TLumeColumn* column, TLumeCanvas* canvas) {
    if (OnColumnPaintText) OnColumnPaintText(this, column, canvas);
}

// MouseUp calls this on a release over an item when no drag or rectangle selection took place. The
// call comes before MouseUp adjusts the selection.
void TCustomLumeListview::DoItemClick(TLumeItem* item, TLumeKeyStates keys, TLumeItemHitTestInfos hitInfo) {
    if (OnItemClick) OnItemClick(this, item, keys, hitInfo);
}

// MouseUp calls this when the release hits a group but no item, with the group's hit-test parts.
void TCustomLumeListview::DoGroupClick(TLumeGroup* group, TLumeKeyStates keys, TLumeGroupHitTestInfos hitInfo) {
    if (OnGroupClick) OnGroupClick(this, group, keys, hitInfo);
}

void TCustomLumeListview::DoColumnClick(TLumeMouseButton button, TLumeColumn* column) {
    if (OnColumnClick) OnColumnClick(this, button, column);
}

// Before calling this, HandleDblClick fills hitInfo with the item, its owner group, the column
// under the point in header view, and the item's hit-test result.
void TCustomLumeListview::DoItemDblClick(TLumeMouseButton button, LumePoint mousePos, const TLumeHitInfoItem& hitInfo) {
    if (OnItemDblClick) OnItemDblClick(this, button, mousePos, hitInfo);
}

void TCustomLumeListview::DoGroupDblClick(TLumeMouseButton button, LumePoint mousePos, const TLumeHitInfoGroup& hitInfo) {
    if (OnGroupDblClick) OnGroupDblClick(this, button, mousePos, hitInfo);
}

void TCustomLumeListview::DoColumnDblClick(TLumeMouseButton button, TShiftState shift, TLumeColumn* column, LumePoint mousePos) {
    if (OnColumnDblClick) OnColumnDblClick(this, button, shift, column, mousePos);
}

// HandleDblClick calls this first on every double click, before the item, group or header one.
void TCustomLumeListview::DoDblClick(TLumeMouseButton button, LumePoint mousePos, TShiftState shift) {
    if (OnDblClick) OnDblClick(this, button, mousePos, shift);
}

void TCustomLumeListview::DoHeaderDblClick(TLumeMouseButton button, LumePoint mousePos, TShiftState shift) {
    if (OnHeaderDblClick) OnHeaderDblClick(this, button, mousePos, shift);
}

// The header mouse hooks pass raw x and y coordinates, not a point. The column may be null.
void TCustomLumeListview::DoHeaderMouseDown(TLumeMouseButton button, TShiftState shift, int x, int y, TLumeColumn* column) {
    if (OnHeaderMouseDown) OnHeaderMouseDown(this, button, shift, x, y, column);
}

void TCustomLumeListview::DoHeaderMouseUp(TLumeMouseButton button, TShiftState shift, int x, int y, TLumeColumn* column) {
    if (OnHeaderMouseUp) OnHeaderMouseUp(this, button, shift, x, y, column);
}

void TCustomLumeListview::DoHeaderMouseMove(TShiftState shift, int x, int y) {
    if (OnHeaderMouseMove) OnHeaderMouseMove(this, shift, x, y);
}

// WMContextMenu starts with menu null and handled false, and a handler may set either. When
// handled stays false, a supplied menu is shown at the screen point.
void TCustomLumeListview::DoItemContextMenu(const TLumeHitInfoItem& hitInfo, LumePoint windowPoint, QObject*& menu, bool& handled) {
    if (OnItemContextMenu) OnItemContextMenu(this, hitInfo, windowPoint, menu, handled);
}

void TCustomLumeListview::DoGroupContextMenu(const TLumeHitInfoGroup& hitInfo, LumePoint windowPoint, QObject*& menu, bool& handled) {
    if (OnGroupContextMenu) OnGroupContextMenu(this, hitInfo, windowPoint, menu, handled);
}

// The column hook has no handled flag, so only a menu can come back from it.
void TCustomLumeListview::DoColumnContextMenu(const TLumeHitInfoColumn& hitInfo, LumePoint windowPoint, QObject*& menu) {
    if (OnColumnContextMenu) OnColumnContextMenu(this, hitInfo, windowPoint, menu);
}

void TCustomLumeListview::DoItemHotTrack(TLumeItem* item, TLumeHotTrackState state, LumePoint mousePos) {
    if (OnItemHotTrack) OnItemHotTrack(this, item, state, mousePos);
}

void TCustomLumeListview::DoGroupHotTrack(TLumeGroup* group, TLumeHotTrackState state, LumePoint mousePos) {
    if (OnGroupHotTrack) OnGroupHotTrack(this, group, state, mousePos);
}

// WMKeyDown passes copies of the key and the shift state, with doDefault starting true. A false
// doDefault makes it skip its built-in key handling.
void TCustomLumeListview::DoKeyAction(uint16_t& charCode, TShiftState& shift, bool& doDefault) {
    if (OnKeyAction) OnKeyAction(this, charCode, shift, doDefault);
}

// A null group afterwards is replaced by a new group from groups->AddGroup(), whether or not a
// handler ran or set doDefaultAction. The caller therefore always gets a group back, and groups is
// dereferenced in that case.
void TCustomLumeListview::DoAutoSortGroupCreate(TLumeItem* item, int columnIndex, TLumeGroups* groups,
                                                TLumeGroup*& group, bool& doDefaultAction) {
    if (OnAutoSortGroupCreate) OnAutoSortGroupCreate(this, item, columnIndex, groups, group, doDefaultAction);
    if (!group) group = groups->AddGroup();
}

void TCustomLumeListview::DoViewChange() {
    if (OnViewChange) OnViewChange(this);
}

void TCustomLumeListview::DoGroupExpand(TLumeGroup* group) {
    // The layout is rebuilt before the handler runs, so the handler sees positions that include
    // the newly shown items.
    Groups->RebuildLayout(false);
    if (OnGroupExpand) OnGroupExpand(this, group);
}

void TCustomLumeListview::DoIncrementalSearch(TLumeCollectionItem* item, const QString& searchBuffer, int& compareResult) {
    // compareResult is reset to 0 first, so with no handler every item compares as equal. The
    // handler gets no sender, only the item and the typed buffer.
    compareResult = 0;
    if (OnIncrementalSearch) OnIncrementalSearch(item, searchBuffer, compareResult);
}

int TCustomLumeListview::DoItemCompare(TLumeColumn* column, TLumeGroup* group, TLumeItem* item1, TLumeItem* item2) {
    // A handler's return value replaces the default comparison entirely. group goes only to the
    // handler, because the default compare takes just the column and the two items.
    if (OnItemCompare) return OnItemCompare(this, column, group, item1, item2);
    return DefaultItemCompare(column, item1, item2);
}

// Delegates to the sort manager's default compare for the given column.
int TCustomLumeListview::DefaultItemCompare(TLumeColumn* column, TLumeItem* item1, TLumeItem* item2) {
    return Sort->DefaultSortCompare(column, item1, item2);
}

int TCustomLumeListview::DoGroupCompare(TLumeGroup* group1, TLumeGroup* group2) {
    if (OnGroupCompare) return OnGroupCompare(this, group1, group2);
    // With no handler, groups go through the same default compare with a null column.
    return Sort->DefaultSortCompare(nullptr, group1, group2);
}

// The image hooks come in threes for items, groups and columns: a custom-draw flag, a size by
// reference, and the draw call with canvas, rects and alpha blender. Without a handler, each
// leaves its outputs untouched.
void TCustomLumeListview::DoItemImageDrawIsCustom(TLumeItem* item, TLumeColumn* column, bool& isCustom) {
    if (OnItemImageDrawIsCustom) OnItemImageDrawIsCustom(this, item, column, isCustom);
}

void TCustomLumeListview::DoItemImageGetSize(TLumeItem* item, TLumeColumn* column, int& width, int& height) {
    if (OnItemImageGetSize) OnItemImageGetSize(this, item, column, width, height);
}

void TCustomLumeListview::DoItemImageDraw(TLumeItem* item, TLumeColumn* column, TLumeCanvas* canvas,
                                          const TLumeRectArrayObject& rects, TLumeAlphaBlender* blender) {
    if (OnItemImageDraw) OnItemImageDraw(this, item, column, canvas, rects, blender);
}

// doDefault comes back as the caller set it unless a handler changes it.
void TCustomLumeListview::DoItemThumbnailDraw(TLumeItem* item, TLumeCanvas* canvas, const LumeRect& rect,
                                              TLumeAlphaBlender* blender, bool& doDefault) {
    if (OnItemThumbnailDraw) OnItemThumbnailDraw(this, item, canvas, rect, blender, doDefault);
}

void TCustomLumeListview::DoGroupImageDrawIsCustom(TLumeGroup* group, bool& isCustom) {
    if (OnGroupImageDrawIsCustom) OnGroupImageDrawIsCustom(this, group, isCustom);
}

void TCustomLumeListview::DoGroupImageGetSize(TLumeGroup* group, int& width, int& height) {
    if (OnGroupImageGetSize) OnGroupImageGetSize(this, group, width, height);
}

void TCustomLumeListview::DoGroupImageDraw(TLumeGroup* group, TLumeCanvas* canvas, const TLumeRectArrayObject& rects,
                                           TLumeAlphaBlender* blender) {
    if (OnGroupImageDraw) OnGroupImageDraw(this, group, canvas, rects, blender);
}

void TCustomLumeListview::DoColumnImageDrawIsCustom(TLumeColumn* column, bool& isCustom) {
    if (OnColumnImageDrawIsCustom) OnColumnImageDrawIsCustom(this, column, isCustom);
}

void TCustomLumeListview::DoColumnImageGetSize(TLumeColumn* column, int& width, int& height) {
    if (OnColumnImageGetSize) OnColumnImageGetSize(this, column, width, height);
}

void TCustomLumeListview::DoColumnImageDraw(TLumeColumn* column, TLumeCanvas* canvas, const TLumeRectArrayObject& rects,
                                            TLumeAlphaBlender* blender) {
    if (OnColumnImageDraw) OnColumnImageDraw(this, column, canvas, rects, blender);
}

// QueryHint calls this with allow false and text preset to the control's hint. The handler may
// change the text, both timeouts and allow. QueryHint then refuses any hint whose text ends up
// empty.
void TCustomLumeListview::DoHintPopup(TLumeCollectionItem* target, TLumeHintType hintType, LumePoint mousePos,
                                      QString& text, int& hideTimeout, int& reShowTimeout, bool& allow) {
    if (OnHintPopup) OnHintPopup(this, target, hintType, mousePos, text, hideTimeout, reShowTimeout, allow);
}

// pauseDelay keeps the caller's value when no handler is assigned.
void TCustomLumeListview::DoHintPauseTime(bool hintWindowShown, int& pauseDelay) {
    if (OnHintPauseTime) OnHintPauseTime(this, hintWindowShown, pauseDelay);
}

// Custom info and custom draw both work on the TLumeHintInfo object passed in, for the given
// target.
void TCustomLumeListview::DoHintCustomInfo(TLumeCollectionItem* target, TLumeHintInfo* info) {
    if (OnHintCustomInfo) OnHintCustomInfo(this, target, info);
}

void TCustomLumeListview::DoHintCustomDraw(TLumeCollectionItem* target, TLumeHintInfo* info) {
    if (OnHintCustomDraw) OnHintCustomDraw(this, target, info);
}

// A handler's editor wins. Otherwise, if the edit manager has a DefaultEditor factory, the factory
// builds one for the item. editor can still be null if neither supplies one.
void TCustomLumeListview::DoItemCreateEditor(TLumeItem* item, ILumeCellEditor*& editor) {
    if (OnItemCreateEditor) OnItemCreateEditor(this, item, editor);
    if (!editor && EditManager->DefaultEditor) editor = EditManager->DefaultEditor(item);
}

// The handler can rewrite newValue and clear accept, and both come back by reference.
void TCustomLumeListview::DoItemEdited(TLumeItem* item, QVariant& newValue, bool& accept) {
    if (OnItemEdited) OnItemEdited(this, item, newValue, accept);
}

// available and allowDrag both come back by reference. A handler can narrow the offered effects or
// stop the drag.
void TCustomLumeListview::DoOLEDragStart(ILumeDataObject* data, TLumeDropEffects& available, bool& allowDrag) {
    if (OnOLEDragStart) OnOLEDragStart(this, data, available, allowDrag);
}

void TCustomLumeListview::DoOLEDragEnd(ILumeDataObject* data, TLumeOLEDragResult result, TLumeDropEffects effect) {
    if (OnOLEDragEnd) OnOLEDragEnd(this, data, result, effect);
}

// result comes back by reference. Without a handler it is left as passed.
void TCustomLumeListview::DoOLEQueryContineDrag(bool escapePressed, TLumeKeyStates keys, TLumeQueryDragResult& result) {
    if (OnOLEQueryContineDrag) OnOLEQueryContineDrag(this, escapePressed, keys, result);
}

void TCustomLumeListview::DoOLEGiveFeedback(TLumeDropEffects effect, bool& useDefaultCursors) {
    if (OnOLEGiveFeedback) OnOLEGiveFeedback(this, effect, useDefaultCursors);
}

void TCustomLumeListview::DoOLEDragEnter(ILumeDataObject* data, TLumeKeyStates keys, LumePoint screenPoint,
                                         TLumeDropEffects available, TLumeDropEffect& desired) {
    // With no handler, desired becomes edeNone, so by default the control accepts no drop that
    // enters it.
    if (OnOLEDragEnter)
        OnOLEDragEnter(this, data, keys, screenPoint, available, desired);
    else
        desired = TLumeDropEffect::edeNone;
}

void TCustomLumeListview::DoOLEDragOver(TLumeKeyStates keys, LumePoint screenPoint, TLumeDropEffects available,
                                        TLumeDropEffect& desired) {
    // Unlike enter and drop, no default is written here: desired stays as it came in.
    if (OnOLEDragOver) OnOLEDragOver(this, keys, screenPoint, available, desired);
}

void TCustomLumeListview::DoOLEDragLeave() {
    if (OnOLEDragLeave) OnOLEDragLeave(this);
}

void TCustomLumeListview::DoOLEDragDrop(ILumeDataObject* data, TLumeKeyStates keys, LumePoint screenPoint,
                                        TLumeDropEffects available, TLumeDropEffect& desired) {
    // Drop uses the same edeNone default as enter when no handler is assigned.
    if (OnOLEDragDrop)
        OnOLEDragDrop(this, data, keys, screenPoint, available, desired);
    else
        desired = TLumeDropEffect::edeNone;
}

// formats is passed by reference for the handler to fill. It is left untouched without one.
void TCustomLumeListview::DoOLEGetCustomFormats(std::vector<TLumeFormatEtc>& formats) {
    if (OnOLEGetCustomFormats) OnOLEGetCustomFormats(this, formats);
}

// handled tells the caller whether the handler answered for this format. GetData fills medium, and
// QueryData sets available.
void TCustomLumeListview::DoOLEGetData(const TLumeFormatEtc& format, TLumeStgMedium& medium, bool& handled) {
    if (OnOLEGetData) OnOLEGetData(this, format, medium, handled);
}

void TCustomLumeListview::DoOLEQueryData(const TLumeFormatEtc& format, bool& available, bool& handled) {
    if (OnOLEQueryData) OnOLEQueryData(this, format, available, handled);
}

// dataObject stays as passed in when no handler is assigned.
void TCustomLumeListview::DoOLEGetDataObject(ILumeDataObject*& dataObject) {
    if (OnOLEGetDataObject) OnOLEGetDataObject(this, dataObject);
}

// hotSpot, transparent and handled all come back by reference. image is passed as given for the
// handler to use.
void TCustomLumeListview::DoGetDragImage(QImage* image, LumePoint dragStart, LumePoint& hotSpot, TColor& transparent,
                                         bool& handled) {
    if (OnGetDragImage) OnGetDragImage(this, image, dragStart, hotSpot, transparent, handled);
}

// HandleKeyDown calls this for Ctrl+C with handled set to false.
void TCustomLumeListview::DoClipboardCopy(bool& handled) {
    if (OnClipboardCopy) OnClipboardCopy(this, handled);
}

// HandleKeyDown calls this for Ctrl+X with markAsCut true and handled false. It then marks the
// selection as cut depending on what comes back.
void TCustomLumeListview::DoClipboardCut(bool& markAsCut, bool& handled) {
    if (OnClipboardCut) OnClipboardCut(this, markAsCut, handled);
}

// HandleKeyDown calls this for Ctrl+V with handled set to false.
void TCustomLumeListview::DoClipboardPaste(bool& handled) {
    if (OnClipboardPaste) OnClipboardPaste(this, handled);
}

}  // namespace lume
