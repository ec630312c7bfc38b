#pragma once
// The product grids: tables of Big5 text cells under one fixed header row.
//
// Row 0 is the header row; rows 1 .. rowCount()-1 are the data rows, each one
// product line. The grid is the only copy of a case's product lines: the save,
// print and export commands read it, the load command and the XML import fill it.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/big5.h"

namespace kva {

enum class GridKind { ExemptionProducts, WriteOffProducts, UseChangeProducts };

/// The most product lines a case holds: far beyond the 120 lines the
/// attachment pages list, and the bound that keeps a loaded file from filling
/// memory with rows (the load and the XML import refuse more).
inline constexpr int kMaxProductLines = 9999;

/// What a cell of a column must hold besides its length.
enum class CellFormat {
    Any,
    WholeNumber,        ///< a whole number, or blanks only
    DecimalNumber,      ///< a decimal number, or nothing
    ExportDeclaration,  ///< nothing, or "/" at positions 3, 6, 10 and 15 (counted from 1)
};

struct GridColumn {
    const char* headerUtf8;  ///< the header text, as shown
    int widthPx;             ///< column width at 96 DPI
    std::size_t maxBytes;    ///< the longest cell the column takes
    const char* tooLong;     ///< the message (UTF-8) for a longer one
    CellFormat format = CellFormat::Any;
    const char* badFormat = nullptr;  ///< the message for a cell not in the format
};

/// The columns of a grid, left to right.
const std::vector<GridColumn>& gridColumns(GridKind kind);
int gridColumnCount(GridKind kind);
/// The grid's name as the program calls it ("ExemptionProducts", ...).
const char* gridName(GridKind kind);

class ProductGrid {
public:
    using Row = std::vector<Big5String>;

    /// A fresh grid: the header row and one empty data row, cursor on (0, 1).
    explicit ProductGrid(GridKind kind);

    GridKind kind() const { return kind_; }
    int columnCount() const { return columns_; }
    /// Rows including the header row.
    int rowCount() const { return static_cast<int>(rows_.size()) + 1; }
    int dataRowCount() const { return static_cast<int>(rows_.size()); }
    /// Adds empty rows at the end or drops rows from the end; never below 1 (the header).
    void setRowCount(int count);

    /// Cell text; row 0 gives the header text. Out of range gives the empty text.
    Big5String cell(int col, int row) const;
    /// Sets a data cell; row 0 and cells out of range are ignored.
    void setCell(int col, int row, Big5String text);
    const Row& dataRow(int row) const { return rows_.at(static_cast<std::size_t>(row - 1)); }
    void setDataRow(int row, Row cells);
    /// Replaces every data row at once, each cut or padded to the columns: a
    /// new grid for the observer. The cursor stays, within the rows.
    void replaceDataRows(std::vector<Row> rows);

    /// Inserts `count` empty rows before row `index` (1 .. rowCount()); later rows move down.
    void insertRows(int index, int count);
    /// Removes `count` rows from `index` on (data rows only); later rows move up.
    void removeRows(int index, int count);
    /// Empties every cell of every data row; the row count stays.
    void clearDataCells();
    /// Back to the fresh state: the header and one empty data row, cursor (0, 1).
    void reset();

    /// True when every cell of the data row is exactly empty (a blank is content).
    bool isRowEmpty(int row) const;

    /// The cursor. Setting it here does not run the cell check; the product
    /// window's moves do (see product_window.h).
    int col() const { return col_; }
    int row() const { return row_; }
    void setCursor(int col, int row);

    /// Called after every change of cells, rows or cursor, so a view can follow.
    void setChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }

    /// What a view of the grid is told of each change, precisely, in the order
    /// item views expect: rows (data rows, counted from 1) before they come or
    /// go and after, the whole grid before and after it is replaced, cells
    /// after they changed. A cursor move alone is none of these.
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void rowsAboutToBeInserted(int first, int last) = 0;
        virtual void rowsInserted() = 0;
        virtual void rowsAboutToBeRemoved(int first, int last) = 0;
        virtual void rowsRemoved() = 0;
        virtual void aboutToBeReplaced() = 0;
        virtual void replaced() = 0;
        virtual void cellsChanged(int firstRow, int lastRow, int firstCol, int lastCol) = 0;
    };
    /// One observer at a time; null to stop.
    void setObserver(Observer* observer) { observer_ = observer; }

    /// Holds the change notifications back while it lives and sends one at its
    /// end when anything changed, so a command filling many rows does not make
    /// a view rebuild itself for each cell: the observer hears of one replacement
    /// when rows came or went, else of one range of cells.
    class Batch {
    public:
        explicit Batch(ProductGrid& grid) : grid_(grid) { ++grid_.batchDepth_; }
        ~Batch() {
            if (--grid_.batchDepth_ == 0) {
                grid_.endBatch();
            }
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        ProductGrid& grid_;
    };

    /// The empty-row sweep in one pass (see RemoveEmptyRows).
    void removeEmptyRows();

private:
    struct CellRange {
        int firstRow = 0, lastRow = -1, firstCol = 0, lastCol = -1;
        bool empty() const { return lastRow < firstRow; }
        void add(int row, int col);
        void add(const CellRange& other);
    };

    enum class RowChange { Insert, Remove, Replace };

    void changed();
    void endBatch();
    void clampCursor();
    // The observer's notifications around a change of rows (first and last
    // unused for a replacement), and after a change of cells.
    void beforeRows(RowChange change, int first = 0, int last = 0);
    void afterRows(RowChange change);
    void afterCells(const CellRange& range);

    GridKind kind_;
    int columns_;
    std::vector<Row> rows_;
    int col_ = 0;
    int row_ = 1;
    std::function<void()> listener_;
    Observer* observer_ = nullptr;
    int batchDepth_ = 0;
    bool batchChanged_ = false;
    bool batchReplaced_ = false;  ///< the observer was told of a replacement
    CellRange batchCells_;
};

/// The rule of a column: nothing when the text passes, else the message (UTF-8)
/// of the first test it fails.
std::optional<std::string> CheckCell(GridKind kind, int col, const Big5String& text);
/// The same on the cell's bytes.
std::optional<std::string> CheckCell(GridKind kind, int col, std::string_view text);

/// The empty-row sweep: removes exactly-empty data rows from the last up, but
/// never the last remaining data row.
void RemoveEmptyRows(ProductGrid& grid);

/// Optional leading blanks, an optional sign, decimal digits, nothing after.
bool isWholeNumber(const Big5String& text);
bool isWholeNumber(std::string_view text);
/// Optional blanks, optional sign, digits with an optional "." and fraction, an
/// optional exponent, optional blanks.
bool isDecimalNumber(const Big5String& text);
bool isDecimalNumber(std::string_view text);

}  // namespace kva
