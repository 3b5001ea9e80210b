/*
 * Builds the main window: a menu bar and a tool row whose items all go through one table of
 * command entries keyed by command. The body holds a picture, a clickable address and a hidden
 * edit used to start transmission later. Each entry can hold a menu action, a tool button and a
 * handler registered from outside, plus flags saying whether the command is built in, needs stored
 * establishments, or should refresh the command states afterwards. ControlaBotoes asks the
 * database whether any establishment exists for the declaration year or the year after, and
 * updateCommandStates enables or disables each widget from that answer and from the handlers. A
 * global pointer to the first window built lets free functions run commands without holding the
 * window.
 */
#include "shell/ufmLOBRIX.h"

#include "platform/ui/LobrixApplication.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MessageService.h"
#include "shell/ProgramState.h"
#include "shell/UdmLobrix.h"
#include "shell/udmEntradaDados.h"
#include "shell/helpmenu/Ufmpesq.h"
#include "shell/startup/ufmGeraIndice.h"
#include "shell/helpmenu/ufmInicioRegras.h"
#include "shell/helpmenu/ufmSobre.h"
#include "shell/startup/ufmSplash.h"
#include "shell/ugExcecao.h"
#include "shell/ugHtmlHelpAPI.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QFontMetrics>
#include <QToolButton>
#include <algorithm>
#include <QUrl>
#include <QVBoxLayout>

// Set by the first window constructed and cleared by its destructor; the free functions at the end
// do nothing while it is null.
TfmLOBRIX* fmLOBRIX = nullptr;

namespace {

// The years of the import commands and of the print wizard are constants of
// this version, not derived from the base year.
constexpr int kAnoAnterior = 2008;
constexpr int kAnoAtual = 2009;

// Puts the access-key marker before the last digit: 2009 becomes 200&9, so the caption reads 2009
// with the 9 as its keyboard mnemonic.
QString yearWithAccessKey(int year) {
    const QString y = QString::number(year);
    return y.left(3) + QLatin1Char('&') + y.mid(3);
}

// A command on the menu bar itself: the bar lets go of its item before the
// command's modal window opens, not when the mouse next moves; as when the
// pointer leaves the bar, so that it does not stay in the state of an open
// menu (as setActiveAction(nullptr) leaves it), in which the next move of the
// pointer over it opens a menu and the user's click on that menu closes it.
void letGoOfItem(QMenuBar* bar) {
    // The event is sent, not posted, so the bar has already reset before the caller goes on to
    // open the command's window.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(bar, &leave);
}

}  // namespace

// Texts naming the two fixed import years, such as Atual - Ano 2009.
QString TfmLOBRIX::ImportAnteriorText() { return QStringLiteral("Anterior - Ano ") + QString::number(kAnoAnterior); }
QString TfmLOBRIX::ImportAtualText() { return QStringLiteral("Atual - Ano ") + QString::number(kAnoAtual); }
// The address shown under the picture; eventFilter opens it when the label is clicked.
QString TfmLOBRIX::WebAddress() { return QStringLiteral("http://www.zuvo.gov.br"); }

TfmLOBRIX::TfmLOBRIX(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("fmLOBRIX"));
    // Only the first window becomes the global one, so a second window never takes over the free
    // functions.
    if (!fmLOBRIX) fmLOBRIX = this;
    appguard::SetExceptionHandler(&TfmLOBRIX::LOBRIXExcecaoGeral);

    // 'S' marks that the first activation has not happened yet; changeEvent switches it to 'N'.
    FirstActivation = QLatin1Char('S');

    // The order matters. buildBody creates Panel1, which buildToolBar fills, and buildToolBar ends
    // with applyImportCaptions, which needs the menu actions that buildMenus created. The final
    // updateCommandStates enables only commands that are built in or already have a handler,
    // subject to the establishment rule.
    buildMenus();
    buildBody();
    buildToolBar();
    updateCommandStates();

    move(0, 0);
    // Scaled from an 800 by 600 layout to the size named kMainWindowWideSize.
    forms::ScaleForm(this, QSize(800, 600), forms::kMainWindowWideSize);
}

TfmLOBRIX::~TfmLOBRIX() {
    if (fmLOBRIX == this) fmLOBRIX = nullptr;
}

// Indexing the table inserts an empty entry the first time a command is seen, which is how
// buildMenus and buildToolBar create the entries.
TfmLOBRIX::CommandEntry& TfmLOBRIX::entry(LobrixCommand command) { return commands_[int(command)]; }

