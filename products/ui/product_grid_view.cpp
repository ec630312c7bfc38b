/*
 * Shows a product grid as an editable table and turns its keys, clicks, clipboard and menu into
 * calls on the window's logic. The model maps the grid's rows to Qt's and relays the grid's change
 * notices. The selection model asks the view before the current cell is left. The delegate opens
 * cell editors and takes Enter from them. The grid's cursor and the view's current cell must
 * agree: user moves go from view to grid, and after a logic call syncFromGrid brings the grid's
 * cursor back. Two flags, programmatic_ and the model's changingRows, keep those corrections from
 * being checked as user moves.
 */
#include "products/ui/product_grid_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTimer>

#include "common/ui/big5_qt.h"
#include "framework/ui/field_widgets.h"
#include "framework/ui/fonts.h"
#include "products/product_window.h"

namespace kva::ui {

// ---------------------------------------------------------------------------

ProductTableModel::ProductTableModel(ProductGrid& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {
    // From here on the grid reports its row and cell changes to this model, whose begin and end
    // notices must bracket each row change as Qt requires. The grid is held by reference, so it
    // has to outlive the model.
    grid_.setObserver(this);
}

ProductTableModel::~ProductTableModel() {
    // Without this the grid would keep calling a destroyed model.
    grid_.setObserver(nullptr);
}

int ProductTableModel::rowCount(const QModelIndex& parent) const {
    // A table has no child rows, so a valid parent gets 0; the same holds for the columns below.
    return parent.isValid() ? 0 : grid_.dataRowCount();
}

int ProductTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_.columnCount();
}

QVariant ProductTableModel::data(const QModelIndex& index, int role) const {
    if (index.isValid() && role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignTop));
    }
    // Display and edit roles give the same text, so an editor opens with what the cell shows. The
    // other roles return an empty value, which leaves the view's defaults in force.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return {};
    }
    return big5::toQString(grid_.cell(index.column(), index.row() + 1));
}

bool ProductTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) {
        return false;
    }
    // The typed text is encoded before it goes on. With a handler set, the write goes through the
    // window's logic, which makes it an undoable step; without one it goes straight into the grid.
    // No dataChanged is emitted here, because cellsChanged does that.
    Big5String text = encodeForModel(value.toString());
    if (editHandler_) {
        editHandler_(index.column(), index.row() + 1, std::move(text));
    } else {
        grid_.setCell(index.column(), index.row() + 1, std::move(text));
    }
    return true;
}

QVariant ProductTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The range check protects the index into the column list, since the list itself is not
    // bounds-checked.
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
    // The flag goes up before Qt is told, because Qt may move the current cell while rows change;
    // mayLeave and currentChanged then let such moves pass unchecked. Grid rows 3 to 4 become
    // model rows 2 to 3.
    changingRows_ = true;
    beginInsertRows(QModelIndex(), first - 1, last - 1);
}

void ProductTableModel::rowsInserted() {
    // The flag falls only after this call, since the signals it sends still belong to the change.
    endInsertRows();
    changingRows_ = false;
}

void ProductTableModel::rowsAboutToBeRemoved(int first, int last) {
    // The flag matters most here: removing the row of the current cell makes the view pick another
    // one, and the cell check must not run on a row that is going away.
    changingRows_ = true;
    beginRemoveRows(QModelIndex(), first - 1, last - 1);
}

void ProductTableModel::rowsRemoved() {
    endRemoveRows();
    changingRows_ = false;
}

void ProductTableModel::aboutToBeReplaced() {
    // A reset drops the current cell altogether; the view finds the grid's cursor again through
    // its deferred sync.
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

// The guard is asked only about a move from one valid cell to a different one. Setting the first
// current cell, clearing it, or naming the same cell again passes without a check. A refusal
// returns before the base class is reached, so neither the current cell nor this command's
// selection takes effect.
void VetoSelectionModel::setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) {
    const QModelIndex from = currentIndex();
    if (guard_ && from.isValid() && index.isValid() && index != from && !guard_(from, index)) {
        return;
    }
    QItemSelectionModel::setCurrentIndex(index, command);
}

// ---------------------------------------------------------------------------

namespace {

/// The clipboard's text: plain text as spreadsheets offer it, else a CSV block.
QString clipboardText() {
    // The clipboard may offer no data at all. Plain text wins over the two typed formats, which
    // are read as UTF-8.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) {
        return {};
    }
    if (data->hasText()) {
        return data->text();
    }
    for (const QString& type : {QStringLiteral("text/csv"), QStringLiteral("text/tab-separated-values")}) {
        if (data->hasFormat(type)) {
            return QString::fromUtf8(data->data(type));
        }
    }
    return {};
}

