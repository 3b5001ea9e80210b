/*
 * A dialog that lists the declaration files of one folder, either the transmit folder or the root
 * of drive A, with a state picture per line. It then acts on the selected line: sends it through
 * an external transmission program by way of a hand-off file, prints its receipt as a report,
 * consults it, or analyses it again. rows_ holds one TransmitRow per list item in the same order,
 * and SelectedIndex maps the list's selection into it. driveA_ picks the folder for the next
 * ListFolder and is reset afterwards, while lastListedA_ remembers where the current list came
 * from so actions can list the same place again. Print mode swaps the memo and the main button,
 * and the global fmTransmite holds the one live dialog.
 */
#include "declfile/transmite/ufmTransmite.h"

#include "declfile/ProgramWriterState.h"
#include "declfile/Windows1252.h"
#include "declfile/analis/ufmAnalis00.h"
#include "declfile/consulta/ufmConsultaDisquete.h"
#include "declfile/ugAnaliseEstrutura.h"
#include "declfile/ugDriveDisquete.h"
#include "listview/model/LumeColumn.h"
#include "listview/layout/LumeHeader.h"
#include "listview/qt/LumeImageList.h"
#include "listview/qt/LumeListviewWidget.h"
#include "platform/Digest.h"
#include "platform/db/DbError.h"
#include "platform/os/Drives.h"
#include "platform/os/Process.h"
#include "platform/os/SharedFolder.h"
#include "platform/report/ReportEngine.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/WizardPage.h"
#include "shell/LobrixCommand.h"
#include "shell/reports/udmRaveRelatorios.h"
#include "shell/ugExcecao.h"
#include "shell/ugDigitos.h"
#include "shell/ugFuncoes.h"
#include "shell/ProgramState.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <cerrno>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

// Cleared by the destructor only while it still points at that instance, and by the Show functions
// after their modal run.
TfmTransmite* fmTransmite = nullptr;

using namespace declfile;

namespace {

int anoBase() { return Program().AnoBase; }

// The certified path is used only when the certification box is ticked, and the plain path in
// every other case.
QString transmitterPath(bool certified) {
    return certified ? Program().CertifiedTransmitterPath : Program().TransmitterPath;
}

QPlainTextEdit* memo(QWidget* parent, const char* name, const QStringList& lines) {
    QPlainTextEdit* m = forms::PageMemo(parent, QString::fromLatin1(name), lines);
    // Caps each instruction memo so that the list below gets most of the height.
    m->setMaximumHeight(60);
    return m;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Without auto-default, a focused button does not become the dialog's default, so Enter does
    // not press it.
    b->setAutoDefault(false);
    return b;
}

// The four state pictures: written, transmitted, amendment, not analysed.
QImage statePicture(int index) {
    // index indexes this array directly, so it must be 0 to 3, the same four entries the image
    // list is built from.
    const QColor colours[4] = {QColor(0, 150, 0), QColor(0, 60, 200), QColor(200, 0, 0), QColor(128, 128, 128)};
    QImage image(16, 16, QImage::Format_ARGB32);
    // The whole square gets one solid background before the shape is drawn over it.
    image.fill(qRgb(255, 0, 255));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(colours[index]);
    // The amendment picture is a triangle, the not-analysed one a square, and every other state a
    // circle.
    if (index == kImgRetificadora)
        p.drawPolygon(QPolygon({QPoint(8, 1), QPoint(15, 14), QPoint(1, 14)}));
    else if (index == kImgNaoAnalisada)
        p.drawRect(2, 2, 12, 12);
    else
        p.drawEllipse(1, 1, 14, 14);
    return image;
}

// Why the hand-off file could not be put in place (`why`: errno then), in the
// program's words: another user's file there, a folder this user may not
// write, or anything else.
QString handOffRefusedText(const QString& handOff, os::PutOutcome put, int why) {
    // The message is shown with the full native path, but the advice names only the file name.
    const QString folder = QFileInfo(handOff).absolutePath();
    const QString shown = QDir::toNativeSeparators(handOff);
    struct stat there {};
    // "Another user's file" needs all of these: the put was refused for a file already there,
    // errno was EPERM or EACCES, the existing file could be examined, and its owner differs from
    // the effective user.
    const bool othersFile = put == os::PutOutcome::NotReplaced && (why == EPERM || why == EACCES) &&
                            os::SharedFolder::Open(folder).status(QFileInfo(handOff).fileName(), &there) &&
                            there.st_uid != ::geteuid();
    if (othersFile)
        return QStringLiteral("Não foi possível gravar o arquivo \"%1\": ele foi deixado por outro usuário deste "
                              "computador, e este usuário não pode substituí-lo.\nPeça a quem administra o computador "
                              "que apague o arquivo %2 e transmita novamente.")
            .arg(shown, QFileInfo(handOff).fileName());
    // Only a file that could not be made at all is checked against the folder's permissions.
    if (put == os::PutOutcome::NotMade && FolderRefusesThisUser(folder))
        return QStringLiteral("Não foi possível gravar o arquivo \"%1\": ").arg(shown) + FolderRefusedText(folder) +
               QStringLiteral(" e transmita novamente.");
    // Any other failure, with no reason given.
    return QStringLiteral("Não foi possível gravar o arquivo ") + shown + QStringLiteral(".");
}

}  // namespace

