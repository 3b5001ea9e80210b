/*
 * Provides the shared base of the consultation pages and the builders their bodies use.
 * ConsultaPage scales and centres each page, runs FormShow on shows made by the application, and
 * turns Enter and Esc into clicks, focus moves and the page's Voltar. The builders lay out
 * read-only edits and disabled Sim/Não pairs. QueryGridModel and MakeGrid show the rows of an open
 * query in a single-selection grid that reports its current row and treats Enter like a double
 * click. The model shows nothing until Reload runs on an active query.
 */
#include "declfile/consulta/ConsultaPage.h"

#include "platform/db/Query.h"
#include "platform/ui/Forms.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QShowEvent>
#include <QTableView>

namespace declfile {

ConsultaPage::ConsultaPage(ConsultaOwner& owner, QWidget* parent, const char* name, const QString& caption,
                           QSize design, QSize wide)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), owner_(owner) {
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
    forms::ScaleForm(this, design, wide);
    forms::CenterOnActivate(this);
}

void ConsultaPage::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window; only
    // shows the application triggers rerun FormShow.
    if (!event->spontaneous()) FormShow();
}

void ConsultaPage::keyPressEvent(QKeyEvent* event) {
    // Both Enter keys are consumed here, so the dialog's default-button handling never sees them.
    // A focused enabled button is clicked, a disabled one does nothing, and any other control
    // passes focus on.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* button = qobject_cast<QAbstractButton*>(focusWidget())) {
            if (button->isEnabled()) button->click();
        } else {
            focusNextChild();
        }
        event->accept();
        return;
    }
    // Esc goes through reject, which the page routes to its Voltar action.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ConsultaPage::ClosePage() {
    // The modal result is set only when a modal loop runs; a page shown without one is just
    // hidden.
    if (forms::IsShowingModal(this)) forms::SetModalResult(this, forms::mrCancel);
    hide();
}

QPushButton* ConsultaPage::makeButton(const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    // Buttons never become the dialog default on focus, which leaves Enter to keyPressEvent.
    b->setAutoDefault(false);
    return b;
}

QLabel* ConsultaPage::makePanel(const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(name));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignCenter);
    // The minimum height keeps an empty panel from collapsing.
    l->setMinimumHeight(22);
    return l;
}

namespace {

// A read-only edit that asks for the room its widest value needs.
class ViewEdit : public QLineEdit {
public:
    ViewEdit(QWidget* parent, const char* sample) : QLineEdit(parent), sample_(QString::fromUtf8(sample)) {}
    QSize minimumSizeHint() const override { return withSample(QLineEdit::minimumSizeHint()); }
    QSize sizeHint() const override { return withSample(QLineEdit::sizeHint()); }

private:
    // Widens the base hint but never narrows it, and leaves the height alone. With no sample, the
    // base hint is returned unchanged.
    QSize withSample(QSize size) const {
        if (sample_.isEmpty()) return size;
        // The frame and the text margins around the value.
        const int needed = fontMetrics().horizontalAdvance(sample_) + 12;
        return QSize(std::max(size.width(), needed), size.height());
    }
    QString sample_;
};


}  // namespace

void ConsultaPage::setBodyAndButtons(QWidget* body, QLayout* buttons) {
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scBody"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(body);
    // The scroll area takes all spare height, and the button row sits under it.
    auto* page = new QVBoxLayout(this);
    page->addWidget(scroll, 1);
    page->addLayout(buttons);
}

// Each field takes two grid rows, its label above its edit. A field that would pass the last
// column starts a new pair of rows at column 0. For example, with 3 columns and spans 2, 1, 2, the
// first two fields fill rows 0 and 1, and the third goes to rows 2 and 3.
QWidget* BuildFieldGrid(QWidget* container, std::initializer_list<ViewField> fields, int columns) {
    auto* grid = new QGridLayout(container);
    grid->setVerticalSpacing(2);
    int row = 0, column = 0;
    for (const ViewField& f : fields) {
        if (column + f.span > columns) {
            row += 2;
            column = 0;
        }
        auto* edit = new ViewEdit(container, f.sample);
        edit->setObjectName(QString::fromLatin1(f.name));
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        auto* label = new QLabel(QString::fromUtf8(f.label), container);
        label->setBuddy(edit);
        grid->addWidget(label, row, column, 1, f.span);
        grid->addWidget(edit, row + 1, column, 1, f.span);
        column += f.span;
    }
    // Equal column stretch keeps the cells the same width, and the stretch on the row after the
    // last pair keeps the fields at the top.
    for (int c = 0; c < columns; ++c) grid->setColumnStretch(c, 1);
    grid->setRowStretch(row + 2, 1);
    return container;
}

