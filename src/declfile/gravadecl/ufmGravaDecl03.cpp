/*
 * Shows the outcome of the declaration check and, when there are no errors, takes the generation
 * date, the output drive and, in an amendment, the CREA, then writes the declaration file. The
 * constructor builds four panels (errors, warnings, clean, writing), all hidden. PageShown and
 * showOutcome show one of them according to ResultadoCritica. Next runs the field checks, then
 * fGravouArquivoZUVO writes in a loop. If another copy changed the declaration since its check,
 * checkAgain runs the check again and the writing is retried. After a file is written, the page
 * hands the kept parts to TfmGravaDecl04.
 */
#include "declfile/gravadecl/ufmGravaDecl03.h"

#include "declfile/DeclarationWriter.h"
#include "declfile/ProgramWriterState.h"
#include "declfile/ReceiptNumber.h"
#include "declfile/gravadecl/ufmGravaDecl00.h"
#include "declfile/gravadecl/ufmGravaDecl01.h"
#include "declfile/gravadecl/ufmGravaDecl04.h"
#include "declfile/ugDriveDisquete.h"

#include "platform/AppPaths.h"
#include "platform/db/DbError.h"
#include "platform/report/ReportEngine.h"
#include "platform/ui/EntryForm.h"
#include "platform/ui/EntryWidgets.h"
#include "platform/ui/MaskAdapter.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SilentAbort.h"
#include "rules/ugCriticaDeclaracao.h"
#include "rules/ugRegrasIdentificacao.h"
#include "shell/ProgramState.h"
#include "shell/udmDadosResp.h"
#include "shell/reports/udmRaveRelatorios.h"
#include "shell/UdmLobrix.h"
#include "shell/ugExcecao.h"
#include "shell/ugFuncoes.h"
#include "shell/ugListasAssistente.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

namespace {

const QString kDateMask = QStringLiteral("99\\/99\\/9999;0;_");

QPlainTextEdit* memo(QWidget* parent, const char* name, const QStringList& lines) {
    return forms::PageMemo(parent, QString::fromLatin1(name), lines);
}

QFrame* panel(QWidget* parent, const char* name) {
    auto* p = new QFrame(parent);
    p->setObjectName(QString::fromLatin1(name));
    return p;
}

// The base year from the program state; the generation date must fall within the year after it.
int anoBase() { return Program().AnoBase; }

QString versao() { return Program().Versao; }

}  // namespace

// A seven-character text is "h:mm:ss". For example, "9:05:07" gives "0" + "9" + "05" + "07" =
// "090507", and "14:05:07" gives "14" + "05" + "07" = "140507".
QString GenerationTime(const QString& t) {
    if (t.size() == 7) return QStringLiteral("0") + t.mid(0, 1) + t.mid(2, 2) + t.mid(5, 2);
    return t.mid(0, 2) + t.mid(3, 2) + t.mid(6, 2);
}