TfmTransmite::TfmTransmite(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      analyser_(std::make_unique<TAnaliseEstrutura>()) {
    setObjectName(QStringLiteral("fmTransmite"));
    setWindowTitle(QStringLiteral("Transmissão via Internet"));
    buildControls();
    forms::ScaleForm(this, QSize(900, 500), QSize(1020, 570));
    forms::CenterOnActivate(this);
    // The nine columns are made at once, and SizeColumns then fits them to their titles, since the
    // list is still empty.
    AddColumns(9);
    SizeColumns();

    connect(BitBtnA, &QPushButton::clicked, this, &TfmTransmite::BitBtnAClick);
    connect(BitBtnC, &QPushButton::clicked, this, &TfmTransmite::BitBtnCClick);
    connect(btnTransmite, &QPushButton::clicked, this, &TfmTransmite::btnTransmiteClick);
    connect(btnImprime, &QPushButton::clicked, this, &TfmTransmite::btnImprimeClick);
    connect(btnConsulta, &QPushButton::clicked, this, &TfmTransmite::btnConsultaClick);
    connect(btAnalise, &QPushButton::clicked, this, &TfmTransmite::btAnaliseClick);
    connect(btnCancelar, &QPushButton::clicked, this, &TfmTransmite::btnCancelarClick);
}

TfmTransmite::~TfmTransmite() {
    if (fmTransmite == this) fmTransmite = nullptr;
}

void TfmTransmite::buildControls() {
    auto* outer = new QVBoxLayout(this);
    memoTransmite = memo(this, "memoTransmite",
                         {QStringLiteral("Selecione a unidade de onde será feita a transmissão. Se disco flexível, "
                                         "coloque o disquete com a declaração na respectiva unidade. "),
                          QStringLiteral("Selecione a declaração que será transmitida. Clique no botão Transmitir.")});
    memoImprime = memo(this, "memoImprime",
                       {QStringLiteral("Selecione a unidade que contém o recibo de entrega da declaração. Se disco "
                                       "flexível, coloque o disquete com o recibo de declaração na respectiva "),
                        QStringLiteral("unidade. Selecione o recibo que será impresso. Clique no botão Imprimir.")});
    memoImprime->hide();
    outer->addWidget(memoTransmite);
    outer->addWidget(memoImprime);

    auto* drivesRow = new QHBoxLayout;
    BitBtnA = button(this, "BitBtnA", QStringLiteral("A:"));
    BitBtnC = button(this, "BitBtnC", QStringLiteral("C:"));
    drivesRow->addWidget(BitBtnA);
    drivesRow->addWidget(BitBtnC);
    drivesRow->addStretch();
    outer->addLayout(drivesRow);

    LumeListview1 = new lume::TLumeListview(this);
    LumeListview1->setObjectName(QStringLiteral("LumeListview1"));
    ImageList1 = new lume::LumeImageList(16, 16, this);
    for (int i = 0; i < 4; ++i) ImageList1->Add(statePicture(i));
    auto* core = LumeListview1->Core();
    core->SetView(lume::TLumeListStyle::elsReport);
    core->Header->SetVisible(true);
    core->Header->SetHeight(25);
    core->Selection()->FullRowSelect = true;
    core->Selection()->SetMultiSelect(false);
    core->Selection()->SetMouseButtonSelRect({lume::TLumeMouseButton::embLeft, lume::TLumeMouseButton::embRight});
    LumeListview1->SetImagesSmall(ImageList1);
    // Selection handlers: a line being selected enables the actions straight away.
    core->OnItemSelectionChanging = [this](lume::TLV*, lume::TLumeItem*, bool&) { SetActionsEnabled(true); };
    // A selection that goes leaves nothing to act on.
    core->OnItemSelectionChanged = [this](lume::TLV*, lume::TLumeItem*) {
        // After the change, only a selection that maps to a row keeps them enabled.
        SetActionsEnabled(SelectedIndex() >= 0);
    };
    outer->addWidget(LumeListview1, 1);

    auto* legend = new QHBoxLayout;
    const QString labels[4] = {QStringLiteral("Gravada"), QStringLiteral("Transmitida"),
                               QStringLiteral("Retificadora"), QStringLiteral("Não-Analisada")};
    for (int i = 0; i < 4; ++i) {
        auto* picture = new QLabel(this);
        // The legend uses pictures rendered from the same image list as the rows, so the two
        // always match.
        picture->setPixmap(QPixmap::fromImage(ImageList1->Rendered(i, false, 0)));
        auto* label = new QLabel(labels[i], this);
        label->setObjectName(QStringLiteral("laLegenda%1").arg(i));
        legend->addWidget(picture);
        legend->addWidget(label);
        legend->addSpacing(16);
    }
    legend->addStretch();
    outer->addLayout(legend);

    laStatus = new QLabel(QStringLiteral("Verificando arquivo ..."), this);
    laStatus->setObjectName(QStringLiteral("laStatus"));
    laStatus->hide();
    prCarregarArq = new QProgressBar(this);
    prCarregarArq->setObjectName(QStringLiteral("prCarregarArq"));
    prCarregarArq->setRange(0, 100);
    prCarregarArq->hide();
    outer->addWidget(laStatus);
    outer->addWidget(prCarregarArq);
    edtTexto = new QLineEdit(this);
    edtTexto->setObjectName(QStringLiteral("edtTexto"));
    edtTexto->hide();

    auto* actions = new QHBoxLayout;
    chkCertif = new QCheckBox(QStringLiteral("Transmitir com Certificação"), this);
    chkCertif->setObjectName(QStringLiteral("chkCertif"));
    actions->addWidget(chkCertif);
    actions->addStretch();
    btnTransmite = button(this, "btnTransmite", QStringLiteral("&Transmitir"));
    btnImprime = button(this, "btnImprime", QStringLiteral("&Imprime"));
    btnImprime->hide();  // in the same place, covered outside print mode
    btnConsulta = button(this, "btnConsulta", QStringLiteral("Consultar &Arquivo"));
    btAnalise = button(this, "btAnalise", QStringLiteral("A&nalisar Arquivo"));
    btnCancelar = button(this, "btnCancelar", QStringLiteral("&Cancelar"));
    for (QPushButton* b : {btnTransmite, btnImprime, btnConsulta, btAnalise, btnCancelar}) actions->addWidget(b);
    outer->addLayout(actions);
    // No line is selected yet.
    SetActionsEnabled(false);
}

void TfmTransmite::AddColumns(int count) {
    struct ColumnText {
        const char* caption;
        int width;
    };
    // Captions and widths in column order; any count above nine is ignored by the loop below.
    static const ColumnText columnTexts[9] = {{" ", 18},
                                  {"Nº CREA", 100},
                                  {"CNPJ/CEI do 1º Estabelecimento", 130},
                                  {"Prefixo", 45},
                                  {"Nº Sequencial do Arquivo", 70},
                                  {"Estabelecimentos", 70},
                                  {"Vínculos", 70},
                                  {" ", 18},
                                  {"Razão Social", 430}};
    auto* core = LumeListview1->Core();
    for (int i = 0; i < count && i < 9; ++i) {
        lume::TLumeColumn* column = core->Header->Columns->AddColumn();
        // The first width is replaced at once by the width from the table.
        column->SetWidth(150);
        column->SetCaption(QString::fromUtf8(columnTexts[i].caption));
        column->SetWidth(columnTexts[i].width);
        // The list is not sorted by a header click: an arrow would say it is,
        // and would cut the title the column was sized to.
        column->AutoToggleSort = false;
    }
}

void TfmTransmite::SizeColumns() {
    auto* core = LumeListview1->Core();
    // Each column ends as wide as its title plus margins, or wider when items are listed and the
    // control's own fit needs more. Example: a title 100 px wide gives 116; a fit of 90 keeps 116,
    // a fit of 140 gives 140.
    const QFontMetrics title(core->Header->Font);
    // The header draws its caption inside its borders and indents.
    constexpr int kTitleMargins = 16;
    const bool anyItem = core->Items().Count() > 0;
    for (int c = 0; c < core->Header->Columns->Count(); ++c) {
        lume::TLumeColumn* column = core->Header->Columns->At(c);
        int width = title.horizontalAdvance(column->Caption()) + kTitleMargins;
        if (anyItem) {
            column->AutoSizeToFit();  // the control's own measure of images and captions
            width = std::max(width, column->Width());
        }
        column->SetWidth(width);
    }
}

void TfmTransmite::SetPrintMode() {
    // The flag also stops showEvent from listing a freshly written file.
    printMode_ = true;
    setWindowTitle(QStringLiteral("Imprimir Protocolo de Transmissão"));
    memoImprime->show();
    memoTransmite->hide();
    btnTransmite->hide();
    chkCertif->hide();  // nothing is sent from here
    btnImprime->show();
}

namespace {
// The main window the last written file was handed over through: the hand
// over lives no longer than that window.
QPointer<QObject>& writtenFileHandedOver() {
    // A QPointer turns null when its window is destroyed, so a hand-over cannot outlive the main
    // window.
    static QPointer<QObject> handedTo;
    return handedTo;
}
}  // namespace

// Records the main window so that the next time the dialog is shown it lists the written file.
void HandOverWrittenFile() { writtenFileHandedOver() = LobrixMainWindow(); }

void TfmTransmite::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Show events from the window system, such as a restore, do not reselect or relist.
    if (event->spontaneous()) return;
    SetActionsEnabled(SelectedIndex() >= 0);
    // The hand-over is taken and cleared in one step, so it acts on at most one show.
    const QPointer<QObject> handedTo = std::exchange(writtenFileHandedOver(), nullptr);
    if (handedTo && handedTo.data() == LobrixMainWindow() && !printMode_) {
        // The file was just written: its place is listed without asking.
        const QString written = WriterStateFromProgram().ArquivoGerado;
        const QString rootA = drives::RootFolder(QLatin1Char('A'));
        // The file is listed from drive A when its path lies under A's root, and from the transmit
        // folder otherwise.
        driveA_ = !rootA.isEmpty() && written.startsWith(rootA);
        ListFolder(written);
    }
}

