// The list view's other events under the sanitizers: a type-ahead search, a
// sort and a paint whose handlers empty the list, list it again, collapse a
// group or rebuild the columns; and a storm of random keys and clicks on a
// list in groups whose handlers do all of that.
#include "listview/WidgetForm.h"

#include "listview/LumeWideStrings.h"

#include <QApplication>
#include <QDialog>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>

namespace lume::test {
namespace {

// After the handlers are gone, the list takes a click and a Down as usual.
void TakesInputAfterwards(Form& f) {
    TCustomLumeListview& lv = *f.lv->Core();
    lv.DropEventHandlers();
    if (lv.Items().Count() < 3) ListFiles(lv, 3);
    f.Fresh();
    QTest::mouseClick(f.lv->viewport(), Qt::LeftButton, {}, f.Row(1));
    EXPECT_TRUE(lv.Items()[1]->Selected());
    QTest::keyClick(f.lv, Qt::Key_Down);
    EXPECT_TRUE(lv.Items()[2]->Selected());
    EXPECT_EQ(lv.Selection()->Count(), 1);
}

// A letter typed while a row is selected: the search clears the selection and
// focuses and selects the row found, and the handler each of these fires lists
// the files again under it.
TEST(ListviewHandlersSanitized, TypeAheadSearchWhoseHandlersListAgain) {
    const struct {
        const char* name;
        std::function<void(TCustomLumeListview&, Relister&)> install;
    } cases[] = {
        {"selection changing",
         [](TCustomLumeListview& lv, Relister& relist) {
             lv.OnItemSelectionChanging = [&relist](TLV*, TLumeItem*, bool&) { relist(); };
         }},
        {"selection changed",
         [](TCustomLumeListview& lv, Relister& relist) {
             lv.OnItemSelectionChanged = [&relist](TLV*, TLumeItem*) { relist(); };
         }},
        {"focus changed",
         [](TCustomLumeListview& lv, Relister& relist) {
             lv.OnItemFocusChanged = [&relist](TLV*, TLumeItem*) { relist(); };
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Form f(5);
        TCustomLumeListview& lv = *f.lv->Core();
        lv.IncrementalSearch->Enabled = true;
        lv.OnIncrementalSearch = [](TLumeCollectionItem* item, const QString& buffer, int& result) {
            result = item->GetColumnCaption(8).startsWith(buffer, Qt::CaseInsensitive) ? 0 : 1;
        };
        QTest::mouseClick(f.lv->viewport(), Qt::LeftButton, {}, f.Row(3));
        ASSERT_TRUE(lv.Items()[3]->Selected());
        Relister relist{lv};
        c.install(lv, relist);
        QTest::keyClicks(f.lv, QStringLiteral("em"));
        EXPECT_GE(relist.times, 1);
        EXPECT_EQ(lv.Items().Count(), 3);
        EXPECT_LE(lv.Selection()->Count(), 1);
        TakesInputAfterwards(f);
    }
}

// A sort whose comparison lists the files again or empties the list: by a
// click on a header with automatic sorting, and by the program's own sort.
TEST(ListviewHandlersSanitized, SortWhoseCompareListsAgainOrEmpties) {
    const struct {
        const char* name;
        bool empties;
        bool byHeader;
    } cases[] = {
        {"header click, lists again", false, true},
        {"header click, empties", true, true},
        {"sort all, lists again", false, false},
        {"sort all, empties", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Form f(6);
        TCustomLumeListview& lv = *f.lv->Core();
        lv.Sort->SetAutoSort(true);
        Relister relist{lv};
        int compares = 0;
        lv.OnItemCompare = [&](TLV*, TLumeColumn*, TLumeGroup*, TLumeItem* a, TLumeItem* b) {
            ++compares;
            if (compares == 2) {
                if (c.empties)
                    lv.Items().Clear();
                else
                    relist();
            }
            return a->Index() - b->Index();
        };
        if (c.byHeader)
            QTest::mouseClick(f.lv->viewport(), Qt::LeftButton, {}, QPoint(60, 12));  // "Nº CREA"
        else
            lv.Sort->SortAll();
        EXPECT_GE(compares, 2);
        lv.DropEventHandlers();
        EXPECT_EQ(lv.Items().Count(), c.empties ? 0 : 3);
        for (int i = 0; i < lv.Items().Count(); ++i) EXPECT_FALSE(lv.Items()[i]->Destroying());
        TakesInputAfterwards(f);
    }
}


// A paint-text handler (item, group or column) that empties a group, collapses
// it or rebuilds the columns, once: the window paints the change after the
// paint, never from inside it. Each change takes a scroll bar away, so the
// viewport grows while it is painted.
TEST(ListviewHandlersSanitized, PaintTextHandlerChangesTheList) {
    enum Change { EmptyGroup, Collapse, RebuildColumns };
    enum Kind { ItemText, GroupText, ColumnText };
    const struct {
        const char* name;
        Kind kind;
        Change change;
    } cases[] = {
        {"item empties a group", ItemText, EmptyGroup},   {"item collapses a group", ItemText, Collapse},
        {"item rebuilds the columns", ItemText, RebuildColumns}, {"group empties a group", GroupText, EmptyGroup},
        {"group collapses a group", GroupText, Collapse}, {"group rebuilds the columns", GroupText, RebuildColumns},
        {"column empties a group", ColumnText, EmptyGroup}, {"column collapses a group", ColumnText, Collapse},
        {"column rebuilds the columns", ColumnText, RebuildColumns},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PaintComplaints complaints;
        Form f(0);
        TCustomLumeListview& lv = *f.lv->Core();
        lv.SetShowGroupMargins(true);
        lv.BeginUpdate(true);
        for (int g = 0; g < 2; ++g) {
            TLumeGroup* group = lv.Groups->AddGroup();
            group->SetCaption(QStringLiteral("Grupo %1").arg(g + 1));
            for (int i = 0; i < 20; ++i)
                static_cast<TLumeItem*>(group->Items()->Add())->SetCaptions(8, QStringLiteral("EMPRESA %1").arg(i));
        }
        lv.EndUpdate(true);
        OnScreen(f.lv->viewport());
        ASSERT_TRUE(f.lv->verticalScrollBar()->isVisible() && f.lv->horizontalScrollBar()->isVisible());
        bool done = false;
        auto change = [&] {
            if (done) return;
            done = true;
            TLumeGroup* first = (*lv.Groups)[0];
            switch (c.change) {
            case EmptyGroup: first->Items()->Clear(); break;
            case Collapse: first->SetExpanded(false); break;
            case RebuildColumns:
                lv.Header->Columns->Clear();
                for (int w : {200, 150, 300}) lv.Header->Columns->AddColumn()->SetWidth(w);
                break;
            }
        };
        switch (c.kind) {
        case ItemText: lv.OnItemPaintText = [&](TLV*, TLumeCollectionItem*, TLumeCanvas*) { change(); }; break;
        case GroupText: lv.OnGroupPaintText = [&](TLV*, TLumeCollectionItem*, TLumeCanvas*) { change(); }; break;
        case ColumnText: lv.OnColumnPaintText = [&](TLV*, TLumeCollectionItem*, TLumeCanvas*) { change(); }; break;
        }
        f.lv->viewport()->update();
        const QImage shown = OnScreen(f.lv->viewport());
        EXPECT_TRUE(done);
        EXPECT_FALSE(f.lv->verticalScrollBar()->isVisible() && f.lv->horizontalScrollBar()->isVisible());
        EXPECT_TRUE(complaints.texts.isEmpty()) << complaints.Said();
        EXPECT_TRUE(shown == f.Fresh()) << "the change is on the screen";
        lv.DropEventHandlers();
    }
}

// A list in three groups of ten rows under columns wider than it, filled
// before its window first shows: both scroll bars show, and the back buffer
// is no larger than the area between them.
struct BarredList {
    QDialog dialog;
    TLumeListview* lv = new TLumeListview(&dialog);
    TCustomLumeListview& core = *lv->Core();
    BarredList() {
        auto* layout = new QVBoxLayout(&dialog);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(lv);
        core.SetView(TLumeListStyle::elsReport);
        core.Header->SetVisible(true);
        core.Header->SetHeight(25);
        for (int w : {18, 400, 400}) {
            TLumeColumn* column = core.Header->Columns->AddColumn();
            column->SetCaption(w == 18 ? QStringLiteral(" ") : QStringLiteral("Coluna"));
            column->SetWidth(w);
        }
        core.SetShowGroupMargins(true);
        core.BeginUpdate(true);
        for (int g = 0; g < 3; ++g) {
            TLumeGroup* group = core.Groups->AddGroup();
            group->SetCaption(QStringLiteral("Grupo %1").arg(g + 1));
            for (int i = 0; i < 10; ++i)
                static_cast<TLumeItem*>(group->Items()->Add())->SetCaptions(1, QStringLiteral("linha %1").arg(i + 1));
        }
        core.EndUpdate(true);
        dialog.resize(700, 500);
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    QImage Fresh() const { return lv->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// A paint-text handler (item, group or column) whose change takes a scroll
// bar away while the window paints: the viewport grows under the paint, whose
// buffer stays until the paint is over; then the change is painted.
TEST(ListviewHandlersSanitized, PaintTextHandlerTakesAScrollBarAway) {
    enum Change { EmptyAll, Collapse, NarrowColumns };
    enum Kind { ItemText, GroupText, ColumnText };
    const struct {
        Change change;
        const char* name;
        bool vertical;  // the bar it takes away
    } changes[] = {
        {EmptyAll, "empties every group", true},
        {Collapse, "collapses the first two groups", true},
        {NarrowColumns, "rebuilds the columns narrower", false},
    };
    for (const Kind kind : {ItemText, GroupText, ColumnText}) {
        for (const auto& c : changes) {
            SCOPED_TRACE(std::string(kind == ItemText ? "item" : kind == GroupText ? "group" : "column") + " " + c.name);
            PaintComplaints complaints;
            BarredList l;
            OnScreen(l.lv->viewport());
            ASSERT_TRUE(l.lv->verticalScrollBar()->isVisible() && l.lv->horizontalScrollBar()->isVisible());
            bool done = false;
            auto change = [&] {
                if (done) return;
                done = true;
                switch (c.change) {
                case EmptyAll:
                    for (int g = 0; g < l.core.Groups->Count(); ++g) (*l.core.Groups)[g]->Items()->Clear();
                    break;
                case Collapse:
                    (*l.core.Groups)[0]->SetExpanded(false);
                    (*l.core.Groups)[1]->SetExpanded(false);
                    break;
                case NarrowColumns:
                    l.core.Header->Columns->Clear();
                    for (int w : {18, 200, 150}) {
                        TLumeColumn* column = l.core.Header->Columns->AddColumn();
                        column->SetCaption(QStringLiteral("Nova"));
                        column->SetWidth(w);
                    }
                    break;
                }
            };
            switch (kind) {
            case ItemText: l.core.OnItemPaintText = [&](TLV*, TLumeCollectionItem*, TLumeCanvas*) { change(); }; break;
            case GroupText: l.core.OnGroupPaintText = [&](TLV*, TLumeCollectionItem*, TLumeCanvas*) { change(); }; break;
            case ColumnText: l.core.OnColumnPaintText = [&](TLV*, TLumeCollectionItem*, TLumeCanvas*) { change(); }; break;
            }
            l.lv->viewport()->update();
            const QImage shown = OnScreen(l.lv->viewport());
            EXPECT_TRUE(done);
            EXPECT_FALSE((c.vertical ? l.lv->verticalScrollBar() : l.lv->horizontalScrollBar())->isVisible());
            EXPECT_TRUE(complaints.texts.isEmpty()) << complaints.Said();
            EXPECT_EQ(shown.size(), l.lv->viewport()->size()) << "the window shows the grown viewport";
            EXPECT_TRUE(shown == l.Fresh()) << "the change is on the screen";
            l.core.DropEventHandlers();
        }
    }
}

// ---- The storm ----

// A list in groups whose handlers list it again, empty it, sort it and
// collapse its groups now and then, as the seed decides.
struct Storm {
    Form f{0};
    TCustomLumeListview& lv = *f.lv->Core();
    std::mt19937 random;
    bool inHandler = false;
    int listings = 0;
    int acts = 0;

    explicit Storm(unsigned seed) : random(seed) {
        lv.SetShowGroupMargins(true);
        lv.Selection()->SetMultiSelect(true);
        lv.IncrementalSearch->Enabled = true;
        lv.IncrementalSearch->ResetTime = 1;  // each letter a search of its own once the window has its events
        // The keys come faster than the search forgets them: it looks for the last one.
        lv.OnIncrementalSearch = [](TLumeCollectionItem* item, const QString& buffer, int& result) {
            result = item->GetColumnCaption(8).startsWith(buffer.right(1), Qt::CaseInsensitive) ? 0 : 1;
        };
        List();
        lv.OnItemSelectionChanged = [this](TLV*, TLumeItem*) { Maybe(25, [this] { Act(); }); };
        lv.OnItemFocusChanged = [this](TLV*, TLumeItem*) { Maybe(40, [this] { Act(); }); };
        lv.OnItemClick = [this](TLV*, TLumeItem*, TLumeKeyStates, TLumeItemHitTestInfos) { Maybe(8, [this] { Act(); }); };
        lv.OnItemCompare = [this](TLV*, TLumeColumn*, TLumeGroup*, TLumeItem* a, TLumeItem* b) {
            Maybe(3000, [this] { Act(); });
            return CompareWideTextNoCase(a->Captions(8), b->Captions(8));
        };
        lv.OnItemPaintText = [this](TLV*, TLumeCollectionItem*, TLumeCanvas*) { Maybe(4000, [this] { Collapse(); }); };
    }

    // Runs the change about once in `odds` calls, never inside another one.
    void Maybe(int odds, const std::function<void()>& change) {
        if (inHandler || int(random() % unsigned(odds)) != 0) return;
        inHandler = true;
        change();
        inHandler = false;
    }

    void List() {
        ++listings;
        lv.BeginUpdate(true);
        lv.Groups->Clear();
        const int groups = 2 + int(random() % 5);
        for (int g = 0; g < groups; ++g) {
            TLumeGroup* group = lv.Groups->AddGroup();
            group->SetCaption(QStringLiteral("Grupo %1").arg(g));
            const int items = int(random() % 40);
            for (int i = 0; i < items; ++i) {
                auto* item = static_cast<TLumeItem*>(group->Items()->Add());
                item->SetCaptions(1, QStringLiteral("%1").arg(random() % 1000));
                item->SetCaptions(8, QStringLiteral("%1 EMPRESA %2").arg(QChar('A' + int(random() % 6))).arg(i));
            }
        }
        lv.EndUpdate(true);
    }

    void Collapse() {
        if (lv.Groups->Count() == 0) return;
        TLumeGroup* group = (*lv.Groups)[int(random() % unsigned(lv.Groups->Count()))];
        group->SetExpanded(!group->Expanded());
    }

    // What a handler does: list again, empty, sort or collapse.
    void Act() {
        ++acts;
        switch (random() % 5) {
        case 0: List(); break;
        case 1: lv.Items().Clear(); break;
        case 2: lv.Sort->SortAll(); break;
        case 3: Collapse(); break;
        case 4:
            if (lv.Groups->Count() > 0) (*lv.Groups)[int(random() % unsigned(lv.Groups->Count()))]->Items()->Clear();
            break;
        }
    }

    void Step() {
        static const Qt::Key keys[] = {Qt::Key_Up,     Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home,
                                       Qt::Key_End,    Qt::Key_Left, Qt::Key_Right,  Qt::Key_Space,    Qt::Key_A,
                                       Qt::Key_E,      Qt::Key_B,    Qt::Key_C,      Qt::Key_Return,   Qt::Key_Escape};
        static const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::NoModifier, Qt::ShiftModifier,
                                                          Qt::ControlModifier};
        if (lv.Items().Count() == 0 && random() % 4 == 0) List();  // the program lists the files again
        QWidget* viewport = f.lv->viewport();
        const QPoint at(int(random() % unsigned(viewport->width())), int(random() % unsigned(viewport->height())));
        switch (random() % 10) {
        case 0:
        case 1:
        case 2:
            QTest::mouseClick(viewport, Qt::LeftButton, modifiers[random() % 4], at);
            break;
        case 3: QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(at.x(), 12)); break;  // a header
        case 4: QTest::mouseDClick(viewport, Qt::LeftButton, {}, at); break;
        case 5: QCoreApplication::processEvents(); break;  // the window paints
        default: {
            const Qt::Key key = keys[random() % std::size(keys)];
            QTest::keyClick(f.lv, key, modifiers[random() % 4]);
        }
        }
    }

    // What must hold after any step: the selection counts only items of the list.
    void Check() {
        const int count = lv.Items().Count();
        ASSERT_LE(lv.Selection()->Count(), count);
        if (TLumeItem* focused = lv.Selection()->FocusedItem()) ASSERT_FALSE(focused->Destroying());
    }
};

TEST(ListviewHandlersSanitized, StormOfKeysAndClicksOnAListWhoseHandlersChangeIt) {
    for (const unsigned seed : {1u, 7u, 65u}) {
        SCOPED_TRACE(seed);
        PaintComplaints complaints;
        Storm storm(seed);
        for (int step = 0; step < 2500; ++step) {
            storm.Step();
            ASSERT_NO_FATAL_FAILURE(storm.Check()) << "step " << step;
        }
        EXPECT_GT(storm.acts, 10) << "the handlers changed the list";
        std::printf("seed %u: %d changes by handlers, %d listings\n", seed, storm.acts, storm.listings);
        storm.lv.DropEventHandlers();
        storm.f.Fresh();
        EXPECT_TRUE(complaints.texts.isEmpty()) << complaints.Said();
    }
}

}  // namespace
}  // namespace lume::test
