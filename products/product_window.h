#pragma once
// What the two product windows do: the nine buttons, the navigation-state
// rules, the grid's own keys and the closing, over the screen's grids and the
// window's button states. The widgets (products/ui) only forward clicks and
// keys here and show the result.
//
// Every cursor move runs the cell check on the cell being left; a failing cell
// shows its message (a plain notice) and the move, and whatever the operation
// would have done after it, is abandoned.

#include "model/case_kind.h"
#include "model/product_grid.h"
#include "model/product_window_state.h"

namespace kva {

class MainScreen;

class ProductWindow {
public:
    ProductWindow(MainScreen& screen, ProductWindowId id);

    ProductWindowId id() const { return id_; }
    ProductWindowState& state();
    const ProductWindowState& state() const;
    /// The grid shown: ExemptionProducts in Form_detail; in New_detail the
    /// visible one of WriteOffProducts and UseChangeProducts.
    GridKind shownGrid() const;
    ProductGrid& grid();

    /// New_detail, about to be shown, picks its grid by the main window's tab:
    /// UseChangeProducts on the UseChange tab, WriteOffProducts on the WriteOff
    /// tab, the one it had on any other tab.
    void aboutToShow(CaseKind tab);
    /// Makes a grid the visible one (New_detail only).
    void showGrid(GridKind kind);

    /// The cell check on the cursor's cell; on failure shows the message and
    /// returns false.
    bool checkCell();
    /// Moves the cursor; leaving a cell runs the check first. A move to the
    /// cell the cursor is on does nothing and succeeds.
    bool moveTo(int col, int row);

    /// After every key or mouse-button release in the grid.
    void afterInput();
    /// When the grid asks whether the current cell may be edited (always yes).
    void canEditCell();

    // The nine buttons.
    void first();
    void prior();
    void next();
    void last();
    void add();
    void copy();
    void deleteRow();
    void deleteAll();
    /// The return button: true when the cell check passed and the window
    /// should now close (through close()).
    bool returnToMain();

    // The grid's own keys.
    /// Enter: the next cell left to right, column 0 of the next row after the
    /// last column, and from the last cell of the last row a new empty row.
    bool enterNext();
    /// Insert: an empty row before the current row, the cursor on it.
    void insertKey();
    /// Delete: removes the current row when there are at least two data rows.
    void deleteKey();
    /// A row the grid inserted itself (Enter past the last cell, Insert).
    void autoInsertRow();

    /// Closing by the return button or the close box: false (window stays
    /// open) when the cell check fails; otherwise the empty rows are swept.
    bool close();

private:
    void set(ProductButton b, bool on);
    void changed();

    MainScreen& screen_;
    ProductWindowId id_;
};

}  // namespace kva