void TfmTransmite::closeEvent(QCloseEvent* event) {
    // While a consultation runs, closing is refused and turned into a cancel request; the user
    // must close again once it has stopped.
    if (analysisRunning_) {
        event->ignore();
        btnCancelarClick();
        return;
    }
    Program().AssistenteImpressaoAberto = 0;
    // The wizard opened later from the main window offers its file choice again.
    AnaliseViaTransmissao = 0;
    QDialog::closeEvent(event);
}

int TfmTransmite::SelectedIndex() const {
    lume::TLumeItem* item = LumeListview1->Core()->Selection()->First();
    if (!item) return -1;
    const int index = item->Index();
    // Returns -1 when nothing is selected or when the item has no matching row.
    return index >= 0 && index < rows_.size() ? index : -1;
}

QStringList TfmTransmite::Paths() const {
    QStringList paths;
    for (const TransmitRow& row : rows_) paths << row.path;
    return paths;
}

void TfmTransmite::SetActionsEnabled(bool enabled) {
    for (QPushButton* b : {btnTransmite, btnImprime, btnConsulta, btAnalise}) b->setEnabled(enabled);
}

void TfmTransmite::ClearList() {
    // Rows and items are cleared together so indexes stay paired.
    rows_.clear();
    LumeListview1->Core()->Items().Clear();
    SetActionsEnabled(false);
}

