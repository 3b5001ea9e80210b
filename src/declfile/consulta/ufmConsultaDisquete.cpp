/*
 * Lets the user name a declaration file, typed or picked in a file dialog, and analyses it into
 * working tables. It then shows either the error panel, with a preview of the structure-error
 * report, or the five consultation pages. The dialog is the owner those pages call back into. It
 * creates them, runs page 01 modally while itself hidden, and deletes them all when that run ends,
 * setting and clearing the page globals along with them. AnaliseConsultaEmAndamento is 1 only
 * while an analysis runs, which makes Cancelar stop the analysis instead of closing.
 */
#include "declfile/consulta/ufmConsultaDisquete.h"

#include "declfile/DeclarationFolder.h"
#include "declfile/consulta/ufmConsulta01.h"
#include "declfile/consulta/ufmConsulta02.h"
#include "declfile/consulta/ufmConsulta03.h"
#include "declfile/consulta/ufmConsulta04.h"
#include "declfile/consulta/ufmConsulta05.h"
#include "declfile/ugAnaliseEstrutura.h"
#include "platform/db/DbError.h"
#include "platform/ui/EntryForm.h"
#include "platform/ui/EntryWidgets.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MessageService.h"
#include "platform/os/Drives.h"
#include "platform/report/ReportEngine.h"
#include "shell/reports/udmRaveRelatorios.h"
#include "platform/ui/FileDialogs.h"
#include "shell/ugExcecao.h"
#include "shell/ugFuncoes.h"
#include "shell/ProgramState.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>

// The destructor clears this only if it still points at the dialog being destroyed.
TfmConsultaDisquete* fmConsultaDisquete = nullptr;
// Set to 1 just before an analysis, and back to 0 on every outcome and on each show.
quint8 AnaliseConsultaEmAndamento = 0;

namespace {

// Holds the transmitted-receipt code of the file being consulted, and " " once the consultation is
// closed or cancelled.
void setCreaRelatorio(const QString& value) {
    Program().CreaRelatorio = value;
}

// A box of lines that are the text's own: it asks for the room of the
// longest in the font it is laid out with, so that none is cut.
class LinesBox : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    // The base hint is kept as a floor. For a widest line of 400 px, a document margin of 4, no
    // contents margins and a 1-px cursor, the width asked is 400 + 8 + 0 + 1 + 2 = 411, used only
    // if it exceeds the base hint.
    QSize minimumSizeHint() const override {
        QSize size = QPlainTextEdit::minimumSizeHint();
        int widest = 0;
        for (const QString& line : toPlainText().split(QLatin1Char('\n')))
            widest = qMax(widest, fontMetrics().horizontalAdvance(line));
        const QMargins around = contentsMargins();
        // The document's margin on either side, and the cursor's room at the end.
        const int room = widest + 2 * int(std::ceil(document()->documentMargin())) + around.left() + around.right() +
                         cursorWidth() + 2;
        size.setWidth(qMax(size.width(), room));
        return size;
    }
};

// The memo can't take focus or be edited, so Tab passes over it. Its lines are joined with '\n',
// the same separator the size hint splits on.
QPlainTextEdit* memo(QWidget* parent, const char* name, const QStringList& lines) {
    auto* m = new LinesBox(parent);
    m->setObjectName(QString::fromLatin1(name));
    m->setPlainText(lines.join(QLatin1Char('\n')));
    m->setReadOnly(true);
    m->setFocusPolicy(Qt::NoFocus);
    m->setFrameShape(QFrame::NoFrame);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);  // the lines are the text's own
    return m;
}

}  // namespace

