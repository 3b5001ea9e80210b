/*
 * Holds the establishment selection page and the import run. The page lists the establishments of
 * the file's year from the import work table, lets the user tick them, then imports the ticked
 * ones under a progress gauge and moves to the result page. It shows either the tick list or the
 * gauge. ran_ keeps a page from listing or importing again once a run has started, and is cleared
 * only when an establishment is in use. AnoArquivo, LayoutAnterior and SelecionarTodos must be set
 * before the page is shown.
 */
#include "declfile/import/ufmImport02.h"

#include "declfile/gravadecl/ufmGravaDecl02.h"
#include "declfile/import/ufmImport03.h"
#include "declfile/ugImportacao.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ProgressHost.h"
#include "platform/ui/TickList.h"
#include "shell/ProgramState.h"
#include "shell/UdmLobrix.h"
#include "shell/ugFuncoes.h"
#include "shell/ugExcecao.h"
#include "shell/ugListasAssistente.h"

#include <QFontDatabase>
#include <optional>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Renames Next to Conclude and keeps Cancel. Back stays unnamed, as in the shared import frame.
forms::WizardFrame selectionFrame() {
    forms::WizardFrame f = ImportFrame(QStringLiteral("fmImport02"), QString());
    f.nextName = QStringLiteral("BtConcluir");
    f.nextText = QStringLiteral("C&oncluir");
    f.cancelName = QStringLiteral("BtCancelar");
    f.cancelText = QStringLiteral("&Cancelar");
    return f;
}

// A prefix of fewer than two characters (blanks aside) cannot be imported.
bool importablePrefix(const EstablishmentKey& key) { return key.prefix.trimmed().size() >= 2; }

// Auto-exclusivity is lifted around setChecked(false) because an exclusive radio button cannot be
// unchecked directly; restoring it keeps the pair exclusive for later clicks.
void clearRadio(QRadioButton* a, QRadioButton* b) {
    for (QRadioButton* r : {a, b}) {
        r->setAutoExclusive(false);
        r->setChecked(false);
        r->setAutoExclusive(true);
    }
}

}  // namespace

TfmImport02::TfmImport02(QWidget* parent) : forms::WizardPage(selectionFrame(), parent) {
    StatusArquivoP = new QLabel(Panel());
    StatusArquivoP->setObjectName(QStringLiteral("StatusArquivoP"));
    QFont bold = StatusArquivoP->font();
    bold.setBold(true);
    StatusArquivoP->setFont(bold);
    PanelLayout()->addWidget(StatusArquivoP);

    PMarca = new QFrame(Panel());
    PMarca->setObjectName(QStringLiteral("PMarca"));
    auto* marca = new QVBoxLayout(PMarca);
    marca->setContentsMargins(0, 0, 0, 0);
    marca->addWidget(new QLabel(QStringLiteral("Selecione os estabelecimentos a serem importados:"), PMarca));
    LEmpresas = new forms::TickList(PMarca);
    LEmpresas->setObjectName(QStringLiteral("LEmpresas"));
    LEmpresas->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    marca->addWidget(LEmpresas, 1);
    auto* choices = new QHBoxLayout;
    SelecAllRButton = new QRadioButton(QStringLiteral("Selecionar Todos"), PMarca);
    SelecAllRButton->setObjectName(QStringLiteral("SelecAllRButton"));
    LimparAllRButton = new QRadioButton(QStringLiteral("Limpar Todos"), PMarca);
    LimparAllRButton->setObjectName(QStringLiteral("LimparAllRButton"));
    choices->addWidget(SelecAllRButton);
    choices->addWidget(LimparAllRButton);
    choices->addStretch();
    marca->addLayout(choices);
    PanelLayout()->addWidget(PMarca, 1);

    PImporta = new QFrame(Panel());
    PImporta->setObjectName(QStringLiteral("PImporta"));
    auto* importa = new QVBoxLayout(PImporta);
    importa->addStretch();
    importa->addWidget(new QLabel(QStringLiteral("Importando Declaração Zuvo"), PImporta), 0, Qt::AlignHCenter);
    Gauge = new QProgressBar(PImporta);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setRange(0, 100);
    importa->addWidget(Gauge);
    importa->addStretch();
    PanelLayout()->addWidget(PImporta, 1);

    connect(SelecAllRButton, &QRadioButton::clicked, this, [this] { SelecAllRButtonClick(); });
    connect(LimparAllRButton, &QRadioButton::clicked, this, [this] { LimparAllRButtonClick(); });
    // Every tick change goes through LEmpresasTicked, which enforces the prefix rule for single
    // lines.
    connect(LEmpresas, &forms::TickList::LineTicked, this, [this](int row, bool ticked) { LEmpresasTicked(row, ticked); });
}