void TfmTransmite::BitBtnCClick() { ListFolder(); }

void TfmTransmite::ListFolder(const QString& chosen) {
    // The drive buttons stay off while the list is rebuilt, so a second listing cannot start in
    // the middle.
    BitBtnC->setEnabled(false);
    BitBtnA->setEnabled(false);
    // driveA_ is read once here and reset below; lastListedA_ keeps the answer for later
    // relisting.
    const bool fromA = driveA_;
    const QString folder = fromA ? drives::RootFolder(QLatin1Char('A')) : TransmitFolder();
    ClearList();
    auto* core = LumeListview1->Core();
    core->BeginUpdate(true);
    const TransmitListing listing = ListTransmitFiles(folder, anoBase());
    for (const TransmitRow& row : listing.rows) {
        lume::TLumeItem* item = core->Items().Add();
        // A TransmitRow has nine column texts, one per list column.
        for (int c = 0; c < 9; ++c) {
            // Trailing blanks of a fixed-width field would only cost width.
            QString text = row.columns[c];
            while (text.endsWith(QLatin1Char(' '))) text.chop(1);
            // Empty texts are left unset rather than written as captions.
            if (!text.isEmpty()) item->SetCaptions(c, text);
        }
        // Column 0 shows the state picture; column 7 shows the amendment picture only for
        // amendment rows.
        item->SetImageIndexes(0, row.state);
        if (row.amendment) item->SetImageIndexes(7, kImgRetificadora);
        rows_.append(row);
    }
    core->EndUpdate(true);
    SizeColumns();
    driveA_ = false;
    lastListedA_ = fromA;
    // Whatever was selected before is gone with the old list.
    SetActionsEnabled(false);
    // With no declaration found, the warning names the base year and the list is emptied.
    if (!listing.anyFound) {
        msg::ShowWarning(QStringLiteral("Unidade não contém declaração do Lobrix") + QString::number(anoBase()) +
                         QStringLiteral("."));
        ClearList();
    } else if (listing.writeInterrupted) {
        msg::ShowWarning(InterruptedWriteText());
    }
    // The file the user has just written or sent selected and focused, or
    // else the first, so that a keyboard user reaches every action (the
    // list's first key would only show the focus).
    if (core->Items().Count() > 0) {
        int index = 0;
        for (int i = 0; !chosen.isEmpty() && i < rows_.size(); ++i)
            if (QFileInfo(rows_.at(i).path) == QFileInfo(chosen)) index = i;
        lume::TLumeItem* item = core->Items()[index];
        item->SetSelected(true);
        item->SetFocused(true);
        item->MakeVisible(lume::emvAuto);
        SetActionsEnabled(SelectedIndex() >= 0);
    }
    BitBtnC->setEnabled(true);
    BitBtnA->setEnabled(true);
}

