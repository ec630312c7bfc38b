#pragma once
// What the two product windows do: the nine buttons, the navigation-state
// rules, the grid's own keys and the closing, over the screen's grids and the
// window's button states. The widgets (products/ui) only forward clicks and
// keys here and show the result.
//
// Every cursor move runs the cell check on the cell being left; a failing cell
// shows its message (a plain notice) and the move, and whatever the operation
// would have done after it, is abandoned.

#include <array>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>

#include "model/case_kind.h"
#include "model/product_grid.h"
#include "model/product_window_state.h"
#include "products/grid_transfer.h"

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

    // Exchange with other programs (see grid_transfer.h). Each is one step
    // that undo takes back.
    /// A keyed cell: the editor's text written into the grid.
    void editCell(int col, int row, Big5String text);
    /// A block of text (from the clipboard) pasted at the cursor; refused cells
    /// are listed in one notice.
    PasteOutcome paste(std::string_view text);
    /// The rectangle as tab-separated text.
    std::string copyBlock(int firstCol, int firstRow, int lastCol, int lastRow) const;
    /// 匯入產品資料: a list file read into the grid. A grid holding lines asks
    /// first whether the file replaces them (Yes), follows them (No) or not (Cancel).
    /// False when nothing was read.
    bool importList(const std::filesystem::path& file);
    /// 匯出產品資料: the grid written as a list file; false, with the error
    /// shown, when it could not be written.
    bool exportList(const std::filesystem::path& file);

    /// Undo and redo of the steps above and of the buttons and keys that change
    /// rows (add, copy, delete, delete all, Enter past the last cell, Insert,
    /// Delete), for the life of the window. A grid changed from outside in
    /// between (load, clear screen) forgets its steps. False when there was
    /// nothing to take back or redo.
    bool undo();
    bool redo();
    bool canUndo() const;
    bool canRedo() const;

    /// What the last step did, for the window's status line (UTF-8); empty
    /// when there is nothing to say.
    const std::string& status() const { return status_; }

private:
    struct Snapshot {
        std::vector<ProductGrid::Row> rows;
        int col = 0, row = 1;
        bool sameRows(const Snapshot& other) const { return rows == other.rows; }
    };
    struct Step {
        std::string label;
        Snapshot before, after;
    };
    struct History {
        std::deque<Step> done;
        std::deque<Step> undone;
    };

    void set(ProductButton b, bool on);
    void changed();
    Snapshot snapshot() const;
    void restore(const Snapshot& s);
    History& history();
    /// Runs a change of the grid as one undoable step named `label`.
    template <typename Change>
    void recorded(const std::string& label, Change change);
    void say(std::string text);
    std::string describeRow(int row) const;

    MainScreen& screen_;
    ProductWindowId id_;
    std::array<History, 3> histories_;
    std::string status_;
};

}  // namespace kva
