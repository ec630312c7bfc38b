/*
 * Draws the button pictures as vector shapes whenever Qt asks for them, without loading an image.
 * paintedIcon hands Qt an icon engine that remembers nothing but which picture it stands for. For
 * each request paint maps the target rectangle onto a box of 16 by 16 units and draw fills that
 * box; pixmap takes the same path over a transparent pixmap. draw changes pen, brush and font
 * freely, so it relies on paint saving the painter before and restoring it after.
 */
#include "framework/ui/painted_icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kva::framework::ui {

namespace {

// Draws into a 16 x 16 box, scaled to the rectangle asked for.
void draw(QPainter& p, Picture picture) {
    const QColor ink(0x20, 0x20, 0x60);
    const QColor blue(0x1E, 0x5A, 0xC8);
    const QColor red(0xC8, 0x28, 0x28);
    const QColor yellow(0xF0, 0xC0, 0x30);
    const QColor green(0x28, 0x96, 0x3C);
    // Outlines use this pen unless a case sets its own. Its width is in box units, so it grows
    // with the icon: 2 pixels at 32 x 32.
    p.setPen(QPen(ink, 1.0));
    // A filled triangle 5 units wide and 10 high, with x as its left edge whichever way it points:
    // arrow(false, 10) spans 10 to 15 with its tip at (15, 8).
    auto arrow = [&](bool left, double x) {
        QPainterPath a;
        if (left) {
            a.moveTo(x + 5, 3);
            a.lineTo(x, 8);
            a.lineTo(x + 5, 13);
        } else {
            a.moveTo(x, 3);
            a.lineTo(x + 5, 8);
            a.lineTo(x, 13);
        }
        a.closeSubpath();
        p.fillPath(a, blue);
    };
    switch (picture) {
        case Picture::Clear:
            // The origin moves to the middle of the box so the eraser turns about its own centre.
            // The restore has to come before the ground line, which would otherwise be tilted too.
            p.save();
            p.translate(8, 8);
            p.rotate(-35);
            p.fillRect(QRectF(-6, -3, 7, 6), QColor(0xF0, 0x90, 0xA0));
            p.fillRect(QRectF(1, -3, 5, 6), blue);
            p.drawRect(QRectF(-6, -3, 12, 6));
            p.restore();
            // At y 14.5 a pen one unit wide covers 14 to 15, one whole pixel row at 16 x 16. The
            // half coordinates of the outlines below stay sharp the same way.
            p.drawLine(QPointF(2, 14.5), QPointF(14, 14.5));
            break;
        case Picture::Open: {
            p.fillRect(QRectF(1.5, 4.5, 12, 9), yellow.darker(120));
            QPainterPath front;
            front.moveTo(3.5, 7.5);
            front.lineTo(15, 7.5);
            front.lineTo(13, 13.5);
            front.lineTo(1.5, 13.5);
            front.closeSubpath();
            p.fillPath(front, yellow);
            p.drawPath(front);
            p.drawRect(QRectF(1.5, 4.5, 5, 2));
            break;
        }
        case Picture::Save:
            p.fillRect(QRectF(1.5, 1.5, 13, 13), blue);
            p.drawRect(QRectF(1.5, 1.5, 13, 13));
            p.fillRect(QRectF(4, 2, 8, 5), Qt::white);
            p.fillRect(QRectF(4, 10, 8, 4.5), QColor(0xD0, 0xD0, 0xD0));
            break;
        case Picture::Print:
            p.fillRect(QRectF(4.5, 1.5, 7, 4), Qt::white);
            p.drawRect(QRectF(4.5, 1.5, 7, 4));
            // The order makes the layers: the body goes over the lower edge of the upper sheet,
            // and the lower sheet then covers the body from 9.5 to 11.5.
            p.fillRect(QRectF(1.5, 5.5, 13, 6), QColor(0x90, 0x90, 0x90));
            p.drawRect(QRectF(1.5, 5.5, 13, 6));
            p.fillRect(QRectF(4.5, 9.5, 7, 5), Qt::white);
            p.drawRect(QRectF(4.5, 9.5, 7, 5));
            break;
        case Picture::Help: {
            p.setBrush(blue);
            p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
            QFont f = p.font();
            // The font size is in box units as well, so the question mark scales with its disc: 22
            // pixels at 32 x 32.
            f.setPixelSize(11);
            f.setBold(true);
            p.setFont(f);
            p.setPen(Qt::white);
            p.drawText(QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter, QStringLiteral("?"));
            break;
        }
        case Picture::Exit:
            p.fillRect(QRectF(2.5, 1.5, 8, 13), QColor(0xA0, 0x70, 0x40));
            p.drawRect(QRectF(2.5, 1.5, 8, 13));
            p.setPen(QPen(red, 2));
            p.drawLine(QPointF(8, 8), QPointF(14.5, 8));
            p.drawLine(QPointF(12, 5.5), QPointF(14.5, 8));
            p.drawLine(QPointF(12, 10.5), QPointF(14.5, 8));
            break;
        case Picture::Export:
        case Picture::Products:
            p.fillRect(QRectF(2.5, 1.5, 10, 13), Qt::white);
            p.drawRect(QRectF(2.5, 1.5, 10, 13));
            for (double y : {4.5, 7.5, 10.5}) {
                p.drawLine(QPointF(4.5, y), QPointF(10.5, y));
            }
            // Both pictures share the lined page; the arrow, from 10 to 15, is painted last so
            // that it lies across the page's right edge at 12.5.
            if (picture == Picture::Export) {
                arrow(false, 10);
            }
            break;
        case Picture::First:
            p.fillRect(QRectF(3, 3, 2, 10), blue);
            arrow(true, 6);
            break;
        case Picture::Prior: arrow(true, 5); break;
        case Picture::Next: arrow(false, 6); break;
        case Picture::Last:
            arrow(false, 5);
            p.fillRect(QRectF(11, 3, 2, 10), blue);
            break;
        case Picture::Add:
            p.fillRect(QRectF(7, 2, 2.5, 12), green);
            p.fillRect(QRectF(2, 7, 12, 2.5), green);
            break;
        case Picture::Copy:
            p.fillRect(QRectF(1.5, 1.5, 8, 10), Qt::white);
            p.drawRect(QRectF(1.5, 1.5, 8, 10));
            p.fillRect(QRectF(6.5, 4.5, 8, 10), Qt::white);
            p.drawRect(QRectF(6.5, 4.5, 8, 10));
            break;
        case Picture::Delete:
        case Picture::DeleteAll:
            p.setPen(QPen(red, 2.2));
            p.drawLine(QPointF(3, 3), QPointF(13, 13));
            p.drawLine(QPointF(13, 3), QPointF(3, 13));
            if (picture == Picture::DeleteAll) {
                p.setPen(QPen(ink, 1));
                // The frame's pen covers 0 to 1 and 15 to 16, so it just fits inside the box.
                p.drawRect(QRectF(0.5, 0.5, 15, 15));
            }
            break;
        case Picture::Return: {
            p.setPen(QPen(blue, 2));
            QPainterPath a;
            a.moveTo(13, 3);
            a.lineTo(13, 9);
            // The shaft ends at 5, inside the head that spans 2 to 6.5, so no gap shows between
            // them.
            a.lineTo(5, 9);
            p.drawPath(a);
            QPainterPath head;
            head.moveTo(2, 9);
            head.lineTo(6.5, 5);
            head.lineTo(6.5, 13);
            head.closeSubpath();
            p.fillPath(head, blue);
            break;
        }
    }
}

class PaintedIconEngine : public QIconEngine {
public:
    explicit PaintedIconEngine(Picture picture) : picture_(picture) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        // Each axis has its own factor: 24 x 24 gives 1.5 for both, while a rectangle that is not
        // square stretches the picture.
        painter->scale(rect.width() / 16.0, rect.height() / 16.0);
        if (mode == QIcon::Disabled) {
            painter->setOpacity(0.35);
        }
        draw(*painter, picture_);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pm(size);
        // A new pixmap's contents are undefined, and the shapes leave much of the box uncovered,
        // so it must be cleared first.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }

    QIconEngine* clone() const override { return new PaintedIconEngine(picture_); }

private:
    Picture picture_;
};

}  // namespace

// The QIcon takes ownership of the engine and deletes it.
QIcon paintedIcon(Picture picture) {
    return QIcon(new PaintedIconEngine(picture));
}

}  // namespace kva::framework::ui
