/*
 * Keeps product lines as rows of Big5 cells, defines the columns of each grid and decides whether
 * a text may stand in a column. Data row n lives at rows_[n - 1]; the header row is made from the
 * column table and not stored. A change of rows runs beforeRows, the edit, then afterRows; a
 * change of cells is followed by afterCells. Both paths end in changed(), which calls the
 * listener. While a Batch lives they only collect, and endBatch reports the result. The edits do
 * not run CheckCell; that is left to the caller.
 */
#include "model/product_grid.h"

#include <algorithm>
#include <limits>

namespace kva {

namespace {

constexpr const char* kNotNumber = "數量只能輸入數值資料!";
constexpr CellFormat kDecimal = CellFormat::DecimalNumber;

// The three first columns are alike in every grid but for their header and
// width: the item, the code and the name.
GridColumn itemColumn(const char* header, int width) {
    return {header, width, 5, "項次輸入長度不可超過5位!", CellFormat::WholeNumber, "項次必須輸入數值資料!"};
}
GridColumn codeColumn(const char* header, int width) {
    // Without a format the column takes Any, which no text fails, so the null badFormat is never
    // turned into a string.
    return {header, width, 12, "CCC_Code輸入長度不可超過12位!"};
}
GridColumn nameColumn(int width) {
    return {"品名", width, 120, "品名輸入長度不可超過120位!"};
}

// clang-format off
const std::vector<GridColumn> kExemptionColumns = {
    itemColumn("報單項次", 70),
    codeColumn("CCC.CODE", 101),
    nameColumn(149),
    {"規格", 112, 50, "規格輸入長度不可超過50位!"},
    {"型號", 101, 50, "型號輸入長度不可超過50位!"},
    {"數量", 57, 12, "數量輸入長度不可超過12位!", kDecimal, kNotNumber},
    {"單位", 46, 3, "單位輸入長度不可超過3位!"},
};
// The last column has a length limit of 5 but no format, so it takes letters, unlike the item
// column with the same limit.
const std::vector<GridColumn> kWriteOffColumns = {
    itemColumn("同意免驗項次", 108),
    codeColumn("商品列號", 101),
    nameColumn(153),
    {"出口報單", 182, 20, "出口報單長度不可超過20位!", CellFormat::ExportDeclaration,
     "出口報單格式不符，請依照要求輸入!"},
    {"其他核銷文件號碼", 143, 14, "其他文件號碼長度不可超過14位!"},
    {"核銷數量", 111, 12, "數量輸入長度不可超過12位!", kDecimal, kNotNumber},
    {"核銷項次", 375, 5, "核銷項次輸入長度不可超過5位!"},
};
// The quantity stops at 8 bytes here, where the other two grids take 12.
const std::vector<GridColumn> kUseChangeColumns = {
    itemColumn("同意免驗項次", 106),
    codeColumn("商品列號", 124),
    nameColumn(152),
    {"變更數量", 70, 8, "數量輸入長度不可超過8位!", kDecimal, kNotNumber},
    {"變更後用途", 255, 60, "變更後用途輸入長度不可超過60位!"},
    {"變更原因", 375, 60, "變更原因輸入長度不可超過60位!"},
};
// clang-format on

bool isBlank(char c) {
    // Only the space counts as blank; a tab makes the number checks fail.
    return c == ' ';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

const std::vector<GridColumn>& gridColumns(GridKind kind) {
    switch (kind) {
        case GridKind::ExemptionProducts: return kExemptionColumns;
        case GridKind::WriteOffProducts: return kWriteOffColumns;
        case GridKind::UseChangeProducts: return kUseChangeColumns;
    }
    return kExemptionColumns;
}

int gridColumnCount(GridKind kind) {
    return static_cast<int>(gridColumns(kind).size());
}

const char* gridName(GridKind kind) {
    switch (kind) {
        case GridKind::ExemptionProducts: return "ExemptionProducts";
        case GridKind::WriteOffProducts: return "WriteOffProducts";
        case GridKind::UseChangeProducts: return "UseChangeProducts";
    }
    return "";
}

ProductGrid::ProductGrid(GridKind kind) : kind_(kind), columns_(gridColumnCount(kind)) {
    rows_.assign(1, Row(static_cast<std::size_t>(columns_)));
}

void ProductGrid::setRowCount(int count) {
    // The count includes the header: 4 asks for 3 data rows, and 1 or less asks for none. From 1
    // data row, a count of 4 announces rows 2 to 3 as inserted; from 3 data rows, a count of 2
    // announces rows 2 to 3 as removed.
    const int rows = std::max(count, 1) - 1;
    const int now = dataRowCount();
    if (rows > now) {
        beforeRows(RowChange::Insert, now + 1, rows);
        rows_.resize(static_cast<std::size_t>(rows), Row(static_cast<std::size_t>(columns_)));
        afterRows(RowChange::Insert);
    } else if (rows < now) {
        beforeRows(RowChange::Remove, rows + 1, now);
        rows_.resize(static_cast<std::size_t>(rows));
        // The cursor is put right before afterRows, so a listener that reads it finds a row within
        // the grid.
        clampCursor();
        afterRows(RowChange::Remove);
    } else {
        // The listener is called even when the count stays the same; the observer hears nothing.
        changed();
    }
}

Big5String ProductGrid::cell(int col, int row) const {
    if (col < 0 || col >= columns_) {
        return {};
    }
    if (row == 0) {
        // The header is kept as UTF-8 in the column table and converted to Big5 on each call.
        return big5::literal(gridColumns(kind_)[static_cast<std::size_t>(col)].headerUtf8);
    }
    if (row < 1 || row > dataRowCount()) {
        return {};
    }
    return rows_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col)];
}

void ProductGrid::setCell(int col, int row, Big5String text) {
    if (col < 0 || col >= columns_ || row < 1 || row > dataRowCount()) {
        return;
    }
    Big5String& cell = rows_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col)];
    // Writing the text a cell already holds is no change, so neither observer nor listener is
    // called.
    if (cell == text) {
        return;
    }
    cell = std::move(text);
    CellRange range;
    range.add(row, col);
    afterCells(range);
}

