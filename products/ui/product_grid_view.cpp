/*
 * Shows a ProductGrid in a Qt table and keeps two cursors in step: the view's current cell and the
 * grid's own. Edits go from the cell editor through the model into the grid, which reports its
 * changes back to the model as its observer. User moves pass through mayLeave, reached from the
 * selection model's guard and from moveCursor. After a move currentChanged copies the view's cell
 * to the grid; after an operation of the logic syncFromGrid copies the other way. The flags
 * programmatic_ and changingRows_ mark moves that are not the user's and skip the check.
 */
#include "products/ui/product_grid_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTimer>

#include "common/ui/big5_qt.h"
#include "framework/ui/field_widgets.h"
#include "framework/ui/fonts.h"
#include "products/product_window.h"

namespace kva::ui {

// ---------------------------------------------------------------------------

ProductTableModel::ProductTableModel(ProductGrid& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {
    grid_.setObserver(this);
}

// The grid is held by reference and not owned here, so it may outlive the model. Clearing the
// observer keeps it from calling into a destroyed object.
ProductTableModel::~ProductTableModel() {
    grid_.setObserver(nullptr);
}

// A flat table has no child rows, so a valid parent gets 0.
int ProductTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_.dataRowCount();
}

int ProductTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_.columnCount();
}

// Nothing is cached: the text is read from the grid and converted on each call. Display and edit
// roles get the same string, so the editor opens with what the cell shows.
QVariant ProductTableModel::data(const QModelIndex& index, int role) const {
    if (index.isValid() && role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignTop));
    }
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return {};
    }
    return big5::toQString(grid_.cell(index.column(), index.row() + 1));
}

bool ProductTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) {
        return false;
    }
    // No dataChanged is emitted here; the repaint comes through cellsChanged when the grid reports
    // the change.
    grid_.setCell(index.column(), index.row() + 1, encodeForModel(value.toString()));
    return true;
}

QVariant ProductTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The range test comes before the column table is indexed, so a section outside it gives an
    // empty value instead of a read past the end.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < grid_.columnCount()) {
        return QString::fromUtf8(gridColumns(grid_.kind())[static_cast<std::size_t>(section)].headerUtf8);
    }
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) {
        return section + 1;
    }
    return {};
}

Qt::ItemFlags ProductTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

// The grid's rows are counted from 1, the model's from 0.

void ProductTableModel::rowsAboutToBeInserted(int first, int last) {
    // The flag goes up before beginInsertRows and down after endInsertRows, because Qt shifts the
    // current cell inside such calls. mayLeave and currentChanged read it to tell a shifted row
    // from a user's move. Grid rows 3 to 4 become model rows 2 to 3.
    changingRows_ = true;
    beginInsertRows(QModelIndex(), first - 1, last - 1);
}

void ProductTableModel::rowsInserted() {
    endInsertRows();
    changingRows_ = false;
}

// Must be paired with rowsRemoved. Qt requires the end call, and without it changingRows_ would
// stay set and mayLeave would let every move pass unchecked.
void ProductTableModel::rowsAboutToBeRemoved(int first, int last) {
    changingRows_ = true;
    beginRemoveRows(QModelIndex(), first - 1, last - 1);
}

void ProductTableModel::rowsRemoved() {
    endRemoveRows();
    changingRows_ = false;
}

// A reset drops the views' current cell and selection; the view's queued syncFromGrid sets them
// again from the grid's cursor.
void ProductTableModel::aboutToBeReplaced() {
    changingRows_ = true;
    beginResetModel();
}

void ProductTableModel::replaced() {
    endResetModel();
    changingRows_ = false;
}

void ProductTableModel::cellsChanged(int firstRow, int lastRow, int firstCol, int lastCol) {
    // Only these cells are repainted, so an open editor elsewhere is left alone.
    emit dataChanged(index(firstRow - 1, firstCol), index(lastRow - 1, lastCol));
}

// ---------------------------------------------------------------------------

VetoSelectionModel::VetoSelectionModel(QAbstractItemModel* model, Guard guard, QObject* parent)
    : QItemSelectionModel(model, parent), guard_(std::move(guard)) {}

