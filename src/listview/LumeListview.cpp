/*
 * Core of the list view control. The constructor creates the paint infos and every manager, each
 * bound to the control. The Forget methods remove the references that managers and the header
 * still hold to an item, column or object being removed. Deletion can be deferred: while
 * freeingHolds_ is above zero, Dispose queues objects in disposed_, and the last ReleaseFreeing
 * deletes them. SetView swaps the grid and item-view factories and rebuilds them for each group
 * between BeginUpdate and EndUpdate. Streaming writes and reads groups, then columns. Hit tests
 * find the group first and then the item inside it.
 */
#include "listview/LumeListview.h"

#include <exception>

namespace lume {

TCustomLumeListview::TCustomLumeListview() {
    // In C++, virtual calls made in a constructor resolve to this class's own Create versions, not
    // to overrides in a derived class.
    paintInfoGroup_.reset(CreatePaintInfoGroup());
    paintInfoItem_.reset(CreatePaintInfoItem());
    paintInfoColumn_.reset(CreatePaintInfoColumn());
    // The bottom margin of the group paint info gets a separate group paint info, which it owns.
    paintInfoGroup_->MarginBottom()->PaintInfo = std::make_unique<TLumePaintInfoGroup>(this);
    HotTrack = std::make_unique<TLumeHotTrackManager>(this);
    background_ = std::make_unique<TLumeBackgroundManager>(this);
    Scrollbars = std::make_unique<TLumeScrollbarManager>(this);
    DragRectManager = std::make_unique<TLumeDragRectManager>(this);
    DragManager = std::make_unique<TLumeDragManager>(this);
    CheckManager = std::make_unique<TLumeCheckManager>(this);
    selection_ = std::make_unique<TLumeSelectionManager>(this);
    Groups = std::make_unique<TLumeGroups>(this);
    Header = std::make_unique<TLumeHeader>(this);
    GlobalImages = std::make_unique<TLumeGlobalImageManager>(this);
    CellSizes = std::make_unique<TLumeCellSizes>(this);
    Sort = std::make_unique<TLumeSortManager>(this);
    ItemsList = std::make_unique<TLumeGlobalItems>(this);
    EditManager = std::make_unique<TLumeEditManager>(this);
    IncrementalSearch = std::make_unique<TLumeIncrementalSearchManager>(this);
    HintInfo = std::make_unique<TLumeHintInfo>(this);
}

TCustomLumeListview::~TCustomLumeListview() {
    // Set first, so that DoUpdate returns at once while the members are being torn down.
    Destroying = true;
    // Editing stops before the items it may refer to are released.
    EditManager->StopEditing();
    ItemsList.reset();
    // Handlers that run while the groups and columns are cleared may throw, so the clearing is
    // wrapped.
    try {
        Groups->Clear(true);
        Header->Columns->Clear(true);
    } catch (...) {
        // A handler failing while the control goes away must not take the program with it.
    }
    // Whatever a hold kept goes with the control.
    for (TLumePersistent* object : disposed_) delete object;
}

template <class I>
I* LumeOwnerAs(TCustomLumeListview* control) {
    return control;
}
template ILumeModelOwner* LumeOwnerAs(TCustomLumeListview*);
template ILumeLayoutOwner* LumeOwnerAs(TCustomLumeListview*);
template ILumePaintOwner* LumeOwnerAs(TCustomLumeListview*);
template ILumeInputOwner* LumeOwnerAs(TCustomLumeListview*);
template ILumeDragOwner* LumeOwnerAs(TCustomLumeListview*);

bool TCustomLumeListview::HotTrackLook(const TLumeCollectionItem* object, TColor& color, bool& underline) const {
    // When this returns false, color and underline are left untouched, so callers keep their own
    // defaults.
    if (!HotTrack->Enabled || HotTrack->HotObject() != object) return false;
    color = HotTrack->Color;
    underline = HotTrack->Underline;
    return true;
}

void TCustomLumeListview::ForgetItemEdit(TLumeItem* item) {
    EditManager->Forget(item);
    IncrementalSearch->Forget(item);
}

void TCustomLumeListview::ForgetItemDrag(TLumeItem* item) {
    // The drag item is cleared through the manager, while the drop target is only set to null.
    if (DragManager->DragItem == item) DragManager->ClearDragItem();
    if (DragManager->DropTargetItem == item) DragManager->DropTargetItem = nullptr;
}

void TCustomLumeListview::ForgetColumn(TLumeColumn* column) {
    if (Header->HotTrackColumn == column) {
        Header->HotTrackColumn = nullptr;
        // The header held the mouse for that column alone, unless a press or
        // the divider holds it: kept, it would take the next click on a row.
        if (!Header->Has(ehfLeftDown | ehfRightDown | ehfResizing | ehfDragging | ehfClicking | ehfOverDivider))
            Header->ReleaseMouse();
    }
    if (Header->PressedColumn == column) Header->PressedColumn = nullptr;
    if (Header->ResizeColumn == column) Header->ResizeColumn = nullptr;
    // std::erase removes every occurrence of the column from the position list.
    std::erase(Header->ColumnsByPosition, column);
}

void TCustomLumeListview::ForgetObject(TLumeCollectionItem* object) {
    // The hot-track manager is told when the object is either the hot object or the check-hot
    // object.
    if (HotTrack->CheckHotObject() == object || HotTrack->HotObject() == object) HotTrack->Forget(object);
    CheckManager->Forget(object);
    // The window's hint for the object is dropped only when a host is attached.
    if (Host()) Host()->ForgetObject(object);
}

void TCustomLumeListview::ReleaseFreeing() {
    // Each hold is paired with a release. For example, with 2 holds the first release returns at 1
    // and the second frees the queue; a release made with no hold falls to -1 and is put back to
    // 0.
    if (--freeingHolds_ > 0) return;
    freeingHolds_ = 0;
    std::vector<TLumePersistent*> due;
    // The queue is swapped out first, so a delete that calls Dispose again, now with no holds,
    // deletes directly and does not change the list being walked.
    due.swap(disposed_);
    for (TLumePersistent* object : due) delete object;
}

void TCustomLumeListview::Dispose(TLumePersistent* object) {
    // While a hold is in force, the object is queued rather than deleted, so code still using it
    // stays valid until ReleaseFreeing.
    if (freeingHolds_ > 0)
        disposed_.push_back(object);
    else
        delete object;
}

void TCustomLumeListview::SetSelection(TLumeSelectionManager* value) {
    // The control takes ownership of the new object and reset deletes the old one; a null or
    // identical pointer is ignored. The four setters below follow the same rule.
    if (value && value != selection_.get()) selection_.reset(value);
}

void TCustomLumeListview::SetBackGround(TLumeBackgroundManager* value) {
    if (value && value != background_.get()) background_.reset(value);
}

void TCustomLumeListview::SetPaintInfoGroup(TLumePaintInfoGroup* value) {
    if (value && value != paintInfoGroup_.get()) paintInfoGroup_.reset(value);
}

void TCustomLumeListview::SetPaintInfoItem(TLumePaintInfoItem* value) {
    if (value && value != paintInfoItem_.get()) paintInfoItem_.reset(value);
}

void TCustomLumeListview::SetPaintInfoColumn(TLumePaintInfoColumn* value) {
    if (value && value != paintInfoColumn_.get()) paintInfoColumn_.reset(value);
}

// field is one of the control's own image-list members, passed by reference; a repaint is asked
// for only when the list actually changes.
void TCustomLumeListview::SetImages(TLumeImageList*& field, TLumeImageList* value) {
    if (field == value) return;
    field = value;
    SafeInvalidateRect(nullptr, false);
}

void TCustomLumeListview::ImageListRemoved(TLumeImageList* list) {
    // Every slot that points to the departing list is cleared, and so is the header's list.
    for (TLumeImageList** field : {&imagesSmall_, &imagesLarge_, &imagesExLarge_, &imagesGroup_})
        if (*field == list) *field = nullptr;
    if (Header->Images() == list) Header->SetImages(nullptr);
}

void TCustomLumeListview::SetShowGroupMargins(bool value) {
    if (value == showGroupMargins_) return;
    showGroupMargins_ = value;
    DoUpdate();
}

// Stores factories in Groups for the view; each call creates a new grid or item view for a group.
// A value outside the switch leaves the earlier factories in place.
void TCustomLumeListview::InstallViewClasses(TLumeListStyle view) {
    using Lv = TCustomLumeListview;
    using G = TLumeGroup;
    auto& grid = Groups->GridClass;
    auto& painter = Groups->ItemViewClass;
    switch (view) {
    case TLumeListStyle::elsIcon:
        grid = [](Lv* lv, G* g) -> TLumeGridGroup* { return new TLumeGridIconGroup(lv, g); };
        painter = [](Lv* lv, G* g) -> TLumeViewItem* { return new TLumeViewIconItem(lv, g); };
        break;
    case TLumeListStyle::elsSmallIcon:
        grid = [](Lv* lv, G* g) -> TLumeGridGroup* { return new TLumeGridSmallIconGroup(lv, g); };
        painter = [](Lv* lv, G* g) -> TLumeViewItem* { return new TLumeViewSmallIconItem(lv, g); };
        break;
    case TLumeListStyle::elsList:
        grid = [](Lv* lv, G* g) -> TLumeGridGroup* { return new TLumeGridListGroup(lv, g); };
        painter = [](Lv* lv, G* g) -> TLumeViewItem* { return new TLumeViewListItem(lv, g); };
        break;
    case TLumeListStyle::elsReport:
        grid = [](Lv* lv, G* g) -> TLumeGridGroup* { return new TLumeGridReportGroup(lv, g); };
        painter = [](Lv* lv, G* g) -> TLumeViewItem* { return new TLumeViewReportItem(lv, g); };
        break;
    case TLumeListStyle::elsThumbnail:
        grid = [](Lv* lv, G* g) -> TLumeGridGroup* { return new TLumeGridThumbnailGroup(lv, g); };
        painter = [](Lv* lv, G* g) -> TLumeViewItem* { return new TLumeViewThumbnailItem(lv, g); };
        break;
    case TLumeListStyle::elsTile:
        grid = [](Lv* lv, G* g) -> TLumeGridGroup* { return new TLumeGridTileGroup(lv, g); };
        painter = [](Lv* lv, G* g) -> TLumeViewItem* { return new TLumeViewTileItem(lv, g); };
        break;
    case TLumeListStyle::elsFilmStrip:
        grid = [](Lv* lv, G* g) -> TLumeGridGroup* { return new TLumeGridFilmStripGroup(lv, g); };
        painter = [](Lv* lv, G* g) -> TLumeViewItem* { return new TLumeViewFilmStripItem(lv, g); };
        break;
    case TLumeListStyle::elsGrid:
        grid = [](Lv* lv, G* g) -> TLumeGridGroup* { return new TLumeGridGridGroup(lv, g); };
        painter = [](Lv* lv, G* g) -> TLumeViewItem* { return new TLumeViewGridItem(lv, g); };
        break;
    }
}

void TCustomLumeListview::SetView(TLumeListStyle value) {
    if (value == view_) return;
    BeginUpdate(true);
    // Keeps the first exception so that cleanup can run before it is thrown again.
    std::exception_ptr failure;
    try {
        view_ = value;
        InstallViewClasses(value);
        for (int i = 0; i < Groups->Count(); ++i) {
            TLumeGroup* group = Groups->At(i);
            // Every existing group gets a new item view and grid from the factories just
            // installed.
            group->SetItemView(Groups->ItemViewClass(this, group));
            group->SetGrid(Groups->GridClass(this, group));
        }
        // In list view the wheel scrolls sideways; every other view scrolls vertically.
        WheelMouseDefaultScroll =
            value == TLumeListStyle::elsList ? TLumeDefaultWheelScroll::edwsHorz : TLumeDefaultWheelScroll::edwsVert;
        if (value == TLumeListStyle::elsReport) Selection()->BuildSelectionGroupings(true);
    } catch (...) {
        failure = std::current_exception();
    }
    // The update ends however the change went, also when the view-change
    // handler throws: an update left open would lay out and paint no more.
    try {
        DoViewChange();
    } catch (...) {
        // An error from the body takes precedence over one from the handler.
        if (!failure) failure = std::current_exception();
    }
    EndUpdate(true);
    // Runs after EndUpdate, so the focused item is scrolled into view in the new layout.
    if (TLumeItem* focused = Selection()->FocusedItem()) focused->MakeVisible(emvTop);
    if (failure) std::rethrow_exception(failure);
}

TLumeCellSize* TCustomLumeListview::ViewCellSize() const {
    switch (view_) {
    case TLumeListStyle::elsIcon: return CellSizes->Icon.get();
    case TLumeListStyle::elsSmallIcon: return CellSizes->SmallIcon.get();
    case TLumeListStyle::elsList: return CellSizes->List.get();
    case TLumeListStyle::elsReport: return CellSizes->Report.get();
    case TLumeListStyle::elsThumbnail: return CellSizes->Thumbnail.get();
    case TLumeListStyle::elsTile: return CellSizes->Tile.get();
    case TLumeListStyle::elsFilmStrip: return CellSizes->FilmStrip.get();
    case TLumeListStyle::elsGrid: return CellSizes->Grid.get();
    }
    // Reached only for a view value outside the switch.
    return nullptr;
}

void TCustomLumeListview::DoUpdate() {
    if (Destroying) return;
    // A pending sort takes the place of the layout rebuild; either path ends with the scroll bars
    // being recalculated.
    if (Sort->SortPending)
        Sort->SortAll();
    else
        Groups->RebuildLayout(true);
    Scrollbars->ReCalculateScrollbars(true, false);
}

void TCustomLumeListview::WindowCreated() {
    TLumeCanvasControl::WindowCreated();
    DoUpdate();
}

// Without a window the rectangle is empty.
LumeRect TCustomLumeListview::ClientRect() const { return HasWindow() ? host_->ClientRect() : LumeRect{}; }

LumeRect TCustomLumeListview::ClientInViewportCoords() const {
    const LumeRect client = ClientRect();
    // The header's height is taken off the top before mapping. For example, a 200x100 client area
    // with a 20-pixel header maps the rectangle (0, 20, 200, 100) into view coordinates.
    return Scrollbars->MapWindowRectToView({0, Header->RuntimeHeight(), client.Right, client.Bottom}, true);
}

void TCustomLumeListview::ClearStates() {
    // Clears the nine low state bits and the three named flags; the uint16_t cast keeps the mask
    // the same width as States.
    States &= uint16_t(~(0x01FF | ebcsCheckPending | ebcsGroupExpandPending | ebcsHeaderCapture));
    if (!Themed()) CheckManager->SetPendingObject(nullptr);
}

void TCustomLumeListview::DropEventHandlers() {
    // Assigning a default-constructed handler set empties every handler in that base part;
    // OnEndUpdate is cleared as well.
    static_cast<TLumeListviewEventHandlers&>(*this) = TLumeListviewEventHandlers{};
    OnEndUpdate = nullptr;
}

void TCustomLumeListview::MarkSelectedCut() {
    // Marks are cleared first, so only the items selected now end up cut.
    ClearCutMarks();
    for (TLumeCollectionItem* g : Groups->List)
        for (TLumeCollectionItem* item : static_cast<TLumeGroup*>(g)->Items()->List)
            if (item->Selected()) item->SetCut(true);
}

void TCustomLumeListview::ClearCutMarks() {
    for (TLumeCollectionItem* g : Groups->List)
        for (TLumeCollectionItem* item : static_cast<TLumeGroup*>(g)->Items()->List) item->SetCut(false);
}

void TCustomLumeListview::LoadFromStream(QIODevice& stream) {
    BeginUpdate(true);
    // Reads groups and then columns, the same order in which SaveToStream writes them.
    try {
        Groups->ReadItems(stream);
        Header->Columns->ReadItems(stream);
        Groups->RebuildLayout(true);
    } catch (...) {
        // EndUpdate also runs on failure, so a broken stream does not leave the control stuck in
        // an update.
        EndUpdate(true);
        throw;
    }
    EndUpdate(true);
}

void TCustomLumeListview::SaveToStream(QIODevice& stream) {
    Groups->WriteItems(stream);
    Header->Columns->WriteItems(stream);
}

TLumeGroup* TCustomLumeListview::GroupHitTest(LumePoint viewPoint, TLumeGroupHitTestInfos& hitInfo) {
    // The info is reset first, so a miss returns null together with empty info.
    hitInfo = {};
    TLumeGroup* group = Groups->GroupAt(viewPoint);
    if (group) group->HitTestAt(viewPoint, hitInfo);
    return group;
}

TLumeItem* TCustomLumeListview::ItemHitTest(LumePoint viewPoint, TLumeGroup* group, TLumeItemHitTestInfos& hitInfo) {
    hitInfo = {};
    // When no group is given, it is found from the point.
    if (!group) group = Groups->GroupAt(viewPoint);
    if (!group) return nullptr;
    TLumeItem* item = group->ItemAt(viewPoint);
    if (item) item->HitTestAt(viewPoint, hitInfo);
    return item;
}

}  // namespace lume
