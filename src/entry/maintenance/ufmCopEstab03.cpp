/*
 * Runs the transfer wizard's last page, where the destination inscription and prefix are typed and
 * Concluir moves the chosen contracts there. The inscription box is edited as raw digits and, on
 * leaving, settled as CNPJ or CEI, with a chooser when the check cannot tell; the result lands in
 * InscricaoDestino, TipoDestino and checkedText_. Concluir checks both boxes again.
 * TransferEmployees then works in one transaction: it refuses an existing destination, moves the
 * contracts, inserts the destination row and recounts both establishments. The page reports the
 * outcome against the number chosen and closes the wizard.
 */
#include "entry/maintenance/ufmCopEstab03.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/EntryForm.h"
#include "platform/ui/MaskAdapter.h"
#include "platform/ui/MessageService.h"
#include "rules/ugRegrasIdentificacao.h"
#include "shell/DeclarationTables.h"
#include "shell/UdmLobrix.h"
#include "shell/ugExcecao.h"
#include "shell/ugFuncoes.h"
#include "entry/ufmConEmpreg.h"
#include "entry/maintenance/ufmCopEstab00.h"
#include "entry/maintenance/ufmCopEstab01.h"
#include "entry/ufmNovaDecl.h"
#include "entry/ufmTipoInscricao.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The typing mask has 14 digit places and no literals; the CNPJ and CEI masks below hold 14 and 12
// digits.
const QString kMaskTyping = QStringLiteral("99999999999999;0;_");
const QString kMaskDestCnpj = QStringLiteral("99\\.999\\.999\\/9999\\-99;0;_");
const QString kMaskDestCei = QStringLiteral("99\\-999\\-99\\.999\\-9\\/9;0;_");
// Written as CoCgcVinculado both into each moved contract and into the new establishment row.
const QString kNoLinkedCei = QStringLiteral("00000000000000");

MaintenanceButtons lastButtons() {
    MaintenanceButtons b = CopEstabButtons();
    b.next = "BtConcluir";
    b.nextText = "&Concluir";
    b.cancelText = "C&ancelar";
    return b;
}

// A 12-digit value gets two leading zeros so both kinds compare and store as 14 characters; for
// example, 123456789012 becomes 00123456789012.
QString destinationDigits(const QLineEdit* box) {
    const QString digits = ui::EditValue(box).trimmed();
    return digits.size() == 12 ? QStringLiteral("00") + digits : digits;
}

}  // namespace

TfmCopEstab03::TfmCopEstab03(TfmCopEstab00& wizard)
    : forms::WizardPage(MaintenanceFrame("fmCopEstab03", kCopEstabCaption, &wizard.Encerrar, lastButtons())),
      wizard_(wizard),
      kit_(new ui::EntryFormController(this)),
      rows_(kit_, nullptr) {
    auto* label = new QLabel(QStringLiteral("Informe o estabelecimento de destino (inscrição/prefixo), isto é, o "
                                            "correto estabelecimento destes empregados."),
                             Panel());
    label->setWordWrap(true);
    auto* group = new QGroupBox(QStringLiteral("Identificação do estabelecimento destino "), Panel());
    auto* form = new QFormLayout(group);
    rows_.Add({
        // The number is typed as digits and shown with the mask of the type it is settled as.
        {.name = "mdCGCCEI", .mask = kMaskTyping,
         .exit = [this] { mdCGCCEIExit(); },
         .enter = [this] {
             const QString digits = ui::EditValue(mdCGCCEI);
             // Switching back to the typing mask keeps the digits but drops the CNPJ or CEI
             // punctuation while the user edits.
             ui::SetDesignMask(mdCGCCEI, kMaskTyping);
             ui::SetEditValue(mdCGCCEI, digits);
         },
         .edit = &mdCGCCEI},
        {.name = "edTipoCGCCEI", .flags = ui::kReadOnlyPlain | ui::kNoFocus, .edit = &edTipoCGCCEI},
        // Two characters at most: a longer prefix is refused by its check.
        {.name = "edPrefixo", .width = 2, .exit = [this] { edPrefixoExit(); }, .edit = &edPrefixo},
        {.name = "edTotalEmpregados", .flags = ui::kReadOnlyPlain | ui::kNoFocus, .edit = &edTotalEmpregados},
    });
    form->addRow(QStringLiteral("Inscrição CNPJ/CEI"), mdCGCCEI);
    form->addRow(QString(), edTipoCGCCEI);
    form->addRow(QStringLiteral("Prefixo"), edPrefixo);
    auto* total = new QFormLayout;
    total->addRow(QStringLiteral("Total de empregados para transferencia:"), edTotalEmpregados);
    PanelLayout()->addWidget(label);
    PanelLayout()->addWidget(group);
    PanelLayout()->addLayout(total);
    PanelLayout()->addStretch();
    NextButton()->setDefault(true);

    // Tab order follows the rows, Enter then moves like Tab, and leaving through Back or Cancel
    // skips the boxes' exit checks.
    rows_.ApplyTabOrder();
    kit_->EnterAsTab = true;
    kit_->SkipChecksFor(BackButton());
    kit_->SkipChecksFor(CancelButton());
}

