/*
 * Runs the first page of the declaration import wizard. The user names a file, and the page checks
 * that it can be read and is within the contract limit. It then runs the structure analyser under
 * a progress bar and hands off to the error page or to the establishment selection page. The page
 * switches between a file panel and a progress panel, and backToFilePanel restores the file panel
 * after any failure. AnoImportacao must be set before the page is shown, because PageShown,
 * LayoutAnterior and AnoArquivo all read it. The destructor drops the temporary work tables from
 * the data folder.
 */
#include "declfile/import/ufmImport00.h"

#include "declfile/import/ufmImport01.h"
#include "declfile/import/ufmImport02.h"
#include "declfile/import/ufmImport03.h"
#include "declfile/ugTamanhoImportacao.h"

#include "platform/AppPaths.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/os/Drives.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"
#include "shell/ProgramState.h"
#include "shell/UdmLobrix.h"
#include "shell/ugExcecao.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Starts from the shared import frame, which leaves Back and Next unnamed and turns Cancel into a
// Close button, and then names the three navigation buttons this first page needs.
forms::WizardFrame firstFrame() {
    forms::WizardFrame f = ImportFrame(QStringLiteral("fmImport00"), QString());
    f.backName = QStringLiteral("BtVoltar");
    f.nextName = QStringLiteral("BtAvancar");
    f.cancelName = QStringLiteral("BtCancelar");
    f.cancelText = QStringLiteral("&Cancelar");
    return f;
}

QLabel* label(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

QString dataFolder() {
    // Uses the open database's folder when both the data module and its database exist, and the
    // application's default data folder otherwise, so the analyser and closeWorkTables work in the
    // same folder.
    return dmLobrix && dmLobrix->dbZuvo ? dmLobrix->dbZuvo->folder() : AppPaths::dataFolder();
}

}  // namespace

TfmImport00::TfmImport00(QWidget* parent)
    : forms::WizardPage(firstFrame(), parent), analyser_(std::make_unique<declfile::TAnaliseEstrutura>()) {
    // Both panels are built up front inside the page's panel, and only one is visible at a time:
    // the progress panel stays hidden until BtAvancarClick runs the analysis.
    PLocalizar = new QFrame(Panel());
    PLocalizar->setObjectName(QStringLiteral("PLocalizar"));
    auto* find = new QVBoxLayout(PLocalizar);
    find->setContentsMargins(0, 0, 0, 0);
    find->addWidget(label(PLocalizar, QStringLiteral("Este assistente vai auxiliá-lo na Importação da Declaração da Zuvo.")));
    PAnoBase = label(PLocalizar, QString());
    PAnoBase->setObjectName(QStringLiteral("PAnoBase"));
    QFont bold = PAnoBase->font();
    bold.setBold(true);
    PAnoBase->setFont(bold);
    find->addWidget(PAnoBase);
    find->addWidget(label(PLocalizar, QStringLiteral("Digite a localização do arquivo a ser importado ou clique no "
                                                     "botão <Localizar>.")));
    find->addStretch();
    find->addWidget(label(PLocalizar, QStringLiteral("Localização do arquivo a ser importado:")));
    auto* row = new QHBoxLayout;
    arquivo = new QLineEdit(PLocalizar);
    arquivo->setObjectName(QStringLiteral("arquivo"));
    BtLocalizar = new QPushButton(QStringLiteral("&Localizar"), PLocalizar);
    BtLocalizar->setObjectName(QStringLiteral("BtLocalizar"));
    BtLocalizar->setAutoDefault(false);
    row->addWidget(arquivo, 1);
    row->addWidget(BtLocalizar);
    find->addLayout(row);
    find->addWidget(label(PLocalizar, QStringLiteral("Para continuar a importação clique no botão <Avançar>.")));
    PanelLayout()->addWidget(PLocalizar, 1);

    PEstrutura = new QFrame(Panel());
    PEstrutura->setObjectName(QStringLiteral("PEstrutura"));
    auto* structure = new QVBoxLayout(PEstrutura);
    structure->addStretch();
    structure->addWidget(new QLabel(QStringLiteral("Verificando Estrutura ..."), PEstrutura), 0, Qt::AlignHCenter);
    ProgressBar = new QProgressBar(PEstrutura);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    structure->addWidget(ProgressBar);
    structure->addStretch();
    PanelLayout()->addWidget(PEstrutura, 1);
    PEstrutura->hide();

    OpenFile = new QFileDialog(this);
    OpenFile->setObjectName(QStringLiteral("OpenFile"));
    OpenFile->setAcceptMode(QFileDialog::AcceptOpen);
    OpenFile->setFileMode(QFileDialog::ExistingFile);
    OpenFile->setNameFilters({QStringLiteral("Arquivos ZUVO (Zuvo*)"), QStringLiteral("Texto (*.txt)"),
                              QStringLiteral("Todos (*.*)")});
    // "Zuvo*" finds "ZUVO2009.TXT" and "zuvo.dec" too.
    OpenFile->setFilter(OpenFile->filter() & ~QDir::CaseSensitive);

    // This page has no earlier page, and nothing here enables Back again.
    BackButton()->setEnabled(false);
    connect(BtLocalizar, &QPushButton::clicked, this, [this] { BtLocalizarClick(); });
    // Typing a path enables Next, but clearing the field does not disable it again (see
    // arquivoChange).
    connect(arquivo, &QLineEdit::textChanged, this, [this] { arquivoChange(); });
}

