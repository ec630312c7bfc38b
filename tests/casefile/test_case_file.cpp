// The case file format: lines, wrapping, product lines, the four layouts byte
// for byte, and the reading rules.
#include <gtest/gtest.h>

#include <random>

#include "casefile/case_checks.h"
#include "casefile/case_file.h"
#include "model/entry_rules.h"
#include "model/main_screen.h"
#include "tests/support/case_support.h"

namespace kva {
namespace {

using test::ascii;
using test::b5;

std::vector<std::string> bytesOf(const std::vector<Big5String>& v) {
    std::vector<std::string> out;
    for (const Big5String& s : v) out.push_back(s.bytes());
    return out;
}

// Everything the file stores of a tab, plus the grid's shape: two screens
// showing the same case give the same snapshot.
std::vector<std::string> snapshot(const MainScreen& s, CaseKind kind) {
    std::vector<std::string> out = bytesOf(CaseHeaderLines(s.record(kind)));
    const ProductGrid& g = s.gridFor(kind);
    out.push_back("rows=" + std::to_string(g.rowCount()));
    for (int r = 1; r <= g.dataRowCount(); ++r) {
        out.push_back(EncodeProductLine(g.dataRow(r)).bytes());
    }
    return out;
}

Big5String loadInto(MainScreen& s, CaseKind kind, const std::string& bytes, CaseFileError* error = nullptr) {
    const std::optional<CaseFile> file = ParseCaseFile(kind, Big5String(bytes), error);
    if (!file) {
        if (!error) ADD_FAILURE() << "refused: " << bytes;
        return ascii("<refused>");
    }
    ApplyCaseFile(s, *file);
    return ascii("<loaded>");
}

TEST(CaseFileLines, SplitsAtEveryUsualLineBreak) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\nc\n\rd", {"a", "b", "c", "d"}},
        {"a\n\n", {"a", ""}},
        {"\r\n\r\n", {"", ""}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"\xA4\x40\r\n\xB3\x5C", {"\xA4\x40", "\xB3\x5C"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bytesOf(SplitLines(Big5String(c.text))), c.lines) << c.text;
    }
    // Without the LF CR pair, LF then CR are two breaks.
    EXPECT_EQ(bytesOf(SplitLines(ascii("a\n\rb"), false)), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(NormalizeLineBreaks(ascii("a\nb\rc\n\rd\r\n")).bytes(), "a\r\nb\r\nc\r\nd\r\n");
    EXPECT_EQ(NormalizeLineBreaks(ascii("a\nb")).bytes(), "a\r\nb");
}

TEST(CaseFileLines, WrapLinesCutsByCharactersAndEndsEveryLine) {
    const Big5String ten = b5("一二三四五六七八九十");
    const Big5String thirty = ten + ten + ten;
    struct Case {
        Big5String text;
        Big5String wrapped;
    } cases[] = {
        // 30 Chinese characters: 22 and 8.
        {thirty, big5::cutLeft(thirty, 44) + ascii("\r\n") + thirty.substr(44) + ascii("\r\n")},
        // 11 Chinese characters fit; the text gains its line break.
        {ten + b5("零"), ten + b5("零") + ascii("\r\n")},
        // Characters, not bytes: 22 ASCII letters then one Chinese character.
        {ascii("abcdefghijklmnopqrstuv") + b5("中"), ascii("abcdefghijklmnopqrstuv\r\n") + b5("中") + ascii("\r\n")},
        // Existing breaks in any form; empty lines stay; a final break starts no line.
        {ascii("ab\n\ncd\r"), ascii("ab\r\n\r\ncd\r\n")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WrapLines(c.text, 22).bytes(), c.wrapped.bytes());
    }
}

TEST(CaseFileProductLines, EncodeAndDecode) {
    const std::vector<Big5String> empty7(7);
    EXPECT_EQ(EncodeProductLine(empty7).bytes(), "***#&***#&***#&***#&***#&***#&***#&");
    EXPECT_EQ(DecodeProductLine(CaseKind::Exemption, EncodeProductLine(empty7)), empty7);
    EXPECT_EQ(EncodeProductLine(std::vector<Big5String>(6)).bytes(), "***#&***#&***#&***#&***#&***#&");

    struct Case {
        CaseKind kind;
        std::string line;
        std::vector<std::string> cells;
    } cases[] = {
        // Blanks around a cell are kept.
        {CaseKind::UseChange, " 1 #&a#&b#&c#&d#&e #&", {" 1 ", "a", "b", "c", "d", "e "}},
        // A cell written as "***" reads back empty, and so does one that held "***".
        {CaseKind::UseChange, "***#&***#&x#&***#&***#&***#&", {"", "", "x", "", "", ""}},
        // "#&" inside a cell splits it: the format has no escape.
        {CaseKind::UseChange, "a#&b#&c#&d#&e#&f#&g#&", {"a", "b", "c", "d", "e", "f"}},
        // No "#&" at all: every searched cell is empty and costs the rest a byte.
        {CaseKind::WriteOff, "abcdefghij", {"", "", "", "", "", "", ""}},
        {CaseKind::Exemption, "abcdefghij", {"", "", "", "", "", "", "gh"}},
        // Column 6 of Exemption lines is the rest without its last two bytes.
        {CaseKind::Exemption, "1#&2#&3#&4#&5#&6#&UNIT", {"1", "2", "3", "4", "5", "6", "UN"}},
        {CaseKind::Exemption, "1#&2#&3#&4#&5#&6#&7#&8#&", {"1", "2", "3", "4", "5", "6", "7#&8"}},
        {CaseKind::Exemption, "1#&2#&3#&4#&5#&6#&***#&", {"1", "2", "3", "4", "5", "6", ""}},
        {CaseKind::Exemption, "", {"", "", "", "", "", "", ""}},
        // Extension lines hold six cells.
        {CaseKind::Extension, "1#&2#&3#&4#&5#&6#&", {"1", "2", "3", "4", "5", "6"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bytesOf(DecodeProductLine(c.kind, Big5String(c.line))), c.cells) << c.line;
    }
}

TEST(CaseFileLayouts, SavedCasesMatchTheHandWrittenFilesByteForByte) {
    for (const test::FixtureCase& f : test::kFixtureCases) {
        ScriptedPrompts prompts;
        MainScreen screen(prompts);
        f.key(screen);
        const CaseFile file = BuildCaseFile(screen.record(f.kind), screen.gridFor(f.kind));
        EXPECT_EQ(file.bytes().bytes(), test::fixture(f.file)) << f.file;
    }
}

TEST(CaseFileLayouts, EachKindRoundTripsThroughItsFile) {
    for (const test::FixtureCase& f : test::kFixtureCases) {
        ScriptedPrompts prompts;
        MainScreen keyed(prompts);
        f.key(keyed);
        const CaseFile written = BuildCaseFile(keyed.record(f.kind), keyed.gridFor(f.kind));

        MainScreen loaded(prompts);
        ClearScreen(loaded, f.kind);
        loadInto(loaded, f.kind, written.bytes().bytes());
        EXPECT_EQ(snapshot(loaded, f.kind), snapshot(keyed, f.kind)) << f.file;
        EXPECT_TRUE(prompts.shown.empty()) << f.file;
    }
}

TEST(CaseFileLayouts, BytesThatAreNotBig5SurviveALoadAndASave) {
    const std::string original = test::fixture("invalid_bytes.KVA");
    ScriptedPrompts prompts;
    MainScreen screen(prompts);
    loadInto(screen, CaseKind::Exemption, original);
    EXPECT_EQ(screen.text(Control::Edit1).bytes(),
              "AB\x80"
              "C\xFF"
              "D\xA4");
    const CaseFile again = BuildCaseFile(screen.record(CaseKind::Exemption), screen.gridFor(CaseKind::Exemption));
    EXPECT_EQ(again.bytes().bytes(), original);
}

TEST(CaseFileLayouts, LineCountsOfOneLineCases) {
    struct Case {
        CaseKind kind;
        std::size_t lines;
    } cases[] = {
        {CaseKind::Exemption, 23}, {CaseKind::WriteOff, 12}, {CaseKind::UseChange, 11}, {CaseKind::Extension, 12}};
    for (const Case& c : cases) {
        ScriptedPrompts prompts;
        MainScreen s(prompts);
        if (c.kind == CaseKind::Extension) s.setText(Control::Kv3Memo1, ascii("one line"));
        const Big5String bytes = BuildCaseFile(s.record(c.kind), s.gridFor(c.kind)).bytes();
        EXPECT_EQ(SplitLines(bytes).size(), c.lines) << kindName(c.kind);
        EXPECT_EQ(bytes.bytes().substr(bytes.size() - 2), "\r\n");
    }
}

TEST(CaseFileLayouts, ExtensionReasonBlock) {
    const Big5String ten = b5("一二三四五六七八九十");
    struct Case {
        Big5String reason;
        std::vector<std::string> block;  // the count line and the reason lines
    } cases[] = {
        {Big5String(), {"2", ""}},
        {ascii("one"), {"2", "one"}},
        // Breaks and blanks at both ends go; inner breaks of any form start lines.
        {ascii(" \tfirst\r\nsecond\nthird\r\n\r\n"), {"4", "first", "second", "third"}},
        {ascii("a\r\n\r\nb"), {"4", "a", "", "b"}},
        // The wrapped reason of 30 characters: two lines, count 3.
        {WrapLines(ten + ten + ten, 22),
         {"3", big5::cutLeft(ten + ten + ten, 44).bytes(), (ten + ten).substr(24).bytes()}},
    };
    for (const Case& c : cases) {
        CaseRecord r;
        r.kind = CaseKind::Extension;
        r.setText(Field::ExtensionReason, c.reason);
        const std::vector<Big5String> lines = CaseHeaderLines(r);
        const auto count = static_cast<std::ptrdiff_t>(*reasonCountLine(CaseKind::Extension)) - 1;
        EXPECT_EQ(bytesOf(std::vector<Big5String>(lines.begin() + count, lines.end())), c.block) << c.reason.bytes();
    }
}

TEST(CaseFileLayouts, EveryOneLineValueIsRefusedWithALineBreak) {
    // Every value a file holds on a line of its own would shift the lines after
    // it; each is named once, in file order. The reason may hold line breaks.
    using Expected = std::vector<std::pair<std::string, std::string>>;
    const Expected exemption = {{"ApplicantName", "報驗義務人"},
                                {"ApplicantId", "身分證號"},
                                {"ApplicantAddress", "申請人住址"},
                                {"ApplicantPhone", "聯絡電話"},
                                {"ImportDeclarationNo", "進口報單號碼"},
                                {"AssembledProduct", "組裝後產品"},
                                {"ContactPerson", "聯絡人"},
                                {"AttachOtherText", "其他檢附文件"}};
    const Expected writeOff = {
        {"ApplicantName", "報驗義務人"},         {"NoticeNo", "同意免驗通知單"},     {"ApplicantId", "身分證號"},
        {"WriteOffDocNo", "核銷文件號碼"},       {"ApplicantAddress", "申請人住址"}, {"ApplicantPhone", "聯絡電話"},
        {"ImportDeclarationNo", "進口報單號碼"}, {"ContactPerson", "聯絡人"}};
    const Expected notice = {{"ApplicantName", "報驗義務人"}, {"NoticeNo", "同意免驗通知單"},
                             {"ApplicantId", "身分證號"},     {"ApplicantAddress", "申請人住址"},
                             {"ApplicantPhone", "聯絡電話"},  {"ImportDeclarationNo", "進口報單號碼"},
                             {"ContactPerson", "聯絡人"}};
    for (const auto& [kind, expected] : {std::pair{CaseKind::Exemption, exemption},
                                         {CaseKind::WriteOff, writeOff},
                                         {CaseKind::Extension, notice},
                                         {CaseKind::UseChange, notice}}) {
        CaseRecord r;
        r.kind = kind;
        r.setItem(Field::IdKind, 1);
        for (int f = 0; f < kFieldCount; ++f) {
            r.setText(static_cast<Field>(f), ascii("a\r\nb"));
        }
        Expected found;
        for (const FieldFinding& finding : HeaderFormatFindings(r)) {
            const std::string tail = "欄位含有換行字元,無法存入檔案!!";
            ASSERT_GT(finding.message.size(), tail.size());
            EXPECT_EQ(finding.message.substr(finding.message.size() - tail.size()), tail);
            found.emplace_back(finding.field, finding.message.substr(0, finding.message.size() - tail.size()));
        }
        EXPECT_EQ(found, expected) << kindName(kind);
    }
}

TEST(CaseFileReading, EveryFixtureIsRefusedOnEveryOtherKindsTab) {
    for (const test::FixtureCase& f : test::kFixtureCases) {
        for (CaseKind tab : kAllKinds) {
            CaseFileError error;
            const bool read = ParseCaseFile(tab, Big5String(test::fixture(f.file)), &error).has_value();
            EXPECT_EQ(read, tab == f.kind) << f.file << " on " << kindName(tab);
            // On the Extension tab the count line must be a number before the separator
            // is looked for, so the refusal there may be the conversion error.
            if (!read && tab != CaseKind::Extension) {
                EXPECT_EQ(error.message, kFormatErrorMessage);
            }
        }
    }
}

TEST(CaseFileReading, LineBreaksInEveryFormReadTheSame) {
    for (const test::FixtureCase& f : test::kFixtureCases) {
        const std::string crlf = test::fixture(f.file);
        auto replaced = [&](const std::string& with) {
            std::string out;
            for (std::size_t i = 0; i < crlf.size(); ++i) {
                if (crlf.compare(i, 2, "\r\n") == 0) {
                    out += with;
                    ++i;
                } else {
                    out += crlf[i];
                }
            }
            return out;
        };
        ScriptedPrompts prompts;
        MainScreen expected(prompts);
        loadInto(expected, f.kind, crlf);
        for (const std::string& form :
             {replaced("\n"), replaced("\r"), replaced("\n\r"), crlf.substr(0, crlf.size() - 2)}) {
            MainScreen s(prompts);
            EXPECT_EQ(loadInto(s, f.kind, form).bytes(), "<loaded>") << f.file;
            EXPECT_EQ(snapshot(s, f.kind), snapshot(expected, f.kind)) << f.file;
        }
    }
}

std::string exemptionHeader(const std::vector<std::string>& replace = {}) {
    std::vector<std::string> lines = {"NAME", "1", "1234567", "ADDR", "TEL", "",  "0", "0", "0", "0", "0",
                                      "0",    "",  "C",       "1",    "0",   "0", "0", "0", "0", ""};
    for (std::size_t i = 0; i + 1 < replace.size(); i += 2) {
        lines[static_cast<std::size_t>(std::stoi(replace[i]) - 1)] = replace[i + 1];
    }
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

TEST(CaseFileReading, ExemptionHeaderRules) {
    ScriptedPrompts prompts;
    {
        // Usage flags 2 and 5: the later wins; line 16 may hold anything.
        MainScreen s(prompts);
        loadInto(s, CaseKind::Exemption, exemptionHeader({"8", "1", "11", "1", "16", "zz"}) + "#Detail_Record#\r\n");
        EXPECT_EQ(s.usage(), 5);
    }
    {
        // Any value other than "0" chooses; no flag chooses nothing, whatever was chosen before.
        MainScreen s(prompts);
        s.setChecked(Control::RadioButton3, true);
        loadInto(s, CaseKind::Exemption, exemptionHeader() + "#Detail_Record#\r\n");
        EXPECT_EQ(s.usage(), 0);
        loadInto(s, CaseKind::Exemption, exemptionHeader({"9", ""}) + "#Detail_Record#\r\n");
        EXPECT_EQ(s.usage(), 3);
    }
    {
        // "0" on line 20 leaves the other-document text empty; codes other than "1".
        MainScreen s(prompts);
        loadInto(s, CaseKind::Exemption,
                 exemptionHeader({"2", "x", "15", "", "17", "2", "20", "0", "21", "TEXT"}) + "#Detail_Record#\r\n");
        EXPECT_TRUE(s.text(Control::Edit6).empty());
        EXPECT_FALSE(s.checked(Control::CheckBox1));
        EXPECT_EQ(s.itemIndex(Control::RadioGroup1), 1);
        EXPECT_EQ(s.itemIndex(Control::Kv1RadioGroup), 1);
        EXPECT_EQ(s.state(Control::Edit4).maxLength, 10);  // the ID kind's rule ran
        loadInto(s, CaseKind::Exemption, exemptionHeader({"20", "1", "21", "TEXT"}) + "#Detail_Record#\r\n");
        EXPECT_EQ(s.text(Control::Edit6).bytes(), "TEXT");
    }
    {
        // Usage 4 from the file gives an enabled assembled-product box holding its text,
        // even when usage 4 was already chosen when the tab was cleared.
        MainScreen s(prompts);
        s.setChecked(Control::RadioButton4, true);
        ClearScreen(s, CaseKind::Exemption);
        loadInto(s, CaseKind::Exemption, exemptionHeader({"10", "1", "13", "PC"}) + "#Detail_Record#\r\n");
        EXPECT_EQ(s.usage(), 4);
        EXPECT_TRUE(s.state(Control::Edit5).enabled);
        EXPECT_EQ(s.state(Control::Edit5).colour, FieldColour::MustKeyIn);
        EXPECT_EQ(s.text(Control::Edit5).bytes(), "PC");
    }
    {
        // The declaration box holds what its positions show.
        MainScreen s(prompts);
        loadInto(s, CaseKind::Exemption, exemptionHeader({"6", "ab 12"}) + "#Detail_Record#\r\n");
        EXPECT_EQ(s.text(Control::MaskEdit1).bytes(), "AB 12");
    }
}

TEST(CaseFileReading, ProductLinesAfterTheSeparator) {
    const std::string head = exemptionHeader() + "#Detail_Record#\r\n";
    struct Case {
        std::string tail;
        int rowCount;
    } cases[] = {
        {"", 1},  // no product line: the header row alone
        {"1#&#&\r\n", 2},
        {"1#&\r\n2#&\r\n3#&\r\n", 4},
        {"1#&\r\n\r\n\r\n", 4},             // each empty line is a row of empty cells
        {"1#&\r\n#Detail_Record#\r\n", 3},  // a second separator is a product line
    };
    for (const Case& c : cases) {
        ScriptedPrompts prompts;
        MainScreen s(prompts);
        loadInto(s, CaseKind::Exemption, head + c.tail);
        EXPECT_EQ(s.gridFor(CaseKind::Exemption).rowCount(), c.rowCount) << c.tail;
    }
}

TEST(CaseFileReading, NoticeNumberIsSplitAtItsFixedPositions) {
    ScriptedPrompts prompts;
    MainScreen s(prompts);
    // A short first part was written shorter; reading splits at the fixed places.
    s.setText(Control::Kv2Edit9, ascii("A"));
    s.setText(Control::Kv2Edit10, ascii("1"));
    s.setText(Control::Kv2Edit11, ascii("2"));
    s.setText(Control::Kv2Edit12, ascii("34567"));
    const CaseFile file = BuildCaseFile(s.record(CaseKind::WriteOff), s.gridFor(CaseKind::WriteOff));
    EXPECT_EQ(file.headerLines[1].bytes(), "CIA101234567");
    MainScreen back(prompts);
    loadInto(back, CaseKind::WriteOff, file.bytes().bytes());
    EXPECT_EQ(back.text(Control::Kv2Edit9).bytes(), "A1");
    EXPECT_EQ(back.text(Control::Kv2Edit10).bytes(), "0");
    EXPECT_EQ(back.text(Control::Kv2Edit11).bytes(), "3");
    EXPECT_EQ(back.text(Control::Kv2Edit12).bytes(), "4567");
    EXPECT_EQ(back.text(Control::Kv2Edit7).bytes(), "CI");
}

std::string extensionFile(const std::string& count, const std::vector<std::string>& reason,
                          const std::string& products = "1#&2#&3#&4#&5#&6#&\r\n") {
    std::string out = "N\r\nCIAB101234567\r\n1\r\n12345678\r\nA\r\nT\r\n\r\nC\r\n" + count + "\r\n";
    for (const std::string& r : reason) out += r + "\r\n";
    return out + "#Detail_Record#\r\n" + products;
}

TEST(CaseFileReading, ExtensionCountLine) {
    ScriptedPrompts prompts;
    {
        // Four reason lines (n = 5): products from line 15 on.
        MainScreen s(prompts);
        EXPECT_EQ(loadInto(s, CaseKind::Extension, extensionFile("5", {"r1", "r2", "r3", "r4"})).bytes(), "<loaded>");
        EXPECT_EQ(s.text(Control::Kv3Memo1).bytes(), "r1\r\nr2\r\nr3\r\nr4");
        EXPECT_EQ(s.grid(GridKind::WriteOffProducts).cell(5, 1).bytes(), "6");
        EXPECT_TRUE(s.grid(GridKind::WriteOffProducts).cell(6, 1).empty());
    }
    {
        // The box's limit of 162 bytes holds for what is appended.
        MainScreen s(prompts);
        const std::string line(60, 'x');
        loadInto(s, CaseKind::Extension, extensionFile("4", {line, line, line}));
        EXPECT_EQ(s.text(Control::Kv3Memo1).size(), 162u);
    }
    struct Refused {
        std::string count;
        std::vector<std::string> reason;
        CaseFileError::Kind why;
    } refused[] = {
        {"X", {"r"}, CaseFileError::LineCount},
        {"2 ", {"r"}, CaseFileError::LineCount},           // a trailing blank is no whole number
        {"99999999999", {"r"}, CaseFileError::LineCount},  // out of range
        {"3", {"r"}, CaseFileError::Layout},               // the separator is not on line 12
        {"0", {}, CaseFileError::Layout},
        {"-4", {}, CaseFileError::Layout},
    };
    for (const Refused& r : refused) {
        CaseFileError error;
        MainScreen s(prompts);
        EXPECT_EQ(loadInto(s, CaseKind::Extension, extensionFile(r.count, r.reason), &error).bytes(), "<refused>")
            << r.count;
        EXPECT_EQ(error.kind, r.why) << r.count;
        if (r.why == CaseFileError::LineCount) {
            EXPECT_NE(error.message.find("'" + r.count + "'"), std::string::npos) << error.message;
        } else {
            EXPECT_EQ(error.message, kFormatErrorMessage);
        }
    }
    CaseFileError error;
    EXPECT_FALSE(ParseCaseFile(CaseKind::Extension, ascii("a\r\nb\r\n"), &error));
    EXPECT_EQ(error.message, kFormatErrorMessage);
    // Leading blanks and a sign are part of a whole number.
    EXPECT_TRUE(ParseCaseFile(CaseKind::Extension, Big5String(extensionFile(" +2", {"r"}))));
}

// Any bytes given as a case file are either read or refused whole: the parse
// decides before anything is put on the screen, so no tab is ever half filled.
TEST(CaseFileReading, ArbitraryBytesAreReadOrRefusedWhole) {
    std::mt19937 rng(20240611);
    std::vector<std::string> pieces = {
        "#Detail_Record#", "#&", "***", "1", "0", "2", "3", "\r\n", "\r", "\n", "\xA4", "\x80", "\xFF", "x", " 5", "-1",
        "99999999999"};
    for (const test::FixtureCase& f : test::kFixtureCases) {
        pieces.push_back(test::fixture(f.file));
    }
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        const int n = static_cast<int>(rng() % 60);
        for (int i = 0; i < n; ++i) {
            if (rng() % 3 == 0) {
                bytes += static_cast<char>(rng() & 0xFF);
            } else {
                const std::string& p = pieces[rng() % pieces.size()];
                bytes += (p.size() > 40 && rng() % 2) ? p.substr(rng() % p.size()) : p;
            }
            if (rng() % 2) bytes += "\r\n";
        }
        for (CaseKind kind : kAllKinds) {
            ScriptedPrompts prompts;
            MainScreen s(prompts);
            ClearScreen(s, kind);
            const std::vector<std::string> cleared = snapshot(s, kind);
            CaseFileError error;
            const std::optional<CaseFile> file = ParseCaseFile(kind, Big5String(bytes), &error);
            if (file) {
                ApplyCaseFile(s, *file);
                const ProductGrid& grid = s.gridFor(kind);
                ASSERT_EQ(grid.dataRowCount(), static_cast<int>(file->productLines.size()));
                // The product lines are the lines after the separator, as the
                // plain split finds them; decoded into one row used again for
                // each line, they are the grid's rows.
                const std::vector<Big5String> all = SplitLines(Big5String(bytes));
                const std::size_t first = all.size() - file->productLines.size();
                const auto stored = static_cast<std::size_t>(storedColumnCount(kind));
                ProductGrid::Row row;
                for (std::size_t i = 0; i < file->productLines.size(); ++i) {
                    ASSERT_EQ(file->productLines[i], all[first + i].bytes()) << i;
                    DecodeProductLine(kind, file->productLines[i], row);
                    const ProductGrid::Row& inGrid = grid.dataRow(static_cast<int>(i) + 1);
                    ASSERT_EQ(row, ProductGrid::Row(inGrid.begin(), inGrid.begin() + static_cast<long>(stored))) << i;
                }
            } else {
                EXPECT_FALSE(error.message.empty());
                EXPECT_EQ(snapshot(s, kind), cleared);
            }
        }
    }
}

}  // namespace
}  // namespace kva
