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
#include <QStyle>
#include <QTextBrowser>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>
#include <QtMath>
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
// A contents list narrower than this many characters shows too little of its titles to be of use.
constexpr int kNarrowestListCharacters = 12;

// How far `help` stands from `field`: the gap between them or, when it covers
// part of the field, minus how far it would have to move to leave it clear.
int separation(const QRect& help, const QRect& field) {
    const int across = std::max(help.left() - field.right(), field.left() - help.right()) - 1;
    const int down = std::max(help.top() - field.bottom(), field.top() - help.bottom()) - 1;
    return std::max(across, down);
}

// The rectangle moved as little as it takes to lie inside the area (it is no larger).
QRect inside(const QRect& r, const QRect& area) {
    return QRect(QPoint(std::clamp(r.left(), area.left(), area.right() + 1 - r.width()),
                        std::clamp(r.top(), area.top(), area.bottom() + 1 - r.height())),
                 r.size());
}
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

QRect HelpWindowGeometry(const QRect& available, const QRect& asking, const QRect& field, const HelpSizes& sizes,
                         const QMargins& frame) {
    // Sizes with the frame around them: what takes the room of the screen.
    const QSize preferred = sizes.preferred.boundedTo(available.marginsRemoved(frame).size()).grownBy(frame);
    const QSize readable = sizes.readable.grownBy(frame).boundedTo(preferred);
    // Where it goes when nobody asks, and over a window that asks with no field in it (the program's own,
    // filling the screen).
    QRect placed(QPoint(available.right() + 1 - preferred.width(), available.top()), preferred);
    if (asking.isValid()) {
        // The room the window that asked leaves on each side of it.
        const int right = available.right() - asking.right();
        const int left = asking.left() - available.left();
        const int below = available.bottom() - asking.bottom();
        const int above = asking.top() - available.top();
        if (std::max(right, left) >= readable.width()) {
            // At the right where it fits there whole, or where that band is the wider one.
            const bool atRight = right >= preferred.width() || (left < preferred.width() && right >= left);
            const int width = std::min(preferred.width(), atRight ? right : left);
            placed = QRect(atRight ? asking.right() + 1 : asking.left() - width, asking.top(), width,
                           preferred.height());
        } else if (std::max(below, above) >= readable.height()) {
            const bool atBottom = below >= preferred.height() || (above < preferred.height() && below >= above);
            const int height = std::min(preferred.height(), atBottom ? below : above);
            placed = QRect(asking.left(), atBottom ? asking.bottom() + 1 : asking.top() - height, preferred.width(),
                           height);
        } else if (field.isValid()) {
            // No band beside the window holds a page that reads: the help goes over it, against the side of
            // the screen farthest from the field that asked, and takes the room between that side and the
            // field, up to its own size, so that the field and a strip beside it stay in sight: as deep as a
            // title bar, which holds the field's caption and a window frame larger than the one assumed.
            struct Side {
                QRect readable;  // the help at its readable size against that side of the screen
                int room;        // between that side and the strip beside the field
                bool across;     // a side at the left or right, whose room is a width
                bool atStart;    // the left or top side
            };
            const int strip = frame.top();
            const Side sides[] = {
                {QRect(available.right() + 1 - readable.width(), asking.top(), readable.width(), preferred.height()),
                 available.right() - field.right() - strip, true, false},
                {QRect(available.left(), asking.top(), readable.width(), preferred.height()),
                 field.left() - available.left() - strip, true, true},
                {QRect(asking.left(), available.bottom() + 1 - readable.height(), preferred.width(), readable.height()),
                 available.bottom() - field.bottom() - strip, false, false},
                {QRect(asking.left(), available.top(), preferred.width(), readable.height()),
                 field.top() - available.top() - strip, false, true},
            };
            const Side* farthest = &sides[0];
            for (const Side& side : sides)
                if (separation(inside(side.readable, available), field) >
                    separation(inside(farthest->readable, available), field))
                    farthest = &side;
            placed = farthest->readable;
            if (farthest->across) {
                const int width = std::clamp(farthest->room, readable.width(), preferred.width());
                if (farthest->atStart) placed.setWidth(width);
                else placed.setLeft(placed.right() + 1 - width);
            } else {
                const int height = std::clamp(farthest->room, readable.height(), preferred.height());
                if (farthest->atStart) placed.setHeight(height);
                else placed.setTop(placed.bottom() + 1 - height);
            }
        }
    }
    return inside(placed, available).marginsRemoved(frame);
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
    buttons_ = new QHBoxLayout;
    buttons_->addWidget(contentsButton);
    buttons_->addWidget(backButton);
    buttons_->addStretch();

    splitter_ = new QSplitter(this);
    list_ = new QListWidget(splitter_);
    list_->setObjectName(QStringLiteral("lbConteudo"));
    browser_ = new QTextBrowser(splitter_);
    browser_->setObjectName(QStringLiteral("tbPagina"));
    browser_->setOpenExternalLinks(true);
    splitter_->setStretchFactor(1, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons_);
    layout->addWidget(splitter_);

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

QSize HelpWindow::readableSize() const {
    const QFontMetrics page(browser_->document()->defaultFont());
    const QMargins outer = layout()->contentsMargins();
    // The page's frame, margins and scroll bar around its lines.
    const int around = 2 * (browser_->frameWidth() + qCeil(browser_->document()->documentMargin()));
    const int scrollBar = browser_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, browser_);
    return {outer.left() + outer.right() + splitter_->handleWidth() + around + scrollBar +
                kReadableCharacters * page.averageCharWidth(),
            outer.top() + outer.bottom() + std::max(0, layout()->spacing()) + buttons_->sizeHint().height() + around +
                kReadableLines * page.lineSpacing()};
}

// The contents list keeps the width it asks for only where the page still reads beside it. In a
// narrower window it is folded away and the page takes the width: the "Conteúdo" button shows the
// contents as a page, and the splitter's handle brings the list back.
void HelpWindow::fitContentsList(int width) {
    const int room = width - readableSize().width();
    const bool listOfUse = room >= kNarrowestListCharacters * list_->fontMetrics().averageCharWidth();
    const int list = listOfUse ? std::min(room, list_->sizeHint().width()) : 0;
    const QMargins outer = layout()->contentsMargins();
    const int splitterWidth = width - outer.left() - outer.right() - splitter_->handleWidth();
    splitter_->setSizes({list, splitterWidth - list});
}

void HelpWindow::placeOnScreen() {
    QWidget* asking = QApplication::activeModalWidget();
    if (!asking) asking = QApplication::activeWindow();
    if (asking == this) asking = nullptr;
    QScreen* screen = asking && asking->screen() ? asking->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    // The field that asked has the focus: F1 goes to it, and the Ajuda buttons take no focus. A window
    // that has the focus itself (the program's own, with no field) asks with no field.
    QRect field;
    const QWidget* focus = QApplication::focusWidget();
    if (asking && focus && focus != asking && focus->window() == asking)
        field = QRect(focus->mapToGlobal(QPoint(0, 0)), focus->size());
    // A large font needs more than the size the help opens at on the usual one.
    const QSize readable = readableSize();
    const QRect geometry = HelpWindowGeometry(screen->availableGeometry(), asking ? asking->frameGeometry() : QRect(),
                                              field, {kPreferredSize.expandedTo(readable), readable}, kAssumedFrame);
    resize(geometry.size());
    move(geometry.topLeft() - QPoint(kAssumedFrame.left(), kAssumedFrame.top()));
    fitContentsList(geometry.width());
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
