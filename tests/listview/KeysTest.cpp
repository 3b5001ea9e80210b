// The keys of a list in groups, typed on the widget: Home and End beside
// collapsed groups, what stays selected out of sight, the focus off a hidden
// group, Space, Ctrl+Space, Home's scrolling and the page keys, the type-ahead
// search beside collapsed groups and disabled rows; and Ctrl+Space in the
// transmission list.
#include "WidgetForm.h"

#include <QDialog>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace lume::test {
namespace {

// A report list of three groups of ten rows each, with group bands shown,
// multiple selection and, when asked, check boxes in its narrow first column.
struct GroupedForm {
    QDialog dialog;
    TLumeListview* lv = new TLumeListview(&dialog);
    std::vector<std::vector<TLumeItem*>> rows;
    explicit GroupedForm(bool checkBoxes = false, int groups = 3, int perGroup = 10) {
        auto* layout = new QVBoxLayout(&dialog);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(lv);
        TCustomLumeListview& core = *lv->Core();
        core.SetView(TLumeListStyle::elsReport);
        core.Header->SetVisible(true);
        core.Header->SetHeight(25);
        // A narrow first column for the check boxes, as the transmission window's for its pictures.
        for (const char* caption : {" ", "Nome", "Cidade"}) {
            TLumeColumn* column = core.Header->Columns->AddColumn();
            column->SetCaption(QString::fromLatin1(caption));
            column->SetWidth(caption[0] == ' ' ? 18 : 200);
        }
        core.Selection()->SetMultiSelect(true);
        core.Selection()->FullRowSelect = true;
        core.SetShowGroupMargins(true);
        if (checkBoxes) core.PaintInfoItem()->CheckType = TLumeCheckType::ectBox;
        core.BeginUpdate(true);
        for (int g = 0; g < groups; ++g) {
            TLumeGroup* group = core.Groups->AddGroup();
            group->SetCaption(QStringLiteral("Grupo %1").arg(g + 1));
            rows.emplace_back();
            for (int i = 0; i < perGroup; ++i) {
                auto* item = static_cast<TLumeItem*>(group->Items()->Add());
                item->SetCaptions(1, QStringLiteral("G%1 linha %2").arg(g + 1).arg(i + 1));
                rows.back().push_back(item);
            }
        }
        core.EndUpdate(true);
        dialog.resize(500, 300);
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        lv->setFocus();
        gui::settle();
    }
    TCustomLumeListview& core() { return *lv->Core(); }
    TLumeItem* Focused() { return core().Selection()->FocusedItem(); }
    // Selected (or checked) rows as "group.row", in the groups' order.
    std::string Rows(bool checked = false) {
        QStringList out;
        for (size_t g = 0; g < rows.size(); ++g)
            for (size_t i = 0; i < rows[g].size(); ++i)
                if (checked ? rows[g][i]->Checked() : rows[g][i]->Selected())
                    out << QStringLiteral("%1.%2").arg(g).arg(i);
        return out.join(' ').toStdString();
    }
    std::string Selected() { return Rows(); }
    // What walking the selection from First by Next meets.
    int Walked() {
        int n = 0;
        for (TLumeItem* item = core().Selection()->First(); item && n <= 1000; item = core().Selection()->Next(item)) ++n;
        return n;
    }
    void Click(TLumeItem* item) {
        const LumeRect& r = item->DisplayRect;
        const LumePoint p = core().Scrollbars->MapViewToWindow({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}, true);
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, QPoint(p.X, p.Y));
        gui::settle();
    }
};