// The guard runs just for a real move between two valid cells. Setting the first current cell,
// clearing it or setting the same cell again passes straight through. On a refusal the base class
// is not called, so no currentChanged follows and the grid's cursor stays put.
void VetoSelectionModel::setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) {
    const QModelIndex from = currentIndex();
    if (guard_ && from.isValid() && index.isValid() && index != from && !guard_(from, index)) {
        return;
    }
    QItemSelectionModel::setCurrentIndex(index, command);
}

// ---------------------------------------------------------------------------

ProductCellDelegate::ProductCellDelegate(ProductGridView* view) : QStyledItemDelegate(view), view_(view) {}

QWidget* ProductCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
    auto* editor = new FieldEdit(parent);
    editor->setObjectName(QStringLiteral("CellEditor"));
    editor->setFrame(false);
    // Refusals for another reason than Big5 are dropped here and raise no signal.
    connect(editor, &FieldEdit::refused, view_, [this](Refusal why, const QString& detail) {
        if (why == Refusal::NotBig5) {
            emit view_->refused(detail);
        }
    });
    // Key releases inside the editor go to the editor, not the view, so the view filters it too
    // and afterInput still runs for them.
    editor->installEventFilter(view_);
    editor_ = editor;
    // canEditCell comes before afterInput: both may set button states, and the later call wins.
    view_->logic_.canEditCell();
    if (view_->clickEditPending_) {
        // Opened by a click on the current cell, once the release is over:
        // the release's states are the last word, as after any other click.
        view_->clickEditPending_ = false;
        view_->logic_.afterInput();
    }
    return editor;
}

// The base class deletes the editor later, from the event loop. Clearing the pointer now keeps
// commitEditor and focusCursor from using an editor that is already closing.
void ProductCellDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    if (editor_ == editor) {
        editor_ = nullptr;
    }
    QStyledItemDelegate::destroyEditor(editor, index);
}

// Takes Enter away from Qt's own handling: the text is committed while the editor still exists,
// then the editor is closed. The move is queued so that it starts after this key event has been
// dealt with. Returning true stops the base class from committing and closing a second time.
bool ProductCellDelegate::eventFilter(QObject* object, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            auto* editor = qobject_cast<QWidget*>(object);
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            QMetaObject::invokeMethod(
                view_,
                [view = QPointer<ProductGridView>(view_)] {
                    if (view) {
                        view->enterNext();
                    }
                },
                Qt::QueuedConnection);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// ---------------------------------------------------------------------------

ProductGridView::ProductGridView(ProductWindow& logic, ProductGrid& grid, QWidget* parent)
    : QTableView(parent),
      logic_(logic),
      model_(new ProductTableModel(grid, this)),
      delegate_(new ProductCellDelegate(this)) {
    // A shown header measures its captions for its size hint whenever the
    // model's columns change, which at start-up would be for nothing: its
    // height is fixed, the columns' widths are set, and it is measured when
    // the window is first shown.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // setModel installs a selection model of its own, so the vetoing one must be set after it. The
    // view does not delete the one it replaces, hence the delete below.
    setModel(model_);
    QItemSelectionModel* old = selectionModel();
    setSelectionModel(new VetoSelectionModel(
        model_, [this](const QModelIndex& from, const QModelIndex&) { return mayLeave(from); }, this));
    delete old;
    setItemDelegate(delegate_);
    setFont(framework::ui::designFont(framework::ui::kMingLiU, 16));
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setTabKeyNavigation(true);
    setShowGrid(true);
    setWordWrap(false);
    verticalHeader()->setDefaultSectionSize(24);
    verticalHeader()->setMinimumSectionSize(24);
    horizontalHeader()->setFixedHeight(24);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    const std::vector<GridColumn>& columns = gridColumns(grid.kind());
    // The widths can be set only now, since the header has no sections before the model is
    // attached.
    for (std::size_t c = 0; c < columns.size(); ++c) {
        setColumnWidth(static_cast<int>(c), columns[c].widthPx);
    }
    horizontalHeader()->show();
    // Mouse releases arrive at the viewport and key releases at the view itself, so both need the
    // filter.
    viewport()->installEventFilter(this);
    installEventFilter(this);
    // Rows that came or went move the view's current cell with them; the
    // grid's cursor is where it belongs once the change is over.
    const auto syncLater = [this] { QTimer::singleShot(0, this, [this] { syncFromGrid(); }); };
    connect(model_, &QAbstractItemModel::modelReset, this, syncLater);
    connect(model_, &QAbstractItemModel::rowsInserted, this, syncLater);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, syncLater);
}