void TfmCopEstab03::PageShown() {
    // The count is of the lines ticked on page 3, not of the contracts that will still be in the
    // source when Concluir runs.
    edTotalEmpregados->setText(QString::number(wizard_.Linhas.size()));
    mdCGCCEI->setFocus();
}

bool TfmCopEstab03::mdCGCCEIExit() {
    QString digits = destinationDigits(mdCGCCEI);
    QString code;
    // Example: a 12-digit CEI is stored as 00 plus its digits and shown as 12 digits. On the next
    // exit destinationDigits pads it back to the same 14, so it matches checkedText_ and keeps
    // type 3 without the check or the chooser running again.
    if (!checkedText_.isEmpty() && digits == checkedText_ && !TipoDestino.isEmpty())
        // A number settled already keeps the type chosen for it.
        code = TipoDestino == QLatin1String("1") ? QStringLiteral("0051") : QStringLiteral("0052");
    else
        code = CheckInscription(digits);
    // Code 0050 leaves the type open, and the chooser's answer in NewDeclarationResult settles it;
    // any other answer keeps 0050, which the error branch below reports.
    if (code == QLatin1String("0050")) {
        {
            TfmTipoInscricao chooser(this);
            forms::ShowModal(&chooser);
        }
        if (NewDeclarationResult == QLatin1String("CNPJ")) {
            code = QStringLiteral("0051");
            // CNPJ digits are padded to 14; the CEI branch keeps the digits as they are and shows
            // only the last 12.
            digits = PadLeftZeros(digits, 14);
        } else if (NewDeclarationResult == QLatin1String("CEI")) {
            code = QStringLiteral("0052");
        }
    }
    if (code == QLatin1String("0051")) {
        ui::SetDesignMask(mdCGCCEI, kMaskDestCnpj);
        ui::SetEditValue(mdCGCCEI, digits);
        TipoDestino = QStringLiteral("1");
        edTipoCGCCEI->setText(QStringLiteral("CNPJ"));
    } else if (code == QLatin1String("0052")) {
        ui::SetDesignMask(mdCGCCEI, kMaskDestCei);
        ui::SetEditValue(mdCGCCEI, digits.right(12));
        TipoDestino = QStringLiteral("3");
        edTipoCGCCEI->setText(QStringLiteral("CEI"));
    } else {
        TipoDestino.clear();
        checkedText_.clear();
        edTipoCGCCEI->clear();
        ShowMessageByCode(code);
        mdCGCCEI->setFocus();
        return false;
    }
    InscricaoDestino = digits;
    checkedText_ = digits;
    edPrefixo->setFocus();
    return true;
}