/// A block of more than one cell, or one cell holding a tab or a line break
/// (no cell editor may receive either), rather than text to type into a cell.
bool isBlock(const QString& text) {
    // Line ends at the very end do not count, because a single copied cell often carries one:
    // "abc" with a line end is text for one cell, while "a", tab, "b" is a block.
    QString body = text;
    while (body.endsWith(u'\n') || body.endsWith(u'\r')) {
        body.chop(1);
    }
    return body.contains(u'\t') || body.contains(u'\n') || body.contains(u'\r');
}

/// The cell editor: a paste of a block leaves the editor and fills the cells.
class CellEditor : public FieldEdit {
public:
    CellEditor(ProductGridView* view, QWidget* parent) : FieldEdit(parent), view_(view) {}

    void pasteFromClipboard() { take(clipboardText()); }

    /// Text pasted or dropped into the editor: a block leaves the editor and
    /// fills the cells; one cell's text is inserted as typed.
    void take(QString text) {
        if (isBlock(text)) {
            // Filling the cells closes this editor, so the call is queued until the editor's own
            // event handler has returned. The guarded pointer covers a view destroyed before the
            // queue is reached.
            QMetaObject::invokeMethod(
                view_,
                [view = QPointer<ProductGridView>(view_), text] {
                    if (view) {
                        view->pasteText(text);
                    }
                },
                Qt::QueuedConnection);
            return;
        }
        while (text.endsWith(u'\n') || text.endsWith(u'\r')) {
            text.chop(1);  // the line end a spreadsheet puts after a single cell
        }
        insert(text);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // The paste key is caught before the base class sees it, so that a block cannot be
        // inserted into the line edit.
        if (event->matches(QKeySequence::Paste)) {
            pasteFromClipboard();
            event->accept();
            return;
        }
        FieldEdit::keyPressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The middle button pastes the X selection: the same rules as any paste.
        if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
            take(QGuiApplication::clipboard()->text(QClipboard::Selection));
            event->accept();
            return;
        }
        FieldEdit::mouseReleaseEvent(event);
    }
    void contextMenuEvent(QContextMenuEvent* event) override {
        QMenu* menu = createStandardContextMenu();
        menu->setObjectName(QStringLiteral("CellEditorMenu"));
        // The menu is shown with popup, which returns at once, so it must delete itself when it
        // closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // The line edit's own paste action, known by its (translated) text.
        const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
        for (QAction* action : menu->actions()) {
            // An action's text may carry its shortcut after a tab, so only the part before the tab
            // is compared.
            if (action->text().section(u'\t', 0, 0) == pasteText) {
                // The built-in paste has to be disconnected first, or one click would paste twice,
                // once past the block rule.
                action->disconnect();
                connect(action, &QAction::triggered, this, [this] { pasteFromClipboard(); });
            }
        }
        menu->popup(event->globalPos());
    }

private:
    ProductGridView* view_;
};

}  // namespace

ProductCellDelegate::ProductCellDelegate(ProductGridView* view) : QStyledItemDelegate(view), view_(view) {}

QWidget* ProductCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
    auto* editor = new CellEditor(view_, parent);
    editor->setObjectName(QStringLiteral("CellEditor"));
    editor->setFrame(false);
    // Only a refusal for characters outside Big5 is passed on to the view's signal; other reasons
    // are dropped here.
    connect(editor, &FieldEdit::refused, view_, [this](Refusal why, const QString& detail) {
        if (why == Refusal::NotBig5) {
            emit view_->refused(detail);
        }
    });
    // Releases inside the editor go to the editor and not to the viewport, so the view has to
    // filter this widget too for afterInput to be called.
    editor->installEventFilter(view_);
    // Remembered so that the view can commit, close or focus the open editor; destroyEditor clears
    // it.
    editor_ = editor;
    view_->logic_.canEditCell();
    if (view_->clickEditPending_) {
        // Opened by a click on the current cell, once the release is over:
        // the release's states are the last word, as after any other click.
        view_->clickEditPending_ = false;
        view_->logic_.afterInput();
    }
    return editor;
}

void ProductCellDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    // The comparison keeps a newer editor's pointer when an older editor is destroyed after it was
    // opened.
    if (editor_ == editor) {
        editor_ = nullptr;
    }
    QStyledItemDelegate::destroyEditor(editor, index);
}

