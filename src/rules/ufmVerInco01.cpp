/*
 * Second wizard page: the user ticks establishments, then Advance runs the declaration validation
 * with progress and passes the result to the third page. Two panels share the page body. PMarca
 * holds the list and the select-all box, and PInicial holds the busy indicator and progress bar.
 * showSelection switches between them. Any failure that gives control back to the user goes
 * through backToChoice, which refreshes the list before showing the selection again.
 */
#include "ufmVerInco01.h"

#include "shell/ProgramState.h"
#include "ufmVerInco00.h"
#include "ufmVerInco02.h"
#include "ugCriticaDeclaracao.h"

#include "platform/db/DbError.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/TickList.h"
#include "shell/UdmLobrix.h"
#include "shell/ugExcecao.h"
#include "shell/ugFuncoes.h"
#include "shell/ugListasAssistente.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfmVerInco01* fmVerInco01 = nullptr;

TfmVerInco01::TfmVerInco01(QWidget* parent)
    : forms::WizardPage(VerIncoFrame(QStringLiteral("fmVerInco01"), QString()), parent) {
    PMarca = new QFrame(Panel());
    PMarca->setObjectName(QStringLiteral("PMarca"));
    auto* marca = new QVBoxLayout(PMarca);
    marca->setContentsMargins(0, 0, 0, 0);
    Memo1 = forms::PageMemo(PMarca, QStringLiteral("Memo1"),
                            {QStringLiteral("Selecione as empresas que você deseja verificar as informações "),
                             QStringLiteral("digitadas:")});
    // Limits the instructions to about three lines so the list gets the remaining height.
    Memo1->setMaximumHeight(Memo1->fontMetrics().lineSpacing() * 3);
    LEmpresas = new forms::TickList(PMarca);
    LEmpresas->setObjectName(QStringLiteral("LEmpresas"));
    QFont mono = LEmpresas->font();
    mono.setFamily(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::TypeWriter);
    LEmpresas->setFont(mono);
    ckSelecionarTudo = new QCheckBox(QStringLiteral("Seleciona / Desmarca todas as empresas."), PMarca);
    ckSelecionarTudo->setObjectName(QStringLiteral("ckSelecionarTudo"));
    marca->addWidget(Memo1);
    marca->addWidget(LEmpresas, 1);
    marca->addWidget(ckSelecionarTudo);
    PanelLayout()->addWidget(PMarca, 1);

    PInicial = new QFrame(Panel());
    PInicial->setObjectName(QStringLiteral("PInicial"));
    auto* inicial = new QVBoxLayout(PInicial);
    Animate1 = new forms::BusyIndicator(PInicial);
    Label2 = new QLabel(QStringLiteral("Verificando Informações ..."), PInicial);
    Label2->setObjectName(QStringLiteral("Label2"));
    BarraProgress = new QProgressBar(PInicial);
    BarraProgress->setObjectName(QStringLiteral("BarraProgress"));
    inicial->addStretch();
    inicial->addWidget(Animate1, 0, Qt::AlignHCenter);
    inicial->addWidget(Label2, 0, Qt::AlignHCenter);
    inicial->addWidget(BarraProgress);
    inicial->addStretch();
    PanelLayout()->addWidget(PInicial, 1);
    PInicial->hide();

    connect(ckSelecionarTudo, &QCheckBox::clicked, this, [this] { ckSelecionarTudoClick(); });
}

void TfmVerInco01::showSelection(bool selection) {
    PMarca->setVisible(selection);
    PInicial->setVisible(!selection);
    BarraProgress->setVisible(!selection);
    // Back and Next are disabled while validation runs, so the page cannot be left mid-run.
    BackButton()->setEnabled(selection);
    NextButton()->setEnabled(selection);
}

void TfmVerInco01::PageShown() {
    showSelection(true);
    NextButton()->setFocus();
}

void TfmVerInco01::backToChoice() {
    // Other copies may have made or removed establishments meanwhile: the
    // list as the declaration stands now, the ticks kept, and "todas"
    // covering every establishment listed.
    try {
        RefillEstablishmentCheckList(LEmpresas, QString::number(Program().AnoBase), QLatin1Char('S'),
                                     QLatin1Char('0'), ckSelecionarTudo->isChecked());
    } catch (const db::DbError& e) {
        // A table in use all the same: said, and the list as it was.
        if (ExpectedEngineErrorText(e).isEmpty()) throw;
        ShowEngineErrorBox(e);
    }
    showSelection(true);
    NextButton()->setFocus();
}

void TfmVerInco01::ckSelecionarTudoClick() { LEmpresas->SetAllTicked(ckSelecionarTudo->isChecked()); }

void TfmVerInco01::BtAvancarClick() {
    const QList<EstablishmentKey> chosen = CheckedEstablishments(LEmpresas);
    // With nothing ticked, the message is shown and the selection stays as it was.
    if (chosen.isEmpty()) {
        ShowMessageByCode(QStringLiteral("1301"));
        return;
    }
    showSelection(false);
    BarraProgress->setValue(0);
    const int anoBase = Program().AnoBase;
    ValidationResult result = 0;
    try {
        // The first callable, RequestValidationStop, is what RunBusy is given for stopping the
        // run. result is assigned only if ValidateDeclaration returns normally.
        RunBusy([] { RequestValidationStop(); }, [&] {
            forms::ProgressBarHost bar(BarraProgress);
            WidgetValidationHost host(bar);
            // Findings go under the open database alias's folder. chosen is passed by address and
            // lives until the call returns.
            result = ValidateDeclaration(host, {.dataFolder = TdmLobrix::OpenAlias()->folder(),
                                                .establishments = &chosen,
                                                .baseYear = QString::number(anoBase)});
        });
    } catch (const db::DbError& e) {
        // A cause of normal use (the findings' folder cannot be made, a table
        // in use): told, and the user is back at his choice.
        if (ExpectedEngineErrorText(e).isEmpty()) throw;
        ShowEngineErrorBox(e);
        backToChoice();
        return;
    }
    // When TellValidationUnfinished returns true, the result page is not shown and the user goes
    // back to the refreshed choice.
    if (TellValidationUnfinished(result)) {
        backToChoice();
        return;
    }
    BarraProgress->hide();
    // The third page gets the converted result before it is shown.
    fmVerInco02->ResultadoVerificacao = ResultadoFromValidation(result);
    GoNext(fmVerInco02);
}
