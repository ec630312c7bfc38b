// The printed application read back from its PDF with pdftotext -bbox: texts
// at their millimetre positions, the sheets of a print, placeholders and check
// marks where they belong, box fields that wrap and drop lines.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>

#include "print/page_set.h"
#include "print/print_run.h"
#include "print/render/page_painter.h"
#include "tests/support/pdf_words.h"
#include "tests/support/print_fixtures.h"

namespace kva::test {
namespace {

constexpr double kTolerance = 1.0;  // mm

std::filesystem::path outDir() {
    const std::filesystem::path dir = std::filesystem::path(KVA_BINARY_DIR) / "tests" / "print" / "out";
    std::filesystem::create_directories(dir);
    return dir;
}

/// Prints the shown case of the screen to out/<name>.pdf and reads it back.
PdfText printAndRead(MainScreen& screen, const std::string& name) {
    const auto doc = print::ComposePrintRun(screen, render::PrintedTextMeasure());
    EXPECT_TRUE(doc);
    if (!doc) return {};
    const std::filesystem::path file = outDir() / (name + ".pdf");
    std::string error;
    EXPECT_TRUE(render::writePdf(*doc, file, &error)) << error;
    return readPdfText(file.string());
}

PdfText printCase(CaseKind kind, int lines, const std::string& name,
                  const std::function<void(MainScreen&)>& adjust = nullptr) {
    auto c = makeCase(kind, lines);
    if (adjust) adjust(c->screen);
    return printAndRead(c->screen, name);
}

struct Expected {
    const char* text;
    double x, y;
    bool centred = false;
};

// Every expected word is found on the page with its left end (or centre) and
// its top within a millimetre of the layout's position.
void expectWordsAt(const PdfText& pdf, int page, std::initializer_list<Expected> words) {
    for (const Expected& e : words) {
        const std::vector<PdfWord> found = pdf.find(e.text, page);
        bool placed = false;
        std::string seen;
        for (const PdfWord& w : found) {
            const double x = e.centred ? (w.xMin + w.xMax) / 2 : w.xMin;
            placed = placed || (std::abs(x - e.x) <= kTolerance && std::abs(w.yMin - e.y) <= kTolerance);
            seen += " (" + std::to_string(x) + ", " + std::to_string(w.yMin) + ")";
        }
        EXPECT_TRUE(placed) << '"' << e.text << "\" expected at (" << e.x << ", " << e.y << ") on page " << page
                            << ", found at" << (seen.empty() ? " nowhere" : seen);
    }
}

int countOnPage(const PdfText& pdf, const std::string& text, int page) {
    return static_cast<int>(pdf.find(text, page).size());
}

TEST(PrintPdf, ExemptionFormTextsAndFieldsAtTheirPositions) {
    const PdfText pdf = printCase(CaseKind::Exemption, 1, "exemption-1");
    ASSERT_EQ(pdf.pages, 1);
    expectWordsAt(pdf, 1,
                  {
                      {"Brackwen", 105, 20, true},
                      {"應施檢驗商品免驗申請書", 105, 31, true},
                      {"□進口", 15, 26},
                      {"□國內產製", 15, 33},
                      {"受理日期：", 14, 48},
                      {"報驗義務人簽章：", 111, 57},
                      {"統一編號（身分證字號）:", 111, 74},
                      {"5.進口報單號碼：", 10, 132},
                      {"(國內產製者免填)", 110, 133},
                      {"□公司證明文件或身分證明影本", 110, 141},
                      {"銷售字樣。", 20, 192},
                      {"局長（分局長）：", 137, 251},
                      {"收費人：", 137, 273},
                      // fields
                      {"測試貿易股份有限公司", 40, 73},
                      {"12345678", 161, 74},
                      {"台北市中正區重慶南路一段100號", 52, 81},
                      {"王小明", 37, 92},
                      {"02-23456789", 126, 92},
                      {"CX/12/345/ABCD/67890", 44, 132},
                      {"8471300000", 43, 102},
                      {"筆記型電腦1", 125, 99},
                      {"15吋", 29, 114},
                      {"NB-1", 125, 110},
                      {"10", 29, 124},
                      {"PCE", 125, 124},
                      {"1", 159, 132},
                      {"發票影本", 126, 149},
                      {"□輸入或國內產製之商品供加工、組裝於(伺服器)後輸出。", 16, 207},
                  });
    // Ticks over the boxes of the chosen options only: imported, the import
    // declaration and another document attached, usage 4.
    expectWordsAt(pdf, 1, {{"ˇ", 15, 26}, {"ˇ", 40, 141}, {"ˇ", 110, 149}, {"ˇ", 16, 206}});
    EXPECT_EQ(countOnPage(pdf, "ˇ", 1), 4);
}

TEST(PrintPdf, OtherFormPagesTitlesCaptionsAndFields) {
    const PdfText writeOff = printCase(CaseKind::WriteOff, 1, "writeoff-1");
    expectWordsAt(writeOff, 1,
                  {
                      {"免驗商品核銷申請書", 105, 37, true},
                      {"同意免驗通知書號碼：", 10, 127},
                      {"C.C.C", 108, 163},
                      {"承辦：", 12, 272},
                      {"CIAB301912345", 59, 127},
                      {"CX/12/345/ABCD/67890", 50, 139},
                      {"筆記型電腦1", 27, 175},
                      {"AB/12/345/6789/12345", 44, 188},
                      {"DOC1", 34, 199},
                      {"5", 35, 211},
                  });
    const PdfText extension = printCase(CaseKind::Extension, 0, "extension");
    ASSERT_EQ(extension.pages, 1);
    expectWordsAt(extension, 1,
                  {
                      {"免驗商品延展申請書", 105, 37, true},
                      {"延展原因說明(存貨地點/檢附文件)", 10, 149},
                      {"CIAB301912345", 57, 124},
                      {"貨物存放於基隆港第三號倉庫", 84, 141.5},
                  });
    const PdfText useChange = printCase(CaseKind::UseChange, 1, "usechange-1");
    expectWordsAt(useChange, 1,
                  {
                      {"免驗商品變更免驗原因申請書", 105, 37, true},
                      {"變更數量：", 106, 165},
                      {"變更原因說明(檢附文件)：", 10, 190},
                      {"3", 130.9, 165},
                      {"展覽用", 39.9, 177},
                      {"參展後留用", 68.2, 185},
                  });
    const PdfText supplementary = printCase(CaseKind::UseChange, 1, "usechange-supplementary",
                                            [](MainScreen& s) { s.setChecked(Control::CheckBox8, true); });
    expectWordsAt(supplementary, 1,
                  {
                      {"免驗商品補辦檢驗申請書", 105, 37, true},
                      {"補辦檢驗數量：", 106, 165},
                      {"補辦檢驗用途：", 10, 177},
                      {"補辦檢驗原因說明(檢附文件)：", 10, 190},
                      {"3", 139.1, 165},
                      {"展覽用", 43.1, 177},
                      {"參展後留用", 78.8, 185},
                  });
    EXPECT_TRUE(supplementary.find("免驗商品變更免驗原因申請書").empty());
}

TEST(PrintPdf, SheetsOfAPrint) {
    struct Row {
        CaseKind kind;
        int lines, sheets;
    };
    const Row rows[] = {
        {CaseKind::Exemption, 0, 1},   {CaseKind::Exemption, 1, 1},    {CaseKind::Exemption, 2, 2},
        {CaseKind::Exemption, 11, 3},  {CaseKind::Exemption, 120, 13}, {CaseKind::UseChange, 10, 3},
        {CaseKind::UseChange, 99, 12}, {CaseKind::Extension, 0, 1},
    };
    for (const Row& r : rows) {
        const std::string name = std::string(kindName(r.kind)) + "-" + std::to_string(r.lines);
        SCOPED_TRACE(name);
        const PdfText pdf = printCase(r.kind, r.lines, "sheets-" + name, [&](MainScreen& s) {
            if (r.kind == CaseKind::Extension) fillProducts(s, CaseKind::WriteOff, 40);
        });
        EXPECT_EQ(pdf.pages, r.sheets);
        for (int sheet = 2; sheet <= pdf.pages; ++sheet) {
            expectWordsAt(pdf, sheet,
                          {{"附表清單", 105, 14, true}, {("頁次:" + std::to_string(sheet - 1)).c_str(), 180, 16}});
        }
    }
}

TEST(PrintPdf, PlaceholdersWhereTheyBelong) {
    // An empty case with no product line: "空白" in every value and product field.
    PrintCase empty;
    fillProducts(empty.screen, CaseKind::Exemption, 0);
    const PdfText blank = printAndRead(empty.screen, "exemption-empty");
    expectWordsAt(blank, 1,
                  {{"空白", 161, 74},
                   {"空白", 52, 81},
                   {"空白", 37, 92},
                   {"空白", 126, 92},
                   {"空白", 44, 132},
                   {"空白", 159, 132},
                   {"空白", 43, 102},
                   {"空白", 125, 99},
                   {"空白", 29, 114},
                   {"空白", 125, 110},
                   {"空白", 29, 124},
                   {"空白", 125, 124}});
    EXPECT_EQ(countOnPage(blank, "空白", 1), 12);
    // The origin group starts at "imported": that box alone is ticked.
    EXPECT_EQ(countOnPage(blank, "ˇ", 1), 1);
    EXPECT_TRUE(blank.find("如附表").empty());

    // Two lines: "如附表" in the product fields and the lines on the list page.
    const PdfText listed = printCase(CaseKind::Exemption, 2, "exemption-2");
    ASSERT_EQ(listed.pages, 2);
    expectWordsAt(listed, 1,
                  {{"如附表", 159, 132},
                   {"如附表", 43, 102},
                   {"如附表", 125, 99},
                   {"如附表", 29, 114},
                   {"如附表", 125, 110},
                   {"如附表", 29, 124},
                   {"如附表", 125, 124}});
    EXPECT_EQ(countOnPage(listed, "如附表", 1), 7);
    EXPECT_TRUE(listed.find("空白").empty());

    const PdfText useChange = printCase(CaseKind::UseChange, 2, "usechange-2");
    expectWordsAt(useChange, 1, {{"如附表", 68.2, 190}, {"如附表", 25, 155}, {"如附表", 39.9, 177}});
    const PdfText noReason = printCase(CaseKind::UseChange, 0, "usechange-0");
    expectWordsAt(noReason, 1, {{"空白", 68.2, 190}, {"空白", 136, 155}});
}

TEST(PrintPdf, AttachmentListAtItsColumns) {
    constexpr double kByte = 25.4 / 72 * 6;  // one byte of 12 pt Kai: half its size
    constexpr double kLine = 25.4 / 72 * 12;
    const PdfText exemption = printCase(CaseKind::Exemption, 12, "exemption-12");
    ASSERT_EQ(exemption.pages, 3);
    expectWordsAt(exemption, 2,
                  {{"進口報", 12, 31},
                   {"單項次", 12, 36},
                   {"CCC.CODE", 30, 31},
                   {"規格", 58, 30},
                   {"型號", 106, 30},
                   {"數量", 165, 31},
                   {"單位", 184, 31},
                   {"1", 14.2, 44.9},
                   {"8471300000", 14.2 + 7 * kByte, 44.9},
                   {"15吋", 14.2 + 21 * kByte, 44.9},
                   {"NB-1", 14.2 + 44 * kByte, 44.9},
                   {"10", 14.2 + 73 * kByte, 44.9},
                   {"PCE", 14.2 + 81 * kByte, 44.9},
                   {"品名:", 14.2, 44.9 + 2 * kLine},
                   {"筆記型電腦1", 14.2 + 6 * kByte, 44.9 + 2 * kLine},
                   {"2", 14.2, 44.9 + 4 * kLine},
                   {"筆記型電腦10", 14.2 + 6 * kByte, 44.9 + 38 * kLine}});
    expectWordsAt(exemption, 3, {{"11", 14.2, 45.5}, {"筆記型電腦12", 14.2 + 6 * kByte, 45.5 + 6 * kLine}});

    const PdfText writeOff = printCase(CaseKind::WriteOff, 2, "writeoff-2");
    expectWordsAt(writeOff, 2,
                  {{"進口報單項次", 12, 31},
                   {"出口報單號碼", 79, 30},
                   {"核銷文件號碼", 122, 30},
                   {"出口報單", 156, 30},
                   {"項次", 162, 36},
                   {"數量", 181, 31},
                   {"AB/12/345/6789/12345", 14.2 + 31 * kByte, 44.7},
                   {"DOC1", 14.2 + 54 * kByte, 44.7},
                   {"筆記型電腦2", 14.2 + 6 * kByte, 44.7 + 4 * kLine}});

    // UseChange with 20 lines: its headings on every DB page, "變更原因" on the
    // second line of DB_2.
    const PdfText useChange = printCase(CaseKind::UseChange, 20, "usechange-20");
    ASSERT_EQ(useChange.pages, 4);
    expectWordsAt(
        useChange, 2,
        {{"變更原因", 156, 30}, {"展覽用", 14.2 + 42 * kByte, 44.7}, {"參展後留用", 14.2 + 65 * kByte, 44.7}});
    expectWordsAt(useChange, 4, {{"變更原因", 160, 35}, {"19", 14.2, 46.8}});
    for (int page = 2; page <= 4; ++page) {
        EXPECT_TRUE(useChange.find("出口報單號碼", page).empty());
        EXPECT_TRUE(useChange.find("核銷文件號碼", page).empty());
    }
}

TEST(PrintPdf, AWriteOffQuantityTooWideForTheLineStaysOnItsColumnLine) {
    constexpr double kByte = 25.4 / 72 * 6;
    constexpr double kLine = 25.4 / 72 * 12;
    // The quantity starts at byte 78; up to 8 digits the line fits at 12 pt.
    for (const int digits : {8, 9, 12}) {
        SCOPED_TRACE(std::to_string(digits) + " digits");
        auto c = makeCase(CaseKind::WriteOff, 2);
        const std::string quantity(static_cast<std::size_t>(digits), '9');
        c->screen.gridFor(CaseKind::WriteOff).setCell(5, 1, Big5String::ascii(quantity));
        const PdfText pdf = printAndRead(c->screen, "writeoff-quantity-" + std::to_string(digits));
        ASSERT_EQ(pdf.pages, 2);
        const std::vector<PdfWord> found = pdf.find(quantity, 2);
        ASSERT_EQ(found.size(), 1u);
        const std::vector<PdfWord> docs = pdf.find("DOC1", 2);
        ASSERT_EQ(docs.size(), 1u);
        // On the column line (the same baseline, so the bottoms nearly meet),
        // at its column, inside the list.
        EXPECT_NEAR(found[0].yMax, docs[0].yMax, 0.5);
        EXPECT_NEAR(found[0].xMin, 14.2 + 78 * kByte, kTolerance);
        EXPECT_LE(found[0].xMax, 14.2 + 182.6 + 0.1);
        // Only the quantity is set smaller: the columns before it stay under their headings.
        expectWordsAt(pdf, 2, {{"A1", 14.2 + 18 * kByte, 44.7}, {"DOC1", 14.2 + 54 * kByte, 44.7}});
        if (digits == 8) {
            expectWordsAt(pdf, 2, {{"99999999", 14.2 + 78 * kByte, 44.7}});
        }
        // The entry keeps its three lines: the name and the next entry where they were.
        expectWordsAt(pdf, 2, {{"品名:", 14.2, 44.7 + kLine}, {"筆記型電腦2", 14.2 + 6 * kByte, 44.7 + 4 * kLine}});
    }
}

TEST(PrintPdf, ListColumnsStayUnderTheirHeadingsWhateverTheirValues) {
    // Rows of ordinary values between one with a 12-byte quantity and one with
    // every cell at its longest: each column starts at one place in all rows.
    struct Column {
        const char* what;
        std::vector<std::string> starts;  // how the column's word begins, row by row
    };
    struct Row {
        CaseKind kind;
        std::vector<ProductGrid::Row> rows;
        std::vector<Column> columns;
    };
    auto a = [](const char* t) { return Big5String::ascii(t); };
    auto word = [](std::size_t bytes, char c) { return Big5String::ascii(std::string(bytes, c)); };
    const ProductGrid::Row ordinary = {a("1"),    a("8471300000"), b5("筆記型電腦"), b5("15吋"),
                                       a("NB-1"), a("10"),         a("PCE")};
    ProductGrid::Row quantity = ordinary;
    quantity[0] = a("2");
    quantity[5] = a("1234567.8901");
    const ProductGrid::Row longest = {a("3"),        word(12, '8'), b5("筆記型電腦"), word(50, 'S'),
                                      word(50, 'M'), word(12, '9'), a("UUU")};
    ProductGrid::Row ordinary4 = ordinary;
    ordinary4[0] = a("4");
    const ProductGrid::Row writeOff = {a("1"),    a("A1"), b5("螺絲"), a("AB/12/345/6789/12345"),
                                       a("DOC1"), a("5"),  a("1")};
    ProductGrid::Row writeOffLong = {a("2"),        word(12, '1'), b5("螺絲"),  word(20, 'E'),
                                     word(14, 'D'), word(12, '9'), word(5, '7')};
    const Row rows[] = {
        {CaseKind::Exemption,
         {ordinary, quantity, longest, ordinary4},
         {{"CCC.CODE", {"8471300000", "8471300000", "888888888888", "8471300000"}},
          {"規格", {"15吋", "15吋", "SSSS", "15吋"}},
          {"型號", {"NB-1", "NB-1", "MMMM", "NB-1"}},
          {"數量", {"10", "1234567.8901", "9999", "10"}},
          // the rest of a long specification and model, on the line below
          {"規格 and its rest", {"15吋", "15吋", "+SSSS", "15吋"}},
          {"型號 and its rest", {"NB-1", "NB-1", "+MMMM", "NB-1"}}}},
        {CaseKind::WriteOff,
         {writeOff, writeOffLong},
         {{"商品列號", {"A1", "1111"}}, {"出口報單", {"AB/12", "EEEE"}}, {"其他核銷文件號碼", {"DOC1", "DDDD"}}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(kindName(r.kind));
        auto c = makeCase(r.kind, static_cast<int>(r.rows.size()));
        for (std::size_t i = 0; i < r.rows.size(); ++i) {
            c->screen.gridFor(r.kind).setDataRow(static_cast<int>(i) + 1, r.rows[i]);
        }
        const PdfText pdf = printAndRead(c->screen, std::string("columns-") + kindName(r.kind));
        // The column lines, top down: the lines that begin with an item number.
        std::vector<double> tops;
        for (const PdfWord& w : pdf.onPage(2)) {
            if (w.xMin < 15 && w.text.size() == 1 && std::isdigit(static_cast<unsigned char>(w.text[0]))) {
                tops.push_back(w.yMin);
            }
        }
        ASSERT_EQ(tops.size(), r.rows.size());
        for (const Column& col : r.columns) {
            std::vector<double> xs;
            for (std::size_t i = 0; i < r.rows.size(); ++i) {
                if (col.starts[i].empty()) continue;
                // "+": on the line below the column line.
                const bool below = col.starts[i][0] == '+';
                const std::string start = col.starts[i].substr(below ? 1 : 0);
                const double top = tops[i] + (below ? 25.4 / 6 : 0);
                for (const PdfWord& w : pdf.onPage(2)) {
                    // (a value set smaller sits on the line's baseline: its top is lower)
                    if (w.yMin > top - 0.5 && w.yMin < top + 2.5 && w.xMin > 20 && w.text.rfind(start, 0) == 0) {
                        xs.push_back(w.xMin);
                        break;
                    }
                }
            }
            ASSERT_EQ(xs.size(),
                      static_cast<std::size_t>(std::count_if(col.starts.begin(), col.starts.end(),
                                                             [](const std::string& t) { return !t.empty(); })))
                << col.what;
            const auto [least, most] = std::minmax_element(xs.begin(), xs.end());
            EXPECT_LE(*most - *least, 0.3) << col.what << " from " << *least << " to " << *most;
            std::printf("%-10s %-20s x %.2f to %.2f, spread %.2f mm\n", kindName(r.kind), col.what, *least, *most,
                        *most - *least);
        }
    }
}

TEST(PrintPdf, BoxFieldsWrapAndDropWhatDoesNotFit) {
    // Product name box 73 x 9 mm: 17 Chinese characters a line, two lines.
    auto c = makeCase(CaseKind::Exemption, 1);
    Big5String name;
    for (const char* ch : {"甲", "乙", "丙"}) {
        for (int i = 0; i < 17; ++i) name += b5(ch);
    }
    c->screen.gridFor(CaseKind::Exemption).setCell(2, 1, name);
    // Model box 74 x 9 mm: a Latin word wider than the box is split.
    const std::string word = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ";
    c->screen.gridFor(CaseKind::Exemption).setCell(4, 1, Big5String::ascii(word));
    const PdfText pdf = printAndRead(c->screen, "exemption-wrap");
    // Three lines of it do not fit at 12 pt: the name is set smaller until all
    // of it fits the box's place (up to the model box below), never dropped.
    std::string nameShown;
    for (const PdfWord& w : pdf.onPage(1)) {
        if (w.text.find("甲") != std::string::npos || w.text.find("乙") != std::string::npos ||
            w.text.find("丙") != std::string::npos) {
            nameShown += w.text;
            EXPECT_GE(w.xMin, 125 - 0.1);
            EXPECT_LE(w.xMax, 198 + 0.1);
            EXPECT_GE(w.yMin, 99 - 0.1);
            EXPECT_LE(w.yMax, 110 + 0.1);
        }
    }
    EXPECT_EQ(nameShown, big5::toUtf8(name));
    // The model's lines: the words right of x 124 between y 109 and 119, top down.
    std::string joined;
    int modelLines = 0;
    for (const PdfWord& w : pdf.onPage(1)) {
        if (w.xMin > 124 && w.yMin > 109 && w.yMin < 119) {
            joined += w.text;
            ++modelLines;
            EXPECT_LE(w.xMax, 125 + 74 + 0.1);
        }
    }
    EXPECT_EQ(modelLines, 2);
    EXPECT_EQ(joined, word);

    // The extension reason: three lines of 54 bytes fit the 13 mm area.
    auto e = makeCase(CaseKind::Extension, 0);
    Big5String reason;
    for (const char* ch : {"甲", "乙", "丙"}) {
        for (int i = 0; i < 27; ++i) reason += b5(ch);
    }
    e->screen.setText(Control::Kv3Memo1, reason);
    const PdfText ext = printAndRead(e->screen, "extension-reason");
    const double line = 25.4 / 6;
    expectWordsAt(ext, 1,
                  {{"甲甲甲甲甲甲甲甲甲甲甲甲甲甲甲甲甲甲甲甲甲甲甲甲甲甲甲", 84, 141.5},
                   {"乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙", 84, 141.5 + line},
                   {"丙丙丙丙丙丙丙丙丙丙丙丙丙丙丙丙丙丙丙丙丙丙丙丙丙丙丙", 84, 141.5 + 2 * line}});
}

TEST(PrintPdf, LineFieldsAreNeverWrappedAndNothingPrintsInTheMargins) {
    auto c = makeCase(CaseKind::Exemption, 1);
    // 40 Chinese characters from x 52 run into the right margin.
    Big5String address;
    for (int i = 0; i < 40; ++i) address += b5("路");
    c->screen.setText(Control::Edit2, address);
    const PdfText pdf = printAndRead(c->screen, "exemption-long-address");
    // (pdftotext leaves out the characters beyond the sheet's edge)
    std::vector<PdfWord> found;
    for (const PdfWord& w : pdf.onPage(1)) {
        if (w.text.find("路路路") != std::string::npos) found.push_back(w);
    }
    ASSERT_EQ(found.size(), 1u);  // one line, not wrapped onto the next
    EXPECT_NEAR(found[0].yMin, 81, kTolerance);
    EXPECT_NEAR(found[0].xMin, 52, kTolerance);

    // Drawn on an image at 100 dpi: ink up to the right margin, none beyond.
    const auto doc = print::ComposePrintRun(c->screen);
    ASSERT_TRUE(doc);
    const double dpmm = 100 / 25.4;
    QImage image(static_cast<int>(210 * dpmm), static_cast<int>(297 * dpmm), QImage::Format_RGB32);
    image.setDotsPerMeterX(3937);
    image.setDotsPerMeterY(3937);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        render::drawPage(painter, doc->pages[0]);
    }
    auto inkIn = [&](double x1, double x2, double y1, double y2) {
        for (int y = static_cast<int>(y1 * dpmm); y < static_cast<int>(y2 * dpmm); ++y) {
            for (int x = static_cast<int>(x1 * dpmm); x < static_cast<int>(x2 * dpmm); ++x) {
                if (qGray(image.pixel(x, y)) < 128) return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(inkIn(190, 199.5, 81, 86));
    EXPECT_FALSE(inkIn(200.5, 210, 0, 297));
    EXPECT_FALSE(inkIn(0, 210, 287.5, 297));
    EXPECT_FALSE(inkIn(0, 210, 0, 9.5));
}

// Product lines whose names are Latin part numbers without a blank of
// `nameBytes` bytes; with `longest`, every other cell as long as its column
// allows, else the ordinary cells of the fixture.
void fillLongNames(MainScreen& s, CaseKind kind, int n, std::size_t nameBytes, bool longest) {
    fillProducts(s, kind, n);
    ProductGrid& g = s.gridFor(kind);
    g.setRowCount(n + 1);
    auto word = [](std::size_t bytes, char c) { return Big5String::ascii(std::string(bytes, c)); };
    Big5String chinese30;
    for (int i = 0; i < 30; ++i) chinese30 += b5("變");
    for (int i = 1; i <= n; ++i) {
        const std::string no = std::to_string(i);
        const Big5String name = Big5String::ascii("P" + no + "-") + word(nameBytes - no.size() - 2, 'W');
        if (!longest) {
            g.setCell(2, i, name);
            continue;
        }
        switch (kind) {
            case CaseKind::Exemption:
                g.setDataRow(i, {Big5String::ascii(no), word(12, '8'), name, word(50, 'S'), word(50, 'M'),
                                 word(12, '9'), word(3, 'U')});
                break;
            case CaseKind::WriteOff:
                g.setDataRow(i, {Big5String::ascii(no), word(5, '1'), name, word(20, 'E'), word(14, 'D'), word(12, '9'),
                                 word(5, '7')});
                break;
            default: g.setDataRow(i, {Big5String::ascii(no), word(5, '1'), name, word(8, '9'), chinese30, chinese30});
        }
    }
}

TEST(PrintPdf, EveryEntryPrintsWithTheLongestNames) {
    struct Row {
        CaseKind kind;
        int lines;
        std::size_t nameBytes;
        bool longest;
        int sheets;
    };
    // With every cell at its longest, an Exemption quantity of 12 digits runs
    // past its column: the column line is set smaller and stays one line.
    const Row rows[] = {
        {CaseKind::Exemption, 120, 81, false, 13}, {CaseKind::Exemption, 120, 120, false, 13},
        {CaseKind::Exemption, 120, 120, true, 13}, {CaseKind::WriteOff, 120, 120, true, 13},
        {CaseKind::UseChange, 99, 120, true, 12},
    };
    for (const Row& r : rows) {
        const std::string name = std::string(kindName(r.kind)) + "-" + std::to_string(r.lines) + "-names-" +
                                 std::to_string(r.nameBytes) + (r.longest ? "-longest" : "");
        SCOPED_TRACE(name);
        PrintCase c;
        fillHeader(c.screen, r.kind);
        fillLongNames(c.screen, r.kind, r.lines, r.nameBytes, r.longest);
        const PdfText pdf = printAndRead(c.screen, name);
        std::string text;
        int names = 0;
        bool inside = true;
        for (const PdfWord& w : pdf.words) {
            if (w.page < 2) continue;
            text += w.text;
            names += w.text == "品名:";
            inside = inside && w.xMin >= 10 - 0.1 && w.xMax <= 200 + 0.1 && w.yMin >= 10 - 0.1 && w.yMax <= 287 + 0.1;
        }
        int whole = 0;
        for (int i = 1; i <= r.lines; ++i) {
            const std::string no = std::to_string(i);
            whole += text.find("P" + no + "-" + std::string(r.nameBytes - no.size() - 2, 'W')) != std::string::npos;
        }
        std::printf("%-10s %3d lines, names of %3zu bytes, %s: %3d entries, %3d names whole, %2d sheets, %s\n",
                    kindName(r.kind), r.lines, r.nameBytes, r.longest ? "all cells longest" : "ordinary cells   ",
                    names, whole, pdf.pages, inside ? "all inside the margins" : "TEXT OUTSIDE THE MARGINS");
        EXPECT_EQ(names, r.lines);
        EXPECT_EQ(whole, r.lines);
        EXPECT_TRUE(inside);
        EXPECT_EQ(pdf.pages, r.sheets);
    }
}

// Every header field of the kind at the longest its box takes, in wide Latin
// letters or in Chinese, and `products` product lines of the longest cells.
void fillLongestFields(MainScreen& s, CaseKind kind, bool chinese, int products) {
    fillHeader(s, kind);
    auto text = [&](std::size_t bytes) {
        Big5String t;
        if (chinese) {
            for (std::size_t i = 0; i + 2 <= bytes; i += 2) t += b5("鑫");
        } else {
            t = Big5String::ascii(std::string(bytes, 'W'));
        }
        return t;
    };
    for (const ControlInfo& c : controlsOn(kind)) {
        if ((c.type == ControlType::Edit || c.type == ControlType::MaskEdit || c.type == ControlType::Memo) &&
            !c.readOnly && c.maxLength > 2 && c.field != Field::ApplicantId) {
            s.setText(c.control, text(static_cast<std::size_t>(c.maxLength)));
        }
    }
    if (kind == CaseKind::Exemption) s.setChecked(Control::RadioButton4, true);  // the assembled product prints
    if (kind == CaseKind::Extension) return;
    ProductGrid& g = s.gridFor(kind);
    g.setRowCount(products + 1);
    const std::vector<std::size_t> limits =
        kind == CaseKind::Exemption  ? std::vector<std::size_t>{5, 12, 120, 50, 50, 12, 3}
        : kind == CaseKind::WriteOff ? std::vector<std::size_t>{3, 12, 120, 20, 14, 12, 5}
                                     : std::vector<std::size_t>{3, 12, 120, 8, 60, 180};
    for (int row = 1; row <= products; ++row) {
        for (std::size_t col = 0; col < limits.size(); ++col) {
            const bool digits = (kind == CaseKind::WriteOff && (col == 0 || col == 5)) || col == 0;
            g.setCell(static_cast<int>(col), row,
                      digits ? Big5String::ascii(std::string(limits[col], '9')) : text(limits[col]));
        }
    }
}

// How often the letter of the longest values ("W", or "鑫") stands in a text.
std::size_t lettersIn(const std::string& utf8, bool chinese) {
    const std::string letter = chinese ? "鑫" : "W";
    std::size_t n = 0;
    for (std::size_t at = utf8.find(letter); at != std::string::npos; at = utf8.find(letter, at + letter.size())) {
        ++n;
    }
    return n;
}

// The letters of the longest values in the composed sheets: what should print.
std::size_t composedLetters(const print::Document& doc, bool chinese) {
    std::size_t n = 0;
    for (const print::ComposedPage& page : doc.pages) {
        for (const print::Item& item : page.items) {
            if (const auto* t = std::get_if<print::TextItem>(&item)) {
                n += lettersIn(big5::toUtf8(t->text), chinese);
            } else if (const auto* b = std::get_if<print::BoxItem>(&item)) {
                for (const print::BoxLine& l : b->lines) n += lettersIn(big5::toUtf8(l.text), chinese);
            }
        }
    }
    return n;
}

// The form rules of a composed sheet.
std::vector<print::RuleItem> rulesOf(const print::ComposedPage& page) {
    std::vector<print::RuleItem> rules;
    for (const print::Item& item : page.items) {
        if (const auto* r = std::get_if<print::RuleItem>(&item)) rules.push_back(*r);
    }
    return rules;
}

// The fixed texts of every page, as pdftotext reads them: they stand where the
// form puts them, rules included.
const std::set<std::string>& formTexts() {
    static const std::set<std::string> texts = [] {
        std::set<std::string> out;
        print::PageSet pages;
        auto add = [&](const print::Page& p) {
            for (const print::FixedText& t : p.texts()) out.insert(big5::toUtf8(t.text));
        };
        for (CaseKind kind : kAllKinds) add(pages.formPage(kind));
        for (int k = 0; k < print::kBuiltInAttachmentPages; ++k) {
            add(pages.attachmentPage(print::AttachmentFamily::DA, k));
            add(pages.attachmentPage(print::AttachmentFamily::DB, k));
        }
        return out;
    }();
    return texts;
}

// A rule runs through a word: through its letters above the baseline (the
// lowest fifth of the box is the descent, where a form's underline may run),
// under more than a millimetre of its width.
bool crosses(const PdfWord& w, const print::RuleItem& r) {
    const double baseline = w.yMax - (w.yMax - w.yMin) / 5;
    const double along = std::min(w.xMax, r.x2) - std::max(w.xMin, r.x1);
    return r.y > w.yMin + 0.1 && r.y < baseline && along > 1.0;
}

// One word prints over another: they share more than a millimetre each way. A
// tick prints over its box, and the form's own "項次：" touches its field by
// 0.7 mm, which is no overprint.
bool overprints(const PdfWord& a, const PdfWord& b) {
    if (a.text == "ˇ" || b.text == "ˇ") return false;
    const double w = std::min(a.xMax, b.xMax) - std::max(a.xMin, b.xMin);
    const double h = std::min(a.yMax, b.yMax) - std::max(a.yMin, b.yMin);
    return w > 1.0 && h > 1.0;
}

TEST(PrintPdf, LongestValuesNeitherOverprintNorLeaveTheSheet) {
    struct Row {
        CaseKind kind;
        bool chinese;
        int products;                // two or more: the attachment pages list them
        bool reasonInLines = false;  // the Extension reason in lines of 22 bytes, as a save leaves it
    };
    std::vector<Row> rows;
    for (CaseKind kind : kAllKinds) {
        for (bool chinese : {false, true}) rows.push_back({kind, chinese, kind == CaseKind::Extension ? 0 : 1});
    }
    rows.push_back({CaseKind::Extension, false, 0, true});
    for (CaseKind kind : {CaseKind::Exemption, CaseKind::WriteOff, CaseKind::UseChange}) {
        for (bool chinese : {false, true}) rows.push_back({kind, chinese, 12});
    }
    for (const Row& r : rows) {
        std::string name = std::string("longest-") + kindName(r.kind) + (r.chinese ? "-chinese" : "-latin");
        if (r.products > 1) {
            name.append("-").append(std::to_string(r.products));
        }
        name += r.reasonInLines ? "-in-lines" : "";
        SCOPED_TRACE(name);
        PrintCase c;
        fillLongestFields(c.screen, r.kind, r.chinese, r.products);
        if (r.reasonInLines) {
            std::string reason;
            for (int i = 0; i < 7; ++i) reason += std::string(22, 'W') + "\r\n";
            c.screen.setText(Control::Kv3Memo1, Big5String::ascii(reason + std::string(8, 'W')));
        }
        const auto doc = print::ComposePrintRun(c.screen, render::PrintedTextMeasure());
        ASSERT_TRUE(doc);
        const std::size_t expectedLetters = composedLetters(*doc, r.chinese);
        const PdfText pdf = printAndRead(c.screen, name);
        int overlaps = 0, outside = 0, wrappedToTheEdge = 0, onRules = 0, names = 0;
        std::size_t letters = 0;
        for (int page = 1; page <= pdf.pages; ++page) {
            const std::vector<PdfWord> words = pdf.onPage(page);
            const std::vector<print::RuleItem> rules = page <= static_cast<int>(doc->pages.size())
                                                           ? rulesOf(doc->pages[static_cast<std::size_t>(page - 1)])
                                                           : std::vector<print::RuleItem>();
            for (std::size_t i = 0; i < words.size(); ++i) {
                const PdfWord& a = words[i];
                letters += lettersIn(a.text, r.chinese);
                for (const print::RuleItem& rule : rules) {
                    if (crosses(a, rule) && !formTexts().contains(a.text)) {
                        ++onRules;
                        ADD_FAILURE() << '"' << a.text.substr(0, 24) << "\" at (" << a.xMin << ", " << a.yMin << ")-("
                                      << a.xMax << ", " << a.yMax << ") lies on the rule at y " << rule.y << " ("
                                      << rule.x1 << "-" << rule.x2 << ") on page " << page;
                    }
                }
                names += a.text == "品名:";
                if (a.xMin < 10 - 0.1 || a.xMax > 200 + 0.1 || a.yMin < 10 - 0.1 || a.yMax > 287 + 0.1) {
                    ++outside;
                    ADD_FAILURE() << '"' << a.text << "\" outside the printable area at (" << a.xMin << ", " << a.yMin
                                  << ")-(" << a.xMax << ", " << a.yMax << ") on page " << page;
                }
                // At the left edge of a list only an entry's item (up to five
                // digits), its name line and its rule begin: anything else
                // there is a line that wrapped onto a line of its own.
                // Only a line at the smallest size (a box under 3 mm high)
                // wraps within the list's width.
                const bool item = a.text.size() <= 5 && a.text.find_first_not_of('9') == std::string::npos;
                const bool rule = a.text.find_first_not_of('_') == std::string::npos;
                const bool smallest = a.yMax - a.yMin < 3.0;
                if (page > 1 && a.xMin < 14.2 + 0.5 && a.yMin > 40 && !item && !rule && !smallest &&
                    a.text != "品名:") {
                    ++wrappedToTheEdge;
                    ADD_FAILURE() << '"' << a.text.substr(0, 24) << "\" begins a line of its own at (" << a.xMin << ", "
                                  << a.yMin << ") on page " << page;
                }
                for (std::size_t j = i + 1; j < words.size(); ++j) {
                    const PdfWord& b = words[j];
                    if (overprints(a, b)) {
                        ++overlaps;
                        ADD_FAILURE() << '"' << a.text.substr(0, 24) << "\" at (" << a.xMin << ", " << a.yMin
                                      << ") overprints \"" << b.text.substr(0, 24) << "\" at (" << b.xMin << ", "
                                      << b.yMin << ") on page " << page;
                    }
                }
            }
        }
        // Nothing of a value is cut: every letter composed is printed.
        EXPECT_EQ(letters, expectedLetters);
        if (r.products > 1) {
            EXPECT_EQ(names, r.products);
        }
        EXPECT_EQ(pdf.pages, static_cast<int>(doc->pages.size()));
        std::printf(
            "%-30s %2d overlapping, %d on rules, %d outside, %d wrapped to the edge, %4zu of %4zu letters, "
            "%2d names, %d sheets\n",
            name.c_str(), overlaps, onRules, outside, wrappedToTheEdge, letters, expectedLetters, names, pdf.pages);
    }
}

// What a printed sheet must never show: a value through a form rule, one text
// over another, text outside the printable area. One message per fault.
std::vector<std::string> sheetFaults(const PdfText& pdf, const print::Document& doc) {
    std::vector<std::string> faults;
    for (int page = 1; page <= pdf.pages && page <= static_cast<int>(doc.pages.size()); ++page) {
        const std::vector<PdfWord> words = pdf.onPage(page);
        const std::vector<print::RuleItem> rules = rulesOf(doc.pages[static_cast<std::size_t>(page - 1)]);
        auto at = [&](const PdfWord& w) {
            std::ostringstream o;
            o << '"' << w.text.substr(0, 24) << "\" at (" << w.xMin << ", " << w.yMin << ")-(" << w.xMax << ", "
              << w.yMax << ") on page " << page;
            return o.str();
        };
        for (std::size_t i = 0; i < words.size(); ++i) {
            const PdfWord& a = words[i];
            if (a.xMin < 10 - 0.1 || a.xMax > 200 + 0.1 || a.yMin < 10 - 0.1 || a.yMax > 287 + 0.1) {
                faults.push_back(at(a) + " outside the printable area");
            }
            for (const print::RuleItem& rule : rules) {
                if (crosses(a, rule) && !formTexts().contains(a.text)) {
                    faults.push_back(at(a) + " on the rule at y " + std::to_string(rule.y));
                }
            }
            for (std::size_t j = i + 1; j < words.size(); ++j) {
                if (overprints(a, words[j])) {
                    faults.push_back(at(a) + " over " + at(words[j]));
                }
            }
        }
    }
    return faults;
}

// The printed lines of a field: its words inside its place, grouped by their
// top; and the height of each line's box, which goes with the size it is set in.
struct FieldLines {
    std::vector<double> tops, heights;
    std::string text;
};

FieldLines fieldLines(const PdfText& pdf, int page, const print::FieldDef& f) {
    const double right = f.placeRight > 0 ? f.placeRight : 200;
    const double bottom = f.placeBottom > 0 ? f.placeBottom : f.y + f.height;
    FieldLines out;
    for (const PdfWord& w : pdf.onPage(page)) {
        if (w.xMin < f.x - 0.5 || w.xMax > right + 0.5 || w.yMin < f.y - 0.5 || w.yMin >= bottom - 0.5 ||
            formTexts().contains(w.text)) {
            continue;
        }
        out.text += w.text;
        const auto same =
            std::find_if(out.tops.begin(), out.tops.end(), [&](double t) { return std::abs(t - w.yMin) < 0.3; });
        if (same == out.tops.end()) {
            out.tops.push_back(w.yMin);
            out.heights.push_back(w.yMax - w.yMin);
        }
    }
    return out;
}

// Realistic long values and the longest each field takes.
struct LongValues {
    const char* what;
    bool chinese, realistic;
    std::string name, reason, declaration;
};

const LongValues kLongValues[] = {
    {"Latin, realistic", false, true, "GLOBAL PRECISION INSTRUMENTS MANUFACTURING CORPORATION LTD.",
     "STORED AT KEELUNG PORT WAREHOUSE NO. 3, PIER 12. ATTACHED: IMPORT DECLARATION COPY, STORAGE "
     "CONTRACT, INSPECTION REPORT AND LETTER OF EXPLANATION.",
     "CXAB1234DEFG5678"},
    {"Latin, longest", false, false, std::string(60, 'W'), std::string(162, 'W'), std::string(16, 'W')},
    {"Chinese, realistic", true, true, "台灣環球精密儀器製造股份有限公司附設新竹科學園區研發中心分部",
     "貨物存放於基隆港第三號倉庫第十二碼頭，因船期延誤無法於期限內復運出口，檢附進口報單影本、倉儲契約、"
     "延誤證明及說明函各一份，敬請同意延展。",
     "CXAB1234DEFG5678"},
    {"Chinese, longest", true, false,
     [] {
         std::string s;
         for (int i = 0; i < 30; ++i) s += "鑫";
         return s;
     }(),
     [] {
         std::string s;
         for (int i = 0; i < 81; ++i) s += "鑫";
         return s;
     }(),
     std::string(16, 'M')},
};

TEST(PrintPdf, OrdinaryCasesShowNoTextOnARuleOrOverAnother) {
    for (CaseKind kind : kAllKinds) {
        for (int lines : {0, 1, 2}) {
            SCOPED_TRACE(std::string(kindName(kind)) + ", " + std::to_string(lines) + " product lines");
            auto c = makeCase(kind, lines);
            const auto doc = print::ComposePrintRun(c->screen, render::PrintedTextMeasure());
            ASSERT_TRUE(doc);
            const std::filesystem::path file =
                outDir() / ("ordinary-" + std::string(kindName(kind)) + "-" + std::to_string(lines) + ".pdf");
            ASSERT_TRUE(render::writePdf(*doc, file));
            for (const std::string& fault : sheetFaults(readPdfText(file.string()), *doc)) ADD_FAILURE() << fault;
        }
    }
}

TEST(PrintPdf, LongValuesStayInTheirPlaces) {
    for (const LongValues& v : kLongValues) {
        for (CaseKind kind : kAllKinds) {
            const std::string name = std::string("long-values-") + kindName(kind) + "-" +
                                     (v.chinese ? "chinese" : "latin") + (v.realistic ? "" : "-longest");
            SCOPED_TRACE(name + " (" + v.what + ")");
            auto c = makeCase(kind, 1);
            c->screen.setText(*fieldControl(kind, Field::ApplicantName), b5(v.name.c_str()));
            c->screen.setText(*fieldControl(kind, Field::ImportDeclarationNo), b5(v.declaration.c_str()));
            if (kind == CaseKind::Extension) c->screen.setText(Control::Kv3Memo1, b5(v.reason.c_str()));
            if (kind == CaseKind::UseChange) c->screen.gridFor(kind).setCell(5, 1, b5(v.reason.substr(0, 120).c_str()));
            print::PageSet pages;
            const auto doc = print::ComposePrintRun(c->screen, pages, render::PrintedTextMeasure());
            ASSERT_TRUE(doc);
            const std::filesystem::path file = outDir() / (name + ".pdf");
            ASSERT_TRUE(render::writePdf(*doc, file));
            const PdfText pdf = readPdfText(file.string());
            const std::vector<std::string> faults = sheetFaults(pdf, *doc);
            for (const std::string& fault : faults) ADD_FAILURE() << fault;

            const print::Page& form = pages.formPage(kind);
            // Each part of a realistic name on its one line (the widest letters
            // wrap at the smallest size, within the place); the whole name printed.
            const FieldLines upper = fieldLines(pdf, 1, form.field(print::fields::kNameUpper));
            const FieldLines lower = fieldLines(pdf, 1, form.field(print::fields::kNameLower));
            if (v.realistic) {
                EXPECT_EQ(upper.tops.size(), 1u);
                EXPECT_EQ(lower.tops.size(), 1u);
            }
            // Both parts of the name at one size.
            if (!upper.heights.empty() && !lower.heights.empty()) {
                EXPECT_NEAR(upper.heights[0], lower.heights[0], 0.05);
            }
            std::string nameShown = upper.text + lower.text, nameGiven = v.name;
            std::erase(nameGiven, ' ');
            EXPECT_EQ(nameShown, nameGiven);
            // The declaration number on its one line.
            std::size_t declarationLines = 0;
            for (const PdfWord& w : pdf.onPage(1))
                declarationLines += w.text.rfind(v.declaration.substr(0, 2) + "/", 0) == 0;
            EXPECT_EQ(declarationLines, 1u);
            std::string sizes;
            if (kind == CaseKind::UseChange) {
                // The reason over its two lines at one size.
                const FieldLines upperReason = fieldLines(pdf, 1, form.field(print::fields::usechange::kReasonUpper));
                const FieldLines lowerReason = fieldLines(pdf, 1, form.field(print::fields::usechange::kReasonLower));
                ASSERT_FALSE(upperReason.heights.empty());
                ASSERT_FALSE(lowerReason.heights.empty());
                for (double h : lowerReason.heights) EXPECT_NEAR(h, upperReason.heights[0], 0.05);
                if (v.realistic) {
                    EXPECT_EQ(upperReason.tops.size(), 1u);
                    EXPECT_EQ(lowerReason.tops.size(), 1u);
                }
                char line[96];
                std::snprintf(line, sizeof line, "; reason %zu+%zu lines, boxes %.2f/%.2f mm", upperReason.tops.size(),
                              lowerReason.tops.size(), upperReason.heights[0], lowerReason.heights[0]);
                sizes = line;
            }
            if (kind == CaseKind::Extension) {
                // All lines of the reason at one size, one line pitch apart.
                const FieldLines reason = fieldLines(pdf, 1, form.field(print::kReasonMemo));
                ASSERT_FALSE(reason.tops.empty());
                // (a line's box is a little taller than the size: 1.05 to 1.12 of it)
                double pitch = 1000;
                for (std::size_t i = 1; i < reason.tops.size(); ++i) {
                    EXPECT_NEAR(reason.heights[i], reason.heights[0], 0.05) << "line " << i + 1;
                    pitch = std::min(pitch, reason.tops[i] - reason.tops[i - 1]);
                }
                if (reason.tops.size() > 1) {
                    EXPECT_LE(pitch, reason.heights[0]);
                    EXPECT_GE(pitch, 0.85 * reason.heights[0]);
                }
                char line[96];
                std::vector<double> heights = reason.heights;
                std::sort(heights.begin(), heights.end());
                std::snprintf(line, sizeof line, "; reason %zu lines, boxes %.2f-%.2f mm, pitch %.2f mm",
                              reason.tops.size(), heights.front(), heights.back(),
                              reason.tops.size() > 1 ? pitch : 0.0);
                sizes = line;
            }
            // The size of a line, from its box against the box of a value of
            // the same face at the field's size (the phone, or the contact person).
            const FieldLines reference =
                fieldLines(pdf, 1, form.field(v.chinese ? print::fields::kContactPerson : print::fields::kPhone));
            const double base = form.field(print::fields::kNameLower).font.pointSize;
            auto pt = [&](const FieldLines& l) {
                return l.heights.empty() || reference.heights.empty() ? 0.0
                                                                      : base * l.heights[0] / reference.heights[0];
            };
            std::string declaration;
            for (const PdfWord& w : pdf.onPage(1)) {
                if (w.text.rfind(v.declaration.substr(0, 2) + "/", 0) == 0) {
                    char d[48];
                    std::snprintf(d, sizeof d, "%.1f pt, right end %.1f mm",
                                  base * (w.yMax - w.yMin) / (reference.heights.empty() ? 1.0 : reference.heights[0]),
                                  w.xMax);
                    declaration = d;
                }
            }
            std::printf("%-36s name %zu+%zu lines at %.1f/%.1f pt; declaration %zu line, %s%s; %zu faults\n",
                        (name + " " + v.what).c_str(), upper.tops.size(), lower.tops.size(), pt(upper), pt(lower),
                        declarationLines, declaration.c_str(), sizes.c_str(), faults.size());
        }
    }
}

TEST(PrintPdf, FontsAreEmbedded) {
    printCase(CaseKind::Exemption, 1, "fonts");
    const std::string listing = runHostTool("pdffonts", {}, {(outDir() / "fonts.pdf").string()});
    for (const char* font : {"UKai", "UMing", "LiberationSans"}) {
        const std::size_t at = listing.find(font);
        ASSERT_NE(at, std::string::npos) << font << "\n" << listing;
        const std::string line = listing.substr(at, listing.find('\n', at) - at);
        EXPECT_NE(line.find(" yes "), std::string::npos) << line;  // embedded
    }
}

TEST(PrintPdf, NamedByTheFormAndApplicantWithSubsetFontsAndBlanksAsBlanks) {
    const std::string file = (outDir() / "info.pdf").string();
    auto c = makeCase(CaseKind::UseChange, 2);
    c->screen.setChecked(Control::CheckBox8, true);
    const auto doc = print::ComposePrintRun(c->screen, render::PrintedTextMeasure());
    ASSERT_TRUE(doc);
    ASSERT_TRUE(render::writePdf(*doc, file));

    const std::string info = runHostTool("pdfinfo", {}, {file});
    EXPECT_NE(info.find("Title:           免驗商品補辦檢驗申請書 - 測試貿易股份有限公司\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Author:          測試貿易股份有限公司\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Creator:         KVA "), std::string::npos) << info;
    EXPECT_EQ(info.find("rror"), std::string::npos) << info;  // the cross references hold

    // Every font embedded as a subset (its name carries the subset tag).
    const std::string fonts = runHostTool("pdffonts", {}, {file});
    int listed = 0;
    std::istringstream lines(fonts);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("CID TrueType") == std::string::npos) continue;
        ++listed;
        EXPECT_EQ(line[6], '+') << line;
        EXPECT_NE(line.find(" yes yes yes "), std::string::npos) << line;
    }
    EXPECT_EQ(listed, 3) << fonts;

    // The text maps turn no glyph into a tab: the blank glyph reads as a blank.
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t maps = 0, blanks = 0;
    for (std::size_t at = bytes.find("begincmap"); at != std::string::npos; at = bytes.find("begincmap", at + 1)) {
        ++maps;
        const std::string map = bytes.substr(at, bytes.find("endcmap", at) - at);
        EXPECT_EQ(map.find(" <0009>"), std::string::npos);
        EXPECT_EQ(map.find("[<0009>"), std::string::npos);
        blanks += map.find("<0020>") != std::string::npos;
    }
    EXPECT_EQ(maps, 3u);
    EXPECT_GE(blanks, 1u);
    const std::string raw = runHostTool("pdftotext", {"-raw", "-f", "2", "-l", "2"}, {file, "-"});
    EXPECT_EQ(raw.find('\t'), std::string::npos);
    EXPECT_NE(raw.find("1 A1 3 展覽用 參展後留用"), std::string::npos) << raw;
}

// A print of many sheets is written while it is drawn: its pages are copied
// from a temporary file, and only its start and end are finished in memory.
// The file is the one finished whole in memory, byte for byte, through a file
// and through a sink; the cross references hold.
TEST(PrintPdf, ALongPrintWrittenAsItIsDrawnIsTheFileFinishedWhole) {
    auto c = makeCase(CaseKind::Exemption, 450);
    const auto doc = print::ComposePrintRun(c->screen, render::PrintedTextMeasure());
    ASSERT_TRUE(doc);
    ASSERT_GT(doc->pages.size(), 40u);  // its pages reach well past the first 64 kB
    // The creation time is the one thing two writings may differ in.
    auto undated = [](std::string pdf) {
        const std::size_t at = pdf.find("/CreationDate (D:");
        if (at != std::string::npos) pdf.replace(at + 17, pdf.find(')', at) - at - 17, "");
        return pdf;
    };
    const QByteArray whole = render::pdfBytes(*doc);
    const std::string file = (outDir() / "long.pdf").string();
    ASSERT_TRUE(render::writePdf(*doc, file));
    std::ifstream in(file, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string piped;
    ASSERT_TRUE(render::writePdf(*doc, [&](std::string_view piece) {
        piped += piece;
        return true;
    }));
    const std::string expected = undated(whole.toStdString());
    EXPECT_GT(expected.size(), 200'000u);
    EXPECT_EQ(undated(written), expected);
    EXPECT_EQ(undated(piped), expected);

    const std::string info = runHostTool("pdfinfo", {}, {file});
    EXPECT_EQ(info.find("rror"), std::string::npos) << info;
    EXPECT_NE(info.find("Author:          測試貿易股份有限公司\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Pages:           " + std::to_string(doc->pages.size()) + "\n"), std::string::npos) << info;

    // A sink that refuses ends the writing with false.
    EXPECT_FALSE(render::writePdf(*doc, [](std::string_view) { return false; }));
}

// The widths the pages are filled by are the installed fonts' own, at every
// size a line is tried at, whether a width is summed from its characters or
// measured whole, the first time and when it is met again.
TEST(PrintedTextMeasure, WidthsAreTheFontsOwnAtEverySize) {
    const char* const texts[] = {
        "Acme Trading Co., Ltd. office fi fl ffi AV To Wa Yo 1/2",
        "品名: 筆記型電腦 & <配件> （一）「規格」，。",
        "12345  888888888888 品品品品品品 SSSSS MMMMM 111111111111 PCS",
        "ＡＢＣ１２３ 台北市中正區重慶南路一段122號",
        "tab\there",         // a control character: measured whole
        "cafe\u0301 Ωμέγα",  // a combining mark and another script: measured whole
        "",
    };
    QImage device(1, 1, QImage::Format_Mono);
    device.setDotsPerMeterX(47244);
    device.setDotsPerMeterY(47244);
    const render::PrintedTextMeasure measure;
    for (const print::Typeface face : {print::Typeface::Kai, print::Typeface::Ming, print::Typeface::Arial}) {
        for (const bool bold : {false, true}) {
            for (int halves = 24; halves >= 14; --halves) {  // 12 pt down to 7 pt
                const double size = halves / 2.0;
                const print::Font font{face, size, bold};
                const QFontMetricsF metrics(render::fontFor(font), &device);
                for (const char* text : texts) {
                    const QString q = QString::fromUtf8(text);
                    const std::u16string u(reinterpret_cast<const char16_t*>(q.utf16()),
                                           static_cast<std::size_t>(q.size()));
                    const double expected = metrics.horizontalAdvance(q) * 25.4 / device.logicalDpiX();
                    SCOPED_TRACE(std::string(text) + " at " + std::to_string(size));
                    EXPECT_EQ(measure.widthMm(u, font), expected);
                    EXPECT_EQ(measure.widthMm(u, font), expected);
                }
            }
        }
    }
}

// ---------------------------------------------------------------- wrapping

TEST(WrapParagraph, BreaksAtBlanksAndBetweenChineseCharactersOnly) {
    // Kai has half-width Latin and full-width Chinese: widths in half-widths.
    const QFont font = render::fontFor(print::Font{print::Typeface::Kai, 12, false});
    const QFontMetricsF fm(font);
    const qreal half = fm.horizontalAdvance(QStringLiteral("a"));
    ASSERT_NEAR(fm.horizontalAdvance(QString::fromUtf8("中")), 2 * half, 0.01);
    struct Row {
        const char* text;
        double halves;
        QStringList lines;
    };
    auto u = [](const char* s) { return QString::fromUtf8(s); };
    const Row rows[] = {
        {"ab cd ef", 5.5, {u("ab cd"), u("ef")}},
        {"ab   cd", 3, {u("ab"), u("cd")}},
        {"   x", 4, {u("   x")}},
        {"中中中中中", 9, {u("中中中中"), u("中")}},
        // no break between a Chinese character and a Latin one
        {"中文ABCD中", 7, {u("中"), u("文ABCD"), u("中")}},
        // a word wider than the box is split between characters
        {"abcdefghij", 4, {u("abcd"), u("efgh"), u("ij")}},
        // a word wider than the whole box starts on the line and is split at
        // the edge, not moved below a caption that would stand alone
        {"ab ccccccc", 4, {u("ab c"), u("cccc"), u("cc")}},
        {"品名: ABCDEFGHIJ", 8, {u("品名: AB"), u("CDEFGHIJ")}},
        {"品名: ABCDEFGH", 8, {u("品名:"), u("ABCDEFGH")}},
        {"ab 中中", 4, {u("ab"), u("中中")}},
        {"", 4, {u("")}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(render::wrapParagraph(u(r.text), fm, r.halves * half + 0.001), r.lines);
    }
}

}  // namespace
}  // namespace kva::test

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
