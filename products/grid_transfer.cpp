/*
 * Turns blocks of text into cells of a product grid and grid cells back into text. ReadListFile
 * decodes a file's bytes, parses them with ParseTextTable and takes off a header row, leaving a
 * column mapping; pasted text needs ParseTextTable alone. Either table reaches the grid through
 * PasteTable, the one function here that changes a grid, and the cells it refuses come back as
 * data for RefusedCellsMessage. CopyBlock and WriteListFile go the other way and share one quoting
 * rule. Nothing is kept between calls.
 */
#include "products/grid_transfer.h"

#include <algorithm>

namespace kva {

namespace {

bool holdsBreakOrTab(std::string_view text) {
    return text.find_first_of("\t\r\n") != std::string_view::npos;
}

// True when the block holds a tab outside quoted cells.
bool tabSeparated(std::string_view text) {
    bool quoted = false;
    // The first character of the block begins a cell too, so a quote there opens a quoted cell.
    bool cellStart = true;
    for (char c : text) {
        if (quoted) {
            if (c == '"') {
                quoted = false;  // a doubled quote turns it straight back on below
            }
            continue;
        }
        if (c == '\t') {
            return true;
        }
        if (c == '"' && cellStart) {
            quoted = true;
        }
        // A tab is not listed because it has already returned above: as long as this scan runs,
        // only commas and line breaks can have ended a cell.
        cellStart = c == ',' || c == '\r' || c == '\n';
    }
    return false;
}

// Strict on purpose, since DecodeListFile takes a refusal to mean Big5. Each lead byte gives the
// number of bytes to follow and the top bits of the code point; a byte 10xxxxxx in lead position
// matches no pattern and fails. E5 93 81 gives 0x05, then 0x153, then 0x54C1.
bool isValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;
        char32_t cp = 0;
        if (b < 0x80) {
            ++i;
            continue;
        }
        if ((b & 0xE0) == 0xC0) {
            n = 1;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            n = 2;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            n = 3;
            cp = b & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text fails here, before the missing byte is read.
        for (std::size_t k = 1; k <= n; ++k) {
            if (i + k >= s.size()) {
                return false;
            }
            const auto t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (t & 0x3F);
        }
        // Indexed by the number of following bytes: the smallest code point that needs that
        // length. C0 80 decodes to 0, below 0x80, and is refused as overlong.
        const char32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += n + 1;
    }
    return true;
}

// Doubles the quotes inside and wraps the whole: 15" LCD becomes "15"" LCD", which ParseTextTable
// reads back as 15" LCD.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
    return out;
}

// Empty for a column outside the grid. RefusedCellsMessage relies on this, because PasteTable also
// reports cells to the right of the last column.
std::string caption(GridKind kind, int col) {
    const auto& columns = gridColumns(kind);
    if (col >= 0 && col < static_cast<int>(columns.size())) {
        return columns[static_cast<std::size_t>(col)].headerUtf8;
    }
    return {};
}

std::string trimmed(std::string_view s) {
    const std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) {
        return {};
    }
    const std::size_t e = s.find_last_not_of(" \t");
    return std::string(s.substr(b, e - b + 1));
}

}  // namespace

// One pass with two states, inside and outside quotes. A quote opens a quoted cell only as the
// cell's first character, so 15" keeps its quote as text; what follows a closing quote is added to
// the same cell. Empty text gives an empty table, and a blank line gives a row of one empty cell.
TextTable ParseTextTable(std::string_view text) {
    const char sep = tabSeparated(text) ? '\t' : ',';
    TextTable table;
    std::vector<std::string> row;
    std::string cell;
    bool inQuotes = false;
    bool cellStart = true;
    bool rowOpen = false;  // something of the current row has been read
    const auto endCell = [&] {
        row.push_back(std::move(cell));
        // A moved-from string has no promised content, so it is emptied before the next cell
        // collects into it.
        cell.clear();
        cellStart = true;
    };
    const auto endRow = [&] {
        endCell();
        table.push_back(std::move(row));
        row.clear();
        rowOpen = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inQuotes) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    cell += '"';
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                cell += c;
            }
            continue;
        }
        rowOpen = true;
        if (c == '"' && cellStart) {
            inQuotes = true;
            cellStart = false;
        } else if (c == sep) {
            endCell();
        } else if (c == '\r' || c == '\n') {
            // CR LF is taken as one break; otherwise the LF would add an empty row after each
            // line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            endRow();
        } else {
            cell += c;
            cellStart = false;
        }
    }
    // Flushes a last row that no line break ended, or whose quote was never closed. After "a,b\n"
    // the row is already closed and nothing is added.
    if (rowOpen || inQuotes) {
        endRow();
    }
    return table;
}

