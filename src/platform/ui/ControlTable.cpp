/*
 * Turns declarative control rows into Qt widgets on a form: each row becomes a list, a radio group
 * or a line edit, parented to its page or to the form. Edits and radio groups with a field are
 * bound through the form's controller. Each row's exit and entry handlers are also registered
 * there. Each built row is kept with its widget in `built_`, in the order added. Name, widget and
 * page lookups, and the tab order, read that list.
 */
#include "ControlTable.h"

#include "EntryForm.h"
#include "EntryWidgets.h"
#include "MaskAdapter.h"
#include "PageControl.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>

#include <algorithm>

namespace ui {

ControlTable::ControlTable(EntryFormController* kit, db::DataSet* dataSet, PageControl* pages)
    : kit_(kit), dataSet_(dataSet), pages_(pages) {}

// An index inside the page control's range gives that page; kNoPage, an index out of range, or no
// page control gives the form itself. Example: page 3 on a control with 2 pages lands on the form.
QWidget* ControlTable::parentFor(int page) const {
    if (pages_ && page >= 0 && page < pages_->count()) return pages_->widget(page);
    return kit_->form();
}

QWidget* ControlTable::Add(ControlRow row) {
    QWidget* parent = parentFor(row.page);
    QWidget* control = nullptr;
    // `combo` is tested first, so a row with both `combo` and `items` becomes a list, not a radio
    // group.
    if (row.combo) {
        auto* combo = new QComboBox(parent);
        combo->addItems(row.items);
        // Index -1 leaves the list with no item chosen.
        combo->setCurrentIndex(-1);
        if (row.flags & kNoTabStop) combo->setFocusPolicy(Qt::ClickFocus);
        *row.combo = combo;
        control = combo;
    } else if (!row.items.isEmpty()) {
        auto* group = new RadioGroup(row.title, row.items, row.columns, parent);
        if (row.group) *row.group = group;
        if (dataSet_ && !row.field.isEmpty()) kit_->Bind(group, dataSet_, row.field, row.values);
        if (row.flags & kNoTabStop)
            for (int i = 0; i < group->Count(); ++i) group->Button(i)->setFocusPolicy(Qt::ClickFocus);
        control = group;
    } else {
        auto* edit = new QLineEdit(parent);
        if (row.edit) *row.edit = edit;
        if (!row.mask.isEmpty()) SetDesignMask(edit, row.mask);
        // A mask fixes the length itself, so `width` only limits edits without one.
        if (row.width > 0 && row.mask.isEmpty()) edit->setMaxLength(row.width);
        if (row.flags & kUpper) SetUpperCase(edit);
        if (row.flags & kLower) SetLowerCase(edit);
        if (row.flags & kMoney) SetMoneyEdit(edit);
        if (row.flags & kReadOnly) SetLocked(edit, true);
        if (row.flags & kReadOnlyPlain) {
            edit->setReadOnly(true);
            ShowFromStart(edit);  // what the form puts there is read from its start, as in a locked box
        }
        if (row.flags & kNoTabStop) edit->setFocusPolicy(Qt::ClickFocus);
        if (dataSet_ && !row.field.isEmpty())
            kit_->Bind(edit, dataSet_, row.field)->SetZerosShownEmpty(row.flags & kZerosEmpty);
        control = edit;
    }
    control->setObjectName(row.name);
    // Applied after kNoTabStop, so kNoFocus wins over the click-only policy set above.
    if (row.flags & kNoFocus) control->setFocusPolicy(Qt::NoFocus);
    if (row.help) SetHelpContext(control, row.help);
    if (!row.hint.isEmpty()) control->setToolTip(row.hint);
    if (row.flags & kDisabled) control->setEnabled(false);
    // Must run before `row` is moved into `built_` below, since it reads the row's flags and exit.
    if (row.exit) registerExit(row, control);
    if (row.enter) kit_->OnEnter(control, row.enter);
    built_.push_back({std::move(row), control});
    return control;
}

void ControlTable::Add(std::vector<ControlRow> rows) {
    for (ControlRow& row : rows) Add(std::move(row));
}

void ControlTable::registerExit(const ControlRow& row, QWidget* control) {
    const unsigned flags = row.flags;
    // Copied by value so the handler does not depend on the row, which is moved away after this.
    const std::function<void()> check = row.exit;
    if (flags & kExitEvenForSkipped) kit_->ExitEvenForSkipped(control);
    // The handler stops without running the check when the target is a page tab or a skip button,
    // or when the value is empty. The first two need their flag, the third kIfFilled.
    kit_->OnExit(control, [this, control, flags, check] {
        if (flags & kSkipOnPageTab) {
            if (qobject_cast<QTabBar*>(kit_->ExitTarget())) return;
        }
        if (flags & kSkipOnButton) {
            const QWidget* target = kit_->ExitTarget();
            if (std::find(skipButtons_.begin(), skipButtons_.end(), target) != skipButtons_.end()) return;
        }
        if (flags & kIfFilled) {
            // Only a line edit can be skipped as empty; lists and radio groups always run their
            // check.
            if (auto* edit = qobject_cast<QLineEdit*>(control); edit && EditValue(edit).trimmed().isEmpty()) return;
        }
        check();
    });
}

void ControlTable::ApplyTabOrder(const std::vector<QWidget*>& after) const {
    std::vector<QWidget*> order;
    for (const Built& b : built_) {
        if (auto* group = qobject_cast<RadioGroup*>(b.control)) {
            for (int i = 0; i < group->Count(); ++i) order.push_back(group->Button(i));
        } else {
            order.push_back(b.control);
        }
    }
    order.insert(order.end(), after.begin(), after.end());
    // Links each widget to the next. Example: edit A, a group with B1 and B2, and `after` {OK}
    // give A→B1→B2→OK. Fewer than two widgets set nothing.
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

QWidget* ControlTable::Control(const QString& name) const {
    // Linear search; with duplicate names the first row added wins.
    for (const Built& b : built_)
        if (b.row.name == name) return b.control;
    return nullptr;
}

// Null when no row has the name or its control is not a line edit.
QLineEdit* ControlTable::Edit(const QString& name) const { return qobject_cast<QLineEdit*>(Control(name)); }

RadioGroup* ControlTable::Group(const QString& name) const { return qobject_cast<RadioGroup*>(Control(name)); }

const ControlRow* ControlTable::Row(const QString& name) const {
    for (const Built& b : built_)
        if (b.row.name == name) return &b.row;
    return nullptr;
}

const ControlRow* ControlTable::RowOf(const QWidget* control) const {
    for (const Built& b : built_)
        if (b.control == control) return &b.row;
    return nullptr;
}

int ControlTable::PageOf(const QWidget* control) const {
    const ControlRow* row = RowOf(control);
    // kNoPage also for a control no row built.
    return row ? row->page : kNoPage;
}

}  // namespace ui
