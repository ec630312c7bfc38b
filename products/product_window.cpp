/*
 * Carries out a product window's commands on the grid it shows: moving, adding and deleting lines,
 * paste, list files, undo and redo. The grids, cursor and button states belong to the main screen
 * and are reached through state() and grid(); the window itself keeps the status text and one undo
 * history per grid. A typical command checks the current cell, makes its change inside recorded(),
 * sets the buttons and ends in changed(), which tells the screen. A change to the lines made
 * outside recorded() makes the earlier steps unusable.
 */
#include "products/product_window.h"

#include <fstream>
#include <iterator>

#include "model/main_screen.h"
#include "platform/atomic_file.h"
#include "platform/path_text.h"

namespace kva {

using B = ProductButton;

namespace {

/// Steps kept per grid; the oldest go first.
constexpr std::size_t kMaxSteps = 500;

constexpr const char* kUndoHint = "（Ctrl+Z 復原）";

}  // namespace

ProductWindow::ProductWindow(MainScreen& screen, ProductWindowId id) : screen_(screen), id_(id) {}

ProductWindowState& ProductWindow::state() {
    return screen_.window(id_);
}
const ProductWindowState& ProductWindow::state() const {
    return screen_.window(id_);
}

// The form window has one fixed grid; the other window shows whichever kind its state names.
// Commands, snapshots and histories all pick their grid through this, so switching grids switches
// the undo steps too.
GridKind ProductWindow::shownGrid() const {
    return id_ == ProductWindowId::FormDetail ? GridKind::ExemptionProducts : state().visibleGrid;
}

ProductGrid& ProductWindow::grid() {
    return screen_.grid(shownGrid());
}

// A tab other than these two leaves the window on the grid it showed last.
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

// Returns without a notification when nothing would change, and never puts the exemption grid into
// this window, as that one belongs to the form window.
void ProductWindow::showGrid(GridKind kind) {
    if (id_ != ProductWindowId::NewDetail || kind == GridKind::ExemptionProducts || state().visibleGrid == kind) {
        return;
    }
    state().visibleGrid = kind;
    changed();
}

// Tests the cell under the cursor and shows the reason when it fails. Commands that leave the cell
// call this first and stop on false, so the cursor stays on the cell to be corrected.
bool ProductWindow::checkCell() {
    const ProductGrid& g = grid();
    if (auto message = CheckCell(g.kind(), g.col(), g.cell(g.col(), g.row()))) {
        screen_.prompts().notice(*message);
        return false;
    }
    return true;
}

// Staying on the same cell succeeds without a check, so a caller that needs the check even then,
// as enterNext does before it appends a line, must call checkCell itself.
bool ProductWindow::moveTo(int col, int row) {
    ProductGrid& g = grid();
    if (col == g.col() && row == g.row()) {
        return true;
    }
    if (!checkCell()) {
        return false;
    }
    g.setCursor(col, row);
    return true;
}

// Brings the four navigation buttons in line with the cursor. Of 3 lines, row 1 leaves only Next
// and Last on, row 2 all four, row 3 only First and Prior; with one line or none all are off.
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

// Unlike afterInput, leaves First and Prior on even in row 1; prior() catches a press there and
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
    // Read after the move, so it tells whether the new row is the first.
    const bool onFirst = g.row() == 1;
    set(B::First, !onFirst);
    set(B::Prior, !onFirst);
    changed();
}

// The guard also covers a grid without data rows, where any cursor row is at or past the count of
// 0.
void ProductWindow::next() {
    ProductGrid& g = grid();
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
    recorded("新增", [this] {
        ProductGrid& g = grid();
        // The new line goes under the current one: from row 3 it becomes row 4. An empty grid has
        // no current line, so it starts at row 1.
        const int below = g.dataRowCount() == 0 ? 1 : g.row() + 1;
        g.insertRows(below, 1);
        g.setCursor(0, below);
    });
    changed();
}

void ProductWindow::copy() {
    if (!checkCell()) {
        return;
    }
    recorded("複製", [this] {
        ProductGrid& g = grid();
        // With nothing to copy, the command adds a blank line instead.
        if (g.dataRowCount() == 0) {
            g.insertRows(1, 1);
            g.setCursor(0, 1);
            return;
        }
        const int from = g.row();
        // Copied out before the insertion, which moves the rows below and may move their storage.
        const ProductGrid::Row cells = g.dataRow(from);
        g.insertRows(from + 1, 1);
        g.setCursor(0, from + 1);
        g.setDataRow(from + 1, cells);
    });
    changed();
}

