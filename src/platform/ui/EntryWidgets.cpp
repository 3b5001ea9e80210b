/*
 * Gives entry-form widgets their shared traits through dynamic properties and small helpers: a
 * help context looked up through a widget's parents, a locked read-only state with a
 * window-coloured background, an edit that shows its text from the start while unfocused, and a
 * field caption built from a set caption, a group title, a buddy label or grid labels. It also
 * holds case-forcing validators, money text with '.' between thousands and ',' before cents, edits
 * sized to a sample text, compact layouts and focusless tool buttons. RadioGroup is a group box of
 * radio buttons in which no item may be chosen, so arrow keys pick a button themselves until one
 * is.
 */
#include "EntryWidgets.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVariant>

namespace ui {

namespace {
// Dynamic property names: a value set by the setter is read back by its getter on the same widget,
// so a widget without the property reads as 0, false or empty.
const char* const kHelpProperty = "helpContext";
const char* const kLockedProperty = "locked";
const char* const kFromStartProperty = "showsFromStart";
}  // namespace

void SetHelpContext(QWidget* widget, int context) { widget->setProperty(kHelpProperty, context); }

// Walks from the widget up to its window and returns the first non-zero context; 0 means none was
// set on that chain.
int HelpContextOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const int context = w->property(kHelpProperty).toInt();
        if (context != 0) return context;
        if (w->isWindow()) break;
    }
    return 0;
}

// A locked edit is read-only and scrolled back to its start; every locked widget gets the window
// colour as its Base, and unlocking restores the application's Base colour.
void SetLocked(QWidget* widget, bool locked) {
    widget->setProperty(kLockedProperty, locked);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setReadOnly(locked);
        if (locked) ShowFromStart(edit);
    }
    QPalette palette = widget->palette();
    const QPalette app = QApplication::palette();
    // The design's menu colour is the light grey of window backgrounds.
    palette.setColor(QPalette::Base, locked ? app.color(QPalette::Window) : app.color(QPalette::Base));
    widget->setPalette(palette);
}

void ShowFromStart(QLineEdit* edit) {
    // The property marks an edit already hooked, so a second call does not connect a second
    // handler.
    if (edit->property(kFromStartProperty).toBool()) return;
    edit->setProperty(kFromStartProperty, true);
    // The edit puts the caret behind a text it is given (the same text again too), which scrolls a
    // long one to its end.
    QObject::connect(edit, &QLineEdit::cursorPositionChanged, edit, [edit](int, int position) {
        // Only a move away from the start while the edit is unfocused is undone; a focused edit
        // keeps the caret where the user put it.
        if (position == 0 || edit->hasFocus()) return;
        // Queued so the reset runs after the edit has finished placing its caret; the focus is
        // checked again because it may have arrived meanwhile.
        QMetaObject::invokeMethod(
            edit, [edit] { if (!edit->hasFocus()) edit->setCursorPosition(0); }, Qt::QueuedConnection);
    });
}

bool IsLocked(const QWidget* widget) { return widget->property(kLockedProperty).toBool(); }

namespace {
const char* const kCaptionProperty = "fieldCaption";

// A caption as the form shows it: without its mnemonic, its line breaks and its colon.
QString cleanCaption(QString text) {
    // Removes each '&' not followed by another, so "&Name:" becomes "Name" and "&&" becomes one
    // "&".
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    text = text.simplified();
    while (text.endsWith(QLatin1Char(':'))) text.chop(1);
    return text.trimmed();
}

QString labelText(const QWidget* w) {
    const auto* label = qobject_cast<const QLabel*>(w);
    return label ? cleanCaption(label->text()) : QString();
}

QString buddyCaption(const QWidget* field) {
    // Searches every label of the window for the one whose buddy is this field.
    for (const QLabel* label : field->window()->findChildren<QLabel*>())
        if (label->buddy() == field) return cleanCaption(label->text());
    return QString();
}

// The grid that holds the widget as one of its cells, at any depth of its parent's layouts.
QGridLayout* gridOf(QLayout* layout, const QWidget* w, int* index) {
    // Searches nested layouts depth-first; the index returned is the widget's position in the
    // layout that holds it, and a holder that is not a grid gives null.
    if (!layout) return nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w) {
            *index = i;
            return qobject_cast<QGridLayout*>(layout);
        }
        if (QGridLayout* inner = gridOf(item->layout(), w, index)) return inner;
    }
    return nullptr;
}

