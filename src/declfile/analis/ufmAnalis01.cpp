/*
 * Shows the result page of the file analysis and writes the analysed declaration when the user
 * presses Gravar. PageShown picks one of three panels from ModoResultado: no findings, warnings
 * only, or errors. Only that panel is left enabled, and BtConcluirClick relies on this to decide
 * whether to read the drive and receipt from the OK panel or from the warnings panel. In a split
 * run the drive and receipt are not asked for and the file is written as parts. A successful write
 * hands over to TfmAnalis02, shown modally, while the errors panel leads to TfmAnalisRegras
 * through Corrigir no Lobrix.
 */
#include "declfile/analis/ufmAnalis01.h"

#include "declfile/DeclarationWriter.h"
#include "declfile/analis/AnalisWidgets.h"
#include "declfile/ProgramWriterState.h"
#include "declfile/ReceiptNumber.h"
#include "declfile/analis/ufmAnalis00.h"
#include "declfile/analis/ufmAnalis02.h"
#include "declfile/analis/ufmAnalisRegras.h"
#include "declfile/ugDriveDisquete.h"

#include "platform/AppPaths.h"
#include "platform/report/ReportEngine.h"
#include "platform/ui/EntryForm.h"
#include "platform/ui/EntryWidgets.h"
#include "platform/ui/EntryWidgets.h"
#include "platform/ui/MessageService.h"
#include "rules/ugRegrasIdentificacao.h"
#include "shell/ProgramState.h"
#include "shell/udmDadosResp.h"
#include "shell/reports/udmRaveRelatorios.h"
#include "shell/ugFuncoes.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

// Points at the most recently constructed page; nothing in this file sets it back to null.
TfmAnalis01* fmAnalis01 = nullptr;

