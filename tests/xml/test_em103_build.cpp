// The EM103 document: byte for byte against hand-written fixtures, the codes,
// the product groups per kind, escaping checked by a real XML parser.
#include "tests/support/em103_cases.h"

namespace kva::test {
namespace {

Big5String build(const MainScreen& s, LocalDateTime t = {2024, 5, 6, 7, 8, 9}) {
    return BuildEm103Document(s, FixedClock(t)).text;
}

/// The run of one element (start tag to end tag) in a document.
Big5String element(const Big5String& doc, const std::string& name) {
    const Big5String start = b5("<" + name + ">"), end = b5("</" + name + ">");
    const std::size_t a = doc.find(start);
    const std::size_t b = doc.find(end, a == std::string::npos ? 0 : a);
    if (a == std::string::npos || b == std::string::npos) return Big5String::ascii("(missing)");
    return doc.substr(a, b + end.size() - a);
}

TEST(Em103Build, EachKindMatchesItsFixtureByteForByte) {
    for (const DocumentCase& f : documentCases()) {
        SCOPED_TRACE(f.file);
        ScriptedPrompts prompts;
        MainScreen screen(prompts);
        f.key(screen);
        const Em103Document doc = BuildEm103Document(screen, FixedClock(f.time));
        EXPECT_EQ(doc.text, readFixture(f.file));
        EXPECT_EQ(doc.serial, MessageSerialOf(f.time));
        EXPECT_TRUE(prompts.shown.empty());
    }
}

TEST(Em103Build, FixturesAndDocumentsWithMarkupInValuesAreWellFormed) {
    for (const DocumentCase& f : documentCases()) {
        EXPECT_TRUE(wellFormed(readFixture(f.file), f.file)) << f.file;
    }
    // & < > in every kind of value: header, notice-free Exemption fields, cells.
    ScriptedPrompts prompts;
    MainScreen s(prompts);
    keyExemption(s);
    setText(s, Control::Edit1, "A&B<C>D &amp; ]]>");
    setText(s, Control::Edit2, "<RECORD>");
    setText(s, Control::Edit7, "&lt;");
    setText(s, Control::Edit6, "x</其他說明>y");
    s.grid(GridKind::ExemptionProducts).setCell(2, 1, b5("<品名>&"));
    const Big5String doc = build(s);
    EXPECT_TRUE(wellFormed(doc, "markup"));
    EXPECT_EQ(element(doc, "中文名稱"), b5("<中文名稱>A&amp;B&lt;C&gt;D &amp;amp; ]]&gt;</中文名稱>"));
    EXPECT_EQ(element(doc, "受理單位"), b5("<受理單位>&amp;lt;</受理單位>"));
    EXPECT_EQ(element(doc, "品名"), b5("<品名>&lt;品名&gt;&amp;</品名>"));

    // The same for the six-column kinds.
    MainScreen u(prompts);
    keyUseChange(u);
    u.grid(GridKind::UseChangeProducts).setCell(5, 2, b5("a>b<c&"));
    EXPECT_TRUE(wellFormed(build(u), "markup_usechange"));
}

TEST(Em103Build, WriteOffHasNoDocumentButASerial) {
    ScriptedPrompts prompts;
    MainScreen s(prompts);
    s.showTab(CaseKind::WriteOff);
    setText(s, Control::Kv2Edit1, "核銷公司");
    const Em103Document doc = BuildEm103Document(s, FixedClock({2025, 10, 11, 12, 13, 14}));
    EXPECT_TRUE(doc.text.empty());
    EXPECT_EQ(doc.serial, "20251011121314");
}

TEST(Em103Build, UsageCodes) {
    // Buttons 1..6 and none; the message codes differ from the usage numbers.
    const std::pair<int, const char*> cases[] = {{1, "1"}, {2, "2"}, {3, "3"}, {4, "6"}, {5, "4"}, {6, "5"}, {0, "5"}};
    for (auto [usage, code] : cases) {
        ScriptedPrompts prompts;
        MainScreen s(prompts);
        if (usage) s.setChecked(usageButton(usage), true);
        EXPECT_EQ(element(build(s), "用途別"), b5(std::string("<用途別>") + code + "</用途別>")) << usage;
    }
}

// Written in pieces, a document is the one built whole: each fixture, and a
// long case over many pieces; a refused piece stops the writing.
TEST(Em103Build, DocumentWrittenInPiecesIsTheDocumentBuiltWhole) {
    for (const DocumentCase& f : documentCases()) {
        SCOPED_TRACE(f.file);
        ScriptedPrompts prompts;
        MainScreen screen(prompts);
        f.key(screen);
        std::string pieces;
        EXPECT_TRUE(WriteEm103Document(screen, MessageSerialOf(f.time), [&](std::string_view piece) {
            pieces += piece;
            return true;
        }));
        EXPECT_EQ(pieces, readFixture(f.file).bytes());
    }
    ScriptedPrompts prompts;
    MainScreen s(prompts);
    s.showTab(CaseKind::Exemption);
    std::vector<std::vector<std::string>> rows(3000, {"12", "8471300000", "a&b<c>", "spec", "model", "10", "PCS"});
    setRows(s.gridFor(CaseKind::Exemption), rows);
    const Big5String whole = build(s);
    std::string pieces;
    int calls = 0;
    EXPECT_TRUE(WriteEm103Document(s, MessageSerialOf({2024, 5, 6, 7, 8, 9}), [&](std::string_view piece) {
        pieces += piece;
        ++calls;
        return true;
    }));
    EXPECT_EQ(pieces, whole.bytes());
    EXPECT_GT(calls, 2);
    calls = 0;
    EXPECT_FALSE(WriteEm103Document(s, MessageSerialOf({2024, 5, 6, 7, 8, 9}), [&](std::string_view) {
        ++calls;
        return false;
    }));
    EXPECT_EQ(calls, 1);
}

TEST(Em103Build, ProductGroupsPerKind) {
    const Big5String emptyGroup =
        b5("     <報單項次></報單項次>     <CCC_Code></CCC_Code>     <品名></品名>     <規格></規格>"
           "     <型號></型號>     <內裝數量>     <數量></數量>     <單位></單位>     </內裝數量>"
           "     <變更用途></變更用途>     <變更原因></變更原因>");
    const Big5String open = b5("  <產品資料>"), close = b5("  </產品資料>");
    auto productsOf = [&](const Big5String& doc) {
        const std::size_t a = doc.find(open), b = doc.find(close);
        return doc.substr(a + open.size(), b - a - open.size());
    };
    ScriptedPrompts prompts;
    for (CaseKind kind : {CaseKind::Exemption, CaseKind::Extension, CaseKind::UseChange}) {
        SCOPED_TRACE(kindName(kind));
        MainScreen s(prompts);
        s.showTab(kind);
        // A fresh grid: one group of empty elements.
        EXPECT_EQ(productsOf(build(s)), emptyGroup);
        // A grid with its header row only: no group (Extension: still one).
        s.gridFor(kind).setRowCount(1);
        EXPECT_EQ(productsOf(build(s)), kind == CaseKind::Extension ? emptyGroup : Big5String());
        // Three lines: three groups (Extension: still one, all empty).
        setRows(s.gridFor(kind), {{"1"}, {}, {"3"}});
        const Big5String three = productsOf(build(s));
        if (kind == CaseKind::Extension) {
            EXPECT_EQ(three, emptyGroup);
        } else {
            const Big5String item = b5("<報單項次>");
            std::size_t count = 0;
            for (std::size_t p = three.find(item); p != std::string::npos; p = three.find(item, p + 1)) ++count;
            EXPECT_EQ(count, 3u);
            EXPECT_NE(three.find(b5("     <報單項次>1</報單項次>")), std::string::npos);
            EXPECT_NE(three.find(b5("</變更原因>     <報單項次></報單項次>")), std::string::npos);
        }
    }
}

TEST(Em103Build, ValuesAsKeyedAndOneLine) {
    ScriptedPrompts prompts;
    MainScreen s(prompts);
    keyExemption(s);
    setText(s, Control::Edit1, "  前後空白  ");
    s.setChecked(Control::CheckBox4, false);  // its text stays on screen but not in the message
    const Big5String doc = build(s);
    EXPECT_EQ(element(doc, "中文名稱"), b5("<中文名稱>  前後空白  </中文名稱>"));
    EXPECT_EQ(element(doc, "其他"), b5("<其他>N</其他>"));
    EXPECT_EQ(element(doc, "其他說明"), b5("<其他說明></其他說明>"));
    EXPECT_EQ(doc.find("\r"), std::string::npos);
    EXPECT_EQ(doc.find("\n"), std::string::npos);
    const std::string tail = "</RECORD></EM103>";
    ASSERT_GE(doc.size(), tail.size());
    EXPECT_EQ(doc.bytes().substr(doc.size() - tail.size()), tail);
}

TEST(Em103Build, SerialDateAndTimeAreZeroPadded) {
    ScriptedPrompts prompts;
    MainScreen s(prompts);
    s.showTab(CaseKind::UseChange);
    const Big5String doc = build(s, {987, 1, 2, 3, 4, 5});
    EXPECT_EQ(element(doc, "訊息發出序號"), b5("<訊息發出序號>09870102030405</訊息發出序號>"));
    EXPECT_EQ(element(doc, "提交申請日期"), b5("<提交申請日期>09870102</提交申請日期>"));
    EXPECT_EQ(element(doc, "提交申請時間"), b5("<提交申請時間>030405</提交申請時間>"));
    // The notice number, not the serial, for the notice kinds: here only its fixed parts.
    EXPECT_EQ(element(doc, "申請書號碼或流水號"), b5("<申請書號碼或流水號>CI01</申請書號碼或流水號>"));
}

}  // namespace
}  // namespace kva::test