QWidget* BuildOptionPair(QWidget* container, const QString& title, const char* yesName, const char* noName) {
    auto* box = new QGroupBox(title, container);
    auto* layout = new QHBoxLayout(box);
    // The yes button comes first as Sim and the no button second as Não; neither is checked here.
    for (auto [name, caption] : {std::pair{yesName, "Sim"}, std::pair{noName, "Não"}}) {
        auto* b = new QRadioButton(QString::fromUtf8(caption), box);
        b->setObjectName(QString::fromLatin1(name));
        layout->addWidget(b);
    }
    // The pair only displays a value, so the whole group is disabled.
    box->setEnabled(false);
    return box;
}

// ---- grid model -------------------------------------------------------------

QueryGridModel::QueryGridModel(db::Query& query, QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), query_(query), columns_(std::move(columns)) {}

// Resolves each column's field by name once per reload, with -1 for a field the query lacks. An
// inactive query leaves no rows and no indexes, so the grid is empty.
void QueryGridModel::Reload() {
    beginResetModel();
    fieldIndex_.clear();
    rows_ = 0;
    if (query_.Active()) {
        for (const Column& c : columns_) {
            db::Field* f = query_.FindField(c.field);
            fieldIndex_ << (f ? f->Index() : -1);
        }
        rows_ = query_.RecordCount();
    }
    endResetModel();
}

int QueryGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int QueryGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant QueryGridModel::data(const QModelIndex& index, int role) const {
    // Only display text is served, and nothing is served before Reload has filled the field
    // indexes.
    if (role != Qt::DisplayRole || !index.isValid() || index.column() >= fieldIndex_.size()) return {};
    return query_.ValueAt(index.row(), fieldIndex_.at(index.column()));
}

QVariant QueryGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // A column out of range gets an empty title, and the vertical header shows no text.
    if (orientation == Qt::Horizontal) return section < columns_.size() ? columns_.at(section).title : QString();
    return {};
}

namespace {

// Consumes Return and Enter on the grid and calls the activation callback; every other event
// passes through.
class GridKeys : public QObject {
public:
    GridKeys(QObject* parent, std::function<void()> activated) : QObject(parent), activated_(std::move(activated)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (activated_) activated_();
                return true;
            }
        }
        return false;
    }

private:
    std::function<void()> activated_;
};

}  // namespace

QTableView* MakeGrid(QWidget* parent, const char* name, QueryGridModel* model,
                     std::function<void(int row)> currentRowChanged, std::function<void()> activated) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAlternatingRowColors(false);
    // Rows are fixed at the font height plus 6 pixels and cannot be resized.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setWordWrap(false);
    const QFontMetrics metrics(grid->font());
    for (int c = 0; c < model->columns().size(); ++c) {
        const QueryGridModel::Column& column = model->columns().at(c);
        // The width fits chars zeros or the title, whichever is wider, plus 16 pixels. For
        // example, chars 4 fits the text 0000.
        grid->setColumnWidth(c, std::max(metrics.horizontalAdvance(QString(column.chars, QLatin1Char('0'))),
                                         metrics.horizontalAdvance(column.title)) +
                                    16);
    }
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [currentRowChanged](const QModelIndex& current, const QModelIndex&) {
                         // A current index cleared to invalid is not reported.
                         if (current.isValid() && currentRowChanged) currentRowChanged(current.row());
                     });
    QObject::connect(grid, &QTableView::doubleClicked, grid, [activated](const QModelIndex& index) {
        if (index.isValid() && activated) activated();
    });
    // The filter is parented to the grid, so it is deleted with the grid.
    grid->installEventFilter(new GridKeys(grid, std::move(activated)));
    return grid;
}

}  // namespace declfile
