#pragma once
// Small cases for the printing tests: a screen with a filled tab of one kind
// and n recognisable product lines.

#include <memory>
#include <string>

#include "common/big5.h"
#include "model/main_screen.h"
#include "model/user_prompts.h"
#include "tests/support/big5_text.h"

namespace kva::test {

struct PrintCase {
    ScriptedPrompts prompts;
    MainScreen screen{prompts};
};

/// The applicant and the kind's own fields, all filled; the shown tab is `kind`.
inline void fillHeader(MainScreen& s, CaseKind kind) {
    s.showTab(kind);
    auto set = [&](Field f, const char* utf8) { s.setText(*fieldControl(kind, f), b5(utf8)); };
    set(Field::ApplicantId, "12345678");
    set(Field::ApplicantName, "測試貿易股份有限公司");
    set(Field::ApplicantAddress, "台北市中正區重慶南路一段100號");
    set(Field::ApplicantPhone, "02-23456789");
    set(Field::ContactPerson, "王小明");
    set(Field::ImportDeclarationNo, "CX12345ABCD67890");
    if (kind == CaseKind::Exemption) {
        s.setChecked(Control::CheckBox1, true);
        s.setChecked(Control::CheckBox4, true);
        s.setText(Control::Edit6, b5("發票影本"));
        s.setChecked(Control::RadioButton4, true);
        s.setText(Control::Edit5, b5("伺服器"));
        return;
    }
    const NoticeControls n = noticeControls(kind);
    s.setText(n.part2, b5("AB"));
    s.setText(n.part1a, b5("3"));
    s.setText(n.part1b, b5("9"));
    s.setText(n.part5, b5("12345"));
    if (kind == CaseKind::Extension) {
        s.setText(Control::Kv3Memo1, b5("貨物存放於基隆港第三號倉庫"));
    }
}

/// n product lines in the kind's grid (0 removes every row); line i has item i
/// and a name ending in i.
inline void fillProducts(MainScreen& s, CaseKind kind, int n) {
    ProductGrid& g = s.gridFor(kind);
    g.setRowCount(n + 1);
    for (int i = 1; i <= n; ++i) {
        const std::string no = std::to_string(i);
        switch (g.kind()) {
            case GridKind::ExemptionProducts:
                g.setDataRow(i, {Big5String::ascii(no), b5("8471300000"), b5("筆記型電腦") + Big5String::ascii(no),
                                 b5("15吋"), b5("NB-") + Big5String::ascii(no), b5("10"), b5("PCE")});
                break;
            case GridKind::WriteOffProducts:
                g.setDataRow(i, {Big5String::ascii(no), b5("A1"), b5("筆記型電腦") + Big5String::ascii(no),
                                 b5("AB/12/345/6789/12345"), b5("DOC") + Big5String::ascii(no), b5("5"), b5("1")});
                break;
            case GridKind::UseChangeProducts:
                g.setDataRow(i, {Big5String::ascii(no), b5("A1"), b5("筆記型電腦") + Big5String::ascii(no), b5("3"),
                                 b5("展覽用"), b5("參展後留用")});
                break;
        }
    }
}

inline std::unique_ptr<PrintCase> makeCase(CaseKind kind, int products) {
    auto c = std::make_unique<PrintCase>();
    fillHeader(c->screen, kind);
    if (kind != CaseKind::Extension) {
        fillProducts(c->screen, kind, products);
    }
    return c;
}

}  // namespace kva::test