// An empty prefix becomes 00 and is accepted without CheckPrefix; any other prefix needs
// CheckPrefix to answer 0000.
bool TfmCopEstab03::edPrefixoExit() {
    PrefixoDestino = edPrefixo->text();
    if (PrefixoDestino.isEmpty()) {
        edPrefixo->setText(QStringLiteral("00"));
        PrefixoDestino = QStringLiteral("00");
        return true;
    }
    const QString code = CheckPrefix(PrefixoDestino);
    if (code == QLatin1String("0000")) return true;
    ShowMessageByCode(code);
    edPrefixo->setFocus();
    return false;
}

bool TfmCopEstab03::destinationExists() const {
    // A destination equal to the source counts as existing, so contracts are never moved into
    // their own establishment.
    if (InscricaoDestino == wizard_.Key.inscription && PrefixoDestino == wizard_.Key.prefix) return true;
    db::Query q(TdmLobrix::OpenAlias());
    q.SetSQL(QStringLiteral("select count(*) from BD8Emp where AnBase = :AnBase and "
                            "CoCgcCeiEstabelecimento = :CoCgcCeiEstabelecimento and "
                            "NuPrefixoEstabelecimento = :NuPrefixoEstabelecimento"));
    q.ParamByName(QStringLiteral("AnBase")).AsString = wizard_.Key.year;
    q.ParamByName(QStringLiteral("CoCgcCeiEstabelecimento")).AsString = InscricaoDestino;
    q.ParamByName(QStringLiteral("NuPrefixoEstabelecimento")).AsString = PrefixoDestino;
    q.Open();
    // Any row for that year, inscription and prefix means the destination exists.
    return q.Fields(0).AsInteger() > 0;
}

void TfmCopEstab03::BtConcluirClick() {
    // Concluir may come by its access key, with the boxes never left: check
    // them again here.
    if (!mdCGCCEIExit() || !edPrefixoExit()) return;
    Transferred done;
    try {
        done = TransferEmployees();
    } catch (const db::DbError& e) {
        // Nothing moved and nothing was created.
        ShowEngineErrorBox(e);
        return;
    }
    // Nothing was moved when the destination exists, and the typed values stay for correction.
    if (done.destinationExists) {
        ShowMessageByCode(QStringLiteral("1308"));
        mdCGCCEI->setFocus();
        return;
    }
    // The destination boxes and the settled type are cleared on every other outcome, including
    // when no contract moved.
    mdCGCCEI->clear();
    edPrefixo->clear();
    checkedText_.clear();
    TipoDestino.clear();
    edTipoCGCCEI->clear();
    const int chosen = int(wizard_.Linhas.size());
    // Example: with 5 chosen, 3 moved gives the partial warning with 3 of 5 and 2 others, 5 moved
    // gives message 1309, and 0 moved gives the warning that nothing was transferred or created.
    if (done.moved == chosen)
        ShowMessageByCode(QStringLiteral("1309"));
    else if (done.moved == 0)
        msg::ShowWarning(QStringLiteral("Os empregados escolhidos não estão mais no estabelecimento de origem: ") +
                         ChangedSinceChosenText() +
                         QStringLiteral(".\nNenhum empregado foi transferido e o estabelecimento de destino não foi "
                                        "criado."));
    else
        msg::ShowWarning(QStringLiteral("Transferência de empregados concluída para %1 dos %2 empregados escolhidos.\n"
                                        "Os outros %3 não estão mais no estabelecimento de origem: ")
                             .arg(done.moved)
                             .arg(chosen)
                             .arg(chosen - done.moved) +
                         ChangedSinceChosenText() + QStringLiteral(", e não foram transferidos."));
    // The wizard closes after any of the three reports.
    CancelWizard();
}