TfmImport02::~TfmImport02() = default;

void TfmImport02::PageShown() {
    // After a run, showing the page again changes nothing.
    if (ran_) return;
    PMarca->hide();
    PImporta->hide();
    NextButton()->setEnabled(true);
    LEmpresas->clear();
    clearRadio(SelecAllRButton, LimparAllRButton);

    auto database = TdmLobrix::OpenAlias();
    bool amendment = false;
    // The amendment flag is read only when the file's year equals the program's base year and the
    // responsible-person table exists. It comes from that table's first row, and an empty table
    // leaves it false.
    if (AnoArquivo == Program().AnoBase && database->tableExists(QStringLiteral("Te8resp.db"))) {
        db::Table resp(database, QStringLiteral("Te8resp.db"));
        resp.Open();
        resp.First();
        if (!resp.Eof()) amendment = resp.FieldByName(QStringLiteral("InRetificacao")).AsBoolean();
    }
    StatusArquivoP->setText(amendment ? QStringLiteral("Informações referentes à declaração de retificação")
                                      : QStringLiteral("Informações referentes ao ano ") + QString::number(AnoArquivo));

    db::Query QImportar(database);
    QImportar.SetSQL(QStringLiteral("Select AnBase, coCgcCeiEstabelecimento, NuPrefixoEstabelecimento, \n"
                                    "NoRazaoEstabelecimento, InInscrEstabelecimento, NuVinculosEstabelecimento \n"
                                    "from Te8Emp where Anbase = :AnBase"));
    QImportar.ParamByName(QStringLiteral("AnBase")).AsString = QString::number(AnoArquivo);
    QImportar.Open();
    // Each row of the query becomes one tick line, in query order.
    for (QImportar.First(); !QImportar.Eof(); QImportar.Next()) AddEstablishmentTickLine(LEmpresas, QImportar);
    QImportar.Close();
    if (SelecionarTodos) {
        // Shown set, and every line ticked as it says.
        SelecAllRButton->setChecked(true);
        SelecAllRButtonClick();
    }
    PMarca->show();
    NextButton()->setFocus();
}

void TfmImport02::LEmpresasTicked(int row, bool ticked) {
    // Any manual tick or untick clears both radios, because the list may no longer match either
    // choice.
    clearRadio(SelecAllRButton, LimparAllRButton);
    // A tick on a line whose trimmed prefix is shorter than two characters is undone at once with
    // an error. Unticking is never refused.
    if (ticked && !importablePrefix(LineEstablishment(LEmpresas, row))) {
        msg::ShowError(QStringLiteral("Este estabelecimento não poderá ser importado. Verifique Prefixo."));
        LEmpresas->SetTicked(row, false);
    }
}

void TfmImport02::SelecAllRButtonClick() {
    for (int i = 0; i < LEmpresas->count(); ++i) {
        if (!importablePrefix(LineEstablishment(LEmpresas, i))) {
            msg::ShowError(QStringLiteral("Prefixo Inválido. Estabelecimento não poderá ser importado."));
            LEmpresas->SetTicked(i, false);
            LEmpresas->setCurrentRow(i);
            return;
        }
        LEmpresas->SetTicked(i, true);
    }
}