// Unlike entry, this never inserts; it returns null for a command that has neither a menu item nor
// a button.
const TfmLOBRIX::CommandEntry* TfmLOBRIX::findEntry(LobrixCommand command) const {
    auto it = commands_.constFind(int(command));
    return it == commands_.constEnd() ? nullptr : &it.value();
}

void TfmLOBRIX::buildMenus() {
    using C = LobrixCommand;
    // refresh makes RunCommand call ControlaBotoes after the command runs. declaration makes the
    // command depend on at least one establishment being stored. The action's object name comes
    // from name and its text from caption.
    auto add = [this](QMenu* menu, C command, const QString& name, const QString& caption, bool refresh = false,
                      bool declaration = false) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [this, command] { RunCommand(command); });
        CommandEntry& e = entry(command);
        e.action = a;
        e.refresh = refresh;
        e.declaration = declaration;
        return a;
    };

    QMenuBar* bar = menuBar();
    QMenu* declaracao = bar->addMenu(QStringLiteral("&Declaração"));
    declaracao->setObjectName(QStringLiteral("mnDeclaracao"));
    add(declaracao, C::Nova, "miNova", QStringLiteral("&Nova..."), true)->setStatusTip(QStringLiteral("Nova Declaração"));
    add(declaracao, C::Abrir, "miAbrir", QStringLiteral("&Abrir..."), true, true);
    add(declaracao, C::Excluir, "miExcluir", QStringLiteral("&Excluir..."), true, true);
    declaracao->addSeparator();
    add(declaracao, C::VerInco, "miVerInco", QStringLiteral("&Verificar Inconsistências das Declarações ..."), false,
        true);
    declaracao->addSeparator();
    add(declaracao, C::Resp, "miResp", QStringLiteral("&Dados Responsável ..."));
    add(declaracao, C::Gravar, "miGravar", QStringLiteral("&Gravar Declaração..."), false, true);
    add(declaracao, C::ConsDisq, "miConsDisq", QStringLiteral("&Consulta Arquivo do Ano"));
    declaracao->addSeparator();
    add(declaracao, C::Retif, "miRetif", QStringLiteral("Gravar &Retificação da Declaração..."), false, true);
    declaracao->addSeparator();
    add(declaracao, C::Transmite, "miTransmite", QStringLiteral("&Transmitir Declaração"));
    declaracao->addSeparator();
    QMenu* imprimir = declaracao->addMenu(QStringLiteral("&Imprimir..."));
    imprimir->setObjectName(QStringLiteral("mnImprimir"));
    miImprimirDeclaracao_ =
        add(imprimir, C::ImprimirDeclaracao, "miImprimirDeclaracao", QStringLiteral("Declaração"), false, true);
    add(imprimir, C::ImprimirProtocolo, "miImprimirProtocolo", QStringLiteral("Protocolo de Transmissão"));
    declaracao->addSeparator();
    QMenu* importar = declaracao->addMenu(QStringLiteral("Im&portar..."));
    importar->setObjectName(QStringLiteral("mnImportar"));
    // Created without captions; applyImportCaptions later gives them their year texts.
    add(importar, C::ImpAnoAnterior, "miImpAnoAnterior", QString(), true);
    add(importar, C::ImpAnoAtual, "miImpAnoAtual", QString(), true);
    declaracao->addSeparator();
    add(declaracao, C::Sair, "miSair", QStringLiteral("&Sair"));
    // builtIn lets runBuiltIn handle the command when no handler is registered, and keeps the
    // command enabled without one.
    entry(C::Sair).builtIn = true;

    // A top-level item that acts by itself, without a menu below it.
    QAction* analisador = bar->addAction(QStringLiteral("&Analisador"));
    analisador->setObjectName(QStringLiteral("miAnalisador"));
    // Wired by hand instead of through add, so that the bar lets go of the item before the command
    // runs. For the same reason its entry gets the action and the refresh flag directly.
    connect(analisador, &QAction::triggered, this, [this, bar] {
        letGoOfItem(bar);
        RunCommand(LobrixCommand::Analisador);
    });
    entry(C::Analisador).action = analisador;
    entry(C::Analisador).refresh = true;

    QMenu* utilitarios = bar->addMenu(QStringLiteral("&Utilitários"));
    utilitarios->setObjectName(QStringLiteral("mnUtilitarios"));
    QMenu* copia = utilitarios->addMenu(QStringLiteral("Cópia de &Segurança"));
    copia->setObjectName(QStringLiteral("mnCopiaSeguranca"));
    add(copia, C::BackupGravar, "miBackupGravar", QStringLiteral("&Gravar"), false, true);
    add(copia, C::BackupRestaurar, "miBackupRestaurar", QStringLiteral("&Restaurar"), true);
    add(utilitarios, C::IndexarArquivos, "miIndexarArquivos", QStringLiteral("&Indexar Arquivos"));
    entry(C::IndexarArquivos).builtIn = true;
    add(utilitarios, C::Particionar, "miParticionar", QStringLiteral("&Particionar Arquivo"));

    QAction* pesquisa = bar->addAction(QStringLiteral("&Pesquisa"));
    pesquisa->setObjectName(QStringLiteral("miPesquisa"));
    pesquisa->setStatusTip(QStringLiteral("Pesquisa de satisfação"));
    // The survey item starts hidden, as does its button. Being built in, it can still run through
    // RunLobrixCommand.
    pesquisa->setVisible(false);
    connect(pesquisa, &QAction::triggered, this, [this, bar] {
        letGoOfItem(bar);
        RunCommand(LobrixCommand::Pesquisa);
    });
    entry(C::Pesquisa).action = pesquisa;
    entry(C::Pesquisa).builtIn = true;

    QMenu* ajuda = bar->addMenu(QStringLiteral("A&juda"));
    ajuda->setObjectName(QStringLiteral("mnAjuda"));
    // F1 opens help from anywhere in the window through this action's shortcut.
    add(ajuda, C::Ajuda, "miAjuda", QStringLiteral("&Ajuda do LOBRIX"))->setShortcut(QKeySequence(Qt::Key_F1));
    entry(C::Ajuda).builtIn = true;
    add(ajuda, C::InformacoesUteis, "miInformacoesUteis", QStringLiteral("&Informações Úteis"));
    entry(C::InformacoesUteis).builtIn = true;
    add(ajuda, C::ComoFazer, "miComoFazer", QStringLiteral("&Como Fazer Para ..."));
    entry(C::ComoFazer).builtIn = true;
    QMenu* layout = ajuda->addMenu(QStringLiteral("&Layout Arquivo ZUVO"));
    layout->setObjectName(QStringLiteral("mnLayout"));
    layout->menuAction()->setStatusTip(QStringLiteral("Emite a especificação do arquivo Zuvo98"));
    add(layout, C::VisualizarCartela, "miVisualizarCartela", QStringLiteral("&Visualizar Cartela"));
    add(layout, C::EmitirCartela, "miEmitirCartela", QStringLiteral("&Emitir Cartela"));
    ajuda->addSeparator();
    add(ajuda, C::Sobre, "miSobre", QStringLiteral("&Sobre o LOBRIX"));
    entry(C::Sobre).builtIn = true;
}

