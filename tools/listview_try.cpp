// A window with the list view as the transmission window sets it up, for
// trying drags, resizing, editing and hints by hand:
//   listview_try [number of files] [band | groups | columns]
// "band" turns on multiple selection and the rubber band; "groups" lists the
// files in groups of ten with their bands, multiple selection and check
// boxes, the first and the last group collapsed; "columns" changes the
// columns by code once the files are listed (emptied, three added, the last
// one widened), as a program may.
#include "../tests/listview/Transmission.h"
#include "listview/qt/LumeListviewWidget.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

using namespace lume;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int files = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 40;
    QDialog window;
    window.setWindowTitle(QStringLiteral("Lista de arquivos"));
    auto* lv = new TLumeListview(&window);
    auto* status = new QLabel(&window);
    auto* images = new LumeImageList(16, 16, &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(lv);
    layout->addWidget(status);
    test::SetUpTransmission(*lv->Core(), *images);
    lv->SetImagesSmall(images);
    (*lv)->HintType = TLumeHintType::ehtToolTip;
    (*lv)->EditManager->SetEnabled(true);
    (*lv)->IncrementalSearch->Enabled = true;
    if (argc > 2 && QString::fromLocal8Bit(argv[2]) == QStringLiteral("band")) {
        (*lv)->Selection()->SetMultiSelect(true);
        (*lv)->Selection()->SetEnableDragSelect(true);
    }
    (*lv)->OnItemSelectionChanging = [status](TLV*, TLumeItem* item, bool&) {
        status->setText(QStringLiteral("Arquivo %1: %2").arg(item->Index() + 1).arg(item->Captions(8)));
    };
    test::ListFiles(*lv->Core(), files);
    if (argc > 2 && QString::fromLocal8Bit(argv[2]) == QStringLiteral("groups")) {
        TCustomLumeListview& core = *lv->Core();
        core.Selection()->SetMultiSelect(true);
        core.SetShowGroupMargins(true);
        core.PaintInfoItem()->CheckType = TLumeCheckType::ectBox;
        core.BeginUpdate(true);
        core.Items().Clear();
        const int groups = (files + 9) / 10;
        for (int g = 0; g < groups; ++g) {
            TLumeGroup* group = core.Groups->AddGroup();
            group->SetCaption(QStringLiteral("Grupo %1").arg(g + 1));
            for (int i = g * 10; i < std::min(files, g * 10 + 10); ++i) {
                auto* item = static_cast<TLumeItem*>(group->Items()->Add());
                item->SetCaptions(2, QStringLiteral("12.345.678/0001-%1").arg(10 + i));
                item->SetCaptions(8, QStringLiteral("EMPRESA EXEMPLO %1 LTDA").arg(i + 1));
            }
        }
        core.EndUpdate(true);
        if (groups > 1) {
            core.Groups->At(0)->SetExpanded(false);
            core.Groups->At(groups - 1)->SetExpanded(false);
        }
    } else if (argc > 2 && QString::fromLocal8Bit(argv[2]) == QStringLiteral("columns")) {
        TLumeColumns& columns = *(*lv)->Header->Columns;
        columns.Clear();
        for (const char* caption : {" ", "Nº CREA", "CNPJ/CEI do 1º Estabelecimento"}) {
            TLumeColumn* column = columns.AddColumn();
            column->SetCaption(QString::fromUtf8(caption));
            column->SetWidth(150);
        }
        columns.At(2)->SetWidth(900);
    }
    window.resize(980, 420);
    window.show();
    const int result = app.exec();
    (*lv)->DropEventHandlers();
    return result;
}