void TfmTransmite::BitBtnAClick() {
    // Set before waiting, so that ListFolder reads drive A; reset on failure so later listings use
    // the transmit folder.
    driveA_ = true;
    if (WaitForDiskette(QLatin1Char('A')) && DriveHasEntries(QLatin1Char('A'), EntryKinds::FilesAndFolders)) {
        ListFolder();
        return;
    }
    driveA_ = false;
    ClearList();
    msg::ShowWarning(QStringLiteral("Unidade não contém declaração."));
}

void TfmTransmite::btnTransmiteClick() {
    const int i = SelectedIndex();
    if (i < 0) return;
    const int state = rows_.at(i).state;
    // Files already transmitted and files not yet analysed are refused before any other check.
    if (state == kImgTransmitida) {
        msg::ShowWarning(QStringLiteral("Declaração já transmitida."));
        return;
    }
    if (state == kImgNaoAnalisada) {
        msg::ShowWarning(QStringLiteral("A Declaração ainda não foi Analisada. Clique no Botão \"Analisar Arquivo\" "
                                        "para validar a declaração"));
        return;
    }
    const QString path = rows_.at(i).path;
    // The file name must take the last 32 characters: a fixed prefix followed by the base year,
    // ending in ".dec"; a shorter path is refused.
    const QString tail = path.right(32);
    if (path.size() < 32 || !tail.startsWith(QStringLiteral("Zuvo") + QString::number(anoBase())) ||
        !tail.endsWith(QLatin1String(".dec"))) {
        msg::ShowError(QStringLiteral("A declaração não pode ser transmitida: nome do arquivo fora do padrão. Gere o "
                                      "arquivo novamente para transmissão."));
        return;
    }
    const bool certified = chkCertif->isChecked();
    // program is the transmitter picked by the box; installed always looks at the plain one.
    const QString program = os::FindProgram(transmitterPath(certified));
    const bool installed = !os::FindProgram(transmitterPath(false)).isEmpty();
    // The program may run as root: a transmission program another user could
    // have put in place is not started, nor handed anything.
    if (installed && !program.isEmpty()) {
        // When the program's path can be changed by other users, it is neither started nor given a
        // hand-off file.
        if (const auto changeable = os::OthersMayChange(os::LocalPath(QStringLiteral("C:\\")), program)) {
            msg::ShowError(QStringLiteral("O ZuvoNet%1 não foi iniciado: ").arg(anoBase()) +
                           os::OthersMayChangeText(*changeable) + QStringLiteral(" e transmita novamente."));
            return;
        }
    }
    // True when certification was asked for but that program was not found.
    const bool noCertification = certified && program.isEmpty();
    // Left empty when the certification cannot be had, as it always was.
    const QByteArray line =
        noCertification ? QByteArray() : QFile::encodeName(path) + (certified ? "1" : "2") + "\r\n";
    const QFileInfo handOff(os::LocalPath(QStringLiteral("C:\\Zuvonet.ini")));
    const os::SharedFolder handOffFolder = os::SharedFolder::Open(handOff.absolutePath());
    struct stat handedOff {};
    // The writer succeeds only if every byte was written; handedOff receives the placed file's
    // status for the later removal.
    const os::PutOutcome put = handOffFolder.putFile(
        handOff.fileName(), [&line](QIODevice& out) { return out.write(line) == line.size(); }, &handedOff);
    if (put != os::PutOutcome::Put) {
        // errno is read at once, before other calls can change it.
        const int why = errno;
        msg::ShowError(handOffRefusedText(handOff.absoluteFilePath(), put, why));
        return;
    }
    if (noCertification) {
        msg::ShowError(QStringLiteral("Sua versão do ZuvoNet não tem suporte à certificação digital.\n\r") +
                       QStringLiteral("Faça a cópia (download) da versão mais recente, instale em seu computador "
                                      "e tente novamente."));
        return;
    }

    if (installed) {
        // A receipt already there is an invalid one (a valid one marks the
        // file transmitted): only a new receipt tells what this run did.
        const ReceiptFile before = ReadReceipt(path).file;
        const os::ExecOutcome outcome = os::ExecAndWaitOutcome(transmitterPath(certified), program);
        // The transmission program has ended, its hand-off read. It goes, or
        // in a folder shared with the sticky bit no other user could put his
        // own in its place.
        handOffFolder.removeFileIfSame(handOff.fileName(), handedOff);
        driveA_ = lastListedA_;
        // Relists the same place with the sent file selected, so its new state shows before the
        // report.
        ListFolder(path);
        ReportTransmission(path, before, outcome);
        return;
    }
    // Reached when the plain transmitter is not installed.
    const QString nl = QStringLiteral("\n\r");
    msg::ShowWarning(QStringLiteral("A transmissão da declaração via internet é feita com a utilização") + nl +
                     QStringLiteral("do programa ZuvoNet") + QString::number(anoBase()) +
                     QStringLiteral(", não encontrado nesse computador.") + nl +
                     QStringLiteral("Faça a cópia do programa(download) e instale em seu computador.") + nl + nl +
                     QStringLiteral("Ao enviar a declaração, o protocolo de entrega será automaticamente") + nl +
                     QStringLiteral("gravado no disco rígido ou disquete."));
}

