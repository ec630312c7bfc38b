/*
 * Places the child widgets of a strip and fixes its height from the result. Adding an item or
 * resizing the bar runs relayout(), which hands the items' current sizes to layoutCommandBar() and
 * moves each widget to the position returned under its index. An item that changes its own size
 * later needs another relayout() call.
 */
#include "framework/ui/command_bar.h"

#include <QResizeEvent>

#include "framework/command_bar_layout.h"

namespace kva::framework::ui {

CommandBar::CommandBar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("NAV"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CommandBar::addItem(QWidget* item) {
    item->setParent(this);
    items_.push_back(item);
    relayout();
}

void CommandBar::relayout() {
    std::vector<BarItemSize> sizes;
    for (QWidget* w : items_) {
        sizes.push_back({w->width(), w->height()});
    }
    const BarLayout layout = layoutCommandBar(contentsRect().width(), sizes);
    const QPoint origin = contentsRect().topLeft();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        items_[i]->move(origin + QPoint(layout.positions[i].x, layout.positions[i].y));
    }
    const int height = layout.height + frameWidth() * 2;
    // Acting only on a changed height stops the cycle in which setFixedHeight() causes a resize
    // event and that event another relayout().
    if (height != height_) {
        height_ = height;
        setFixedHeight(height_);
        updateGeometry();
    }
}

QSize CommandBar::sizeHint() const {
    return QSize(789, height_);
}
QSize CommandBar::minimumSizeHint() const {
    return QSize(0, height_);
}

void CommandBar::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    relayout();
}

}  // namespace kva::framework::ui
