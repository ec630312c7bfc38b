// The product grids: cell rules, number tests, rows and the empty-row sweep.
#include <gtest/gtest.h>

#include "model/product_grid.h"
#include "tests/support/big5_text.h"

namespace kva {
namespace {

using G = GridKind;

// One row of the rule table. The text in `utf8` is turned into Big5 before it is checked, so the
// limits count Big5 bytes: 公斤 is six bytes in UTF-8 but four in Big5, which is still over the
// limit of 3 for the unit column.
struct CellCase {
    GridKind grid;
    int col;
    std::string utf8;
    const char* message;  // nullptr: passes
};

// Repeats one character that takes two bytes in Big5, so chinese(60) is exactly 120 bytes and
// chinese(61) is 122. That puts texts just at or just over a byte limit.
Big5String chinese(int characters) {
    std::string s;
    for (int i = 0; i < characters; ++i) s += "品";
    return big5::literal(s);
}

// Calls CheckCell directly, with no ProductGrid behind it: the result depends on the grid kind,
// the column and the text alone. A failing row must give the exact message, so where a text could
// break two rules the table also fixes which rule speaks.
TEST(CheckCell, RulesOfEveryColumn) {
    // The same column number has different rules in different grids: column 3 is a specification
    // in ExemptionProducts, an export declaration in WriteOffProducts and a quantity in
    // UseChangeProducts. Many limits are shown from both sides, such as 12345678 passing and
    // 123456789 failing where 8 bytes are allowed.
    const CellCase cases[] = {
        // item column of every grid: whole numbers, blanks allowed, trailing blank not
        {G::ExemptionProducts, 0, "12", nullptr},
        {G::ExemptionProducts, 0, " 12", nullptr},
        {G::ExemptionProducts, 0, "-3", nullptr},
        {G::ExemptionProducts, 0, "12 ", "項次必須輸入數值資料!"},
        {G::WriteOffProducts, 0, "   ", nullptr},
        {G::UseChangeProducts, 0, "1a", "項次必須輸入數值資料!"},
        {G::UseChangeProducts, 0, "123456", "項次輸入長度不可超過5位!"},
        {G::ExemptionProducts, 0, "", nullptr},
        // byte limits count Chinese characters as two bytes
        {G::ExemptionProducts, 1, "1234567890123", "CCC_Code輸入長度不可超過12位!"},
        {G::ExemptionProducts, 2, big5::toUtf8(chinese(60)), nullptr},
        {G::WriteOffProducts, 2, big5::toUtf8(chinese(61)), "品名輸入長度不可超過120位!"},
        {G::ExemptionProducts, 3, big5::toUtf8(chinese(26)), "規格輸入長度不可超過50位!"},
        {G::ExemptionProducts, 4, big5::toUtf8(chinese(25)), nullptr},
        {G::ExemptionProducts, 6, "公斤", "單位輸入長度不可超過3位!"},
        {G::ExemptionProducts, 6, "PCS", nullptr},
        // quantities: decimal numbers, blanks alone fail, empty passes
        {G::ExemptionProducts, 5, "", nullptr},
        {G::ExemptionProducts, 5, "   ", "數量只能輸入數值資料!"},
        {G::ExemptionProducts, 5, " 12.50 ", nullptr},
        {G::ExemptionProducts, 5, "-1.5e3", nullptr},
        {G::ExemptionProducts, 5, "1,000", "數量只能輸入數值資料!"},
        {G::ExemptionProducts, 5, "1e", "數量只能輸入數值資料!"},
        {G::WriteOffProducts, 5, "1234567890123", "數量輸入長度不可超過12位!"},
        {G::UseChangeProducts, 3, "123456789", "數量輸入長度不可超過8位!"},
        {G::UseChangeProducts, 3, "12345678", nullptr},
        {G::UseChangeProducts, 3, "abc", "數量只能輸入數值資料!"},
        // export declaration: slashes at 3, 6, 10 and 15
        {G::WriteOffProducts, 3, "", nullptr},
        {G::WriteOffProducts, 3, "AB/12/345/6789/12345", nullptr},
        {G::WriteOffProducts, 3, "ABCDEFGHIJKLMNOP", "出口報單格式不符，請依照要求輸入!"},
        {G::WriteOffProducts, 3, "XX/XX/XXX/XXXX/X", nullptr},
        {G::WriteOffProducts, 3, "AB/12/345/6789", "出口報單格式不符，請依照要求輸入!"},
        {G::WriteOffProducts, 3, "AB/12/345/6789/123456", "出口報單長度不可超過20位!"},
        {G::WriteOffProducts, 4, "123456789012345", "其他文件號碼長度不可超過14位!"},
        {G::WriteOffProducts, 6, "A1", nullptr},  // no number test on the write-off item
        {G::WriteOffProducts, 6, "123456", "核銷項次輸入長度不可超過5位!"},
        {G::UseChangeProducts, 4, big5::toUtf8(chinese(31)), "變更後用途輸入長度不可超過60位!"},
        {G::UseChangeProducts, 5, big5::toUtf8(chinese(31)), "變更原因輸入長度不可超過60位!"},
        // texts the case file could not give back
        {G::ExemptionProducts, 2, "A#&B", "資料內容不可包含#&字元!"},
        {G::UseChangeProducts, 5, "***", "資料內容不可只輸入***!"},
        {G::UseChangeProducts, 5, "****", nullptr},
    };
    for (const CellCase& c : cases) {
        // An empty result means that the text passes; otherwise the result holds the message for
        // the user.
        const auto result = CheckCell(c.grid, c.col, big5::literal(c.utf8));
        if (c.message) {
            // The next line dereferences the result, so a missing message has to end the test
            // here.
            ASSERT_TRUE(result.has_value()) << gridName(c.grid) << " col " << c.col << " \"" << c.utf8 << '"';
            EXPECT_EQ(*result, c.message) << c.utf8;
        } else {
            // Should a text be refused unexpectedly, value_or adds the message it got to the
            // failure output.
            EXPECT_FALSE(result.has_value())
                << gridName(c.grid) << " col " << c.col << " \"" << c.utf8 << "\": " << result.value_or("");
        }
    }
}

// Builds a write-off grid whose item column holds the given texts from row 1 down. The other
// columns stay empty, so an entry of "" makes a row that counts as empty for the sweep.
ProductGrid gridWithItems(std::initializer_list<const char*> items) {
    ProductGrid g(G::WriteOffProducts);
    // The row count includes the header in row 0: three items need a count of 4.
    g.setRowCount(static_cast<int>(items.size()) + 1);
    int row = 1;
    for (const char* item : items) {
        g.setCell(0, row++, Big5String::ascii(item));
    }
    return g;
}

// Reads the item column from row 1 to the last row, skipping the header. Empty cells come back as
// "", so a comparison checks the number and the order of the rows; changes in other columns do not
// show here.
std::vector<std::string> items(const ProductGrid& g) {
    std::vector<std::string> out;
    for (int r = 1; r < g.rowCount(); ++r) out.push_back(g.cell(0, r).bytes());
    return out;
}

// A new grid already has the header and one empty data row, and the sweep must not take that last
// data row away.
TEST(RemoveEmptyRows, KeepsOrderAndTheLoneRow) {
    ProductGrid lone(G::ExemptionProducts);
    RemoveEmptyRows(lone);
    EXPECT_EQ(lone.rowCount(), 2);

    ProductGrid middle = gridWithItems({"1", "", "3"});
    RemoveEmptyRows(middle);
    EXPECT_EQ(items(middle), (std::vector<std::string>{"1", "3"}));

    ProductGrid allEmpty = gridWithItems({"", "", "", ""});
    RemoveEmptyRows(allEmpty);
    // Of four empty rows one stays, which together with the header gives a count of 2.
    EXPECT_EQ(allEmpty.rowCount(), 2);

    // A blank is content.
    ProductGrid blank = gridWithItems({"", " "});
    RemoveEmptyRows(blank);
    EXPECT_EQ(items(blank), (std::vector<std::string>{" "}));
}

// The steps run on one grid and each starts from what the step before left, so changing one of
// them shifts the expectations below it.
TEST(ProductGridRows, InsertRemoveAndHeader) {
    ProductGrid g = gridWithItems({"1", "2", "3"});
    // The arguments are the row to insert before and the number of rows: the new empty row becomes
    // row 2 and the old row 2 moves to row 3.
    g.insertRows(2, 1);
    EXPECT_EQ(items(g), (std::vector<std::string>{"1", "", "2", "3"}));
    // Takes out two rows starting at row 1, the "1" and the empty row inserted above.
    g.removeRows(1, 2);
    EXPECT_EQ(items(g), (std::vector<std::string>{"2", "3"}));
    // The column comes first, then the row: the cursor goes to the last row, which the next call
    // removes.
    g.setCursor(3, 2);
    g.removeRows(2, 1);
    EXPECT_EQ(g.row(), 1);  // the cursor follows the rows that remain
    EXPECT_EQ(g.cell(0, 0), big5::literal("同意免驗項次"));
    g.setCell(0, 0, Big5String::ascii("x"));  // the header row cannot be edited
    EXPECT_EQ(g.cell(0, 0), big5::literal("同意免驗項次"));
    // A count of 1 leaves the header alone. The grid allows this state, although the sweep and
    // reset() both leave one data row.
    g.setRowCount(1);
    EXPECT_EQ(g.dataRowCount(), 0);
    g.reset();
    EXPECT_EQ(g.rowCount(), 2);
    EXPECT_TRUE(g.isRowEmpty(1));
    // Asks for the kind's column count, without a grid object: the columns are 0 to 5.
    EXPECT_EQ(gridColumnCount(G::UseChangeProducts), 6);
}

}  // namespace
}  // namespace kva