// rows_ is built from kit_ in the initialiser list, so kit_ must be declared before rows_ in the
// class; otherwise rows_ gets the pointer before it is set.
TfmConsultaDisquete::TfmConsultaDisquete(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      analyser_(std::make_unique<declfile::TAnaliseEstrutura>()),
      kit_(new ui::EntryFormController(this)),
      rows_(kit_, nullptr) {
    setObjectName(QStringLiteral("fmConsultaDisquete"));
    setWindowTitle(QStringLiteral("Consulta Arquivo do Ano-Base"));
    buildControls();
    forms::ScaleForm(this, QSize(600, 320), QSize(650, 350));
    forms::CenterOnActivate(this);

    // Leaving the file name for Cancelar must not run its checks; edArquivoExit also returns early
    // when Cancelar is the exit target.
    kit_->SkipChecksFor(bbCancelar);
    connect(bbLocalizar, &QPushButton::clicked, this, &TfmConsultaDisquete::bbLocalizarClick);
    connect(bbCancelar, &QPushButton::clicked, this, &TfmConsultaDisquete::bbCancelarClick);
    connect(bbVoltar, &QPushButton::clicked, this, &TfmConsultaDisquete::bbVoltarClick);
    connect(bbVisualizar, &QPushButton::clicked, this, &TfmConsultaDisquete::bbVisualizarClick);
}

TfmConsultaDisquete::~TfmConsultaDisquete() {
    if (fmConsultaDisquete == this) fmConsultaDisquete = nullptr;
}

void TfmConsultaDisquete::buildControls() {
    auto* outer = new QVBoxLayout(this);

    // The file-choice panel and the error panel share the dialog's space, and every handler shows
    // only one of them at a time.
    paConsDisquete = new QWidget(this);
    paConsDisquete->setObjectName(QStringLiteral("paConsDisquete"));
    auto* consLayout = new QVBoxLayout(paConsDisquete);
    meDicas = memo(paConsDisquete, "meDicas",
                   {QStringLiteral("Essa opção do sistema permite visualizar os dados dos estabelecimentos e seus "),
                    QStringLiteral("empregados/servidores que estão gravados na declaração do arquivo."),
                    QStringLiteral("Digite o nome do arquivo a ser consultado ou clique no botão <Localizar> para "),
                    QStringLiteral("selecionar o arquivo.")});
    consLayout->addWidget(meDicas, 1);
    auto* fileRow = new QHBoxLayout;
    // Add creates the edit and stores it in edArquivo, so edArquivo can only be used after this
    // line; the exit handler checks the typed name.
    rows_.Add({.name = "edArquivo", .exit = [this] { edArquivoExit(); }, .edit = &edArquivo});
    bbLocalizar = new QPushButton(QStringLiteral("&Localizar"), paConsDisquete);
    bbLocalizar->setObjectName(QStringLiteral("bbLocalizar"));
    // Without this, a push button in a QDialog can become the default one, and Enter in the file
    // name would press Localizar.
    bbLocalizar->setAutoDefault(false);
    fileRow->addWidget(edArquivo, 1);
    fileRow->addWidget(bbLocalizar);
    consLayout->addLayout(fileRow);
    laStatus = new QLabel(QStringLiteral("Verificando arquivo ..."), paConsDisquete);
    laStatus->setObjectName(QStringLiteral("laStatus"));
    laStatus->hide();
    prCarregarArq = new QProgressBar(paConsDisquete);
    prCarregarArq->setObjectName(QStringLiteral("prCarregarArq"));
    prCarregarArq->setRange(0, 100);
    prCarregarArq->hide();
    consLayout->addWidget(laStatus);
    consLayout->addWidget(prCarregarArq);
    outer->addWidget(paConsDisquete, 1);

    paRelatorio = new QWidget(this);
    paRelatorio->setObjectName(QStringLiteral("paRelatorio"));
    auto* relLayout = new QVBoxLayout(paRelatorio);
    meRelatorio = memo(paRelatorio, "meRelatorio",
                       {QStringLiteral("O arquivo  não poderá ser consultado, não está de acordo "),
                        QStringLiteral("com a  especificação do arquivo para o ano-base.")});
    relLayout->addWidget(meRelatorio, 1);
    bbVisualizar = new QPushButton(QStringLiteral("Visualizar &Erros"), paRelatorio);
    bbVisualizar->setObjectName(QStringLiteral("bbVisualizar"));
    bbVisualizar->setAutoDefault(false);
    relLayout->addWidget(bbVisualizar, 0, Qt::AlignLeft);
    paRelatorio->hide();
    outer->addWidget(paRelatorio, 1);

    auto* buttons = new QHBoxLayout;
    bbVoltar = new QPushButton(QStringLiteral("&Voltar"), this);
    bbVoltar->setObjectName(QStringLiteral("bbVoltar"));
    bbCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    bbCancelar->setObjectName(QStringLiteral("bbCancelar"));
    buttons->addStretch();
    for (QPushButton* b : {bbVoltar, bbCancelar}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);

    // Only an existing file can be picked; the start folder is set again on each Localizar.
    odConsulta = new QFileDialog(this, QStringLiteral("Consulta Arquivo do Ano-Base"));
    odConsulta->setObjectName(QStringLiteral("odConsulta"));
    odConsulta->setAcceptMode(QFileDialog::AcceptOpen);
    odConsulta->setFileMode(QFileDialog::ExistingFile);
}

void TfmConsultaDisquete::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, as when the window is restored; only a
    // show from the program resets the panels.
    if (event->spontaneous()) return;
    if (Program().ConsultaComErros) {
        // The caller has analysed the file already.
        Program().ConsultaComErros = 0;
        // Voltar stays hidden here, unlike after an analysis with errors run from this dialog.
        ShowErrorPanel(false);
    } else {
        ShowFileChoice();
    }
    AnaliseConsultaEmAndamento = 0;
}

