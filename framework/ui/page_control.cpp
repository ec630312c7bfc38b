#include "framework/ui/page_control.h"

#include <QPainter>

#include "framework/ui/fonts.h"

namespace kva::framework::ui {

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
    painter.setFont(designFont(kMsSansSerif, 19));
    painter.setPen(toQColor(kBlue));
    painter.drawText(rect.adjusted(4, 4, -4, -4), Qt::AlignCenter, tabText(current));
}

PageControl::PageControl(QWidget* parent) : QTabWidget(parent), bar_(new PageTabBar(this)) {
    setTabBar(bar_);
}

}  // namespace kva::framework::ui