void ProductGrid::setDataRow(int row, Row cells) {
    if (row < 1 || row > dataRowCount()) {
        return;
    }
    // Cut or padded first, so the comparison below can index every column of both rows.
    cells.resize(static_cast<std::size_t>(columns_));
    Row& now = rows_[static_cast<std::size_t>(row - 1)];
    CellRange range;
    // The differences must be found before the move overwrites the old row. The range spans them:
    // if columns 1 and 4 differ, columns 1 to 4 are reported. If none differ, the observer is not
    // told but the listener still is.
    for (int c = 0; c < columns_; ++c) {
        if (now[static_cast<std::size_t>(c)] != cells[static_cast<std::size_t>(c)]) {
            range.add(row, c);
        }
    }
    now = std::move(cells);
    afterCells(range);
}

void ProductGrid::replaceDataRows(std::vector<Row> rows) {
    beforeRows(RowChange::Replace);
    // An empty list is accepted and leaves the grid with no data row, unlike reset(), which leaves
    // one.
    rows_ = std::move(rows);
    for (Row& r : rows_) {
        r.resize(static_cast<std::size_t>(columns_));
    }
    clampCursor();
    afterRows(RowChange::Replace);
}

void ProductGrid::insertRows(int index, int count) {
    if (count <= 0) {
        return;
    }
    // An index past the end appends: with 3 data rows, index 10 becomes 4, which is just after the
    // last row. The cursor keeps its row number, so rows inserted at or above it put another line
    // under it.
    index = std::clamp(index, 1, rowCount());
    beforeRows(RowChange::Insert, index, index + count - 1);
    rows_.insert(rows_.begin() + (index - 1), static_cast<std::size_t>(count), Row(static_cast<std::size_t>(columns_)));
    afterRows(RowChange::Insert);
}

