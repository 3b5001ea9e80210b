/*
 * A dialog that shows a lookup table as a tree built from the level of each code. The user can
 * search node texts forward and back, and a choice is taken only from nodes of setup.chosenLevel.
 * FillFromTable builds the tree and stores each node's level (Qt::UserRole) and code (through
 * SetNodeCode). Enter, the search box and the buttons route through find, chooseSelected and
 * enterInTree. A choice writes the node's leading characters to the Target field, or only keeps
 * them in chosen_. showEvent sizes the dialog and highlights the code it opens over, using helpers
 * shared with LookupPicker.
 */
#include "entry/pickers/HierarchyPicker.h"

#include "entry/pickers/LookupPicker.h"
#include "entry/pickers/PickerIcons.h"
#include "platform/db/Table.h"
#include "platform/ui/EntryForm.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MessageService.h"
#include "shell/ugFuncoes.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <utility>

// Preorder: each node, then all its children, before the next sibling, which is the order shown
// when everything is expanded. Collapsed nodes are included, so the search also reaches hidden
// ones.
QList<QTreeWidgetItem*> TreeNodesInDisplayOrder(QTreeWidget* tree) {
    QList<QTreeWidgetItem*> nodes;
    // Held in a std::function so the lambda can call itself recursively.
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* node) {
        nodes.append(node);
        for (int i = 0; i < node->childCount(); ++i) walk(node->child(i));
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i));
    return nodes;
}

// Decomposition (NFD) splits an accented letter into its base and a combining mark. Dropping the
// Mark_NonSpacing characters keeps the base ("ç" becomes "c" plus a mark, then "c"), and NFC
// recomposes whatever remains.
QString WithoutAccents(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    for (QChar c : text.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing) plain.append(c);
    return plain.normalized(QString::NormalizationForm_C);
}

QString SearchKey(const QString& text) {
    // The shipped descriptions keep their accents and users type with or
    // without them: both sides are compared without accents and in capitals.
    QString key = WithoutAccents(text);
    // Only ASCII a to z are raised. Lowercase letters without a decomposition, such as "ß", stay
    // as they are on both sides.
    for (QChar& c : key)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
    return key;
}

THierarchyPicker::THierarchyPicker(const Setup& setup, QWidget* parent)
    : QDialog(parent),
      TreeView1(new QTreeWidget(this)),
      Label1(new QLabel(QStringLiteral("Localizar:"), this)),
      btnNext(new QPushButton(QStringLiteral("&Próxima"), this)),
      btnPrev(new QPushButton(QStringLiteral("&Anterior"), this)),
      BitBtn3(new QPushButton(QStringLiteral("Selecionar"), this)),
      setup_(setup),
      kit_(new ui::EntryFormController(this)),
      rows_(kit_, nullptr) {
    // The search box's check runs when it is left, as on the entry forms.
    rows_.Add({.name = "Edit1",
               .exit = [this] {
                   // An accented letter is searched as its plain letter, so it is checked as one.
                   ValidateNameEdit(Edit1, WithoutAccents(Edit1->text()));
               },
               .flags = ui::kIfFilled,
               .edit = &Edit1});
    setWindowTitle(setup.caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    Label1->setObjectName(QStringLiteral("Label1"));
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnPrev->setObjectName(QStringLiteral("btnPrev"));
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setIcon(PickerIcons::Document());
    // With autoDefault off, a focused button is not turned into the default one, so Enter reaches
    // eventFilter instead of clicking it.
    for (QPushButton* b : {btnNext, btnPrev, BitBtn3}) b->setAutoDefault(false);

    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->header()->setStretchLastSection(false);
    TreeView1->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Sorting stays off while building, because FillFromTable finds parents by table row order.
    // sortByText sorts once after the tree is built.
    TreeView1->setSortingEnabled(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(TreeView1, 0, 0, 1, 5);
    layout->addWidget(Label1, 1, 0);
    layout->addWidget(Edit1, 1, 1);
    layout->addWidget(btnNext, 1, 2);
    layout->addWidget(btnPrev, 1, 3);
    layout->addWidget(BitBtn3, 1, 4);
    layout->setColumnStretch(1, 1);
    rows_.ApplyTabOrder({btnNext, btnPrev, BitBtn3});
    resize(560, 420);
    forms::CenterOnActivate(this);

    // Enter searches here instead of moving on.
    kit_->EnterAsTab = false;
    TreeView1->installEventFilter(this);
    Edit1->installEventFilter(this);
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { SelectCode(); });
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, &THierarchyPicker::updateIcons);
    // A button pressed while the search box holds a refused text does nothing.
    connect(btnNext, &QPushButton::clicked, this, [this] {
        if (kit_->RunPendingChecks()) FindNextNode();
    });
    connect(btnPrev, &QPushButton::clicked, this, [this] {
        if (kit_->RunPendingChecks()) FindPrevNode();
    });
    connect(BitBtn3, &QPushButton::clicked, this, [this] {
        if (kit_->RunPendingChecks()) SelectCode();
    });
}

