/*
 * Shows the import's final page, whose button previews the import report, and supplies the frame
 * and report helper the import pages share. ImportFrame is the base frame every import page starts
 * from, with only a Close button named. ShowImportReport passes the base year, version and file
 * year to the report and runs the named report to preview.
 */
#include "declfile/import/ufmImport03.h"


#include "platform/report/ReportEngine.h"
#include "platform/ui/MessageService.h"
#include "shell/ProgramState.h"
#include "shell/udmDadosResp.h"
#include "shell/reports/udmRaveRelatorios.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

forms::WizardFrame ImportFrame(const QString& objectName, const QString& caption) {
    // Back and Next are left unnamed, so a page that wants them names them itself, as the first
    // and selection pages do.
    forms::WizardFrame f = PlainWizardFrame(objectName, caption, WizardPicture(), nullptr, false);
    f.backName = QString();
    f.nextName = QString();
    f.cancelName = QStringLiteral("BtFechar");
    f.cancelText = QStringLiteral("&Fechar");
    return f;
}

// Does nothing when the report data module is absent. Without a printer the report is still
// previewed, but printing from the preview is turned off and a warning comes first. The button
// stays disabled while the report runs.
void ShowImportReport(QPushButton* button, const QString& reportName, const QString& anobase) {
    TdmRaveRelatorios* dm = dmRaveRelatorios;
    if (!dm) return;
    if (!report::IsPrinterInstalled()) {
        dm->RvSystem1.allowPrintFromPreview = false;
        msg::ShowWarning(QStringLiteral("Não é possível imprimir: não há impressoras instaladas."));
    }
    button->setEnabled(false);
    dm->RvSystem1.setDestination(report::Destination::Preview);
    // AnoBase1 carries the program's base year, while anobase carries the year passed in, here the
    // imported file's year.
    dm->rvprjErro.SetParam(QStringLiteral("AnoBase1"), QString::number(Program().AnoBase));
    dm->rvprjErro.SetParam(QStringLiteral("Versao"), Program().Versao);
    dm->rvprjErro.SetParam(QStringLiteral("anobase"), anobase);
    dm->rvprjErro.SelectReport(reportName);
    dm->rvprjErro.Execute();
    dm->rvprjErro.Close();
    button->setEnabled(true);
}

TfmImport03::TfmImport03(const QString& caption, int anoArquivo, QWidget* parent)
    : forms::WizardPage(ImportFrame(QStringLiteral("fmImport03"), caption), parent), anoArquivo_(anoArquivo) {
    auto* text = new QLabel(Panel());
    text->setObjectName(QStringLiteral("Memo1"));
    text->setText(QStringList{QStringLiteral("Os estabelecimentos selecionados foram importados."), QString(),
                              QStringLiteral("Para visualizar e imprimir o Relatório de Importação, clicar no botão "
                                             "<Visualizar Relatório> ."),
                              QString(),
                              QStringLiteral("Para CORRIGIR as informações dos estabelecimentos importados utilize a "
                                             "opção Declaração ... Abrir.")}
                      .join(QLatin1Char('\n')));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    BtVisual = new QPushButton(QStringLiteral("Visualizar &Relatório"), Panel());
    BtVisual->setObjectName(QStringLiteral("BtVisual"));
    BtVisual->setAutoDefault(false);
    PanelLayout()->addWidget(text, 1);
    PanelLayout()->addWidget(BtVisual, 0, Qt::AlignLeft);
    connect(BtVisual, &QPushButton::clicked, this, [this] { BtVisualClick(); });
}

// Focus goes to Close, this page's only navigation button.
void TfmImport03::PageShown() { CancelButton()->setFocus(); }

void TfmImport03::BtVisualClick() {
    ShowImportReport(BtVisual, QStringLiteral("rptImportacao"), QString::number(anoArquivo_));
}
