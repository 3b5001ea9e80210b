/*
 * Shows one establishment read-only and, on a confirmed Excluir, deletes its row and all of its
 * contracts. Each showing refills the boxes from Key. The table is opened, the row is found by the
 * key, and the table is closed again. The inscription is masked as a CNPJ or a CEI. A deletion
 * first writes the open-option marker in a statement of its own. It then deletes the row and its
 * contracts inside one transaction, while the progress bar moves batch by batch. Closing, by
 * either button, shows the establishment list again and re-runs its query.
 */
#include "entry/ufmExcluir.h"

#include "entry/EntryShared.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/EntryWidgets.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskAdapter.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ProgressHost.h"
#include "rules/UgDadosResp.h"
#include "rules/ugRegrasIdentificacao.h"
#include "shell/DeclarationTables.h"
#include "shell/ProgramState.h"
#include "shell/UdmLobrix.h"
#include "shell/ugExcecao.h"
#include "shell/ugFuncoes.h"
#include "entry/ufmConEstab.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TfmExcluir* fmExcluir = nullptr;

namespace {
// Contracts deleted per statement: the bar moves and events get through between them.
constexpr int kDeleteBatch = 500;
}  // namespace

// The table gets its field definitions here, but it is opened only for the read in fillDisplay and
// closed right after.
TfmExcluir::TfmExcluir(QWidget* parent) : QDialog(parent), ta8Empresa(TdmLobrix::OpenAlias(), QStringLiteral("Bd8emp.DB")) {
    setObjectName(QStringLiteral("fmExcluir"));
    setWindowTitle(QStringLiteral("Exclusão de Estabelecimento"));
    ta8Empresa.SetFieldDefs(DeclarationTables::BD8Emp().fields);
    // Every box is locked and out of the tab chain, so the form only displays and the focus can
    // rest only on the buttons.
    auto box = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        ui::SetLocked(e, true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    mdInscricao = box("mdInscricao");
    edTipoCGCCEI = box("edTipoCGCCEI");
    edPrefixo = box("edPrefixo");
    edCgcVinculado = box("edCgcVinculado");
    edTotalEmpregados = box("edTotalEmpregados");
    edUsoEmpresa = box("edUsoEmpresa");
    edRazaoSocial = box("edRazaoSocial");
    paAnoBase = MakeYearPanel(this);
    pbTipoZuvo = new QLabel(this);
    pbTipoZuvo->setObjectName(QStringLiteral("pbTipoZuvo"));
    BarraDeProgress = new QProgressBar(this);
    BarraDeProgress->setObjectName(QStringLiteral("BarraDeProgress"));
    // The bar stays hidden until a deletion starts. FormClose or a failed deletion hides it again.
    BarraDeProgress->hide();
    bbExcluir = MakeFormButton(this, "bbExcluir", "&Excluir", QStyle::SP_TrashIcon);
    sbCancelar = MakeFormButton(this, "sbCancelar", "&Cancelar", QStyle::SP_DialogCancelButton);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(paAnoBase, 0, Qt::AlignHCenter);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Inscrição CNPJ/CEI")), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Prefixo")), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("CEI Vinculado")), 0, 3);
    grid->addWidget(mdInscricao, 1, 0);
    grid->addWidget(edTipoCGCCEI, 1, 1);
    grid->addWidget(edPrefixo, 1, 2);
    grid->addWidget(edCgcVinculado, 1, 3);
    edTipoCGCCEI->setMaximumWidth(60);
    edPrefixo->setMaximumWidth(50);
    grid->addWidget(new QLabel(QStringLiteral("Total de Empregados/Servidores")), 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("Para Uso da Empresa")), 2, 2, 1, 2);
    grid->addWidget(edTotalEmpregados, 3, 0);
    grid->addWidget(edUsoEmpresa, 3, 2, 1, 2);
    outer->addLayout(grid);
    auto* razao = new QGroupBox(QStringLiteral("Razão Social "), this);
    (new QVBoxLayout(razao))->addWidget(edRazaoSocial);
    outer->addWidget(razao);
    outer->addWidget(pbTipoZuvo, 0, Qt::AlignHCenter);
    outer->addWidget(BarraDeProgress);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbExcluir);
    buttons->addWidget(sbCancelar);
    outer->addLayout(buttons);

    connect(bbExcluir, &QPushButton::clicked, this, &TfmExcluir::bbExcluirClick);
    // Cancel brings the establishment list back before the dialog ends, the same way a finished
    // deletion does.
    connect(sbCancelar, &QPushButton::clicked, this, [this] {
        FormClose();
        forms::SetModalResult(this, forms::mrCancel);
        reject();
    });
    forms::ScaleForm(this, QSize(620, 300), QSize(850, 340));
    forms::CenterOnActivate(this);
}