void ProductGrid::removeRows(int index, int count) {
    // An index outside the data rows is ignored here, where insertRows would clamp it.
    if (index < 1 || index > dataRowCount() || count <= 0) {
        return;
    }
    // Cut to the rows that exist: with 5 data rows, index 4 and count 9 remove rows 4 to 5.
    // Nothing stops the last data row from going.
    count = std::min(count, dataRowCount() - index + 1);
    beforeRows(RowChange::Remove, index, index + count - 1);
    rows_.erase(rows_.begin() + (index - 1), rows_.begin() + (index - 1 + count));
    clampCursor();
    afterRows(RowChange::Remove);
}

void ProductGrid::clearDataCells() {
    CellRange range;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        for (std::size_t c = 0; c < rows_[r].size(); ++c) {
            // Only cells that held text widen the range, so clearing an empty grid tells the
            // observer nothing.
            if (!rows_[r][c].empty()) {
                rows_[r][c] = Big5String();
                range.add(static_cast<int>(r) + 1, static_cast<int>(c));
            }
        }
    }
    afterCells(range);
}

void ProductGrid::reset() {
    beforeRows(RowChange::Replace);
    rows_.assign(1, Row(static_cast<std::size_t>(columns_)));
    // Set directly because setCursor would call the listener between the observer's two
    // replacement calls.
    col_ = 0;
    row_ = 1;
    afterRows(RowChange::Replace);
}

bool ProductGrid::isRowEmpty(int row) const {
    if (row < 1 || row > dataRowCount()) {
        // A row that does not exist counts as empty, so a true result does not prove that the row
        // is there.
        return true;
    }
    const Row& r = rows_[static_cast<std::size_t>(row - 1)];
    return std::all_of(r.begin(), r.end(), [](const Big5String& c) { return c.empty(); });
}

void ProductGrid::removeEmptyRows() {
    const std::size_t rows = rows_.size();
    // A single row is kept even when it is empty.
    if (rows <= 1) {
        return;
    }
    // Swept from the last row up, one at a time, the rows that go are every
    // empty one but, when all are empty, the first: it is the one left.
    std::vector<bool> drop(rows);
    std::size_t dropped = 0;
    std::size_t firstDropped = rows;
    std::size_t lastDropped = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        drop[r] = isRowEmpty(static_cast<int>(r) + 1);
        if (drop[r]) {
            ++dropped;
            firstDropped = std::min(firstDropped, r);
            lastDropped = r;
        }
    }
    if (dropped == rows) {
        // The first row is kept, so the run of dropped rows now starts at index 1. With 3 empty
        // rows, 2 are dropped, from index 1 to 2, and the test below sees one run.
        drop[0] = false;
        --dropped;
        firstDropped = 1;
    }
    if (dropped == 0) {
        return;
    }
    // One run of rows goes as a removal; rows from all over, as a new grid.
    const bool oneRun = lastDropped - firstDropped + 1 == dropped;
    if (oneRun) {
        beforeRows(RowChange::Remove, static_cast<int>(firstDropped) + 1, static_cast<int>(lastDropped) + 1);
    } else {
        beforeRows(RowChange::Replace);
    }
    // The kept rows slide down in their order. kept never passes r, so no row is overwritten
    // before it is read, and the test for kept != r avoids moving a row onto itself.
    std::size_t kept = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        if (!drop[r]) {
            if (kept != r) {
                rows_[kept] = std::move(rows_[r]);
            }
            ++kept;
        }
    }
    rows_.resize(kept);
    clampCursor();
    afterRows(oneRun ? RowChange::Remove : RowChange::Replace);
}

void ProductGrid::setCursor(int col, int row) {
    col_ = std::clamp(col, 0, columns_ - 1);
    // Stored unchecked, because clampCursor on the next line brings the row into range. The
    // listener is called even when the cursor stays where it was; the observer is not told of it.
    row_ = row;
    clampCursor();
    changed();
}

