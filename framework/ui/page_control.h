#pragma once
// The tab control THPageControl: tab captions in the control's font, the
// selected one drawn over in blue "MS Sans Serif" 19 pixels, centred in its
// tab rectangle shrunk by 4 pixels on each side. The drawing follows every
// paint of the tabs and every change of tab.

#include <QTabBar>
#include <QTabWidget>

class QPainter;

namespace kva::framework::ui {

/// Draws the selected tab's caption, centred in `box`, with the pen of
/// `painter`, as "MS Sans Serif" 19 pixels draws it.
void drawSelectedCaption(QPainter& painter, const QRect& box, const QString& text);

class PageTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit PageTabBar(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class PageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit PageControl(QWidget* parent = nullptr);

private:
    PageTabBar* bar_;
};

}  // namespace kva::framework::ui