// Drops the work tables however the wizard ends. closeWorkTables swallows database errors, so
// those never leave the destructor.
TfmImport00::~TfmImport00() { closeWorkTables(); }

// True when the import year text contains "Anterior", which also decides the offset AnoArquivo
// reads from.
bool TfmImport00::LayoutAnterior() const { return AnoImportacao.contains(QStringLiteral("Anterior")); }

int TfmImport00::AnoArquivo() const {
    // Takes four characters of AnoImportacao, at offset 15 for the earlier layout and at offset 12
    // otherwise, and converts them to int; a slice that is not numeric gives 0.
    return (LayoutAnterior() ? AnoImportacao.mid(15, 4) : AnoImportacao.mid(12, 4)).toInt();
}

// Resets the page to an empty file panel each time it is shown, so no earlier path or
// half-finished analysis carries over. Next stays off until a path is typed.
void TfmImport00::PageShown() {
    analysisRunning_ = false;
    PLocalizar->show();
    PEstrutura->hide();
    arquivo->clear();
    PAnoBase->setText(QStringLiteral("Declaração Ano-Base ") + AnoImportacao);
    setWindowTitle(ImportWizardCaption(AnoImportacao));
    NextButton()->setEnabled(false);
    arquivo->setFocus();
}

void TfmImport00::arquivoChange() {
    // Only ever enables Next. An emptied field leaves Next on, and BtAvancarClick then refuses the
    // empty path because it does not exist.
    if (!arquivo->text().isEmpty()) NextButton()->setEnabled(true);
}

void TfmImport00::BtLocalizarClick() {
    // A size can be read for drive A only when a disk is present, and then the dialog opens at A's
    // root; otherwise it opens at C's root.
    const bool disk = drives::TotalSize(QLatin1Char('A')).has_value();
    OpenFile->setDirectory(drives::RootFolder(disk ? QLatin1Char('A') : QLatin1Char('C')));
    const QString chosen = forms::RunFileDialog(*OpenFile);
    // A cancelled dialog returns an empty string and leaves the typed path alone; a chosen path is
    // shown with native separators.
    if (!chosen.isEmpty()) arquivo->setText(QDir::toNativeSeparators(chosen));
}

// Leaves the progress panel for the file panel. Every caller passes true, so the user can retry
// the same path without typing it again.
void TfmImport00::backToFilePanel(bool enableNext) {
    analysisRunning_ = false;
    PEstrutura->hide();
    PLocalizar->show();
    NextButton()->setEnabled(enableNext);
}

