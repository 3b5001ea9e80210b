// Sorting by captions puts the rows in the order of the program's text
// comparison, stable for equal captions, whatever order they were in:
// shuffled, in order already, or in the reverse order (a column clicked twice).
#include "FakeHost.h"

#include "listview/LumeWideStrings.h"

#include <algorithm>

namespace lume::test {
namespace {

// Each of four starting orders is sorted both ways, eight runs in all, and the list's own sort is
// compared with std::stable_sort over the same captions.
TEST(ListviewSortOrder, CaptionsSortStablyFromAnyOrder) {
    // The captions mix case and accents and include an empty one. The expected order is taken from
    // CompareWideTextNoCase itself, so the test assumes nothing about which captions it treats as
    // equal.
    const QStringList shuffled = {QStringLiteral("Beta"), QStringLiteral("água"), QStringLiteral("beta"),
                                  QStringLiteral("Alfa"), QStringLiteral("ÁGUA"), QStringLiteral("alfa"),
                                  QStringLiteral("Água"), QStringLiteral(""), QStringLiteral("BETA")};
    // Takes the list by value, so shuffled stays as it is while its sorted and reverse-sorted
    // copies are built from it.
    auto stable = [](QStringList list, bool descending) {
        std::stable_sort(list.begin(), list.end(), [descending](const QString& a, const QString& b) {
            const int r = CompareWideTextNoCase(a, b);
            // Descending tests r > 0 rather than negating the ascending test, so equal captions
            // compare false both ways and keep their starting order.
            return descending ? r > 0 : r < 0;
        });
        return list;
    };
    const struct {
        const char* what;
        QStringList captions;
    } starts[] = {
        {"shuffled", shuffled},
        {"in order", stable(shuffled, false)},
        {"in reverse order", stable(shuffled, true)},
        {"one caption", {QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("X")}},
    };
    for (const auto& start : starts) {
        for (bool descending : {false, true}) {
            SCOPED_TRACE(std::string(start.what) + (descending ? ", descending" : ", ascending"));
            Listview lv;
            lv.Report({200});
            auto items = lv.AddItems(int(start.captions.size()));
            // The captions tell equal rows apart by their number.
            for (size_t i = 0; i < items.size(); ++i) {
                // Column 1 holds each row's starting index. If equal captions come out in a
                // different order from their start, the joined strings differ even though column 0
                // alone would match.
                items[i]->SetCaptions(0, start.captions[int(i)]);
                items[i]->SetCaptions(1, QString::number(i));
            }
            // The test relies on the first column's sort direction being what ApplySort uses.
            lv->Header->Columns->At(0)->SetSortDirection(descending ? TLumeSortDirection::esdDescending
                                                                    : TLumeSortDirection::esdAscending);
            QStringList expected;
            {
                // Indices are sorted instead of captions so each expected entry can carry its
                // starting number. For example, "one caption" gives x#0 x#1 X#2 if the comparison
                // counts all three equal.
                std::vector<int> order(items.size());
                for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
                std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
                    const int r = CompareWideTextNoCase(start.captions[a], start.captions[b]);
                    return descending ? r > 0 : r < 0;
                });
                for (int i : order) expected << start.captions[i] + u'#' + QString::number(i);
            }
            lv->Sort->ApplySort();
            QStringList got;
            for (int i = 0; i < lv->Items().Count(); ++i)
                got << lv->Items()[i]->Captions(0) + u'#' + lv->Items()[i]->Captions(1);
            // Both orders are compared as single joined strings, so a failure prints the whole
            // sequence rather than a count.
            EXPECT_EQ(got.join(u' ').toStdString(), expected.join(u' ').toStdString());
        }
    }
}

}  // namespace
}  // namespace lume::test
