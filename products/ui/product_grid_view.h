#pragma once
// A product grid on a Qt item view. The model is a view of the screen's
// ProductGrid; every cursor move the user makes passes the cell check of the
// cell being left (ProductWindow::checkCell), whichever way it is made: arrow
// keys, Tab, Enter, a mouse click.

#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

#include "model/product_grid.h"

namespace kva {
class ProductWindow;
}

namespace kva::ui {

/// The data rows of a grid as table rows (row 0 of the view is data row 1);
/// the header row is the view's horizontal header. The grid tells the model of
/// each change as it happens, and the model tells its views exactly that:
/// rows inserted or removed, cells changed, or the whole grid replaced.
class ProductTableModel : public QAbstractTableModel, private ProductGrid::Observer {
    Q_OBJECT
public:
    explicit ProductTableModel(ProductGrid& grid, QObject* parent = nullptr);
    ~ProductTableModel() override;

    ProductGrid& grid() const { return grid_; }
    /// True while rows come or go or the grid is replaced: the views' current
    /// cell moves with the rows then, and is no move of the user's.
    bool changingRows() const { return changingRows_; }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    /// Where a cell editor's text goes (column, grid row, text); without one
    /// it is written into the grid.
    using EditHandler = std::function<void(int col, int row, Big5String text)>;
    void setEditHandler(EditHandler handler) { editHandler_ = std::move(handler); }

private:
    void rowsAboutToBeInserted(int first, int last) override;
    void rowsInserted() override;
    void rowsAboutToBeRemoved(int first, int last) override;
    void rowsRemoved() override;
    void aboutToBeReplaced() override;
    void replaced() override;
    void cellsChanged(int firstRow, int lastRow, int firstCol, int lastCol) override;

    ProductGrid& grid_;
    bool changingRows_ = false;
    EditHandler editHandler_;
};

/// The selection model through which every change of the current cell goes.
class VetoSelectionModel : public QItemSelectionModel {
    Q_OBJECT
public:
    using Guard = std::function<bool(const QModelIndex& from, const QModelIndex& to)>;
    VetoSelectionModel(QAbstractItemModel* model, Guard guard, QObject* parent);
    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;

private:
    Guard guard_;
};

class ProductGridView;

/// The cell editor: a one-line box that refuses characters Big5 cannot hold;
/// Enter commits the cell and moves on to the next one.
class ProductCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ProductCellDelegate(ProductGridView* view);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    QWidget* openEditor() const { return editor_; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    ProductGridView* view_;
    mutable QPointer<QWidget> editor_;
};

class ProductGridView : public QTableView {
    Q_OBJECT
public:
    ProductGridView(ProductWindow& logic, ProductGrid& grid, QWidget* parent = nullptr);

    GridKind gridKind() const { return model_->grid().kind(); }
    /// Writes the text of an open cell editor into the grid.
    void commitEditor();
    /// Puts the view's current cell where the grid's cursor is.
    void syncFromGrid();
    bool isEditing() const;
    /// The open cell editor, or null.
    QWidget* cellEditor() const { return delegate_->openEditor(); }

    /// Gives the focus back to the grid, to its open cell editor if there is one.
    void focusCursor();

    /// Enter: the next cell, or a new row after the last cell.
    void enterNext();

    using QTableView::edit;

    /// Ctrl+V: the clipboard's block from the current cell on. With a cell
    /// editor open, a block of one cell goes into the editor as typed text.
    void pasteClipboard();
    /// The same with a block of text from elsewhere (the X selection, a drop).
    void pasteText(const QString& text);
    /// Ctrl+C: the selected cells (or the current one) onto the clipboard.
    void copySelection();
    void undo();
    void redo();
    /// The grid's context menu at a point of the viewport (the current cell's
    /// when the point is null).
    void showContextMenu(const QPoint& at);

signals:
    /// The context menu's list file commands; the window runs them.
    void importRequested();
    void exportRequested();
    /// A character Big5 cannot hold was refused in a cell editor.
    void refused(const QString& detail);

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* object, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    friend class ProductCellDelegate;
    /// Pastes a block of text at the current cell (the editor, if open, is
    /// closed first; its cell takes the block's first cell).
    void pasteBlock(const QString& text);
    bool mayLeave(const QModelIndex& from);
    void afterVeto();
    void fitColumns();

    ProductWindow& logic_;
    ProductTableModel* model_;
    ProductCellDelegate* delegate_;
    bool programmatic_ = false;
    /// A click on the current cell: its editor opens after the mouse release.
    bool clickEditPending_ = false;
    bool columnsFitted_ = false;
};

}  // namespace kva::ui
