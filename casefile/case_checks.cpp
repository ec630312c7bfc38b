#include "casefile/case_checks.h"

#include "casefile/case_file.h"

namespace kva {

namespace {

bool holdsLineBreak(const Big5String& text) {
    return text.bytes().find_first_of("\r\n") != std::string::npos;
}

const char* idMessage(int idKind) {
    return idKind == 1 ? "申請人身份證號為必須輸入欄位!!" : "申請人統一編號為必須輸入欄位!!";
}

const char* idLabel(int idKind) {
    return idKind == 1 ? "身分證號" : "統一編號";
}

}  // namespace

std::vector<std::string> RequiredFieldFailures(const CaseRecord& r) {
    std::vector<std::string> out;
    auto need = [&](bool filled, const char* message) {
        if (!filled) out.emplace_back(message);
    };
    need(!r.applicantName.empty(), "申請人為必須輸入欄位!!");
    if (r.kind == CaseKind::Exemption) {
        need(!r.applicantId.empty(), idMessage(r.idKind));
        need(!r.applicantAddress.empty(), "申請人住址為必須輸入欄位!!");
        need(!r.applicantPhone.empty(), "申請人聯絡電話為必須輸入欄位!!");
        need(!r.contactPerson.empty(), "連絡人為必須輸入欄位!!");
        need(r.origin != 0 || !r.importDeclarationNo.empty(), "進口報單號碼為必須輸入欄位!!");
        need(r.usage != 0, "用途必須勾選一項!!");
        need(r.usage != 4 || !r.assembledProduct.empty(), "組裝後產品必須輸入!!");
        return out;
    }
    // The keyed parts of the notice number: positions 3-4, 5, 8 and 9-13.
    const bool noticeFilled = !r.noticeParts[1].empty() && !r.noticeParts[2].empty() && !r.noticeParts[4].empty() &&
                              !r.noticeParts[5].empty();
    need(noticeFilled, "免驗通知單為必須輸入欄位!!");
    need(!r.applicantId.empty(), idMessage(r.idKind));
    need(!r.applicantAddress.empty(), "申請人住址為必須輸入欄位!!");
    need(!r.applicantPhone.empty(), "申請人聯絡電話為必須輸入欄位!!");
    need(!r.contactPerson.empty(), "連絡人為必須輸入欄位!!");
    return out;
}

std::vector<std::string> HeaderFormatFailures(const CaseRecord& r) {
    std::vector<std::pair<const char*, const Big5String*>> fields = {{"報驗義務人", &r.applicantName}};
    Big5String notice = r.noticeNo();
    if (r.kind != CaseKind::Exemption) {
        fields.emplace_back("同意免驗通知單", &notice);
    }
    fields.emplace_back(idLabel(r.idKind), &r.applicantId);
    if (r.kind == CaseKind::WriteOff) {
        fields.emplace_back("核銷文件號碼", &r.writeOffDocNo);
    }
    fields.emplace_back("申請人住址", &r.applicantAddress);
    fields.emplace_back("聯絡電話", &r.applicantPhone);
    fields.emplace_back("進口報單號碼", &r.importDeclarationNo);
    if (r.kind == CaseKind::Exemption) {
        fields.emplace_back("組裝後產品", &r.assembledProduct);
    }
    fields.emplace_back("聯絡人", &r.contactPerson);
    if (r.kind == CaseKind::Exemption) {
        fields.emplace_back("其他檢附文件", &r.attachOtherText);
    }
    std::vector<std::string> out;
    for (const auto& [label, value] : fields) {
        if (holdsLineBreak(*value)) {
            out.push_back(std::string(label) + "欄位含有換行字元,無法存入檔案!!");
        }
    }
    return out;
}

std::string CellPlace(const ProductGrid& grid, int row, int col) {
    return "第" + std::to_string(row) + "筆第" + std::to_string(col + 1) + "欄(" +
           gridColumns(grid.kind())[static_cast<std::size_t>(col)].headerUtf8 + ")";
}

std::vector<CellFinding> CellFormatFailures(CaseKind kind, const ProductGrid& grid) {
    std::vector<CellFinding> out;
    const int stored = storedColumnCount(kind);
    for (int row = 1; row <= grid.dataRowCount(); ++row) {
        const ProductGrid::Row& cells = grid.dataRow(row);
        for (int col = 0; col < stored; ++col) {
            const Big5String& text = cells[static_cast<std::size_t>(col)];
            const char* problem = nullptr;
            if (text.find(std::string_view("#&")) != std::string::npos) {
                problem = "含有#&字元";
            } else if (text.bytes() == "***") {
                problem = "內容為***";
            } else if (holdsLineBreak(text)) {
                problem = "含有換行字元";
            }
            if (problem) {
                out.push_back({row, col, "產品資料" + CellPlace(grid, row, col) + problem + ",無法存入檔案!!"});
            }
        }
    }
    return out;
}

std::vector<CellFinding> CellRuleFailures(CaseKind kind, const ProductGrid& grid) {
    std::vector<CellFinding> out;
    const int stored = storedColumnCount(kind);
    for (int row = 1; row <= grid.dataRowCount(); ++row) {
        const ProductGrid::Row& cells = grid.dataRow(row);
        for (int col = 0; col < stored; ++col) {
            if (auto message = CheckCell(grid.kind(), col, cells[static_cast<std::size_t>(col)])) {
                out.push_back({row, col, std::move(*message)});
            }
        }
    }
    return out;
}

}  // namespace kva
