// Dragging a column button to another place in the header.
#include "listview/dragdrop/LumeDragManagers.h"

#include "listview/dragdrop/LumeDragOwner.h"
#include "listview/layout/LumeHeader.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>

namespace lume {

const char* const kHeaderMimeType = "application/x-lumelistview-header";

QByteArray TLumeHeaderDragRecord::Encode() const {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The pointer is widened to 64 bits and the column is stored as 32 bits, so the byte layout
    // does not depend on the platform's pointer size.
    out << Process << quint64(Control) << qint32(Column);
    return bytes;
}

bool TLumeHeaderDragRecord::Decode(const QByteArray& bytes, TLumeHeaderDragRecord& record) {
    QDataStream in(bytes);
    quint64 control = 0;
    qint32 column = -1;
    in >> record.Process >> control >> column;
    // On a short or damaged stream the record is refused, and Control and Column keep their
    // previous values.
    if (in.status() != QDataStream::Ok) return false;
    record.Control = quintptr(control);
    record.Column = column;
    return true;
}

QByteArray TLumeHeaderDragManager::DragData() const {
    // The record names this process and this control, so Drop can tell whether the record came
    // from here. A missing column gives -1.
    TLumeHeaderDragRecord record{QCoreApplication::applicationPid(), quintptr(OwnerListview),
                                 Column ? Column->Index() : -1};
    return record.Encode();
}

void TLumeHeaderDragManager::BeginDrag(LumePoint, TLumeKeyStates) {
    // Without a column there is no drag. Without SystemDrag the manager stays Dragging, and the
    // widget's drag events drive it.
    Dragging = Column != nullptr;
    if (!Dragging || !SystemDrag) return;
    // The system's drag runs to its end here; moves and the drop reach this
    // manager through the widget's drag events.
    SystemDrag(DragData());
    EndDrag();
}

void TLumeHeaderDragManager::DragMove(LumePoint viewPoint, TLumeKeyStates) {
    if (!Dragging) return;
    // Only X picks the column; Y is pinned to 0.
    TLumeColumn* target = Owner()->OwnerHeader()->Columns->ColumnAt({viewPoint.X, 0});
    // No repaint happens while the mouse stays over the same column.
    if (target == DropColumn) return;
    if (DropColumn) DropColumn->SetStateBit(ecisDropMark, false);
    DropColumn = target;
    if (DropColumn) DropColumn->SetStateBit(ecisDropMark, true);
    Owner()->OwnerHeader()->Invalidate(false);
}

bool TLumeHeaderDragManager::Drop(const QByteArray& data, LumePoint viewPoint) {
    TLumeHeaderDragRecord record;
    TLumeColumns& columns = *Owner()->OwnerHeader()->Columns;
    // A record for column 4 in a header of 3 columns is refused even when it comes from this
    // control.
    const bool ours = TLumeHeaderDragRecord::Decode(data, record) &&
                      record.Process == QCoreApplication::applicationPid() &&
                      record.Control == quintptr(OwnerListview) && record.Column >= 0 && record.Column < columns.Count();
    TLumeColumn* target = columns.ColumnAt({viewPoint.X, 0});
    // The dragged column takes the target's position; which column sits under the point decides
    // nothing else.
    if (ours && target) columns.At(record.Column)->SetPosition(target->Position());
    // EndDrag runs on refusal too, so the drop mark and the header states are cleared whatever the
    // outcome.
    EndDrag();
    return ours && target;
}

void TLumeHeaderDragManager::EndDrag() {
    if (DropColumn) DropColumn->SetStateBit(ecisDropMark, false);
    DropColumn = nullptr;
    Dragging = false;
    Column = nullptr;
    Owner()->OwnerHeader()->ClearStates();
    Owner()->OwnerHeader()->Invalidate(false);
}

}  // namespace lume
