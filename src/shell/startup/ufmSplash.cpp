/*
 * Draws the program's picture in code and shows it in a frameless, fixed-size splash window
 * centred on the screen.
 */
#include "shell/startup/ufmSplash.h"

#include "platform/ui/Forms.h"

#include <QLabel>
#include <QFontMetrics>
#include <QPainter>
#include <QVBoxLayout>

QPixmap LobrixPicture(QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(QColor(0, 128, 128));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255), 3));
    p.drawRect(QRect(QPoint(6, 6), size - QSize(13, 13)));
    QFont title(QStringLiteral("Sans Serif"));
    title.setBold(true);
    // The largest size at which the title fits the frame.
    int pixels = size.height() / 4;
    // The title starts at a quarter of the height and shrinks by 2 px until it fits 40 px inside
    // the width. It also stops once the next size would be 8 px or less. At 386 x 251 it tries 62,
    // 60, and so on.
    do {
        title.setPixelSize(pixels);
        pixels -= 2;
    } while (pixels > 8 && QFontMetrics(title).horizontalAdvance(QStringLiteral("LOBRIX 2009")) > size.width() - 40);
    p.setFont(title);
    p.drawText(QRect(0, 0, size.width(), size.height() * 2 / 3), Qt::AlignCenter, QStringLiteral("LOBRIX 2009"));
    QFont sub(QStringLiteral("Sans Serif"));
    // A fourteenth of the height, but at least 10 px: 17 px at 251.
    sub.setPixelSize(qMax(10, size.height() / 14));
    p.setFont(sub);
    p.drawText(QRect(0, size.height() / 2, size.width(), size.height() / 3), Qt::AlignCenter,
               QStringLiteral("Gerador de Declaração Zuvo"));
    return pixmap;
}

TfmSplash::TfmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("fmSplash"));
    setFixedSize(386, 251);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    // Drawn at the fixed size with no margins, so the picture fills the window.
    image->setPixmap(LobrixPicture(size()));
    layout->addWidget(image);
    forms::CenterOnScreen(this);
}