// The labels of the widget's row (the first in it) and of its column (on top of it) in its grid.
QString gridCaption(const QWidget* w) {
    // Row and column labels join with " - ": a label "Total" left of the cell and "March" above it
    // give "Total - March"; with only one of them it stands alone.
    if (!w->parentWidget()) return QString();
    int index = -1;
    QGridLayout* grid = gridOf(w->parentWidget()->layout(), w, &index);
    if (!grid) return QString();
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    QString rowCaption, columnCaption;
    // The nearest label on its left (a grid may hold several tables side by side) and the top one above it.
    for (int c = column - 1; c >= 0 && rowCaption.isEmpty(); --c)
        if (QLayoutItem* item = grid->itemAtPosition(row, c)) rowCaption = labelText(item->widget());
    // The column caption is the topmost label in the column above the cell, not the nearest one.
    for (int r = 0; r < row && columnCaption.isEmpty(); ++r)
        if (QLayoutItem* item = grid->itemAtPosition(r, column)) columnCaption = labelText(item->widget());
    if (rowCaption.isEmpty() || columnCaption.isEmpty()) return rowCaption + columnCaption;
    return rowCaption + QStringLiteral(" - ") + columnCaption;
}

QString groupTitle(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (const auto* box = qobject_cast<const QGroupBox*>(p); box && !cleanCaption(box->title()).isEmpty())
            return cleanCaption(box->title());
    return QString();
}

// Order of sources: a caption set with SetFieldCaption, the RadioGroup's own title, a buddy label,
// then the grid's labels; the first non-empty one wins.
QString ownCaption(const QWidget* w) {
    const QString set = w->property(kCaptionProperty).toString();
    if (!set.isEmpty()) return set;
    QString caption;
    if (const auto* group = qobject_cast<const RadioGroup*>(w)) caption = cleanCaption(group->title());
    if (caption.isEmpty()) caption = buddyCaption(w);
    if (caption.isEmpty()) caption = gridCaption(w);
    return caption;
}
}  // namespace

void SetFieldCaption(QWidget* field, const QString& caption) { field->setProperty(kCaptionProperty, caption); }

QString FieldCaption(const QWidget* field) {
    if (!field) return QString();
    // A radio button stands for its group.
    const QWidget* w = field;
    // The loop keeps the last RadioGroup found, so a radio button takes the caption of its
    // outermost group below the window.
    for (const QWidget* p = field; p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const RadioGroup*>(p)) w = p;
    if (const QString set = w->property(kCaptionProperty).toString(); !set.isEmpty()) return set;
    const QString caption = ownCaption(w);
    const QString group = groupTitle(w);
    if (caption.isEmpty()) return group;
    if (group.isEmpty() || group == caption) return caption;
    // A word names a part of its group ("Número" of the work card).
    if (!caption.contains(QLatin1Char(' '))) return group + QStringLiteral(" - ") + caption;
    // Another field captioned alike: its group tells them apart.
    for (const QWidget* other : w->window()->findChildren<QWidget*>()) {
        // Only line edits and radio groups count as fields that could share a caption.
        if (other == w || !(qobject_cast<const QLineEdit*>(other) || qobject_cast<const RadioGroup*>(other)))
            continue;
        if (ownCaption(other) == caption) return group + QStringLiteral(" - ") + caption;
    }
    return caption;
}

// Accepts any text and rewrites it to upper case as it is typed.
QValidator::State UpperCaseValidator::validate(QString& input, int&) const {
    input = input.toUpper();
    return Acceptable;
}

void SetUpperCase(QLineEdit* edit) { edit->setValidator(new UpperCaseValidator(edit)); }

QValidator::State LowerCaseValidator::validate(QString& input, int&) const {
    input = input.toLower();
    return Acceptable;
}

void SetLowerCase(QLineEdit* edit) { edit->setValidator(new LowerCaseValidator(edit)); }