namespace kva {
namespace {

// Batches nest, and the listener hears of the changes once, when the outermost batch ends. Here
// one change of the row count and 99 cell changes make a single notification.
TEST(ProductGridBatch, OneNotificationForManyChanges) {
    ProductGrid g(GridKind::ExemptionProducts);
    int notified = 0;
    g.setChangeListener([&] { ++notified; });
    {
        const ProductGrid::Batch outer(g);
        g.setRowCount(100);
        {
            const ProductGrid::Batch inner(g);
            for (int r = 1; r < 100; ++r) g.setCell(2, r, Big5String::ascii("x"));
        }
        // The inner batch has ended, but the outer one is still open, so nothing may have been
        // announced yet.
        EXPECT_EQ(notified, 0);
    }
    EXPECT_EQ(notified, 1);
    { const ProductGrid::Batch nothing(g); }
    // A batch in which nothing changed ends silently, so the count stays at 1.
    EXPECT_EQ(notified, 1);
}

}  // namespace
}  // namespace kva

namespace kva {
namespace {

// What an observer of the grid hears, as short texts: "+2-3" rows about to
// be inserted and "+" after, "-2-3" and "-", "~" and "~done" around a
// replacement, "cells 1,0-2,6" (data rows, columns).
struct RecordingObserver : ProductGrid::Observer {
    // Calls in the order they arrived, so a comparison also catches a call that is missing,
    // repeated or out of order.
    std::vector<std::string> heard;
    void rowsAboutToBeInserted(int first, int last) override { heard.push_back(range("+", first, last)); }
    void rowsInserted() override { heard.push_back("+"); }
    void rowsAboutToBeRemoved(int first, int last) override { heard.push_back(range("-", first, last)); }
    void rowsRemoved() override { heard.push_back("-"); }
    void aboutToBeReplaced() override { heard.push_back("~"); }
    void replaced() override { heard.push_back("~done"); }
    // The arguments come as two rows and then two columns, but the text pairs them as corners:
    // rows 1 to 3 and columns 1 to 5 become "cells 1,1-3,5".
    void cellsChanged(int firstRow, int lastRow, int firstCol, int lastCol) override {
        heard.push_back("cells " + std::to_string(firstRow) + "," + std::to_string(firstCol) + "-" +
                        std::to_string(lastRow) + "," + std::to_string(lastCol));
    }
    // Both ends are included: rows 2 and 3 give "+2-3", a single row 4 gives "+4-4".
    static std::string range(const char* what, int first, int last) {
        return what + std::to_string(first) + "-" + std::to_string(last);
    }
};

// One edit made to a fresh grid holding "1", "2", "3", with the calls the observer must get and
// the item column that must result.
struct EditCase {
    const char* name;
    std::function<void(ProductGrid&)> edit;
    std::vector<std::string> heard;
    std::vector<std::string> after;  // item column afterwards
};

// Also covers the borders of the row calls: an insert at row 9 of a grid with three data rows
// lands at row 4, and removing five rows from row 2 takes just rows 2 and 3. Edits that change no
// content, such as moving the cursor, must not be heard.
TEST(ProductGridObserver, HearsExactlyWhatChanged) {
    using V = std::vector<std::string>;
    // Inside a batch, cell changes are joined into one rectangle around all of them, even over
    // cells that did not change. Once rows come or go inside the batch, the observer hears a whole
    // replacement instead.
    const EditCase cases[] = {
        {"insert", [](ProductGrid& g) { g.insertRows(2, 2); }, V{"+2-3", "+"}, V{"1", "", "", "2", "3"}},
        {"insert at the end", [](ProductGrid& g) { g.insertRows(9, 1); }, V{"+4-4", "+"}, V{"1", "2", "3", ""}},
        {"remove", [](ProductGrid& g) { g.removeRows(2, 5); }, V{"-2-3", "-"}, V{"1"}},
        {"grow", [](ProductGrid& g) { g.setRowCount(6); }, V{"+4-5", "+"}, V{"1", "2", "3", "", ""}},
        {"shrink", [](ProductGrid& g) { g.setRowCount(2); }, V{"-2-3", "-"}, V{"1"}},
        {"same count", [](ProductGrid& g) { g.setRowCount(4); }, V{}, V{"1", "2", "3"}},
        {"one cell", [](ProductGrid& g) { g.setCell(4, 2, Big5String::ascii("x")); }, V{"cells 2,4-2,4"},
         V{"1", "2", "3"}},
        {"a cell set to what it holds", [](ProductGrid& g) { g.setCell(0, 2, Big5String::ascii("2")); }, V{},
         V{"1", "2", "3"}},
        {"a row, only its changed cells",
         [](ProductGrid& g) {
             // Column 0 already holds "3" and column 1 is already empty, so the reported range
             // covers just columns 2 and 3.
             g.setDataRow(3, {Big5String::ascii("3"), {}, Big5String::ascii("a"), Big5String::ascii("b")});
         },
         V{"cells 3,2-3,3"}, V{"1", "2", "3"}},
        {"clear", [](ProductGrid& g) { g.clearDataCells(); }, V{"cells 1,0-3,0"}, V{"", "", ""}},
        {"cursor", [](ProductGrid& g) { g.setCursor(3, 3); }, V{}, V{"1", "2", "3"}},
        {"reset", [](ProductGrid& g) { g.reset(); }, V{"~", "~done"}, V{""}},
        {"all rows replaced",
         [](ProductGrid& g) {
             // The new rows may differ in length: one has a single cell, the other nine.
             g.replaceDataRows({{Big5String::ascii("7")}, {Big5String::ascii("8"), {}, {}, {}, {}, {}, {}, {}, {}}});
         },
         V{"~", "~done"}, V{"7", "8"}},
        {"batch of cells",
         [](ProductGrid& g) {
             // The batch ends with the lambda, so its one call has reached the observer before the
             // edit returns.
             const ProductGrid::Batch batch(g);
             g.setCell(1, 3, Big5String::ascii("x"));
             // Together with column 1 of row 3 this spans rows 1 to 3 and columns 1 to 5.
             g.setCell(5, 1, Big5String::ascii("y"));
         },
         V{"cells 1,1-3,5"}, V{"1", "2", "3"}},
        {"batch with rows",
         [](ProductGrid& g) {
             const ProductGrid::Batch batch(g);
             g.setRowCount(2);
             // The shrink left "1" in row 1; the new row goes above it and is then filled with
             // "0".
             g.insertRows(1, 1);
             g.setCell(0, 1, Big5String::ascii("0"));
         },
         V{"~", "~done"}, V{"0", "1"}},
        {"empty batch", [](ProductGrid& g) { const ProductGrid::Batch batch(g); }, V{}, V{"1", "2", "3"}},
    };
    for (const EditCase& c : cases) {
        ProductGrid g = gridWithItems({"1", "2", "3"});
        RecordingObserver observer;
        // Attached after the grid was filled, so that building it is not recorded.
        g.setObserver(&observer);
        c.edit(g);
        EXPECT_EQ(observer.heard, c.heard) << c.name;
        EXPECT_EQ(items(g), c.after) << c.name;
    }
}

// The sweep takes the empty rows out in one pass: one notification, the order
// of the rest kept, the cursor where removing them one at a time from the
// last up would leave it.
TEST(RemoveEmptyRows, OnePassOneNotification) {
    // The grid before the sweep, given by its item column, and what must hold afterwards. `heard`
    // also decides how often the change listener may be called.
    struct SweepCase {
        std::vector<const char*> before;
        int cursorRow;
        std::vector<std::string> heard;
        std::vector<std::string> after;
        int cursorAfter;
    };
    using V = std::vector<std::string>;
    // Empty rows that lie together are reported as one removal; scattered ones make a replacement.
    // In the third case the cursor is on row 4, rows 1 and 3 above it go, and it ends on row 2,
    // still on the "4". In the first case its own row goes, and it ends on the last row left.
    const SweepCase cases[] = {
        {{"1", "2", "", ""}, 4, V{"-3-4", "-"}, V{"1", "2"}, 2},
        {{"", "", "", ""}, 3, V{"-2-4", "-"}, V{""}, 1},
        {{"", "2", "", "4", "", ""}, 4, V{"~", "~done"}, V{"2", "4"}, 2},
        {{"1", "", "3"}, 1, V{"-2-2", "-"}, V{"1", "3"}, 1},
        {{"1", "2"}, 2, V{}, V{"1", "2"}, 2},
    };
    for (const SweepCase& c : cases) {
        ProductGrid g(G::WriteOffProducts);
        g.setRowCount(static_cast<int>(c.before.size()) + 1);
        for (std::size_t r = 0; r < c.before.size(); ++r) {
            g.setCell(0, static_cast<int>(r) + 1, Big5String::ascii(c.before[r]));
        }
        g.setCursor(2, c.cursorRow);
        RecordingObserver observer;
        g.setObserver(&observer);
        int notified = 0;
        // Set after the rows and the cursor, so that it counts the sweep alone.
        g.setChangeListener([&] { ++notified; });
        RemoveEmptyRows(g);
        EXPECT_EQ(observer.heard, c.heard) << c.before.size() << " rows";
        EXPECT_EQ(items(g), c.after);
        EXPECT_EQ(g.row(), c.cursorAfter);
        EXPECT_EQ(g.col(), 2);
        // One notification if the sweep took rows out, none if there was nothing to take.
        EXPECT_EQ(notified, c.heard.empty() ? 0 : 1);
    }

    // Many rows, every other one empty: still one replacement.
    ProductGrid big(G::ExemptionProducts);
    // The header and 20000 data rows, of which the loop fills the odd ones with their own row
    // number.
    big.setRowCount(20001);
    for (int r = 1; r <= 20000; r += 2) {
        big.setCell(0, r, Big5String::ascii(std::to_string(r)));
    }
    RecordingObserver observer;
    big.setObserver(&observer);
    RemoveEmptyRows(big);
    EXPECT_EQ(observer.heard, (V{"~", "~done"}));
    ASSERT_EQ(big.dataRowCount(), 10000);
    EXPECT_EQ(big.cell(0, 1).bytes(), "1");
    // The kept row k holds the number 2k - 1, so row 10000 holds 19999.
    EXPECT_EQ(big.cell(0, 10000).bytes(), "19999");
}

}  // namespace
}  // namespace kva
