// Columns changed by the program after the files are listed, without an
// update around the change: the rows are laid out to the new columns.
#include "WidgetForm.h"

#include "listview/paint/LumeColors.h"

#include <QScrollBar>

namespace lume::test {
namespace {

int ColumnsWidth(TCustomLumeListview& lv) {
    int sum = 0;
    for (int c = 0; c < lv.Header->Columns->Count(); ++c) sum += lv.Header->Columns->At(c)->Width();
    return sum;
}

TEST(ListviewColumns, ChangedByCodeAfterListingLayTheRowsOut) {
    const struct {
        const char* name;
        std::function<void(TCustomLumeListview&)> change;
        int width;
    } cases[] = {
        {"emptied and three added",
         [](TCustomLumeListview& lv) {
             lv.Header->Columns->Clear();
             for (int w : {200, 150, 300}) lv.Header->Columns->AddColumn()->SetWidth(w);
         },
         650},
        {"the last one widened", [](TCustomLumeListview& lv) { lv.Header->Columns->At(8)->SetWidth(600); }, 1121},
        {"the last one narrowed", [](TCustomLumeListview& lv) { lv.Header->Columns->At(8)->SetWidth(200); }, 721},
        {"one added", [](TCustomLumeListview& lv) { lv.Header->Columns->AddColumn()->SetWidth(120); }, 1071},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Form f(5);
        f.dialog.resize(1250, 400);
        gui::settle();
        TCustomLumeListview& lv = *f.lv->Core();
        c.change(lv);
        ASSERT_EQ(ColumnsWidth(lv), c.width);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(lv.Items()[i]->DisplayRect.Width(), c.width) << "row " << i;

        // A click near the rows' right end selects; Down selects the next row.
        QTest::mouseClick(f.lv->viewport(), Qt::LeftButton, {}, f.Row(1, c.width - 20));
        EXPECT_TRUE(f.Item(1)->Selected());
        QTest::keyClick(f.lv, Qt::Key_Down);
        EXPECT_TRUE(f.Item(2)->Selected());
        EXPECT_EQ(lv.Selection()->Count(), 1);

        // The highlight reaches the last column's edge and stops there.
        const QImage shown = f.Screen();
        const QColor highlight = ToQColor(clHighlight);
        EXPECT_EQ(shown.pixelColor(c.width - 3, f.Row(2).y()), highlight);
        EXPECT_NE(shown.pixelColor(c.width + 3, f.Row(2).y()), highlight);
    }
}

// At the transmission window's size, the horizontal scroll bar reaches the
// last column after its width changed, and scrolled to its end the column
// shows whole.
TEST(ListviewColumns, LastColumnScrolledIntoViewAfterAWidthChange) {
    Form f(5);
    TCustomLumeListview& lv = *f.lv->Core();
    lv.Header->Columns->At(8)->SetWidth(600);
    gui::settle();
    QScrollBar* bar = f.lv->horizontalScrollBar();
    EXPECT_EQ(bar->maximum() + f.lv->viewport()->width(), ColumnsWidth(lv));
    for (int i = 0; i < 20 && bar->value() < bar->maximum(); ++i)
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 30, bar->height() / 2));
    EXPECT_EQ(bar->value(), bar->maximum());
    const LumeRect last = lv.Header->Columns->At(8)->DisplayRect;
    EXPECT_EQ(last.Right - lv.Scrollbars->OffsetX(), f.lv->viewport()->width()) << "the column's right edge in view";
}

}  // namespace
}  // namespace lume::test
