#pragma once
// The tab control THPageControl: tab captions in the control's font, the
// selected one drawn over in blue "MS Sans Serif" 19 pixels, centred in its
// tab rectangle shrunk by 4 pixels on each side. The drawing follows every
// paint of the tabs and every change of tab.

#include <QTabBar>
#include <QTabWidget>

namespace kva::framework::ui {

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
