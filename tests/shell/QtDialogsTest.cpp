#include "platform/ui/FileDialogs.h"
#include "platform/ui/QtTranslations.h"
#include "support/GuiDriver.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QListView>
#include <QMap>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTreeView>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {
// What a user reads in a save dialog of Qt's own: its labels and its buttons.
QStringList saveDialogTexts() {
    QFileDialog dialog(nullptr, QStringLiteral("Salvar Resumo"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Arquivos PDF (*.pdf)"));
    QStringList texts;
    for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
        if (auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name))) texts << label->text();
    if (auto* box = dialog.findChild<QDialogButtonBox*>())
        for (QAbstractButton* b : box->buttons()) texts << b->text();
    return texts;
}

QStringList editMenuTexts() {
    QLineEdit edit;
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) texts << a->text().section(QLatin1Char('\t'), 0, 0);
    return texts;
}
}  // namespace

// Qt's dialogs and menus speak Portuguese once the start-up has loaded the
// library's translation, beside the program's own texts.
TEST(QtDialogs, SaveDialogAndEditMenuInPortuguese) {
    ASSERT_TRUE(ui::InstallQtTranslations()) << "qtbase_pt_BR.qm not found: install qt6-translations-l10n";
    EXPECT_TRUE(ui::InstallQtTranslations());  // twice loads once
    const QStringList dialog = saveDialogTexts();
    const QStringList menu = editMenuTexts();
    const QString printToFile = QCoreApplication::translate("QPrintDialog", "Print to File (PDF)");
    ui::RemoveQtTranslations();

    EXPECT_EQ(dialog, QStringList({"Procurar em:", "&Nome do arquivo:", "Arquivos do tipo:", "&Salvar", "Cancelar"}));
    EXPECT_EQ(printToFile, QStringLiteral("Imprimir para arquivo (PDF)"));
    EXPECT_TRUE(menu.contains(QStringLiteral("&Copiar"))) << menu.join('|').toStdString();
    EXPECT_TRUE(menu.contains(QStringLiteral("C&olar"))) << menu.join('|').toStdString();
    // Removed again, the library speaks its own language: nothing else of the
    // test program changed.
    EXPECT_EQ(saveDialogTexts(), QStringList({"Look in:", "File &name:", "Files of type:", "&Save", "Cancel"}));
}