// Example: -123456789 cents gives units "1234567", dots inserted at 4 then 1 give "1.234.567", and
// the result is "-1.234.567,89".
QString FormatMoney(qint64 cents) {
    const bool negative = cents < 0;
    const quint64 value = negative ? quint64(-cents) : quint64(cents);
    QString units = QString::number(value / 100);
    // Inserts from the right end, every three digits, never at position 0.
    for (int i = units.size() - 3; i > 0; i -= 3) units.insert(i, QLatin1Char('.'));
    const QString fraction = QStringLiteral("%1").arg(value % 100, 2, 10, QLatin1Char('0'));
    return (negative ? QStringLiteral("-") : QString()) + units + QLatin1Char(',') + fraction;
}

// Reads the format FormatMoney writes: "1.234,5" gives units "1234" and fraction "50", so 123450
// cents; dots are dropped wherever they stand, and empty text fails.
bool ParseMoney(const QString& text, qint64* cents) {
    QString t = text.trimmed();
    if (t.isEmpty()) return false;
    bool negative = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negative = true;
        t.remove(0, 1);
    }
    const int comma = t.indexOf(QLatin1Char(','));
    QString units = comma < 0 ? t : t.left(comma);
    QString fraction = comma < 0 ? QString() : t.mid(comma + 1);
    units.remove(QLatin1Char('.'));
    if (units.isEmpty()) units = QStringLiteral("0");
    // More than two digits after the comma fails rather than rounding.
    if (fraction.size() > 2) return false;
    fraction = fraction.leftJustified(2, QLatin1Char('0'));
    // QChar::isDigit also accepts digits of other scripts, so the code-point check lets only ASCII
    // digits through.
    for (const QString& part : {units, fraction})
        for (QChar c : part)
            if (!c.isDigit() || c.unicode() > 127) return false;
    // Fifteen digits times 100 stays well inside qint64, so the sum cannot overflow.
    if (units.size() > 15) return false;
    const qint64 value = units.toLongLong() * 100 + fraction.toLongLong();
    *cents = negative ? -value : value;
    return true;
}

// The validator only limits the characters; the text is reformatted when editing finishes and left
// as typed when ParseMoney rejects it.
void SetMoneyEdit(QLineEdit* edit) {
    edit->setAlignment(Qt::AlignRight);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), edit));
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit] {
        qint64 cents = 0;
        if (ParseMoney(edit->text(), &cents)) edit->setText(FormatMoney(cents));
    });
}

namespace {
// Keeps an edit's width fitted to a sample text in the edit's current font.
class WidthForText : public QObject {
public:
    WidthForText(QLineEdit* edit, QString sample) : QObject(edit), edit_(edit), sample_(std::move(sample)) {
        // FitWidthToText finds an existing filter by this name, so a second call changes the
        // sample instead of adding another filter.
        setObjectName(QStringLiteral("lobrixWidthForText"));
        edit->installEventFilter(this);
        apply();
    }
    void setSample(const QString& sample) {
        sample_ = sample;
        apply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == edit_ && event->type() == QEvent::FontChange) apply();
        return false;
    }

private:
    void apply() {
        // The text, the frame and the edit's inner margins, and a character's room for the caret.
        const QFontMetrics metrics(edit_->font());
        // The fixed width follows the font: a FontChange event reruns this with the new metrics.
        edit_->setFixedWidth(metrics.horizontalAdvance(sample_) + metrics.averageCharWidth() + 12);
    }
    QLineEdit* edit_;
    QString sample_;
};
}  // namespace

void FitWidthToText(QLineEdit* edit, const QString& sample) {
    // Only a direct child counts as this edit's own filter.
    if (auto* fit = edit->findChild<WidthForText*>(QStringLiteral("lobrixWidthForText"), Qt::FindDirectChildrenOnly)) {
        fit->setSample(sample);
        return;
    }
    new WidthForText(edit, sample);
}

// Every layout under the form, nested ones included, gets the same margins and spacing.
void CompactLayouts(QWidget* form) {
    for (QLayout* layout : form->findChildren<QLayout*>()) {
        layout->setContentsMargins(6, 4, 6, 4);
        layout->setSpacing(4);
    }
}