// Reads a part number out of a written part's file name. The name must be Zuvo, then four digits
// equal to anoBase, an underscore, 16 characters of any kind, at least two digits, and g or r
// before .dec, in any letter case. For example, a name ending in 07g.dec gives part 7. On any
// mismatch it returns false and leaves baseName and part unchanged.
bool KeptPartName(const QString& fileName, int anoBase, QString& baseName, int& part) {
    static const QRegularExpression partName(QStringLiteral("^zuvo(\\d{4})_(.{16})(\\d{2,})[gr]\\.dec$"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = partName.match(QFileInfo(fileName).fileName());
    // Only parts of the current base year are kept; a name for another year is treated as a fresh
    // file.
    if (!m.hasMatch() || m.captured(1).toInt() != anoBase) return false;
    bool isNumber = false;
    const int number = m.captured(3).toInt(&isNumber);
    // A digit run too long for int fails toInt, and 00 gives zero; both are rejected, so part is
    // always at least 1.
    if (!isNumber || number < 1) return false;
    // The prefix is rebuilt as Zuvo plus the year, so the letter case of the analysed name's
    // prefix does not carry over; the 16 captured characters are kept as they were.
    baseName = QStringLiteral("Zuvo") + QString::number(anoBase) + QLatin1Char('_') + m.captured(2);
    part = number;
    return true;
}

namespace {

// The drive combo and the CREA edit of a panel.
QFrame* drivePanel(QWidget* owner, const char* name, QComboBox*& drive, const char* driveName, QLineEdit*& crea,
                   const char* creaName, QLabel*& creaLabel) {
    QFrame* p = analis::Panel(owner, name);
    auto* grid = new QGridLayout(p);
    grid->setContentsMargins(0, 0, 0, 0);
    drive = new QComboBox(p);
    drive->setObjectName(QString::fromLatin1(driveName));
    crea = new QLineEdit(p);
    crea->setObjectName(QString::fromLatin1(creaName));
    // The receipt number is at most 12 characters; BtConcluirClick trims it before checking it.
    crea->setMaxLength(12);
    creaLabel = new QLabel(QStringLiteral("Retifica o CREA"), p);
    creaLabel->setBuddy(crea);
    crea->setToolTip(kCreaIsTheReceiptNumber);
    creaLabel->setToolTip(kCreaIsTheReceiptNumber);
    ui::SetHelpContext(crea, kCreaHelpContext);
    auto* driveLabel = new QLabel(QStringLiteral("Selecione o drive"), p);
    driveLabel->setBuddy(drive);
    grid->addWidget(driveLabel, 0, 0);
    grid->addWidget(creaLabel, 0, 1);
    grid->addWidget(drive, 1, 0);
    grid->addWidget(crea, 1, 1);
    // The empty third column takes the spare width, so the drive and receipt columns keep their
    // natural width at the left.
    grid->setColumnStretch(2, 1);
    return p;
}

forms::WizardFrame frame() {
    forms::WizardFrame f;
    f.objectName = QStringLiteral("fmAnalis01");
    f.caption = QStringLiteral("Assistente para Analisar um arquivo ZUVO");
    // The picture is copied from the first analysis page when that page exists; otherwise the
    // default wizard picture is used.
    f.picture = fmAnalis00 ? fmAnalis00->Picture()->pixmap().toImage() : WizardPicture();
    f.pictureName = QStringLiteral("imAnalis01");
    f.backName.clear();
    f.nextName = QStringLiteral("BtConcluir");
    f.nextText = QStringLiteral("&Gravar");
    f.cancelName = QStringLiteral("BtCancelar");
    return f;
}

}  // namespace

// Builds the three result panels stacked in the page, plus a progress bar that is hidden until a
// write runs.
TfmAnalis01::TfmAnalis01(QWidget* parent) : forms::WizardPage(frame(), parent) {
    fmAnalis01 = this;
    // No write is running until BtConcluirClick sets this to 1.
    GravacaoRodando = 0;

    POk = analis::Panel(Panel(), "POk");
    auto* ok = new QVBoxLayout(POk);
    ok->setContentsMargins(0, 0, 0, 0);
    Memo3 = analis::Memo(POk, "Memo3",
                 {QStringLiteral("Os estabelecimentos presentes no arquivo estão corretos."), QString(),
                  QStringLiteral("Para gravar o arquivo pronto para a transmissão, selecione o drive e clique no "
                                 "botão <Gravar>.")});
    Memo4 = analis::Memo(POk, "Memo4",
                 {QStringLiteral("A estrutura do arquivo está correta."), QString(),
                  QStringLiteral("Para particionar o arquivo, clique no botão <Gravar>. As partes serão gravadas na "
                                 "pasta Transmite do LOBRIX") + analis::Year() + QStringLiteral(".")});
    // Memo4 holds the split-run text and starts hidden; PageShown swaps it with Memo3 and hides
    // the drive panel in a split run.
    Memo4->hide();
    Panel1 = drivePanel(POk, "Panel1", cbDrive, "cbDrive", edCrea, "edCrea", lbCrea);
    ok->addWidget(Memo3, 1);
    ok->addWidget(Memo4, 1);
    ok->addWidget(Panel1);

    PDist = analis::Panel(Panel(), "PDist");
    auto* warnings = new QVBoxLayout(PDist);
    warnings->setContentsMargins(0, 0, 0, 0);
    meAvisos = analis::Memo(PDist, "meAvisos",
                    {QStringLiteral("As informações dos estabelecimentos do arquivo não apresentaram erros."),
                     QStringLiteral("Foram gerados AVISOS."),
                     QStringLiteral("Os avisos não impedem a gravação do arquivo, são alertas para que o empregador "
                                    "fique atento às informações que não estão nos padrões previstos."),
                     QString(),
                     QStringLiteral("   - Para visualizar e imprimir os avisos encontrados, clique no botão "
                                    "<Relatório Avisos>."),
                     QStringLiteral("   - Para gravar o arquivo, selecione o drive e clique no botão <Gravar>.")});
    PDrive = drivePanel(PDist, "PDrive", cbDriveAvisos, "cbDriveAvisos", edCreaAvisos, "edCreaAvisos", lbCreaAvisos);
    BtVisualizar = analis::Button(PDist, "BtVisualizar", "Relatório &Avisos");
    auto* warningRow = new QHBoxLayout;
    warningRow->addWidget(PDrive, 1);
    warningRow->addWidget(BtVisualizar, 0, Qt::AlignBottom);
    warnings->addWidget(meAvisos, 1);
    warnings->addLayout(warningRow);

    PInco = analis::Panel(Panel(), "PInco");
    auto* errors = new QVBoxLayout(PInco);
    errors->setContentsMargins(0, 0, 0, 0);
    Memo1 = analis::Memo(PInco, "Memo1",
                 {QStringLiteral("As informações dos estabelecimentos do arquivo apresentaram ERROS."), QString(),
                  QStringLiteral("Os erros impedem a gravação do arquivo."), QString(),
                  QStringLiteral("  - Para visualizar e imprimir os erros encontrados, clique no botão "
                                 "<Relatório Erros>."),
                  QString(),
                  QStringLiteral("Corrija as informações no programa que gerou o arquivo e submeta-o novamente "
                                 "ao Analisador.")});
    paMsgAviso = new QLabel(
        QStringLiteral("- Para visualizar e imprimir os avisos encontrados, clique no botão <Relatório Avisos>."), PInco);
    paMsgAviso->setObjectName(QStringLiteral("paMsgAviso"));
    paMsgAviso->setWordWrap(true);
    // Opens the warnings report from the errors panel; PageShown enables it only when there are
    // warnings as well as errors.
    bbVisualErros = analis::Button(PInco, "bbVisualErros", "Relatório &Avisos");
    bbImpErros = analis::Button(PInco, "bbImpErros", "Relatório &Erros");
    BtImporta = analis::Button(PInco, "BtImporta", "C&orrigir no Lobrix");
    auto* errorRow = new QHBoxLayout;
    for (QPushButton* b : {bbImpErros, bbVisualErros, BtImporta}) errorRow->addWidget(b);
    errorRow->addStretch();
    errors->addWidget(Memo1, 1);
    errors->addWidget(paMsgAviso);
    errors->addLayout(errorRow);
    // The note on correcting in the system is part of the text from the start,
    // so showing the page again never repeats it.
    Memo1->appendPlainText(QStringLiteral("Observação: Caso você deseje corrigir as informações e gerar novo arquivo "
                                          "através do LOBRIX") +
                           analis::Year() + QStringLiteral(", você deve clicar no botão <Corrigir no Lobrix>."));

    pbConsistencia = new QProgressBar(Panel());
    pbConsistencia->setObjectName(QStringLiteral("pbConsistencia"));
    pbConsistencia->hide();
    for (QFrame* p : {POk, PDist, PInco}) PanelLayout()->addWidget(p, 1);
    PanelLayout()->addWidget(pbConsistencia);

    // BtConcluirClick maps the selected index of either combo straight to an entry of Drives.
    declfile::FillDriveCombo(Drives, cbDrive);
    declfile::FillDriveCombo(Drives, cbDriveAvisos);
    // No drive starts selected, so the user must pick one. An index of -1 is rejected with message
    // 0600 when Gravar is pressed.
    for (QComboBox* c : {cbDrive, cbDriveAvisos}) c->setCurrentIndex(-1);

    // err and war choose which findings the report shows.
    connect(bbImpErros, &QPushButton::clicked, this, [this] { showFindings(bbImpErros, QStringLiteral("err")); });
    connect(bbVisualErros, &QPushButton::clicked, this, [this] { showFindings(bbVisualErros, QStringLiteral("war")); });
    connect(BtVisualizar, &QPushButton::clicked, this, [this] { showFindings(BtVisualizar, QStringLiteral("war")); });
    connect(BtImporta, &QPushButton::clicked, this, [this] { BtImportaClick(); });
    // Whichever way the dialog ends, the split mode goes back to 0, so a later run does not
    // inherit it.
    connect(this, &QDialog::finished, this, [] { ModoParticionamento = 0; });
}

// Empties the receipt edit, then shows and unlocks it only for an amendment file. Otherwise the
// edit is hidden, locked and out of focus, so Program().CreaDeclaracao is later saved empty.
void TfmAnalis01::setCreaEdit(QLineEdit* crea, QLabel* label) {
    crea->clear();
    ui::SetLocked(crea, !ArquivoRetificacao);
    crea->setFocusPolicy(ArquivoRetificacao ? Qt::StrongFocus : Qt::NoFocus);
    crea->setVisible(ArquivoRetificacao);
    label->setVisible(ArquivoRetificacao);
}

// Runs on every show of the page. Every panel is first hidden and disabled, so exactly one ends up
// enabled.
void TfmAnalis01::PageShown() {
    for (QFrame* p : {POk, PDist, PInco}) {
        p->hide();
        p->setEnabled(false);
    }
    NextButton()->setEnabled(true);
    if (SplitRun) {
        Memo3->hide();
        Memo4->show();
        Panel1->hide();
    } else {
        Memo3->show();
        Memo4->hide();
        Panel1->show();
    }
    QFrame* shown = POk;
    // Both 1 and 2 mean errors were found, and Gravar is disabled for either. Value 2 also enables
    // the warnings report and its hint. Value 0 shows the warnings panel, and any other value
    // shows the OK panel.
    if (ModoResultado == QLatin1String("2") || ModoResultado == QLatin1String("1")) {
        const bool warningsToo = ModoResultado == QLatin1String("2");
        shown = PInco;
        bbVisualErros->setEnabled(warningsToo);
        paMsgAviso->setVisible(warningsToo);
        NextButton()->setEnabled(false);
    } else if (ModoResultado == QLatin1String("0")) {
        shown = PDist;
        setCreaEdit(edCreaAvisos, lbCreaAvisos);
    } else {
        setCreaEdit(edCrea, lbCrea);
    }
    shown->setEnabled(true);
    shown->show();
    // Focus goes to the errors report on the errors panel, because Gravar is disabled there.
    if (shown == PInco) bbImpErros->setFocus();
    else NextButton()->setFocus();
}

// Opens the errors or warnings report for the analysed file. With no printer installed, the user
// is told and printing from the preview is switched off before the report opens. The pressed
// button stays disabled while the report call runs, so it cannot be started twice.
void TfmAnalis01::showFindings(QPushButton* pressed, const QString& errwar) {
    if (!report::IsPrinterInstalled()) {
        msg::ShowWarning(QStringLiteral("Não é possível imprimir: não há impressoras instaladas."));
        if (dmRaveRelatorios) dmRaveRelatorios->RvSystem1.allowPrintFromPreview = false;
    }
    pressed->setEnabled(false);
    ShowFindingsReport(errwar, Program().AnoBase, analis::Versao());
    pressed->setEnabled(true);
}

// Writes the declaration. Outside a split run it first validates the drive and, for an amendment,
// the receipt number. A failed check shows its message code, focuses the offending control and
// returns without writing.
void TfmAnalis01::BtConcluirClick() {
    if (SplitRun) {
        // A split run always writes to drive C and with no receipt number.
        drive_ = QLatin1Char('C');
        Program().CreaDeclaracao = QString();
    } else {
        // PageShown leaves only the chosen panel enabled, so this picks the controls the user
        // actually sees.
        const bool ok = POk->isEnabled();
        QComboBox* combo = ok ? cbDrive : cbDriveAvisos;
        QLineEdit* crea = ok ? edCrea : edCreaAvisos;
        if (combo->currentIndex() < 0 || combo->currentIndex() >= Drives.size()) {
            ShowMessageByCode(QStringLiteral("0600"));
            combo->setFocus();
            return;
        }
        // The drive letter is the first character of the chosen Drives entry.
        drive_ = Drives.at(combo->currentIndex()).at(0);
        const QString receipt = crea->text().trimmed();
        Program().CreaDeclaracao = receipt;
        if (ArquivoRetificacao) {
            // Both checks report 0000 on success. The amendment check runs only after the basic
            // check passed, and the first code other than 0000 is shown.
            QString code = CheckReceiptNumber(receipt);
            if (code == QLatin1String("0000")) code = CheckReceiptNumberForAmendment(receipt, QStringLiteral("1"));
            if (code != QLatin1String("0000")) {
                ShowMessageByCode(code);
                crea->setFocus();
                return;
            }
        }
    }

    // Gravar stays disabled until the writer returns, so a second write cannot start meanwhile.
    pbConsistencia->setValue(0);
    pbConsistencia->show();
    NextButton()->setEnabled(false);
    declfile::WriterState state = declfile::WriterStateFromProgram();
    // The split mode comes from this page's SplitRun, replacing whatever value the state read from
    // the program held.
    state.ModoParticionamento = SplitRun ? 1 : 0;
    declfile::WriteRequest request;
    request.drive = drive_;
    request.dataFolder = AppPaths::dataFolder();
    request.amendment = ArquivoRetificacao;
    request.fromWorkingTables = true;
    // A part of a declaration written again keeps its name, so it can never
    // replace another part of the same declaration.
    if (!SplitRun) KeptPartName(AnalysedFile, state.AnoBase, request.keptBaseName, request.keptPart);
    // Stays kWriteError unless the writer assigns a result.
    int result = declfile::kWriteError;
    GravacaoRodando = 1;
    // GravacaoRodando is 1 only while the write runs. The catch clears it before rethrowing, so an
    // exception cannot leave it set.
    try {
        // The first callback is handed to RunBusy for cancelling and asks the writer to stop. The
        // second runs the write and reports progress on pbConsistencia.
        RunBusy([] { declfile::CancelWriting(); }, [&] {
            declfile::ProgressBarHost host(pbConsistencia);
            result = declfile::WriteDeclarationFile(request, state, host);
        });
    } catch (...) {
        GravacaoRodando = 0;
        throw;
    }
    GravacaoRodando = 0;
    // The writer's state is stored back after every write that returns, whether it succeeded or
    // not.
    declfile::StoreWriterState(state);
    NextButton()->setEnabled(true);

    const QString zuvo = QStringLiteral("\"ZUVO") + analis::Year() + QLatin1Char('"');
    // A cancelled write closes the whole wizard.
    if (result == declfile::kWriteCancelled) {
        msg::ShowInformation(QStringLiteral("A gravação do arquivo ") + zuvo + QStringLiteral(" interrompida pelo usuário!"));
        Finish(forms::mrCancel);
        return;
    }
    if (result != declfile::kWritten) {
        // The writer has said what went wrong; swapping the disk helps only on a diskette.
        msg::ShowInformation(QStringLiteral("Ocorreu um erro durante a gravação do arquivo ") + zuvo +
                             (declfile::IsDisketteDrive(drive_)
                                  ? QStringLiteral(".\rSubstitua o disquete e tente novamente.")
                                  : QStringLiteral(".")));
        // On any other failure the page stays open with Gravar enabled, so the user can choose
        // again and retry.
        pbConsistencia->hide();
        return;
    }
    // On success the final page takes over: this page hides, the final page runs modally, and
    // afterwards this page closes itself.
    auto last = std::make_unique<TfmAnalis02>(SplitRun);
    last->setWindowTitle(QStringLiteral("Assistente para Analisar um arquivo ZUVO") + analis::Year());
    // The pointer becomes null if this page is destroyed while the modal page runs, so Finish is
    // called only on a page that still exists.
    QPointer<TfmAnalis01> self(this);
    hide();
    forms::ShowModal(last.get());
    last.reset();
    if (self) Finish(forms::mrCancel);
}

void TfmAnalis01::BtCancelarClick() { Finish(forms::mrCancel); }

// Replaces this page with the page explaining how the file's establishments are imported for
// correction.
void TfmAnalis01::BtImportaClick() { GoNext(std::make_unique<TfmAnalisRegras>()); }
