/*
 * Gathers what stands in the way of storing a case: empty required fields, header values and
 * product cells the line-based file cannot carry, and cells that break the product windows' rules.
 * Header checks read a CaseRecord and return findings, which RequiredFieldFailures and
 * HeaderFormatFailures reduce to bare messages. Cell checks work on one row of views at a time, so
 * a grid walked by overRows and a single row handed in by a caller go through the same helpers.
 * Nothing here changes the case, and an empty result means the check passed.
 */
#include "casefile/case_checks.h"

#include "casefile/case_file.h"
#include "model/main_screen.h"

namespace kva {

namespace {

// A lone CR counts as well as a lone LF.
bool holdsLineBreak(const Big5String& text) {
    return text.bytes().find_first_of("\r\n") != std::string::npos;
}

// Any value other than 1, 0 included, gets the second wording.
const char* idMessage(int idKind) {
    return idKind == 1 ? "申請人身份證號為必須輸入欄位!!" : "申請人統一編號為必須輸入欄位!!";
}

}  // namespace

std::vector<FieldFinding> RequiredFieldFindings(const CaseRecord& r) {
    std::vector<FieldFinding> out;
    // Appends in call order, so the sequence of calls below fixes which finding comes first, and
    // that is the one the save shows.
    auto need = [&](bool filled, const char* field, const char* message) {
        if (!filled) out.push_back({field, message});
    };
    need(!r.text(Field::ApplicantName).empty(), "ApplicantName", "申請人為必須輸入欄位!!");
    if (r.kind == CaseKind::Exemption) {
        need(!r.text(Field::ApplicantId).empty(), "ApplicantId", idMessage(r.item(Field::IdKind)));
        need(!r.text(Field::ApplicantAddress).empty(), "ApplicantAddress", "申請人住址為必須輸入欄位!!");
        need(!r.text(Field::ApplicantPhone).empty(), "ApplicantPhone", "申請人聯絡電話為必須輸入欄位!!");
        need(!r.text(Field::ContactPerson).empty(), "ContactPerson", "連絡人為必須輸入欄位!!");
        // Origin 0 needs a declaration number; with another origin an empty number passes.
        need(r.item(Field::Origin) != 0 || !r.text(Field::ImportDeclarationNo).empty(), "ImportDeclarationNo",
             "進口報單號碼為必須輸入欄位!!");
        need(r.item(Field::Usage) != 0, "Usage", "用途必須勾選一項!!");
        // Only usage 4 asks for the assembled product. With usage 0 the check above reports the
        // missing choice and this one passes, so one omission gives one finding.
        need(r.item(Field::Usage) != 4 || !r.text(Field::AssembledProduct).empty(), "AssembledProduct",
             "組裝後產品必須輸入!!");
        return out;
    }
    // The keyed parts of the notice number: positions 3-4, 5, 8 and 9-13.
    const bool noticeFilled = !r.text(Field::NoticePart2).empty() && !r.text(Field::NoticePart1a).empty() &&
                              !r.text(Field::NoticePart1b).empty() && !r.text(Field::NoticePart5).empty();
    need(noticeFilled, "NoticeNo", "免驗通知單為必須輸入欄位!!");
    need(!r.text(Field::ApplicantId).empty(), "ApplicantId", idMessage(r.item(Field::IdKind)));
    need(!r.text(Field::ApplicantAddress).empty(), "ApplicantAddress", "申請人住址為必須輸入欄位!!");
    need(!r.text(Field::ApplicantPhone).empty(), "ApplicantPhone", "申請人聯絡電話為必須輸入欄位!!");
    need(!r.text(Field::ContactPerson).empty(), "ContactPerson", "連絡人為必須輸入欄位!!");
    return out;
}

std::vector<FieldFinding> HeaderFormatFindings(const CaseRecord& r) {
    // Every value the kind's file holds on one line of its own, in file order.
    std::vector<FieldFinding> out;
    for (const OneLineValue& v : OneLineHeaderValues(r)) {
        if (holdsLineBreak(v.value)) {
            out.push_back({fieldName(v.field), std::string(fieldLabel(v.field, r.item(Field::IdKind))) +
                                                   "欄位含有換行字元,無法存入檔案!!"});
        }
    }
    return out;
}

namespace {

// Takes the findings by value so their messages can be moved out; the order is kept and the field
// names are dropped.
std::vector<std::string> messagesOf(std::vector<FieldFinding> findings) {
    std::vector<std::string> out;
    for (FieldFinding& f : findings) {
        out.push_back(std::move(f.message));
    }
    return out;
}

}  // namespace

std::vector<std::string> RequiredFieldFailures(const CaseRecord& r) {
    return messagesOf(RequiredFieldFindings(r));
}

std::vector<std::string> HeaderFormatFailures(const CaseRecord& r) {
    return messagesOf(HeaderFormatFindings(r));
}

// col counts from 0 and is shown from 1, but it indexes the column table unshifted, so it must lie
// within gridColumns(grid).
std::string CellPlace(GridKind grid, int row, int col) {
    return "第" + std::to_string(row) + "筆第" + std::to_string(col + 1) + "欄(" +
           gridColumns(grid)[static_cast<std::size_t>(col)].headerUtf8 + ")";
}

std::string CellPlace(const ProductGrid& grid, int row, int col) {
    return CellPlace(grid.kind(), row, col);
}

namespace {

// Why a case file cannot hold the cell, or null: "#&" ends a cell, "***" is
// read back as an empty one, a line break ends the line. One pass over the
// bytes finds the first and the third.
const char* formatProblem(std::string_view s) {
    // Remembered rather than returned at once, because a later "#&" takes precedence: a cell with
    // a line feed and then "#&" is reported for the "#&".
    bool lineBreak = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Unsigned, since a Big5 lead byte held as a negative char would fail the comparison below
        // and lose the shortcut.
        const auto c = static_cast<unsigned char>(s[i]);
        if (c > '&') {
            continue;  // neither '#' nor a line break: most bytes
        }
        // The bound keeps s[i + 1] inside the view, so a '#' as the last byte is no match.
        if (c == '#' && i + 1 < s.size() && s[i + 1] == '&') {
            return "含有#&字元";
        }
        lineBreak = lineBreak || c == '\r' || c == '\n';
    }
    // Compared as a whole, so "****" and "a***" pass.
    if (s == std::string_view("***")) {
        return "內容為***";
    }
    return lineBreak ? "含有換行字元" : nullptr;
}

// Each data row of the grid as views of its stored cells.
template <typename EachRow>
std::vector<CellFinding> overRows(CaseKind kind, const ProductGrid& grid, EachRow each) {
    std::vector<CellFinding> out;
    // One buffer serves every row. Its views point into the grid's cells, so a callback copies
    // whatever it keeps.
    std::vector<std::string_view> cells(static_cast<std::size_t>(storedColumnCount(kind)));
    // Data rows count from 1. Findings come out by row, then by column.
    for (int row = 1; row <= grid.dataRowCount(); ++row) {
        const ProductGrid::Row& inGrid = grid.dataRow(row);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            cells[c] = inGrid[c].bytes();
        }
        each(row, cells, out);
    }
    return out;
}

