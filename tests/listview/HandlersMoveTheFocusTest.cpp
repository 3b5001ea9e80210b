// Handlers that move the focus themselves while a click, a key, the program
// or the search moves it: they collapse or hide a group, focus another row,
// throw, or take the search's match out of reach. Afterwards one row holds
// the focus, the one FocusedItem() names, where the keys reach it; Space
// ticks that row and Ctrl+Space selects it. Run by the list view's tests and
// under the sanitizers.
#include "listview/WidgetForm.h"

#include "listview/model/LumeGroups.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace lume::test {
namespace {

// A key on the widget that has the keyboard focus, as the user's key goes.
void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "no widget has the focus";
    QTest::keyClick(target, key, modifiers);
}

// The one row that holds the focus: its bit set and no other row's, named by
// FocusedItem(), in a group the keys reach. Null (and a failure) otherwise.
TLumeItem* TheFocusedRow(TCustomLumeListview& lv) {
    TLumeItem* named = lv.Selection()->FocusedItem();
    int bits = 0;
    for (int i = 0; i < lv.Items().Count(); ++i)
        if (lv.Items()[i]->Focused()) {
            ++bits;
            EXPECT_EQ(lv.Items()[i], named) << "row " << i << " holds the focus, FocusedItem() another";
        }
    EXPECT_EQ(bits, 1) << "rows holding the focus";
    if (!named || bits != 1) return nullptr;
    EXPECT_TRUE(TLumeGroups::Reachable(named)) << "the focus is out of the keys' reach";
    return named;
}

// Every selected row is shown and enabled (a collapsed group keeps its
// rows' selection), and the count says as many.
void SelectionAgrees(TCustomLumeListview& lv) {
    int selected = 0;
    for (int i = 0; i < lv.Items().Count(); ++i) {
        if (!lv.Items()[i]->Selected()) continue;
        ++selected;
        EXPECT_TRUE(lv.Items()[i]->Visible() && lv.Items()[i]->Enabled()) << "row " << i << " selected out of reach";
    }
    EXPECT_EQ(lv.Selection()->Count(), selected);
}

// Rows 0-3, 4-7 and 8-11 in three groups with check boxes; the focus moves
// from the last row of the first group to the first row of the second.
constexpr int kFrom = 3;
constexpr int kTo = 4;
constexpr int kElsewhere = 9;

enum class Event { Changing, Changed };
// Whose change the handler acts on: the row taking the focus or the one giving it up.
enum class Side { Gaining, Losing };
enum class Move { CollapseItsGroup, HideItsGroup, CollapseTheTargetsGroup, FocusAnotherRow };
enum class Route { Click, Down, SetFocusedItem, SetFocused };

const char* Name(Event e) { return e == Event::Changing ? "changing" : "changed"; }
const char* Name(Side s) { return s == Side::Gaining ? "gaining" : "losing"; }
const char* Name(Move m) {
    switch (m) {
    case Move::CollapseItsGroup: return "collapses its group";
    case Move::HideItsGroup: return "hides its group";
    case Move::CollapseTheTargetsGroup: return "collapses the group of the row focused";
    case Move::FocusAnotherRow: return "focuses another row";
    }
    return "";
}
const char* Name(Route r) {
    switch (r) {
    case Route::Click: return "a click";
    case Route::Down: return "Down";
    case Route::SetFocusedItem: return "Selection()->SetFocusedItem";
    case Route::SetFocused: return "SetFocused(true)";
    }
    return "";
}