bool ProductCellDelegate::eventFilter(QObject* object, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter is handled in three steps: the text is committed, the editor closes without a hint
        // to move, and the view's enterNext is queued so that it runs after the closing is done.
        // Returning true keeps the base delegate from handling the key a second time.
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
    setModel(model_);
    // setModel creates a selection model of its own, and setSelectionModel does not delete the one
    // it replaces. The old one is therefore kept here and deleted only after the view has let go
    // of it.
    QItemSelectionModel* old = selectionModel();
    setSelectionModel(new VetoSelectionModel(
        model_, [this](const QModelIndex& from, const QModelIndex&) { return mayLeave(from); }, this));
    delete old;
    setItemDelegate(delegate_);
    // Committed cell text reaches the window's logic this way rather than the grid directly, so
    // undo knows about it.
    model_->setEditHandler([this](int col, int row, Big5String text) { logic_.editCell(col, row, std::move(text)); });
    setContextMenuPolicy(Qt::DefaultContextMenu);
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
    for (std::size_t c = 0; c < columns.size(); ++c) {
        setColumnWidth(static_cast<int>(c), columns[c].widthPx);
    }
    horizontalHeader()->show();
    // Mouse releases arrive at the viewport and key releases at the view itself, so both are
    // filtered for afterInput.
    viewport()->installEventFilter(this);
    installEventFilter(this);
    // Rows that came or went move the view's current cell with them; the
    // grid's cursor is where it belongs once the change is over.
    const auto syncLater = [this] { QTimer::singleShot(0, this, [this] { syncFromGrid(); }); };
    // These signals are sent while the model's changingRows flag is still up. The zero timer puts
    // the sync off until the change has ended and control is back in the event loop.
    connect(model_, &QAbstractItemModel::modelReset, this, syncLater);
    connect(model_, &QAbstractItemModel::rowsInserted, this, syncLater);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, syncLater);
}

bool ProductGridView::isEditing() const {
    // The view's state alone is not enough, as callers go on to use the delegate's editor pointer.
    return state() == QAbstractItemView::EditingState && delegate_->openEditor();
}

void ProductGridView::commitEditor() {
    // Writes the editor's text through setData but leaves the editor open; without an editor
    // nothing happens.
    if (QWidget* editor = delegate_->openEditor()) {
        commitData(editor);
    }
}

void ProductGridView::syncFromGrid() {
    const ProductGrid& g = model_->grid();
    // With no data rows there is no model index for the cursor to map to.
    if (g.dataRowCount() == 0) {
        return;
    }
    const QModelIndex target = model_->index(g.row() - 1, g.col());
    // While this is set, mayLeave allows the move without a check and currentChanged does not
    // treat it as the user's. The old value returns on every exit, so nested uses are fine.
    const QScopedValueRollback<bool> programmatic(programmatic_, true);
    // Skipping the call when the cell is already current keeps a selected block from collapsing to
    // one cell.
    if (currentIndex() != target) {
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    }
    scrollTo(target);
}

// Decides whether the user may leave a cell; both the selection model's guard and moveCursor ask
// it. The order matters: the editor's text is committed first so that the check sees what was
// typed, then the grid's cursor is put on the cell being left, because checkCell looks at the
// cursor's cell.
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

// Next and previous walk the cells row by row: with 5 columns, next from row 0, column 4 gives row
// 1, column 0. At the last cell next stays put, as previous does at the first. Other actions are
// left to the table view.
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
    // Checking here as well as in the selection model stops a refused key move before the view
    // acts on it. The invalid index gives the view no target, so the selection is not extended
    // either.
    if (target.isValid() && target != cur && !programmatic_ && !mayLeave(cur)) {
        return QModelIndex();
    }
    return target;
}