// Each panel is built with its widgets and layout here. Which panel is visible is decided later,
// each time the page is shown.
TfmGravaDecl03::TfmGravaDecl03(QWidget* parent)
    : forms::WizardPage(GravaDeclFrame(QStringLiteral("fmGravaDecl03")), parent),
      kit_(new ui::EntryFormController(this)),
      rows_(kit_, nullptr) {
    // Errors.
    paErros = panel(Panel(), "paErros");
    auto* errors = new QVBoxLayout(paErros);
    errors->setContentsMargins(0, 0, 0, 0);
    meErros = memo(paErros, "meErros",
                   {QStringLiteral("As informações do(s) estabelecimento(s) selecionado(s) apresentaram ERROS."), QString(),
                    QStringLiteral("Os erros impedem a geração do arquivo."), QString(),
                    QStringLiteral("  - Para visualizar e imprimir os erros encontrados, clique no botão <Relatório Erros>. "),
                    QString(), QString(), QString(), QString(),
                    QStringLiteral("Corrija as informações através da opção Declaração - Abrir...")});
    paMsgAviso = new QLabel(
        QStringLiteral("- Para visualizar e imprimir os avisos encontrados, clique no botão <Relatório Avisos>."), paErros);
    paMsgAviso->setObjectName(QStringLiteral("paMsgAviso"));
    paMsgAviso->setWordWrap(true);
    bbRelatErros = GravaDeclButton(paErros, "bbRelatErros", "Relatório &Erros");
    bbVisualErros = GravaDeclButton(paErros, "bbVisualErros", "Retatório &Avisos");
    auto* errorButtons = new QHBoxLayout;
    errorButtons->addWidget(bbRelatErros);
    errorButtons->addWidget(bbVisualErros);
    errorButtons->addStretch();
    errors->addWidget(meErros, 1);
    errors->addWidget(paMsgAviso);
    errors->addLayout(errorButtons);

    // Warnings only.
    paAvisos = panel(Panel(), "paAvisos");
    auto* warnings = new QVBoxLayout(paAvisos);
    warnings->setContentsMargins(0, 0, 0, 0);
    meAvisos = memo(paAvisos, "meAvisos",
                    {QStringLiteral("As informações do(s) estabelecimento(s)  não apresentaram erros."),
                     QStringLiteral("Foram gerados AVISOS."),
                     QStringLiteral("Os avisos não impedem a gravação da declaração, são alertas para que o empregador "),
                     QStringLiteral("fique atento as informações que não estão nos padrões previstos, como valores muito "),
                     QStringLiteral("altos. As ocorrências que geram avisos estão descritas na Ajuda do Sistema."),
                     QStringLiteral("   "),
                     QStringLiteral("   - Para visualizar e imprimir os avisos encontrados, clique no botão <Relatório Avisos>."),
                     QString(),
                     QStringLiteral("   - Para continuar a gravação do arquivo, informe a data que você está gravando-o, "),
                     QStringLiteral("     selecione o drive e clique no botão <Avançar>."), QString()});
    bbVisualAvisos = GravaDeclButton(paAvisos, "bbVisualAvisos", "Relatório &Avisos");
    // The CREA is shown and checked only when a declaration is amended (setCreaEdit).
    rows_.Add({
        {.name = "mdDataAvisos", .mask = kDateMask, .exit = [this] { mdDataAvisosExit(mdDataAvisos); },
         .edit = &mdDataAvisos},
        {.name = "cbDriveAvisos", .combo = &cbDriveAvisos},
        {.name = "edCreaAvisos", .width = 12, .edit = &edCreaAvisos},
    });
    // rows_.Add fills the edit and combo pointers named in its rows, so the drive panel can only
    // be built after it.
    paDriveAvisos = buildDrivePanel(paAvisos, "paDriveAvisos", mdDataAvisos, cbDriveAvisos, edCreaAvisos, laCreaAvisos);
    auto* warningRow = new QHBoxLayout;
    warningRow->addWidget(paDriveAvisos, 1);
    warningRow->addWidget(bbVisualAvisos, 0, Qt::AlignBottom);
    warnings->addWidget(meAvisos, 1);
    warnings->addLayout(warningRow);

    // Clean.
    paConcluir = panel(Panel(), "paConcluir");
    auto* clean = new QVBoxLayout(paConcluir);
    clean->setContentsMargins(0, 0, 0, 0);
    meConcluir = memo(paConcluir, "meConcluir",
                      {QStringLiteral("As informações do(s) estabelecimento(s) selecionado(s) estão corretamente declaradas."),
                       QString(),
                       QStringLiteral("Para continuar a gravação do arquivo, informe a data que você está gravando-o, "),
                       QStringLiteral("selecione o drive que contêm o arquivo e clique no botão <Avançar>.")});
    rows_.Add({
        {.name = "mdDataConcluir", .mask = kDateMask, .exit = [this] { mdDataAvisosExit(mdDataConcluir); },
         .edit = &mdDataConcluir},
        {.name = "cbDriveConcluir", .exit = [this] { cbDriveConcluirExit(); }, .combo = &cbDriveConcluir},
        {.name = "edCREA", .width = 12, .edit = &edCREA},
    });
    paDriveConcluir = buildDrivePanel(paConcluir, "paDriveConcluir", mdDataConcluir, cbDriveConcluir, edCREA, laCREA);
    clean->addWidget(meConcluir, 1);
    clean->addWidget(paDriveConcluir);

    // Writing.
    paGravando = panel(Panel(), "paGravando");
    auto* writing = new QVBoxLayout(paGravando);
    prGravando = new QProgressBar(paGravando);
    prGravando->setObjectName(QStringLiteral("prGravando"));
    writing->addStretch();
    laGravando = new QLabel(QStringLiteral("Gravando declaração."), paGravando);
    laGravando->setObjectName(QStringLiteral("laGravando"));
    writing->addWidget(laGravando, 0, Qt::AlignHCenter);
    writing->addWidget(prGravando);
    writing->addStretch();

    // The four panels share the page's layout and start hidden; showOutcome or the writing shows
    // one at a time.
    for (QFrame* p : {paErros, paAvisos, paConcluir, paGravando}) {
        PanelLayout()->addWidget(p, 1);
        p->hide();
    }
    rows_.ApplyTabOrder();
    ApplyGeometry(dmDadosResp->GeometriaAssistente, forms::wgAll);
    setWindowTitle(dmDadosResp->TituloAssistente);

    declfile::FillDriveCombo(Drives, cbDriveAvisos);
    declfile::FillDriveCombo(Drives, cbDriveConcluir);
    // Both combos start with no drive selected, so the user must choose one; an index of -1 is
    // what the drive checks reject.
    for (QComboBox* c : {cbDriveAvisos, cbDriveConcluir}) c->setCurrentIndex(-1);

    // These buttons skip the field exit checks. This way Cancel, Back and the report buttons still
    // work while a date or drive field would fail its check.
    for (QWidget* w : {static_cast<QWidget*>(CancelButton()), static_cast<QWidget*>(BackButton()),
                       static_cast<QWidget*>(bbRelatErros), static_cast<QWidget*>(bbVisualAvisos),
                       static_cast<QWidget*>(bbVisualErros)})
        kit_->SkipChecksFor(w);
    kit_->SetCancelButton(CancelButton());

    // The findings report takes "err" for errors and "war" for warnings; the warnings report is
    // reachable from both the errors panel and the warnings panel.
    connect(bbRelatErros, &QPushButton::clicked, this, [this] { showFindings(bbRelatErros, QStringLiteral("err")); });
    connect(bbVisualErros, &QPushButton::clicked, this, [this] { showFindings(bbVisualErros, QStringLiteral("war")); });
    connect(bbVisualAvisos, &QPushButton::clicked, this, [this] { showFindings(bbVisualAvisos, QStringLiteral("war")); });
}

