/*
 * Tests a case before it is written and returns what fails as a list of findings, leaving the
 * record and the grid unchanged. The header checks read a CaseRecord, and the two functions that
 * return plain strings run them and keep only the messages. The cell checks walk a grid's data
 * rows through overRows, while the Append functions run the same row code for a caller that has a
 * single row. Findings come in a fixed order, which matters because the save command shows just
 * the first message. An empty list means the check found nothing.
 */
#include "casefile/case_checks.h"

#include "casefile/case_file.h"
#include "model/main_screen.h"

namespace kva {

namespace {

// A CR or an LF alone is enough. Searching single bytes works on Big5 because its trail bytes
// start at 0x40, so half of a character cannot look like a line break.
bool holdsLineBreak(const Big5String& text) {
    return text.bytes().find_first_of("\r\n") != std::string::npos;
}

// Only idKind 1 selects the first message; any other value, 0 included, gets the second.
const char* idMessage(int idKind) {
    return idKind == 1 ? "申請人身份證號為必須輸入欄位!!" : "申請人統一編號為必須輸入欄位!!";
}

}  // namespace

std::vector<FieldFinding> RequiredFieldFindings(const CaseRecord& r) {
    std::vector<FieldFinding> out;
    // Each condition passed in states what must hold, and a finding is added when it does not. The
    // order of the calls is the order of the findings.
    auto need = [&](bool filled, const char* field, const char* message) {
        if (!filled) out.push_back({field, message});
    };
    need(!r.applicantName.empty(), "ApplicantName", "申請人為必須輸入欄位!!");
    if (r.kind == CaseKind::Exemption) {
        need(!r.applicantId.empty(), "ApplicantId", idMessage(r.idKind));
        need(!r.applicantAddress.empty(), "ApplicantAddress", "申請人住址為必須輸入欄位!!");
        need(!r.applicantPhone.empty(), "ApplicantPhone", "申請人聯絡電話為必須輸入欄位!!");
        need(!r.contactPerson.empty(), "ContactPerson", "連絡人為必須輸入欄位!!");
        // The declaration number is required only while origin is 0; with any other origin it may
        // stay empty.
        need(r.origin != 0 || !r.importDeclarationNo.empty(), "ImportDeclarationNo", "進口報單號碼為必須輸入欄位!!");
        need(r.usage != 0, "Usage", "用途必須勾選一項!!");
        // Only usage 4 needs the assembled product. With usage 0 the line above reports and this
        // one passes, so one missing choice gives one message.
        need(r.usage != 4 || !r.assembledProduct.empty(), "AssembledProduct", "組裝後產品必須輸入!!");
        return out;
    }
    // The keyed parts of the notice number: positions 3-4, 5, 8 and 9-13.
    const bool noticeFilled = !r.noticeParts[1].empty() && !r.noticeParts[2].empty() && !r.noticeParts[4].empty() &&
                              !r.noticeParts[5].empty();
    // Parts 0 and 3 are not tested, so an empty value there is not reported.
    need(noticeFilled, "NoticeNo", "免驗通知單為必須輸入欄位!!");
    need(!r.applicantId.empty(), "ApplicantId", idMessage(r.idKind));
    need(!r.applicantAddress.empty(), "ApplicantAddress", "申請人住址為必須輸入欄位!!");
    need(!r.applicantPhone.empty(), "ApplicantPhone", "申請人聯絡電話為必須輸入欄位!!");
    need(!r.contactPerson.empty(), "ContactPerson", "連絡人為必須輸入欄位!!");
    return out;
}

std::vector<FieldFinding> HeaderFormatFindings(const CaseRecord& r) {
    // Every value the kind's file holds on one line of its own, in file order.
    std::vector<FieldFinding> out;
    for (const OneLineValue& v : OneLineHeaderValues(r)) {
        if (holdsLineBreak(v.value)) {
            out.push_back(
                {fieldName(v.field), std::string(fieldLabel(v.field, r.idKind)) + "欄位含有換行字元,無法存入檔案!!"});
        }
    }
    return out;
}

namespace {

// Takes the findings by value so that the messages can be moved out; their order and number stay
// the same.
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

// The row already counts from 1 and is printed as it is, while the column counts from 0 and is
// printed plus one. The column also indexes gridColumns unchecked, so it must exist in that grid.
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
const char* formatProblem(const Big5String& text) {
    const std::string_view s = text.bytes();
    bool lineBreak = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Where char is signed, Big5 bytes from 0x80 up would be negative and fail the test below;
        // as unsigned values they are skipped like letters.
        const auto c = static_cast<unsigned char>(s[i]);
        if (c > '&') {
            continue;  // neither '#' nor a line break: most bytes
        }
        // Returns at once, so "#&" takes precedence over a line break seen earlier in the cell. A
        // '#' as the last byte is accepted.
        if (c == '#' && i + 1 < s.size() && s[i + 1] == '&') {
            return "含有#&字元";
        }
        lineBreak = lineBreak || c == '\r' || c == '\n';
    }
    // Only the exact three bytes count; "****" passes.
    if (s == std::string_view("***")) {
        return "內容為***";
    }
    return lineBreak ? "含有換行字元" : nullptr;
}

// Calls each for rows 1 to dataRowCount() and lets it append to one shared list, so findings come
// out by row, then by column.
template <typename EachRow>
std::vector<CellFinding> overRows(const ProductGrid& grid, EachRow each) {
    std::vector<CellFinding> out;
    for (int row = 1; row <= grid.dataRowCount(); ++row) {
        each(row, grid.dataRow(row), out);
    }
    return out;
}

}  // namespace