void TfmExcluir::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The boxes are refilled on every showing, not only the first, so a Key set between showings
    // is shown fresh.
    fillDisplay();
    bbExcluir->setFocus();
}

void TfmExcluir::fillDisplay() {
    // All line edits are blanked first. A key that finds no row then shows only the year, the
    // prefix and the inscription.
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
    // For AnoBase N, a key of year N reads "Declaração Ano N". A key of any other year reads
    // "Declaração N+1".
    paAnoBase->setText(Key.year == QString::number(Program().AnoBase)
                           ? QStringLiteral("Declaração Ano %1").arg(Program().AnoBase)
                           : QStringLiteral("Declaração %1").arg(Program().AnoBase + 1));
    edPrefixo->setText(Key.prefix);
    ta8Empresa.Open();
    const bool found = ta8Empresa.FindKey(Key.Fields());
    const QString type = found ? ta8Empresa.FieldByName(QStringLiteral("InInscrEstabelecimento")).AsString() : QString();
    // The inscription by what the number is; a number valid as both, or an
    // invalid one, shows by its stored type.
    const QString code = CheckInscription(Key.inscription);
    // A number CheckInscription gives 0052 shows as a CEI, and one given 0051 shows as a CNPJ. Any
    // other code goes by the stored type: "3" shows as a CEI. A row that is not found has an empty
    // type, so it shows as a CNPJ.
    const bool cei = code == QLatin1String("0052") || (code != QLatin1String("0051") && type == QLatin1String("3"));
    if (cei) {
        ui::SetDesignMask(mdInscricao, kMaskCei);
        // The two leading characters are dropped to fit the 12-digit CEI mask, e.g.
        // "00123456789012" shows "123456789012".
        ui::SetEditValue(mdInscricao, Key.inscription.mid(2, 12));
        edTipoCGCCEI->setText(QStringLiteral("CEI"));
    } else {
        ui::SetDesignMask(mdInscricao, kMaskCnpj);
        ui::SetEditValue(mdInscricao, Key.inscription);
        edTipoCGCCEI->setText(QStringLiteral("CNPJ"));
    }
    if (found) {
        auto v = [this](const char* name) { return ta8Empresa.FieldByName(QString::fromLatin1(name)).AsString(); };
        const QString linked = v("CoCgcVinculado");
        // An all-digit linked CEI is formatted as type "3", and an all-zero one shows nothing. Any
        // other value shows as stored.
        if (IsAllDigits(linked))
            edCgcVinculado->setText(IsAllZeros(linked) ? QString() : FormatInscricao(linked, QStringLiteral("3")));
        else
            edCgcVinculado->setText(linked);
        const QString total = v("NuVinculosEstabelecimento").trimmed();
        // Leading zeros are dropped, so "000012" shows "12". A blank or all-zero count shows
        // nothing.
        edTotalEmpregados->setText(total.isEmpty() || IsAllZeros(total) ? QString() : QString::number(total.toInt()));
        edUsoEmpresa->setText(v("TxUsoEstabelecimento"));
        edRazaoSocial->setText(v("NoRazaoEstabelecimento"));
        // Only "1" reads as without employees. Any other stored value, blank included, shows "com
        // empregados".
        pbTipoZuvo->setText(v("InZuvoNegEstabelecimento") == QLatin1String("1") ? QStringLiteral("ZUVO sem empregados")
                                                                                : QStringLiteral("ZUVO com empregados"));
    }
    ta8Empresa.Close();
}

void TfmExcluir::MarkEstablishmentOpen() {
    // Only the marker is written, found by the key: another copy's save of a
    // contract rewrites the row's counts at any moment, and a write over the
    // whole row as read would be refused as a row changed however often it
    // were tried.
    db::Query mark(TdmLobrix::OpenAlias());
    mark.SetSQL(QStringLiteral("update bd8emp set InOpcaoAberta = '1' where AnBase = :AnBase and "
                               "CoCgcCeiEstabelecimento = :CoCgcCeiEstabelecimento and "
                               "NuPrefixoEstabelecimento = :NuPrefixoEstabelecimento"));
    mark.ParamByName(QStringLiteral("AnBase")).AsString = Key.year;
    mark.ParamByName(QStringLiteral("CoCgcCeiEstabelecimento")).AsString = Key.inscription;
    mark.ParamByName(QStringLiteral("NuPrefixoEstabelecimento")).AsString = Key.prefix;
    mark.ExecSQL();
}

