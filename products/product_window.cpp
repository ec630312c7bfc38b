/*
 * Carries out the buttons and keys of a product window: moving through its grid, adding, copying
 * and deleting rows, and enabling the buttons to match. The object keeps only the screen and its
 * window id; grids, cursor and button states are fetched from the screen on each use. Moves go
 * through moveTo, which refuses to leave a cell that fails its check. Methods that change button
 * states set them first and then call changed(), which notifies the screen. Data rows are numbered
 * from 1, columns from 0.
 */
#include "products/product_window.h"

#include "model/main_screen.h"

namespace kva {

using B = ProductButton;

ProductWindow::ProductWindow(MainScreen& screen, ProductWindowId id) : screen_(screen), id_(id) {}

ProductWindowState& ProductWindow::state() {
    return screen_.window(id_);
}
const ProductWindowState& ProductWindow::state() const {
    return screen_.window(id_);
}

// The FormDetail window has one fixed grid; the other windows show whichever grid their state
// names, so grid() can return a different one after showGrid.
GridKind ProductWindow::shownGrid() const {
    return id_ == ProductWindowId::FormDetail ? GridKind::ExemptionProducts : state().visibleGrid;
}

ProductGrid& ProductWindow::grid() {
    return screen_.grid(shownGrid());
}

// Other tabs leave the grid that was shown last.
void ProductWindow::aboutToShow(CaseKind tab) {
    if (id_ != ProductWindowId::NewDetail) {
        return;
    }
    if (tab == CaseKind::UseChange) {
        showGrid(GridKind::UseChangeProducts);
    } else if (tab == CaseKind::WriteOff) {
        showGrid(GridKind::WriteOffProducts);
    }
}

// Asking for the grid already shown does nothing, so the screen gets no needless notice.
void ProductWindow::showGrid(GridKind kind) {
    if (id_ != ProductWindowId::NewDetail || kind == GridKind::ExemptionProducts || state().visibleGrid == kind) {
        return;
    }
    state().visibleGrid = kind;
    changed();
}

// Checks the cell under the cursor and shows the message itself, so callers only have to stop on
// false.
bool ProductWindow::checkCell() {
    const ProductGrid& g = grid();
    if (auto message = CheckCell(g.kind(), g.col(), g.cell(g.col(), g.row()))) {
        screen_.prompts().notice(*message);
        return false;
    }
    return true;
}

bool ProductWindow::moveTo(int col, int row) {
    ProductGrid& g = grid();
    // Staying in place leaves no cell, so it succeeds without a check, even where the cell would
    // fail.
    if (col == g.col() && row == g.row()) {
        return true;
    }
    if (!checkCell()) {
        return false;
    }
    g.setCursor(col, row);
    return true;
}

// Sets the navigation buttons by the cursor's row: on row 1 of 3 only Next and Last are on, on row
// 2 all four, on row 3 only First and Prior. With one row or none there is nowhere to go.
void ProductWindow::afterInput() {
    const ProductGrid& g = grid();
    const int rows = g.dataRowCount();
    if (rows <= 1) {
        set(B::First, false);
        set(B::Prior, false);
        set(B::Next, false);
        set(B::Last, false);
    } else {
        const bool onFirst = g.row() == 1;
        const bool onLast = g.row() == rows;
        set(B::First, !onFirst);
        set(B::Prior, !onFirst);
        set(B::Next, onFirst || !onLast);
        set(B::Last, onFirst || !onLast);
    }
    changed();
}

// Unlike afterInput, this leaves First and Prior on even on row 1; prior() makes no move there and
// corrects the states.
void ProductWindow::canEditCell() {
    const ProductGrid& g = grid();
    const int rows = g.dataRowCount();
    if (rows <= 1) {
        set(B::First, false);
        set(B::Prior, false);
        set(B::Next, false);
        set(B::Last, false);
    } else {
        const bool onLast = g.row() == rows;
        set(B::First, true);
        set(B::Prior, true);
        set(B::Next, !onLast);
        set(B::Last, !onLast);
    }
    changed();
}

// The navigation buttons trust their enabled states, which can be stale (at
// the first showing, after return). A move that would leave the data rows is
// not made; the states are brought up to date instead.

void ProductWindow::first() {
    if (grid().dataRowCount() == 0) {
        afterInput();
        return;
    }
    // A refused move returns before any button changes, as in the other three navigation methods.
    if (!moveTo(grid().col(), 1)) {
        return;
    }
    set(B::First, false);
    set(B::Prior, false);
    set(B::Next, true);
    set(B::Last, true);
    changed();
}

void ProductWindow::prior() {
    ProductGrid& g = grid();
    if (g.row() <= 1 || g.dataRowCount() == 0) {
        afterInput();
        return;
    }
    if (!moveTo(g.col(), g.row() - 1)) {
        return;
    }
    set(B::Next, true);
    set(B::Last, true);
    // The row is read again after the move: from row 2 the cursor is now on row 1, and First and
    // Prior go off.
    const bool onFirst = g.row() == 1;
    set(B::First, !onFirst);
    set(B::Prior, !onFirst);
    changed();
}

void ProductWindow::next() {
    ProductGrid& g = grid();
    // This also covers a grid without data rows, where the count is 0.
    if (g.row() >= g.dataRowCount()) {
        afterInput();
        return;
    }
    if (!moveTo(g.col(), g.row() + 1)) {
        return;
    }
    set(B::First, true);
    set(B::Prior, true);
    const bool onLast = g.row() == g.dataRowCount();
    set(B::Next, !onLast);
    set(B::Last, !onLast);
    changed();
}

void ProductWindow::last() {
    ProductGrid& g = grid();
    if (g.dataRowCount() == 0) {
        afterInput();
        return;
    }
    if (!moveTo(g.col(), g.dataRowCount())) {
        return;
    }
    set(B::Next, false);
    set(B::Last, false);
    set(B::First, true);
    set(B::Prior, true);
    changed();
}

void ProductWindow::add() {
    // The check comes before the new row, so a refused move leaves no row behind.
    if (!checkCell()) {
        return;
    }
    ProductGrid& g = grid();
    // The new row goes below the current one: from row 2 it becomes row 3. An empty grid has no
    // current data row, so its first row is 1.
    const int below = g.dataRowCount() == 0 ? 1 : g.row() + 1;
    g.insertRows(below, 1);
    g.setCursor(0, below);
    changed();
}

void ProductWindow::copy() {
    if (!checkCell()) {
        return;
    }
    ProductGrid& g = grid();
    if (g.dataRowCount() == 0) {
        g.insertRows(1, 1);
        g.setCursor(0, 1);
        changed();
        return;
    }
    const int from = g.row();
    // The cells are held in a local copy before the grid changes. Inserting below leaves the
    // source row at its number, and the copy then fills the new row.
    const ProductGrid::Row cells = g.dataRow(from);
    g.insertRows(from + 1, 1);
    g.setCursor(0, from + 1);
    g.setDataRow(from + 1, cells);
    changed();
}

void ProductWindow::deleteRow() {
    ProductGrid& g = grid();
    if (g.dataRowCount() > 1) {
        g.removeRows(g.row(), 1);
    } else if (g.dataRowCount() == 1) {
        // The last remaining row is emptied, not removed, so the grid keeps a line to type in.
        // Add, Delete and DeleteAll stay off until autoInsertRow or returnToMain turns them on.
        g.clearDataCells();
        set(B::Add, false);
        set(B::Delete, false);
        set(B::DeleteAll, false);
        g.setCursor(0, g.row());
    }
    changed();
}

void ProductWindow::deleteAll() {
    ProductGrid& g = grid();
    // A grid without data rows (a file without product lines) gets its one
    // empty line back, as clear screen would give it.
    g.setRowCount(2);
    g.clearDataCells();
    // Needs the row count set above: row 1 has to exist before the cursor is put on it.
    g.setCursor(0, 1);
    for (B b : {B::First, B::Prior, B::Next, B::Last, B::Add, B::Delete, B::DeleteAll}) {
        set(b, false);
    }
    set(B::Copy, id_ == ProductWindowId::FormDetail);
    RemoveEmptyRows(g);
    changed();
}

bool ProductWindow::returnToMain() {
    if (!checkCell()) {
        return false;
    }
    // The buttons are turned on regardless of row count or cursor, so the navigation methods must
    // test for themselves whether a move is possible.
    for (B b : {B::First, B::Prior, B::Next, B::Last, B::Add, B::Copy, B::Delete, B::DeleteAll}) {
        set(b, true);
    }
    changed();
    return true;
}

// Goes to the next column, then to the first column of the next row, and past the last cell
// appends a row. False means the current cell failed its check and the cursor stayed.
bool ProductWindow::enterNext() {
    ProductGrid& g = grid();
    if (g.dataRowCount() == 0) {
        g.insertRows(1, 1);
        g.setCursor(0, 1);
        autoInsertRow();
        return true;
    }
    if (g.col() < g.columnCount() - 1) {
        return moveTo(g.col() + 1, g.row());
    }
    if (g.row() < g.dataRowCount()) {
        return moveTo(0, g.row() + 1);
    }
    // The two moves above are checked inside moveTo; appending a row bypasses it and needs its own
    // check.
    if (!checkCell()) {
        return false;
    }
    // rowCount() includes row 0, so it is the number just past the last data row: with 3 data rows
    // the new one becomes row 4, and dataRowCount() then returns 4.
    g.insertRows(g.rowCount(), 1);
    g.setCursor(0, g.dataRowCount());
    autoInsertRow();
    return true;
}

void ProductWindow::insertKey() {
    // A cell that fails its rule is not pushed down unchecked.
    if (!checkCell()) {
        return;
    }
    ProductGrid& g = grid();
    // Inserts at the cursor's row and pushes that row down, where add() inserts below it; the
    // column is kept.
    const int at = g.dataRowCount() == 0 ? 1 : g.row();
    g.insertRows(at, 1);
    g.setCursor(g.col(), at);
    autoInsertRow();
}

// A single remaining row is left untouched, contents included, whereas deleteRow empties it. No
// check is made, since the cell goes away with its row.
void ProductWindow::deleteKey() {
    ProductGrid& g = grid();
    if (g.dataRowCount() >= 2) {
        g.removeRows(g.row(), 1);
    }
}

// Inserts nothing itself: it is called after an insertion to turn back on the buttons that
// deleteRow and deleteAll turn off.
void ProductWindow::autoInsertRow() {
    set(B::Add, true);
    set(B::Delete, true);
    set(B::DeleteAll, true);
    changed();
}

// The check comes before the clean-up, so a refused close leaves the rows and the cursor's cell as
// the user sees them.
bool ProductWindow::close() {
    if (!checkCell()) {
        return false;
    }
    RemoveEmptyRows(grid());
    return true;
}

// Changes the stored state only; callers follow a group of these with one changed().
void ProductWindow::set(ProductButton b, bool on) {
    state().setEnabled(b, on);
}

void ProductWindow::changed() {
    screen_.windowChanged(id_);
}

}  // namespace kva
