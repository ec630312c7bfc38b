// The product windows' buttons, keys, navigation states and closing, without widgets.
#include <gtest/gtest.h>

#include "casefile/case_commands.h"
#include "model/main_screen.h"
#include "products/product_window.h"
#include "tests/support/big5_text.h"
#include "tests/support/files.h"

namespace kva {
namespace {

using B = ProductButton;

// Drives the logic of the product windows by calling its button and key methods, with a
// ScriptedPrompts object giving the answers and recording what was shown. Moving to another cell
// or closing first checks the current cell; a refusal gives one notice and leaves cursor, rows and
// button states as they were. An action that goes through changes the grid and, where it applies,
// the enabled states, the status text and the undo steps. The grids belong to the screen, so a
// test can also change them directly, behind the window's back.
class ProductWindowTest : public ::testing::Test {
protected:
    // The order of these members matters: the screen is built on the prompts and both windows on
    // the screen, and they are destroyed in reverse.
    ScriptedPrompts prompts;
    MainScreen screen{prompts};
    ProductWindow form{screen, ProductWindowId::FormDetail};
    ProductWindow detail{screen, ProductWindowId::NewDetail};
    int notifications = 0;

    void SetUp() override {
        screen.setWindowListener([this](ProductWindowId) { ++notifications; });
    }

    // Fills a grid with rows whose column 0 holds the given item numbers.
    static void fill(ProductGrid& g, std::initializer_list<const char*> items) {
        // The extra row is the one above the data; three items need a row count of 4.
        g.setRowCount(static_cast<int>(items.size()) + 1);
        int row = 1;
        for (const char* item : items) {
            // Written straight into the grid, so the text is not checked and no undo step is
            // recorded, unlike with editCell.
            g.setCell(0, row, Big5String::ascii(item));
            // Column 2 is the product name, which the status text of a deleted row quotes.
            g.setCell(2, row, Big5String::ascii(std::string("name") + item));
            ++row;
        }
    }