void TfmTransmite::ReportTransmission(const QString& path, const ReceiptFile& receiptBefore,
                                      const os::ExecOutcome& outcome) {
    // The listing that follows the run has read the receipt; a file it no
    // longer lists has its receipt read here.
    const QStringList paths = Paths();
    const qsizetype listed = paths.indexOf(path);
    // The row's receipt from the relisting is reused when the file is still listed; otherwise the
    // receipt is read afresh.
    const ReceiptReading after = listed >= 0 ? rows_.at(listed).receipt : ReadReceipt(path);
    const ReceiptFile& receipt = after.file;
    // Only a receipt that exists and differs from the one before the run counts as this run's
    // result; its check is ignored otherwise.
    const bool newReceipt = receipt.exists && receipt != receiptBefore;
    const ReceiptCheck check = newReceipt ? after.check : ReceiptCheck::None;
    if (check == ReceiptCheck::Valid) return;  // the list shows it "Transmitida"
    const QString name = QFileInfo(path).fileName();
    const QString program = QStringLiteral("ZuvoNet") + QString::number(anoBase());
    // A program that never started gets its own message, without the unconfirmed advice.
    if (!outcome.started) {
        msg::ShowWarning(QStringLiteral("A declaração \"") + name + QStringLiteral("\" não foi transmitida: o ") +
                         program + QStringLiteral(" não pôde ser iniciado.\rA declaração continua Gravada."));
        return;
    }
    // How the transmission program ended: only it knows what it sent.
    QString ending;
    // A crash takes precedence over the exit code; exit code 0 counts as a plain ending.
    if (outcome.crashed)
        ending = QStringLiteral("O ") + program + QStringLiteral(" foi interrompido antes de terminar");
    else if (outcome.exitCode != 0)
        ending = QStringLiteral("O ") + program + QStringLiteral(" terminou com erro (código %1)").arg(outcome.exitCode);
    else
        ending = QStringLiteral("O ") + program + QStringLiteral(" terminou");
    const QString unconfirmed =
        QStringLiteral("\rNão é possível confirmar a transmissão: a declaração continua Gravada. Verifique no ") +
        program + QStringLiteral(" se ela foi recebida antes de transmiti-la novamente.");
    // An empty new receipt, a new receipt failing its check, and no new receipt each get their own
    // message, all ending with the unconfirmed advice.
    if (newReceipt && receipt.bytes.isEmpty()) {
        msg::ShowWarning(ending + QStringLiteral(" e gravou um recibo de entrega vazio para a declaração \"") + name +
                         QStringLiteral("\".") + unconfirmed);
        return;
    }
    if (newReceipt) {
        msg::ShowWarning(ending + QStringLiteral(" e o recibo de entrega gravado para a declaração \"") + name +
                         QStringLiteral("\" não a confirma: ") + ReceiptProblemText(check) + QLatin1Char('.') +
                         unconfirmed);
        return;
    }
    msg::ShowWarning(ending + QStringLiteral(" sem gravar o recibo de entrega da declaração \"") + name +
                     QStringLiteral("\".") + unconfirmed);
}

