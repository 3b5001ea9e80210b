// The widget in a dialog as the transmission window holds it, shown and
// active, with a status line its selection handler writes and a field after
// it; the viewport as the screen shows it, and Qt's complaints about painting.
#pragma once

#include "Transmission.h"

#include "listview/qt/LumeListviewWidget.h"
#include "support/GuiDriver.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace lume::test {

// What the window shows of a widget, read back from the screen once the
// pending events ran: only what the widget painted by itself.
inline QImage OnScreen(QWidget* widget) {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    QWidget* window = widget->window();
    const QRect r(widget->mapTo(window, QPoint(0, 0)), widget->size());
    return window->screen()
        ->grabWindow(window->winId(), r.x(), r.y(), r.width(), r.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Qt's complaints about painting (the first three) while one lives.
class PaintComplaints {
public:
    PaintComplaints() : previous_(qInstallMessageHandler(&Collect)) { Current() = this; }
    ~PaintComplaints() {
        qInstallMessageHandler(previous_);
        Current() = nullptr;
    }
    PaintComplaints(const PaintComplaints&) = delete;
    PaintComplaints& operator=(const PaintComplaints&) = delete;
    QStringList texts;
    std::string Said() const { return texts.join(QLatin1Char('\n')).toStdString(); }

private:
    static PaintComplaints*& Current() {
        static PaintComplaints* current = nullptr;
        return current;
    }
    static void Collect(QtMsgType, const QMessageLogContext&, const QString& text) {
        PaintComplaints* c = Current();
        if (c && (text.contains(QStringLiteral("epaint")) || text.contains(QStringLiteral("painter"))) &&
            c->texts.size() < 3)
            c->texts << text;
    }
    QtMessageHandler previous_;
};

struct Form {
    QDialog dialog;
    TLumeListview* lv = new TLumeListview(&dialog);
    LumeImageList* images = new LumeImageList(16, 16, &dialog);
    QLabel* status = new QLabel(&dialog);
    QLineEdit* next = new QLineEdit(&dialog);
    explicit Form(int files) {
        auto* layout = new QVBoxLayout(&dialog);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(lv);
        layout->addWidget(status);
        layout->addWidget(next);
        SetUpTransmission(*lv->Core(), *images);
        lv->SetImagesSmall(images);
        (*lv)->OnItemSelectionChanging = [this](TLV*, TLumeItem* item, bool&) {
            status->setText(QStringLiteral("row %1").arg(item->Index()));
        };
        ListFiles(*lv->Core(), files);
        dialog.resize(800, 600);
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    // The middle of a row (window coordinates of the viewport) below the 25-pixel header.
    QPoint Row(int row, int x = 600) const { return {x, 25 + 17 * row + 8}; }
    // The middle of an item's cell wherever the layout put it (bands of groups
    // included), within the window; or at x across its row.
    QPoint At(const TLumeItem* item, int x = -1) const {
        const LumeRect r = (*lv)->Scrollbars->MapViewRectToWindow(item->DisplayRect);
        if (x < 0) x = std::min((r.Left + r.Right) / 2, lv->viewport()->width() - 1);
        return {x, (r.Top + r.Bottom) / 2};
    }
    TLumeItem* Item(int i) const { return (*lv)->Items()[i]; }
    // The viewport as the screen shows it, and as it should look.
    QImage Screen() const { return gui::onScreen(lv->viewport()); }
    QImage Fresh() const { return lv->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

}  // namespace lume::test