namespace {
// What a user reads in a file dialog shown over a folder holding the folder
// "Transmite" and the file "Zuvo2009_100001000001710001G.dec" changed on 15/01/2010 10:15: each
// entry's kind and date in the program's words, every place and column title
// whole.
void expectTheProgramsWords(QFileDialog& d) {
    auto* details = d.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* places = d.findChild<QListView*>(QStringLiteral("sidebar"));
    EXPECT_NE(details, nullptr);
    EXPECT_NE(places, nullptr);
    if (!details || !places) return;
    QAbstractItemModel* model = details->model();
    const QModelIndex root = details->rootIndex();
    gui::waitUntil([&] { return model->rowCount(root) == 2; }, "the folder listed");
    gui::settle();  // sorted and measured
    QMap<QString, QPersistentModelIndex> rows;
    for (int r = 0; r < model->rowCount(root); ++r) rows[model->index(r, 0, root).data().toString()] = model->index(r, 0, root);
    EXPECT_EQ(rows.keys(), QStringList({"Transmite", "Zuvo2009_100001000001710001G.dec"}));
    for (const auto& [name, kind] : {std::pair{"Transmite", "Pasta"}, std::pair{"Zuvo2009_100001000001710001G.dec", "Arquivo DEC"}}) {
        const QModelIndex row = rows.value(QString::fromLatin1(name));
        EXPECT_EQ(row.siblingAtColumn(2).data().toString().toStdString(), kind) << name;
    }
    // The date as the list paints it: the cell's text drawn by its delegate.
    const QModelIndex date = QModelIndex(rows.value(QStringLiteral("Zuvo2009_100001000001710001G.dec"))).siblingAtColumn(3);
    QStyleOptionViewItem option;
    option.initFrom(details);
    option.rect = details->visualRect(date);
    QImage painted(option.rect.size(), QImage::Format_RGB32);
    painted.fill(Qt::white);
    {
        QPainter p(&painted);
        p.translate(-option.rect.topLeft());
        details->itemDelegateForColumn(3) ? details->itemDelegateForColumn(3)->paint(&p, option, date)
                                          : details->itemDelegate()->paint(&p, option, date);
    }
    QLabel reference(QStringLiteral("15/01/2010 10:15"));  // the same text, unpainted by any list
    reference.setFont(details->font());
    const int inkReference = details->fontMetrics().horizontalAdvance(reference.text());
    int first = -1, last = -1;
    for (int x = 0; x < painted.width(); ++x)
        for (int y = 0; y < painted.height(); ++y)
            if (qGray(painted.pixel(x, y)) < 128) {
                if (first < 0) first = x;
                last = x;
            }
    EXPECT_GE(last - first + 1, inkReference - 4) << "the date painted cut or otherwise";
    EXPECT_LE(last - first + 1, inkReference + 2) << "the date painted in other words";
    // Each place and each column title whole.
    for (int r = 0; r < places->model()->rowCount(); ++r) {
        const QModelIndex place = places->model()->index(r, 0);
        EXPECT_GE(places->visualRect(place).width(),
                  places->fontMetrics().horizontalAdvance(place.data().toString()) + places->iconSize().width())
            << place.data().toString().toStdString();
    }
    for (int c = 0; c < model->columnCount(root); ++c) {
        const QString title = model->headerData(c, Qt::Horizontal).toString();
        EXPECT_GE(details->header()->sectionSize(c), details->header()->fontMetrics().horizontalAdvance(title) + 8)
            << title.toStdString();
    }
    EXPECT_GE(details->columnWidth(3), details->fontMetrics().horizontalAdvance(QStringLiteral("15/01/2010 10:15")) + 8);
    // Each entry's name and kind whole: painted in its column, the text ends
    // where it ends painted with all the room it wants.
    const auto lastInk = [details](const QModelIndex& cell, int width) {
        QStyleOptionViewItem option;
        option.initFrom(details);
        option.rect = QRect(QPoint(0, 0), QSize(width, details->visualRect(cell).height()));
        QImage painted(option.rect.size(), QImage::Format_RGB32);
        painted.fill(Qt::white);
        {
            QPainter p(&painted);
            QAbstractItemDelegate* delegate = details->itemDelegateForIndex(cell);
            delegate->paint(&p, option, cell);
        }
        int last = -1;
        for (int x = 0; x < painted.width(); ++x)
            for (int y = 0; y < painted.height(); ++y)
                if (qGray(painted.pixel(x, y)) < 128) last = x;
        return last;
    };
    for (const QPersistentModelIndex& row : rows)
        for (int c : {0, 2}) {
            const QModelIndex cell = QModelIndex(row).siblingAtColumn(c);
            EXPECT_EQ(lastInk(cell, details->columnWidth(c)), lastInk(cell, 2000)) << cell.data().toString().toStdString();
        }
}

// A folder with a folder and a declaration file changed at a known time.
void fillFolder(const QTemporaryDir& folder) {
    QDir(folder.path()).mkdir(QStringLiteral("Transmite"));
    QFile file(QDir(folder.path()).filePath(QStringLiteral("Zuvo2009_100001000001710001G.dec")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QDateTime changed(QDate(2010, 1, 15), QTime(10, 15));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(changed, QFileDevice::FileModificationTime));
    file.close();
}
}  // namespace

// Every file dialog the program shows says the kind of each entry and its
// date in the program's words and shows its places and column titles whole:
// no "Folder", no "Com…"; those it runs itself, and the one Qt's print dialog
// opens to choose the PDF a report is printed to.
TEST(QtDialogs, AFileDialogSpeaksTheProgramsWordsWithNothingCut) {
    ASSERT_TRUE(ui::InstallQtTranslations());
    // At the size of the desktop's fonts, which may be larger than the library's own.
    const QFont before = QApplication::font();
    QFont larger = before;
    larger.setPointSizeF(before.pointSizeF() * 1.25);
    QApplication::setFont(larger);
    QTemporaryDir folder;
    fillFolder(folder);

    QFileDialog dialog(nullptr, QStringLiteral("Abrir arquivo"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setDirectory(folder.path());
    bool seen = false;
    forms::SetFileDialogRunner([&](QFileDialog& d) {
        d.show();
        expectTheProgramsWords(d);
        seen = true;
        d.hide();
        return QString();
    });
    EXPECT_EQ(forms::RunFileDialog(dialog), QString());
    forms::SetFileDialogRunner({});
    EXPECT_TRUE(seen);

    // The print dialog's own choice of its output file.
    forms::PrepareEveryFileDialog();
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(folder.path()).filePath(QStringLiteral("Relatorio.pdf")));
    QPrintDialog print(&printer);
    print.show();
    auto* browse = print.findChild<QToolButton*>(QStringLiteral("fileBrowser"));
    ASSERT_NE(browse, nullptr);
    seen = false;
    QTimer::singleShot(0, [&] {
        QFileDialog* chooser = nullptr;
        if (gui::waitUntil([&] { return (chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())); },
                           "the print dialog's file chooser")) {
            expectTheProgramsWords(*chooser);
            seen = true;
            chooser->reject();
        }
    });
    gui::click(browse);
    print.reject();
    ui::RemoveQtTranslations();
    QApplication::setFont(before);
    EXPECT_TRUE(seen);
}