void ProductGridView::keyPressEvent(QKeyEvent* event) {
    if (isUnboundAltKey(event)) {
        event->ignore();  // no hot key took it; it opens no cell and types nothing
        return;
    }
    const bool plain = (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) == 0;
    if (!isEditing()) {
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                enterNext();
                event->accept();
                return;
            case Qt::Key_Insert:
                // Insert with a modifier falls through, since some platforms bind such
                // combinations to copy or paste, which are matched further down.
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
    if (!isEditing()) {
        if (event->matches(QKeySequence::Copy)) {
            copySelection();
            event->accept();
            return;
        }
        if (event->matches(QKeySequence::Paste)) {
            pasteClipboard();
            event->accept();
            return;
        }
        if (event->matches(QKeySequence::Undo)) {
            undo();
            event->accept();
            return;
        }
        // Ctrl+Y is accepted by name too, because the platform's own redo key may be a different
        // one.
        if (event->matches(QKeySequence::Redo) ||
            (event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier)) {
            redo();
            event->accept();
            return;
        }
        if (event->matches(QKeySequence::SelectAll)) {
            selectAll();
            event->accept();
            return;
        }
    }
    // Cut would take cells away without undo's knowing what; it stays off.
    if (event->matches(QKeySequence::Cut)) {
        event->accept();
        return;
    }
    // What is left, such as arrows, Tab and typed characters, goes to the table view, which calls
    // moveCursor or opens an editor.
    QTableView::keyPressEvent(event);
}

void ProductGridView::pasteClipboard() {
    pasteText(clipboardText());
}

void ProductGridView::pasteText(const QString& text) {
    if (!text.isEmpty()) {
        pasteBlock(text);
    }
}

void ProductGridView::pasteBlock(const QString& text) {
    // Taken before the editor closes, so the block lands on the cell that was being edited.
    const QModelIndex cur = currentIndex();
    if (isEditing()) {
        // The block takes the editor's cell from its first cell on: the
        // editor closes without writing its own text.
        QWidget* editor = delegate_->openEditor();
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    }
    ProductGrid& g = model_->grid();
    // The logic pastes at the grid's cursor, so that is first put on the view's current cell,
    // without a cell check.
    if (cur.isValid() && (g.row() != cur.row() + 1 || g.col() != cur.column())) {
        const QScopedValueRollback<bool> programmatic(programmatic_, true);
        g.setCursor(cur.column(), cur.row() + 1);
    }
    logic_.paste(text.toStdString());
    syncFromGrid();
    // A closed editor may have held the focus; the keys should go to the grid again.
    setFocus();
}

void ProductGridView::copySelection() {
    // An open editor's text is written first, so the copied block holds what the user sees.
    commitEditor();
    int firstRow = 0, lastRow = -1, firstCol = 0, lastCol = -1;
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        const QModelIndex cur = currentIndex();
        if (!cur.isValid()) {
            return;
        }
        firstRow = lastRow = cur.row();
        firstCol = lastCol = cur.column();
    } else {
        firstRow = lastRow = selected.front().row();
        firstCol = lastCol = selected.front().column();
        // Finds the rectangle around the selected cells. Model rows 1 to 3 and columns 2 to 4
        // become copyBlock(2, 2, 4, 4), as only the rows shift by one.
        for (const QModelIndex& i : selected) {
            firstRow = std::min(firstRow, i.row());
            lastRow = std::max(lastRow, i.row());
            firstCol = std::min(firstCol, i.column());
            lastCol = std::max(lastCol, i.column());
        }
    }
    const std::string block = logic_.copyBlock(firstCol, firstRow + 1, lastCol, lastRow + 1);
    auto* mime = new QMimeData;
    mime->setText(QString::fromStdString(block));
    // The clipboard takes ownership of the data object, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
}

void ProductGridView::undo() {
    // The editor closes without committing. Otherwise its text could be written over the restored
    // rows afterwards, as a new step. Redo does the same.
    if (isEditing()) {
        closeEditor(delegate_->openEditor(), QAbstractItemDelegate::RevertModelCache);
    }
    logic_.undo();
    syncFromGrid();
}

void ProductGridView::redo() {
    if (isEditing()) {
        closeEditor(delegate_->openEditor(), QAbstractItemDelegate::RevertModelCache);
    }
    logic_.redo();
    syncFromGrid();
}

void ProductGridView::showContextMenu(const QPoint& at) {
    // A null point means the menu was asked for by other means than the mouse, and it opens at the
    // middle of the current cell.
    const QPoint where = at.isNull() ? visualRect(currentIndex()).center() : at;
    if (!at.isNull()) {
        // A right click on another cell makes it current, as a left click
        // would (through the cell check); within the selection it stays.
        const QModelIndex hit = indexAt(at);
        if (hit.isValid() && !selectionModel()->isSelected(hit)) {
            selectionModel()->setCurrentIndex(hit, QItemSelectionModel::ClearAndSelect);
        }
    }
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("GridMenu"));
    QAction* copy = menu.addAction(QString::fromUtf8("複製"), QKeySequence::Copy);
    QAction* paste = menu.addAction(QString::fromUtf8("貼上"), QKeySequence::Paste);
    paste->setEnabled(!clipboardText().isEmpty());
    menu.addSeparator();
    QAction* undoAction = menu.addAction(QString::fromUtf8("復原"), QKeySequence::Undo);
    undoAction->setEnabled(logic_.canUndo());
    QAction* redoAction = menu.addAction(QString::fromUtf8("重做"), QKeySequence(Qt::CTRL | Qt::Key_Y));
    redoAction->setEnabled(logic_.canRedo());
    menu.addSeparator();
    QAction* importAction = menu.addAction(QString::fromUtf8("匯入產品資料…"));
    QAction* exportAction = menu.addAction(QString::fromUtf8("匯出產品資料…"));
    // exec waits for the choice and returns null when the menu is dismissed, which matches none of
    // the branches below.
    QAction* chosen = menu.exec(viewport()->mapToGlobal(where));
    if (chosen == copy) {
        copySelection();
    } else if (chosen == paste) {
        pasteClipboard();
    } else if (chosen == undoAction) {
        undo();
    } else if (chosen == redoAction) {
        redo();
    } else if (chosen == importAction) {
        emit importRequested();
    } else if (chosen == exportAction) {
        emit exportRequested();
    }
}