// Unticks every line without any prefix check, since unticking is always allowed.
void TfmImport02::LimparAllRButtonClick() { LEmpresas->SetAllTicked(false); }

void TfmImport02::CancelClicked() { Finish(0); }

void TfmImport02::BtConcluirClick() {
    if (ran_) return;
    const QList<EstablishmentKey> chosen = CheckedEstablishments(LEmpresas);
    // With nothing ticked, the page shows message 1301 and stays on the list.
    if (chosen.isEmpty()) {
        ShowMessageByCode(QStringLiteral("1301"));
        return;
    }
    PMarca->hide();
    Gauge->setValue(0);
    NextButton()->setEnabled(false);
    // The run cannot be stopped: Cancel would only hide the page under it.
    CancelButton()->setEnabled(false);
    PImporta->show();
    repaint();
    // Set before the run, so that a repeated Conclude click or another PageShown does nothing
    // while the import works.
    ran_ = true;
    bool failed = false;
    std::optional<EstablishmentKey> inUse;
    forms::ProgressBarHost host(Gauge);
    // RunBusy gets no cancel action, which matches the disabled Cancel button.
    RunBusy({}, [&] {
        // The import table is part of the run: a data folder that cannot take
        // it fails the run like any other write, and nothing is imported.
        try {
            // The import object opens its own database handle and is built for the program's base
            // year and for the file's year and layout.
            declfile::TImportacao run(TdmLobrix::OpenAlias(), Program().AnoBase, AnoArquivo, LayoutAnterior);
            run.CreateImportTable();
            for (const EstablishmentKey& key : chosen) run.AddChosen(key);
            // The progress host receives the total number of list lines, not the number of chosen
            // lines.
            run.Run(LEmpresas->count(), host);
        } catch (const declfile::EstablishmentInUse& refused) {
            // The refused key is kept and reported only after RunBusy returns.
            inUse = refused.key;
        } catch (const db::DbError& e) {
            failed = true;
            msg::ShowError(QStringLiteral("Não foi possível concluir a importação. Nenhum estabelecimento foi "
                                          "importado e a declaração ficou como estava.\n") +
                           EngineErrorDetail(e));
        }
    });
    // Cancel is enabled again before any outcome is handled, so every path below leaves it usable.
    CancelButton()->setEnabled(true);
    if (inUse) {
        // Nothing imported: the user may leave that establishment out, or
        // wait for the other copy and try again.
        ShowEstablishmentInUse(*inUse);
        // Clearing ran_ and showing the list again lets the user change the ticks, which are kept,
        // and conclude once more.
        ran_ = false;
        PImporta->hide();
        PMarca->show();
        NextButton()->setEnabled(true);
        return;
    }
    // A database failure closes the wizard with 0 after its message has been shown.
    if (failed) {
        Finish(0);
        return;
    }
    // A page runs the import once: it closes behind the result page.
    end_ = 1;
    SetEndFlag(&end_);
    GoNext(std::make_unique<TfmImport03>(windowTitle(), AnoArquivo));
}

// Opens the selection page on its own, without the file page, with the year, the layout and
// whether every line is ticked when the page is shown.
void ShowImportSelection(QWidget* parent, const QString& caption, int anoArquivo, bool layoutAnterior,
                         bool selectAll) {
    TfmImport02 page(parent);
    page.setWindowTitle(caption);
    page.AnoArquivo = anoArquivo;
    page.LayoutAnterior = layoutAnterior;
    page.SelecionarTodos = selectAll;
    forms::ShowModal(&page);
}

QString ImportWizardCaption(const QString& anoImportacao) {
    return QStringLiteral("Assistente para Importação de Estabelecimentos (Declaração Ano-Base ") + anoImportacao +
           QStringLiteral(")");
}
