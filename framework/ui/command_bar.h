#pragma once
// The command bar THCoreNavigator as the main window uses it: a strip whose
// child buttons are placed by the bar's placement rule and whose height
// follows from it. The fourteen built-in buttons are shown only in read-only
// mode and then stay disabled: no data core is bound, so none of them acts.

#include <QFrame>
#include <vector>

namespace kva::framework::ui {

class CommandBar : public QFrame {
    Q_OBJECT
public:
    explicit CommandBar(QWidget* parent = nullptr);

    /// Adds a child control at the end of the placement order (a hidden one
    /// takes part in the placement too).
    void addItem(QWidget* item);
    const std::vector<QWidget*>& items() const { return items_; }

    /// Places the items for the present inner width and sets the bar's height.
    void relayout();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<QWidget*> items_;
    int height_ = 26;
};

}  // namespace kva::framework::ui
