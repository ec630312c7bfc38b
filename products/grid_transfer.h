#pragma once
// Product lines to and from other programs: a block of cells pasted from a
// spreadsheet (tab-separated, or CSV), a block copied out as tab-separated
// text, and a list file read or written as CSV.
//
// Texts here are UTF-8, as the clipboard and list files carry them; a cell is
// converted to Big5 as typing would convert it, and every cell that comes in
// passes the rule of its column as a keyed cell does. A cell that does not
// pass is left empty and reported with its row, column and reason; nothing
// else is dropped, and no cell ever receives a tab or a line break.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/product_grid.h"

namespace kva {

/// Rows of UTF-8 cell texts, as read from a block of text.
using TextTable = std::vector<std::vector<std::string>>;

/// Splits a block of text into rows and cells. The separator is a tab when
/// the block holds one outside quotes, else a comma. A cell that begins with
/// a double quote is quoted: it ends at the next lone quote, and "" inside it
/// stands for one quote; tabs, commas and line breaks inside it are kept, for
/// the cell rule to refuse. Rows end at CR LF, LF or CR; the line break after
/// the last row makes no empty row of its own.
TextTable ParseTextTable(std::string_view text);

/// A cell that was not taken, with the grid's row (data rows from 1) and
/// column (from 0) it was meant for.
struct RefusedCell {
    int row = 0;
    int col = 0;
    std::string reason;  ///< UTF-8
};

/// What a paste or an import did.
struct PasteOutcome {
    int firstRow = 0, lastRow = -1;  ///< the grid rows the block covered
    int firstCol = 0, lastCol = -1;  ///< the grid columns it covered
    int addedRows = 0;               ///< rows appended to the grid for it
    std::vector<RefusedCell> refused;
};

/// Where each column of the table goes: mapping[i] is the grid column of the
/// table's column i, or -1 for a column the grid does not have.
using ColumnMapping = std::vector<int>;

/// Writes the table into the grid from (col, row) rightwards and downwards,
/// appending rows as needed (never beyond kMaxProductLines data rows). Each
/// cell is converted to Big5 and tested by its column's rule; a cell that fails
/// is left empty and listed, as are cells right of the last column and rows
/// beyond the most lines a case holds. With a mapping, column i of the table
/// goes to grid column mapping[i] in the same row instead of col + i. The
/// cursor does not move.
PasteOutcome PasteTable(ProductGrid& grid, int col, int row, const TextTable& table,
                        const ColumnMapping* mapping = nullptr);

/// One message listing the refused cells (row, column caption, reason), or
/// nothing when every cell was taken.
std::optional<std::string> RefusedCellsMessage(GridKind kind, const std::vector<RefusedCell>& refused);

/// The cells of the rectangle as tab-separated UTF-8 text that a spreadsheet
/// pastes into the same shape: one line per row, each ended by a line feed. A
/// cell holding a tab, a line break or a leading quote is quoted.
std::string CopyBlock(const ProductGrid& grid, int firstCol, int firstRow, int lastCol, int lastRow);

/// A list file's bytes as UTF-8 text: UTF-8 with or without a byte order mark,
/// else Big5.
std::string DecodeListFile(std::string_view bytes);

/// A list file read into a table. The first row is a header row when at least
/// two of its cells are captions of the grid's columns (blanks around them
/// aside), or one is and the others are empty: it is taken off and maps each
/// column to the grid column of its caption (a column of another caption is
/// left out). Without a header the columns go in order.
struct ListFile {
    TextTable rows;
    std::optional<ColumnMapping> mapping;
};
ListFile ReadListFile(GridKind kind, std::string_view bytes);

/// The grid as a CSV list file: UTF-8 with a byte order mark (so a spreadsheet
/// opens it right), a header row of the captions, one line per data row, CR LF
/// line ends, cells quoted where they hold a comma, a quote or a line break.
std::string WriteListFile(const ProductGrid& grid);

}  // namespace kva