TfmCopEstab03::Transferred TfmCopEstab03::TransferEmployees() {
    auto database = TdmLobrix::OpenAlias();
    // Every return before commit leaves the transaction uncommitted, so the read and any update
    // already made are rolled back together.
    db::Transaction transaction(*database);
    Transferred done;
    // Read again here: another user or copy may have made the destination, or
    // moved or deleted chosen contracts, since the user chose them.
    if (destinationExists()) {
        done.destinationExists = true;
        return done;
    }

    // The contracts take the destination's identity whole, so that its
    // employee list shows them.
    db::Query move(database);
    // The condition comes from ContractKeysCondition, and ExecForContractKeys binds its keys from
    // the source key and Linhas; the count it returns is taken as the number of contracts moved.
    move.SetSQL(QStringLiteral("update BD8Vinc set CoCgcCeiEstabelecimento = :Destino, "
                               "NuPrefixoEstabelecimento = :PrefixoDestino, InInscrEstabelecimento = :TipoDestino, "
                               "CoCgcVinculado = :VinculadoDestino where ") +
                ContractKeysCondition());
    move.ParamByName(QStringLiteral("Destino")).AsString = InscricaoDestino;
    move.ParamByName(QStringLiteral("PrefixoDestino")).AsString = PrefixoDestino;
    move.ParamByName(QStringLiteral("TipoDestino")).AsString = TipoDestino;
    move.ParamByName(QStringLiteral("VinculadoDestino")).AsString = kNoLinkedCei;
    done.moved = ExecForContractKeys(move, wizard_.Key, wizard_.Linhas);
    if (done.moved == 0) return done;  // rolled back: no destination without contracts

    // The destination, empty but for its identity, under the marker.
    const QMap<QString, QString> values = {
        {"AnBase", wizard_.Key.year},
        {"CoCgcCeiEstabelecimento", InscricaoDestino},
        {"NuPrefixoEstabelecimento", PrefixoDestino},
        {"InInscrEstabelecimento", TipoDestino},
        {"InZuvoNegEstabelecimento", "0"},
        {"CoCgcVinculado", kNoLinkedCei},
        {"NuEnderecoEstabelecimento", "000000"},
        {"CoCepEstabelecimento", "00000000"},
        {"CoMunicipio", "0000000"},
        {"CoNaturezaJuridica", "0000"},
        {"NuProprietEstabelecimento", "00"},
        {"NuVinculosEstabelecimento", PadLeftZeros(QString::number(done.moved), 6)},
        {"NuEstrangeirosEstabelec", "00000"},
        {"InPorte", " "},
        {"InOptanteSimples", " "},
        {"InParticipaPAT", " "},
        {"NuVinculoPatMaior5", "000000"},
        {"NuVinculoPatMenor5", "000000"},
        {"PoServicoProprio", "000"},
        {"PoAdmCozinha", "000"},
        {"PoRefeicaoConvenio", "000"},
        {"PoRefeicaoTransportadora", "000"},
        {"PoCestaAlimento", "000"},
        {"PoAlimentacaoConvenio", "000"},
        {"InAtividadeAnoBase", "1"},
        {"InOpcaoAberta", OperationMarker::TransferTarget},
    };
    // The insert lists only the table's text columns. A column missing from values binds QMap's
    // default empty string, and a map entry for a non-text column is never written.
    QStringList columns, marks;
    for (const db::FieldDef& f : DeclarationTables::BD8Emp().fields) {
        if (f.type != db::FieldType::Text) continue;
        columns << f.name;
        marks << QStringLiteral(":") + f.name;
    }
    db::Query insert(database);
    // NuVinculosEstabelecimento carries the moved count in six digits; for example, 3 moved
    // becomes 000003.
    insert.SetSQL(QStringLiteral("insert into BD8Emp (%1) values (%2)").arg(columns.join(','), marks.join(',')));
    for (const QString& c : columns) insert.ParamByName(c).AsString = values.value(c);
    insert.ExecSQL();

    // The destination key shares the source's base year.
    const EstablishmentKey destination{wizard_.Key.year, InscricaoDestino, PrefixoDestino};
    // Runs after both the update and the insert, so each establishment is recounted with the
    // contracts in their new place.
    RecountEstablishment(wizard_.Key);
    RecountEstablishment(destination);
    // The marker written with the row is set to None before commit, while still inside the
    // transaction.
    SetOperationMarker(destination, OperationMarker::None);
    transaction.commit();
    return done;
}
