/*
 * The establishments page lists the rows of quEmpresas as tick lines keyed by EstablishmentKey,
 * and records in listed_ what it showed. Next needs at least one tick. It hands the ticked keys
 * and listed_ to fmGravaDecl00, then opens the responsible page. When that page returns without
 * the end flag set, this page rereads the query beside other saving copies and rebuilds the list,
 * keeping the ticks. fillList expects quEmpresas to be open, as OpenWizardEstablishments leaves
 * it.
 */
#include "declfile/gravadecl/ufmGravaDecl02.h"

#include "declfile/gravadecl/ufmGravaDecl00.h"
#include "declfile/gravadecl/ufmGravaDecl01.h"

#include "platform/db/DbError.h"
#include "platform/ui/TickList.h"
#include "shell/ugExcecao.h"
#include "shell/udmDadosResp.h"
#include "shell/ugListasAssistente.h"
#include "shell/ugFuncoes.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

// The key is stored on the line under kItemRole; the ticked keys are later read back from there.
EstablishmentKey AddEstablishmentTickLine(forms::TickList* list, db::DataSet& row) {
    auto text = [&row](const char* name) { return row.FieldByName(QString::fromLatin1(name)).AsString(); };
    const EstablishmentKey key = EstablishmentKey::OfRow(row);
    list->AddLine(EstablishmentTickLine(key, text("InInscrEstabelecimento"), text("NoRazaoEstabelecimento"),
                                        text("NuVinculosEstabelecimento")))
        ->setData(EstablishmentKey::kItemRole, key.ItemData());
    return key;
}

TfmGravaDecl02::TfmGravaDecl02(QWidget* parent)
    : forms::WizardPage(GravaDeclFrame(QStringLiteral("fmGravaDecl02")), parent) {
    meDecl02 = new QLabel(QStringLiteral("Selecione as empresas que devem ser gravadas no disquete ou drive C:"), Panel());
    meDecl02->setObjectName(QStringLiteral("meDecl02"));
    meDecl02->setWordWrap(true);
    clEmpresas = new forms::TickList(Panel());
    clEmpresas->setObjectName(QStringLiteral("clEmpresas"));
    clEmpresas->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ckSelecionarTudo = new QCheckBox(QStringLiteral("Seleciona / Desmarca todas as empresas."), Panel());
    ckSelecionarTudo->setObjectName(QStringLiteral("ckSelecionarTudo"));
    PanelLayout()->addWidget(meDecl02);
    PanelLayout()->addWidget(clEmpresas, 1);
    PanelLayout()->addWidget(ckSelecionarTudo);
    connect(ckSelecionarTudo, &QCheckBox::clicked, this, [this] { ckSelecionarTudoClick(); });

    ApplyGeometry(dmDadosResp->GeometriaAssistente, forms::wgAll);
    setWindowTitle(dmDadosResp->TituloAssistente);

    fillList();
}

void TfmGravaDecl02::fillList() {
    // The ticks are taken before clear() removes them; on the first fill there are none.
    const QList<EstablishmentKey> ticked = CheckedEstablishments(clEmpresas);
    // "Todas" covers every establishment the list shows, those another copy
    // made meanwhile too.
    const bool all = ckSelecionarTudo->isChecked();
    // For example, "Todas" ticked A, B and C and the user then unticked B. Another copy added D.
    // The refill ticks A and C again, leaves B unticked and ticks the new D.
    const declfile::EstablishmentChoice before = listed_;
    const QSignalBlocker quiet(clEmpresas);  // no user's ticks
    clEmpresas->clear();
    // listed_ restarts empty for the current year, and Note adds each row as it is listed.
    listed_ = {dmDadosResp->AnoBaseAssistente, {}};
    db::Query& q = dmDadosResp->quEmpresas;
    for (q.First(); !q.Eof(); q.Next()) {
        const EstablishmentKey key = AddEstablishmentTickLine(clEmpresas, q);
        listed_.Note(q);
        if (ticked.contains(key) || (all && !before.listed.contains(key)))
            clEmpresas->SetTicked(clEmpresas->count() - 1, true);
    }
    // The query is left on its first row for later readers.
    q.First();
}

void TfmGravaDecl02::PageShown() {
    BackButton()->setEnabled(true);
    NextButton()->setEnabled(true);
    NextButton()->setFocus();
}

void TfmGravaDecl02::ckSelecionarTudoClick() { clEmpresas->SetAllTicked(ckSelecionarTudo->isChecked()); }

void TfmGravaDecl02::bbAvancarClick() {
    // Message "1301" appears when nothing is ticked.
    if (forms::CountTickedItems(clEmpresas) == 0) {
        ShowMessageByCode(QStringLiteral("1301"));
        clEmpresas->setFocus();
        return;
    }
    fmGravaDecl00->ChosenEstablishments = CheckedEstablishments(clEmpresas);
    fmGravaDecl00->Choice = listed_;
    GoNext(std::make_unique<TfmGravaDecl01>());
    // The wizard has ended, so the list is not refilled.
    if (EndFlagSet()) return;
    // Back here (after a check that gave no result, say): the establishments
    // as the declaration stands now, other copies' new ones among them, the
    // ticks kept.
    try {
        ReadBesideSavingCopies([] { ReadWizardEstablishments(); });
        fillList();
    } catch (const db::DbError& e) {
        // A table in use all the same: said, and the list as it was.
        if (ExpectedEngineErrorText(e).isEmpty()) throw;
        ShowEngineErrorBox(e);
    }
}
