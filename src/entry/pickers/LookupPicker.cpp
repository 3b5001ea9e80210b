/*
 * A flat picker dialog over a lookup table or a list of texts, plus helpers shared with
 * THierarchyPicker: the node text, a code kept per node under its own role, reading the target
 * field, comparing codes and highlighting a stored code. TLookupPicker chooses on Enter, or on a
 * single or double click depending on chooseOn_. A choice writes the first charsCopied_ characters
 * of the node's text to Target and closes the dialog. FitPickerToEntries installs a wrapping
 * delegate once, then widens the dialog toward its widest entry, by at most half again its first
 * width.
 */
#include "entry/pickers/LookupPicker.h"

#include "entry/pickers/PickerIcons.h"
#include "platform/db/DbError.h"
#include "platform/db/Table.h"
#include "platform/ui/Forms.h"
#include "shell/ugFuncoes.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

// Both pickers copy a prefix of this text, so the copied characters always begin with the code.
QString LookupNodeText(const QString& code, const QString& description) {
    return code + QStringLiteral("  - ") + description;
}

namespace {
// UserRole + 1 keeps the code apart from Qt::UserRole, which THierarchyPicker uses for the level.
constexpr int kCodeRole = Qt::UserRole + 1;
}

// A null node gives an empty code, which IsSameCode never matches.
QString NodeCode(const QTreeWidgetItem* node) { return node ? node->data(0, kCodeRole).toString() : QString(); }

// Stored trimmed, so comparisons ignore any padding of the table's code.
void SetNodeCode(QTreeWidgetItem* node, const QString& code) { node->setData(0, kCodeRole, code.trimmed()); }

// An empty Target gives an empty value without being called. An error of kind Usage also gives an
// empty value, and any other DbError passes on to the caller.
QString ValueOpenedOver(const std::function<db::Field*()>& target) {
    try {
        const db::Field* field = target ? target() : nullptr;
        return field ? field->AsString() : QString();
    } catch (const db::DbError& e) {
        // No record open (a picker shown on its own): nothing is stored to show.
        if (e.kind() != db::ErrorKind::Usage) throw;
        return QString();
    }
}

// Values match when they are equal after trimming, or when the value is shorter, both are all
// digits, and PadLeftZeros widens the value to the code's length and equals it. A value longer
// than the code never matches, nor does an empty side.
bool IsSameCode(const QString& value, const QString& code) {
    const QString v = value.trimmed();
    const QString c = code.trimmed();
    if (v.isEmpty() || c.isEmpty()) return false;
    if (v == c) return true;
    return v.size() < c.size() && IsAllDigits(v) && IsAllDigits(c) && PadLeftZeros(v, int(c.size())) == c;
}

void ShowStoredCode(QTreeWidget* tree, const QString& value, const std::function<bool(const QTreeWidgetItem*)>& accepts) {
    QTreeWidgetItem* found = nullptr;
    if (!value.trimmed().isEmpty()) {
        QList<QTreeWidgetItem*> nodes;
        // Top-level nodes are pushed in reverse and children likewise, so takeLast visits nodes in
        // display preorder and the first match in display order wins.
        for (int i = tree->topLevelItemCount() - 1; i >= 0; --i) nodes.append(tree->topLevelItem(i));
        while (!nodes.isEmpty() && !found) {
            QTreeWidgetItem* node = nodes.takeLast();
            // A null accepts lets every node match.
            if ((!accepts || accepts(node)) && IsSameCode(value, NodeCode(node))) found = node;
            for (int i = node->childCount() - 1; i >= 0; --i) nodes.append(node->child(i));
        }
    }
    // The selection is cleared even when nothing matches, so no earlier highlight survives a
    // showing.
    tree->clearSelection();
    if (!found) {
        // Nothing current either: a tree given the focus would otherwise draw its first entry as the one
        // Enter takes.
        tree->setCurrentItem(nullptr);
        return;
    }
    for (QTreeWidgetItem* p = found->parent(); p; p = p->parent()) p->setExpanded(true);
    tree->setCurrentItem(found);
    found->setSelected(true);
    tree->scrollToItem(found, QAbstractItemView::PositionAtCenter);
    // The entries take their heights once the list has its width: in view again after that.
    QTimer::singleShot(0, tree, [tree, node = found] {
        if (tree->currentItem() == node) tree->scrollToItem(node, QAbstractItemView::PositionAtCenter);
    });
}

