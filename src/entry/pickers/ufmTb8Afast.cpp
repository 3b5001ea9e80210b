/*
 * Builds the absence-reason picker over TaAfastamento; a double-click writes the node's
 * two-character code into the field that AbsenceSlot names at the moment of the choice.
 */
#include "entry/pickers/ufmTb8Afast.h"

#include "shell/UdmLobrix.h"
#include "shell/udmEntradaDados.h"

// Starts at 1, so a showing before any slot is set writes the first absence.
int AbsenceSlot = 1;
TfmTb8Afast* fmTb8Afast = nullptr;

TfmTb8Afast::TfmTb8Afast(QWidget* parent)
    : TLookupPicker(QStringLiteral("Relação de Códigos de Afastamento"), ChooseOn::DoubleClick, 2, parent) {
    setObjectName(QStringLiteral("fmTb8Afast"));
    Target = []() -> db::Field* {
        // Any slot other than 1, 2 or 3 gives no name.
        const char* name = AbsenceSlot == 1 ? "CoMotivoPrimAfas" : AbsenceSlot == 2 ? "CoMotivoSeguAfas"
                         : AbsenceSlot == 3 ? "CoMotivoTercAfas" : nullptr;
        if (!name) return nullptr;  // no slot, nothing to write
        return &dmEntradaDados->ta8Empreg.FieldByName(QString::fromLatin1(name));
    };
    FillFromTable(dmLobrix->TaAfastamento);
}
