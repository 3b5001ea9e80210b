// Selection-, focus- and check-changing handlers that hide or disable the row
// being changed, while a click, a key, the program or the search changes it:
// the selection's count, its first item, the focus and the rows themselves
// agree afterwards, and nothing hidden or disabled stays selected or focused.
#include "listview/WidgetForm.h"

#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace lume::test {
namespace {

// What the list says of its selection and ticks agrees with its rows.
void Agrees(TCustomLumeListview& lv) {
    // Agrees walks every row once, counting selected and ticked rows and noting the first selected
    // one, then checks the list's own counters, first pointer, Next chain and focus against that
    // walk.
    int selected = 0;
    int checked = 0;
    TLumeItem* first = nullptr;
    for (int i = 0; i < lv.Items().Count(); ++i) {
        TLumeItem* item = lv.Items()[i];
        if (item->Selected()) {
            ++selected;
            // Rows are visited in index order, so first ends up as the lowest-index selected row,
            // which Selection()->First() must match.
            if (!first) first = item;
            EXPECT_TRUE(item->Visible() && item->Enabled()) << "row " << i << " is selected out of reach";
        }
        if (item->Checked()) ++checked;
    }
    EXPECT_EQ(lv.Selection()->Count(), selected);
    EXPECT_EQ(lv.Selection()->First(), first);
    int walked = 0;
    // The walk stops once walked exceeds 10, so a Next chain that loops still ends. With six rows,
    // the 11 steps it would then count can never equal selected.
    for (TLumeItem* item = lv.Selection()->First(); item && walked <= 10; item = lv.Selection()->Next(item)) ++walked;
    EXPECT_EQ(walked, selected);
    EXPECT_EQ(lv.CheckManager->CheckedCount, checked);
    // A null focused item is allowed; only a focused row that exists must report Focused and be
    // visible and enabled.
    if (TLumeItem* focused = lv.Selection()->FocusedItem())
        EXPECT_TRUE(focused->Focused() && focused->Visible() && focused->Enabled()) << "focused out of reach";
}

TEST(ListviewChangingHandlersSanitized, HandlerTakesTheRowBeingChangedOutOfReach) {
    enum Handler { Selection, Check, Focus };
    enum TakeOut { Hide, Disable };
    // Each case names the handler to arm, how row 3 is taken out, an optional setup, and the
    // action whose change of row 3 the handler sees.
    const struct {
        const char* what;
        Handler handler;
        TakeOut takeOut;
        // Before the handler is armed: what row 3 is.
        std::function<void(Form&)> before;
        // The change of row 3 the handler sees.
        std::function<void(Form&)> act;
    } cases[] = {
        {"a click selects it, hidden", Selection, Hide, nullptr,
         [](Form& f) { QTest::mouseClick(f.lv->viewport(), Qt::LeftButton, {}, f.Row(3)); }},
        {"Down selects it, hidden", Selection, Hide,
         [](Form& f) { QTest::mouseClick(f.lv->viewport(), Qt::LeftButton, {}, f.Row(2)); },
         [](Form& f) { QTest::keyClick(f.lv, Qt::Key_Down); }},
        {"Ctrl+Space selects it, hidden", Selection, Hide,
         [](Form& f) {
             QTest::mouseClick(f.lv->viewport(), Qt::LeftButton, {}, f.Row(2));
             QTest::keyClick(f.lv, Qt::Key_Down, Qt::ControlModifier);
         },
         [](Form& f) { QTest::keyClick(f.lv, Qt::Key_Space, Qt::ControlModifier); }},
        {"the program selects it, disabled", Selection, Disable, nullptr,
         [](Form& f) { f.Item(3)->SetSelected(true); }},
        {"the search selects it, hidden", Selection, Hide, nullptr,
         [](Form& f) { QTest::keyClicks(f.lv, QStringLiteral("04")); }},
        {"the selection is cleared, hidden", Selection, Hide,
         [](Form& f) { QTest::mouseClick(f.lv->viewport(), Qt::LeftButton, {}, f.Row(3)); },
         [](Form& f) { (*f.lv)->Selection()->ClearAll(); }},
        {"a click on another row deselects it, disabled", Selection, Disable,
         [](Form& f) { QTest::mouseClick(f.lv->viewport(), Qt::LeftButton, {}, f.Row(3)); },
         [](Form& f) { QTest::mouseClick(f.lv->viewport(), Qt::LeftButton, {}, f.Row(5)); }},
        {"Down focuses it, hidden", Focus, Hide,
         [](Form& f) { QTest::mouseClick(f.lv->viewport(), Qt::LeftButton, {}, f.Row(2)); },
         [](Form& f) { QTest::keyClick(f.lv, Qt::Key_Down); }},
        {"Space unticks it, hidden", Check, Hide,
         [](Form& f) {
             // Clicking row 3 and pressing Space leaves it ticked, so the act's Space unticks it.
             QTest::mouseClick(f.lv->viewport(), Qt::LeftButton, {}, f.Row(3));
             QTest::keyClick(f.lv, Qt::Key_Space);
         },
         [](Form& f) { QTest::keyClick(f.lv, Qt::Key_Space); }},
    };
    // Every case runs once with single selection and once with multiple selection.
    for (const bool multi : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (multi ? ", multiple selection" : ""));
            // A fresh six-row form per run, so nothing from an earlier case carries over.
            Form f(6);
            TCustomLumeListview& lv = *f.lv->Core();
            lv.Selection()->SetMultiSelect(multi);
            // Check boxes are switched on so that the Check case's Space has a tick to change.
            lv.PaintInfoItem()->CheckType = TLumeCheckType::ectBox;
            lv.IncrementalSearch->Enabled = true;
            lv.OnIncrementalSearch = [](TLumeCollectionItem* item, const QString& buffer, int& result) {
                // Captions in column 4 run "01", "02", …, so typing "04" matches only row 3.
                result = item->GetColumnCaption(4).startsWith(buffer) ? 0 : 1;  // "01", "02", ...
            };
            f.lv->setFocus();
            // The setup runs before any handler is armed, so its own changes never reach takeOut.
            if (c.before) c.before(f);
            TLumeItem* row = f.Item(3);
            int taken = 0;
            auto takeOut = [&](TLumeItem* item) {
                // Only row 3 is taken out, and only on the first call for it. taken++ reads 0
                // once, and every later call for row 3 just raises the count.
                if (item != row || taken++) return;
                if (c.takeOut == Hide)
                    item->SetVisible(false);
                else
                    item->SetEnabled(false);
            };
            switch (c.handler) {
            case Selection: lv.OnItemSelectionChanging = [&](TLV*, TLumeItem* item, bool&) { takeOut(item); }; break;
            case Check: lv.OnItemCheckChanging = [&](TLV*, TLumeItem* item, bool&) { takeOut(item); }; break;
            case Focus: lv.OnItemFocusChanging = [&](TLV*, TLumeItem* item, bool&) { takeOut(item); }; break;
            }
            c.act(f);
            // At least one call for row 3 shows that the armed handler really fired during the
            // act.
            EXPECT_GE(taken, 1) << "the handler took the row out";
            Agrees(lv);
            // Handlers are dropped first, so ClearAll below cannot call takeOut again.
            lv.DropEventHandlers();
            lv.Selection()->ClearAll();
            // After clearing, the count must be zero and the rows must still agree with the list's
            // counters.
            EXPECT_EQ(lv.Selection()->Count(), 0);
            Agrees(lv);
        }
    }
}

}  // namespace
}  // namespace lume::test
