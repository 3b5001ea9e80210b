/*
 * Builds the month picker over twelve fixed texts; a single click copies the first two characters,
 * the month number, so "03 - Março" writes "03".
 */
#include "entry/pickers/ufmMesesAno.h"

#include "shell/udmEntradaDados.h"

// Read by Target only at the moment of the choice, not at construction, so setting it any time
// before the click is enough.
bool PickAdvanceMonth = false;

TfmMesesAno::TfmMesesAno(QWidget* parent)
    : TLookupPicker(QStringLiteral("Relação de Meses do Ano"), ChooseOn::SingleClick, 2, parent) {
    setObjectName(QStringLiteral("fmMesesAno"));
    closeOnEveryClick_ = true;
    // Evaluated at each choice: true writes the advance month field, false the final-payment month
    // field.
    Target = [] {
        return &dmEntradaDados->ta8Empreg.FieldByName(PickAdvanceMonth ? QStringLiteral("Me13AdiantamentoEmpregado")
                                                                       : QStringLiteral("Me13ParcelaFinalEmpregado"));
    };
    FillFromTexts({QStringLiteral("01 - Janeiro"), QStringLiteral("02 - Fevereiro"), QStringLiteral("03 - Março"),
                   QStringLiteral("04 - Abril"), QStringLiteral("05 - Maio"), QStringLiteral("06 - Junho"),
                   QStringLiteral("07 - Julho"), QStringLiteral("08 - Agosto"), QStringLiteral("09 - Setembro"),
                   QStringLiteral("10 - Outubro"), QStringLiteral("11 - Novembro"), QStringLiteral("12 - Dezembro")});
}
