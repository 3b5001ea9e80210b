/*
 * Builds the disability-type picker over taDeficiente; a double-click writes the one-character
 * code into CoDeficienteFisico. AfterChoice then looks the code up and shows its description in
 * the box edTxDeficiente.
 */
#include "entry/pickers/ufmtb8Deficiente.h"

#include "shell/UdmLobrix.h"
#include "shell/udmEntradaDados.h"

#include <QApplication>
#include <QLineEdit>

TfmTb8Deficiente* fmTb8Deficiente = nullptr;

TfmTb8Deficiente::TfmTb8Deficiente(QWidget* parent)
    : TLookupPicker(QStringLiteral("Relação de Tipos de Deficiência"), ChooseOn::DoubleClick, 1, parent) {
    setObjectName(QStringLiteral("fmTb8Deficiente"));
    Target = [] { return &dmEntradaDados->ta8Empreg.FieldByName(QStringLiteral("CoDeficienteFisico")); };
    FillFromTable(dmLobrix->taDeficiente);
}

void TfmTb8Deficiente::AfterChoice(const QString& code) {
    db::Table& table = dmLobrix->taDeficiente;
    // A code not found in the table leaves the box as it is.
    if (!table.FindKey({code})) return;
    const QString description = table.FieldByName(QStringLiteral("NoTipoDeficiencia")).AsString();
    // The employee form that opened the picker, else whichever window shows the box.
    QLineEdit* box = nullptr;
    // The opener's window is searched first; only when there is no parent, or its window has no
    // such box, are the top-level windows searched, stopping at the first box found.
    if (parentWidget()) box = parentWidget()->window()->findChild<QLineEdit*>(QStringLiteral("edTxDeficiente"));
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (box) break;
        box = top->findChild<QLineEdit*>(QStringLiteral("edTxDeficiente"));
    }
    // With no such box anywhere, nothing is shown.
    if (box) box->setText(description);
}
