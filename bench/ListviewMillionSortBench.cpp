// A million rows of the transmission list sorted by the company name: the
// sort alone (ApplySort) and a click on the "Razão Social" column with
// AutoSort (sort, layout, repaint), the time the window keeps the user waiting;
// then the rows cleared as the window lists its files again (the rows freed,
// their memory given back, the empty list painted).
#include "listview/Transmission.h"
#include "listview/qt/LumeListviewWidget.h"

#include <QApplication>
#include "ListviewBenchClock.h"

#include <cstdio>
#include <random>

using namespace lume;

namespace {

using lume::bench::CpuMs;

// Names as the establishments' are typed: upper-case words, some accented.
QStringList CompanyNames(int n) {
    std::mt19937 random(2009);
    const QStringList words = {QStringLiteral("COMERCIO"), QStringLiteral("INDUSTRIA"), QStringLiteral("SERVIÇOS"),
                               QStringLiteral("CONSTRUÇÕES"), QStringLiteral("ALIMENTOS"), QStringLiteral("TRANSPORTES"),
                               QStringLiteral("ÁGUA"), QStringLiteral("ELÉTRICA"), QStringLiteral("MÓVEIS"),
                               QStringLiteral("PAPELARIA"), QStringLiteral("SÃO JOÃO"), QStringLiteral("BRASIL")};
    QStringList out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        QString s = words[int(random() % words.size())] + u' ' + words[int(random() % words.size())];
        s += QStringLiteral(" %1 LTDA").arg(int(random() % 100000));
        out << s;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? atoi(argv[1]) : 1000000;
    const QStringList names = CompanyNames(rows);

    TLumeListview lv;
    LumeImageList images(16, 16);
    test::SetUpTransmission(*lv.Core(), images);
    lv.SetImagesSmall(&images);
    lv->BeginUpdate(true);
    for (const QString& c : names) lv->Items().Add()->SetCaptions(8, c);
    lv->EndUpdate(true);
    lv.resize(800, 600);
    lv.show();
    app.processEvents();

    // The sort alone, on the focused column "Razão Social".
    lv->Selection()->SetFocusedColumn(lv->Header->Columns->At(8));
    lv->Header->Columns->At(8)->SetSortDirection(TLumeSortDirection::esdAscending);
    double start = CpuMs();
    lv->Sort->ApplySort();
    const double sort = CpuMs() - start;
    // Sorted rows again, the other way round.
    lv->Header->Columns->At(8)->SetSortDirection(TLumeSortDirection::esdDescending);
    start = CpuMs();
    lv->Sort->ApplySort();
    const double again = CpuMs() - start;

    // A click on the column with AutoSort: sort, layout and repaint.
    lv->Sort->SetAutoSort(false);
    lv->Sort->AutoSort = true;
    const int x = 18 + 100 + 130 + 45 + 70 + 70 + 70 + 18 + 100;
    start = CpuMs();
    lv->WMLButtonDown(MK_LBUTTON, {x, 10});
    lv->WMLButtonUp(0, {x, 10});
    lv.viewport()->repaint();
    const double click = CpuMs() - start;

    // The list emptied: the rows freed, their memory given back, the window painted.
    start = CpuMs();
    lv->Items().Clear();
    lv.viewport()->repaint();
    const double clear = CpuMs() - start;

    std::printf("%d rows sorted by name\n", rows);
    std::printf("ApplySort, shuffled       %8.1f ms\n", sort);
    std::printf("ApplySort, sorted reverse %8.1f ms\n", again);
    std::printf("column click, AutoSort    %8.1f ms (sort, layout, repaint)\n", click);
    std::printf("Items.Clear               %8.1f ms (rows freed, memory back, repaint)\n", clear);
    return 0;
}