QToolButton* MakeSpeedButton(QWidget* parent, const QString& name, const QIcon& icon, const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(icon);
    // Without focus, clicking the button leaves the focus in the field the user was in.
    b->setFocusPolicy(Qt::NoFocus);
    if (!hint.isEmpty()) b->setToolTip(hint);
    return b;
}

RadioGroup::RadioGroup(const QString& title, const QStringList& items, int columns, QWidget* parent)
    : QGroupBox(title, parent), group_(new QButtonGroup(this)) {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    columns = qMax(1, columns);
    // Items fill columns top to bottom: 5 items in 2 columns give 3 rows, items 0-2 in column 0
    // and 3-4 in column 1.
    const int rows = (int(items.size()) + columns - 1) / columns;
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items.at(i), this);
        // A button wider than its text would not take clicks beside the text.
        button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        button->setAutoExclusive(false);  // the group decides, so that none may be chosen
        group_->addButton(button, i);
        buttons_.append(button);
        layout->addWidget(button, i % rows, i / rows);
        button->installEventFilter(this);
    }
    // The empty column to the right of the buttons takes the spare width, keeping the buttons
    // packed on the left.
    layout->setColumnStretch(columns, 1);
    group_->setExclusive(true);
    // Only the newly checked button reports, so unchecking the previous one emits nothing.
    connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) emit itemIndexChanged(id);
    });
}

bool RadioGroup::eventFilter(QObject* watched, QEvent* event) {
    // Once an item is chosen, arrow keys are left to the buttons' own handling.
    if (event->type() != QEvent::KeyPress || ItemIndex() >= 0) return QGroupBox::eventFilter(watched, event);
    const auto* ke = static_cast<QKeyEvent*>(event);
    const int key = ke->key();
    const bool forward = key == Qt::Key_Right || key == Qt::Key_Down;
    const bool back = key == Qt::Key_Left || key == Qt::Key_Up;
    // Arrows with modifiers other than the keypad one, and events from widgets not among the
    // buttons, pass on unchanged.
    const int from = int(buttons_.indexOf(qobject_cast<QRadioButton*>(watched)));
    if ((!forward && !back) || (ke->modifiers() & ~Qt::KeypadModifier) || from < 0)
        return QGroupBox::eventFilter(watched, event);
    const int n = int(buttons_.size());
    for (int step = 1; step < n; ++step) {
        // The double modulo wraps backward steps too: with 4 buttons, going back from 0 reaches 3;
        // disabled or hidden buttons are skipped.
        QRadioButton* next = buttons_.at(((forward ? from + step : from - step) % n + n) % n);
        if (!next->isEnabled() || !next->isVisible()) continue;
        next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        next->click();
        return true;
    }
    // The only button that can be chosen is the focused one.
    buttons_.at(from)->click();
    return true;
}

int RadioGroup::ItemIndex() const { return group_->checkedId(); }

void RadioGroup::SetItemIndex(int index) {
    // An out-of-range index, such as -1, clears the choice.
    if (index == ItemIndex()) return;
    if (index >= 0 && index < buttons_.size()) {
        buttons_.at(index)->setChecked(true);
        return;
    }
    // An exclusive group cannot uncheck its last button by itself.
    group_->setExclusive(false);
    for (QRadioButton* b : buttons_) b->setChecked(false);
    group_->setExclusive(true);
    // Emitted here because idToggled reports only checked buttons, and none is checked after
    // clearing.
    emit itemIndexChanged(-1);
}

QRadioButton* RadioGroup::Button(int index) const { return buttons_.value(index); }

void RadioGroup::FocusChosenOrFirst() {
    const int index = ItemIndex();
    // With nothing chosen the first button takes the focus; an empty group does nothing.
    QRadioButton* target = index >= 0 ? buttons_.at(index) : buttons_.value(0);
    if (target) target->setFocus(Qt::OtherFocusReason);
}

bool RadioGroup::Contains(const QWidget* widget) const {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w == this) return true;
    return false;
}

}  // namespace ui