// Lays out the body as a column: the sunken tool panel, the picture, and the address label beneath
// it.
void TfmLOBRIX::buildBody() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnFundo"));
    central->setAutoFillBackground(true);
    QPalette pal = central->palette();
    pal.setColor(QPalette::Window, QColor(0, 128, 128));  // teal
    central->setPalette(pal);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);

    Panel1 = new QFrame(central);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setAutoFillBackground(true);
    QPalette panel = Panel1->palette();
    panel.setColor(QPalette::Window, QColor(212, 208, 200));
    Panel1->setPalette(panel);
    QFont bold = Panel1->font();
    bold.setBold(true);
    Panel1->setFont(bold);
    column->addWidget(Panel1);

    Image1 = new QLabel(central);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(LobrixPicture(QSize(386, 251)));
    Image1->setAlignment(Qt::AlignCenter);
    // Stretch factor 1 gives the picture all the height that the panel and the label do not use.
    column->addWidget(Image1, 1);

    URLLabel = new QLabel(WebAddress(), central);
    URLLabel->setObjectName(QStringLiteral("URLLabel"));
    QFont underlined = URLLabel->font();
    underlined.setUnderline(true);
    URLLabel->setFont(underlined);
    QPalette silver = URLLabel->palette();
    silver.setColor(QPalette::WindowText, QColor(192, 192, 192));
    URLLabel->setPalette(silver);
    URLLabel->setCursor(Qt::PointingHandCursor);
    URLLabel->setAlignment(Qt::AlignCenter);
    // The filter turns a mouse release on the label into opening the address.
    URLLabel->installEventFilter(this);
    column->addWidget(URLLabel);

    // Hidden hand-over from the wizards' last pages to the transmission window.
    edTrans = new QLineEdit(central);
    edTrans->setObjectName(QStringLiteral("edTrans"));
    edTrans->setVisible(false);
    // The filter watches edTrans for focus; see eventFilter and TransmitWhenActive.
    edTrans->installEventFilter(this);

    setCentralWidget(central);
}

