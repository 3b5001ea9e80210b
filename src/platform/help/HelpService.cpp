#include "HelpService.h"

#include "platform/AppPaths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

namespace help {

namespace {
QPointer<HelpWindow>& window() {
    static QPointer<HelpWindow> w;
    return w;
}

HelpWindow* ensureWindow() {
    if (!window()) {
        window() = new HelpWindow;
        window()->setAttribute(Qt::WA_DeleteOnClose);
    }
    return window();
}

constexpr QSize kPreferredSize{760, 540};
// Room for the window manager's title bar and borders before the first show.
constexpr QMargins kAssumedFrame{4, 28, 4, 4};
// The smallest help that still reads, beside or below a window that leaves no more room.
constexpr QSize kNarrowestHelp{160, 120};
}  // namespace

QString HelpFolder() { return AppPaths::findNoCase(AppPaths::programFolder(), QStringLiteral("help")); }

QString ContentsPage() { return QDir(HelpFolder()).filePath(QStringLiteral("index.html")); }

QVector<ContextEntry> ReadContextMap() {
    QVector<ContextEntry> entries;
    QFile file(QDir(HelpFolder()).filePath(QStringLiteral("contexts.map")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return entries;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList parts = line.split(QRegularExpression(QStringLiteral("\\s+")));
        bool ok = parts.value(0) == QLatin1String("-");  // a page of the contents only
        const int context = ok ? 0 : parts.value(0).toInt(&ok);
        if (!ok || parts.size() < 2) continue;
        ContextEntry entry;
        entry.context = context;
        entry.page = parts.at(1);
        entry.title = parts.mid(2).join(QLatin1Char(' '));
        entries.append(entry);
    }
    return entries;
}

QString PageForContext(int context) {
    if (context == 0) return ContentsPage();
    for (const ContextEntry& e : ReadContextMap()) {
        if (e.context != context) continue;
        const QString path = QDir(HelpFolder()).filePath(e.page);
        if (QFileInfo::exists(path)) return path;
        break;
    }
    return QString();
}

void OpenContents() {
    HelpWindow* w = ensureWindow();
    w->showPage(ContentsPage());
    w->bringForward();
}

void OpenContext(int context) {
    HelpWindow* w = ensureWindow();
    const QString page = PageForContext(context);
    if (page.isEmpty()) w->showMissingContext(context);
    else w->showPage(page);
    w->bringForward();
}

QRect HelpWindowGeometry(const QRect& available, const QRect& asking, const QSize& preferred, const QMargins& frame) {
    const QSize room = available.marginsRemoved(frame).size();
    QSize size = preferred.boundedTo(room);
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    int x = available.right() + 1 - (size.width() + frameWidth);  // at the right of the screen
    int y = asking.isValid() ? asking.top() : available.top();
    if (asking.isValid()) {
        // The room the window that asked leaves on each side of it.
        const int right = available.right() - asking.right();
        const int left = asking.left() - available.left();
        const int below = available.bottom() - asking.bottom();
        const int above = asking.top() - available.top();
        const int outerWidth = size.width() + frameWidth;
        if (right >= outerWidth) {
            x = asking.right() + 1;
        } else if (left >= outerWidth) {
            x = asking.left() - outerWidth;
        } else {
            // Smaller, in the widest band the window leaves free (at its side, below or above it): never over
            // its fields and buttons.
            const QSize beside(std::max(right, left) - frameWidth, size.height());
            const QSize under(size.width(), std::max(below, above) - frameHeight);
            const auto area = [](const QSize& s) {
                return s.width() >= kNarrowestHelp.width() && s.height() >= kNarrowestHelp.height()
                           ? qint64(s.width()) * s.height()
                           : 0;
            };
            if (area(beside) > 0 && area(beside) >= area(under)) {
                size = beside;
                x = right >= left ? asking.right() + 1 : available.left();
            } else if (area(under) > 0) {
                size = under;
                x = asking.left();
                y = below >= above ? asking.bottom() + 1 : available.top();
            }
        }
    }
    x = std::clamp(x, available.left(), available.right() + 1 - (size.width() + frameWidth));
    y = std::clamp(y, available.top(), available.bottom() + 1 - (size.height() + frameHeight));
    return QRect(QPoint(x + frame.left(), y + frame.top()), size);
}

HelpWindow* CurrentHelpWindow() { return window(); }

// The program's own window (the main window), under which nothing of the program goes.
QWindow* HelpWindow::programWindow() const {
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w != windowHandle() && w->isVisible() && w->type() == Qt::Window && !w->transientParent()) return w;
    return nullptr;
}

// Beside the forms rather than kept above them: a click on a form brings that
// form to the front, a click on the help the help. It belongs to the program's
// window, as the forms do, so that the window manager never puts it under that
// window when it raises the window with a form the user clicked.
HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Ajuda do LOBRIX"));
    resize(kPreferredSize);

