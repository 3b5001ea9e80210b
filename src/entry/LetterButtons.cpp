/*
 * A row of exclusive, checkable tool buttons that filter a list by initial letter. The "*" button
 * clears both patterns and emits allClicked. Each letter button stores one or two patterns ending
 * in '%' in Letra1 and Letra2 and then emits letterClicked, so a receiver reads the patterns only
 * after the signal.
 */
#include "entry/LetterButtons.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

LetterButtons::LetterButtons(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* group = new QButtonGroup(this);
    // Only one button is pressed at a time, so pressing a letter releases "*" and the other
    // letters.
    group->setExclusive(true);
    SbTodos = new QToolButton(this);
    SbTodos->setObjectName(QStringLiteral("SbTodos"));
    SbTodos->setToolTip(QStringLiteral("Todos"));
    SbTodos->setText(QStringLiteral("*"));
    const QStringList captions = {"A", "B", "C", "D", "EF", "GH", "IJ", "KL", "M",
                                  "N", "O", "PQ", "RS", "TU", "VW", "YZ", "X"};
    QList<QToolButton*> buttons{SbTodos};
    for (const QString& c : captions) {
        auto* b = new QToolButton(this);
        b->setText(c);
        b->setObjectName(QStringLiteral("sbLetra") + c);
        buttons << b;
    }
    for (QToolButton* b : buttons) {
        b->setCheckable(true);
        // The buttons never take the keyboard focus.
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumWidth(28);
        group->addButton(b);
        layout->addWidget(b);
    }
    layout->addStretch();
    SbTodos->setChecked(true);
    connect(SbTodos, &QToolButton::clicked, this, [this] {
        ClearPatterns();
        emit allClicked();
    });
    for (QToolButton* b : buttons.mid(1))
        connect(b, &QToolButton::clicked, this, [this, b] {
            const QString c = b->text();
            // Example: "EF" gives Letra1 "E%" and Letra2 "F%", while "A" gives "A%" and an empty
            // Letra2.
            Letra1 = c.left(1) + QLatin1Char('%');
            Letra2 = c.size() > 1 ? c.mid(1, 1) + QLatin1Char('%') : QString();
            emit letterClicked();
        });
}

// Only shows "*" as pressed: setChecked emits no clicked, so the patterns stay and neither signal
// is sent.
void LetterButtons::PressAll() { SbTodos->setChecked(true); }

void LetterButtons::ClearPatterns() {
    Letra1.clear();
    Letra2.clear();
}

QToolButton* LetterButtons::Button(const QString& caption) const {
    for (QToolButton* b : findChildren<QToolButton*>())
        if ((caption.isEmpty() && b == SbTodos) || (b != SbTodos && b->text() == caption)) return b;
    return nullptr;
}
