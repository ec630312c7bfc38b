#pragma once
// The cases behind the EM103 fixtures in tests/data/xml, keyed into a screen,
// and helpers shared by the EM103 tests.
#include <gtest/gtest.h>
#ifdef KVA_TEST_WITH_LIBXML2
#include <libxml/parser.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/clock.h"
#include "model/main_screen.h"
#include "tests/support/big5_text.h"
#include "tests/support/files.h"
#include "xml/em103.h"

namespace kva::test {

inline Big5String readFixture(const std::string& name) {
    const std::optional<std::string> bytes = readBytesIfPresent(dataPath("xml", name));
    EXPECT_TRUE(bytes) << name;
    return Big5String(bytes.value_or(std::string()));
}

/// Fills the data rows of a grid, replacing what it held.
inline void setRows(ProductGrid& grid, const std::vector<std::vector<std::string>>& rows) {
    grid.setRowCount(static_cast<int>(rows.size()) + 1);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            grid.setCell(static_cast<int>(c), static_cast<int>(r) + 1, b5(rows[r][c]));
        }
    }
}

inline void setText(MainScreen& s, Control c, const std::string& utf8) {
    s.setText(c, b5(utf8));
}

/// One EM103 fixture: the case keyed into a screen, the clock it was built with.
struct DocumentCase {
    const char* file;
    CaseKind kind;
    LocalDateTime time;
    std::function<void(MainScreen&)> key;
};

inline void keyExemption(MainScreen& s) {
    s.showTab(CaseKind::Exemption);
    s.setItemIndex(Control::RadioGroup1, 0);
    setText(s, Control::Edit4, "12345678");
    setText(s, Control::Edit1, "測試公司");
    setText(s, Control::Edit2, "台北市信義路1號");
    setText(s, Control::Edit3, "02-12345678");
    setText(s, Control::Kv1Connect, "王小明");
    setText(s, Control::Edit7, "TPE");
    s.setItemIndex(Control::Kv1RadioGroup, 0);
    setText(s, Control::MaskEdit1, "AB12C");
    s.setChecked(Control::CheckBox1, true);
    s.setChecked(Control::CheckBox2, true);
    s.setChecked(Control::CheckBox3, false);
    s.setChecked(Control::CheckBox4, true);
    setText(s, Control::Edit6, "樣品清單");
    s.setChecked(Control::RadioButton5, true);
    setRows(s.grid(GridKind::ExemptionProducts), {{"1", "8471.30", "筆記型電腦", "15吋", "X1", "2", "台"},
                                                  {"", "", "", "", "", "", ""},
                                                  {"3", "", "滑鼠", "", "", "10.5", "個"}});
}

inline void keyExemptionPersonal(MainScreen& s) {
    s.showTab(CaseKind::Exemption);
    s.setItemIndex(Control::RadioGroup1, 1);
    setText(s, Control::Edit4, "B223456789");
    setText(s, Control::Edit1, "張三");
    setText(s, Control::Edit2, "台中市");
    setText(s, Control::Edit3, "04-2222");
    setText(s, Control::Kv1Connect, "張三");
    setText(s, Control::Edit7, " TXG ");
    s.setItemIndex(Control::Kv1RadioGroup, 1);
    s.setChecked(Control::CheckBox3, true);
    // Text beside a cleared "other" box is not part of the message.
    setText(s, Control::Edit6, "不送");
    s.setChecked(Control::RadioButton4, true);
    setText(s, Control::Edit5, "電腦主機");
    s.grid(GridKind::ExemptionProducts).setRowCount(1);  // the header row only
}

inline void keyExtension(MainScreen& s) {
    s.showTab(CaseKind::Extension);
    setText(s, Control::Kv3Edit9, "AB");
    setText(s, Control::Kv3Edit10, "1");
    setText(s, Control::Kv3Edit11, "2");
    setText(s, Control::Kv3Edit12, "34567");
    s.setItemIndex(Control::Kv3RadioGroup1, 1);
    setText(s, Control::Kv3Edit4, "A123456789");
    setText(s, Control::Kv3Edit1, "延展公司");
    setText(s, Control::Kv3Addr, "高雄市");
    setText(s, Control::Kv3tel, "07-7654321");
    setText(s, Control::Kv3Connect, "李四");
    setText(s, Control::Edit9, "KHH");
    setText(s, Control::Kv3Memo1, "第一行\r\n第二行");
    // The write-off lines are not part of an Extension message.
    setRows(s.grid(GridKind::WriteOffProducts), {{"1", "A", "品", "", "", "3", "9"}});
}

inline void keyUseChange(MainScreen& s) {
    s.showTab(CaseKind::UseChange);
    setText(s, Control::Kv4Edit9, "ZZ");
    setText(s, Control::Kv4Edit10, "9");
    setText(s, Control::Kv4Edit11, "8");
    setText(s, Control::Kv4Edit12, "00001");
    s.setItemIndex(Control::Kv4RadioGroup1, 0);
    setText(s, Control::Kv4Edit4, "87654321");
    setText(s, Control::Kv4Edit1, "甲&乙<丙>");
    setText(s, Control::Kv4Addr, "新竹市");
    setText(s, Control::Kv4tel, "03-5555555");
    setText(s, Control::Kv4Connect, "陳五");
    setText(s, Control::Edit10, "HSZ");
    setText(s, Control::Kv4Mask, "CD34 5");
    s.setChecked(Control::CheckBox8, true);
    setRows(s.grid(GridKind::UseChangeProducts),
            {{"1", "0001", "螺絲", "100", "外銷", "訂單取消"}, {"2", "0002", "螺帽", "5.5", "內銷", "R&D"}});
}

