#pragma once
// What the save command checks before it writes a case file, as data: the save
// stops at the first finding, kvatool check reports them all.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/case_kind.h"
#include "model/case_record.h"
#include "model/product_grid.h"

namespace kva {

/// A header field that fails a check: its record name ("ApplicantId", "NoticeNo", ...) and the
/// message (UTF-8).
struct FieldFinding {
    const char* field;
    std::string message;
};

/// The required fields of the record's kind, in the save's order; every
/// failing one, each with its message (UTF-8). The four notice parts share
/// one message, given once.
std::vector<FieldFinding> RequiredFieldFindings(const CaseRecord& record);
/// The messages of RequiredFieldFindings.
std::vector<std::string> RequiredFieldFailures(const CaseRecord& record);

/// Header values a case file cannot hold: a line break would shift every later
/// line. Only the Extension reason may hold line breaks. One message per field,
/// naming it.
std::vector<FieldFinding> HeaderFormatFindings(const CaseRecord& record);
/// The messages of HeaderFormatFindings.
std::vector<std::string> HeaderFormatFailures(const CaseRecord& record);

/// A product cell that fails a check, by its data row (1..) and column (0..).
struct CellFinding {
    int row = 0;
    int col = 0;
    std::string message;  ///< UTF-8
};

/// Cells a case file cannot hold: containing "#&", exactly "***" or a line
/// break. Only the columns the kind's file stores are looked at.
std::vector<CellFinding> CellFormatFailures(CaseKind kind, const ProductGrid& grid);
/// The same for one row (`cells`: the stored columns), appended to `out`.
void AppendCellFormatFailures(CaseKind kind, int row, std::span<const std::string_view> cells,
                              std::vector<CellFinding>& out);

/// The product windows' cell rules (CheckCell) over every stored cell.
std::vector<CellFinding> CellRuleFailures(CaseKind kind, const ProductGrid& grid);
/// The same for one row, appended to `out`.
void AppendCellRuleFailures(CaseKind kind, int row, std::span<const std::string_view> cells,
                            std::vector<CellFinding>& out);

/// "第3筆第2欄(CCC.CODE)": where a cell is, as messages name it.
std::string CellPlace(const ProductGrid& grid, int row, int col);
std::string CellPlace(GridKind grid, int row, int col);

}  // namespace kva