void ProductGrid::clampCursor() {
    // With no data row the cursor rests on row 1 all the same, as a grid that
    // always keeps one row below its header would show it.
    row_ = std::clamp(row_, 1, std::max(1, dataRowCount()));
    col_ = std::clamp(col_, 0, columns_ - 1);
}

void ProductGrid::CellRange::add(int row, int col) {
    // The first cell replaces the starting zeros; taking the minimum with them would pull row 0
    // into every range. Adding row 2, column 5 and then row 4, column 1 gives rows 2 to 4 and
    // columns 1 to 5, the box around both cells.
    if (empty()) {
        firstRow = lastRow = row;
        firstCol = lastCol = col;
        return;
    }
    firstRow = std::min(firstRow, row);
    lastRow = std::max(lastRow, row);
    firstCol = std::min(firstCol, col);
    lastCol = std::max(lastCol, col);
}

void ProductGrid::CellRange::add(const CellRange& other) {
    if (!other.empty()) {
        // Two opposite corners are enough to widen this range over the whole of the other.
        add(other.firstRow, other.firstCol);
        add(other.lastRow, other.lastCol);
    }
}

// Must be called while rows_ is still unchanged, since the observer is told before rows come or
// go. Each call needs its afterRows with the same kind of change.
void ProductGrid::beforeRows(RowChange change, int first, int last) {
    if (!observer_) {
        return;
    }
    if (batchDepth_ > 0) {
        // Within a batch any change of rows makes it one replacement.
        if (!batchReplaced_) {
            // Only the first change of rows in a batch is announced; endBatch sends the one
            // replaced() that closes it.
            batchReplaced_ = true;
            observer_->aboutToBeReplaced();
        }
        return;
    }
    switch (change) {
        case RowChange::Insert: observer_->rowsAboutToBeInserted(first, last); break;
        case RowChange::Remove: observer_->rowsAboutToBeRemoved(first, last); break;
        case RowChange::Replace: observer_->aboutToBeReplaced(); break;
    }
}

void ProductGrid::afterRows(RowChange change) {
    if (observer_ && batchDepth_ == 0) {
        switch (change) {
            case RowChange::Insert: observer_->rowsInserted(); break;
            case RowChange::Remove: observer_->rowsRemoved(); break;
            case RowChange::Replace: observer_->replaced(); break;
        }
    }
    changed();
}

void ProductGrid::afterCells(const CellRange& range) {
    if (batchDepth_ > 0) {
        // Row numbers gathered here may go stale if rows move later in the batch. With an observer
        // set, that does no harm, as the batch then ends as a replacement and the range is not
        // sent.
        batchCells_.add(range);
    } else if (observer_ && !range.empty()) {
        observer_->cellsChanged(range.firstRow, range.lastRow, range.firstCol, range.lastCol);
    }
    // Reached with an empty range too, so the listener may be called when no cell changed.
    changed();
}

void ProductGrid::endBatch() {
    // Runs from the destructor of the outermost Batch, once the depth is back at 0; at any other
    // depth changed() below would only set its flag again. The range is copied and cleared before
    // the observer is called, and the observer hears before the listener.
    const CellRange cells = batchCells_;
    batchCells_ = CellRange();
    if (observer_) {
        if (batchReplaced_) {
            observer_->replaced();
        } else if (!cells.empty()) {
            observer_->cellsChanged(cells.firstRow, cells.lastRow, cells.firstCol, cells.lastCol);
        }
    }
    batchReplaced_ = false;
    if (batchChanged_) {
        batchChanged_ = false;
        changed();
    }
}

void ProductGrid::changed() {
    if (batchDepth_ > 0) {
        // However many changes a batch makes, they leave one flag, and so one call of the listener
        // at its end.
        batchChanged_ = true;
        return;
    }
    if (listener_) {
        listener_();
    }
}

