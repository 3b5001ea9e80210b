/*
 * Builds the salary-type picker; a single click copies the first character of the chosen node, its
 * code, into CoTipoSalarioContratual.
 */
#include "entry/pickers/ufmTb8TpSal.h"

#include "shell/UdmLobrix.h"
#include "shell/udmEntradaDados.h"

TfmTb8TpSal::TfmTb8TpSal(QWidget* parent)
    : TLookupPicker(QStringLiteral("Relação de Tipo de Salário"), ChooseOn::SingleClick, 1, parent) {
    setObjectName(QStringLiteral("fmTb8TpSal"));
    Target = [] { return &dmEntradaDados->ta8Empreg.FieldByName(QStringLiteral("CoTipoSalarioContratual")); };
    FillFromTable(dmLobrix->taSalario);
}