PasteOutcome PasteTable(ProductGrid& grid, int col, int row, const TextTable& table, const ColumnMapping* mapping) {
    PasteOutcome out;
    if (table.empty()) {
        return out;
    }
    const int columns = grid.columnCount();
    // Row 0 is the header, so data never lands above row 1.
    row = std::max(row, 1);
    col = std::clamp(col, 0, columns - 1);
    const ProductGrid::Batch batch(grid);
    out.firstRow = row;
    // Start values outside the grid on either side, so the first cell written sets both ends of
    // the range.
    out.firstCol = columns;
    out.lastCol = -1;
    for (std::size_t r = 0; r < table.size(); ++r) {
        const int target = row + static_cast<int>(r);
        const std::vector<std::string>& cells = table[r];
        // One entry stands for this row and all that follow; the rows already written stay.
        if (target > kMaxProductLines) {
            out.refused.push_back({target, col, "超過產品資料的最多筆數 " + std::to_string(kMaxProductLines)});
            break;
        }
        if (target >= grid.rowCount()) {
            // Counted before the grid grows, since it needs the old row count. That count includes
            // row 0: with 4 rows and target 5, two are added and the count becomes 6.
            out.addedRows += target + 1 - grid.rowCount();
            grid.setRowCount(target + 1);
        }
        out.lastRow = target;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            // Cells beyond the end of the mapping, in a row longer than the header, count as
            // columns the grid does not have.
            int at = mapping ? (c < mapping->size() ? (*mapping)[c] : -1) : col + static_cast<int>(c);
            if (at < 0) {
                continue;  // a column of the list the grid does not have
            }
            const std::string& text = cells[c];
            if (at >= columns) {
                // Empty cells past the edge, such as those left by trailing separators, are not
                // worth a report.
                if (!text.empty()) {
                    out.refused.push_back({target, at, "超出表格的欄位"});
                }
                continue;
            }
            out.firstCol = std::min(out.firstCol, at);
            out.lastCol = std::max(out.lastCol, at);
            std::optional<std::string> reason;
            Big5String value;
            if (holdsBreakOrTab(text)) {
                reason = "儲存格不可含定位或換行字元";
            } else {
                EncodeError error;
                if (std::optional<Big5String> big5 = big5::fromUtf8(text, &error)) {
                    value = std::move(*big5);
                    reason = CheckCell(grid.kind(), at, value);
                } else {
                    reason = "含有 Big5 無法表示的字元" + error.describe();
                }
            }
            if (reason) {
                out.refused.push_back({target, at, *reason});
                // The value may already hold converted text that CheckCell refused. Emptying it
                // makes the write below clear the cell, so neither the refused text nor the old
                // content stays.
                value = Big5String();
            }
            grid.setCell(at, target, std::move(value));
        }
    }
    // No cell was written: the range is set to the empty one, 0 to -1, instead of the start
    // values.
    if (out.lastCol < out.firstCol) {
        out.firstCol = 0;
        out.lastCol = -1;
    }
    return out;
}

std::optional<std::string> RefusedCellsMessage(GridKind kind, const std::vector<RefusedCell>& refused) {
    if (refused.empty()) {
        return std::nullopt;
    }
    std::string message = "下列儲存格未填入，已留空：";
    // A long list is cut so the box stays on the screen; the count says the rest.
    constexpr std::size_t kShown = 20;
    for (std::size_t i = 0; i < refused.size() && i < kShown; ++i) {
        const RefusedCell& cell = refused[i];
        // Rows already count from 1, while columns count from 0 and are shifted for the reader.
        message += "\n第 " + std::to_string(cell.row) + " 列 第 " + std::to_string(cell.col + 1) + " 欄";
        const std::string name = caption(kind, cell.col);
        if (!name.empty()) {
            message += "（" + name + "）";
        }
        message += "：" + cell.reason;
    }
    if (refused.size() > kShown) {
        // With 23 refused cells, 20 are listed and this line counts the other 3.
        message += "\n… 另有 " + std::to_string(refused.size() - kShown) + " 格";
    }
    return message;
}