void TfmLOBRIX::buildToolBar() {
    using C = LobrixCommand;
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(1);
    // Each button is connected to RunCommand and stored in its command's entry. Icon buttons are
    // 34 by 34 pixels; a caption replaces the icon, as on the two import-year buttons.
    auto add = [this, row](C command, const QString& name, const QString& hint, QStyle::StandardPixmap icon,
                           const QString& caption = QString()) {
        auto* b = new QToolButton(Panel1);
        b->setObjectName(name);
        b->setFixedSize(34, 34);
        b->setAutoRaise(true);
        b->setToolTip(hint);
        if (caption.isEmpty()) {
            b->setIcon(style()->standardIcon(icon));
            b->setIconSize(QSize(24, 24));
        } else {
            // A year is read at a glance: the button as wide as its four digits
            // need, with room on both sides, so that two years side by side
            // never run together.
            QFont small = b->font();
            small.setPixelSize(10);
            b->setFont(small);
            b->setText(caption);
            const int digits = QFontMetrics(small).horizontalAdvance(QStringLiteral("0000"));
            // For example, if 0000 measures 26 pixels in the 10-pixel font, the button is max(34,
            // 42) = 42 pixels wide. Any measurement under 18 pixels keeps the minimum width of 34.
            b->setFixedSize(std::max(34, digits + 16), 34);
        }
        connect(b, &QToolButton::clicked, this, [this, command] { RunCommand(command); });
        row->addWidget(b);
        entry(command).button = b;
        return b;
    };
    add(C::Nova, "sbNova", QStringLiteral("Nova Declaração"), QStyle::SP_FileIcon);
    add(C::Abrir, "sbAbrir", QStringLiteral("Abrir Declaração"), QStyle::SP_DirOpenIcon);
    add(C::Excluir, "sbExcluir", QStringLiteral("Excluir Declaração"), QStyle::SP_TrashIcon);
    add(C::VerInco, "sbVerInco", QStringLiteral("Verificar Inconsistências das Declarações"),
        QStyle::SP_MessageBoxWarning);
    add(C::Gravar, "sbGravar", QStringLiteral("Gravar Declaração"), QStyle::SP_DialogSaveButton);
    add(C::Retif, "sbRetif", QStringLiteral("Gravar Retificação da Declaração"), QStyle::SP_BrowserReload);
    add(C::Resp, "sbResp", QStringLiteral("Dados do Responsável pela Declaração Zuvo"),
        QStyle::SP_FileDialogDetailedView);
    // sbRelatorio has no menu item of its own: it starts the print wizard from its first page.
    add(C::Relatorio, "sbRelatorio", QStringLiteral("Imprimir Declaração / Protocolo de Transmissão"),
        QStyle::SP_FileDialogContentsView);
    row->addSpacing(4);
    add(C::ImpAnoAnterior, "sbImpAnoAnterior", QString(), QStyle::SP_ArrowDown, yearWithAccessKey(kAnoAnterior));
    row->addSpacing(6);
    add(C::ImpAnoAtual, "sbImpAnoAtual", QString(), QStyle::SP_ArrowDown, yearWithAccessKey(kAnoAtual));
    row->addSpacing(4);
    add(C::Analisador, "sbAnalisador", QStringLiteral("Analisador"), QStyle::SP_FileDialogInfoView);
    add(C::ConsDisq, "sbConsDisq", QStringLiteral("Consultar  Arquivo do Ano"), QStyle::SP_DriveFDIcon);
    add(C::Transmite, "sbTransmite", QStringLiteral("Transmitir Declaração"), QStyle::SP_DriveNetIcon);
    add(C::Ajuda, "spHelp", QStringLiteral("Ajuda do Lobrix"), QStyle::SP_DialogHelpButton);
    // Hidden, like the survey menu item.
    add(C::Pesquisa, "sbPesquisa", QStringLiteral("Pesquisa de Satisfação"), QStyle::SP_MessageBoxQuestion)
        ->setVisible(false);
    row->addStretch(1);
    applyImportCaptions();
}

