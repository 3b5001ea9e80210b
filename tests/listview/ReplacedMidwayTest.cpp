// What the control walks or paints is replaced while it does: a group's rows
// re-sorted or listed again under the loop that shows or hides them, and the
// item painter replaced by a paint handler that changes the view while the
// painter measures or paints. Run by the list view's tests and under the
// sanitizers, which see a freed vector or painter used.
#include "listview/WidgetForm.h"

#include "listview/LumeWideStrings.h"

#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace lume::test {
namespace {

// After the handlers are gone, the list takes a click and a Down as usual.
void TakesInputAfterwards(Form& f) {
    TCustomLumeListview& lv = *f.lv->Core();
    lv.DropEventHandlers();
    f.Fresh();
    TLumeItem* first = lv.Groups->FirstLaidOutItem();
    ASSERT_NE(first, nullptr);
    QTest::mouseClick(f.lv->viewport(), Qt::LeftButton, {}, f.At(first));
    EXPECT_TRUE(first->Selected());
    QTest::keyClick(f.lv, Qt::Key_Down);
    EXPECT_EQ(lv.Selection()->Count(), 1);
    EXPECT_TRUE(lv.Selection()->FocusedItem() && lv.Selection()->FocusedItem()->Selected());
}

// Report view sorted by the company's name as rows are laid out (AutoSort),
// three groups of ten files; the second group is shown or hidden while its
// rows are re-sorted under the loop over them: by the layout that showing or
// hiding each row makes, once a caption changed meanwhile, or by a
// visibility handler that sorts, fills the group again with more rows, or
// lists the files again.
TEST(ListviewReplacedMidway, AGroupShownOrHiddenWhileItsRowsAreReSorted) {
    enum Change { CaptionMeanwhile, HandlerSorts, HandlerFillsTheGroup, HandlerListsAgain };
    const struct {
        const char* name;
        bool show;
        Change change;
    } cases[] = {
        {"shown again, a caption changed while hidden", true, CaptionMeanwhile},
        {"hidden, a caption changed while shown", false, CaptionMeanwhile},
        {"shown, the handler sorts", true, HandlerSorts},
        {"hidden, the handler sorts", false, HandlerSorts},
        {"shown, the handler fills the group again", true, HandlerFillsTheGroup},
        {"hidden, the handler fills the group again", false, HandlerFillsTheGroup},
        {"shown, the handler lists the files again", true, HandlerListsAgain},
        {"hidden, the handler lists the files again", false, HandlerListsAgain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Form f(0);
        TCustomLumeListview& lv = *f.lv->Core();
        ListFilesInGroups(lv, 3, 10);
        lv.Selection()->SetFocusedColumn(lv.Header->Columns->At(8));
        lv.Sort->SetAutoSort(true);
        TLumeGroup* group = (*lv.Groups)[1];
        // A name that sorts first, for the group's last row.
        auto rename = [group] {
            TLumeItems& rows = *group->Items();
            rows.At(rows.Count() - 1)->SetCaptions(8, QStringLiteral("AAA EMPRESA"));
        };
        if (c.show) group->SetVisible(false);
        Relister relist{lv};
        bool changed = false;
        lv.OnItemVisibilityChanged = [&](TLV*, TLumeItem*) {
            if (changed) return;
            changed = true;
            switch (c.change) {
            case CaptionMeanwhile: break;
            case HandlerSorts:
                rename();
                lv.Sort->SortAll();
                break;
            case HandlerFillsTheGroup:
                group->Items()->Clear();
                for (int i = 0; i < 15; ++i) DescribeFile(static_cast<TLumeItem*>(group->Items()->Add()), 40 + i);
                break;
            case HandlerListsAgain: relist(); break;
            }
        };
        if (c.change == CaptionMeanwhile) rename();
        group->SetVisible(c.show);
        EXPECT_TRUE(changed);
        lv.DropEventHandlers();

        if (c.change == HandlerListsAgain) {
            EXPECT_EQ(lv.Items().Count(), 3);
        } else {
            EXPECT_EQ(group->Visible(), c.show);
            TLumeItems& rows = *group->Items();
            for (int i = 0; i < rows.Count(); ++i) {
                TLumeItem* row = rows.At(i);
                // Rows the program adds to a hidden group stay visible themselves and show with it.
                if (c.show || c.change != HandlerFillsTheGroup) EXPECT_EQ(row->Visible(), c.show) << "row " << i;
                if (c.show && i > 0)
                    EXPECT_LE(CompareWideTextNoCase(rows.At(i - 1)->Captions(8), row->Captions(8)), 0)
                        << "in order: row " << i;
            }
        }
        TakesInputAfterwards(f);
    }
}

// The second group is checked, disabled or hidden, and the handler of its
// first row's change regroups the list, as AutoRegroup does: every row goes
// into one new group. The group's walk changes no row it no longer holds;
// the first row alone changed.
TEST(ListviewReplacedMidway, AGroupsWalkLeavesTheRowsARegroupMovedElsewhere) {
    const struct {
        const char* name;
        void (*change)(TLumeGroup*);
        bool (*changed)(const TLumeItem*);
        void (*arm)(TCustomLumeListview&, const std::function<void(TLumeItem*)>&);
    } cases[] = {
        {"checked", [](TLumeGroup* g) { g->SetChecked(true); }, [](const TLumeItem* i) { return i->Checked(); },
         [](TCustomLumeListview& lv, const std::function<void(TLumeItem*)>& h) {
             lv.OnItemCheckChange = [h](TLV*, TLumeItem* item) { h(item); };
         }},
        {"disabled", [](TLumeGroup* g) { g->SetEnabled(false); }, [](const TLumeItem* i) { return !i->Enabled(); },
         [](TCustomLumeListview& lv, const std::function<void(TLumeItem*)>& h) {
             lv.OnItemEnableChange = [h](TLV*, TLumeItem* item) { h(item); };
         }},
        {"hidden", [](TLumeGroup* g) { g->SetVisible(false); }, [](const TLumeItem* i) { return !i->Visible(); },
         [](TCustomLumeListview& lv, const std::function<void(TLumeItem*)>& h) {
             lv.OnItemVisibilityChanged = [h](TLV*, TLumeItem* item) { h(item); };
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Form f(0);
        TCustomLumeListview& lv = *f.lv->Core();
        ListFilesInGroups(lv, 3, 4);
        lv.PaintInfoItem()->CheckType = TLumeCheckType::ectBox;
        TLumeItem* first = (*lv.Groups)[1]->Items()->At(0);
        bool regrouped = false;
        c.arm(lv, [&](TLumeItem* item) {
            if (regrouped || item != first) return;
            regrouped = true;
            lv.Sort->SetAutoRegroup(true);
        });
        c.change((*lv.Groups)[1]);
        EXPECT_TRUE(regrouped);
        lv.DropEventHandlers();
        EXPECT_EQ(lv.Groups->Count(), 1);
        for (int i = 0; i < lv.Items().Count(); ++i)
            EXPECT_EQ(c.changed(f.Item(i)), f.Item(i) == first) << "row " << f.Item(i)->Captions(4).toStdString();
        TakesInputAfterwards(f);
    }
}

// A paint-text handler changes the view while an item is measured: as the
// window paints it, or as a click hit-tests it. The painter it replaces is
// not used once freed; the new view is on the screen afterwards.
TEST(ListviewReplacedMidway, APaintTextHandlerChangesTheView) {
    using S = TLumeListStyle;
    const struct {
        S from;
        S to;
        bool byClick;
    } cases[] = {
        {S::elsReport, S::elsIcon, false},      {S::elsReport, S::elsSmallIcon, false},
        {S::elsReport, S::elsList, false},      {S::elsReport, S::elsThumbnail, false},
        {S::elsReport, S::elsTile, false},      {S::elsReport, S::elsFilmStrip, false},
        {S::elsReport, S::elsGrid, false},      {S::elsIcon, S::elsReport, false},
        {S::elsReport, S::elsIcon, true},       {S::elsIcon, S::elsReport, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.from)) + " to " + std::to_string(int(c.to)) + (c.byClick ? ", by a click" : ""));
        PaintComplaints complaints;
        Form f(8);
        TCustomLumeListview& lv = *f.lv->Core();
        lv.SetView(c.from);
        OnScreen(f.lv->viewport());
        bool changed = false;
        lv.OnItemPaintText = [&](TLV*, TLumeCollectionItem*, TLumeCanvas*) {
            if (changed) return;
            changed = true;
            lv.SetView(c.to);
        };
        if (c.byClick)
            QTest::mouseClick(f.lv->viewport(), Qt::LeftButton, {}, f.At(f.Item(1)));
        else
            f.lv->viewport()->update();
        const QImage shown = OnScreen(f.lv->viewport());
        EXPECT_TRUE(changed);
        EXPECT_EQ(lv.View(), c.to);
        lv.DropEventHandlers();
        EXPECT_TRUE(complaints.texts.isEmpty()) << complaints.Said();
        EXPECT_TRUE(shown == f.Fresh()) << "the new view is on the screen";
    }
}

// A paint-text handler acts while the CNPJ column sizes itself to fit, by
// code or by a double-click on its divider, once the walk is halfway: it
// clears the list, lists the files again, narrows the name column, enlarges
// the font or changes the view, with AutoSort on (each of these then
// re-sorts the rows by name) or off. The sizing goes over the rows as they
// were, those the handler took away passed over; what the handler did holds
// afterwards and shows.
TEST(ListviewReplacedMidway, APaintTextHandlerActsWhileAColumnSizesItselfToFit) {
    enum class Act { Clear, ListAgain, Narrow, Font, View };
    const struct {
        const char* name;
        Act act;
    } acts[] = {
        {"clears the list", Act::Clear},     {"lists the files again", Act::ListAgain},
        {"narrows a column", Act::Narrow},   {"enlarges the font", Act::Font},
        {"changes the view", Act::View},
    };
    for (const bool autoSort : {false, true}) {
        for (const bool byDoubleClick : {false, true}) {
            for (const auto& a : acts) {
                SCOPED_TRACE(std::string(a.name) + (autoSort ? ", AutoSort" : "") +
                             (byDoubleClick ? ", a double-click on the divider" : ", by code"));
                PaintComplaints complaints;
                Form f(0);
                TCustomLumeListview& lv = *f.lv->Core();
                ListFilesInGroups(lv, 3, 10);
                TLumeColumn* name = lv.Header->Columns->At(8);
                if (autoSort) {
                    lv.Selection()->SetFocusedColumn(name);
                    lv.Sort->SetAutoSort(true);
                }
                TLumeColumn* cnpj = lv.Header->Columns->At(2);
                TLumeItem* halfway = (*lv.Groups)[1]->Items()->At(5);
                TLumeCanvas* measuring = lv.MeasureCanvas();
                QFont larger = f.lv->font();
                larger.setPointSize(larger.pointSize() + 6);
                Relister relist{lv};
                bool acted = false;
                int askedAboutGone = 0;
                lv.OnItemPaintText = [&](TLV*, TLumeCollectionItem* item, TLumeCanvas* canvas) {
                    if (item->Destroying()) ++askedAboutGone;
                    if (acted || item != halfway || canvas != measuring) return;
                    acted = true;
                    switch (a.act) {
                    case Act::Clear: lv.Items().Clear(); break;
                    case Act::ListAgain: relist(); break;
                    case Act::Narrow: name->SetWidth(200); break;
                    case Act::Font: f.lv->setFont(larger); break;
                    case Act::View: lv.SetView(TLumeListStyle::elsList); break;
                    }
                };
                if (byDoubleClick) {
                    QWidget* viewport = f.lv->viewport();
                    const QPoint divider(cnpj->DisplayRect.Right - lv.Scrollbars->OffsetX(), 12);
                    QMouseEvent move(QEvent::MouseMove, divider, viewport->mapToGlobal(divider), Qt::NoButton,
                                     Qt::NoButton, Qt::NoModifier);
                    QCoreApplication::sendEvent(viewport, &move);
                    ASSERT_TRUE(lv.Header->Has(ehfOverDivider));
                    QTest::mouseClick(viewport, Qt::LeftButton, {}, divider);
                    QTest::mouseDClick(viewport, Qt::LeftButton, {}, divider);
                    QTest::mouseRelease(viewport, Qt::LeftButton, {}, divider);
                } else {
                    cnpj->AutoSizeToFit();
                }
                EXPECT_TRUE(acted);
                EXPECT_EQ(askedAboutGone, 0) << "rows that left the list measured";
                lv.DropEventHandlers();
                EXPECT_TRUE(complaints.texts.isEmpty()) << complaints.Said();
                switch (a.act) {
                case Act::Clear: EXPECT_EQ(lv.Items().Count(), 0); break;
                case Act::ListAgain: EXPECT_EQ(lv.Items().Count(), 3); break;
                case Act::Narrow: EXPECT_EQ(name->Width(), 200); break;
                case Act::Font: EXPECT_EQ(lv.Font, larger); break;
                case Act::View: EXPECT_EQ(lv.View(), TLumeListStyle::elsList); break;
                }
                if (autoSort && lv.Items().Count() > 3) {
                    TLumeItems& rows = *(*lv.Groups)[1]->Items();
                    for (int i = 1; i < rows.Count(); ++i)
                        EXPECT_LE(CompareWideTextNoCase(rows.At(i - 1)->Captions(8), rows.At(i)->Captions(8)), 0)
                            << "in order: row " << i;
                }
                EXPECT_TRUE(OnScreen(f.lv->viewport()) == f.Fresh()) << "the window shows the list as it is";
                if (lv.Items().Count() > 0 && lv.View() == TLumeListStyle::elsReport) TakesInputAfterwards(f);
            }
        }
    }
}

}  // namespace
}  // namespace lume::test
