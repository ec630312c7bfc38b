// The selected tab's caption: drawn as the design font "MS Sans Serif" 19
// pixels draws it, pixel for pixel, wherever the tab lies and however large it is.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "framework/ui/fonts.h"
#include "framework/ui/page_control.h"

namespace fw = kva::framework::ui;

// Compares two renderings of a tab caption pixel by pixel: one made by QPainter::drawText with the
// design font, the other by drawSelectedCaption on an identical blank canvas. The data slot
// supplies caption, box and scale, and Qt Test runs the comparison once per row. The font
// substitutes are installed after the application object exists and before the tests run, so both
// renderings find the same fonts.
class PageControlTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs this slot with the test by name, the test's own name plus _data; renaming one
    // alone would leave QFETCH without values.
    void selectedCaptionAsTheDesignFontDrawsIt_data();
    void selectedCaptionAsTheDesignFontDrawsIt();
};

void PageControlTest::selectedCaptionAsTheDesignFontDrawsIt_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<qreal>("scale");
    const QString exemption = QString::fromUtf8("免驗申請案");
    QTest::newRow("tab size") << exemption << QRect(4, 4, 102, 22) << 1.0;
    QTest::newRow("odd height, odd place") << QString::fromUtf8("延展作業") << QRect(117, 3, 81, 23) << 1.0;
    QTest::newRow("box lower than the line") << QString::fromUtf8("核銷申請案") << QRect(5, 6, 102, 12) << 1.0;
    QTest::newRow("box narrower than the text") << QString::fromUtf8("用途變更案") << QRect(8, 4, 50, 22) << 1.0;
    QTest::newRow("Latin and Chinese") << QString::fromUtf8("P7 免驗") << QRect(4, 4, 102, 22) << 1.0;
    QTest::newRow("scale 1.5") << exemption << QRect(4, 4, 102, 22) << 1.5;
    QTest::newRow("scale 2") << exemption << QRect(4, 4, 102, 22) << 2.0;
}

void PageControlTest::selectedCaptionAsTheDesignFontDrawsIt() {
    QFETCH(QString, caption);
    QFETCH(QRect, box);
    QFETCH(qreal, scale);
    auto canvas = [scale] {
        // At scale 1.5 the image has 330 by 60 device pixels. With the ratio set, painters still
        // work in the 220 by 40 logical units that the boxes use.
        QImage image((QSizeF(220, 40) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::white);
        return image;
    };
    QImage expected = canvas();
    {
        QPainter p(&expected);
        p.setPen(QColor(0, 0, 255));
        p.setFont(fw::designFont(fw::kMsSansSerif, 19));
        p.drawText(box, Qt::AlignCenter, caption);
    }
    QImage drawn = canvas();
    {
        QPainter p(&drawn);
        p.setPen(QColor(0, 0, 255));
        fw::drawSelectedCaption(p, box, caption);
    }
    QVERIFY(expected != canvas());  // something was drawn
    QCOMPARE(drawn, expected);
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    fw::installFontSubstitutes();
    PageControlTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_page_control.moc"