TLookupPicker::TLookupPicker(const QString& caption, ChooseOn chooseOn, int charsCopied, QWidget* parent)
    : QDialog(parent), TreeView1(new QTreeWidget(this)), chooseOn_(chooseOn), charsCopied_(charsCopied) {
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    // No root decoration, since every node here is top level.
    TreeView1->setRootIsDecorated(false);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->header()->setStretchLastSection(false);
    TreeView1->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TreeView1);
    resize(420, 300);
    TreeView1->installEventFilter(this);
    // Mouse events go to the viewport, not the tree, so the viewport needs the filter for clicks
    // beside the nodes.
    TreeView1->viewport()->installEventFilter(this);
    forms::CenterOnActivate(this);

    // Both click signals are connected, and chooseOn_ decides which of them acts.
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (chooseOn_ == ChooseOn::DoubleClick) SelectCode();
    });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this] {
        if (chooseOn_ == ChooseOn::SingleClick) SelectCode();
    });
}

void TLookupPicker::FillFromTable(db::Table& table) {
    TreeView1->clear();
    if (!table.Active()) table.Open();
    const QIcon icon = PickerIcons::Document();
    for (table.First(); !table.Eof(); table.Next()) {
        const QString code = table.Fields(0).AsString();
        auto* node = new QTreeWidgetItem(TreeView1, {LookupNodeText(code, table.Fields(1).AsString())});
        SetNodeCode(node, code);
        node->setIcon(0, icon);
    }
}

// Each text's code is its first charsCopied_ characters, trimmed by SetNodeCode.
void TLookupPicker::FillFromTexts(const QStringList& texts) {
    TreeView1->clear();
    const QIcon icon = PickerIcons::Document();
    for (const QString& text : texts) {
        auto* node = new QTreeWidgetItem(TreeView1, {text});
        SetNodeCode(node, text.left(charsCopied_));
        node->setIcon(0, icon);
    }
}

void TLookupPicker::SelectCode() {
    QTreeWidgetItem* node = TreeView1->currentItem();
    // Only a selected top-level node can be chosen.
    const bool selected = node && node->isSelected() && !node->parent();
    if (selected && Target) {
        // A Target returning null, or an empty Target, falls through to the close-on-every-click
        // step.
        if (db::Field* field = Target()) {
            field->SetAsString(node->text(0).left(charsCopied_));
            chosen_ = field->AsString();
            AfterChoice(chosen_);
            forms::SetModalResult(this, forms::mrOk);
            accept();
            return;
        }
    }
    // With closeOnEveryClick_ set, any attempt that chose nothing closes the dialog as cancelled.
    // Without it, the dialog stays open.
    if (closeOnEveryClick_) {
        forms::SetModalResult(this, forms::mrCancel);
        reject();
    }
}

bool TLookupPicker::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter is consumed so the dialog's default-button handling does not act on it as well.
        if (watched == TreeView1 && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            SelectCode();
            return true;
        }
    }
    // The month picker closes on a click beside the nodes too.
    if (closeOnEveryClick_ && watched == TreeView1->viewport() && event->type() == QEvent::MouseButtonRelease &&
        !TreeView1->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint()))
        SelectCode();
    return QDialog::eventFilter(watched, event);
}

void TLookupPicker::showEvent(QShowEvent* event) {
    FitPickerToEntries(this, TreeView1);
    QDialog::showEvent(event);
    // Unlike THierarchyPicker, an empty value here clears both selection and current item on every
    // showing.
    ShowStoredCode(TreeView1, ValueOpenedOver(Target));
}

namespace {
// Falls back to the style's small icon size when the tree sets none.
int iconWidth(const QTreeWidget* tree) {
    return tree->iconSize().isValid() ? tree->iconSize().width()
                                      : tree->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, tree);
}