// Gives at most one problem per cell but goes on to the next column, so a row can add several
// findings.
void formatFailures(GridKind grid, int row, std::span<const std::string_view> cells, std::vector<CellFinding>& out) {
    for (std::size_t col = 0; col < cells.size(); ++col) {
        if (const char* problem = formatProblem(cells[col])) {
            const int c = static_cast<int>(col);
            out.push_back({row, c, "產品資料" + CellPlace(grid, row, c) + problem + ",無法存入檔案!!"});
        }
    }
}

// The message is stored as CheckCell words it, with no cell place added; row and col carry that.
void ruleFailures(GridKind grid, int row, std::span<const std::string_view> cells, std::vector<CellFinding>& out) {
    for (std::size_t col = 0; col < cells.size(); ++col) {
        const int c = static_cast<int>(col);
        if (auto message = CheckCell(grid, c, cells[col])) {
            out.push_back({row, c, std::move(*message)});
        }
    }
}

}  // namespace

// The caller holds a row and no grid, so the grid kind that names the columns is derived from the
// case kind.
void AppendCellFormatFailures(CaseKind kind, int row, std::span<const std::string_view> cells,
                              std::vector<CellFinding>& out) {
    formatFailures(MainScreen::gridOf(kind), row, cells, out);
}

// kind sets how many columns are read and grid.kind() names them, so the two must belong together.
std::vector<CellFinding> CellFormatFailures(CaseKind kind, const ProductGrid& grid) {
    return overRows(kind, grid, [&](int row, std::span<const std::string_view> cells, std::vector<CellFinding>& out) {
        formatFailures(grid.kind(), row, cells, out);
    });
}

void AppendCellRuleFailures(CaseKind kind, int row, std::span<const std::string_view> cells,
                            std::vector<CellFinding>& out) {
    ruleFailures(MainScreen::gridOf(kind), row, cells, out);
}

std::vector<CellFinding> CellRuleFailures(CaseKind kind, const ProductGrid& grid) {
    return overRows(kind, grid, [&](int row, std::span<const std::string_view> cells, std::vector<CellFinding>& out) {
        ruleFailures(grid.kind(), row, cells, out);
    });
}

}  // namespace kva
