/*
 * A read-only table view whose model reads each cell from an open db::Query only when the cell is
 * shown or asked for. Load maps every named field once to its column in the query and counts the
 * rows. After that, each cell is fetched by row and column and passed through its column's display
 * function. Clear lets go of the query and swaps in a new row header. Enter and double click both
 * emit activatedRow, and a font change recomputes the row height and the column widths.
 */
#include "entry/QueryGrid.h"

#include "platform/db/Query.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>

// Keeps the column descriptions and the field names. columnOf_ runs parallel to fields_, and a
// field whose column is -1 yields empty text.
class QueryGrid::Model : public QAbstractTableModel {
public:
    Model(QVector<Column> columns, QStringList fields, QObject* parent)
        : QAbstractTableModel(parent), columns_(std::move(columns)), fields_(std::move(fields)) {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(columns_.size()); }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        const Column& c = columns_.at(index.column());
        // Every cell of a column gets that column's alignment.
        if (role == Qt::TextAlignmentRole) return QVariant::fromValue(c.alignment);
        if (role != Qt::DisplayRole) return {};
        const QString v = value(index.row(), c.field);
        if (!c.display) return v;
        // The display function gets the stored value and a lookup for any other field of the same
        // row.
        return c.display(v, [this, row = index.row()](const QString& field) { return value(row, field); });
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return columns_.at(section).title;
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    QString value(int row, const QString& field) const {
        // Without a query, or for a row out of range, every value is empty text.
        if (!query_ || row < 0 || row >= rows_) return QString();
        const int i = int(fields_.indexOf(field));
        // A field that is not among the grid's fields, or that the query does not have, yields
        // empty text.
        const int column = i < 0 ? -1 : columnOf_.at(i);
        return column < 0 ? QString() : query_->ValueAt(row, column);
    }

    // The rows stay in the query, packed as it read them: the grid makes a
    // text only for a cell it shows or is asked for.
    void load(db::Query* q) {
        beginResetModel();
        query_ = q;
        columnOf_.clear();
        for (const QString& f : fields_) {
            const db::Field* field = q ? q->FindField(f) : nullptr;
            columnOf_ << (field ? field->Index() : -1);
        }
        // The row count is read once here, so rows added to the query later are not shown until
        // the next load.
        rows_ = q ? q->RecordCount() : 0;
        endResetModel();
    }

    QVector<Column> columns_;
    QStringList fields_;
    db::Query* query_ = nullptr;
    QVector<int> columnOf_;  // per field: its column in the query, -1 when it has none
    int rows_ = 0;
};

QueryGrid::QueryGrid(QVector<Column> columns, QStringList fields, QWidget* parent)
    : QTableView(parent), model_(new Model(std::move(columns), std::move(fields), this)) {
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    verticalHeader()->setVisible(false);
    // Rows are the font's height plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setStretchLastSection(true);
    applyColumnWidths();
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { emit activatedRow(index.row()); });
}

void QueryGrid::applyColumnWidths() {
    const QFontMetrics header(horizontalHeader()->font());
    for (int i = 0; i < model_->columns_.size(); ++i) {
        const Column& c = model_->columns_.at(i);
        // A column with no design width keeps the view's default width.
        if (c.width <= 0) continue;
        // The title's text with the room the header's frame and margins take.
        const int title = header.horizontalAdvance(c.title) + 2 * header.averageCharWidth() + 8;
        setColumnWidth(i, qMax(c.width, title));
    }
}

void QueryGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The header's own default height would otherwise stay at the old font.
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
        applyColumnWidths();
    }
}

void QueryGrid::Load(db::Query& query) {
    model_->load(&query);
    // With no rows there is no current row to set.
    if (RowCount() > 0) SetCurrentRow(0);
}

void QueryGrid::Clear() {
    model_->load(nullptr);
    // The hidden row header keeps room for every row it last had (two
    // megabytes for a large establishment) however few it has now: a new one
    // like it holds none.
    auto* rows = new QHeaderView(Qt::Vertical, this);
    rows->setVisible(false);
    // The new header keeps the row height that was set from the font.
    rows->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    setVerticalHeader(rows);
}

int QueryGrid::RowCount() const { return model_->rowCount(); }

int QueryGrid::CurrentRow() const {
    if (RowCount() == 0) return -1;
    const QModelIndex i = currentIndex();
    // Rows but no current index counts as the first row.
    return i.isValid() ? i.row() : 0;
}

void QueryGrid::SetCurrentRow(int row) {
    // A row out of range leaves the current row as it is.
    if (row < 0 || row >= RowCount()) return;
    setCurrentIndex(model_->index(row, 0));
    selectRow(row);
}

QString QueryGrid::Value(int row, const QString& field) const { return model_->value(row, field); }

void QueryGrid::keyPressEvent(QKeyEvent* event) {
    // Only Enter without modifiers activates a row; any other key, or Enter with a modifier, goes
    // to the table view.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        // With no rows this emits -1.
        emit activatedRow(CurrentRow());
        return;
    }
    QTableView::keyPressEvent(event);
}
