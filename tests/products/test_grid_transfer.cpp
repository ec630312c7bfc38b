// Blocks of product lines in and out: pasted from a spreadsheet, copied out,
// read from and written to a list file.
#include <gtest/gtest.h>

#include "products/grid_transfer.h"

namespace kva {
namespace {

// Takes blocks of product lines through both directions: text is split into a TextTable,
// PasteTable writes it into a ProductGrid, and CopyBlock and WriteListFile turn cells back into
// text. A cell that cannot be filled does not stop a paste; it is listed in PasteOutcome::refused,
// which RefusedCellsMessage turns into one text. Data rows count from 1 and columns from 0, while
// setRowCount also counts the row above the data. The round-trip tests tie reading and writing
// together, so a change of quoting on one side needs the same change on the other.
std::string cellUtf8(const ProductGrid& g, int col, int row) {
    return big5::toUtf8(g.cell(col, row));
}

struct ParseCase {
    // Becomes the suffix of the gtest name, so it must be unique in its suite and made of letters,
    // digits or underscores.
    const char* name;
    const char* text;
    TextTable expected;
};

class ParseTextTableTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTextTableTest, SplitsRowsAndCells) {
    EXPECT_EQ(ParseTextTable(GetParam().text), GetParam().expected);
}

// A tab makes the tab the separator, so "1,5\tx" is the two cells "1,5" and "x"; without tabs,
// commas split. A quote opens a quoted cell only at the cell's start, which keeps 12" pipe as
// text. The last line break ends a row and does not begin an empty one.
INSTANTIATE_TEST_SUITE_P(
    Blocks, ParseTextTableTest,
    ::testing::Values(ParseCase{"TabsCrLfAndTheLastLineBreak", "1\ta\r\n2\tb\r\n", {{"1", "a"}, {"2", "b"}}},
                      ParseCase{"LfAndNoLastBreak", "1\ta\n2\tb", {{"1", "a"}, {"2", "b"}}},
                      ParseCase{"EmptyCellsKeepTheirPlaces", "\tx\t\n", {{"", "x", ""}}},
                      ParseCase{"EmptyLineInsideIsARow", "a\n\nb\n", {{"a"}, {""}, {"b"}}},
                      ParseCase{"CommasWithoutTabs", "1,\"a,b\",c\r\n", {{"1", "a,b", "c"}}},
                      ParseCase{"CommasInsideTabSeparatedAreText", "1,5\tx\n", {{"1,5", "x"}}},
                      ParseCase{
                          "QuotedLineBreakAndDoubledQuote", "\"x\ny\"\t\"say \"\"hi\"\"\"\n", {{"x\ny", "say \"hi\""}}},
                      ParseCase{"QuoteInsideACellIsText", "12\" pipe\tz\n", {{"12\" pipe", "z"}}},
                      ParseCase{"Nothing", "", {}}),
    [](const auto& p) { return std::string(p.param.name); });

// A 2 x 3 block pasted from (1, 2) of a three-row grid: cells land rightwards
// and downwards, a row is added, a failing cell is left empty and listed.
TEST(PasteTableTest, FillsFromTheCursorAddsRowsAndLeavesFailingCellsEmpty) {
    ProductGrid g(GridKind::ExemptionProducts);
    // Data rows 1 and 2 exist. Two lines pasted from row 2 need row 3, which is the one row
    // counted in addedRows.
    g.setRowCount(3);
    // Column 1 lies inside the block, so "old" must give way to "8471", while column 4 is just
    // right of columns 1 to 3.
    g.setCell(1, 2, Big5String::ascii("old"));
    g.setCell(4, 2, Big5String::ascii("keep"));
    g.setCursor(1, 2);
    const TextTable block = {{"8471", "筆記型電腦", "X1"}, {"9999999999999", "滑鼠", "M2"}};
    const PasteOutcome out = PasteTable(g, 1, 2, block);

    EXPECT_EQ(g.dataRowCount(), 3);
    EXPECT_EQ(out.addedRows, 1);
    EXPECT_EQ(cellUtf8(g, 1, 2), "8471");
    EXPECT_EQ(cellUtf8(g, 2, 2), "筆記型電腦");
    EXPECT_EQ(cellUtf8(g, 3, 2), "X1");
    EXPECT_EQ(cellUtf8(g, 4, 2), "keep");  // right of the block: untouched
    EXPECT_EQ(cellUtf8(g, 1, 3), "");      // 13 bytes in CCC.CODE: refused
    EXPECT_EQ(cellUtf8(g, 2, 3), "滑鼠");
    ASSERT_EQ(out.refused.size(), 1u);
    EXPECT_EQ(out.refused[0].row, 3);
    EXPECT_EQ(out.refused[0].col, 1);
    EXPECT_EQ(out.refused[0].reason, "CCC_Code輸入長度不可超過12位!");
    EXPECT_EQ(g.col(), 1);  // the cursor stays
    EXPECT_EQ(g.row(), 2);
    // The bounds are inclusive, and the refused cell at (1, 3) does not shrink them.
    EXPECT_EQ((std::array{out.firstRow, out.lastRow, out.firstCol, out.lastCol}), (std::array{2, 3, 1, 3}));
}

struct RefusalCase {
    const char* name;
    int col;
    const char* text;
    const char* reason;
};

class PasteRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// Every pasted cell meets the rule of its column, and none holds a tab or a
// line break, whatever the block held.
TEST_P(PasteRefusalTest, RefusesTheCellWithItsReason) {
    const RefusalCase& c = GetParam();
    ProductGrid g(GridKind::WriteOffProducts);
    // The table is built by hand, without ParseTextTable, so a tab or line break reaches the cell
    // rule unsplit.
    const PasteOutcome out = PasteTable(g, c.col, 1, {{c.text}});
    ASSERT_EQ(out.refused.size(), 1u);
    EXPECT_EQ(out.refused[0].reason, c.reason);
    EXPECT_TRUE(g.isRowEmpty(1));
}

// Two blanks are not an empty quantity and are refused. The declaration lacks the fifth part that
// "AB/12/345/6789/12345" has in the written list below. The bytes C3 A9 are UTF-8 for U+00E9,
// which the message must name.
INSTANTIATE_TEST_SUITE_P(
    Cells, PasteRefusalTest,
    ::testing::Values(RefusalCase{"ItemNotANumber", 0, "1a", "項次必須輸入數值資料!"},
                      RefusalCase{"ItemTrailingBlank", 0, "12 ", "項次必須輸入數值資料!"},
                      RefusalCase{"DeclarationFormat", 3, "AB/12/345/6789", "出口報單格式不符，請依照要求輸入!"},
                      RefusalCase{"QuantityBlanks", 5, "  ", "數量只能輸入數值資料!"},
                      RefusalCase{"LineBreakInAQuotedCell", 2, "two\nlines", "儲存格不可含定位或換行字元"},
                      RefusalCase{"TabInAQuotedCell", 2, "a\tb", "儲存格不可含定位或換行字元"},
                      RefusalCase{"NotBig5", 2, "caf\xC3\xA9", "含有 Big5 無法表示的字元「é」U+00E9"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(PasteTableTest, CellsRightOfTheGridAreListedNotDropped) {
    ProductGrid g(GridKind::UseChangeProducts);
    // The grid ends at column 5, so "extra" falls on column 6 and the empty text on column 7; just
    // the first is listed.
    const PasteOutcome out = PasteTable(g, 4, 1, {{"用途", "原因", "extra", ""}});
    EXPECT_EQ(cellUtf8(g, 4, 1), "用途");
    EXPECT_EQ(cellUtf8(g, 5, 1), "原因");
    ASSERT_EQ(out.refused.size(), 1u);  // the empty cell beyond loses nothing
    EXPECT_EQ(out.refused[0].col, 6);
    const std::optional<std::string> message = RefusedCellsMessage(g.kind(), out.refused);
    ASSERT_TRUE(message);
    // The message counts columns from 1, so column 6 reads as 7, and no caption follows because
    // the grid has none there.
    EXPECT_NE(message->find("第 1 列 第 7 欄：超出表格的欄位"), std::string::npos) << *message;
}

TEST(PasteTableTest, StopsAtTheMostLinesACaseHolds) {
    ProductGrid g(GridKind::ExemptionProducts);
    g.setRowCount(kMaxProductLines);  // one data row short of the most
    // "1" lands on the last existing row, "2" on the one row that may still be added, and "3"
    // would need row kMaxProductLines + 1.
    const PasteOutcome out = PasteTable(g, 0, kMaxProductLines - 1, {{"1"}, {"2"}, {"3"}});
    EXPECT_EQ(g.dataRowCount(), kMaxProductLines);
    EXPECT_EQ(cellUtf8(g, 0, kMaxProductLines), "2");
    ASSERT_EQ(out.refused.size(), 1u);
    EXPECT_EQ(out.refused[0].row, kMaxProductLines + 1);
}

TEST(RefusedCellsMessageTest, NamesRowColumnCaptionAndReasonOfEach) {
    // With nothing refused there is no message at all, not an empty one.
    EXPECT_FALSE(RefusedCellsMessage(GridKind::ExemptionProducts, {}));
    const std::optional<std::string> message = RefusedCellsMessage(
        GridKind::ExemptionProducts, {{3, 5, "數量只能輸入數值資料!"}, {4, 1, "CCC_Code輸入長度不可超過12位!"}});
    ASSERT_TRUE(message);
    EXPECT_EQ(*message,
              "下列儲存格未填入，已留空：\n第 3 列 第 6 欄（數量）：數量只能輸入數值資料!\n"
              "第 4 列 第 2 欄（CCC.CODE）：CCC_Code輸入長度不可超過12位!");
}

TEST(CopyBlockTest, GivesTheRectangleAsTabSeparatedUtf8) {
    ProductGrid g(GridKind::ExemptionProducts);
    PasteTable(g, 0, 1, {{"1", "8471", "電腦"}, {"2", "", "\"A\" 型"}, {"3", "x", "y"}});
    // setCell does not apply the paste rule against tabs, which is how this text gets in.
    g.setCell(2, 3, Big5String::ascii("a\tb"));  // a loaded file may hold a tab
    // The arguments are first column, first row, last column, last row. A cell with a quote or a
    // tab is wrapped in quotes and its inner quotes are doubled.
    EXPECT_EQ(CopyBlock(g, 0, 1, 2, 3), "1\t8471\t電腦\n2\t\t\"\"\"A\"\" 型\"\n3\tx\t\"a\tb\"\n");
    EXPECT_EQ(CopyBlock(g, 1, 2, 1, 2), "\n");
    // What is copied pastes back into the same shape and text.
    ProductGrid back(GridKind::ExemptionProducts);
    // Column 2 is left out, because PasteTable would refuse the tab in its third row.
    const PasteOutcome out = PasteTable(back, 0, 1, ParseTextTable(CopyBlock(g, 0, 1, 1, 3)));
    EXPECT_TRUE(out.refused.empty());
    EXPECT_EQ(CopyBlock(back, 0, 1, 1, 3), CopyBlock(g, 0, 1, 1, 3));
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::string text;
};

class DecodeListFileTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeListFileTest, ReadsEachEncoding) {
    EXPECT_EQ(DecodeListFile(GetParam().bytes), GetParam().text);
}

// B9 cannot begin a UTF-8 character, so the Big5 bytes are not valid UTF-8. The byte order mark
// must not stay in the text, or it would become part of the first caption.
INSTANTIATE_TEST_SUITE_P(Encodings, DecodeListFileTest,
                         ::testing::Values(DecodeCase{"Utf8WithBom", "\xEF\xBB\xBF電腦,1", "電腦,1"},
                                           DecodeCase{"Utf8", "電腦,1", "電腦,1"},
                                           DecodeCase{"Big5", "\xB9\x71\xB8\xA3,1", "電腦,1"},
                                           DecodeCase{"Ascii", "a,b", "a,b"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ListFileTest, HeaderRowMapsColumnsByCaption) {
    const ListFile file = ReadListFile(GridKind::ExemptionProducts, "品名, 報單項次,備註\r\n電腦,1,x\r\n");
    ASSERT_TRUE(file.mapping);
    // One entry for each file column gives its grid column. The blank before 報單項次 does not hinder
    // the match, and 備註, unknown to this grid, gets -1.
    EXPECT_EQ(*file.mapping, (ColumnMapping{2, 0, -1}));
    // The caption row is taken out of the rows, or it would be pasted as a product line.
    ASSERT_EQ(file.rows.size(), 1u);
    ProductGrid g(GridKind::ExemptionProducts);
    const PasteOutcome out = PasteTable(g, 0, 1, file.rows, &*file.mapping);
    // The "x" under the -1 column is skipped without being listed as refused.
    EXPECT_TRUE(out.refused.empty());
    EXPECT_EQ(cellUtf8(g, 0, 1), "1");
    EXPECT_EQ(cellUtf8(g, 2, 1), "電腦");

    // A first row with data in it is data.
    const ListFile plain = ReadListFile(GridKind::ExemptionProducts, "品名,1\n");
    EXPECT_FALSE(plain.mapping);
    EXPECT_EQ(plain.rows.size(), 1u);
}

TEST(ListFileTest, WrittenListReadsBackToTheSameGrid) {
    ProductGrid g(GridKind::WriteOffProducts);
    PasteTable(g, 0, 1,
               {{"1", "A1", "品名, 有逗號", "AB/12/345/6789/12345", "DOC", "1.5", "7"},
                {"", "", "說 \"引號\"", "", "", "", ""},
                {"3", " 前後空白 ", "", "", "", "", "x1"}});
    const std::string file = WriteListFile(g);
    ASSERT_EQ(file.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(file.substr(3, file.find("\r\n") - 3),
              "同意免驗項次,商品列號,品名,出口報單,其他核銷文件號碼,核銷數量,核銷項次");

    const ListFile read = ReadListFile(GridKind::WriteOffProducts, file);
    ASSERT_TRUE(read.mapping);
    ProductGrid back(GridKind::WriteOffProducts);
    // No data row is left, so the paste has to add all three.
    back.setRowCount(1);
    const PasteOutcome out = PasteTable(back, 0, 1, read.rows, &*read.mapping);
    EXPECT_TRUE(out.refused.empty());
    ASSERT_EQ(back.dataRowCount(), g.dataRowCount());
    for (int r = 1; r <= g.dataRowCount(); ++r) {
        // Whole rows are compared, so the blanks around 前後空白, the comma and the quotes must all
        // survive.
        EXPECT_EQ(back.dataRow(r), g.dataRow(r)) << "row " << r;
    }
}

}  // namespace
}  // namespace kva