// Sets the year captions and hints on both import buttons and both import menu items. It runs
// after building and again on each non-spontaneous show, so both entries must already have an
// action and a button.
void TfmLOBRIX::applyImportCaptions() {
    using C = LobrixCommand;
    entry(C::ImpAnoAtual).button->setText(yearWithAccessKey(kAnoAtual));
    entry(C::ImpAnoAnterior).button->setText(yearWithAccessKey(kAnoAnterior));
    entry(C::ImpAnoAnterior).action->setText(QStringLiteral("Ano Anterior  ") + QString::number(kAnoAnterior));
    entry(C::ImpAnoAtual).action->setText(QStringLiteral("Ano Atual       ") + QString::number(kAnoAtual));
    entry(C::ImpAnoAtual).button->setToolTip(QStringLiteral("Importar Arquivo Ano-Base ") +
                                             QString::number(kAnoAtual));
    entry(C::ImpAnoAnterior).button->setToolTip(QStringLiteral("Importar Arquivo Ano-Base ") +
                                                QString::number(kAnoAnterior));
}

// Passing an empty function removes the handler. The states are updated at once so that the
// widgets follow the change.
void TfmLOBRIX::SetCommandHandler(LobrixCommand command, std::function<void()> handler) {
    entry(command).handler = std::move(handler);
    updateCommandStates();
}

bool TfmLOBRIX::HasCommandHandler(LobrixCommand command) const {
    const CommandEntry* e = findEntry(command);
    // Built-in commands count as handled even when no handler is registered.
    return e && (e->handler || e->builtIn);
}

QAction* TfmLOBRIX::CommandAction(LobrixCommand command) const {
    const CommandEntry* e = findEntry(command);
    return e ? e->action : nullptr;
}

QToolButton* TfmLOBRIX::CommandButton(LobrixCommand command) const {
    const CommandEntry* e = findEntry(command);
    return e ? e->button : nullptr;
}

// A command is enabled when it has a handler or is built in. If it is marked as a declaration
// command, it is enabled only while an establishment exists. An entry that has no action or no
// button skips that widget.
void TfmLOBRIX::updateCommandStates() {
    for (auto it = commands_.begin(); it != commands_.end(); ++it) {
        const CommandEntry& e = it.value();
        const bool enabled = (e.handler || e.builtIn) && (!e.declaration || hasEstablishments_);
        if (e.action) e.action->setEnabled(enabled);
        if (e.button) e.button->setEnabled(enabled);
    }
}

void TfmLOBRIX::RunCommand(LobrixCommand command) {
    CommandEntry& e = entry(command);
    // Checked again here because commands also arrive through RunLobrixCommand and the edTrans
    // hand-over, not only from enabled widgets.
    const bool enabled = (e.handler || e.builtIn) && (!e.declaration || hasEstablishments_);
    if (!enabled) return;
    // A registered handler takes precedence over the built-in behaviour.
    if (e.handler) {
        const std::function<void()> handler = e.handler;  // may be replaced while it runs
        handler();
    } else {
        runBuiltIn(command);
    }
    // After a new declaration, the main window is brought back to the front.
    if (command == LobrixCommand::Nova) activateWindow();
    // Commands flagged with refresh query the establishments again, which in turn updates every
    // widget.
    if (e.refresh) ControlaBotoes();
}

// Commands without a case here do nothing; they run only through a registered handler.
void TfmLOBRIX::runBuiltIn(LobrixCommand command) {
    switch (command) {
    case LobrixCommand::Sair:
        // Ends the loop without the close handler.
        appguard::RequestTerminate();
        break;
    case LobrixCommand::Ajuda:
        ShowHelpContents();
        break;
    case LobrixCommand::ComoFazer:
        ShowHelpContext(10);
        break;
    case LobrixCommand::Pesquisa:
        ShowPesquisa();
        break;
    case LobrixCommand::InformacoesUteis:
        ShowInformacoesUteis();
        break;
    case LobrixCommand::Sobre:
        ShowSobre();
        break;
    case LobrixCommand::IndexarArquivos: {
        // The indexing form lives on the stack and is destroyed when the modal run returns.
        TfmGeraIndice form(this);
        forms::ShowModal(&form);
        break;
    }
    default:
        break;
    }
}

