/*
 * Holds the control's columns: each keeps its alignment, width, display position and sort
 * direction, and routes caption, image, detail and state changes to the owner's column events.
 * Width changes and added columns make the owner rebuild the row layout, and position changes
 * rebuild the columns and repaint the header. A sort direction set while AutoSort is on focuses
 * the column and sorts every row. AutoSizeToFit measures every row's caption in this column and
 * takes the widest. Streams carry each column's fields in one fixed order, and TLumeColumns owns a
 * column view used by hit tests.
 */
#include "listview/model/LumeColumn.h"

#include "listview/LumeCanvas.h"
#include "listview/LumeOwner.h"
#include "listview/LumeSelection.h"
#include "listview/LumeWideStrings.h"
#include "listview/model/LumeGroups.h"
#include "listview/model/LumeModelOwner.h"
#include "listview/model/LumeSortManager.h"
#include "listview/model/LumeStreamHelper.h"
#include "listview/paint/LumePaintInfo.h"
#include "listview/paint/LumeViews.h"

namespace lume {

// A new column takes the next position, after all existing ones; without a collection it takes 0.
TLumeColumn::TLumeColumn(TLumeCollection* collection)
    : TLumeCollectionItem(collection), position_(collection ? collection->Count() : 0) {}

void TLumeColumn::BeforeDestroy() {
    // Marked first, so state changes fired while the selection and the owner forget it can only
    // clear bits.
    State |= ecisDestroying;
    if (ILumeModelOwner* lv = Owner()) {
        lv->Selection()->ForgetColumn(this);
        lv->ForgetColumn(this);
    }
    TLumeCollectionItem::BeforeDestroy();
}

TLumeColumns* TLumeColumn::OwnerColumns() const { return static_cast<TLumeColumns*>(Collection); }
TLumeHeader* TLumeColumn::OwnerHeader() const { return OwnerColumns() ? OwnerColumns()->Header : nullptr; }
TLumeViewColumn* TLumeColumn::ColumnView() const { return OwnerColumns() ? OwnerColumns()->ColumnView.get() : nullptr; }

const TLumePaintInfoBaseColumn& TLumeColumn::ColumnPaint() {
    // Only an override of the column kind counts; another kind falls back to the control's column
    // defaults.
    if (auto* own = dynamic_cast<TLumePaintInfoBaseColumn*>(PaintInfo.get())) return *own;
    return *Owner()->PaintInfoColumn();
}

void TLumeColumn::SetAlignment(TAlignment value) {
    if (value == alignment_) return;
    alignment_ = value;
    Invalidate(false);
}

void TLumeColumn::SetWidth(int value) {
    if (value == width_) return;
    // Negative widths are stored as 0.
    width_ = std::max(0, value);
    ILumeModelOwner* lv = Owner();
    if (!lv) return;
    // The rows are as wide as the columns: they are laid out again (after
    // the update, when the program holds one).
    lv->RebuildLayout(false);
    lv->InvalidateOwner(nullptr, false);
}

void TLumeColumn::SetPosition(int value) {
    TLumeColumns* columns = OwnerColumns();
    const int count = columns ? columns->Count() : 1;
    // The target is kept within the existing positions; a lone column stays at 0.
    value = std::clamp(value, 0, std::max(0, count - 1));
    if (count <= 1) {
        position_ = 0;
        return;
    }
    const int old = position_;
    // Columns between the old and new place shift one step toward the old place, the moved column
    // included, and it is then put at the target. Example: positions 0, 1, 2, 3, moving the column
    // at 1 to 3 gives it 3, and the former 2 and 3 become 1 and 2.
    if (value > old) {
        for (TLumeCollectionItem* c : columns->List) {
            auto* column = static_cast<TLumeColumn*>(c);
            if (column->position_ >= old && column->position_ <= value) --column->position_;
        }
    } else if (value < old) {
        for (TLumeCollectionItem* c : columns->List) {
            auto* column = static_cast<TLumeColumn*>(c);
            if (column->position_ >= value && column->position_ <= old) ++column->position_;
        }
    }
    position_ = value;
    ILumeModelOwner* lv = Owner();
    // The header order changed, so the columns are rebuilt and the header repainted.
    lv->RebuildColumns(false);
    lv->InvalidateHeader(false);
}

void TLumeColumn::SetSortDirection(TLumeSortDirection value) {
    if (value == sortDirection_) return;
    sortDirection_ = value;
    ILumeModelOwner* lv = Owner();
    lv->InvalidateHeader(false);
    // Only a real direction with AutoSort on sorts; the column is focused first, then all rows are
    // sorted.
    if (value != TLumeSortDirection::esdNone && lv->OwnerSort()->AutoSort) {
        lv->Selection()->SetFocusedColumn(this);
        lv->OwnerSort()->SortAll();
    }
}

void TLumeColumn::AutoSizeToFit() {
    ILumeModelOwner* lv = Owner();
    if (!lv) return;
    // Each row's paint-text handler may clear or list the rows again, or
    // change a width, the font or the view, whose layout re-sorts the rows
    // with AutoSort: the sizing goes over the rows as they were when it
    // began, kept alive meanwhile, passes over one that has left the list,
    // and measures by the settings it began with; what a handler changed
    // takes effect after it.
    TLumeFreeingHold hold(lv);
    // Settings are read once here; the image indent and check space apply to every row.
    const TLumePaintInfoBaseColumn& paint = ColumnPaint();
    const int imageIndent = paint.ImageIndent;
    // Check space is the check box's bound width plus its indent, and only when the column shows
    // checks.
    const int checkSpace =
        paint.CheckType != TLumeCheckType::ectNone ? lv->CheckBoundWidth(paint.CheckSize) + paint.CheckIndent : 0;
    const int column = Index();
    // A snapshot of the rows of all groups, in group order.
    std::vector<TLumeItem*> rows;
    for (TLumeCollectionItem* group : lv->OwnerGroups()->List)
        for (TLumeCollectionItem* item : static_cast<TLumeGroup*>(group)->Items()->List)
            rows.push_back(static_cast<TLumeItem*>(item));
    int widest = 0;
    for (TLumeItem* item : rows) {
        // Skips rows freed or taken out of their group since the snapshot.
        if (item->Destroying() || !item->OwnerGroup()) continue;
        TLumeViewItem* view = item->ItemView();
        TLumeCanvas* canvas = lv->MeasureCanvas();
        // Each row starts from a fixed 12, to which its caption's text width is added.
        int w = 12;
        if (canvas && view) {
            // The row's own font is put on the measuring canvas before its caption is measured.
            view->PrepareTextFont(item, canvas, false);
            // Its own handler took it out of the list.
            if (item->Destroying()) continue;
            w += canvas->TextExtent(item->Captions(column)).width();
        } else {
            // Without a canvas or view, the caption is measured with the control's font instead.
            w += WideTextExtentFont(item->Captions(column), lv->OwnerFont(), lv->Measurer()).width();
        }
        const int image = view ? view->ImageWidth(item, this) : 0;
        // An image adds its width plus the indent: text 80, image 16 and indent 4 give 12 + 80 + 4
        // + 16 = 112, plus any check space.
        if (image > 0) w += imageIndent + image;
        widest = std::max(widest, w + checkSpace);
    }
    // A handler that emptied the columns took this one with them.
    if (!Destroying()) SetWidth(widest);
}

// Clears hitInfo, computes the column's part rectangles with the column view, and sets a flag for
// each part that contains the point; true when any does.
bool TLumeColumn::HitTestAt(LumePoint viewPoint, TLumeColumnHitTestInfos& hitInfo) {
    hitInfo = {};
    TLumeViewColumn* view = ColumnView();
    if (!view) return false;
    TLumeRectArrayObject r;
    view->CalculateRects(this, Owner()->MeasureCanvas(), r);
    if (r.IconRect.Contains(viewPoint)) hitInfo.Include(TLumeColumnHitTestInfo::echtOnIcon);
    if (r.CheckRect.Contains(viewPoint)) hitInfo.Include(TLumeColumnHitTestInfo::echtOnCheckbox);
    if (r.TextRect.Contains(viewPoint)) hitInfo.Include(TLumeColumnHitTestInfo::echtOnText);
    if (r.LabelRect.Contains(viewPoint)) hitInfo.Include(TLumeColumnHitTestInfo::echtOnLabel);
    return !hitInfo.IsEmpty();
}

// Each check asks the owner's changing event with allow preset to true; a handler vetoes by
// clearing it.
bool TLumeColumn::CanChangeCheck(bool) {
    bool allow = true;
    Owner()->DoColumnCheckChanging(this, allow);
    return allow;
}

bool TLumeColumn::CanChangeEnable(bool) {
    bool allow = true;
    Owner()->DoColumnEnableChanging(this, allow);
    return allow;
}

bool TLumeColumn::CanChangeFocus(bool) {
    bool allow = true;
    Owner()->DoColumnFocusChanging(this, allow);
    return allow;
}

bool TLumeColumn::CanChangeSelection(bool) {
    bool allow = true;
    Owner()->DoColumnSelectionChanging(this, allow);
    return allow;
}

bool TLumeColumn::CanChangeVisibility(bool) {
    bool allow = true;
    Owner()->DoColumnVisibilityChanging(this, allow);
    return allow;
}

TLumeImageList* TLumeColumn::GetImageList(int) {
    ILumeModelOwner* lv = Owner();
    return lv ? lv->HeaderImages() : nullptr;
}
TLumePaintInfoBasic* TLumeColumn::GetDefaultPaintInfo() { return Owner()->PaintInfoColumn(); }
void TLumeColumn::Freeing() { Owner()->DoColumnFreeing(this); }
void TLumeColumn::GainCheck() { Owner()->DoColumnCheckChanged(this); }
void TLumeColumn::GainEnable() { Owner()->DoColumnEnableChanged(this); }
void TLumeColumn::GainFocus() { Owner()->DoColumnFocusChanged(this); }
void TLumeColumn::GainSelection() { Owner()->DoColumnSelectionChanged(this); }
void TLumeColumn::GainVisibility() { Owner()->DoColumnVisibilityChanged(this); }
void TLumeColumn::Initialize() { Owner()->DoColumnInitialize(this); }

// Captions are not stored here: the owner's event supplies them, empty when no handler sets one.
QString TLumeColumn::GetColumnCaption(int) {
    QString caption;
    Owner()->DoColumnGetCaption(this, caption);
    return caption;
}

int TLumeColumn::GetColumnImageIndex(int) {
    // Starts at -1, which is returned as is when no handler sets it.
    int index = -1;
    Owner()->DoColumnGetImageIndex(this, TLumeImageKind::eikNormal, index);
    return index;
}

int TLumeColumn::GetColumnImageOverlayIndex(int) {
    int index = -1;
    Owner()->DoColumnGetImageIndex(this, TLumeImageKind::eikOverlay, index);
    return index;
}

int TLumeColumn::GetDetailCount() {
    int count = 0;
    Owner()->DoColumnGetDetailCount(this, count);
    return count;
}

int TLumeColumn::GetDetail(int line) {
    int detail = 0;
    Owner()->DoColumnGetDetail(this, line, detail);
    return detail;
}

void TLumeColumn::SetColumnCaption(int, const QString& value) { Owner()->DoColumnSetCaption(this, value); }
// Ignored here; TLumeColumnStored keeps a count.
void TLumeColumn::SetDetailCount(int) {}
void TLumeColumn::SetDetail(int line, int value) { Owner()->DoColumnSetDetail(this, line, value); }
void TLumeColumn::SetColumnImageIndex(int, int value) {
    Owner()->DoColumnSetImageIndex(this, TLumeImageKind::eikNormal, value);
}
void TLumeColumn::SetColumnImageOverlayIndex(int, int value) {
    Owner()->DoColumnSetImageIndex(this, TLumeImageKind::eikOverlay, value);
}

// Repaints the header band across the top of the client at full width; nothing while the owner is
// updating.
void TLumeColumn::Invalidate(bool immediate) {
    ILumeModelOwner* lv = Owner();
    if (!lv || lv->OwnerUpdateCount() > 0) return;
    const LumeRect band{0, 0, lv->ClientWidth(), lv->HeaderHeight()};
    lv->InvalidateOwner(&band, immediate);
}

// Fields are read in the order WriteToStream writes them: state word, alignment, position, sort,
// reserved byte, width, auto-toggle. All are read before any is checked, so a bad value leaves
// these fields unchanged.
void TLumeColumn::ReadFromStream(QIODevice& stream, int version) {
    TLumeCollectionItem::ReadFromStream(stream, version);
    const uint8_t alignment = TLumeMemoryStreamHelper::ReadByte(stream);
    const int32_t position = TLumeMemoryStreamHelper::ReadInteger(stream);
    const uint8_t sort = TLumeMemoryStreamHelper::ReadByte(stream);
    const uint8_t reserved = TLumeMemoryStreamHelper::ReadByte(stream);
    const int32_t width = TLumeMemoryStreamHelper::ReadInteger(stream);
    const uint8_t autoToggle = TLumeMemoryStreamHelper::ReadByte(stream);
    // Values outside their enumerations mean a damaged stream.
    if (alignment > 2 || sort > 2 || autoToggle > 1) throw EReadError();
    alignment_ = TAlignment(alignment);
    position_ = position;
    sortDirection_ = TLumeSortDirection(sort);
    Reserved = reserved;
    // A negative stored width becomes 0, as in SetWidth.
    width_ = std::max(0, width);
    AutoToggleSort = autoToggle != 0;
    // The owner may read data that follows the fields, matching what DoColumnWriteStream wrote.
    Owner()->DoColumnReadStream(this, stream, version);
}

void TLumeColumn::WriteToStream(QIODevice& stream, int version) {
    TLumeCollectionItem::WriteToStream(stream, version);
    TLumeMemoryStreamHelper::WriteByte(stream, uint8_t(alignment_));
    TLumeMemoryStreamHelper::WriteInteger(stream, position_);
    TLumeMemoryStreamHelper::WriteByte(stream, uint8_t(sortDirection_));
    TLumeMemoryStreamHelper::WriteByte(stream, Reserved);
    TLumeMemoryStreamHelper::WriteInteger(stream, width_);
    TLumeMemoryStreamHelper::WriteByte(stream, AutoToggleSort ? 1 : 0);
    Owner()->DoColumnWriteStream(this, stream, version);
}

// Kept in the shared column paint settings, so the count is the same for every column and setting
// it changes all of them.
int TLumeColumnStored::GetDetailCount() { return Owner()->PaintInfoColumn()->CaptionLines; }

void TLumeColumnStored::SetDetailCount(int value) {
    Owner()->PaintInfoColumn()->Set(Owner()->PaintInfoColumn()->CaptionLines, value);
}

// Each collection owns one column view, which HitTestAt uses for its columns.
TLumeColumns::TLumeColumns(TCustomLumeListview* owner, TLumeHeader* header)
    : TLumeCollection(owner), Header(header), ColumnView(std::make_unique<TLumeViewColumn>(owner)) {}

TLumeColumns::~TLumeColumns() = default;

// A column added widens the rows as a width changed does.
void TLumeColumns::DoStructureChange() { Owner()->RebuildLayout(false); }

// The first column in list order whose display rectangle holds the point; null when none does.
TLumeColumn* TLumeColumns::ColumnAt(LumePoint viewPoint) const {
    for (TLumeCollectionItem* c : List)
        if (c->DisplayRect.Contains(viewPoint)) return static_cast<TLumeColumn*>(c);
    return nullptr;
}

}  // namespace lume