// Only counts of 4 to 6 digits get one dot before the last three. Examples: "12345" gives
// "12.345", "-1234" gives "-1.234", "1234567" stays as it is, "000123" gives "123".
QString TfmTransmite::FormatThousands(const QString& text) {
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    // A count that is not a number is shown as it was read.
    if (!ok) return text;
    QString digits = QString::number(value);
    const int n = value < 0 ? digits.size() - 1 : digits.size();
    if (n >= 4 && n <= 6) digits.insert(digits.size() - 3, QLatin1Char('.'));
    return digits;
}

void TfmTransmite::btnImprimeClick() {
    const int i = SelectedIndex();
    if (i < 0) return;
    // The receipt is read again: it may have changed since the listing.
    const ReceiptReading receipt = ReadReceipt(rows_.at(i).path);
    // Printing needs both the listed state "transmitted" and a valid check on the receipt read
    // just now.
    if (rows_.at(i).state != kImgTransmitida || receipt.check != ReceiptCheck::Valid) {
        const QString problem = ReceiptProblemText(receipt.check);
        msg::ShowWarning(problem.isEmpty() ? QStringLiteral("Declaração não transmitida.")
                                           : QStringLiteral("Declaração não transmitida: ") + problem +
                                                 QLatin1Char('.'));
        return;
    }
    const QByteArray& line = receipt.line;
    // The hidden edit keeps the first 100 bytes of the receipt line, read as Latin-1.
    edtTexto->setText(QString::fromLatin1(line.left(100)));
    // Disabled while the report runs, so it cannot be started twice.
    btnImprime->setEnabled(false);
    GeraRelatorio(cp1252::Decode(line));
    btnImprime->setEnabled(true);
}

void TfmTransmite::GeraRelatorio(const QString& line) {
    TdmRaveRelatorios* dm = dmRaveRelatorios;
    if (!dm) return;
    if (!report::IsPrinterInstalled()) {
        msg::ShowWarning(QStringLiteral("Não há impressoras instaladas."));
        // With no printer, the report still runs, but the preview cannot print.
        dm->RvSystem1.allowPrintFromPreview = false;
    }
    // Positions are 1-based, as in the receipt layout: field(10, 14) is the 14 characters from
    // index 9.
    auto field = [&line](int from, int length) { return line.mid(from - 1, length); };
    QString crea = PrefixedReceiptNumber(line);
    // The receipt's prefixed number is used when there is one; otherwise the first nine
    // characters.
    if (crea.isEmpty()) crea = field(1, 9);
    const QString inscription = field(10, 14);
    // The inscription is formatted with kind "1" when it passes the strict check, and kind "3"
    // otherwise.
    const QString cnpj = IsValidCnpjStrict(inscription) ? FormatInscricao(inscription, QStringLiteral("1"))
                                                        : FormatInscricao(inscription, QStringLiteral("3"));
    const QString date = field(45, 8);
    const QString time = field(53, 4);
    QStringList groups;
    const QString hash = field(59, 32);
    // The 32-character hash is split into eight groups of four, joined with dots.
    for (int g = 0; g < 8; ++g) groups << hash.mid(g * 4, 4);
    report::ReportProject& project = dm->RvProject2;
    project.SetParam(QStringLiteral("AnoBase"), QString::number(anoBase()));
    project.SetParam(QStringLiteral("CREA"), crea);
    project.SetParam(QStringLiteral("CNPJ"), cnpj);
    project.SetParam(QStringLiteral("QtdVinc"), FormatThousands(field(39, 6)));
    project.SetParam(QStringLiteral("QtdEstab"), FormatThousands(field(34, 5)));
    project.SetParam(QStringLiteral("CRCArqZuvo"), field(24, 10));
    // The eight date characters are split 2/2/4 with slashes and followed by " às "; the four time
    // characters are split 2:2.
    project.SetParam(QStringLiteral("Data"), date.mid(0, 2) + QStringLiteral("/") + date.mid(2, 2) +
                                                 QStringLiteral("/") + date.mid(4, 4) + QStringLiteral(" às "));
    project.SetParam(QStringLiteral("Hora"), time.mid(0, 2) + QStringLiteral(":") + time.mid(2, 2));
    project.SetParam(QStringLiteral("Hash"), groups.join(QLatin1Char('.')));
    project.SetParam(QStringLiteral("CRCRecibo"), field(91, 10));
    if (project.SelectReport(QStringLiteral("Transmissao"))) project.Execute();
}

