// Where an in-place edit may be and how long it stays: begun from a paint
// handler it waits for the paint to end; the row moving in the window (the
// program scrolls, the window grows) ends it; it goes only to a row that is
// shown and enabled, in a group that is enabled. Run by the list view's
// tests and under the sanitizers.
#include "listview/WidgetForm.h"

#include "listview/qt/LumeStringEditor.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace lume::test {
namespace {

QPlainTextEdit* Box(TCustomLumeListview& lv) {
    auto* editor = dynamic_cast<TLumeStringEditor*>(lv.EditManager->Editor());
    return editor ? editor->EditBox() : nullptr;
}

// Runs the edit of an item while the steps are played into its box.
void Edit(Form& f, TLumeItem* item, const std::function<void(QPlainTextEdit*)>& steps) {
    TCustomLumeListview& lv = *f.lv->Core();
    QTimer::singleShot(0, &f.dialog, [&lv, steps] {
        QPlainTextEdit* box = Box(lv);
        ASSERT_NE(box, nullptr);
        steps(box);
    });
    lv.EditManager->BeginEdit(item);
}

// A paint-text handler begins an edit: the edit waits until the paint is
// over, as a resize does, and while its box is open the list paints what
// changes beneath it; Enter commits to the row.
TEST(ListviewEditPlace, AnEditBegunWhileTheWindowPaintsWaitsForThePaint) {
    PaintComplaints complaints;
    Form f(8);
    TCustomLumeListview& lv = *f.lv->Core();
    lv.EditManager->SetEnabled(true);
    OnScreen(f.lv->viewport());
    bool asked = false;
    lv.OnItemPaintText = [&](TLV*, TLumeCollectionItem* item, TLumeCanvas*) {
        if (asked || item != f.Item(2)) return;
        asked = true;
        lv.EditManager->BeginEdit(f.Item(2));
    };
    bool edited = false;
    bool rowShown = false;
    QTimer inside;
    inside.setInterval(5);
    QObject::connect(&inside, &QTimer::timeout, [&] {
        QPlainTextEdit* box = Box(lv);
        if (!box || !lv.EditManager->Editing) return;
        inside.stop();
        f.Item(5)->SetCaptions(8, QStringLiteral("EMPRESA RENOMEADA LTDA"));
        const QRect row(0, f.Row(5).y() - 8, f.lv->viewport()->width(), 17);
        rowShown = OnScreen(f.lv->viewport()).copy(row) == f.Fresh().copy(row);
        QTest::keyClicks(box, QStringLiteral("novo"));
        QTest::keyClick(box, Qt::Key_Return);
        edited = true;
    });
    inside.start();
    f.lv->viewport()->update();
    EXPECT_TRUE(QTest::qWaitFor([&] { return edited; }, 3000));
    lv.DropEventHandlers();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(rowShown) << "the list painted the renamed row while the box was open";
    EXPECT_EQ(f.Item(2)->Caption(), QStringLiteral("novo"));
    EXPECT_FALSE(lv.EditManager->Editing);
    EXPECT_TRUE(complaints.texts.isEmpty()) << complaints.Said();
}

// The edited row moves in the window while the box is open: the program
// scrolls the list or brings another row into view, or the window grows
// while the list shows its end. The edit ends, as the wheel ends it, and the
// Enter that follows commits nothing to the row out of place.
TEST(ListviewEditPlace, AnEditEndsWhenItsRowMovesInTheWindow) {
    const struct {
        const char* name;
        bool fromTheEnd;
        std::function<void(Form&)> move;
    } cases[] = {
        {"the program scrolls", false,
         [](Form& f) { (*f.lv)->Scrollbars->SetOffsetY((*f.lv)->Scrollbars->OffsetY() + 40); }},
        {"the program brings another row into view", false, [](Form& f) { f.Item(35)->MakeVisible(emvAuto); }},
        {"the window grows", true,
         [](Form& f) {
             f.dialog.resize(800, 900);
             QTest::qWait(20);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Form f(0);
        TCustomLumeListview& lv = *f.lv->Core();
        ListFilesInGroups(lv, 4, 20);
        lv.EditManager->SetEnabled(true);
        if (c.fromTheEnd) lv.Scrollbars->SetOffsetY(lv.Scrollbars->MaxOffsetY());
        TLumeItem* row = c.fromTheEnd ? lv.Groups->LastLaidOutItem() : f.Item(1);
        bool openAfter = true;
        Edit(f, row, [&](QPlainTextEdit* box) {
            QTest::keyClicks(box, QStringLiteral("x"));
            c.move(f);
            openAfter = lv.EditManager->Editing;
            if (Box(lv)) QTest::keyClick(Box(lv), Qt::Key_Return);
        });
        EXPECT_FALSE(openAfter);
        EXPECT_EQ(Box(lv), nullptr);
        EXPECT_EQ(row->Caption(), QString()) << "nothing committed";
    }
}

// Tab and Ctrl+Tab carry the edit past a disabled row to the next shown,
// enabled one; the program's edit of a disabled row, or of an enabled row
// of a disabled group, opens nothing.
TEST(ListviewEditPlace, AnEditGoesOnlyToAShownEnabledRow) {
    const struct {
        const char* name;
        int from;
        Qt::KeyboardModifiers modifiers;
        int next;
    } tabs[] = {
        {"Tab", 1, Qt::NoModifier, 3},
        {"Ctrl+Tab", 3, Qt::ControlModifier, 1},
    };
    for (const auto& c : tabs) {
        SCOPED_TRACE(c.name);
        Form f(6);
        TCustomLumeListview& lv = *f.lv->Core();
        lv.EditManager->SetEnabled(true);
        lv.EditManager->TabMoveFocus = true;
        f.Item(2)->SetEnabled(false);
        TLumeItem* second = nullptr;
        Edit(f, f.Item(c.from), [&](QPlainTextEdit* box) {
            QTest::keyClicks(box, QStringLiteral("1"));
            QTest::keyClick(box, Qt::Key_Tab, c.modifiers);
            // The next edit starts from the control's queue, after this one ends.
            QTimer::singleShot(0, &f.dialog, [&] {
                if (!lv.EditManager->Editing) return;
                second = lv.EditManager->EditItem;
                QTest::keyClicks(Box(lv), QStringLiteral("2"));
                QTest::keyClick(Box(lv), Qt::Key_Return);
            });
        });
        QTest::qWait(20);
        EXPECT_EQ(second, f.Item(c.next));
        EXPECT_EQ(f.Item(2)->Caption(), QString()) << "the disabled row keeps its caption";
        EXPECT_EQ(f.Item(c.next)->Caption(), QStringLiteral("2"));
        EXPECT_FALSE(lv.EditManager->Editing);
    }

    const struct {
        const char* name;
        std::function<TLumeItem*(TCustomLumeListview&)> row;
    } refused[] = {
        {"a disabled row",
         [](TCustomLumeListview& lv) {
             lv.Items()[2]->SetEnabled(false);
             return lv.Items()[2];
         }},
        {"an enabled row of a disabled group",
         [](TCustomLumeListview& lv) {
             (*lv.Groups)[1]->SetEnabled(false);
             lv.Items()[5]->SetEnabled(true);
             return lv.Items()[5];
         }},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        Form f(0);
        TCustomLumeListview& lv = *f.lv->Core();
        ListFilesInGroups(lv, 3, 4);
        lv.EditManager->SetEnabled(true);
        TLumeItem* row = c.row(lv);
        // Should a box open, the edit is committed and the test sees it.
        QTimer::singleShot(0, &f.dialog, [&] {
            if (!Box(lv)) return;
            QTest::keyClicks(Box(lv), QStringLiteral("x"));
            QTest::keyClick(Box(lv), Qt::Key_Return);
        });
        lv.EditManager->BeginEdit(row);
        QTest::qWait(10);
        EXPECT_EQ(row->Caption(), QString());
        EXPECT_FALSE(lv.EditManager->Editing);
    }
}

// A paint-text handler of the rows, of the groups or of the columns sorts
// the list by name the other way round, collapses the edited row's group or
// narrows the name column as the edit box takes the focus and the list
// repaints for it; the edit was begun by F2 or by a click on the focused
// row's text, its first column as wide as its text or wider than the window.
// The edit ends there, the box gone and nothing committed, and the next F2
// edits the focused row as usual.
TEST(ListviewEditPlace, AnEditEndedAsItBeginsStopsThere) {
    enum class Handler { Item, Group, Column };
    enum class Act { Sort, Collapse, Narrow };
    const struct {
        const char* name;
        Handler handler;
    } handlers[] = {{"row", Handler::Item}, {"group", Handler::Group}, {"column", Handler::Column}};
    const struct {
        const char* name;
        Act act;
    } acts[] = {{"sorts", Act::Sort}, {"collapses the group", Act::Collapse}, {"narrows the column", Act::Narrow}};
    for (const bool byClick : {false, true}) {
        for (const bool wide : {false, true}) {
            for (const auto& h : handlers) {
                for (const auto& a : acts) {
                    SCOPED_TRACE(std::string("the ") + h.name + " handler " + a.name + (byClick ? ", a click" : ", F2") +
                                 (wide ? ", a first column wider than the window" : ""));
                    Form f(0);
                    TCustomLumeListview& lv = *f.lv->Core();
                    ListFilesInGroups(lv, 2, 4);
                    lv.Header->Columns->At(0)->SetWidth(wide ? 1200 : 150);
                    for (int i = 0; i < lv.Items().Count(); ++i)
                        f.Item(i)->SetCaption(QStringLiteral("arquivo %1").arg(i + 1));
                    lv.EditManager->SetEnabled(true);
                    lv.EditManager->AutoEditDelayTime = 1;
                    TLumeItem* edited = f.Item(1);
                    TLumeColumn* name = lv.Header->Columns->At(8);
                    f.lv->setFocus();
                    QTest::mouseClick(f.lv->viewport(), Qt::LeftButton, {}, f.At(edited, 30));
                    ASSERT_EQ(lv.Selection()->FocusedItem(), edited);

                    bool acted = false;
                    auto act = [&] {
                        if (acted || !lv.EditManager->Editing) return;
                        acted = true;
                        switch (a.act) {
                        case Act::Sort:
                            lv.Selection()->SetFocusedColumn(name);
                            name->SetSortDirection(TLumeSortDirection::esdDescending);
                            lv.Sort->SortAll();
                            break;
                        case Act::Collapse: edited->OwnerGroup()->SetExpanded(false); break;
                        case Act::Narrow: name->SetWidth(100); break;
                        }
                    };
                    auto handler = [&](TLV*, TLumeCollectionItem*, TLumeCanvas*) { act(); };
                    switch (h.handler) {
                    case Handler::Item: lv.OnItemPaintText = handler; break;
                    case Handler::Group: lv.OnGroupPaintText = handler; break;
                    case Handler::Column: lv.OnColumnPaintText = handler; break;
                    }
                    // Should the edit stay open, Escape ends it.
                    QTimer escape;
                    escape.setInterval(50);
                    QObject::connect(&escape, &QTimer::timeout, [&] {
                        if (Box(lv)) QTest::keyClick(Box(lv), Qt::Key_Escape);
                    });
                    escape.start();
                    if (byClick) {
                        QTest::mouseClick(f.lv->viewport(), Qt::LeftButton, {}, f.At(edited, 30));
                        EXPECT_TRUE(QTest::qWaitFor([&] { return acted; }, 2000));
                    } else {
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
                    }
                    escape.stop();
                    EXPECT_TRUE(acted);
                    lv.DropEventHandlers();
                    EXPECT_FALSE(lv.EditManager->Editing);
                    EXPECT_EQ(Box(lv), nullptr);
                    EXPECT_EQ(edited->Caption(), QStringLiteral("arquivo 2")) << "nothing committed";

                    TLumeItem* focused = lv.Selection()->FocusedItem();
                    ASSERT_NE(focused, nullptr);
                    QTimer::singleShot(0, &f.dialog, [&] {
                        ASSERT_NE(Box(lv), nullptr);
                        QTest::keyClicks(Box(lv), QStringLiteral("novo"));
                        QTest::keyClick(Box(lv), Qt::Key_Return);
                    });
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
                    EXPECT_EQ(focused->Caption(), QStringLiteral("novo"));
                }
            }
        }
    }
}

// A paint-text handler lists the files again while the box is placed over
// the focused row it measures, the edit begun by F2: the edit ends there with
// its row, nothing is left open, and the next F2 edits the focused row of the
// new listing.
TEST(ListviewEditPlace, AnEditWhoseRowIsListedAwayAsItsBoxIsPlacedStopsThere) {
    Form f(6);
    TCustomLumeListview& lv = *f.lv->Core();
    lv.EditManager->SetEnabled(true);
    f.lv->setFocus();
    QTest::mouseClick(f.lv->viewport(), Qt::LeftButton, {}, f.Row(1));
    Relister relist{lv};
    lv.OnItemPaintText = [&](TLV*, TLumeCollectionItem*, TLumeCanvas*) {
        if (lv.EditManager->EditItem && !lv.EditManager->Editing) relist();
    };
    // Should the edit stay open, Escape ends it.
    QTimer escape;
    escape.setInterval(50);
    QObject::connect(&escape, &QTimer::timeout, [&] {
        if (Box(lv)) QTest::keyClick(Box(lv), Qt::Key_Escape);
    });
    escape.start();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    escape.stop();
    EXPECT_EQ(relist.times, 1);
    lv.DropEventHandlers();
    EXPECT_FALSE(lv.EditManager->IsEditing());
    EXPECT_EQ(Box(lv), nullptr);

    QTest::mouseClick(f.lv->viewport(), Qt::LeftButton, {}, f.Row(0));
    QTimer::singleShot(0, &f.dialog, [&] {
        ASSERT_NE(Box(lv), nullptr);
        QTest::keyClicks(Box(lv), QStringLiteral("novo"));
        QTest::keyClick(Box(lv), Qt::Key_Return);
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    EXPECT_EQ(f.Item(0)->Caption(), QStringLiteral("novo"));
}

}  // namespace
}  // namespace lume::test