// With no data module, the window behaves as if there were no establishments.
void TfmLOBRIX::ControlaBotoes() {
    bool any = false;
    if (dmLobrix) {
        db::Query& q = dmLobrix->quBd8Emp;
        q.Close();
        q.SetSQL(QStringLiteral("Select CoCgcCeiEstabelecimento from Bd8Emp \nwhere anbase = :AnoBase or anbase = :AnoSeguinte "));
        // The years are those of this version's declaration and the year after.
        q.ParamByName(QStringLiteral("AnoBase")).AsString = QStringLiteral("2009");
        q.ParamByName(QStringLiteral("AnoSeguinte")).AsString = QStringLiteral("2010");
        try {
            q.Open();
        } catch (const db::DbError& e) {
            // Another copy holds the establishments: the commands stay as they
            // were; whatever the user asked for has told it already.
            if (e.kind() != db::ErrorKind::Busy) throw;
            return;
        }
        // A single row from either year is enough to enable the declaration commands.
        any = q.RecordCount() > 0;
    }
    hasEstablishments_ = any;
    // NoEstablishments holds 1 when no establishment exists and 0 otherwise.
    Program().NoEstablishments = any ? 0 : 1;
    updateCommandStates();
}

void TfmLOBRIX::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Spontaneous shows come from the window system, for example when a minimized window is
    // restored. The setup below runs only when the program itself shows the window.
    if (event->spontaneous()) return;
    // Decimal comma and thousands point whatever the machine's locale.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    setWindowTitle(QStringLiteral("Lobrix") + QString::number(kAnoAtual) +
                   QStringLiteral(" - Gerador de Declaração Zuvo [Versão: ") + Program().Versao + QStringLiteral("] "));
    // The message table is opened once and stays open until closeEvent closes it.
    if (dmLobrix && !dmLobrix->taMensagem.Active()) dmLobrix->taMensagem.Open();
    ControlaBotoes();
    applyImportCaptions();
}

void TfmLOBRIX::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && FirstActivation == QLatin1Char('S')) {
        // Set first: the tips window runs modally from here and hands the
        // activation back when it closes.
        FirstActivation = QLatin1Char('N');
        // OnFirstActivation is optional; when it is unset, only the flag and the focus change.
        if (OnFirstActivation) OnFirstActivation();
        setFocus();
    }
}


void TfmLOBRIX::closeEvent(QCloseEvent* event) {
    // The table is closed before its module is deleted. Deleting dmEntradaDados also clears its
    // global pointer through its destructor.
    if (dmLobrix) dmLobrix->taMensagem.Close();
    delete dmLobrix;
    delete dmEntradaDados;
    event->accept();
    // Closing the main window ends the run, even while the help window is
    // still open: a run left behind without its data modules would keep the
    // single-instance guard and turn every later start away.
    QCoreApplication::exit(0);
}

bool TfmLOBRIX::eventFilter(QObject* watched, QEvent* event) {
    // The hidden edit gains focus only through TransmitWhenActive, so a focus-in here means a
    // transmission was requested. The event is not consumed.
    if (watched == edTrans && event->type() == QEvent::FocusIn) {
        edTrans->hide();
        // Queued: the wizard that handed over must have closed first.
        QMetaObject::invokeMethod(this, [this] { RunCommand(LobrixCommand::Transmite); }, Qt::QueuedConnection);
    } else if (watched == URLLabel && event->type() == QEvent::MouseButtonRelease) {
        // Returning true consumes the click, so the label does nothing else with it.
        ShellOpen(WebAddress());
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Focus reaches edTrans once this window is active again, so the transmission starts when the user
// comes back to it.
void TfmLOBRIX::TransmitWhenActive() {
    edTrans->setVisible(true);
    edTrans->setFocus();
}

QWidget* LobrixMainWindow() { return fmLOBRIX; }

// Returns false when no main window exists.
bool HasLobrixCommand(LobrixCommand command) { return fmLOBRIX && fmLOBRIX->HasCommandHandler(command); }

void RunLobrixCommand(LobrixCommand command) {
    if (fmLOBRIX) fmLOBRIX->RunCommand(command);
}

void RunTransmissionWhenBack() {
    if (fmLOBRIX) fmLOBRIX->TransmitWhenActive();
}

bool TfmLOBRIX::ShellOpen(const QString& target) {
    // Text that contains a scheme is parsed as it stands; anything else, such as a bare host or a
    // local path, goes through fromUserInput. The result says whether the desktop could open it.
    const QUrl url = target.contains(QLatin1String("://")) ? QUrl(target) : QUrl::fromUserInput(target);
    return QDesktopServices::openUrl(url);
}

// Registered in the constructor through SetExceptionHandler; it passes the exception on to
// ReportFatalError.
void TfmLOBRIX::LOBRIXExcecaoGeral(const std::exception& error) { ReportFatalError(error); }
