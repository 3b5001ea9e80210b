#pragma once
#include "platform/db/FileState.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/WizardPage.h"

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>

// The person responsible, the working copies and the state that the pages of
// the writing and amendment wizards share. Created by the responsible-person
// form and by those wizards, freed when they end.
class TdmDadosResp {
public:
    TdmDadosResp();  // dmDadosRespCreate
    ~TdmDadosResp();

    db::Table ta8Resp;
    db::Query quEmpresas;
    db::Query quVinculos;
    db::Table ta8Emp;
    db::Table ta8Vinc;
    db::Table te8Emp;   // opened exclusively
    db::Table te8Vinc;  // opened exclusively
    db::Table te8Resp;

    // Wizard state.
    std::array<int, 34> GeometriaAssistente{};
    QString TituloAssistente;
    QString AnoBaseAssistente;
    std::uint8_t ModoRetificacao = 0;
    std::uint8_t EncerrarAssistente = 0;
    std::uint8_t ResultadoCritica = 0;
    // The state of the declaration's files that the check of ResultadoCritica
    // vouched for: the writing writes from it, or checks again.
    db::FilesState CheckedState;
    QImage FiguraAssistente;
};

// The wizard picture "DEF" shown on every wizard page; the print wizard's is "IMP".
QImage WizardPicture(const QString& resource = QStringLiteral("DEF"));

// The frame of the wizards drawn on the design's plain page (the check, the
// print wizard, the import): the picture "Image1", the bevel "Bevel1" and
// the panel "Panel1". With `designButtons`, also the buttons "BtVoltar",
// "BtAvancar" and "BtCancelar", 622 x 330 (850 x 450 on wide screens), no
// border icons and the wizard's end flag.
forms::WizardFrame PlainWizardFrame(const QString& objectName, const QString& caption, const QImage& picture,
                                    std::uint8_t* endFlag = nullptr, bool designButtons = true);

// Posts the single row of BD8Resp (the table `ta8Resp`, in edit or insert).
// A first row appended while another copy stored its own since is refused as
// a row changed by another user, so that the table keeps one row.
void PostResponsibleRow(db::Table& ta8Resp);

// Stores one flag of the responsible row, read afresh (a new row when there is
// none): a flag written long after the row was read must not carry back what
// another copy changed meanwhile.
void StoreResponsibleFlag(db::Table& ta8Resp, const QString& field, bool value);

extern TdmDadosResp* dmDadosResp;