TEST(ListviewHandlersMoveTheFocus, AFocusHandlerThatMovesTheFocusLeavesOneFocusedRowInReach) {
    const struct {
        Side side;
        Move move;
    } moves[] = {
        {Side::Gaining, Move::CollapseItsGroup},       {Side::Gaining, Move::HideItsGroup},
        {Side::Gaining, Move::FocusAnotherRow},        {Side::Losing, Move::CollapseItsGroup},
        {Side::Losing, Move::HideItsGroup},            {Side::Losing, Move::CollapseTheTargetsGroup},
        {Side::Losing, Move::FocusAnotherRow},
    };
    for (const Event event : {Event::Changing, Event::Changed}) {
        for (const auto& m : moves) {
            for (const Route route : {Route::Click, Route::Down, Route::SetFocusedItem, Route::SetFocused}) {
                SCOPED_TRACE(std::string(Name(event)) + " handler, " + Name(m.side) + ", " + Name(m.move) + ", by " +
                             Name(route));
                Form f(0);
                TCustomLumeListview& lv = *f.lv->Core();
                ListFilesInGroups(lv, 3, 4);
                lv.PaintInfoItem()->CheckType = TLumeCheckType::ectBox;
                f.lv->setFocus();
                QTest::mouseClick(f.lv->viewport(), Qt::LeftButton, {}, f.At(f.Item(kFrom)));
                ASSERT_EQ(lv.Selection()->FocusedItem(), f.Item(kFrom));
                TLumeItem* told = f.Item(m.side == Side::Gaining ? kTo : kFrom);
                bool moved = false;
                auto act = [&](TLumeItem* item) {
                    if (moved || item != told) return;
                    moved = true;
                    switch (m.move) {
                    case Move::CollapseItsGroup: item->OwnerGroup()->SetExpanded(false); break;
                    case Move::HideItsGroup: item->OwnerGroup()->SetVisible(false); break;
                    case Move::CollapseTheTargetsGroup: f.Item(kTo)->OwnerGroup()->SetExpanded(false); break;
                    case Move::FocusAnotherRow: lv.Selection()->SetFocusedItem(f.Item(kElsewhere)); break;
                    }
                };
                if (event == Event::Changing)
                    lv.OnItemFocusChanging = [&](TLV*, TLumeItem* item, bool&) { act(item); };
                else
                    lv.OnItemFocusChanged = [&](TLV*, TLumeItem* item) { act(item); };

                switch (route) {
                case Route::Click: QTest::mouseClick(f.lv->viewport(), Qt::LeftButton, {}, f.At(f.Item(kTo))); break;
                case Route::Down: Key(Qt::Key_Down); break;
                case Route::SetFocusedItem: lv.Selection()->SetFocusedItem(f.Item(kTo)); break;
                case Route::SetFocused: f.Item(kTo)->SetFocused(true); break;
                }
                EXPECT_TRUE(moved) << "the handler acted";
                lv.DropEventHandlers();
                TLumeItem* focused = TheFocusedRow(lv);
                if (!focused) continue;
                if (m.move == Move::FocusAnotherRow) EXPECT_EQ(focused, f.Item(kElsewhere)) << "the handler's move wins";
                if ((route == Route::Click || route == Route::Down) && focused != f.Item(kTo))
                    EXPECT_FALSE(f.Item(kTo)->Selected()) << "the press or the key went no further";
                SelectionAgrees(lv);

                ASSERT_EQ(QApplication::focusWidget(), f.lv);
                Key(Qt::Key_Space);
                for (int i = 0; i < lv.Items().Count(); ++i)
                    EXPECT_EQ(f.Item(i)->Checked(), f.Item(i) == focused) << "Space ticks the focused row alone: row " << i;
                const bool wasSelected = focused->Selected();
                Key(Qt::Key_Space, Qt::ControlModifier);
                EXPECT_NE(focused->Selected(), wasSelected) << "Ctrl+Space selects or deselects the focused row";
                EXPECT_EQ(TheFocusedRow(lv), focused);
                SelectionAgrees(lv);
            }
        }
    }
}