void TfmConsultaDisquete::ShowFileChoice() {
    bbLocalizar->setEnabled(true);
    bbVoltar->hide();
    paConsDisquete->show();
    paRelatorio->hide();
    edArquivo->setFocus();
}

void TfmConsultaDisquete::ShowErrorPanel(bool withBack) {
    paRelatorio->show();
    bbVoltar->setVisible(withBack);
    paConsDisquete->hide();
}

void TfmConsultaDisquete::bbLocalizarClick() {
    // The dialog starts on the diskette when one is in drive A:.
    const QString start = drives::TotalSize(QLatin1Char('A')) ? drives::RootFolder(QLatin1Char('A'))
                                                              : drives::RootFolder(QLatin1Char('C'));
    odConsulta->setDirectory(start);
    // An empty result means the file dialog was cancelled, and the name edit keeps its old text.
    const QString chosen = forms::RunFileDialog(*odConsulta);
    if (chosen.isEmpty()) return;
    // The edit shows native separators, while the analysis gets the name exactly as the file
    // dialog returned it.
    edArquivo->setText(QDir::toNativeSeparators(chosen));
    LoadDeclarationForViewing(chosen);
}

void TfmConsultaDisquete::edArquivoExit() {
    // Pending events are handled before the exit target is read. A leave towards Cancelar does
    // nothing, so cancelling never starts a load or the missing-file warning.
    QCoreApplication::processEvents();
    if (kit_->ExitTarget() == bbCancelar) return;
    const QString name = edArquivo->text().trimmed();
    // A blank name does nothing. A name that is not a regular file, such as a folder, gets the
    // warning, and focus goes back to the edit.
    if (name.isEmpty()) return;
    if (QFileInfo(name).isFile()) {
        LoadDeclarationForViewing(name);
        return;
    }
    msg::BoxRequest refusal;
    refusal.kind = msg::BoxKind::Warning;
    refusal.text = QStringLiteral("O arquivo especificado não existe.\rVerifique o caminho e o nome do arquivo.");
    refusal.field = ui::FieldCaption(edArquivo);
    msg::ShowBox(refusal);
    ui::FocusBack(edArquivo);
}

void TfmConsultaDisquete::LoadDeclarationForViewing(const QString& fileName) {
    bbLocalizar->setEnabled(false);
    // The disabled button is painted before the analysis starts.
    repaint();
    prCarregarArq->show();
    laStatus->show();
    // bbCancelarClick reads this flag to stop the analysis rather than close the dialog.
    AnaliseConsultaEmAndamento = 1;

    int result = declfile::kAnaliseComErro;
    try {
        // The host lends the progress bar to the analysis only for the length of the try block.
        forms::ProgressBarHost host(prCarregarArq);
        // The base year is narrowed to 16 bits, and the working tables go under the Dados folder
        // of the program directory.
        result = analyser_->AnalyseFile(fileName, quint16(Program().AnoBase), host,
                                        ProgramDirectory() + QStringLiteral("Dados"), false, QtEstabelecimentos,
                                        QtVinculos, false);
    } catch (const db::DbError& error) {
        // A missing or unwritable working table: nothing was loaded.
        AnaliseConsultaEmAndamento = 0;
        laStatus->hide();
        prCarregarArq->setValue(0);
        prCarregarArq->hide();
        msg::ShowWarning(QStringLiteral("Não foi possível carregar o arquivo para consulta:\r") + EngineErrorDetail(error));
        ShowFileChoice();
        return;
    }

    // The outcomes are handled in turn. An interrupted analysis or a failed copy goes back to the
    // file choice. An analysis with errors shows the error panel with Voltar. Any other result
    // opens the file for consultation.
    if (result == declfile::kAnaliseInterrompida || result == declfile::kAnaliseFalhaCopia) {
        // Nothing was loaded: back to the file choice (a failed copy has had
        // its message from the analyser).
        ShowFileChoice();
        prCarregarArq->hide();
        AnaliseConsultaEmAndamento = 0;
    } else if (result == declfile::kAnaliseComErro) {
        ShowErrorPanel(true);
        AnaliseConsultaEmAndamento = 0;
    } else {
        // The receipt code is stored before the pages open.
        setCreaRelatorio(declfile::TransmittedReceiptCode(fileName));
        prCarregarArq->hide();
        laStatus->hide();
        AnaliseConsultaEmAndamento = 0;
        ShowConsultationPages();
    }
    // Whatever the outcome, the status is hidden and the bar emptied, so the next load starts from
    // 0.
    laStatus->hide();
    prCarregarArq->setValue(0);
}

