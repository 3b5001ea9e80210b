// Handlers that throw while the mouse works in the header: the column-resize
// handler, the freeing of the columns under the mouse, the view change a
// column click asks for. What they throw reaches the application from a call
// of its own; the list then takes the next click and shows it.
#include "listview/WidgetForm.h"

#include "listview/paint/LumeColors.h"

#include <QScreen>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace lume::test {
namespace {

// A move of the mouse over the widget, with the buttons held.
void Move(QWidget* widget, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

// The divider right of "Nº CREA" dragged 30 pixels to the right.
void DragDivider(Form& f) {
    QWidget* viewport = f.lv->viewport();
    const QPoint divider(18 + 100, 12);
    Move(viewport, divider, Qt::NoButton);
    QTest::mousePress(viewport, Qt::LeftButton, {}, divider);
    Move(viewport, divider + QPoint(30, 0), Qt::LeftButton);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, divider + QPoint(30, 0));
}

void AddTransmissionColumns(TCustomLumeListview& lv) {
    for (const TransmissionColumn& c : kTransmissionColumns) {
        TLumeColumn* column = lv.Header->Columns->AddColumn();
        column->SetCaption(QString::fromUtf8(c.caption));
        column->SetWidth(c.width);
    }
}

QColor OnScreenAt(QWidget* widget, QPoint at) {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    QWidget* window = widget->window();
    const QPoint p = widget->mapTo(window, at);
    return window->screen()->grabWindow(window->winId(), p.x(), p.y(), 1, 1).toImage().pixelColor(0, 0);
}

TEST(ListviewThrowingHandlersSanitized, TheNextClickIsTakenAfterAHandlerThrew) {
    const struct {
        const char* what;
        std::function<void(Form&, const std::function<void()>&)> arm;
        std::function<void(Form&)> act;
    } cases[] = {
        {"the column-resize handler",
         [](Form& f, const std::function<void()>& fail) {
             (*f.lv)->OnColumnSizeChanged = [fail](TLV*, TLumeColumn*) { fail(); };
         },
         DragDivider},
        {"the freeing of the columns the program rebuilds under the mouse",
         [](Form& f, const std::function<void()>& fail) {
             (*f.lv)->OnColumnFreeing = [fail](TLV*, TLumeColumn*) { fail(); };
         },
         [](Form& f) {
             Move(f.lv->viewport(), QPoint(300, 12), Qt::NoButton);
             (*f.lv)->Header->Columns->Clear();
         }},
        {"the view change a column click asks for",
         [](Form& f, const std::function<void()>& fail) {
             TCustomLumeListview& lv = *f.lv->Core();
             lv.OnViewChange = [fail, &lv](TLV*) {
                 if (lv.View() == TLumeListStyle::elsReport) fail();
             };
             lv.OnColumnClick = [&lv](TLV*, TLumeMouseButton, TLumeColumn*) {
                 lv.SetView(TLumeListStyle::elsList);
                 lv.SetView(TLumeListStyle::elsReport);
             };
         },
         [](Form& f) { QTest::mouseClick(f.lv->viewport(), Qt::LeftButton, {}, QPoint(60, 12)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Form f(6);
        TCustomLumeListview& lv = *f.lv->Core();
        bool armed = true;
        c.arm(f, [&armed] {
            if (!armed) return;
            armed = false;
            throw std::runtime_error("falhou");
        });
        bool thrown = false;
        try {
            c.act(f);
            QCoreApplication::sendPostedEvents();
        } catch (const std::runtime_error&) {
            thrown = true;
        }
        EXPECT_TRUE(thrown) << "the handler threw, and the application heard of it";
        lv.DropEventHandlers();
        if (lv.Header->Columns->Count() == 0) AddTransmissionColumns(lv);  // listed again by the program
        QTest::mouseClick(f.lv->viewport(), Qt::LeftButton, {}, f.Row(4));
        EXPECT_TRUE(f.Item(4)->Selected());
        EXPECT_EQ(lv.Selection()->Count(), 1);
        EXPECT_EQ(OnScreenAt(f.lv->viewport(), f.Row(4, 700)), ToQColor(clHighlight)) << "the click shows";
    }
}

}  // namespace
}  // namespace lume::test