inline const std::vector<DocumentCase>& documentCases() {
    static const std::vector<DocumentCase> cases = {
        {"exemption.xml", CaseKind::Exemption, {2024, 3, 5, 9, 7, 2}, keyExemption},
        {"exemption_personal.xml", CaseKind::Exemption, {2024, 2, 29, 23, 59, 0}, keyExemptionPersonal},
        {"extension.xml", CaseKind::Extension, {2023, 12, 31, 23, 59, 59}, keyExtension},
        {"usechange.xml", CaseKind::UseChange, {2024, 1, 1, 0, 0, 0}, keyUseChange},
    };
    return cases;
}

#ifdef KVA_TEST_WITH_LIBXML2
/// True when a real XML parser (libxml2, in this process) finds the document
/// well-formed; its complaints go to the test's output.
inline bool wellFormed(const Big5String& doc, const std::string& name) {
    xmlDocPtr parsed =
        xmlReadMemory(doc.bytes().data(), static_cast<int>(doc.size()), name.c_str(), nullptr, XML_PARSE_NONET);
    const bool ok = parsed != nullptr;
    xmlFreeDoc(parsed);
    return ok;
}
#else
/// A build without an XML parser (the Windows cross build) keeps each document
/// in <build>/tests/xml-to-check/, and the test command has the build
/// machine's parser check them after the run.
inline bool wellFormed(const Big5String& doc, const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(KVA_BINARY_DIR) / "tests" / "xml-to-check";
    std::filesystem::create_directories(dir);
    return writeBytes(dir / platform::pathFromUtf8(name + ".xml"), doc.bytes());
}
#endif

/// Every control, grid and the shown tab of two screens are the same.
inline void expectSameScreen(const MainScreen& a, const MainScreen& b) {
    EXPECT_EQ(a.currentKind(), b.currentKind());
    for (int i = 0; i < kControlCount; ++i) {
        const auto c = static_cast<Control>(i);
        EXPECT_EQ(a.text(c), b.text(c)) << controlName(c);
        EXPECT_EQ(a.checked(c), b.checked(c)) << controlName(c);
        EXPECT_EQ(a.itemIndex(c), b.itemIndex(c)) << controlName(c);
    }
    for (GridKind g : {GridKind::ExemptionProducts, GridKind::WriteOffProducts, GridKind::UseChangeProducts}) {
        ASSERT_EQ(a.grid(g).rowCount(), b.grid(g).rowCount()) << gridName(g);
        for (int r = 1; r < a.grid(g).rowCount(); ++r) {
            EXPECT_EQ(a.grid(g).dataRow(r), b.grid(g).dataRow(r)) << gridName(g) << " row " << r;
        }
    }
}

/// The header fields of a kind on two screens are the same, apart from
/// AttachImportDeclaration, which the import derives from the declaration number.
inline void expectSameHeader(const MainScreen& a, const MainScreen& b, CaseKind kind) {
    const CaseRecord x = a.record(kind), y = b.record(kind);
    EXPECT_EQ(x.item(Field::IdKind), y.item(Field::IdKind));
    EXPECT_EQ(x.text(Field::ApplicantId), y.text(Field::ApplicantId));
    EXPECT_EQ(x.text(Field::ApplicantName), y.text(Field::ApplicantName));
    EXPECT_EQ(x.text(Field::ApplicantAddress), y.text(Field::ApplicantAddress));
    EXPECT_EQ(x.text(Field::ApplicantPhone), y.text(Field::ApplicantPhone));
    EXPECT_EQ(x.text(Field::ContactPerson), y.text(Field::ContactPerson));
    EXPECT_EQ(x.text(Field::AcceptingOffice), y.text(Field::AcceptingOffice));
    EXPECT_EQ(x.text(Field::ImportDeclarationNo), y.text(Field::ImportDeclarationNo));
    if (kind == CaseKind::Exemption) {
        EXPECT_EQ(x.item(Field::Origin), y.item(Field::Origin));
        EXPECT_EQ(x.flag(Field::AttachIdentityProof), y.flag(Field::AttachIdentityProof));
        EXPECT_EQ(x.flag(Field::AttachProductionPlan), y.flag(Field::AttachProductionPlan));
        EXPECT_EQ(x.flag(Field::AttachOther), y.flag(Field::AttachOther));
        EXPECT_EQ(x.flag(Field::AttachOther) ? x.text(Field::AttachOtherText) : Big5String(),
                  y.text(Field::AttachOtherText));
        EXPECT_EQ(x.item(Field::Usage), y.item(Field::Usage));
        EXPECT_EQ(x.text(Field::AssembledProduct), y.text(Field::AssembledProduct));
    } else {
        for (const Field part : kNoticeFields) {
            EXPECT_EQ(x.text(part), y.text(part)) << fieldName(part);
        }
        EXPECT_EQ(x.text(Field::ExtensionReason), y.text(Field::ExtensionReason));
        EXPECT_EQ(x.flag(Field::SupplementaryInspection), y.flag(Field::SupplementaryInspection));
    }
}

/// The document spread over lines as another program might write it: a line
/// break and indentation by tabs before every start tag and before the end tags
/// of the containers, nothing inside a value.
inline Big5String spreadOverLines(const Big5String& doc) {
    const std::string& in = doc.bytes();
    std::string out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        // A run of blanks between a tag's ">" and the "<" of the next tag.
        if (in[i] == ' ' && i > 0 && in[i - 1] == '>') {
            std::size_t j = i;
            while (j < in.size() && in[j] == ' ') ++j;
            if (j < in.size() && in[j] == '<') {
                out += "\r\n\t";
                out.append(j - i, ' ');
                i = j - 1;
                continue;
            }
        }
        out += in[i];
    }
    return Big5String(out);
}

}  // namespace kva::test