void TfmConsultaDisquete::ShowConsultationPages() {
    // Pages 01 to 03 are children of this dialog, and each takes the dialog as its owner.
    fmConsulta01 = fm01_ = new TfmConsulta01(*this, this);
    fmConsulta02 = fm02_ = new TfmConsulta02(*this, this);
    fmConsulta03 = fm03_ = new TfmConsulta03(*this, this);
    // The contract pages belong to the establishment page: shown without a
    // loop of their own, they must not be blocked by its modality.
    fmConsulta04 = fm04_ = new TfmConsulta04(*this, fm03_);
    fmConsulta05 = fm05_ = new TfmConsulta05(*this, fm03_);
    // This dialog stays hidden while page 01 runs modally; ShowModal returns only when that run
    // ends.
    hide();
    forms::ShowModal(fm01_);
    // Pages 05 and 04 are deleted before their parent, page 03. Deleting page 03 first would
    // delete them as its children and leave the two later deletes acting on freed objects.
    delete fm05_;
    delete fm04_;
    delete fm03_;
    delete fm02_;
    delete fm01_;
    // Members and globals are reset, so CloseConsultation's null checks skip the pages and no
    // global points at a deleted page.
    fm01_ = nullptr;
    fm02_ = nullptr;
    fm03_ = nullptr;
    fm04_ = nullptr;
    fm05_ = nullptr;
    fmConsulta01 = nullptr;
    fmConsulta02 = nullptr;
    fmConsulta03 = nullptr;
    fmConsulta04 = nullptr;
    fmConsulta05 = nullptr;
}

// Pages are only hidden here. ShowConsultationPages deletes them once page 01's modal run returns,
// so the page whose button called this is not deleted inside its own handler.
void TfmConsultaDisquete::CloseConsultation() {
    setCreaRelatorio(QStringLiteral(" "));
    if (fm05_) fm05_->hide();
    if (fm04_) fm04_->hide();
    for (QWidget* page : std::initializer_list<QWidget*>{fm03_, fm02_, fm01_}) {
        if (!page) continue;
        // A page running a modal loop gets Cancel to end it; a page not running one is only
        // hidden.
        if (forms::IsShowingModal(page)) forms::SetModalResult(page, forms::mrCancel);
        page->hide();
    }
    // Page 02 also gets its own FormClose, after every page is hidden.
    if (fm02_) fm02_->FormClose();
    // This dialog's own modal run is ended with Cancel too, so closing the consultation closes the
    // dialog as well.
    forms::SetModalResult(this, forms::mrCancel);
    hide();
}

void TfmConsultaDisquete::bbCancelarClick() {
    setCreaRelatorio(QStringLiteral(" "));
    // During an analysis Cancelar only asks the analyser to stop and leaves the dialog open.
    if (AnaliseConsultaEmAndamento) {
        analyser_->Cancel();
        return;
    }
    forms::SetModalResult(this, forms::mrCancel);
    hide();
}

// Goes back from the error panel to an empty file name with Localizar enabled.
void TfmConsultaDisquete::bbVoltarClick() {
    bbVoltar->hide();
    paConsDisquete->show();
    paRelatorio->hide();
    bbLocalizar->setEnabled(true);
    prCarregarArq->hide();
    edArquivo->clear();
    edArquivo->setFocus();
}

void TfmConsultaDisquete::bbVisualizarClick() {
    TdmRaveRelatorios* dm = dmRaveRelatorios;
    // Without the report module there is nothing to preview.
    if (!dm) return;
    if (!report::IsPrinterInstalled()) {
        msg::ShowWarning(QStringLiteral("Não é possível imprimir: não há impressoras instaladas."));
        // With no printer the preview still runs, but printing from it is turned off.
        dm->RvSystem1.allowPrintFromPreview = false;
    }
    // The button stays disabled while the report runs, so a second click cannot start another
    // preview.
    bbVisualizar->setEnabled(false);
    dm->RvSystem1.setDestination(report::Destination::Preview);
    dm->rvprjErro.SetParam(QStringLiteral("Versao"), Program().Versao);
    dm->rvprjErro.SelectReport(QStringLiteral("rptErrosEstrutura"));
    dm->rvprjErro.Execute();
    dm->rvprjErro.Close();
    bbVisualizar->setEnabled(true);
}

// The dialog is created for one modal run and deleted after it; its destructor clears
// fmConsultaDisquete if that still points at it.
void ShowConsultaDisquete(QWidget* parent) {
    auto* window = new TfmConsultaDisquete(parent);
    forms::ShowModal(window);
    delete window;
}