// The last remaining line is emptied rather than removed, so the grid keeps a line to type in; its
// row buttons then go off until a line is inserted or an undo brings them back. A grid without
// lines is left alone.
void ProductWindow::deleteRow() {
    ProductGrid& g = grid();
    if (g.dataRowCount() > 1) {
        // Described before the deletion, because afterwards this row number belongs to another
        // line.
        const std::string what = describeRow(g.row());
        recorded("刪除", [&] { g.removeRows(g.row(), 1); });
        say(what + kUndoHint);
    } else if (g.dataRowCount() == 1) {
        const bool hadText = !g.isRowEmpty(1);
        const std::string what = describeRow(1);
        recorded("刪除", [&] { g.clearDataCells(); });
        if (hadText) {
            say(what + kUndoHint);
        }
        set(B::Add, false);
        set(B::Delete, false);
        set(B::DeleteAll, false);
        g.setCursor(0, g.row());
    }
    changed();
}

void ProductWindow::deleteAll() {
    ProductGrid& g = grid();
    // Taken before the change, since the message names how many lines there were.
    const int rows = g.dataRowCount();
    // A grid without data rows (a file without product lines) gets its one
    // empty line back, as clear screen would give it.
    recorded("刪除全部", [&] {
        // Two rows are the header and one data line.
        g.setRowCount(2);
        g.clearDataCells();
        g.setCursor(0, 1);
    });
    say("已刪除全部 " + std::to_string(rows) + " 列" + kUndoHint);
    for (B b : {B::First, B::Prior, B::Next, B::Last, B::Add, B::Delete, B::DeleteAll}) {
        set(b, false);
    }
    set(B::Copy, id_ == ProductWindowId::FormDetail);
    RemoveEmptyRows(g);
    changed();
}

// Leaves the buttons all on for the next showing, whatever the cursor's place; the navigation
// commands guard themselves against that. False means the cell was refused and the window should
// stay.
bool ProductWindow::returnToMain() {
    if (!checkCell()) {
        return false;
    }
    for (B b : {B::First, B::Prior, B::Next, B::Last, B::Add, B::Copy, B::Delete, B::DeleteAll}) {
        set(b, true);
    }
    changed();
    return true;
}

// Goes right through the line, then to the start of the next one, and past the very last cell
// appends a new line. False when the current cell fails its rule and the cursor has not moved.
bool ProductWindow::enterNext() {
    ProductGrid& g = grid();
    if (g.dataRowCount() == 0) {
        recorded("新增", [&] {
            g.insertRows(1, 1);
            g.setCursor(0, 1);
        });
        autoInsertRow();
        return true;
    }
    if (g.col() < g.columnCount() - 1) {
        return moveTo(g.col() + 1, g.row());
    }
    if (g.row() < g.dataRowCount()) {
        return moveTo(0, g.row() + 1);
    }
    if (!checkCell()) {
        return false;
    }
    recorded("新增", [&] {
        // The row count includes the header, so inserting there appends; the data row count read
        // afterwards is the number of the new line.
        g.insertRows(g.rowCount(), 1);
        g.setCursor(0, g.dataRowCount());
    });
    autoInsertRow();
    return true;
}

void ProductWindow::insertKey() {
    // A cell that fails its rule is not pushed down unchecked.
    if (!checkCell()) {
        return;
    }
    ProductGrid& g = grid();
    recorded("插入", [&] {
        // Inserts at the current row and pushes that line down, where add() inserts below it; the
        // cursor keeps its column.
        const int at = g.dataRowCount() == 0 ? 1 : g.row();
        g.insertRows(at, 1);
        g.setCursor(g.col(), at);
    });
    autoInsertRow();
}

// Does nothing on a single line, where deleteRow would empty it.
void ProductWindow::deleteKey() {
    ProductGrid& g = grid();
    if (g.dataRowCount() >= 2) {
        const std::string what = describeRow(g.row());
        recorded("刪除", [&] { g.removeRows(g.row(), 1); });
        say(what + kUndoHint);
        changed();
    }
}

// Inserts nothing itself: it turns back on the three row buttons that deleteRow and deleteAll turn
// off, and is called once a line has been inserted, pasted or imported.
void ProductWindow::autoInsertRow() {
    set(B::Add, true);
    set(B::Delete, true);
    set(B::DeleteAll, true);
    changed();
}

bool ProductWindow::close() {
    if (!checkCell()) {
        return false;
    }
    // The sweep is a step of its own, so the steps before it stay undoable
    // when the window is opened again.
    recorded("移除空白列", [this] { RemoveEmptyRows(grid()); });
    return true;
}