// Entries as tall as their text wrapped to the list's width: a long one takes more lines instead of
// running under a horizontal bar.
class WrappedEntries : public QStyledItemDelegate {
public:
    explicit WrappedEntries(QTreeWidget* tree) : QStyledItemDelegate(tree), tree_(tree) {
        // A new width wraps the entries anew.
        connect(tree->header(), &QHeaderView::sectionResized, this, [this] {
            if (!pending_) {
                pending_ = true;
                QMetaObject::invokeMethod(this, [this] {
                    pending_ = false;
                    tree_->doItemsLayout();
                }, Qt::QueuedConnection);
            }
        });
    }
    // Example: section 400 px wide, depth 0, no root decoration and a 16 px icon leave room = 400
    // − 0 − 16 − 12 = 372 px to wrap the text into. The height becomes the larger of the default
    // height and the wrapped height plus 4.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        int depth = 0;
        for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) ++depth;
        const int indent = tree_->indentation() * (depth + (tree_->rootIsDecorated() ? 1 : 0));
        const int room = tree_->header()->sectionSize(0) - indent - iconWidth(tree_) - 12;
        // With no room, for example before the header has a width, the default size is kept.
        if (room <= 0) return size;
        const QRect text = option.fontMetrics.boundingRect(QRect(0, 0, room, 100000), Qt::TextWordWrap,
                                                           index.data(Qt::DisplayRole).toString());
        size.setHeight(std::max(size.height(), text.height() + 4));
        return size;
    }

private:
    QTreeWidget* tree_;
    bool pending_ = false;
};
}  // namespace

void FitPickerToEntries(QWidget* picker, QTreeWidget* tree) {
    // The delegate is detected by its type, so repeated showings install it only once per tree.
    if (!dynamic_cast<WrappedEntries*>(tree->itemDelegate())) {
        tree->setItemDelegate(new WrappedEntries(tree));
        tree->setWordWrap(true);
        tree->setUniformRowHeights(false);
        tree->setTextElideMode(Qt::ElideNone);
        tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Stretch makes the column follow the viewport's width, which is the width the delegate
        // wraps to.
        tree->header()->setSectionResizeMode(QHeaderView::Stretch);
    }
    const QFontMetrics metrics(tree->font());
    const int icon = iconWidth(tree);
    // An entry: its indentation, its icon, its text and the item's margins around them.
    int widest = 0;
    QList<std::pair<QTreeWidgetItem*, int>> items;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) items.append({tree->topLevelItem(i), 0});
    while (!items.isEmpty()) {
        const auto [item, depth] = items.takeLast();
        const int indent = tree->indentation() * (depth + (tree->rootIsDecorated() ? 1 : 0));
        // The extra 16 px covers the item's margins around the icon and text.
        widest = std::max(widest, indent + icon + metrics.horizontalAdvance(item->text(0)) + 16);
        for (int i = 0; i < item->childCount(); ++i) items.append({item->child(i), depth + 1});
    }
    // Around the list: the dialog's margins, the list's frame and room for its vertical scroll bar.
    const int around = picker->width() - tree->width() + 2 * tree->frameWidth() +
                       tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree);
    // Wider, for the long entries to take fewer lines: up to half again its own width, within the screen.
    const char* const designWidth = "lobrixDesignWidth";
    // The first width is kept as a property, so repeated calls cap at 1.5 times that width instead
    // of growing. Example: designed 420 gives at most 630; with widest plus around at 700 the
    // width is 630, and a screen 600 px wide lowers it to 560.
    if (!picker->property(designWidth).isValid()) picker->setProperty(designWidth, picker->width());
    int width = std::min(widest + around, picker->property(designWidth).toInt() * 3 / 2);
    if (const QScreen* screen = picker->screen()) width = std::min(width, screen->availableGeometry().width() - 40);
    // The dialog is only ever widened here, never narrowed.
    if (width > picker->width()) picker->resize(width, picker->height());
}