void TfmImport00::BtAvancarClick() {
    const QString name = arquivo->text();
    const QFileInfo info(name);
    // A missing path keeps the file panel, turns Next off and puts focus back in the field for
    // correction.
    if (!info.exists()) {
        msg::ShowWarning(QStringLiteral("O arquivo especificado não existe.\nVerifique o caminho e o nome do arquivo."));
        NextButton()->setEnabled(false);
        arquivo->setFocus();
        return;
    }
    // The panels are switched and the page repainted before the blocking analysis starts, so the
    // progress panel is on screen while it runs.
    PLocalizar->hide();
    analysisRunning_ = true;
    PEstrutura->show();
    NextButton()->setEnabled(false);
    repaint();
    // Layout and year are captured before the analysis and later handed to the selection page.
    const bool layoutAnterior = LayoutAnterior();
    const int anoArquivo = AnoArquivo();
    analyser_->LayoutAnoAnterior = layoutAnterior;

    // A folder, a device or a pipe is no declaration: the analyser says what
    // it is (reading a pipe for its size would wait forever).
    if (info.isFile()) {
        // The trailer count is a gate checked before the analysis: an unreadable file, or one
        // whose count exceeds kMaxContractsWhole, stops here. A file whose count is absent skips
        // the size limit.
        const declfile::TrailerCount gate = declfile::TrailerContractCount(name);
        if (!gate.readable) {
            msg::ShowError(QStringLiteral("Erro: Não é possivel ler o arquivo. Feche todos os programas que possam "
                                          "estar utilizando-o e tente novamente"));
            backToFilePanel(true);
            return;
        }
        if (gate.contracts && *gate.contracts > declfile::kMaxContractsWhole) {
            msg::ShowError(QStringLiteral("Declaração com tamanho maior do que é permitido importar. Utilize a função "
                                          "\"Particionar Arquivo\" do menu Utilitários."));
            backToFilePanel(true);
            return;
        }
    }

    int result = declfile::kAnaliseSemErro;
    bool failed = false;
    // RunBusy gets two actions: a cancel action that asks the analyser to stop, and the work
    // itself. Only database errors are turned into a message here.
    RunBusy([this] { analyser_->Cancel(); }, [&] {
        int establishments = 0, contracts = 0;
        try {
            forms::ProgressBarHost host(ProgressBar);
            // The establishment and contract counts the analyser fills in are not used by this
            // page.
            result = analyser_->AnalyseFile(name, quint16(Program().AnoBase), host, dataFolder(),
                                            false, establishments, contracts, true);
        } catch (const db::DbError& e) {
            failed = true;
            msg::ShowError(QStringLiteral("Não foi possível verificar a estrutura do arquivo.\n") + EngineErrorDetail(e));
        }
    });
    // A database error or a failed copy returns to the file panel with Next on, so the same file
    // can be tried again.
    if (failed || result == declfile::kAnaliseFalhaCopia) {
        backToFilePanel(true);
        return;
    }
    // The result is tested as bit flags. An interrupted analysis also clears the path, so the user
    // starts again with a new file.
    if (result & declfile::kAnaliseInterrompida) {
        backToFilePanel(true);
        arquivo->clear();
        arquivo->setFocus();
        return;
    }
    // After the error page or the selection page the wizard ends.
    end_ = 1;
    SetEndFlag(&end_);
    // Errors found in the file lead to the error page, which receives the import year text. A
    // clean file leads to the selection page with the year and layout captured earlier.
    if (result & declfile::kAnaliseComErro) {
        GoNext(std::make_unique<TfmImport01>(windowTitle(), AnoImportacao));
        return;
    }
    auto page = std::make_unique<TfmImport02>();
    page->setWindowTitle(windowTitle());
    page->AnoArquivo = anoArquivo;
    page->LayoutAnterior = layoutAnterior;
    GoNext(std::move(page));
}

// Drops each of the five work tables that exists in the data folder. The first database error ends
// the loop and is ignored, so tables later in the list may remain.
void TfmImport00::closeWorkTables() {
    try {
        auto database = db::Database::forFolder(dataFolder());
        for (const char* table : {"te8Emp.db", "te8Vinc.db", "te8Resp.db", "te8Imp.db", "te8Stru.db"}) {
            const QString name = QString::fromLatin1(table);
            if (database->tableExists(name)) database->dropTable(name);
        }
    } catch (const db::DbError&) {
        // A table still held elsewhere goes at the next import, which replaces it.
    }
}

// Shows the wizard modally from a page on the stack. The year text is set before showing because
// PageShown reads it.
void ShowImportWizard(QWidget* parent, const QString& anoImportacao) {
    TfmImport00 page(parent);
    page.AnoImportacao = anoImportacao;
    forms::ShowModal(&page);
}
