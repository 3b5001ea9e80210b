// A long list cleared gives its memory back to the system: the process does
// not stay at the size the list made it, whether its items or its groups
// were cleared.
#include "WidgetForm.h"

#include <QFile>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

namespace lume::test {
namespace {

// The process's resident size in megabytes.
double ResidentMb() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2) return -1;
    return fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

TEST(ListviewMemory, ClearingManyRowsGivesTheMemoryBack) {
    const struct {
        const char* how;
        std::function<void(TCustomLumeListview&)> clear;
    } cases[] = {
        {"the items cleared", [](TCustomLumeListview& lv) { lv.Items().Clear(); }},
        {"the groups cleared", [](TCustomLumeListview& lv) { lv.Groups->Clear(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Form f(3);
        const double before = ResidentMb();
        if (before < 0) GTEST_SKIP() << "no /proc/self/statm here";
        ListFiles(*f.lv->Core(), 150000);
        gui::settle();
        const double full = ResidentMb();
        ASSERT_GT(full - before, 60.0) << "the rows take room";
        c.clear(*f.lv->Core());
        gui::settle();
        const double cleared = ResidentMb();
        EXPECT_LT(cleared - before, (full - before) / 4)
            << "before " << before << " MB, listed " << full << " MB, cleared " << cleared << " MB";
    }
}

}  // namespace
}  // namespace lume::test