// Column 0 is the code and column 1 the description. Rows must come with each parent before its
// children.
void THierarchyPicker::FillFromTable(db::Table& table) {
    TreeView1->clear();
    if (!table.Active()) table.Open();
    const QIcon folder = PickerIcons::ClosedFolder();
    const QIcon document = PickerIcons::Document();
    // The last node of each level: a child hangs under the last node one level up.
    QList<QTreeWidgetItem*> last;
    for (table.First(); !table.Eof(); table.Next()) {
        const QString code = table.Fields(0).AsString();
        // A negative level from setup_.levelOf is treated as top level.
        const int level = qMax(0, setup_.levelOf(code.trimmed()));
        const QString text = LookupNodeText(code, table.Fields(1).AsString());
        // Example with rows at levels 0, 1, 1, 0, 2: both level-1 rows hang under the first
        // level-0 node. The second level-0 row trims last to one entry, so the level-2 row finds
        // no level-1 parent and is skipped.
        QTreeWidgetItem* parentNode = level > 0 && level - 1 < last.size() ? last.at(level - 1) : nullptr;
        if (level > 0 && !parentNode) continue;  // a row without its upper level has nowhere to go
        auto* node = parentNode ? new QTreeWidgetItem(parentNode, {text}) : new QTreeWidgetItem(TreeView1, {text});
        node->setData(0, Qt::UserRole, level);
        SetNodeCode(node, code);
        node->setIcon(0, level == setup_.chosenLevel ? document : folder);
        while (last.size() <= level) last.append(nullptr);
        last[level] = node;
        last.erase(last.begin() + level + 1, last.end());
    }
    // sortItems sorts every level, so children are ordered by text within each parent.
    if (setup_.sortByText) TreeView1->sortItems(0, Qt::AscendingOrder);
}

int THierarchyPicker::levelOf(const QTreeWidgetItem* node) const { return node->data(0, Qt::UserRole).toInt(); }

// Only nodes off the chosen level switch between closed and open folders. Chosen-level nodes keep
// the document icon set in FillFromTable.
void THierarchyPicker::updateIcons(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
    if (previous && levelOf(previous) != setup_.chosenLevel) previous->setIcon(0, PickerIcons::ClosedFolder());
    if (current && levelOf(current) != setup_.chosenLevel) current->setIcon(0, PickerIcons::OpenFolder());
}

void THierarchyPicker::SelectCode() { chooseSelected(); }

bool THierarchyPicker::chooseSelected() {
    QTreeWidgetItem* node = TreeView1->currentItem();
    // A current but unselected node counts as no choice, and so does a node off the chosen level.
    // Returning false lets enterInTree go on to expand it.
    if (!node || !node->isSelected() || levelOf(node) != setup_.chosenLevel) return false;
    // The text starts with the code (LookupNodeText). Example: code "12345" with charsCopied 7
    // gives "12345  ". The field gets that as is, while the else branch trims it to "12345".
    const QString code = node->text(0).left(setup_.charsCopied);
    if (Target) {
        db::Field* field = Target();
        // A Target returning null makes no choice and keeps the dialog open.
        if (!field) return false;
        field->SetAsString(code);
        // Read back from the field, so chosen_ holds what the field kept of the string.
        chosen_ = field->AsString();
    } else {
        chosen_ = code.trimmed();
    }
    forms::SetModalResult(this, forms::mrOk);
    accept();
    return true;
}