void ProductGridView::contextMenuEvent(QContextMenuEvent* event) {
    showContextMenu(event->reason() == QContextMenuEvent::Mouse ? event->pos() : QPoint());
    event->accept();
}

void ProductGridView::focusCursor() {
    if (QWidget* editor = delegate_->openEditor()) {
        editor->setFocus();
    } else {
        setFocus();
    }
}

// Reached from the view's own Enter key and, queued, from an editor's. The grid's cursor is
// aligned with the current cell before the logic runs, because the logic steps on from the cursor;
// a failed check leads back to the same cell through afterVeto.
void ProductGridView::enterNext() {
    commitEditor();
    ProductGrid& g = model_->grid();
    const QModelIndex cur = currentIndex();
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
        // Passing the edit-key trigger in place of the click is what avoids the view's delay.
        // createEditor takes the flag during this call; if no editor came it is lowered below, so
        // that an editor opened later by a key is not mistaken for a click's.
        const bool opened = QTableView::edit(index, EditKeyPressed, nullptr);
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
    // Moves Qt makes while rows come and go must not reach the grid's cursor; the deferred sync
    // settles it.
    if (!current.isValid() || model_->changingRows()) {
        return;
    }
    ProductGrid& g = model_->grid();
    if (g.row() != current.row() + 1 || g.col() != current.column()) {
        // Read before the scope below raises the flag, which would make every move look
        // programmatic. Only the user's own moves lead to canEditCell.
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

bool ProductGridView::focusNextPrevChild(bool next) {
    // Tab and Shift+Tab move between cells and never out of the grid.
    if (tabKeyNavigation() && isVisible() && isEnabled()) {
        // The key is replayed through keyPressEvent, so Tab gets the same moves and cell check as
        // any other key. True is returned whatever came of it, which holds the focus in the grid
        // even at the last cell.
        QKeyEvent event(QEvent::KeyPress, next ? Qt::Key_Tab : Qt::Key_Backtab, Qt::NoModifier);
        keyPressEvent(&event);
        return true;
    }
    return QTableView::focusNextPrevChild(next);
}

bool ProductGridView::eventFilter(QObject* object, QEvent* event) {
    // The filter runs before the widget handles the release and does not consume it. An editor
    // opened by that release therefore comes after this call, which is why createEditor calls
    // afterInput once more.
    if (event->type() == QEvent::KeyRelease || event->type() == QEvent::MouseButtonRelease) {
        logic_.afterInput();
    }
    return QTableView::eventFilter(object, event);
}

void ProductGridView::fitColumns() {
    // Each column at least as wide as the design has it and as its caption
    // needs in the font installed here. The last one takes what is left, at
    // least its caption: its design width was the rest of the design's grid.
    QHeaderView* header = horizontalHeader();
    const QFontMetrics metrics(header->font());
    const int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 6;
    const std::vector<GridColumn>& columns = gridColumns(gridKind());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const int caption = metrics.horizontalAdvance(QString::fromUtf8(columns[c].headerUtf8)) + margin;
        // The header would hold a section at its minimum size, so the minimum is lowered where a
        // caption needs less; it is never raised.
        header->setMinimumSectionSize(std::min(header->minimumSectionSize(), caption));
        const bool lastColumn = c + 1 == columns.size();
        // With a margin of 14, a caption 60 wide needs 74: a design width of 50 becomes 74 and one
        // of 100 stays. The last column starts at its caption's width and is stretched by the
        // setting below.
        setColumnWidth(static_cast<int>(c), lastColumn ? caption : std::max(columns[c].widthPx, caption));
    }
    header->setStretchLastSection(true);
}

void ProductGridView::showEvent(QShowEvent* event) {
    // Fitting happens at the first show only; later shows leave the widths as they stand.
    if (!columnsFitted_) {
        columnsFitted_ = true;
        fitColumns();
    }
    QTableView::showEvent(event);
    // The grid's cursor may have moved while the view was hidden, so each show lines the current
    // cell up with it.
    syncFromGrid();
}

}  // namespace kva::ui