// Stores the text without testing the column's rule; that test comes when the cursor leaves the
// cell. Unchanged text is turned away first, so it makes no undo step and leaves the status
// message standing.
void ProductWindow::editCell(int col, int row, Big5String text) {
    ProductGrid& g = grid();
    if (row < 1 || row > g.dataRowCount() || g.cell(col, row) == text) {
        return;
    }
    recorded("輸入", [&] { g.setCell(col, row, std::move(text)); });
    say({});
}

PasteOutcome ProductWindow::paste(std::string_view text) {
    const TextTable table = ParseTextTable(text);
    PasteOutcome out;
    if (table.empty()) {
        return out;
    }
    ProductGrid& g = grid();
    const int col = g.col();
    // A grid without lines takes the block from row 1, and PasteTable appends the rows it needs.
    const int row = g.dataRowCount() == 0 ? 1 : g.row();
    recorded("貼上", [&] { out = PasteTable(g, col, row, table); });
    std::string said = "已貼上 " + std::to_string(out.lastRow - out.firstRow + 1) + " 列";
    if (!out.refused.empty()) {
        said += "，" + std::to_string(out.refused.size()) + " 格未填入";
    }
    say(said + kUndoHint);
    if (out.addedRows > 0) {
        autoInsertRow();
    }
    changed();
    // The message comes last, when the grid, status and buttons already show the result.
    if (std::optional<std::string> message = RefusedCellsMessage(g.kind(), out.refused)) {
        screen_.prompts().notice(*message);
    }
    return out;
}

std::string ProductWindow::copyBlock(int firstCol, int firstRow, int lastCol, int lastRow) const {
    return CopyBlock(screen_.grid(shownGrid()), firstCol, firstRow, lastCol, lastRow);
}