bool THierarchyPicker::FindNextNode() { return find(true); }
bool THierarchyPicker::FindPrevNode() { return find(false); }

bool THierarchyPicker::find(bool forward) {
    const QString wanted = SearchKey(Edit1->text());
    const QList<QTreeWidgetItem*> nodes = TreeNodesInDisplayOrder(TreeView1);
    QTreeWidgetItem* current = TreeView1->currentItem();
    // -1 when nothing is selected. Example with 10 nodes and the selected one at 4: forward starts
    // at 5 and backward at 3. With none selected, forward starts at 0 and backward at 9.
    const int at = current && current->isSelected() ? int(nodes.indexOf(current)) : -1;
    // With nothing selected the search covers the whole tree.
    const int start = forward ? at + 1 : (at < 0 ? int(nodes.size()) - 1 : at - 1);
    // An empty search text skips the loop and goes straight to the end message.
    if (!wanted.isEmpty()) {
        for (int i = start; forward ? i < nodes.size() : i >= 0; i += forward ? 1 : -1) {
            QTreeWidgetItem* node = nodes.at(i);
            // A substring match on both sides' SearchKey, so "acao" finds "Administração".
            if (!SearchKey(node->text(0)).contains(wanted)) continue;
            // Ancestors are expanded so that a match inside a collapsed branch becomes visible.
            for (QTreeWidgetItem* p = node->parent(); p; p = p->parent()) p->setExpanded(true);
            TreeView1->setFocus(Qt::OtherFocusReason);
            TreeView1->setCurrentItem(node);
            node->setSelected(true);
            TreeView1->scrollToItem(node);
            return true;
        }
    }
    // The search never wraps around. At the end it shows the message and leaves the selection
    // where it was.
    msg::ShowInformation(forward ? QStringLiteral("Fim da Pesquisa") : QStringLiteral("Fim da pesquisa"));
    return false;
}

void THierarchyPicker::enterInTree() {
    // A successful choice closes the dialog. Otherwise focus moves on and the node may be
    // expanded.
    if (chooseSelected()) return;
    QTreeWidgetItem* node = TreeView1->currentItem();
    focusNextChild();
    if (!node || !node->isSelected()) return;
    const int level = levelOf(node);
    std::function<void(QTreeWidgetItem*)> expandAll = [&](QTreeWidgetItem* n) {
        n->setExpanded(true);
        for (int i = 0; i < n->childCount(); ++i) expandAll(n->child(i));
    };
    // Example with OccupationLevels: a level-1 node opens one level, and a level-2 node opens its
    // whole subtree.
    switch (setup_.enterExpands) {
    case EnterExpands::Nothing:
        break;
    case EnterExpands::TopLevelFully:
        if (level == 0) expandAll(node);
        break;
    case EnterExpands::OccupationLevels:
        if (level == 0 || level == 1) node->setExpanded(true);
        else if (level == 2) expandAll(node);
        break;
    }
}

// Enter in the tree tries a choice and then expands; Enter in the search box searches forward.
// Both are consumed, so the dialog's own Enter handling never sees them, and other keys pass on.
bool THierarchyPicker::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (enter && watched == TreeView1) {
            enterInTree();
            return true;
        }
        if (enter && watched == Edit1) {
            FindNextNode();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void THierarchyPicker::showEvent(QShowEvent* event) {
    FitPickerToEntries(this, TreeView1);
    QDialog::showEvent(event);
    // With a Target, the value comes from its field. Otherwise it is the one given through
    // OpenOver, taken only once: exchange empties openedOver_, so a later showing without OpenOver
    // does not reuse it.
    const QString value = Target ? ValueOpenedOver(Target) : std::exchange(openedOver_, QString());
    if (value.trimmed().isEmpty()) {
        // The current item is cleared only when nothing is selected, so an unselected current item
        // is not drawn as the one Enter takes.
        if (TreeView1->selectedItems().isEmpty()) TreeView1->setCurrentItem(nullptr);
        return;
    }
    // Only chosen-level nodes can match, so a group node whose code equals the value is never
    // highlighted.
    ShowStoredCode(TreeView1, value, [this](const QTreeWidgetItem* node) { return levelOf(node) == setup_.chosenLevel; });
}
