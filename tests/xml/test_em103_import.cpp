// Reading EM103 documents back: round trips per kind on one-line and multi-line
// documents, the value rules, the product-group loop, and refusal of texts it
// cannot place (nothing changed, never a crash or hang).
#include <random>

#include "casefile/case_commands.h"
#include "model/applicant_memory.h"

#include "tests/support/em103_cases.h"

namespace kva::test {
namespace {

namespace fs = std::filesystem;

struct Imported {
    bool placed;
    std::vector<std::string> messages;
};

// Imports with prompts of its own and gives back what was said.
Imported import(MainScreen& s, const Big5String& text) {
    UserPrompts& previous = s.prompts();
    ScriptedPrompts prompts;
    s.setPrompts(prompts);
    const bool placed = ImportEm103(s, text);
    s.setPrompts(previous);
    return {placed, prompts.messages()};
}

std::vector<std::vector<std::string>> rows(const ProductGrid& g) {
    std::vector<std::vector<std::string>> out;
    for (int r = 1; r < g.rowCount(); ++r) {
        std::vector<std::string> cells;
        for (const Big5String& c : g.dataRow(r)) cells.push_back(big5::toUtf8(c));
        out.push_back(cells);
    }
    return out;
}

// The grid lines a document of the kind brings back: the columns it carries.
std::vector<std::vector<std::string>> carriedRows(const MainScreen& s, CaseKind kind) {
    if (kind == CaseKind::Extension) return {{"", "", "", "", "", "", ""}};
    return rows(s.gridFor(kind));
}

TEST(Em103Import, FixturesGiveBackTheirCases) {
    for (const DocumentCase& f : documentCases()) {
        SCOPED_TRACE(f.file);
        ScriptedPrompts prompts;
        MainScreen keyed(prompts), read(prompts);
        f.key(keyed);
        const Imported r = import(read, readFixture(f.file));
        EXPECT_TRUE(r.placed);
        EXPECT_TRUE(r.messages.empty());
        EXPECT_EQ(read.currentKind(), f.kind);
        expectSameHeader(keyed, read, f.kind);
        if (f.kind == CaseKind::Exemption) {
            EXPECT_EQ(read.checked(Control::CheckBox1), !keyed.text(Control::MaskEdit1).empty());
        }
        // A grid left with its header row only comes back with one empty line.
        auto expected = carriedRows(keyed, f.kind);
        if (expected.empty()) expected = {{"", "", "", "", "", "", ""}};
        EXPECT_EQ(rows(read.gridFor(f.kind)), expected);
    }
}

TEST(Em103Import, ExportThenImportGivesBackTheCaseOnOneAndManyLines) {
    for (const DocumentCase& f : documentCases()) {
        for (bool spread : {false, true}) {
            SCOPED_TRACE(std::string(f.file) + (spread ? " spread over lines" : " on one line"));
            ScriptedPrompts prompts;
            MainScreen keyed(prompts), read(prompts);
            f.key(keyed);
            if (f.kind == CaseKind::UseChange) {
                // Three lines with an empty one in the middle fill rows 1, 2 and 3.
                setRows(keyed.grid(GridKind::UseChangeProducts),
                        {{"1", "A1", "品一", "1", "甲", "乙"}, {}, {" 3", "C3", "品三 ", "3.5", "丙", "&<>"}});
            }
            Big5String doc = BuildEm103Document(keyed, FixedClock(f.time)).text;
            if (spread) doc = spreadOverLines(doc);
            EXPECT_TRUE(import(read, doc).placed);
            expectSameHeader(keyed, read, f.kind);
            auto expected = carriedRows(keyed, f.kind);
            if (expected.empty()) expected = {{"", "", "", "", "", "", ""}};
            EXPECT_EQ(rows(read.gridFor(f.kind)), expected);
            // Each added line became the current one.
            EXPECT_EQ(read.gridFor(f.kind).row(), read.gridFor(f.kind).dataRowCount());
            EXPECT_EQ(read.gridFor(f.kind).col(), 0);
        }
    }
}

TEST(Em103Import, EveryUsageSurvivesExportAndImport) {
    for (int usage = 1; usage <= 6; ++usage) {
        ScriptedPrompts prompts;
        MainScreen keyed(prompts), read(prompts);
        keyExemption(keyed);
        keyed.setChecked(usageButton(usage), true);
        setText(keyed, Control::Edit5, usage == 4 ? "成品" : "");
        ASSERT_TRUE(import(read, BuildEm103Document(keyed, FixedClock({2024, 1, 1, 1, 1, 1})).text).placed);
        EXPECT_EQ(read.usage(), usage);
        EXPECT_EQ(read.text(Control::Edit5), keyed.text(Control::Edit5));
    }
}

// A document from a fixture with one element's value replaced.
Big5String withValue(const std::string& fixture, const std::string& name, const std::string& value) {
    Big5String doc = readFixture(fixture);
    const Big5String start = b5("<" + name + ">"), end = b5("</" + name + ">");
    const std::size_t a = doc.find(start), b = doc.find(end);
    EXPECT_NE(a, std::string::npos);
    EXPECT_NE(b, std::string::npos);
    return doc.substr(0, a + start.size()) + b5(value) + doc.substr(b);
}

TEST(Em103Import, UsageCodes) {
    const std::pair<const char*, int> cases[] = {{"1", 1}, {"2", 2}, {"3", 3}, {"4", 5},  {"5", 6},
                                                 {"6", 4}, {"7", 0}, {"", 0},  {" 1", 0}, {"1 ", 0}};
    for (auto [code, usage] : cases) {
        ScriptedPrompts prompts;
        MainScreen s(prompts);
        s.setChecked(Control::RadioButton2, true);  // cleared by the import first
        EXPECT_TRUE(import(s, withValue("exemption.xml", "用途別", code)).placed);
        EXPECT_EQ(s.usage(), usage) << '"' << code << '"';
    }
}

TEST(Em103Import, ValueRules) {
    ScriptedPrompts prompts;
    {
        // Entity references come back in one pass; other references stay as written.
        MainScreen s(prompts);
        import(s, withValue("exemption.xml", "中文名稱", "&amp;lt;&amp;&lt;&gt;&quot;&#65;&amp"));
        EXPECT_EQ(s.text(Control::Edit1), b5("&lt;&<>&quot;&#65;&amp"));
    }
    {
        // A business number decides the ID kind; without one the personal ID is taken.
        MainScreen s(prompts);
        import(s, withValue("exemption_personal.xml", "統一編號", "1234"));
        EXPECT_EQ(s.itemIndex(Control::RadioGroup1), 0);
        EXPECT_EQ(s.text(Control::Edit4), b5("1234"));
        MainScreen p(prompts);
        import(p, readFixture("exemption_personal.xml"));
        EXPECT_EQ(p.itemIndex(Control::RadioGroup1), 1);
        EXPECT_EQ(p.text(Control::Edit4), b5("B223456789"));
    }
    {
        // The notice number is split at its fixed positions; characters 1-2 and
        // 6-7 are not read, characters beyond 13 are ignored, short numbers
        // leave the later parts empty.
        const std::tuple<const char*, const char*, const char*, const char*, const char*> cases[] = {
            {"CIAB101234567", "AB", "1", "2", "34567"},
            {"XXcd3YY4abcdeEXTRA", "cd", "3", "4", "abcde"},
            {"CIAB1", "AB", "1", "", ""},
            {"", "", "", "", ""},
            {"CI品名1012345", "品名", "1", "2", "345"}};
        for (auto [number, p2, p1a, p1b, p5] : cases) {
            MainScreen s(prompts);
            import(s, withValue("usechange.xml", "申請書號碼或流水號", number));
            EXPECT_EQ(s.text(Control::Kv4Edit9), b5(p2)) << number;
            EXPECT_EQ(s.text(Control::Kv4Edit10), b5(p1a)) << number;
            EXPECT_EQ(s.text(Control::Kv4Edit11), b5(p1b)) << number;
            EXPECT_EQ(s.text(Control::Kv4Edit12), b5(p5)) << number;
            EXPECT_EQ(s.text(Control::Kv4Edit7), b5("CI"));
        }
    }
    {
        // The declaration number goes back into its positions (upper case, at
        // most 16); the attachment flag follows whether it holds a visible character.
        const std::tuple<const char*, const char*, bool> cases[] = {{"ab12", "AB12", true},
                                                                    {"  ", "", false},
                                                                    {"\t", nullptr, false},
                                                                    {"A  B", "A  B", true},
                                                                    {"ABCDEFGHIJKLMNOPQR", "ABCDEFGHIJKLMNOP", true}};
        for (auto [value, field, flag] : cases) {
            MainScreen s(prompts);
            import(s, withValue("exemption.xml", "進口報單", value));
            if (field) {
                EXPECT_EQ(s.text(Control::MaskEdit1), b5(field)) << value;
            }
            EXPECT_EQ(s.checked(Control::CheckBox1), flag) << value;
        }
    }
    {
        // Origin codes: "2" domestic, "1" import; anything else leaves the origin as it was.
        const std::tuple<const char*, int, int> cases[] = {
            {"2", 0, 1}, {"1", 1, 0}, {"", 1, 1}, {"9", 0, 0}, {"21", 0, 1}};
        for (auto [code, before, after] : cases) {
            MainScreen s(prompts);
            s.setItemIndex(Control::Kv1RadioGroup, before);
            import(s, withValue("exemption.xml", "進出口類別", code));
            EXPECT_EQ(s.itemIndex(Control::Kv1RadioGroup), after) << code;
        }
    }
    {
        // The flags are set exactly by "Y".
        MainScreen s(prompts);
        s.setChecked(Control::CheckBox8, true);
        import(s, withValue("usechange.xml", "補辦檢驗", "y"));
        EXPECT_FALSE(s.checked(Control::CheckBox8));
    }
}

TEST(Em103Import, FieldsAreSetAsTheUserSetsThemAndLaterOnesKeepTheDocumentsValues) {
    ScriptedPrompts prompts;
    {
        // A usage other than 4 empties and disables the assembled product; the
        // document's value is set after it all the same.
        MainScreen s(prompts);
        import(s, withValue("exemption.xml", "加工後組裝成品", "半成品"));
        EXPECT_EQ(s.usage(), 5);
        EXPECT_EQ(s.text(Control::Edit5), b5("半成品"));
        EXPECT_FALSE(s.state(Control::Edit5).enabled);
        MainScreen four(prompts);
        import(four, readFixture("exemption_personal.xml"));
        EXPECT_EQ(four.usage(), 4);
        EXPECT_TRUE(four.state(Control::Edit5).enabled);
        EXPECT_EQ(four.text(Control::Edit5), b5("電腦主機"));
        // A personal ID widens the ID box.
        EXPECT_EQ(four.state(Control::Edit4).maxLength, 10);
    }
    {
        // Clearing "other" empties its text; the text is set after it.
        MainScreen s(prompts);
        import(s, withValue("exemption_personal.xml", "其他說明", "附件"));
        EXPECT_FALSE(s.checked(Control::CheckBox4));
        EXPECT_EQ(s.text(Control::Edit6), b5("附件"));
    }
    {
        // The ID is set first: a remembered applicant is looked up, and the
        // fields set after it keep the document's values.
        const test::ScratchDir dir("kva_em103_import");
        const fs::path ini = dir / "VEXAAPP.ini";
        ApplicantMemory memory(ini);
        MainScreen keyed(prompts, &memory);
        setText(keyed, Control::Edit4, "12345678");
        for (Control c : {Control::Edit1, Control::Edit2, Control::Edit3, Control::Kv1Connect}) {
            setText(keyed, c, "記憶");
        }
        ASSERT_TRUE(memory.save(keyed, CaseKind::Exemption));
        MainScreen s(prompts, &memory);
        import(s, readFixture("exemption.xml"));
        EXPECT_EQ(s.text(Control::Edit1), b5("測試公司"));
        EXPECT_EQ(s.text(Control::Edit2), b5("台北市信義路1號"));
        EXPECT_EQ(s.text(Control::Edit3), b5("02-12345678"));
        EXPECT_EQ(s.text(Control::Kv1Connect), b5("王小明"));
    }
}

TEST(Em103Import, TheLoadCommandHandsXmlFilesToTheImport) {
    // Any letter case of ".xml" names a document; a document of another kind
    // shows its own tab, the tab the load started on stays cleared.
    const test::ScratchDir dir("kva_em103_import");
    const fs::path file = dir / "Case.Xml";
    { std::ofstream(file, std::ios::binary) << readFixture("usechange.xml").bytes(); }
    ScriptedPrompts prompts;
    MainScreen s(prompts);
    keyExemption(s);
    prompts.openFiles.push_back(file);
    RunLoadCommand(s);
    EXPECT_TRUE(prompts.messages().empty());
    EXPECT_EQ(s.currentKind(), CaseKind::UseChange);
    EXPECT_EQ(s.text(Control::Kv4Edit1), b5("甲&乙<丙>"));
    EXPECT_EQ(s.grid(GridKind::UseChangeProducts).dataRowCount(), 2);
    EXPECT_TRUE(s.text(Control::Edit1).empty());
    EXPECT_EQ(s.grid(GridKind::ExemptionProducts).dataRowCount(), 1);
}

TEST(Em103Import, AnotherKindFillsItsTabWithoutClearingIt) {
    ScriptedPrompts prompts;
    MainScreen s(prompts);
    keyExemption(s);  // the tab the load started on
    const MainScreen before = s;
    // The UseChange tab holds an older case: five lines, the cursor on line 1,
    // and a field the document does not carry.
    setRows(s.grid(GridKind::UseChangeProducts), {{"a"}, {"b"}, {"c"}, {"d"}, {"e"}});
    s.grid(GridKind::UseChangeProducts).setCursor(3, 1);
    setText(s, Control::Kv4Edit1, "舊名稱");
    s.showTab(CaseKind::Exemption);

    EXPECT_TRUE(import(s, readFixture("usechange.xml")).placed);
    EXPECT_EQ(s.currentKind(), CaseKind::UseChange);
    EXPECT_EQ(s.text(Control::Kv4Edit1), b5("甲&乙<丙>"));
    // Group 1 fills line 1; the second group's line is added below the current
    // line; the old lines beyond keep their contents.
    EXPECT_EQ(rows(s.grid(GridKind::UseChangeProducts)),
              (std::vector<std::vector<std::string>>{{"1", "0001", "螺絲", "100", "外銷", "訂單取消"},
                                                     {"2", "0002", "螺帽", "5.5", "內銷", "R&D"},
                                                     {"b", "", "", "", "", ""},
                                                     {"c", "", "", "", "", ""},
                                                     {"d", "", "", "", "", ""},
                                                     {"e", "", "", "", "", ""}}));
    // The Exemption tab is untouched.
    for (int i = 0; i < kControlCount; ++i) {
        const auto c = static_cast<Control>(i);
        if (controlInfo(c).tab == CaseKind::Exemption) {
            EXPECT_EQ(s.text(c), before.text(c)) << controlName(c);
            EXPECT_EQ(s.checked(c), before.checked(c)) << controlName(c);
        }
    }
    EXPECT_EQ(rows(s.grid(GridKind::ExemptionProducts)), rows(before.grid(GridKind::ExemptionProducts)));
}

TEST(Em103Import, DocumentWithoutGroupsEmptiesTheFirstLineOnly) {
    ScriptedPrompts prompts;
    {
        // The Extension columns are 0 to 5 of the write-off grid; column 6 and
        // the later lines keep what they held.
        MainScreen s(prompts);
        setRows(s.grid(GridKind::WriteOffProducts), {{"1", "2", "3", "4", "5", "6", "7"}, {"x"}});
        Big5String doc = readFixture("extension.xml");
        const Big5String open = b5("  <產品資料>"), close = b5("  </產品資料>");
        doc = doc.substr(0, doc.find(open) + open.size()) + doc.substr(doc.find(close));
        EXPECT_TRUE(import(s, doc).placed);
        EXPECT_EQ(
            rows(s.grid(GridKind::WriteOffProducts)),
            (std::vector<std::vector<std::string>>{{"", "", "", "", "", "", "7"}, {"x", "", "", "", "", "", ""}}));
    }
    {
        // A grid with its header row only gets its first line.
        MainScreen s(prompts);
        s.grid(GridKind::ExemptionProducts).setRowCount(1);
        EXPECT_TRUE(import(s, readFixture("exemption_personal.xml")).placed);
        EXPECT_EQ(s.grid(GridKind::ExemptionProducts).dataRowCount(), 1);
    }
}

TEST(Em103Import, TextsItCannotPlaceChangeNothing) {
    const Big5String good = readFixture("exemption.xml");
    const Big5String kindTag = b5("<申請類別>");
    const Big5String broken[] = {
        Big5String(),
        Big5String::ascii("plain text"),
        b5("<申請類別 >1</申請類別>"),                       // not the tag
        b5("<申請類別>"),                                    // no character after it
        b5("<申請類別>4</申請類別><中文名稱>x</中文名稱>"),  // no such kind
        b5("<申請類別>0</申請類別>"),
        b5("<申請類別></申請類別><申請類別>1</申請類別>"),  // the first one decides
        b5("<申請類別>甲</申請類別>"),
        b5("<申請類別>") + Big5String(std::string("\xA4", 1)),  // a lone lead byte
        Big5String(good.bytes().substr(0, good.find(kindTag) + kindTag.size())),
        withValue("exemption.xml", "申請類別", " 1"),
    };
    for (const Big5String& text : broken) {
        ScriptedPrompts prompts;
        MainScreen s(prompts), fresh(prompts);
        s.showTab(CaseKind::WriteOff);
        fresh.showTab(CaseKind::WriteOff);
        const Imported r = import(s, text);
        EXPECT_FALSE(r.placed) << ::testing::PrintToString(text);
        EXPECT_EQ(r.messages, std::vector<std::string>{kEm103FormatError});
        expectSameScreen(s, fresh);
    }
}

// Either the document is placed without a word, or it is refused with the
// format error and the screen is as it was.
void expectPlacedOrRefused(const Big5String& text) {
    ScriptedPrompts prompts;
    MainScreen s(prompts), fresh(prompts);
    const Imported r = import(s, text);
    if (r.placed) {
        EXPECT_TRUE(r.messages.empty());
        for (GridKind g : {GridKind::ExemptionProducts, GridKind::WriteOffProducts, GridKind::UseChangeProducts}) {
            const ProductGrid& grid = s.grid(g);
            EXPECT_GE(grid.dataRowCount(), 1);
            EXPECT_GE(grid.row(), 1);
            EXPECT_LE(grid.row(), grid.dataRowCount());
        }
    } else {
        EXPECT_EQ(r.messages, std::vector<std::string>{kEm103FormatError});
        expectSameScreen(s, fresh);
    }
}

TEST(Em103Import, BrokenDocumentsArePlacedOrRefused) {
    // Hand-made breakage of the parts the import reads.
    const Big5String cases[] = {
        b5("<申請類別>1"),                                   // nothing else at all
        b5("<申請類別>3<報單項次>"),                         // a group start at the very end
        b5("<申請類別>3<報單項次><報單項次><報單項次>"),     // groups without elements
        b5("<申請類別>1<報單項次>1</報單項次><CCC_Code>2"),  // no end tags, no </產品資料>
        b5("<申請類別>1</產品資料><報單項次>1</報單項次>"),  // the end before the groups
        b5("<申請類別>2<報單項次></報單項次>   </產品資料>"),
        b5("<申請類別>1<中文名稱></中文名稱><報單項次>x</報單項次>"),
        b5("<申請類別>1</中文名稱>abc<中文名稱>"),                            // end tag before start tag
        b5("<申請類別>3<品名>a</品名><報單項次>1<品名>b</報單項次></品名>"),  // tangled tags
        b5("<申請類別>3<報單項次>1</報單項次><變更原因>r<報單項次>2<CCC_Code>c</CCC_Code></變更原因>"),
        b5("<申請類別>1<數量><內裝數量></數量></內裝數量><報單項次>&amp</報單項次>"),
        b5("<申請類別>2<申請書號碼或流水號>CI甲乙丙丁戊己庚辛壬</申請書號碼或流水號>"),
        Big5String(std::string("<\xA5\xD3\xBD\xD0\xC3\xFE\xA7O>1\xA4<\xA4>\xFF\x80<")),  // raw bytes, broken characters
    };
    for (const Big5String& text : cases) {
        SCOPED_TRACE(::testing::PrintToString(text));
        expectPlacedOrRefused(text);
    }
}

TEST(Em103Import, GeneratedSweepOfDamagedDocuments) {
    // Every cut of every fixture, then random damage: bytes replaced, runs
    // deleted or repeated, tags spliced in. The seed is fixed.
    std::vector<Big5String> docs;
    for (const DocumentCase& f : documentCases()) docs.push_back(readFixture(f.file));
    for (const Big5String& doc : docs) {
        for (std::size_t cut = 0; cut <= doc.size(); cut += 7) {
            expectPlacedOrRefused(doc.substr(0, cut));
            expectPlacedOrRefused(doc.substr(cut));
        }
    }
    std::mt19937 rng(20240305);
    const std::string pieces[] = {"<", ">", "</", "&", "&amp;", "\r\n", "\xA4", "\x80", std::string(1, '\0')};
    for (int round = 0; round < 3000; ++round) {
        std::string text = docs[rng() % docs.size()].bytes();
        const int edits = 1 + static_cast<int>(rng() % 6);
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = rng() % text.size();
            switch (rng() % 5) {
                case 0: text[at] = static_cast<char>(rng() % 256); break;
                case 1: text.erase(at, 1 + rng() % 40); break;
                case 2: text.insert(at, text.substr(at, 1 + rng() % 80)); break;
                case 3: text.insert(at, pieces[rng() % std::size(pieces)]); break;
                case 4: {
                    const std::size_t from = rng() % text.size();
                    text.insert(at, text.substr(from, 1 + rng() % 30));
                    break;
                }
            }
        }
        expectPlacedOrRefused(Big5String(text));
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "round " << round;
            break;
        }
    }
}

}  // namespace
}  // namespace kva::test