// Reads and parses the whole file and asks its question before touching the grid, so a failed
// read, an empty list or a cancel changes nothing. Replacing or appending is then one step, undone
// as a whole.
bool ProductWindow::importList(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes;
    if (in) {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (!in && !in.eof()) {
        screen_.prompts().error("無法讀取 " + platform::pathToUtf8(file));
        return false;
    }
    const ListFile list = ReadListFile(shownGrid(), bytes);
    if (list.rows.empty()) {
        screen_.prompts().error(platform::pathToUtf8(file) + " 沒有產品資料");
        return false;
    }
    ProductGrid& g = grid();
    int lastUsed = 0;
    for (int r = 1; r <= g.dataRowCount(); ++r) {
        if (!g.isRowEmpty(r)) {
            lastUsed = r;
        }
    }
    bool replace = true;
    if (lastUsed > 0) {
        const Answer answer = screen_.prompts().askYesNoCancel(
            "目前已有 " + std::to_string(lastUsed) +
            " 列產品資料。\n是：以檔案的資料取代；否：接在目前的資料後面；取消：不匯入");
        if (answer == Answer::Cancel) {
            return false;
        }
        replace = answer == Answer::Yes;
    }
    PasteOutcome out;
    recorded("匯入", [&] {
        const int at = replace ? 1 : lastUsed + 1;
        g.setRowCount(at);  // what followed the kept lines was empty
        out = PasteTable(g, 0, at, list.rows, list.mapping ? &*list.mapping : nullptr);
        g.setCursor(0, at);
    });
    say("已匯入 " + std::to_string(out.lastRow - out.firstRow + 1) + " 列：" + platform::pathToUtf8(file.filename()) +
        (out.refused.empty() ? std::string() : "，" + std::to_string(out.refused.size()) + " 格未填入"));
    autoInsertRow();
    afterInput();
    if (std::optional<std::string> message = RefusedCellsMessage(g.kind(), out.refused)) {
        screen_.prompts().notice(*message);
    }
    return true;
}

bool ProductWindow::exportList(const std::filesystem::path& file) {
    std::string error;
    if (!platform::writeFileAtomically(file, WriteListFile(grid()), &error)) {
        screen_.prompts().error("無法寫入 " + platform::pathToUtf8(file) + "：" + error);
        return false;
    }
    say("已匯出 " + std::to_string(grid().dataRowCount()) + " 列：" + platform::pathToUtf8(file.filename()));
    changed();
    return true;
}

// The newest step can be undone only while the grid still holds the rows that step left. Each call
// copies and compares all rows of the grid.
bool ProductWindow::canUndo() const {
    const History& h = histories_[static_cast<std::size_t>(shownGrid())];
    return !h.done.empty() && h.done.back().after.sameRows(snapshot());
}

bool ProductWindow::canRedo() const {
    const History& h = histories_[static_cast<std::size_t>(shownGrid())];
    return !h.undone.empty() && h.undone.back().before.sameRows(snapshot());
}

bool ProductWindow::undo() {
    History& h = history();
    if (!canUndo()) {
        // Changed from outside since: its steps are of lines no longer there.
        h.done.clear();
        h.undone.clear();
        say("沒有可復原的動作");
        changed();
        return false;
    }
    // Taken off the list before restoring; its "before" rows go back into the grid and the step
    // moves to the redo list, whose top then matches the grid as canRedo requires.
    Step step = std::move(h.done.back());
    h.done.pop_back();
    restore(step.before);
    say("已復原：" + step.label + "（Ctrl+Y 重做）");
    h.undone.push_back(std::move(step));
    changed();
    return true;
}

bool ProductWindow::redo() {
    History& h = history();
    if (!canRedo()) {
        // Only the redo steps are dropped; the undo steps stay and are tested by canUndo on their
        // own.
        h.undone.clear();
        say("沒有可重做的動作");
        changed();
        return false;
    }
    Step step = std::move(h.undone.back());
    h.undone.pop_back();
    restore(step.after);
    say("已重做：" + step.label);
    h.done.push_back(std::move(step));
    changed();
    return true;
}

// Copies every data row, so a step does not depend on later changes to the grid; the cursor goes
// along so that undo can return to it.
ProductWindow::Snapshot ProductWindow::snapshot() const {
    const ProductGrid& g = screen_.grid(shownGrid());
    Snapshot s;
    s.rows.reserve(static_cast<std::size_t>(g.dataRowCount()));
    for (int r = 1; r <= g.dataRowCount(); ++r) {
        s.rows.push_back(g.dataRow(r));
    }
    s.col = g.col();
    s.row = g.row();
    return s;
}

void ProductWindow::restore(const Snapshot& s) {
    ProductGrid& g = grid();
    g.replaceDataRows(s.rows);
    // The restored grid may have fewer rows than the saved cursor row, so the row is cut to the
    // last line, and to 1 when there are none: row 3 with no lines becomes 1.
    g.setCursor(s.col, std::min(s.row, std::max(g.dataRowCount(), 1)));
    // Lines back in the grid make its row buttons usable again.
    for (B b : {B::Add, B::Copy, B::Delete, B::DeleteAll}) {
        set(b, true);
    }
    afterInput();
}

ProductWindow::History& ProductWindow::history() {
    return histories_[static_cast<std::size_t>(shownGrid())];
}

template <typename Change>
void ProductWindow::recorded(const std::string& label, Change change) {
    // Runs a change between two snapshots and keeps both as one step of the shown grid. The change
    // must stay on that grid, as both snapshots and the history belong to it.
    History& h = history();
    Snapshot before = snapshot();
    if (!h.done.empty() && !h.done.back().after.sameRows(before)) {
        h.done.clear();  // the grid was changed from outside since the last step
    }
    change();
    Snapshot after = snapshot();
    // A change that altered no row, such as the sweep in close() when no line is blank, leaves no
    // step and keeps the redo steps.
    if (after.sameRows(before)) {
        return;
    }
    h.done.push_back({label, std::move(before), std::move(after)});
    // A new change starts another course of events, so the steps undone before it can no longer be
    // redone.
    h.undone.clear();
    if (h.done.size() > kMaxSteps) {
        // One step goes in per call, so dropping one is enough: the 501st pushes out the first.
        h.done.pop_front();
    }
}

// Only stores the text; a caller that wants the screen told runs changed() afterwards.
void ProductWindow::say(std::string text) {
    status_ = std::move(text);
}

std::string ProductWindow::describeRow(int row) const {
    // "已刪除第 3 列（1 / 8471 / 筆記型電腦）": the row's first few filled cells.
    const ProductGrid& g = screen_.grid(shownGrid());
    std::string cells;
    int shown = 0;
    for (int c = 0; c < g.columnCount() && shown < 3; ++c) {
        const Big5String& text = g.cell(c, row);
        if (text.empty()) {
            continue;
        }
        // Cut while still Big5, before the conversion, so that a long cell cannot stretch the
        // status line.
        cells += (shown++ > 0 ? " / " : "") + big5::toUtf8(big5::cutLeft(text, 20));
    }
    std::string out = "已刪除第 " + std::to_string(row) + " 列";
    if (!cells.empty()) {
        out += "（" + cells + "）";
    }
    return out;
}

// Changes the state without telling the screen, so that a command can set several buttons and
// notify once through changed().
void ProductWindow::set(ProductButton b, bool on) {
    state().setEnabled(b, on);
}

void ProductWindow::changed() {
    screen_.windowChanged(id_);
}

}  // namespace kva
