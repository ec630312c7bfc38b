#pragma once
// Form_detail and New_detail: the modal windows in which the product lines
// are keyed. Form_detail holds the Exemption grid; New_detail the WriteOff
// grid (AdvStringGrid1) and the UseChange grid (AdvStringGrid2), one shown at
// a time. Both carry the same nine buttons; what they do is ProductWindow's.

#include <QDialog>
#include <array>

#include "model/case_kind.h"
#include "products/product_window.h"

class QToolButton;
class QLabel;

namespace kva {
class MainScreen;
}

namespace kva::ui {

class ProductGridView;

class ProductDialog : public QDialog {
    Q_OBJECT
public:
    ProductDialog(MainScreen& screen, ProductWindowId id, QWidget* parent = nullptr);

    ProductWindow& logic() { return logic_; }
    /// The view of a grid this window holds, or null.
    ProductGridView* view(GridKind kind) const;
    ProductGridView* shownView() const;
    QToolButton* button(ProductButton b) const { return buttons_[static_cast<std::size_t>(b)]; }

    /// Shows the button states and the grid choice of the screen.
    void refresh();
    /// Picks the grid for the main window's tab and shows the window modally.
    int openFor(CaseKind tab);

    /// Runs a button as a click does.
    void press(ProductButton b);

    /// 匯入產品資料 and 匯出產品資料: ask for the list file, then read or write it.
    void importList();
    void exportList();

public slots:
    void reject() override;

signals:
    /// A character Big5 cannot hold was refused in a cell.
    void refused(const QString& detail);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void layoutContent();

    MainScreen& screen_;
    ProductWindow logic_;
    QRect design_;
    ProductGridView* grid1_ = nullptr;
    ProductGridView* grid2_ = nullptr;
    QLabel* hint_ = nullptr;
    QLabel* status_ = nullptr;
    QWidget* content_ = nullptr;
    bool firstShow_ = true;
    QString listFolder_;  ///< where the last list file was read or written
    std::array<QToolButton*, kProductButtonCount> buttons_{};
};

}  // namespace kva::ui
