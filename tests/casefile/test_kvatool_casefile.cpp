// kvatool show and check, run in-process over the fixtures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "cli/command.h"
#include "model/applicant_memory.h"
#include "tests/support/case_support.h"
#include "tests/support/kvatool_run.h"

namespace kva::cli {
namespace {

using test::runKvatool;
using test::ToolRun;

std::string fx(const char* name) {
    return test::fixturePath(name).string();
}

// Counts line ends, not lines of text, so an expected count of 1 also demands that the message
// ends in a newline and holds no other.
int lineCount(const std::string& s) {
    return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

// Each comparison covers the whole of standard output, so the order of the keys, the space after
// each colon and comma and the final newline are all part of what is fixed here. The kinds differ
// in row width: seven cells for Exemption and WriteOff, six for Extension and UseChange.
TEST(KvatoolShow, JsonOfEachKind) {
    struct Case {
        const char* file;
        // Written as raw strings, so the \r\n inside ExtensionReason stands for the four
        // characters of the JSON escapes, while the "\n" after each object is a real line end.
        std::string json;
    } cases[] = {
        {"exemption.KVA", R"({"kind": "Exemption", "fields": {"IdKind": 0, "ApplicantId": "12345678", )"
                          R"("ApplicantName": "測試貿易股份有限公司", )"
                          R"("ApplicantAddress": "台北市中正區重慶南路一段122號", "ApplicantPhone": "02-23456789", )"
                          R"("ContactPerson": "王小明", )"
                          R"("AcceptingOffice": "", "Origin": 0, "ImportDeclarationNo": "AB12345CD6789012", )"
                          R"("AttachImportDeclaration": true, )"
                          R"("AttachIdentityProof": true, "AttachProductionPlan": false, "AttachOther": true, )"
                          R"("AttachOtherText": "型錄", )"
                          R"("Usage": 4, "AssembledProduct": "筆記型電腦"}, )"
                          R"("products": [["1", "8471300000", "筆記型電腦", "15吋", "NB-100", "10", "台"]]})"
                          "\n"},
        {"writeoff.KVW",
         R"({"kind": "WriteOff", "fields": {"NoticeNo": "CIAB101234567", "IdKind": 1, "ApplicantId": "A123456789", )"
         R"("ApplicantName": "成功李大同", "ApplicantAddress": "新北市板橋區文化路一段1號", )"
         R"("ApplicantPhone": "0912345678", )"
         R"("ContactPerson": "李大同", "ImportDeclarationNo": "", "AcceptingOffice": "", "WriteOffDocKind": 0, )"
         R"("WriteOffDocNo": ""}, "products": [["1", "001", "螺絲", "AB/12/345/6789/12345", "", "100", "1"], )"
         R"(["2", "002", "螺帽", "", "DOC-0001", "50.5", "2"]]})"
         "\n"},
        {"extension.KVE",
         R"({"kind": "Extension", "fields": {"NoticeNo": "CICD201578901", "IdKind": 0, "ApplicantId": "87654321", )"
         R"("ApplicantName": "測試貿易股份有限公司", "ApplicantAddress": "台北市中正區重慶南路一段122號", )"
         R"("ApplicantPhone": "02-23456789", "ContactPerson": "王小明", "ImportDeclarationNo": "AA11", )"
         R"("AcceptingOffice": "", "ExtensionReason": "因船期延誤無法如期出口\r\n申請延展三個月"}, )"
         R"("products": [["1", "001", "螺絲", "AB/12/345/6789/12345", "", "100"]]})"
         "\n"},
        {"usechange.KVU",
         R"({"kind": "UseChange", "fields": {"NoticeNo": "CIEF301357913", "IdKind": 0, "ApplicantId": "24681357", )"
         R"("ApplicantName": "陳美麗", "ApplicantAddress": "高雄市前鎮區中山二路5號", "ApplicantPhone": "07-3456789", )"
         R"("ContactPerson": "陳美麗", "ImportDeclarationNo": "", "AcceptingOffice": "", )"
         R"("SupplementaryInspection": false}, "products": [["1", "001", "螺絲", "10", "自用", "原申請用途變更"]]})"
         "\n"},
    };
    for (const Case& c : cases) {
        const ToolRun r = runKvatool({"show", "--json", fx(c.file)});
        EXPECT_EQ(r.status, kSuccess) << c.file << r.err;
        EXPECT_EQ(r.out, c.json) << c.file;
        EXPECT_TRUE(r.err.empty());
    }
}

TEST(KvatoolShow, TextAndJsonEscapes) {
    const ToolRun text = runKvatool({"show", fx("usechange.KVU")});
    EXPECT_EQ(text.status, kSuccess);
    EXPECT_NE(text.out.find("kind: UseChange (用途變更案)\n"), std::string::npos);
    EXPECT_NE(text.out.find("ApplicantName: 陳美麗\n"), std::string::npos);
    // The 1 before the colon is no cell of the row. The six cells follow it, joined by " | ", and
    // the first of them happens to be 1 as well.
    EXPECT_NE(text.out.find("  1: 1 | 001 | 螺絲 | 10 | 自用 | 原申請用途變更\n"), std::string::npos);

    test::ScratchDir dir;
    std::string bytes = test::fixture("usechange.KVU");
    // The file begins with the applicant's name, and 陳美麗 takes six bytes in Big5. The replacement
    // is also six bytes (a, quote, b, backslash, c, 0x01), so it fills the name exactly and leaves
    // the line end and everything after it in place.
    bytes.replace(0, 6, "a\"b\\c\x01");
    test::writeBytes(dir / "esc.kvu", bytes);  // the extension in any letter case
    const ToolRun json = runKvatool({"show", "--json", (dir / "esc.kvu").string()});
    EXPECT_EQ(json.status, kSuccess) << json.err;
    EXPECT_NE(json.out.find(R"("ApplicantName": "a\"b\\c\u0001")"), std::string::npos) << json.out;
}

TEST(KvatoolShow, UnusableInputExitsTwoWithOneLine) {
    test::ScratchDir dir;
    // A readable WriteOff case under a name that gives no kind. Without --kind it must be refused,
    // with a message that mentions the option; the last run of this test reads the same file with
    // --kind WriteOff, which shows that only the name stood in the way.
    test::writeBytes(dir / "case.txt", test::fixture("writeoff.KVW"));
    struct Case {
        std::vector<std::string> args;
        std::string reason;  // a part of the message
    } cases[] = {
        {{"show", "--kind", "Exemption", fx("writeoff.KVW")}, "檔案格式錯誤,無法讀取!!"},
        {{"show", (dir / "case.txt").string()}, "--kind"},
        {{"show", (dir / "absent.KVA").string()}, "absent.KVA"},
        {{"show"}, "FILE"},
        {{"show", fx("exemption.KVA"), fx("writeoff.KVW")}, "FILE"},
        {{"show", "--kind", "Nothing", fx("exemption.KVA")}, "Nothing"},
        {{"show", "--yaml", fx("exemption.KVA")}, "--yaml"},
    };
    for (const Case& c : cases) {
        const ToolRun r = runKvatool(c.args);
        EXPECT_EQ(r.status, kUnusable) << c.reason;
        // Nothing may reach standard output on these failures, so a reader of a pipe never takes
        // part of a case for the whole.
        EXPECT_TRUE(r.out.empty());
        EXPECT_EQ(lineCount(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    }
    // --kind reads a file whose name says nothing.
    const ToolRun r = runKvatool({"show", "--kind", "WriteOff", (dir / "case.txt").string()});
    EXPECT_EQ(r.status, kSuccess) << r.err;
}

TEST(KvatoolShow, NeverUsesTheApplicantMemory) {
    // The memory knows the fixture's ID under another name; kvatool shows the file's.
    const std::filesystem::path ini = ApplicantIniPath();
    std::filesystem::create_directories(ini.parent_path());
    // The ID has to equal the fixture's ApplicantId, 12345678; with another one a lookup would
    // find nothing and the test would pass without proving anything.
    const std::string memory = "[BasicInfo]\r\nTotal=1\r\n[APPLY_DATA1]\r\nNAME=REMEMBERED\r\nID=12345678\r\n";
    test::writeBytes(ini, memory);
    const ToolRun r = runKvatool({"show", fx("exemption.KVA")});
    EXPECT_NE(r.out.find("ApplicantName: 測試貿易股份有限公司"), std::string::npos);
    runKvatool({"check", fx("exemption.KVA")});
    // Compared after both show and check have run, so a write by either of them, even one that
    // only adds an entry, is caught.
    EXPECT_EQ(test::readBytes(ini), memory);
    // Later tests that use the same path must not find this entry. The checks above are EXPECT,
    // not ASSERT, so a failed one still lets the test get here.
    std::filesystem::remove(ini);
}

TEST(KvatoolCheck, ReportsEveryFindingOneALine) {
    test::ScratchDir dir;
    // An Exemption case keyed by someone else: three required fields missing
    // and three cells that break their rules.
    std::string c;
    for (const char* line : {"",
                             "2",
                             "",
                             "ADDR",
                             "",
                             "",
                             "0",
                             "0",
                             "0",
                             "0",
                             "0",
                             "0",
                             "",
                             "",
                             "1",
                             "0",
                             "0",
                             "0",
                             "0",
                             "0",
                             "",
                             "#Detail_Record#",
                             "x#&#&#&#&#&abc#&#&",
                             "1#&1234567890123#&#&#&#&#&#&"}) {
        // Each entry becomes one line ended by CRLF, the empty ones too: an empty field still
        // needs its line, or the fields after it would move up by one.
        c += std::string(line) + "\r\n";
    }
    const std::filesystem::path bad = dir / "bad.KVA";
    test::writeBytes(bad, c);
    // The second file has no findings and adds no line to the output, yet the status stays
    // kFindings: one file with findings is enough.
    const ToolRun r = runKvatool({"check", bad.string(), fx("writeoff.KVW")});
    EXPECT_EQ(r.status, kFindings) << r.err;
    const std::string p = bad.string() + ": ";
    // Nine lines, the form's six before the three of the cells, each starting with the path as it
    // was given. Cells are separated by "#&": in the first row x is cell 1 and, after four empty
    // cells, abc is cell 6, so both fail as numbers. In the second row cell 2 has 13 digits where
    // 12 are allowed.
    EXPECT_EQ(r.out, p + "申請人為必須輸入欄位!!\n" + p + "申請人身份證號為必須輸入欄位!!\n" + p +
                         "申請人聯絡電話為必須輸入欄位!!\n" + p + "連絡人為必須輸入欄位!!\n" + p +
                         "進口報單號碼為必須輸入欄位!!\n" + p + "用途必須勾選一項!!\n" + p +
                         "第1筆第1欄(報單項次): 項次必須輸入數值資料!\n" + p +
                         "第1筆第6欄(數量): 數量只能輸入數值資料!\n" + p +
                         "第2筆第2欄(CCC.CODE): CCC_Code輸入長度不可超過12位!\n");
    EXPECT_TRUE(r.err.empty());
}

TEST(KvatoolCheck, CleanFilesPassAndUnusableOnesWin) {
    const ToolRun clean = runKvatool({"check", fx("exemption.KVA"), fx("writeoff.KVW"), fx("extension.KVE"),
                                      fx("usechange.KVU"), fx("invalid_bytes.KVA")});
    EXPECT_EQ(clean.status, kSuccess) << clean.out << clean.err;
    EXPECT_TRUE(clean.out.empty());

    // The given kind goes before the one the extension implies, so the WriteOff file cannot be
    // read as an Exemption. The second file is fine and comes last, but does not bring the status
    // back to success.
    const ToolRun mixed = runKvatool({"check", "--kind", "Exemption", fx("writeoff.KVW"), fx("exemption.KVA")});
    EXPECT_EQ(mixed.status, kUnusable);
    EXPECT_EQ(lineCount(mixed.err), 1);
    EXPECT_NE(mixed.err.find("writeoff.KVW"), std::string::npos);
    // No FILE at all counts as unusable input, not as an empty list that passes.
    EXPECT_EQ(runKvatool({"check"}).status, kUnusable);
}

}  // namespace
}  // namespace kva::cli