std::string CopyBlock(const ProductGrid& grid, int firstCol, int firstRow, int lastCol, int lastRow) {
    // The rectangle is cut to the data cells; one that lies wholly outside them gives empty text.
    firstCol = std::max(firstCol, 0);
    lastCol = std::min(lastCol, grid.columnCount() - 1);
    firstRow = std::max(firstRow, 1);
    lastRow = std::min(lastRow, grid.dataRowCount());
    std::string out;
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = firstCol; c <= lastCol; ++c) {
            if (c > firstCol) {
                out += '\t';
            }
            const std::string text = big5::toUtf8(grid.cell(c, r));
            // A leading quote would be read as the start of a quoted cell, so such a cell is
            // quoted; a quote further in can stand as it is.
            if (holdsBreakOrTab(text) || (!text.empty() && text.front() == '"')) {
                out += quoted(text);
            } else {
                out += text;
            }
        }
        out += '\n';
    }
    return out;
}

// A byte order mark settles the matter at once. Without one, text that is valid UTF-8 is taken as
// such, plain ASCII included; a Big5 pair such as A4 40 fails because A4 cannot begin a UTF-8
// character.
std::string DecodeListFile(std::string_view bytes) {
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (bytes.substr(0, kBom.size()) == kBom) {
        return std::string(bytes.substr(kBom.size()));
    }
    if (isValidUtf8(bytes)) {
        return std::string(bytes);
    }
    return big5::toUtf8(Big5String(std::string(bytes)));
}

ListFile ReadListFile(GridKind kind, std::string_view bytes) {
    ListFile file;
    file.rows = ParseTextTable(DecodeListFile(bytes));
    if (file.rows.empty()) {
        return file;
    }
    const std::vector<std::string>& first = file.rows.front();
    ColumnMapping mapping;
    int captions = 0;
    bool others = false;
    for (const std::string& cell : first) {
        const std::string name = trimmed(cell);
        int found = -1;
        for (int c = 0; c < gridColumnCount(kind); ++c) {
            if (name == caption(kind, c)) {
                found = c;
                break;
            }
        }
        // Counts recognised captions and notes any other filled cell; blank cells count as
        // neither. One caption among blanks makes a header, one caption beside "ABC" is data.
        captions += found >= 0 ? 1 : 0;
        others = others || (found < 0 && !name.empty());
        mapping.push_back(found);
    }
    // A caption beside data is data ("品名" may be a product's name); two
    // captions make a header even beside a column of the file's own.
    if (captions >= 2 || (captions == 1 && !others)) {
        // The header must go, or PasteTable would write the captions as a product line. A file of
        // nothing but a header therefore ends with no rows.
        file.rows.erase(file.rows.begin());
        file.mapping = std::move(mapping);
    }
    return file;
}

std::string WriteListFile(const ProductGrid& grid) {
    std::string out = "\xEF\xBB\xBF";
    const auto put = [&out](const std::string& text, bool first) {
        if (!first) {
            out += ',';
        }
        // The comma is the separator here, so it forces quotes, as it does not in CopyBlock.
        if (text.find_first_of(",\"\r\n") != std::string::npos) {
            out += quoted(text);
        } else {
            out += text;
        }
    };
    for (int c = 0; c < grid.columnCount(); ++c) {
        put(caption(grid.kind(), c), c == 0);
    }
    out += "\r\n";
    for (int r = 1; r <= grid.dataRowCount(); ++r) {
        for (int c = 0; c < grid.columnCount(); ++c) {
            put(big5::toUtf8(grid.cell(c, r)), c == 0);
        }
        out += "\r\n";
    }
    return out;
}

}  // namespace kva