// The program moves the focus off row 1, by the selection or by the row
// itself, and a handler keeps it there or throws: row 1's changing handler
// refuses or throws, row 1's changed handler throws once row 1 let go, row
// 3's changed handler throws or sets row 3 unfocused again (the selection
// does not focus it anyway). What a handler threw reaches the program; one
// row holds the focus, the one FocusedItem() names, row 1 where it stayed,
// none where row 1 let go, and Down then focuses one row (the row after row
// 1, and selects it).
TEST(ListviewHandlersMoveTheFocus, AHandlerThatKeepsTheFocusOrThrowsLeavesItNamed) {
    enum class Handler { Refuses, ThrowsChanging, ThrowsChanged, UnfocusesItsRow };
    const auto setFocused = [](TCustomLumeListview& lv) { lv.Items()[3]->SetFocused(true); };
    const auto setFocusedItem = [](TCustomLumeListview& lv) { lv.Selection()->SetFocusedItem(lv.Items()[3]); };
    const struct {
        const char* name;
        int row;
        Handler handler;
        std::function<void(TCustomLumeListview&)> act;
        int focused;
    } cases[] = {
        {"row 3's changed handler throws, SetFocused(true) on row 3", 3, Handler::ThrowsChanged, setFocused, 1},
        {"row 3's changed handler sets it unfocused, SetFocused(true) on row 3", 3, Handler::UnfocusesItsRow,
         setFocused, 1},
        {"row 1 refuses, the program focuses row 3", 1, Handler::Refuses, setFocusedItem, 1},
        {"row 1 refuses, the program focuses none", 1, Handler::Refuses,
         [](TCustomLumeListview& lv) { lv.Selection()->SetFocusedItem(nullptr); }, 1},
        {"row 1's changing handler throws, SetFocused(true) on row 3", 1, Handler::ThrowsChanging, setFocused, 1},
        {"row 1's changing handler throws, the program focuses row 3", 1, Handler::ThrowsChanging, setFocusedItem, 1},
        {"row 1's changed handler throws, SetFocused(true) on row 3", 1, Handler::ThrowsChanged, setFocused, -1},
        {"row 1's changed handler throws, the program focuses row 3", 1, Handler::ThrowsChanged, setFocusedItem, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Form f(6);
        TCustomLumeListview& lv = *f.lv->Core();
        f.lv->setFocus();
        QTest::mouseClick(f.lv->viewport(), Qt::LeftButton, {}, f.Row(1));
        TLumeItem* row = f.Item(c.row);
        bool thrown = false;
        auto fail = [&](TLumeItem* item) {
            if (item != row || thrown) return;
            thrown = true;
            throw std::runtime_error("falhou");
        };
        switch (c.handler) {
        case Handler::Refuses:
            lv.OnItemFocusChanging = [&](TLV*, TLumeItem* item, bool& allow) {
                if (item == row) allow = false;
            };
            break;
        case Handler::ThrowsChanging: lv.OnItemFocusChanging = [&](TLV*, TLumeItem* item, bool&) { fail(item); }; break;
        case Handler::ThrowsChanged: lv.OnItemFocusChanged = [&](TLV*, TLumeItem* item) { fail(item); }; break;
        case Handler::UnfocusesItsRow:
            lv.OnItemFocusChanged = [&](TLV*, TLumeItem* item) {
                if (item == row && item->Focused()) item->SetFocused(false);
            };
            break;
        }
        if (c.handler == Handler::ThrowsChanging || c.handler == Handler::ThrowsChanged)
            EXPECT_THROW(c.act(lv), std::runtime_error);
        else
            c.act(lv);
        lv.DropEventHandlers();
        TLumeItem* named = lv.Selection()->FocusedItem();
        EXPECT_EQ(named, c.focused < 0 ? nullptr : f.Item(c.focused));
        for (int i = 0; i < lv.Items().Count(); ++i)
            EXPECT_EQ(f.Item(i)->Focused(), f.Item(i) == named) << "row " << i << " holds the focus";
        Key(Qt::Key_Down);
        TLumeItem* next = TheFocusedRow(lv);
        if (c.focused < 0) continue;
        EXPECT_EQ(next, f.Item(c.focused + 1));
        EXPECT_TRUE(next && next->Selected());
    }
}

// The search's comparison handler collapses the group of the match it is
// asked about, or disables it: the search finds nothing there, and the row
// the user had selected stays selected and focused.
TEST(ListviewHandlersMoveTheFocus, ASearchHandlerThatTakesItsMatchAwayChangesNothing) {
    const struct {
        const char* name;
        void (*takeAway)(TLumeItem*);
    } cases[] = {
        {"its group collapsed", [](TLumeItem* item) { item->OwnerGroup()->SetExpanded(false); }},
        {"disabled", [](TLumeItem* item) { item->SetEnabled(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Form f(0);
        TCustomLumeListview& lv = *f.lv->Core();
        ListFilesInGroups(lv, 3, 4);
        lv.IncrementalSearch->Enabled = true;
        TLumeItem* match = f.Item(6);  // "07", in the second group
        int takenAway = 0;
        lv.OnIncrementalSearch = [&](TLumeCollectionItem* item, const QString& buffer, int& result) {
            result = item->GetColumnCaption(4).endsWith(buffer) ? 0 : 1;
            if (result == 0 && item == match && !takenAway++) c.takeAway(match);
        };
        f.lv->setFocus();
        QTest::mouseClick(f.lv->viewport(), Qt::LeftButton, {}, f.At(f.Item(1)));
        ASSERT_TRUE(f.Item(1)->Selected());
        Key(Qt::Key_7);
        EXPECT_EQ(takenAway, 1);
        lv.DropEventHandlers();
        EXPECT_EQ(TheFocusedRow(lv), f.Item(1));
        EXPECT_TRUE(f.Item(1)->Selected()) << "the selection stays where it was";
        EXPECT_FALSE(match->Selected());
        SelectionAgrees(lv);
    }
}

}  // namespace
}  // namespace lume::test