    static std::string buttons(const ProductWindow& w) {
        // First, prior, next, last, add, copy, delete, delete all, return as 1/0.
        std::string out;
        // The digits follow the values of ProductButton: 0 to 3 are navigation, 4 to 7 add, copy,
        // delete and delete all, and 8 return. The substr calls below rely on these places.
        for (int i = 0; i < kProductButtonCount; ++i) {
            out += w.state().isEnabled(static_cast<B>(i)) ? '1' : '0';
        }
        return out;
    }
};

TEST_F(ProductWindowTest, DeleteOnTheOnlyRowEmptiesItAndEnterThroughTheLastCellAddsARow) {
    ProductGrid& g = form.grid();
    g.setCell(0, 1, Big5String::ascii("1"));
    g.setCell(6, 1, Big5String::ascii("PCS"));
    form.deleteRow();
    EXPECT_EQ(g.dataRowCount(), 1);
    EXPECT_TRUE(g.isRowEmpty(1));
    EXPECT_EQ(g.col(), 0);
    // Next and last are still on from the first showing, although there is a single row.
    EXPECT_EQ(buttons(form), "001101001");  // add, delete, delete all off

    // Enter walks left to right through the seven cells, then appends a row.
    for (int col = 1; col < 7; ++col) {
        ASSERT_TRUE(form.enterNext());
        EXPECT_EQ(g.col(), col);
        EXPECT_EQ(g.row(), 1);
    }
    // The cursor is at column 6 of the last row, so there is no cell to go to and a row is
    // appended. That the row above is empty does not prevent it.
    ASSERT_TRUE(form.enterNext());
    EXPECT_EQ(g.dataRowCount(), 2);
    EXPECT_EQ(g.row(), 2);
    EXPECT_EQ(g.col(), 0);
    // Add, delete and delete all come back with the new row. First and prior stay off even on row
    // 2, because enterNext does not set the navigation states.
    EXPECT_EQ(buttons(form), "001111111");
    // The Enters left empty cells behind, and an empty cell passes its column's rule.
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(ProductWindowTest, EnterFromTheLastColumnGoesToTheNextRow) {
    ProductGrid& g = form.grid();
    fill(g, {"1", "2"});
    g.setCursor(6, 1);
    ASSERT_TRUE(form.enterNext());
    EXPECT_EQ(g.row(), 2);
    EXPECT_EQ(g.col(), 0);
    // A row below already existed, so none is added.
    EXPECT_EQ(g.dataRowCount(), 2);
}

TEST_F(ProductWindowTest, DeleteAllLeavesOneEmptyRowAndCopyFollowsTheWindow) {
    fill(form.grid(), {"1", "2", "3", "4", "5"});
    form.grid().setCursor(3, 4);
    form.deleteAll();
    EXPECT_EQ(form.grid().dataRowCount(), 1);
    EXPECT_TRUE(form.grid().isRowEmpty(1));
    EXPECT_EQ(form.grid().col(), 0);
    // All four navigation buttons are off too, as there is one row left to stand on.
    EXPECT_EQ(buttons(form), "000001001");  // copy stays usable in Form_detail

    fill(detail.grid(), {"1", "2", "3", "4", "5"});
    detail.deleteAll();
    EXPECT_EQ(detail.grid().dataRowCount(), 1);
    EXPECT_EQ(buttons(detail), "000000001");  // and not in New_detail
}

TEST_F(ProductWindowTest, DeleteAllOnAGridWithoutRowsGivesBackOneEmptyRow) {
    // Takes away even the single empty row, a state in which the cursor has no data row. The count
    // of 2 afterwards is the row above the data plus one empty row.
    form.grid().setRowCount(1);
    form.deleteAll();
    EXPECT_EQ(form.grid().rowCount(), 2);
    EXPECT_TRUE(form.grid().isRowEmpty(1));
}

TEST_F(ProductWindowTest, CopyAndAddInsertBelowTheCurrentRow) {
    ProductGrid& g = form.grid();
    fill(g, {"1", "2", "3"});
    g.setCursor(4, 2);
    form.copy();
    ASSERT_EQ(g.dataRowCount(), 4);
    // The copy goes in below row 2, so the old row 3 with item "3" is now row 4. The cursor moves
    // to column 0 of the copy.
    EXPECT_EQ(g.dataRow(2), g.dataRow(3));
    EXPECT_EQ(g.cell(0, 4), Big5String::ascii("3"));
    EXPECT_EQ(g.row(), 3);
    EXPECT_EQ(g.col(), 0);

    g.setCursor(2, 1);
    form.add();
    ASSERT_EQ(g.dataRowCount(), 5);
    // Added from row 1, the empty row becomes row 2 and pushes item "2" down to row 3.
    EXPECT_TRUE(g.isRowEmpty(2));
    EXPECT_EQ(g.cell(0, 3), Big5String::ascii("2"));
    EXPECT_EQ(g.row(), 2);
    EXPECT_EQ(g.col(), 0);

    // On the last row, inserting below means appending.
    g.setCursor(3, 5);
    form.add();
    EXPECT_EQ(g.dataRowCount(), 6);
    EXPECT_TRUE(g.isRowEmpty(6));
    EXPECT_EQ(g.row(), 6);
}

TEST_F(ProductWindowTest, NavigationButtonsMoveAndSetTheirStates) {
    ProductGrid& g = form.grid();
    fill(g, {"1", "2", "3"});
    g.setCursor(2, 2);
    struct Step {
        void (ProductWindow::*press)();
        int row;
        const char* states;
    };
    // The steps build on each other, starting from row 2 of 3. Next reaches row 3, where next and
    // last go off ("110011111"); prior returns to row 2, where all are on.
    const Step steps[] = {
        {&ProductWindow::next, 3, "110011111"},  {&ProductWindow::prior, 2, "111111111"},
        {&ProductWindow::prior, 1, "001111111"}, {&ProductWindow::last, 3, "110011111"},
        {&ProductWindow::first, 1, "001111111"},
    };
    for (const Step& s : steps) {
        (form.*s.press)();
        EXPECT_EQ(g.row(), s.row);
        EXPECT_EQ(g.col(), 2) << "the column stays";
        EXPECT_EQ(buttons(form), s.states);
    }
}

TEST_F(ProductWindowTest, StaleButtonsNeverTakeTheCursorOffTheDataRows) {
    ProductGrid& g = form.grid();
    // At the first showing next and last are enabled with a single row.
    form.next();
    EXPECT_EQ(g.row(), 1);
    form.last();
    EXPECT_EQ(g.row(), 1);
    fill(g, {"1", "2"});
    g.setCursor(0, 1);
    form.returnToMain();  // enables everything
    // The press moves nothing on row 1, but it still sets the states for that row, so the stale
    // first and prior go off.
    form.prior();
    EXPECT_EQ(g.row(), 1);
    EXPECT_EQ(buttons(form), "001111111");
    g.setCursor(0, 2);
    form.returnToMain();
    form.next();
    EXPECT_EQ(g.row(), 2);
    EXPECT_EQ(buttons(form), "110011111");
}

TEST_F(ProductWindowTest, NavigationStateRules) {
    ProductGrid& g = form.grid();
    struct Case {
        int rows, row;
        const char* afterInput;   // key or mouse release
        const char* canEditCell;  // the first row is not treated apart
    };
    const Case cases[] = {
        {1, 1, "0000", "0000"},
        {3, 1, "0011", "1111"},
        {3, 2, "1111", "1111"},
        {3, 3, "1100", "1100"},
    };
    // The two rules differ on row 1 of 3: afterInput gives "0011", and canEditCell then switches
    // first and prior on again, giving "1111". Whichever runs last therefore decides what the user
    // sees.
    for (const Case& c : cases) {
        g.setRowCount(c.rows + 1);
        g.setCursor(0, c.row);
        form.afterInput();
        EXPECT_EQ(buttons(form).substr(0, 4), c.afterInput) << c.rows << " rows, row " << c.row;
        form.canEditCell();
        EXPECT_EQ(buttons(form).substr(0, 4), c.canEditCell) << c.rows << " rows, row " << c.row;
    }
}

TEST_F(ProductWindowTest, AFailingCellVetoesEveryMoveAndTheRestOfTheButton) {
    ProductGrid& g = form.grid();
    fill(g, {"1", "2", "3"});
    g.setCursor(1, 2);
    // The column takes at most 12 bytes. setCell lets the text in, and the check comes when the
    // cursor wants to leave.
    g.setCell(1, 2, Big5String::ascii("1234567890123"));  // 13 bytes in "CCC.CODE"
    const std::string before = buttons(form);

    struct Press {
        const char* name;
        void (ProductWindow::*press)();
    };
    const Press presses[] = {{"first", &ProductWindow::first},     {"prior", &ProductWindow::prior},
                             {"next", &ProductWindow::next},       {"last", &ProductWindow::last},
                             {"add", &ProductWindow::add},         {"copy", &ProductWindow::copy},
                             {"insert", &ProductWindow::insertKey}};
    // The presses can share one grid because a refused one changes nothing. A press that went
    // through would fail the checks here and spoil the start of the next.
    for (const Press& p : presses) {
        prompts.shown.clear();
        (form.*p.press)();
        EXPECT_EQ(g.row(), 2) << p.name;
        EXPECT_EQ(g.col(), 1) << p.name;
        EXPECT_EQ(g.dataRowCount(), 3) << p.name;
        EXPECT_EQ(buttons(form), before) << p.name;
        // A button that checks and then moves must still report once, not once per step.
        ASSERT_EQ(prompts.shown.size(), 1u) << p.name;
        EXPECT_EQ(prompts.shown[0].kind, ScriptedPrompts::Shown::Notice);
        EXPECT_EQ(prompts.shown[0].message, "CCC_Code輸入長度不可超過12位!");
    }
    EXPECT_FALSE(form.moveTo(0, 1));
    EXPECT_FALSE(form.enterNext());
    EXPECT_EQ(g.col(), 1);
    EXPECT_FALSE(form.returnToMain());
    EXPECT_FALSE(form.close());
    EXPECT_EQ(g.cell(1, 2), Big5String::ascii("1234567890123")) << "the text is kept as keyed";

    // Corrected, the window closes and the sweep runs.
    g.setCell(1, 2, Big5String::ascii("8471"));
    // Makes four data rows, one of them empty, so that the sweep on closing has something to
    // remove. The cursor goes to row 3 to stand on the corrected line.
    g.insertRows(2, 1);
    g.setCursor(1, 3);
    prompts.shown.clear();
    EXPECT_TRUE(form.returnToMain());
    EXPECT_TRUE(form.close());
    EXPECT_EQ(g.dataRowCount(), 3);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(ProductWindowTest, MovingWithinTheSameCellChecksNothing) {
    ProductGrid& g = form.grid();
    // "x" fails the rule of the quantity column, so a check made by mistake would show up as a
    // notice.
    g.setCell(5, 1, Big5String::ascii("x"));
    g.setCursor(5, 1);
    EXPECT_TRUE(form.moveTo(5, 1));
    form.first();  // already on row 1: no move, no check
    EXPECT_TRUE(prompts.shown.empty());
    // The press sets the states for row 1 even though the cursor did not move, and it leaves next
    // and last on despite the single row.
    EXPECT_EQ(buttons(form).substr(0, 4), "0011");
}

TEST_F(ProductWindowTest, InsertAndDeleteKeys) {
    ProductGrid& g = form.grid();
    fill(g, {"1", "2"});
    g.setCursor(3, 2);
    form.deleteRow();  // two rows: the current one is removed
    EXPECT_EQ(g.dataRowCount(), 1);
    form.deleteRow();
    // Add, copy, delete, delete all: copy alone is left on after the only row was emptied.
    EXPECT_EQ(buttons(form).substr(4, 4), "0100");
    // The Insert key puts the new row at the cursor and the cursor stays on it, whereas add goes
    // below the current row.
    form.insertKey();
    EXPECT_EQ(g.dataRowCount(), 2);
    EXPECT_EQ(g.row(), 1);
    EXPECT_TRUE(g.isRowEmpty(1));
    EXPECT_EQ(buttons(form).substr(4, 4), "1111") << "a row the grid inserted enables add and delete";

    g.setCell(0, 2, Big5String::ascii("7"));
    form.deleteKey();  // removes row 1
    EXPECT_EQ(g.dataRowCount(), 1);
    EXPECT_EQ(g.cell(0, 1), Big5String::ascii("7"));
    // Here the key differs from the button: deleteRow empties the only row, while deleteKey leaves
    // its text alone.
    form.deleteKey();  // the last row stays
    EXPECT_EQ(g.dataRowCount(), 1);
    EXPECT_EQ(g.cell(0, 1), Big5String::ascii("7"));
}

TEST_F(ProductWindowTest, NewDetailWorksOnTheGridItShows) {
    detail.aboutToShow(CaseKind::UseChange);
    EXPECT_EQ(detail.shownGrid(), GridKind::UseChangeProducts);
    ProductGrid& use = screen.grid(GridKind::UseChangeProducts);
    fill(use, {"1", "2", "3"});
    use.setCursor(0, 1);
    detail.last();
    EXPECT_EQ(use.row(), 3);
    // The hidden write-off grid keeps its own cursor, so the buttons reached just the grid on
    // show.
    EXPECT_EQ(screen.grid(GridKind::WriteOffProducts).row(), 1);
    use.setCursor(5, 1);
    detail.copy();
    EXPECT_EQ(use.dataRowCount(), 4);
    EXPECT_EQ(use.dataRow(2), use.dataRow(1));
    // This grid has six columns; the other two kinds have seven.
    EXPECT_EQ(use.dataRow(2).size(), 6u);

    // The Extension tab leaves the choice as it was; the WriteOff tab picks the write-off grid.
    detail.aboutToShow(CaseKind::Extension);
    EXPECT_EQ(detail.shownGrid(), GridKind::UseChangeProducts);
    detail.aboutToShow(CaseKind::WriteOff);
    EXPECT_EQ(detail.shownGrid(), GridKind::WriteOffProducts);
    EXPECT_EQ(use.dataRowCount(), 4) << "the change-of-use lines are kept";
    EXPECT_GT(notifications, 0);
    EXPECT_EQ(form.shownGrid(), GridKind::ExemptionProducts);
}

TEST_F(ProductWindowTest, ClosingSweepsEmptyRows) {
    ProductGrid& g = detail.grid();
    fill(g, {"1", "2", "3"});
    // Empties the cells but keeps the three rows, so that row 2 can stay empty between two filled
    // ones.
    g.clearDataCells();
    g.setCell(0, 1, Big5String::ascii("1"));
    g.setCell(0, 3, Big5String::ascii("3"));
    g.setCursor(0, 1);
    EXPECT_TRUE(detail.close());
    ASSERT_EQ(g.dataRowCount(), 2);
    // The sweep closed the gap, so item "3" moved up from row 3 to row 2.
    EXPECT_EQ(g.cell(0, 2), Big5String::ascii("3"));
}

// ---------------------------------------------------------------------------
// Undo, paste and list files.

std::vector<ProductGrid::Row> rowsOf(const ProductGrid& g) {
    std::vector<ProductGrid::Row> rows;
    for (int r = 1; r <= g.dataRowCount(); ++r) {
        rows.push_back(g.dataRow(r));
    }
    return rows;
}

TEST_F(ProductWindowTest, EveryRowChangeIsOneUndoStepAndRedoRepeatsIt) {
    ProductGrid& g = form.grid();
    fill(g, {"1", "2", "3"});
    const auto three = rowsOf(g);

    g.setCursor(2, 2);
    form.deleteKey();
    EXPECT_EQ(g.dataRowCount(), 2);
    // The text in brackets is column 0 and column 2 of the deleted row, taken before the row is
    // gone.
    EXPECT_EQ(form.status(), "已刪除第 2 列（2 / name2）（Ctrl+Z 復原）");
    ASSERT_TRUE(form.undo());
    EXPECT_EQ(rowsOf(g), three);
    EXPECT_EQ(g.row(), 2);  // the cursor back on the row
    ASSERT_TRUE(form.redo());
    EXPECT_EQ(g.dataRowCount(), 2);
    ASSERT_TRUE(form.undo());

    // Delete all, then back: every line and the row buttons.
    form.deleteAll();
    EXPECT_EQ(g.dataRowCount(), 1);
    EXPECT_EQ(form.status(), "已刪除全部 3 列（Ctrl+Z 復原）");
    // Undo has to restore the button states as well as the lines, or the rows would be back with
    // delete still switched off.
    EXPECT_FALSE(form.state().isEnabled(B::Delete));
    ASSERT_TRUE(form.undo());
    EXPECT_EQ(rowsOf(g), three);
    EXPECT_TRUE(form.state().isEnabled(B::Delete));
    EXPECT_TRUE(form.state().isEnabled(B::Add));

    // Steps undo in reverse order: an edit, a copy, the delete button.
    form.editCell(6, 1, Big5String::ascii("PCS"));
    g.setCursor(0, 1);
    form.copy();
    // copy left the cursor on the new row 2, so this deletes the copy: 3 rows, then 4, then 3
    // again.
    form.deleteRow();
    EXPECT_EQ(g.dataRowCount(), 3);
    ASSERT_TRUE(form.undo());  // delete
    ASSERT_TRUE(form.undo());  // copy
    EXPECT_EQ(g.dataRowCount(), 3);
    // Undoing the delete and the copy must not reach back to the edit before them.
    EXPECT_EQ(g.cell(6, 1), Big5String::ascii("PCS"));
    ASSERT_TRUE(form.undo());  // the edit
    EXPECT_EQ(rowsOf(g), three);
    EXPECT_FALSE(form.undo());  // the steps before were undone already
    EXPECT_EQ(rowsOf(g), three);
}

TEST_F(ProductWindowTest, UndoForgetsStepsOfAGridChangedFromOutside) {
    ProductGrid& g = form.grid();
    fill(g, {"1", "2"});
    form.deleteKey();
    // A file is loaded: the grid holds other lines now.
    fill(g, {"7", "8", "9"});
    const auto loaded = rowsOf(g);
    // The last step belongs to lines that are gone. Undoing it would put old rows among the loaded
    // ones, so the step is dropped and undo reports false.
    EXPECT_FALSE(form.canUndo());
    EXPECT_FALSE(form.undo());
    EXPECT_EQ(rowsOf(g), loaded);
}

TEST_F(ProductWindowTest, UndoSurvivesTheSweepOfClosingAndHoldsPerGrid) {
    ProductGrid& g = detail.grid();
    fill(g, {"1", "2"});
    detail.add();  // an empty row the close sweeps away
    ASSERT_TRUE(detail.close());
    EXPECT_EQ(g.dataRowCount(), 2);
    // Undo steps are kept for each grid, so switching grids hides the step of the write-off grid
    // without losing it.
    detail.showGrid(GridKind::UseChangeProducts);
    EXPECT_FALSE(detail.canUndo());
    detail.showGrid(GridKind::WriteOffProducts);
    ASSERT_TRUE(detail.undo());  // the sweep
    EXPECT_EQ(g.dataRowCount(), 3);
    ASSERT_TRUE(detail.undo());  // the added row
    EXPECT_EQ(g.dataRowCount(), 2);
    EXPECT_EQ(g.cell(0, 2), Big5String::ascii("2"));
}

TEST_F(ProductWindowTest, PasteListsRefusedCellsInOneNoticeAndUndoesAsOneStep) {
    ProductGrid& g = form.grid();
    // Columns 4, 5 and 6 are model, quantity and unit. The three lines start on the one existing
    // row, hence two added rows.
    g.setCursor(4, 1);
    const PasteOutcome out = form.paste("M1\t2\tPCS\r\nM2\tx\tSET\r\nM3\t3\tKGS\r\n");
    EXPECT_EQ(g.dataRowCount(), 3);
    EXPECT_EQ(out.addedRows, 2);
    // The refused "x" leaves the quantity empty, while the cells beside it are filled.
    EXPECT_EQ(g.cell(5, 2), Big5String());
    EXPECT_EQ(g.cell(6, 3), Big5String::ascii("KGS"));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, ScriptedPrompts::Shown::Notice);
    EXPECT_EQ(prompts.shown[0].message, "下列儲存格未填入，已留空：\n第 2 列 第 6 欄（數量）：數量只能輸入數值資料!");
    EXPECT_EQ(form.status(), "已貼上 3 列，1 格未填入（Ctrl+Z 復原）");
    EXPECT_TRUE(form.state().isEnabled(B::Delete));
    // One undo takes back the filled cells and both added rows together.
    ASSERT_TRUE(form.undo());
    EXPECT_EQ(g.dataRowCount(), 1);
    EXPECT_TRUE(g.isRowEmpty(1));
}

TEST_F(ProductWindowTest, ListFileImportReplacesOrFollowsAndExportReadsBack) {
    test::ScratchDir dir;
    const auto list = dir / "list.csv";
    // Big5, comma separated, with the captions in another order.
    ASSERT_TRUE(test::writeBytes(list, big5::literal("品名,報單項次,數量\r\n電腦,1,2\r\n滑鼠,2,5\r\n").bytes()));
    ProductGrid& g = form.grid();
    ASSERT_TRUE(form.importList(list));
    EXPECT_TRUE(prompts.shown.empty());  // an empty grid is not asked about
    // The single empty row was replaced, not followed, or there would be three rows.
    ASSERT_EQ(g.dataRowCount(), 2);
    EXPECT_EQ(g.cell(2, 2), big5::literal("滑鼠"));
    EXPECT_EQ(g.cell(5, 2), Big5String::ascii("5"));

    // Used up in order, one for each import into a grid that holds lines.
    prompts.answers = {Answer::No, Answer::Yes, Answer::Cancel};
    ASSERT_TRUE(form.importList(list));  // No: after the lines there
    EXPECT_EQ(g.dataRowCount(), 4);
    // Following rows 1 and 2, the first line of the list is now row 3.
    EXPECT_EQ(g.cell(2, 3), big5::literal("電腦"));
    ASSERT_TRUE(form.importList(list));  // Yes: instead of them
    EXPECT_EQ(g.dataRowCount(), 2);
    EXPECT_FALSE(form.importList(list));  // Cancel
    EXPECT_EQ(g.dataRowCount(), 2);

    const auto saved = rowsOf(g);
    const auto out = dir / "out.csv";
    ASSERT_TRUE(form.exportList(out));
    // Leaves an empty grid, so the import asks nothing. That matters because the scripted answers
    // are used up.
    form.deleteAll();
    ASSERT_TRUE(form.importList(out));
    EXPECT_EQ(rowsOf(g), saved);

    prompts.shown.clear();
    EXPECT_FALSE(form.importList(dir / "missing.csv"));
    ASSERT_EQ(prompts.shown.size(), 1u);
    // The grid holds lines here, yet the error is the one thing shown: a file that cannot be read
    // is reported without asking whether to replace them.
    EXPECT_EQ(prompts.shown[0].kind, ScriptedPrompts::Shown::Error);
}

// 120 lines read from a list file save to the same bytes as the same lines keyed.
TEST_F(ProductWindowTest, ImportedLinesSaveAsKeyedLines) {
    std::string csv = "\xEF\xBB\xBF報單項次,CCC.CODE,品名,規格,型號,數量,單位\r\n";
    std::vector<std::vector<std::string>> lines;
    for (int i = 1; i <= 120; ++i) {
        const std::string n = std::to_string(i);
        // The longest CCC.CODE, "84713000120", has 11 bytes and stays within the 12 allowed.
        lines.push_back({n, "84713000" + n, "筆記型電腦第" + n + "款", "15 吋", "NB-" + n, n + ".5", "台"});
        for (std::size_t c = 0; c < lines.back().size(); ++c) {
            // Joined without quoting, which works because no cell holds a comma, a quote or a line
            // break.
            csv += (c ? "," : "") + lines.back()[c];
        }
        csv += "\r\n";
    }
    test::ScratchDir dir;
    ASSERT_TRUE(test::writeBytes(dir / "list.csv", csv));
    ASSERT_TRUE(form.importList(dir / "list.csv"));
    // The message is built just on failure, when there is a first entry to read.
    ASSERT_TRUE(prompts.shown.empty()) << prompts.shown.front().message;
    const auto imported = PrepareCaseFile(screen, CaseKind::Exemption);
    ASSERT_TRUE(imported.file);

    ScriptedPrompts keyedPrompts;
    // A screen of its own keeps the keyed lines apart from the imported ones.
    MainScreen keyedScreen{keyedPrompts};
    ProductWindow keyed{keyedScreen, ProductWindowId::FormDetail};
    for (std::size_t r = 0; r < lines.size(); ++r) {
        for (std::size_t c = 0; c < lines[r].size(); ++c) {
            // The row is read from the cursor, which enterNext moves on and which adds a row after
            // each seventh cell. The text must be expressible in Big5, since the result is
            // dereferenced unchecked.
            keyed.editCell(static_cast<int>(c), keyed.grid().row(), *big5::fromUtf8(lines[r][c]));
            // Skips the Enter after the very last cell, which would append an empty row 121.
            if (c + 1 < lines[r].size() || r + 1 < lines.size()) {
                ASSERT_TRUE(keyed.enterNext());
            }
        }
    }
    const auto typed = PrepareCaseFile(keyedScreen, CaseKind::Exemption);
    ASSERT_TRUE(typed.file);
    // Comparing bytes would reveal any trace of how the lines came into the grid.
    EXPECT_EQ(imported.file->bytes(), typed.file->bytes());
    EXPECT_EQ(keyed.grid().dataRowCount(), 120);
}

}  // namespace
}  // namespace kva