// The top grid row holds the captions and the row below holds the edits. The CREA label comes back
// through the reference so setCreaEdit can hide it together with the edit.
QFrame* TfmGravaDecl03::buildDrivePanel(QFrame* owner, const char* name, QLineEdit* date, QComboBox* drive,
                                        QLineEdit* crea, QLabel*& creaLabel) {
    QFrame* p = panel(owner, name);
    auto* grid = new QGridLayout(p);
    grid->setContentsMargins(0, 0, 0, 0);
    creaLabel = new QLabel(QStringLiteral("Retifica o CREA"), p);
    creaLabel->setBuddy(crea);
    crea->setToolTip(kCreaIsTheReceiptNumber);
    creaLabel->setToolTip(kCreaIsTheReceiptNumber);
    ui::SetHelpContext(crea, kCreaHelpContext);
    grid->addWidget(new QLabel(QStringLiteral("Data da geração"), p), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Selecione o drive"), p), 0, 1);
    grid->addWidget(creaLabel, 0, 2);
    grid->addWidget(date, 1, 0);
    grid->addWidget(drive, 1, 1);
    grid->addWidget(crea, 1, 2);
    return p;
}

// Clears the CREA on every showing. Outside an amendment the edit is locked, takes no focus and is
// hidden with its label, so only an amendment asks for it.
void TfmGravaDecl03::setCreaEdit(QLineEdit* crea, QLabel* label) {
    crea->clear();
    const bool amendment = dmDadosResp->ModoRetificacao != 0;
    ui::SetLocked(crea, !amendment);
    crea->setFocusPolicy(amendment ? Qt::StrongFocus : Qt::NoFocus);
    crea->setVisible(amendment);
    label->setVisible(amendment);
}

// Back and Next stay disabled until showOutcome decides. Every panel is hidden first, so a page
// shown again starts from the current ResultadoCritica alone.
void TfmGravaDecl03::PageShown() {
    setWindowTitle(dmDadosResp->TituloAssistente);
    BackButton()->setEnabled(false);
    NextButton()->setEnabled(false);
    paMsgAviso->hide();
    for (QFrame* p : {paErros, paAvisos, paConcluir, paGravando}) p->hide();
    setCreaEdit(edCREA, laCREA);
    setCreaEdit(edCreaAvisos, laCreaAvisos);
    showOutcome();
}

// 0 is clean and Next is enabled. 2 and 3 show the errors panel with Next left disabled, so the
// writing cannot start. 3 also shows the warnings note and enables its report. Any other value
// shows the warnings panel and enables Next.
void TfmGravaDecl03::showOutcome() {
    switch (dmDadosResp->ResultadoCritica) {
    case 0:
        paConcluir->show();
        NextButton()->setEnabled(true);
        mdDataConcluir->setFocus();
        break;
    case 3:
    case 2:
        paErros->show();
        paMsgAviso->setVisible(dmDadosResp->ResultadoCritica == 3);
        bbVisualErros->setEnabled(dmDadosResp->ResultadoCritica == 3);
        bbRelatErros->setFocus();
        break;
    default:
        paAvisos->show();
        NextButton()->setEnabled(true);
        mdDataAvisos->setFocus();
        break;
    }
}

// Without a printer the user is told and printing from the preview is turned off, but the report
// still opens. The button stays disabled while the report runs so it cannot be pressed twice.
void TfmGravaDecl03::showFindings(QPushButton* pressed, const QString& errwar) {
    if (!report::IsPrinterInstalled()) {
        msg::ShowWarning(QStringLiteral("Não há impressoras instaladas."));
        if (dmRaveRelatorios) dmRaveRelatorios->RvSystem1.allowPrintFromPreview = false;
    }
    pressed->setEnabled(false);
    ShowFindingsReport(errwar, anoBase(), versao());
    pressed->setEnabled(true);
}

// The slices read the text as ddmmyyyy and compare it as yyyymmdd strings, which order like dates
// because all are eight digits. With base year 2023, "15032024" becomes "20240315", which lies
// between "20240101" and "20241231" and passes, while "31122023" becomes "20231231" and is below
// the range.
void TfmGravaDecl03::mdDataAvisosExit(QLineEdit* date) {
    const QString text = ui::EditValue(date);
    const QString next = QString::number(anoBase() + 1);
    QString code;
    if (!IsValidDate8(text)) code = QStringLiteral("0421");
    else if (text.mid(4, 4) + text.mid(2, 2) + text.left(2) < next + QStringLiteral("0101")) code = QStringLiteral("0420");
    else if (text.mid(4, 4) + text.mid(2, 2) + text.left(2) > next + QStringLiteral("1231")) code = QStringLiteral("0423");
    // An empty code means the date passed. Otherwise the code's message is shown, focus returns to
    // the date, and SilentAbort stops whatever called this exit check.
    if (code.isEmpty()) return;
    ShowMessageByCode(code, date);
    ui::FocusBack(date);
    throw SilentAbort();
}

// Only warns when no drive is chosen; the Next path re-checks and stops there.
void TfmGravaDecl03::cbDriveConcluirExit() {
    if (cbDriveConcluir->currentIndex() < 0) ShowMessageByCode(QStringLiteral("0600"));
}

// The amendment check runs first; "0000" from either check lets the CREA through. Any other code
// is shown at the edit, and the abort stops the Next steps.
void TfmGravaDecl03::pCrea(QLineEdit* crea) {
    const QString text = crea->text().trimmed();
    QString code = CheckReceiptNumberForAmendment(text, QStringLiteral("1"));
    if (code == QLatin1String("0000")) code = CheckReceiptNumber(text);
    if (code == QLatin1String("0000")) return;
    ShowMessageByCode(code, crea);
    ui::FocusBack(crea);
    throw SilentAbort();
}

// The visible panel tells which date, drive and CREA the user filled in. With no date panel
// visible (errors or writing), Next does nothing.
void TfmGravaDecl03::bbAvancarClick() {
    QFrame* used = !paConcluir->isHidden() ? paConcluir : !paAvisos->isHidden() ? paAvisos : nullptr;
    if (!used) return;
    const bool clean = used == paConcluir;
    QLineEdit* date = clean ? mdDataConcluir : mdDataAvisos;
    QComboBox* combo = clean ? cbDriveConcluir : cbDriveAvisos;
    QLineEdit* crea = clean ? edCREA : edCreaAvisos;
    // The checks run in order: date, drive, then the CREA for an amendment. A SilentAbort from any
    // of them leaves RunAction not ready, and nothing below runs.
    const bool ready = kit_->RunAction([&] {
        mdDataAvisosExit(date);
        // The index must address an entry of Drives, whose first character is the drive letter
        // kept in drive_.
        if (combo->currentIndex() < 0 || combo->currentIndex() >= Drives.size()) {
            ShowMessageByCode(QStringLiteral("0600"));
            ui::FocusBack(combo);
            throw SilentAbort();
        }
        drive_ = Drives.at(combo->currentIndex()).at(0);
        date_ = ui::EditValue(date);
        // Outside an amendment the program's CREA is emptied, so a value from an earlier amendment
        // is not written.
        Program().CreaDeclaracao = dmDadosResp->ModoRetificacao ? crea->text() : QString();
        if (dmDadosResp->ModoRetificacao) pCrea(crea);
    });
    if (!ready) return;
    // usedPanel_ is kept before hiding so backToUsedPanel and checkAgain can return to the same
    // panel.
    usedPanel_ = used;
    used->hide();
    // The time is taken once the checks pass, just before writing.
    time_ = GenerationTime(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
    if (!fGravouArquivoZUVO()) return;
    auto next = std::make_unique<TfmGravaDecl04>();
    next->PartesTransmitidas = keptParts_;
    GoNext(std::move(next));
}

// Returns true only when the file was written. Every other ending either returns to the date panel
// or closes the wizard for a new choice, after telling the user why.
bool TfmGravaDecl03::fGravouArquivoZUVO() {
    BackButton()->setEnabled(false);
    NextButton()->setEnabled(false);
    prGravando->setValue(0);
    laGravando->setText(QStringLiteral("Gravando declaração."));
    paGravando->show();
    // Repaints so the writing panel appears before the long, blocking write begins.
    repaint();
    const bool amendment = dmDadosResp->ModoRetificacao != 0;
    declfile::WriterState state;
    declfile::WriteRequest request;
    // The amendment writes the working tables, which hold only the chosen establishments.
    request.establishments = amendment ? nullptr : &fmGravaDecl00->ChosenEstablishments;
    request.drive = drive_;
    request.dataFolder = AppPaths::dataFolder();
    request.amendment = amendment;
    request.fromWorkingTables = amendment;
    request.generationDate = date_;
    request.generationTime = time_;
    request.replaceLaterParts = true;
    // Only a state the check passed is written: one another copy changed
    // since is checked again first, a few times at most.
    request.checkedState = &dmDadosResp->CheckedState;
    // Only the establishments the user chose from: another copy's new one,
    // or one it emptied or moved, sends him back to the choice.
    if (!amendment) request.choice = &fmGravaDecl00->Choice;
    // What the user answered once is not asked again when the writing is
    // done again.
    declfile::WriteAnswers answers;
    request.answers = &answers;
    // A check done again holds the declaration from its pass that gives the
    // result until the writing is done (the other copies' saves wait, told
    // why): what is written is exactly what it passed. Only where the
    // folder's locks do not keep the other copies out, or another copy
    // saves while a box of the writing waits for the user (the declaration
    // is let go of for the box), is the writing tried again, this many
    // times before the user is told.
    constexpr int kMostChecksAgain = 3;
    std::shared_ptr<DeclarationKeptHeld> held;
    int result = declfile::kWriteError;
    // Each round writes once. With a changed declaration at checks 0, 1 and 2, checkAgain runs
    // before the next round. A fourth change at checks 3 gives up, so at most four writes are made
    // around three checks.
    for (int checks = 0;; ++checks) {
        // The writer state is read anew in each round, since a check in between may have changed
        // it.
        state = declfile::WriterStateFromProgram();
        RunBusy([] { declfile::CancelWriting(); }, [&] {
            declfile::ProgressBarHost host(prGravando);
            result = declfile::WriteDeclarationFile(request, state, host);
        });
        // The declaration held by checkAgain is let go once the writing that needed it has run.
        held.reset();
        // A change that made, emptied or moved an establishment is not
        // checked again: the user chooses again first.
        if (result == declfile::kWriteChanged && request.choice && !choiceStands())
            result = declfile::kWriteChoiceChanged;
        // The user is told, and the wizard closes with retry so the establishments are chosen
        // again from a fresh list.
        if (result == declfile::kWriteChoiceChanged) {
            ShowMessageByCode(QStringLiteral("1065"));
            Finish(forms::mrRetry);
            return false;
        }
        if (result != declfile::kWriteChanged) break;
        if (checks == kMostChecksAgain) {
            ShowMessageByCode(QStringLiteral("1063"));
            backToUsedPanel();
            return false;
        }
        ShowMessageByCode(QStringLiteral("1064"));
        if (!checkAgain(held)) return false;
    }
    // When the loop ends by break, the state is stored whatever the write's result.
    declfile::StoreWriterState(state);
    if (result == declfile::kWritten) {
        // Removes the later parts, except those returned as kept (the transmitted ones), which are
        // shown on the next page.
        keptParts_ = declfile::RemoveLaterParts(drive_, state);
        return true;
    }
    const QString year = QString::number(anoBase());
    if (result == declfile::kWriteCancelled)
        msg::ShowInformation(QStringLiteral("A gravação do arquivo \"ZUVO") + year +
                             QStringLiteral("\" interrompida pelo usuário!"));
    else
        msg::ShowInformation(QStringLiteral("Ocorreu um erro durante a gravação do arquivo de declaração ZUVO") + year +
                             QStringLiteral("."));
    backToUsedPanel();
    return false;
}

// Defaults to true. An expected engine error is swallowed, leaving true, so the writing goes
// through checkAgain instead of sending the user back to the choice; any other error propagates.
bool TfmGravaDecl03::choiceStands() {
    bool stands = true;
    try {
        ReadBesideSavingCopies([&] {
            stands = declfile::ChoiceStillStands(TdmLobrix::OpenAlias(), fmGravaDecl00->Choice,
                                                 fmGravaDecl00->ChosenEstablishments);
        });
    } catch (const db::DbError& e) {
        // Not known: the writing checks again, and its writer looks again.
        if (ExpectedEngineErrorText(e).isEmpty()) throw;
    }
    return stands;
}

// Next is enabled again so the user can correct the date or drive and retry; Back stays disabled.
void TfmGravaDecl03::backToUsedPanel() {
    BackButton()->setEnabled(false);
    NextButton()->setEnabled(true);
    paGravando->hide();
    if (usedPanel_) usedPanel_->show();
}

// Reuses the writing panel's bar and label for the check, then either resumes the writing or
// leaves the page on the check's outcome panel.
bool TfmGravaDecl03::checkAgain(std::shared_ptr<DeclarationKeptHeld>& held) {
    laGravando->setText(QStringLiteral("Verificando Informações . . ."));
    prGravando->setValue(0);
    // shown is the result the page displayed before; its bits are the findings the user has
    // already seen.
    const std::uint8_t shown = dmDadosResp->ResultadoCritica;
    ValidationResult result = 0;
    try {
        result = RunWizardCheck(*this, prGravando, &held);
    } catch (const db::DbError& e) {
        // A cause of normal use (a table in use): told; nothing was written.
        if (ExpectedEngineErrorText(e).isEmpty()) throw;
        ShowEngineErrorBox(e);
        backToUsedPanel();
        return false;
    }
    // Nothing is written unless it passes: the others' saves go on while
    // the user reads what stops the writing.
    const bool unfinished = (result & kValidationInterrupted) || result == kDeclarationChanged;
    // An unfinished check, or one with findings not seen before, releases the declaration, so
    // other copies' saves are not blocked while the user reads.
    if (unfinished || (result & ~shown) != 0) held.reset();
    if (TellValidationUnfinished(result)) {
        // No result: the check before no longer holds, and other copies may
        // have changed the establishments meanwhile. The user chooses again
        // from the list read anew, as after a check stopped before.
        Finish(forms::mrRetry);
        return false;
    }
    dmDadosResp->ResultadoCritica = result;
    // Only bits absent from shown stop the writing. With shown 1, a result of 1 gives 0 and the
    // writing goes on, while a result of 3 gives 2 and the page shows the outcome instead.
    if ((result & ~shown) == 0) {
        laGravando->setText(QStringLiteral("Gravando declaração."));
        prGravando->setValue(0);
        return true;
    }
    // Errors now, or warnings the page did not show: the page of what the
    // check found, the date and drive typed kept.
    const bool fromClean = usedPanel_ == paConcluir;
    QLineEdit* date = fromClean ? mdDataConcluir : mdDataAvisos;
    QComboBox* drive = fromClean ? cbDriveConcluir : cbDriveAvisos;
    QLineEdit* crea = fromClean ? edCREA : edCreaAvisos;
    // The typed values are copied into both panels, because showOutcome may now show the other
    // one.
    mdDataConcluir->setText(date->text());
    mdDataAvisos->setText(date->text());
    for (QComboBox* c : {cbDriveConcluir, cbDriveAvisos}) c->setCurrentIndex(drive->currentIndex());
    for (QLineEdit* c : {edCREA, edCreaAvisos}) c->setText(crea->text());
    paGravando->hide();
    showOutcome();
    return false;
}