// Home, Ctrl+Home, Shift+Home and End go to the first and last row laid
// out, passing over a collapsed first or last group as the arrows do.
TEST(ListviewKeys, HomeAndEndPassOverCollapsedGroups) {
    const struct {
        int collapsed;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int group, row;
        const char* selected;
    } cases[] = {
        {0, Qt::Key_Home, Qt::NoModifier, 1, 0, "1.0"},
        {0, Qt::Key_Home, Qt::ControlModifier, 1, 0, "1.5"},
        {0, Qt::Key_Home, Qt::ShiftModifier, 1, 0, "1.0 1.1 1.2 1.3 1.4 1.5"},
        {2, Qt::Key_End, Qt::NoModifier, 1, 9, "1.9"},
        {2, Qt::Key_End, Qt::ShiftModifier, 1, 9, "1.5 1.6 1.7 1.8 1.9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("group %1 collapsed, key %2").arg(c.collapsed).arg(c.key).toStdString());
        GroupedForm f;
        f.rows[c.collapsed][0]->OwnerGroup()->SetExpanded(false);
        f.Click(f.rows[1][5]);
        gui::key(c.key, c.modifiers);
        ASSERT_EQ(f.Focused(), f.rows[c.group][c.row]);
        EXPECT_FALSE(f.Focused()->DisplayRect.IsEmpty()) << "the focused row is laid out";
        const LumeRect shown = f.core().ClientInViewportCoords();
        EXPECT_TRUE(f.Focused()->DisplayRect.Top >= shown.Top && f.Focused()->DisplayRect.Bottom <= shown.Bottom)
            << "the focused row shows whole: rows " << f.Focused()->DisplayRect.Top << "-"
            << f.Focused()->DisplayRect.Bottom << ", page " << shown.Top << "-" << shown.Bottom;
        EXPECT_EQ(f.Selected(), c.selected);
    }
    // With nothing focused yet, Home and End focus the first row laid out.
    for (Qt::Key key : {Qt::Key_Home, Qt::Key_End, Qt::Key_Down}) {
        GroupedForm f;
        f.rows[0][0]->OwnerGroup()->SetExpanded(false);
        gui::key(key);
        EXPECT_EQ(f.Focused(), f.rows[1][0]);
    }
}

// A row out of sight in a collapsed group stays selected (a collapse leaves
// the selection alone, Ctrl+A takes every row): the count, First and Next
// agree on it, and the next Shift range starts where the focus went.
TEST(ListviewKeys, SelectionOutOfSightAgreesWithItsCount) {
    GroupedForm f;
    f.Click(f.rows[1][2]);
    f.rows[1][0]->OwnerGroup()->SetExpanded(false);
    EXPECT_EQ(f.core().Selection()->Count(), 1);
    EXPECT_EQ(f.core().Selection()->First(), f.rows[1][2]);
    EXPECT_EQ(f.Walked(), 1);
    ASSERT_EQ(f.Focused(), f.rows[2][0]) << "the focus left the collapsed group";
    gui::key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(f.Selected(), "2.0 2.1");
    EXPECT_EQ(f.core().Selection()->AnchorItem(), f.rows[2][0]);

    GroupedForm all;
    all.rows[0][0]->OwnerGroup()->SetExpanded(false);
    all.rows[2][0]->OwnerGroup()->SetExpanded(false);
    all.Click(all.rows[1][3]);
    gui::key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(all.core().Selection()->Count(), 30);
    EXPECT_EQ(all.Walked(), 30);
    EXPECT_EQ(all.core().Selection()->First(), all.rows[0][0]);
}

// Hiding the group that holds the focus passes the focus on as a collapse
// does, to the next enabled row laid out, with the anchor of Shift ranges;
// the keys go on from there.
TEST(ListviewKeys, HidingTheFocusedGroupPassesTheFocusOn) {
    const struct {
        const char* what;
        bool nextDisabled;
        int row;  // of the last group, focused after the hiding
        const char* afterShiftDown;
    } cases[] = {
        {"to the next group's first row", false, 0, "2.0 2.1"},
        {"past a disabled row", true, 1, "2.1 2.2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GroupedForm f;
        if (c.nextDisabled) f.rows[2][0]->SetEnabled(false);
        f.Click(f.rows[1][2]);
        f.rows[1][0]->OwnerGroup()->SetVisible(false);
        EXPECT_EQ(f.Focused(), f.rows[2][c.row]);
        EXPECT_EQ(f.core().Selection()->AnchorItem(), f.rows[2][c.row]);
        gui::key(Qt::Key_Down, Qt::ShiftModifier);
        EXPECT_EQ(f.Selected(), c.afterShiftDown);
    }
}

// The keys a list user expects, one after another on one list with check
// boxes: each row gives the key and what the list shows afterwards.
TEST(ListviewKeys, KeysAndTheirViewState) {
    GroupedForm f(true);
    f.Click(f.rows[0][1]);
    gui::key(Qt::Key_Down, Qt::ShiftModifier);  // rows 1 and 2 selected, 2 focused
    const int rowHeight = f.rows[0][0]->DisplayRect.Height();
    const struct {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int group, row;  // the focused row afterwards
        const char* selected;
        const char* checked;
        int offsetY;  // -1: not looked at
    } steps[] = {
        {"Space ticks the focused row and keeps the selection", Qt::Key_Space, Qt::NoModifier, 0, 2,
         "0.1 0.2", "0.2", -1},
        {"Space again unticks it", Qt::Key_Space, Qt::NoModifier, 0, 2, "0.1 0.2", "", -1},
        {"Ctrl+Space takes the focused row out of the selection", Qt::Key_Space, Qt::ControlModifier, 0, 2,
         "0.1", "", -1},
        {"Ctrl+Down moves the focus alone", Qt::Key_Down, Qt::ControlModifier, 0, 3, "0.1", "", -1},
        {"Ctrl+Space adds the focused row", Qt::Key_Space, Qt::ControlModifier, 0, 3, "0.1 0.3", "", -1},
        {"End goes to the last row", Qt::Key_End, Qt::NoModifier, 2, 9, "2.9", "", -1},
        {"Home shows the first group's band above the first row", Qt::Key_Home, Qt::NoModifier, 0, 0, "0.0", "",
         0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        gui::key(s.key, s.modifiers);
        EXPECT_EQ(f.Focused(), f.rows[s.group][s.row]);
        EXPECT_EQ(f.Selected(), s.selected);
        EXPECT_EQ(f.Rows(true), s.checked);
        const LumeRect shown = f.core().ClientInViewportCoords();
        EXPECT_TRUE(f.Focused()->DisplayRect.Top >= shown.Top && f.Focused()->DisplayRect.Bottom <= shown.Bottom)
            << "the focused row shows whole: rows " << f.Focused()->DisplayRect.Top << "-"
            << f.Focused()->DisplayRect.Bottom << ", page " << shown.Top << "-" << shown.Bottom;
        if (s.offsetY >= 0) EXPECT_EQ(f.core().Scrollbars->OffsetY(), s.offsetY);
        EXPECT_EQ(f.core().Scrollbars->OffsetX(), 0) << "nothing moves the view sideways";
    }
    // Page Down from the top goes to the row at the foot of the page (the
    // one its last line of pixels shows), and from there a page on.
    const LumeRect page = f.core().ClientInViewportCoords();
    TLumeItem* foot = nullptr;
    for (TLumeItem* item = f.rows[0][0]; item; item = f.core().Groups->NextVisibleItem(item))
        if (item->DisplayRect.Top < page.Bottom) foot = item;
    ASSERT_NE(foot, f.rows[0][0]);
    gui::key(Qt::Key_PageDown);
    EXPECT_EQ(f.Focused(), foot);
    EXPECT_LE(f.core().Scrollbars->OffsetY(), rowHeight) << "the page moves no more than to show that row whole";
    gui::key(Qt::Key_PageDown);
    EXPECT_GT(f.Focused()->DisplayRect.Top, foot->DisplayRect.Top + rowHeight);
    // Typed ahead, Space and Down tick and move as one by one.
    GroupedForm ahead(true);
    ahead.Click(ahead.rows[0][0]);
    gui::typeAhead(QStringLiteral(" \u2193 \u2193\u2193 "));
    EXPECT_EQ(ahead.Rows(true), "0.0 0.1 0.3");
    EXPECT_EQ(ahead.Selected(), "0.3");
    // Space without check boxes still searches.
    GroupedForm plain;
    (*plain.lv)->IncrementalSearch->Enabled = true;
    (*plain.lv)->OnIncrementalSearch = [](TLumeCollectionItem* item, const QString& text, int& result) {
        result = static_cast<TLumeItem*>(item)->Captions(1).startsWith(text, Qt::CaseInsensitive) ? 0 : 1;
    };
    gui::type(QStringLiteral("G2 "));
    EXPECT_EQ(plain.Focused(), plain.rows[1][0]);
}

// The type-ahead search finds only rows the keys can reach: it passes over
// a collapsed group and a disabled row, and without such a match it changes
// nothing (selection, focus, scroll position). The rows' towns: Recife in
// the first group but its fifth row, Olinda; Natal elsewhere.
TEST(ListviewKeys, TypeAheadFindsOnlyRowsTheKeysReach) {
    const struct {
        const char* what;
        int collapsed;  // group collapsed, or -1
        int disabledGroup, disabledRow;  // row disabled, or -1
        const char* typed;
        int group, row;  // the row found, or -1: nothing changes
    } cases[] = {
        {"the first row is in a collapsed group", 0, -1, -1, "g", 1, 0},
        {"every match is in a collapsed group", 0, -1, -1, "r", -1, -1},
        {"a disabled match is passed over", -1, 1, 0, "g2 linha 1", 1, 9},
        {"the only match is disabled", -1, 0, 4, "o", -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GroupedForm f;
        for (size_t g = 0; g < f.rows.size(); ++g)
            for (size_t i = 0; i < f.rows[g].size(); ++i)
                f.rows[g][i]->SetCaptions(2, g > 0 ? QStringLiteral("Natal") : i == 4 ? QStringLiteral("Olinda")
                                                                                     : QStringLiteral("Recife"));
        f.core().IncrementalSearch->Enabled = true;
        f.core().OnIncrementalSearch = [](TLumeCollectionItem* item, const QString& text, int& result) {
            auto* row = static_cast<TLumeItem*>(item);
            const bool match = row->Captions(1).startsWith(text, Qt::CaseInsensitive) ||
                               row->Captions(2).startsWith(text, Qt::CaseInsensitive);
            result = match ? 0 : 1;
        };
        if (c.collapsed >= 0) f.rows[c.collapsed][0]->OwnerGroup()->SetExpanded(false);
        if (c.disabledGroup >= 0) f.rows[c.disabledGroup][c.disabledRow]->SetEnabled(false);
        f.Click(f.rows[2][6]);
        const int offsetY = f.core().Scrollbars->OffsetY();
        gui::type(QString::fromLatin1(c.typed));
        if (c.group < 0) {
            EXPECT_EQ(f.Focused(), f.rows[2][6]);
            EXPECT_EQ(f.Selected(), "2.6");
            EXPECT_EQ(f.core().Scrollbars->OffsetY(), offsetY);
            continue;
        }
        EXPECT_EQ(f.Selected(), QStringLiteral("%1.%2").arg(c.group).arg(c.row).toStdString());
        if (f.Focused() != f.rows[c.group][c.row]) {
            ADD_FAILURE() << "the focus is not on the row found";
            continue;
        }
        const LumeRect shown = f.core().ClientInViewportCoords();
        EXPECT_TRUE(f.Focused()->DisplayRect.Top >= shown.Top && f.Focused()->DisplayRect.Bottom <= shown.Bottom)
            << "the row found shows whole";
    }
}

// In the transmission list (one row selected at a time), Ctrl+Down moves
// the focus alone and Ctrl+Space selects the focused row without moving.
TEST(ListviewKeys, CtrlSpaceSelectsTheFocusedTransmissionRow) {
    Form f(6);
    f.lv->setFocus();
    QTest::mouseClick(f.lv->viewport(), Qt::LeftButton, {}, f.Row(1));
    gui::key(Qt::Key_Down, Qt::ControlModifier);
    gui::key(Qt::Key_Down, Qt::ControlModifier);
    ASSERT_EQ((*f.lv)->Selection()->FocusedItem(), f.Item(3));
    EXPECT_TRUE(f.Item(1)->Selected());
    gui::key(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_TRUE(f.Item(3)->Selected());
    EXPECT_FALSE(f.Item(1)->Selected());
    EXPECT_EQ((*f.lv)->Selection()->FocusedItem(), f.Item(3));
    gui::key(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_FALSE(f.Item(3)->Selected());
}

}  // namespace
}  // namespace lume::test
