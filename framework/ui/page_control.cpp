#include "framework/ui/page_control.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

#include "framework/ui/fonts.h"

namespace kva::framework::ui {

namespace {

// Whether `font` draws every character of `text` from its last face alone:
// Han characters, present in that face and in none of the faces before it
// (which are there for Latin text).
bool fromLastFaceOnly(const QFont& font, const QString& text) {
    const QStringList faces = font.families();
    if (faces.size() < 2 || text.isEmpty()) {
        return false;
    }
    for (qsizetype i = 0; i + 1 < faces.size(); ++i) {
        const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(faces[i]);
        if (systems.contains(QFontDatabase::TraditionalChinese) || systems.contains(QFontDatabase::SimplifiedChinese) ||
            systems.contains(QFontDatabase::Japanese) || systems.contains(QFontDatabase::Korean)) {
            return false;
        }
    }
    QFont last = font;
    last.setFamilies({faces.back()});
    const QFontMetricsF glyphs(last);
    for (const QChar c : text) {
        if (c.script() != QChar::Script_Han || !glyphs.inFont(c)) {
            return false;
        }
    }
    return true;
}

// A whole-pixel shift (or none) on a device of one pixel per unit: positions
// round there as they do on the widget itself.
bool plainDevice(const QPainter& painter) {
    const QTransform t = painter.deviceTransform();
    return painter.device()->devicePixelRatioF() == 1.0 && t.type() <= QTransform::TxTranslate &&
           t.dx() == static_cast<int>(t.dx()) && t.dy() == static_cast<int>(t.dy());
}

}  // namespace

void drawSelectedCaption(QPainter& painter, const QRect& box, const QString& text) {
    const QFont design = designFont(kMsSansSerif, 19);
    if (!plainDevice(painter) || !fromLastFaceOnly(design, text)) {
        painter.setFont(design);
        painter.drawText(box, Qt::AlignCenter, text);
        return;
    }
    // Drawn with the design font itself, Qt first looks up the fallback faces
    // of its sans face, the costliest text of the first paint. A caption of
    // Chinese characters only takes its glyphs from the Ming face and its line
    // (ascent, descent, hence its height and place) from the sans face: the
    // same pixels, drawn here from those two.
    QFont line = design;
    line.setFamilies({design.families().front()});
    line.setStyleStrategy(QFont::NoFontMerging);
    QFont glyphs = design;
    glyphs.setFamilies({design.families().back()});
    const QFontMetricsF lineMetrics(line, painter.device());
    const QFontMetricsF glyphMetrics(glyphs, painter.device());
    const QRectF area(box);
    // Where the design font's text would stand, and whether it would be cut to the box.
    const qreal width = glyphMetrics.horizontalAdvance(text);
    const qreal height = lineMetrics.ascent() + lineMetrics.descent();
    const QRectF bounds(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2, width, height);
    const qreal shift =
        ((lineMetrics.ascent() - lineMetrics.descent()) - (glyphMetrics.ascent() - glyphMetrics.descent())) / 2;
    painter.save();
    if (!area.contains(bounds)) {
        painter.setClipRect(area, Qt::IntersectClip);
    }
    painter.setFont(glyphs);
    painter.drawText(area.translated(0, shift), Qt::AlignCenter | Qt::TextDontClip, text);
    painter.restore();
}

PageTabBar::PageTabBar(QWidget* parent) : QTabBar(parent) {
    setObjectName(QStringLiteral("HpageControl1TabBar"));
    setExpanding(false);
    setDrawBase(true);
    connect(this, &QTabBar::currentChanged, this, [this] { update(); });
}

void PageTabBar::paintEvent(QPaintEvent* event) {
    QTabBar::paintEvent(event);
    const int current = currentIndex();
    if (current < 0) {
        return;
    }
    QPainter painter(this);
    const QRect rect = tabRect(current);
    painter.fillRect(rect, palette().color(QPalette::Button));
    painter.setPen(toQColor(kBlue));
    drawSelectedCaption(painter, rect.adjusted(4, 4, -4, -4), tabText(current));
}

PageControl::PageControl(QWidget* parent) : QTabWidget(parent), bar_(new PageTabBar(this)) {
    setTabBar(bar_);
}

}  // namespace kva::framework::ui
