/*
 * Builds the nationality picker over taNacionalidade; a double-click writes the node's
 * two-character code into CoNacionalidade.
 */
#include "entry/pickers/ufmTb8Nacio.h"

#include "shell/UdmLobrix.h"
#include "shell/udmEntradaDados.h"

TfmTb8Nacio::TfmTb8Nacio(QWidget* parent)
    : TLookupPicker(QStringLiteral("Relação de Nacionalidade"), ChooseOn::DoubleClick, 2, parent) {
    setObjectName(QStringLiteral("fmTb8Nacio"));
    Target = [] { return &dmEntradaDados->ta8Empreg.FieldByName(QStringLiteral("CoNacionalidade")); };
    FillFromTable(dmLobrix->taNacionalidade);
}

void TfmTb8Nacio::mouseDoubleClickEvent(QMouseEvent* event) {
    // SelectCode runs before the base handler; with no root node selected it does nothing.
    SelectCode();
    TLookupPicker::mouseDoubleClickEvent(event);
}