namespace {

void formatFailures(CaseKind kind, GridKind grid, int row, const ProductGrid::Row& cells,
                    std::vector<CellFinding>& out) {
    // The cells are indexed without a check, so a row must have at least this many. A cell yields
    // one finding at most, even with several problems.
    const int stored = storedColumnCount(kind);
    for (int col = 0; col < stored; ++col) {
        if (const char* problem = formatProblem(cells[static_cast<std::size_t>(col)])) {
            out.push_back({row, col, "產品資料" + CellPlace(grid, row, col) + problem + ",無法存入檔案!!"});
        }
    }
}

void ruleFailures(CaseKind kind, GridKind grid, int row, const ProductGrid::Row& cells, std::vector<CellFinding>& out) {
    const int stored = storedColumnCount(kind);
    for (int col = 0; col < stored; ++col) {
        if (auto message = CheckCell(grid, col, cells[static_cast<std::size_t>(col)])) {
            out.push_back({row, col, std::move(*message)});
        }
    }
}

}  // namespace

// With only a row at hand, the grid for the column titles is derived from the case kind.
void AppendCellFormatFailures(CaseKind kind, int row, const ProductGrid::Row& cells, std::vector<CellFinding>& out) {
    formatFailures(kind, MainScreen::gridOf(kind), row, cells, out);
}

// The kind decides how many columns are checked and the grid supplies the titles, so the two must
// belong together.
std::vector<CellFinding> CellFormatFailures(CaseKind kind, const ProductGrid& grid) {
    return overRows(grid, [&](int row, const ProductGrid::Row& cells, std::vector<CellFinding>& out) {
        formatFailures(kind, grid.kind(), row, cells, out);
    });
}

void AppendCellRuleFailures(CaseKind kind, int row, const ProductGrid::Row& cells, std::vector<CellFinding>& out) {
    ruleFailures(kind, MainScreen::gridOf(kind), row, cells, out);
}

std::vector<CellFinding> CellRuleFailures(CaseKind kind, const ProductGrid& grid) {
    return overRows(grid, [&](int row, const ProductGrid::Row& cells, std::vector<CellFinding>& out) {
        ruleFailures(kind, grid.kind(), row, cells, out);
    });
}

}  // namespace kva