void TfmExcluir::DeleteEstablishment(forms::ProgressHost& progress) {
    // Every query below uses this one connection, so the count and all the deletes run inside the
    // transaction opened on it.
    auto database = TdmLobrix::OpenAlias();
    auto bind = [this](db::Query& q) {
        q.ParamByName(QStringLiteral("AnBase")).AsString = Key.year;
        q.ParamByName(QStringLiteral("cocgcceiEstabelecimento")).AsString = Key.inscription;
        q.ParamByName(QStringLiteral("NuPrefixoEstabelecimento")).AsString = Key.prefix;
    };
    const QString where = QStringLiteral(
        " where cocgcceiestabelecimento = :cocgcceiEstabelecimento and AnBase = :AnBase and "
        "NuPrefixoEstabelecimento = :NuPrefixoEstabelecimento");
    // The row, its marker and every contract go together or not at all. The
    // contracts are counted and deleted as the transaction sees them, and
    // deleted until none is left: one that another copy saved before the
    // transaction began goes too, and none can be saved into the
    // establishment while it runs.
    db::Transaction transaction(*database);
    db::Query count(database);
    count.SetSQL(QStringLiteral("select count(cocgcceiEstabelecimento) from bd8Vinc") + where);
    bind(count);
    count.Open();
    // The contracts are counted before any delete, so the bar's maximum is known before it starts
    // moving.
    const int contracts = count.Fields(0).AsInteger();
    count.Close();
    db::Query remove(database);
    remove.SetSQL(QStringLiteral("delete from bd8emp") + where);
    bind(remove);
    remove.ExecSQL();
    // The row itself counts as the first step. With 0 contracts the maximum is 1 and the bar is
    // full at once; with 1200 contracts it is 1201.
    progress.SetProgressMaximum(contracts > 0 ? contracts + 1 : 1);
    progress.SetProgress(1);
    // The same query object is reused for the batch delete, so it is closed before its SQL is
    // replaced.
    remove.Close();
    // Each statement removes at most kDeleteBatch contracts, chosen by rowid. With 1200 contracts
    // the passes delete 500, 500 and 200, moving the bar to 501, 1001 and 1201. A fourth pass that
    // deletes none ends the loop.
    remove.SetSQL(QStringLiteral("delete from bd8Vinc where rowid in (select rowid from bd8Vinc") + where +
                  QStringLiteral(" limit %1)").arg(kDeleteBatch));
    int deleted = 0;
    for (;;) {
        // The parameters are bound again before each run of the statement.
        bind(remove);
        remove.ExecSQL();
        if (remove.RowsAffected() == 0) break;
        deleted += remove.RowsAffected();
        progress.SetProgress(1 + deleted);
        // Lets the bar repaint and the window answer between batches while the transaction is
        // still open.
        progress.ProcessEvents();
    }
    // The commit comes only after a pass deletes nothing. A DbError thrown before this point
    // leaves the transaction uncommitted.
    transaction.commit();
}

void TfmExcluir::bbExcluirClick() {
    msg::BoxRequest question;
    question.kind = msg::BoxKind::Confirmation;
    question.buttons = msg::BoxButtons::YesNo;
    question.text = QStringLiteral("A exclusão remove da base do sistema todas as informações\r"
                                   "referentes ao estabelecimento e seus empregados, se houver.\r"
                                   "Você tem certeza que deseja excluir ?");
    // Deleting cannot be undone: Enter must not answer Yes.
    question.title = QStringLiteral("Confirmação");
    // Any answer other than the result named by ModalResultName(6) returns here before anything is
    // written.
    question.defaultButton = msg::ModalResultName(7);
    if (msg::ShowBox(question) != msg::ModalResultName(6)) return;
    try {
        // The marker is written first and on its own, so it is kept even when the transaction
        // below fails.
        MarkEstablishmentOpen();
        BarraDeProgress->show();
        // The host routes the progress calls of DeleteEstablishment to this form's bar.
        forms::ProgressBarHost host(BarraDeProgress);
        DeleteEstablishment(host);
    } catch (const db::DbError& e) {
        // Nothing was deleted; the marker tells the next opening that the deletion did not finish.
        ShowEngineErrorBox(e);
        BarraDeProgress->hide();
        return;
    }
    msg::ShowInformation(QStringLiteral("Estabelecimento excluído com sucesso."));
    // FormClose runs before accept so the list is already shown and re-queried when the dialog
    // ends.
    FormClose();
    forms::SetModalResult(this, forms::mrOk);
    accept();
}

void TfmExcluir::FormClose() {
    BarraDeProgress->hide();
    // fmConEstab may be null; then only the bar is hidden.
    if (fmConEstab) {
        fmConEstab->show();
        fmConEstab->pMontaQuery();
    }
}