void TfmTransmite::btnConsultaClick() {
    const int i = SelectedIndex();
    if (i < 0) return;
    ConsultFile(rows_.at(i).path);
}

void TfmTransmite::ConsultFile(const QString& path) {
    // Everything but Cancel is off while the file is analysed.
    for (QWidget* w : {static_cast<QWidget*>(BitBtnA), static_cast<QWidget*>(BitBtnC),
                       static_cast<QWidget*>(btnTransmite), static_cast<QWidget*>(btnConsulta),
                       static_cast<QWidget*>(btAnalise)})
        w->setEnabled(false);
    // Repaints now so the disabled buttons show before the long analysis blocks.
    repaint();
    prCarregarArq->show();
    laStatus->show();
    // Lets Cancel and closing reach the analyser instead of closing the dialog.
    analysisRunning_ = true;
    // The error value stands if analysis throws before it can return.
    int result = kAnaliseComErro;
    int establishments = 0, contracts = 0;
    bool failed = false;
    try {
        // The host ties the analyser's progress to the bar only for the length of the call.
        forms::ProgressBarHost host(prCarregarArq);
        result = analyser_->AnalyseFile(path, quint16(anoBase()), host,
                                        ProgramDirectory() + QStringLiteral("Dados"), false, establishments,
                                        contracts, false);
    } catch (const db::DbError& error) {
        failed = true;
        msg::ShowWarning(QStringLiteral("Não foi possível carregar o arquivo para consulta:\r") + EngineErrorDetail(error));
    }
    BitBtnA->setEnabled(true);
    BitBtnC->setEnabled(true);
    SetActionsEnabled(SelectedIndex() >= 0);
    analysisRunning_ = false;
    laStatus->hide();
    prCarregarArq->setValue(0);
    prCarregarArq->hide();
    // A load failure, an interrupted run or a failed copy shows no consultation.
    if (failed || (result & kAnaliseInterrompida) || result == kAnaliseFalhaCopia) return;
    // An analysis with errors opens the consultation flagged for errors.
    if (result & kAnaliseComErro) {
        Program().ConsultaComErros = 1;
        TfmConsultaDisquete consultation(this);
        forms::ShowModal(&consultation);
        return;
    }
    // A clean analysis shows the consultation pages under the file's receipt code.
    Program().CreaRelatorio = TransmittedReceiptCode(path);
    TfmConsultaDisquete consultation(this);
    consultation.ShowConsultationPages();
}

void TfmTransmite::btAnaliseClick() {
    const int i = SelectedIndex();
    if (i < 0) return;
    const int state = rows_.at(i).state;
    // The flag stays set through the analyser; closing or cancelling this dialog clears it.
    AnaliseViaTransmissao = 1;
    // A file not yet analysed is analysed without asking, and its actions are off meanwhile; an
    // analysed one needs a yes first.
    if (state == kImgNaoAnalisada) {
        for (QPushButton* b : {btnTransmite, btAnalise, btnConsulta}) b->setEnabled(false);
    } else if (!msg::AskYesNo(QStringLiteral("O Arquivo selecionado já foi analisado. Deseja executar mesmo assim?"))) {
        return;
    }
    ShowAnalisador(this, rows_.at(i).path);
    // Relists the place the current list came from; with no chosen path, the first line is
    // selected.
    driveA_ = lastListedA_;
    ListFolder();
}

void TfmTransmite::btnCancelarClick() {
    AnaliseViaTransmissao = 0;
    // During a consultation, Cancel only stops the analyser and leaves the dialog open.
    if (analysisRunning_) {
        analyser_->Cancel();
        return;
    }
    Program().AssistenteImpressaoAberto = 0;
    done(QDialog::Rejected);
}

void ShowTransmite(QWidget* parent) {
    // Any earlier instance is deleted first, so one dialog exists at a time.
    delete fmTransmite;
    fmTransmite = new TfmTransmite(parent);
    forms::ShowModal(fmTransmite);
    // Deleted once the modal run returns, and the global is cleared with it.
    delete fmTransmite;
    fmTransmite = nullptr;
}

void ShowProtocoloTransmissao(QWidget* parent) {
    delete fmTransmite;
    fmTransmite = new TfmTransmite(parent);
    // Print mode is set before showing, so showEvent does not list a just-written file.
    fmTransmite->SetPrintMode();
    forms::ShowModal(fmTransmite);
    delete fmTransmite;
    fmTransmite = nullptr;
}
