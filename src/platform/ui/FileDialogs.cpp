#include "platform/ui/FileDialogs.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QListView>
#include <QDateTime>
#include <QFileSystemModel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

namespace forms {

namespace {

FileDialogRunner& runnerSlot() {
    static FileDialogRunner runner;
    return runner;
}

// The kind of each entry in the program's words: the library names them in
// English whatever its translation holds.
class EntryKinds : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override {
        if (info.isRoot()) return QStringLiteral("Unidade");
        if (info.isSymLink() && !info.isDir()) return QStringLiteral("Atalho");
        if (info.isDir()) return QStringLiteral("Pasta");
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("Arquivo") : QStringLiteral("Arquivo ") + suffix.toUpper();
    }
};

// The date an entry was changed, written as the program writes dates.
class ChangedDate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static QString text(const QString& path) {
        const QDateTime changed = QFileInfo(path).lastModified();
        return changed.isValid() ? changed.toString(QStringLiteral("dd/MM/yyyy hh:mm")) : QString();
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString path = index.data(QFileSystemModel::FilePathRole).toString();
        if (!path.isEmpty()) option->text = text(path);
    }
};

EntryKinds& entryKinds() {
    static EntryKinds kinds;
    return kinds;
}

// The names and kinds of the entries listed whole: their columns as wide as
// the widest of them, once the folder's entries are there.
void fitEntries(QTreeView* details) {
    QHeaderView* header = details->header();
    const QAbstractItemView* view = details;  // where the measure is public
    for (int c : {0, 2})
        if (const int needed = view->sizeHintForColumn(c); c < header->count() && header->sectionSize(c) < needed)
            header->resizeSection(c, needed);
    // The dialog widens, as far as the screen goes, so that every column stays in view.
    QWidget* dialog = details->window();
    const int missing = header->length() - details->viewport()->width();
    if (missing <= 0 || !dialog->screen()) return;
    const QRect area = dialog->screen()->availableGeometry();
    const int frame = dialog->frameGeometry().width() - dialog->width();
    const int width = std::min(dialog->width() + missing, area.width() - frame);
    if (width <= dialog->width()) return;
    dialog->resize(width, dialog->height());
    const int overRight = dialog->frameGeometry().right() - area.right();
    if (overRight > 0) dialog->move(std::max(area.left(), dialog->x() - overRight), dialog->y());
}

// The dialog's places list as wide as its longest name, and the columns of
// its detail view as wide as their titles and entries: no text of either is cut.
void fitTexts(QFileDialog& dialog) {
    constexpr int kIconAndMargins = 40;
    if (auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar"))) {
        int widest = 0;
        if (QAbstractItemModel* model = places->model())
            for (int row = 0; row < model->rowCount(); ++row)
                widest = std::max(widest, places->fontMetrics().horizontalAdvance(
                                              model->index(row, 0).data(Qt::DisplayRole).toString()));
        const int needed = widest + kIconAndMargins;
        places->setMinimumWidth(needed);  // the splitter keeps it so
    }
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        const QAbstractItemModel* model = details->model();
        for (int c = 1; model && c < header->count(); ++c) {
            const QString title = model->headerData(c, Qt::Horizontal).toString();
            // The title, its sort arrow and margins; a date with its time, as the list writes it.
            int needed = header->fontMetrics().horizontalAdvance(title) + 28;
            if (c == 3) {
                if (!dynamic_cast<ChangedDate*>(details->itemDelegateForColumn(3)))
                    details->setItemDelegateForColumn(3, new ChangedDate(details));
                needed = std::max(needed, details->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 00:00")) + 16);
            }
            if (header->sectionSize(c) < needed) header->resizeSection(c, needed);
        }
        // The entries come in while the dialog is up, each folder's as it is opened.
        auto* entries = dialog.findChild<QFileSystemModel*>();
        if (entries && !entries->property("lobrixFitsEntries").toBool()) {
            entries->setProperty("lobrixFitsEntries", true);
            QPointer<QTreeView> view = details;
            QObject::connect(entries, &QFileSystemModel::directoryLoaded, details, [view] {
                QTimer::singleShot(0, view, [view] {
                    if (view) fitEntries(view);
                });
            });
        }
        fitEntries(details);
    }
    // Room for all of it.
    const QSize room(std::max(dialog.width(), 760), std::max(dialog.height(), 420));
    if (room != dialog.size()) dialog.resize(room);
}

// Every file dialog of the program speaks its words and shows its texts whole.
void prepare(QFileDialog& dialog) {
    if (dialog.iconProvider() != &entryKinds()) dialog.setIconProvider(&entryKinds());
    fitTexts(dialog);
}

// Prepares a file dialog as it comes up, whoever opened it.
class FileDialogsAsShown : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QFileDialog*>(watched)) prepare(*dialog);
        return false;
    }
};

}  // namespace

void SetFileDialogRunner(FileDialogRunner runner) { runnerSlot() = std::move(runner); }

QString RunFileDialog(QFileDialog& dialog) {
    prepare(dialog);
    if (runnerSlot()) return runnerSlot()(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
}

void PrepareEveryFileDialog() {
    static QPointer<FileDialogsAsShown> filter;
    if (filter || !qApp) return;
    filter = new FileDialogsAsShown(qApp);
    qApp->installEventFilter(filter);
}

QString RunSaveDialog(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    return RunFileDialog(dialog);
}

}  // namespace forms