bool isWholeNumber(const Big5String& text) {
    const std::string& s = text.bytes();
    std::size_t i = 0;
    while (i < s.size() && isBlank(s[i])) {
        ++i;
    }
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        ++i;
    }
    const std::size_t digits = i;
    while (i < s.size() && isDigit(s[i])) {
        ++i;
    }
    // At least one digit is needed and nothing may follow: "+12" passes, while "-" and "12 " fail.
    // The size of the number is not tested here.
    return i > digits && i == s.size();
}

bool isDecimalNumber(const Big5String& text) {
    const std::string& s = text.bytes();
    std::size_t i = 0;
    while (i < s.size() && isBlank(s[i])) {
        ++i;
    }
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        ++i;
    }
    // Digits on both sides of the point count together, so "5." and ".5" pass while "." alone
    // fails.
    std::size_t mantissaDigits = 0;
    while (i < s.size() && isDigit(s[i])) {
        ++i;
        ++mantissaDigits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) {
            ++i;
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0) {
        return false;
    }
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            ++i;
        }
        const std::size_t expStart = i;
        while (i < s.size() && isDigit(s[i])) {
            ++i;
        }
        // An exponent mark must have digits after it: "1E5" and "1E-5" pass, "1E" and "1E+" fail.
        if (i == expStart) {
            return false;
        }
    }
    while (i < s.size() && isBlank(s[i])) {
        ++i;
    }
    return i == s.size();
}

namespace {

bool inFormat(CellFormat format, const Big5String& text) {
    switch (format) {
        case CellFormat::Any: return true;
        case CellFormat::WholeNumber:
            // all_of is true for an empty text, so an empty cell passes as well as one of blanks.
            // A decimal column takes the empty cell but not the blanks, since they hold no digit.
            return std::all_of(text.bytes().begin(), text.bytes().end(), isBlank) || isWholeNumber(text);
        case CellFormat::DecimalNumber: return text.empty() || isDecimalNumber(text);
        case CellFormat::ExportDeclaration:
            // The size is tested first, so at(14) stays within the text. "AB/12/345/6789/" has 15
            // characters with the slashes at 2, 5, 9 and 14 and passes; the characters between
            // them are not looked at.
            return text.empty() || (text.size() >= 15 && text.at(2) == '/' && text.at(5) == '/' && text.at(9) == '/' &&
                                    text.at(14) == '/');
    }
    return true;
}

}  // namespace

std::optional<std::string> CheckCell(GridKind kind, int col, const Big5String& text) {
    const std::vector<GridColumn>& columns = gridColumns(kind);
    // A column the grid does not have has no rules of its own.
    static const GridColumn kNoColumn = {"", 0, std::numeric_limits<std::size_t>::max(), nullptr};
    const GridColumn& column =
        col >= 0 && col < static_cast<int>(columns.size()) ? columns[static_cast<std::size_t>(col)] : kNoColumn;
    // The column's own rules, then the case file's: it ends every cell with "#&"
    // and writes an empty cell as "***", so a cell holding either could not be
    // read back as it was written. The first rule failed gives the message; a
    // rule is tested only when those before it pass.
    if (text.size() > column.maxBytes) {
        return std::string(column.tooLong);
    }
    // The order decides the message: "***" in an item column fails here as no whole number and
    // does not reach the rule about "***".
    if (!inFormat(column.format, text)) {
        return std::string(column.badFormat);
    }
    if (text.find(std::string_view("#&")) != std::string::npos) {
        return std::string("資料內容不可包含#&字元!");
    }
    // Only the whole text "***" is refused; "****" or "a***" passes.
    if (std::string_view(text.bytes()) == std::string_view("***")) {
        return std::string("資料內容不可只輸入***!");
    }
    return std::nullopt;
}

void RemoveEmptyRows(ProductGrid& grid) {
    grid.removeEmptyRows();
}

}  // namespace kva
