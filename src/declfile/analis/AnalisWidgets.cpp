/*
 * Small builders and readers shared by the analysis wizard's pages. They make named panels,
 * read-only text memos and buttons, each parented to the given widget, and they read the base year
 * and the version from the program state.
 */
#include "declfile/analis/AnalisWidgets.h"

#include "declfile/gravadecl/ufmGravaDecl00.h"

#include "shell/ProgramState.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>

namespace analis {

QFrame* Panel(QWidget* parent, const char* name) {
    auto* p = new QFrame(parent);
    p->setObjectName(QString::fromLatin1(name));
    return p;
}

QPlainTextEdit* Memo(QWidget* parent, const char* name, const QStringList& lines) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QString::fromLatin1(name));
    m->setReadOnly(true);
    m->setFocusPolicy(Qt::NoFocus);
    m->setFrameShape(QFrame::NoFrame);
    // With the window's background, no frame and no focus, the memo reads as a block of wrapped
    // text rather than an editor.
    m->setBackgroundRole(QPalette::Window);
    m->viewport()->setAutoFillBackground(false);
    m->setPlainText(lines.join(QLatin1Char('\n')));
    return m;
}

QPushButton* Button(QWidget* parent, const char* name, const char* text) { return GravaDeclButton(parent, name, text); }

QString Year() { return QString::number(Program().AnoBase); }

QString Versao() { return Program().Versao; }

}  // namespace analis