bool ProductGridView::isEditing() const {
    return state() == QAbstractItemView::EditingState && delegate_->openEditor();
}

// Runs the delegate's commit, which ends in setData and the grid. The editor stays open. Callers
// need this before a cell check, which would otherwise see the old text.
void ProductGridView::commitEditor() {
    if (QWidget* editor = delegate_->openEditor()) {
        commitData(editor);
    }
}

// With no data rows there is no cell to point at, so the view is left as it is. Otherwise grid row
// 5, column 2 becomes index (4, 2). programmatic_ is raised because the move repeats one the grid
// has already made and must not be checked again.
void ProductGridView::syncFromGrid() {
    const ProductGrid& g = model_->grid();
    if (g.dataRowCount() == 0) {
        return;
    }
    const QModelIndex target = model_->index(g.row() - 1, g.col());
    const QScopedValueRollback<bool> programmatic(programmatic_, true);
    if (currentIndex() != target) {
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    }
    scrollTo(target);
}

// The order matters: commit the typed text, put the grid's cursor on the cell being left, then
// check, because checkCell looks at the cursor's cell and not at an index passed to it. A false
// return has already arranged for the cell to be reselected and reopened.
bool ProductGridView::mayLeave(const QModelIndex& from) {
    if (programmatic_ || model_->changingRows()) {
        return true;
    }
    commitEditor();
    ProductGrid& g = model_->grid();
    if (g.row() != from.row() + 1 || g.col() != from.column()) {
        const QScopedValueRollback<bool> programmatic(programmatic_, true);
        g.setCursor(from.column(), from.row() + 1);
    }
    if (logic_.checkCell()) {
        return true;
    }
    afterVeto();
    return false;
}

// Waits for the current event to end. A mouse press selects the clicked cell separately from
// moving the current one, and Tab closes the editor, so restoring either at once would be undone.
void ProductGridView::afterVeto() {
    // The cursor stays on the failing cell: its selection back, its editor open again.
    QTimer::singleShot(0, this, [this] {
        const QModelIndex cur = currentIndex();
        if (!cur.isValid()) {
            return;
        }
        selectionModel()->select(cur, QItemSelectionModel::ClearAndSelect);
        if (!isEditing()) {
            edit(cur);
        }
    });
}

// With 5 columns, MoveNext from (0, 4) gives (1, 0) and MovePrevious from (1, 0) gives (0, 4). At
// the very first or last cell the target is the current cell, so no check runs and, unlike Enter,
// no row is added.
QModelIndex ProductGridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex cur = currentIndex();
    if (!cur.isValid()) {
        return QTableView::moveCursor(action, modifiers);
    }
    const int rows = model_->rowCount();
    const int cols = model_->columnCount();
    const int r = cur.row();
    const int c = cur.column();
    QModelIndex target;
    switch (action) {
        case MoveNext:
            target = c + 1 < cols ? model_->index(r, c + 1) : (r + 1 < rows ? model_->index(r + 1, 0) : cur);
            break;
        case MovePrevious:
            target = c > 0 ? model_->index(r, c - 1) : (r > 0 ? model_->index(r - 1, cols - 1) : cur);
            break;
        default: target = QTableView::moveCursor(action, modifiers); break;
    }
    // An invalid index makes Qt drop the move before it reaches the selection model, so a failing
    // cell shows its message once. A passing move is checked again by the guard there.
    if (target.isValid() && target != cur && !programmatic_ && !mayLeave(cur)) {
        return QModelIndex();
    }
    return target;
}