    auto* contentsButton = new QPushButton(QStringLiteral("&Conteúdo"), this);
    contentsButton->setObjectName(QStringLiteral("btConteudo"));
    auto* backButton = new QPushButton(QStringLiteral("&Voltar"), this);
    backButton->setObjectName(QStringLiteral("btVoltar"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contentsButton);
    buttons->addWidget(backButton);
    buttons->addStretch();

    auto* splitter = new QSplitter(this);
    list_ = new QListWidget(splitter);
    list_->setObjectName(QStringLiteral("lbConteudo"));
    browser_ = new QTextBrowser(splitter);
    browser_->setObjectName(QStringLiteral("tbPagina"));
    browser_->setOpenExternalLinks(true);
    splitter->setStretchFactor(1, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter);

    connect(contentsButton, &QPushButton::clicked, this, [this] { showPage(ContentsPage()); });
    connect(backButton, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(list_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { showPage(item->data(Qt::UserRole).toString()); });
    connect(list_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { showPage(item->data(Qt::UserRole).toString()); });
    fillContents();
}

bool HelpWindow::event(QEvent* event) {
    // A modal form opened after the help blocks it: the help moves beside
    // that form, so that it stays usable.
    if (event->type() == QEvent::WindowBlocked)
        QTimer::singleShot(0, this, [this] { standBesideModalForm(); });
    return QWidget::event(event);
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == owner_ && event->type() == QEvent::Hide)
        QTimer::singleShot(0, this, [this] { standBesideModalForm(); });
    return QWidget::eventFilter(watched, event);
}

void HelpWindow::standBesideModalForm() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == this || !windowHandle()) return;
    // A message box is answered and gone: the help waits beside the form, which gets the keyboard
    // back, and stays where it is.
    if (qobject_cast<QMessageBox*>(modal)) return;
    if (modal && !modal->windowHandle()) modal->winId();
    // A window that is transient for the modal one is not blocked by it.
    QWindow* owner = modal ? modal->windowHandle() : nullptr;
    if (windowHandle()->transientParent() == owner) return;
    // When that form goes, the help goes on beside the next one, or alone.
    if (owner_) owner_->removeEventFilter(this);
    owner_ = modal;
    if (modal) modal->installEventFilter(this);
    // Only the program's own bookkeeping: the window manager is not told (for it the help belongs to the
    // program's window, as it was shown), so the help stays where the user put it and the keyboard with the form.
    windowHandle()->setTransientParent(owner);
}

void HelpWindow::placeOnScreen() {
    QWidget* asking = QApplication::activeModalWidget();
    if (!asking) asking = QApplication::activeWindow();
    if (asking == this) asking = nullptr;
    QScreen* screen = asking && asking->screen() ? asking->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect geometry = HelpWindowGeometry(screen->availableGeometry(), asking ? asking->frameGeometry() : QRect(),
                                              kPreferredSize, kAssumedFrame);
    resize(geometry.size());
    move(geometry.topLeft() - QPoint(kAssumedFrame.left(), kAssumedFrame.top()));
}

void HelpWindow::bringForward() {
    winId();  // the window handle the modal form's ownership needs
    if (!isVisible()) {
        fillContents();  // the pages as they are now
        placeOnScreen();
        // The window manager learns whom the help belongs to when it is shown, and keeps that.
        if (owner_) owner_->removeEventFilter(this);
        owner_ = nullptr;
        windowHandle()->setTransientParent(programWindow());
        show();
    }
    standBesideModalForm();
    raise();
    activateWindow();
}

void HelpWindow::showMissingContext(int context) {
    current_.clear();
    browser_->setSearchPaths({HelpFolder()});
    browser_->setHtml(QStringLiteral("<h1>Tópico não encontrado</h1>"
                                     "<p>A ajuda do programa não tem um tópico para este assunto (contexto %1).</p>"
                                     "<p>Veja o <a href=\"index.html\">Conteúdo</a> da ajuda.</p>")
                          .arg(context));
}

void HelpWindow::fillContents() {
    list_->clear();
    auto* top = new QListWidgetItem(QStringLiteral("Conteúdo"), list_);
    top->setData(Qt::UserRole, ContentsPage());
    for (const ContextEntry& e : ReadContextMap()) {
        if (e.title.isEmpty()) continue;
        auto* item = new QListWidgetItem(e.title, list_);
        item->setData(Qt::UserRole, QDir(HelpFolder()).filePath(e.page));
    }
}

void HelpWindow::showPage(const QString& path) {
    current_ = path;
    if (!QFileInfo::exists(path)) {
        browser_->setHtml(QStringLiteral("<p>Arquivo de ajuda não encontrado:</p><p>%1</p>").arg(path.toHtmlEscaped()));
        return;
    }
    browser_->setSearchPaths({QFileInfo(path).absolutePath()});
    browser_->setSource(QUrl::fromLocalFile(path));
}

}  // namespace help