void ProductGridView::keyPressEvent(QKeyEvent* event) {
    const bool plain = (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) == 0;
    // With an editor open these keys belong to it: Enter is taken by the delegate, while Insert
    // and Delete edit the text.
    if (!isEditing()) {
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                enterNext();
                event->accept();
                return;
            case Qt::Key_Insert:
                // Insert with Ctrl or Shift is a clipboard shortcut on some platforms, so it falls
                // through to the test below.
                if (plain) {
                    logic_.insertKey();
                    syncFromGrid();
                    event->accept();
                    return;
                }
                break;
            case Qt::Key_Delete:
                logic_.deleteKey();
                syncFromGrid();
                event->accept();
                return;
            default: break;
        }
    }
    // The grid's clipboard shortcuts are off.
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut) ||
        event->matches(QKeySequence::Paste)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void ProductGridView::focusCursor() {
    if (QWidget* editor = delegate_->openEditor()) {
        editor->setFocus();
    } else {
        setFocus();
    }
}

void ProductGridView::enterNext() {
    commitEditor();
    ProductGrid& g = model_->grid();
    const QModelIndex cur = currentIndex();
    // The logic starts from the grid's cursor, so that is first brought to the view's cell.
    // Without a current cell the grid's own cursor is used.
    if (cur.isValid() && (g.row() != cur.row() + 1 || g.col() != cur.column())) {
        const QScopedValueRollback<bool> programmatic(programmatic_, true);
        g.setCursor(cur.column(), cur.row() + 1);
    }
    if (!logic_.enterNext()) {
        afterVeto();
        return;
    }
    syncFromGrid();
}

bool ProductGridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (trigger == SelectedClicked && index.isValid() && !isEditing()) {
        // A click on the current cell opens its editor at once. Left to the
        // view, it would wait a double-click interval first and drop every key
        // typed meanwhile.
        clickEditPending_ = true;
        const bool opened = QTableView::edit(index, EditKeyPressed, nullptr);
        // The flag outlives this call only when the edit was accepted but no editor is open yet;
        // createEditor or currentChanged then clears it.
        if (!opened || isEditing()) {
            clickEditPending_ = false;
        }
        return opened;
    }
    return QTableView::edit(index, trigger, event);
}

void ProductGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    clickEditPending_ = false;
    QTableView::currentChanged(current, previous);
    // While rows change, the current cell is only being shifted. Copying it would overwrite the
    // cursor the grid has chosen, which the queued sync is about to show.
    if (!current.isValid() || model_->changingRows()) {
        return;
    }
    ProductGrid& g = model_->grid();
    if (g.row() != current.row() + 1 || g.col() != current.column()) {
        // Read before programmatic_ is raised below, or it would be false in every case. Moves
        // made by syncFromGrid thus do not count as the user entering a cell.
        const bool user = !programmatic_;
        {
            const QScopedValueRollback<bool> programmatic(programmatic_, true);
            g.setCursor(current.column(), current.row() + 1);
        }
        if (user) {
            logic_.canEditCell();
        }
    }
}

// Sends Tab through keyPressEvent, so it takes the same path and check as other keys. True is
// returned even when the check refuses the move, which keeps the focus here.
bool ProductGridView::focusNextPrevChild(bool next) {
    // Tab and Shift+Tab move between cells and never out of the grid.
    if (tabKeyNavigation() && isVisible() && isEnabled()) {
        QKeyEvent event(QEvent::KeyPress, next ? Qt::Key_Tab : Qt::Key_Backtab, Qt::NoModifier);
        keyPressEvent(&event);
        return true;
    }
    return QTableView::focusNextPrevChild(next);
}

// A filter sees the release before the view handles it. When that handling opens an editor,
// canEditCell comes after this call, which is why createEditor repeats afterInput for a click.
bool ProductGridView::eventFilter(QObject* object, QEvent* event) {
    if (event->type() == QEvent::KeyRelease || event->type() == QEvent::MouseButtonRelease) {
        logic_.afterInput();
    }
    return QTableView::eventFilter(object, event);
}

// The grid's cursor may have moved while the view was hidden, so the two are matched on each
// showing.
void ProductGridView::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    syncFromGrid();
}

}  // namespace kva::ui
