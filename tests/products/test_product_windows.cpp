// The product windows through their widgets: Enter moving left to right and
// appending a row, Insert and Delete, the cell check vetoing every cursor move
// (Tab, arrows, Enter, a click), the buttons and the closing with the sweep.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include "products/ui/product_grid_view.h"
#include "products/ui/product_windows.h"
#include "tests/support/window_rig.h"

using namespace kva;
using namespace kva::test;

namespace {

using B = ProductButton;

// Drives the product windows with real key, mouse and clipboard events, then compares the grid's
// cells and cursor, the view's current index and the enabled buttons, which have to agree. Every
// test runs between init and cleanup on a WindowRig of its own, with the Form_detail dialog
// already shown and its grid focused. Grid rows count from 1 and model rows from 0, so the helpers
// convert between them. The messages shown are collected in the rig, and takeMessages hands them
// over and empties the list, so each step can be checked by itself.
QString cellText(const ProductGrid& g, int col, int row) {
    return QString::fromStdString(big5::toUtf8(g.cell(col, row)));
}

}  // namespace

class ProductWindowsTest : public QObject {
    Q_OBJECT

private:
    // Owns the screen and the windows. form and view point into it and are valid from init until
    // cleanup resets it.
    std::unique_ptr<WindowRig> rig;
    ui::ProductDialog* form = nullptr;
    ui::ProductGridView* view = nullptr;

    ProductGrid& grid() { return rig->screen.grid(GridKind::ExemptionProducts); }

    // Null while no editor is open, which key() uses to pick its target.
    QLineEdit* editor() const { return qobject_cast<QLineEdit*>(view->cellEditor()); }

    // Types into the current cell: the first key opens the editor, the rest go into it.
    void typeCell(const QString& text) {
        // The character travels as the event's text with key code 0, since Chinese characters have
        // no key code.
        QKeyEvent first(QEvent::KeyPress, 0, Qt::NoModifier, text.left(1));
        QApplication::sendEvent(view, &first);
        // Fetched after the first key because that key creates the editor. A failing QVERIFY
        // leaves just this helper, and the calling test runs on.
        QLineEdit* e = editor();
        QVERIFY(e);
        for (qsizetype i = 1; i < text.size(); ++i) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text.mid(i, 1));
            QApplication::sendEvent(e, &press);
        }
    }

    void key(Qt::Key k) {
        // With an editor open, the keyboard belongs to it. Sending the key to the view would miss
        // how the editor handles Tab, Return or the arrows.
        QWidget* target = editor() ? static_cast<QWidget*>(editor()) : view;
        QTest::keyClick(target, k);
        // Lets work queued by the key, such as closing an editor, run before the test looks.
        QCoreApplication::processEvents();
    }

    void clickCell(int col, int row) {
        // Data row 1 is model row 0.
        const QRect r = view->visualRect(view->model()->index(row - 1, col));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
        QCoreApplication::processEvents();
    }

    // Cursor and current index are both given as (column, row), with rows counted from 1, so they
    // compare directly.
    QPoint cursor() { return {grid().col(), grid().row()}; }
    // Without a current index this gives (-1, 0), which matches no cell.
    QPoint current() const { return {view->currentIndex().column(), view->currentIndex().row() + 1}; }

    bool enabled(B b) const { return form->button(b)->isEnabled(); }

private slots:
    void init() {
        rig = std::make_unique<WindowRig>();
        form = rig->window->formDetail();
        view = form->findChild<ui::ProductGridView*>(u("AdvStringGrid1"));
        QVERIFY(view);
        form->show();  // shown without its modal loop so the test can drive it
        QApplication::setActiveWindow(form);
        // A window that is not active does not get the keyboard focus, so this has to succeed
        // before focus() is called.
        QVERIFY(QTest::qWaitForWindowActive(form));
        QVERIFY(focus(view));
    }
    void cleanup() {
        form->hide();
        // Replaces any answers left over from the test, so questions asked while the windows go
        // down are answered with Yes.
        rig->prompts.answers.assign(8, Answer::Yes);
        rig.reset();
    }

    void windowAndButtons() {
        QCOMPARE(form->windowTitle(), u("免驗案件產品資料"));
        QCOMPARE(form->size(), QSize(723, 390));
        QCOMPARE(view->geometry(), QRect(24, 63, 665, 282));
        QCOMPARE(view->model()->columnCount(), 7);
        QCOMPARE(view->model()->headerData(1, Qt::Horizontal).toString(), u("CCC.CODE"));
        QCOMPARE(view->columnWidth(2), 149);
        const QVariant align = view->model()->data(view->model()->index(0, 0), Qt::TextAlignmentRole);
        // Masked to the vertical part; the horizontal alignment is not tested here.
        QCOMPARE(align.value<Qt::Alignment>() & Qt::AlignVertical_Mask, Qt::AlignTop);
        // Listed in the order of ProductButton, which is not the order of the numbers: the first
        // button is SpeedButton3 and the last SpeedButton7.
        const char* names[] = {"SpeedButton3", "SpeedButton1", "SpeedButton2", "SpeedButton4", "SpeedButton5",
                               "SpeedButton9", "SpeedButton6", "SpeedButton8", "SpeedButton7"};
        const char* captions[] = {"首筆", "上筆", "下筆", "末筆", "新增", "複製", "刪除", "刪除全部", "回主畫面"};
        for (int i = 0; i < kProductButtonCount; ++i) {
            QToolButton* b = form->findChild<QToolButton*>(QString::fromLatin1(names[i]));
            QVERIFY(b);
            // Compares pointers: the widget found by its name must be the very one that button()
            // returns.
            QCOMPARE(b, form->button(static_cast<B>(i)));
            QCOMPARE(b->text(), u(captions[i]));
            QCOMPARE(b->height(), 26);
        }
        QVERIFY(!enabled(B::First));
        QVERIFY(!enabled(B::Prior));
        QVERIFY(enabled(B::Next));
        QVERIFY(enabled(B::Return));
        ui::ProductDialog* detail = rig->window->newDetail();
        QCOMPARE(detail->size(), QSize(1014, 389));
    }

    // The windows resize; their grids keep the design's margins, so the
    // write-off grid uses the window's width, and every caption fits its column.
    void windowsGrowAndColumnsFitTheirCaptions() {
        form->resize(1200, 700);
        QCoreApplication::processEvents();
        // The margins are 24 left, 34 right, 63 above and 45 below. At the design size of 723 x
        // 390 they give the 665 x 282 checked above, and here 1142 x 592.
        QCOMPARE(view->geometry(), QRect(24, 63, 1200 - 24 - 34, 700 - 63 - 45));
        form->hide();
        ui::ProductDialog* detail = rig->window->newDetail();
        // Chooses the write-off grid before the dialog is shown.
        detail->logic().aboutToShow(CaseKind::WriteOff);
        detail->show();
        QCoreApplication::processEvents();
        auto* writeOff = detail->findChild<ui::ProductGridView*>(u("AdvStringGrid1"));
        detail->resize(1014, 389);  // the design's size, which the test screen would cut
        QCoreApplication::processEvents();
        QCOMPARE(writeOff->geometry(), QRect(24, 47, 1014 - 48, 389 - 47 - 100));
        // The second grid follows its own margins even while the first is the one on show.
        QCOMPARE(detail->findChild<QWidget*>(u("AdvStringGrid2"))->geometry(), QRect(25, 48, 1014 - 49, 389 - 48 - 68));
        QHeaderView* header = writeOff->horizontalHeader();
        int used = 0;
        for (int c = 0; c < header->count(); ++c) {
            const QString caption = writeOff->model()->headerData(c, Qt::Horizontal).toString();
            // Strictly wider, so a caption that just touches the edge already fails.
            QVERIFY2(header->sectionSize(c) > header->fontMetrics().horizontalAdvance(caption), qPrintable(caption));
            used += header->sectionSize(c);
        }
        // The columns fill the view exactly: a smaller sum would leave a gap at the right, a
        // larger one would need scrolling.
        QCOMPARE(used, writeOff->viewport()->width());
        detail->hide();
    }

    void enterMovesLeftToRightAndAppendsARow() {
        typeCell(u("1"));
        // Return closes the editor and stores its text before the cursor moves, which is why the
        // grid can be read right after.
        key(Qt::Key_Return);
        QCOMPARE(cellText(grid(), 0, 1), u("1"));
        QCOMPARE(cursor(), QPoint(1, 1));
        QCOMPARE(current(), QPoint(1, 1));
        for (int col = 2; col < 7; ++col) {
            // Key_Enter is the key of the number pad. It has to walk just as Key_Return does.
            key(Qt::Key_Enter);
            QCOMPARE(cursor(), QPoint(col, 1));
        }
        // Delete on the only row empties it and switches add, delete and delete all off ...
        QTest::mouseClick(form->button(B::Delete), Qt::LeftButton);
        QCOMPARE(grid().dataRowCount(), 1);
        QVERIFY(grid().isRowEmpty(1));
        QVERIFY(!enabled(B::Add) && !enabled(B::Delete) && !enabled(B::DeleteAll));
        // ... and Enter from the last cell appends a row and switches them on again.
        view->selectionModel()->setCurrentIndex(view->model()->index(0, 6), QItemSelectionModel::ClearAndSelect);
        // The current cell was set to model row 0, column 6, the last cell of the only row.
        key(Qt::Key_Return);
        QCOMPARE(grid().dataRowCount(), 2);
        QCOMPARE(cursor(), QPoint(0, 2));
        QCOMPARE(current(), QPoint(0, 2));
        QVERIFY(enabled(B::Add) && enabled(B::Delete) && enabled(B::DeleteAll));
        QVERIFY(rig->takeMessages().empty());
    }

    void aFailingCellVetoesEveryMove() {
        // Two data rows, so Down, the click and the next button have a row to go to and are
        // stopped by the check alone.
        grid().setRowCount(3);
        view->selectionModel()->setCurrentIndex(view->model()->index(0, 1), QItemSelectionModel::ClearAndSelect);
        typeCell(u("1234567890123"));  // 13 bytes in "CCC.CODE"
        // A list of one: each refused move must show the message once, not again for the editor or
        // the view.
        const std::vector<std::string> message = {"CCC_Code輸入長度不可超過12位!"};

        key(Qt::Key_Tab);
        QCOMPARE(rig->takeMessages(), message);
        QCOMPARE(current(), QPoint(1, 1));
        QCOMPARE(cellText(grid(), 1, 1), u("1234567890123"));  // kept as keyed

        // Waited for, because the editor opens again from the event loop after the veto.
        QTRY_VERIFY(editor());  // the editor is open again on the failing cell
        key(Qt::Key_Down);
        QCOMPARE(rig->takeMessages(), message);
        QCOMPARE(current(), QPoint(1, 1));

        key(Qt::Key_Return);
        QCOMPARE(rig->takeMessages(), message);
        QCOMPARE(current(), QPoint(1, 1));

        clickCell(3, 2);
        QCOMPARE(rig->takeMessages(), message);
        QCOMPARE(current(), QPoint(1, 1));
        // Neither the view nor the grid may have moved, or the two would point at different cells
        // from here on.
        QCOMPARE(cursor(), QPoint(1, 1));

        QTest::mouseClick(form->button(B::Next), Qt::LeftButton);
        QCOMPARE(rig->takeMessages(), message);
        QCOMPARE(current(), QPoint(1, 1));

        // Closing keeps the window open on the failing cell, its editor still open.
        form->close();
        QCOMPARE(rig->takeMessages(), message);
        // The refusal must stop the close itself, since a hidden window would leave the failing
        // text behind in the grid.
        QVERIFY(form->isVisible());

        // Corrected, the cursor moves on.
        QVERIFY(editor());
        // Replaces the whole text, so no part of the 13 characters remains.
        editor()->setText(u("8471"));
        key(Qt::Key_Tab);
        QVERIFY(rig->takeMessages().empty());
        QCOMPARE(current(), QPoint(2, 1));
        QCOMPARE(cellText(grid(), 1, 1), u("8471"));
    }

    void insertAndDeleteKeys() {
        grid().setRowCount(4);
        grid().setCell(0, 1, b5("1"));
        grid().setCell(0, 2, b5("2"));
        grid().setCell(0, 3, b5("3"));
        clickCell(0, 2);
        // The empty row takes the place of row 2 and pushes item "2" to row 3; the Delete that
        // follows brings it back to row 2.
        key(Qt::Key_Insert);
        QCOMPARE(grid().dataRowCount(), 4);
        QVERIFY(grid().isRowEmpty(2));
        QCOMPARE(current(), QPoint(0, 2));
        key(Qt::Key_Delete);
        QCOMPARE(grid().dataRowCount(), 3);
        QCOMPARE(cellText(grid(), 0, 2), u("2"));
        key(Qt::Key_Delete);
        // Three rows become one after these two presses. The next press must then change nothing.
        key(Qt::Key_Delete);
        QCOMPARE(grid().dataRowCount(), 1);
        key(Qt::Key_Delete);  // the last row stays
        QCOMPARE(grid().dataRowCount(), 1);
    }

    void buttonsAndNavigationStates() {
        grid().setRowCount(4);
        for (int r = 1; r <= 3; ++r) {
            grid().setCell(0, r, b5(std::to_string(r).c_str()));
        }
        clickCell(4, 2);
        QVERIFY(enabled(B::First) && enabled(B::Next));  // the mouse release set the states
        QTest::mouseClick(form->button(B::Copy), Qt::LeftButton);
        QCOMPARE(grid().dataRowCount(), 4);
        // The copy of row 2 was put below it as row 3, and the cursor went to its first column.
        QCOMPARE(grid().dataRow(2), grid().dataRow(3));
        QCOMPARE(current(), QPoint(0, 3));
        QTest::mouseClick(form->button(B::Last), Qt::LeftButton);
        QCOMPARE(current(), QPoint(0, 4));
        QVERIFY(!enabled(B::Next) && !enabled(B::Last) && enabled(B::First));
        QTest::mouseClick(form->button(B::First), Qt::LeftButton);
        QCOMPARE(current(), QPoint(0, 1));
        QVERIFY(!enabled(B::First) && !enabled(B::Prior) && enabled(B::Next));
        QTest::mouseClick(form->button(B::Add), Qt::LeftButton);
        // The new row goes below row 1, where First had put the cursor, so it is row 2.
        QCOMPARE(grid().dataRowCount(), 5);
        QCOMPARE(current(), QPoint(0, 2));
        key(Qt::Key_Up);  // a key release brings the states up to date
        QCOMPARE(current(), QPoint(0, 1));
        QVERIFY(!enabled(B::First) && enabled(B::Last));

        QTest::mouseClick(form->button(B::DeleteAll), Qt::LeftButton);
        QCOMPARE(grid().dataRowCount(), 1);
        QVERIFY(grid().isRowEmpty(1));
        // Copy stays usable in this dialog after delete all; in New_detail it goes off.
        QVERIFY(enabled(B::Copy) && !enabled(B::Add) && !enabled(B::Delete));
    }

    // The mouse release sets the navigation states last, also when the click
    // opens the editor of the cell already current.
    void mouseReleaseSetsTheNavigationStates_data() {
        // Qt Test runs the test of the same name once for each row added here, with init and
        // cleanup around each run. The numbers are data rows, and row 3 is the last of three.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("firstAndPrior");
        QTest::addColumn<bool>("nextAndLast");
        QTest::newRow("onto the first row") << 2 << 1 << false << true;
        QTest::newRow("the first row again") << 1 << 1 << false << true;
        QTest::newRow("onto a middle row") << 1 << 2 << true << true;
        QTest::newRow("onto the last row") << 1 << 3 << true << false;
        QTest::newRow("the last row again") << 3 << 3 << true << false;
    }
    void mouseReleaseSetsTheNavigationStates() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, firstAndPrior);
        QFETCH(bool, nextAndLast);
        grid().setRowCount(4);
        clickCell(1, from);
        clickCell(1, to);
        if (from == to) {
            // Waiting first makes the check below meaningful: opening an editor applies the
            // canEditCell rule, which would switch first and prior on in row 1, and the rule of
            // the mouse release has to win.
            QTRY_VERIFY(editor());  // a click on the current cell opens its editor
        }
        QCOMPARE(current(), QPoint(1, to));
        QCOMPARE(enabled(B::First), firstAndPrior);
        QCOMPARE(enabled(B::Prior), firstAndPrior);
        QCOMPARE(enabled(B::Next), nextAndLast);
        QCOMPARE(enabled(B::Last), nextAndLast);
    }

    // Keys typed at once after a click, before any timer could run, all reach the cell.
    void keysTypedRightAfterAClickArrive_data() {
        // Both cells lie in data row 2; from and col are their columns.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::newRow("the current cell clicked again") << 1 << 1 << u("8471");
        QTest::newRow("another cell clicked") << 0 << 2 << u("SPEC");
        QTest::newRow("the current cell, Chinese") << 2 << 2 << u("品名規格");
    }
    void keysTypedRightAfterAClickArrive() {
        QFETCH(int, from);
        QFETCH(int, col);
        QFETCH(QString, typed);
        grid().setRowCount(3);
        clickCell(from, 2);
        const QRect r = view->visualRect(view->model()->index(1, col));
        // Sent directly and not through clickCell, whose event processing would give the editor
        // time to open.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
        // No event processing between the click and the keys.
        for (QChar c : typed) {
            // Asked again for every character, because the focus moves to the editor as soon as
            // one opens. Keeping the first target would send the rest of the text past it.
            QWidget* target = QApplication::focusWidget();
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        // The whole text must be there; a lost first character would show an editor that opened
        // too late.
        QCOMPARE(cellText(grid(), col, 2), typed);
    }

    void returnSweepsEmptyRowsAndClosing() {
        grid().setRowCount(4);
        grid().setCell(0, 1, b5("1"));
        // Leaves row 2 empty between two filled rows, so the sweep has to move item "3" up.
        grid().setCell(0, 3, b5("3"));
        clickCell(0, 1);
        QTest::mouseClick(form->button(B::Return), Qt::LeftButton);
        QVERIFY(!form->isVisible());
        QCOMPARE(grid().dataRowCount(), 2);
        QCOMPARE(cellText(grid(), 0, 2), u("3"));
        for (int i = 0; i < kProductButtonCount; ++i) {
            // Returning switches every button on again, whatever row the cursor was on.
            QVERIFY(form->button(static_cast<B>(i))->isEnabled());
        }
    }

    void cellsRefuseCharactersBig5CannotHold() {
        // Leaves the editor open with one accepted character, so the refused one can be seen to
        // change nothing.
        typeCell(u("品"));
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, u("é"));
        QApplication::sendEvent(editor(), &press);
        QCOMPARE(editor()->text(), u("品"));
        const std::vector<std::string> shown = rig->takeMessages();
        QCOMPARE(shown.size(), size_t(1));
        // The character is refused as it is keyed, before the cell is left, and the message names
        // its code point.
        QVERIFY(QString::fromStdString(shown[0]).contains(u("U+00E9")));
    }

    // Takes its target from the caller because the shortcuts have to work both from the view and
    // from an open editor. As a slot with parameters it is not run as a test by Qt Test.
    void ctrl(QWidget* target, Qt::Key k) {
        QTest::keyClick(target, k, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }

    // A block from a spreadsheet fills cells from the current one on, adds
    // rows, and names the cell its rule refused; no cell takes a tab.
    void ctrlVPastesABlockAndListsRefusedCells() {
        clickCell(4, 1);
        QGuiApplication::clipboard()->setText(u("M1\t2\tPCS\r\nM2\tx\tSET\r\n"));
        ctrl(view, Qt::Key_V);
        // The grid started with one row, so the second line of the block added one.
        QCOMPARE(grid().dataRowCount(), 2);
        QCOMPARE(cellText(grid(), 4, 1), u("M1"));
        QCOMPARE(cellText(grid(), 6, 2), u("SET"));
        // "x" was refused as a quantity, but "SET" to its right still went in.
        QCOMPARE(cellText(grid(), 5, 2), QString());
        const std::vector<std::string> shown = rig->takeMessages();
        QCOMPARE(shown.size(), size_t(1));
        QVERIFY(QString::fromStdString(shown[0]).contains(u("第 2 列 第 6 欄（數量）")));
        QCOMPARE(form->findChild<QLabel*>(u("StatusLine"))->text(), u("已貼上 2 列，1 格未填入（Ctrl+Z 復原）"));
        // One Ctrl+Z takes back the whole paste, the added row included; Ctrl+Y then fills the
        // cells again.
        ctrl(view, Qt::Key_Z);
        QCOMPARE(grid().dataRowCount(), 1);
        QVERIFY(grid().isRowEmpty(1));
        ctrl(view, Qt::Key_Y);
        QCOMPARE(cellText(grid(), 4, 1), u("M1"));
    }

    void aBlockPastedIntoAnOpenEditorFillsTheCells() {
        typeCell(u("xy"));
        QVERIFY(editor());
        // Has a tab and line breaks and so counts as a block. The half-typed "xy" must not survive
        // in the first cell, which ends up as "1".
        QGuiApplication::clipboard()->setText(u("1\t8471\n2\t8472\n"));
        ctrl(editor(), Qt::Key_V);
        QCoreApplication::processEvents();
        QCOMPARE(cellText(grid(), 0, 1), u("1"));
        QCOMPARE(cellText(grid(), 1, 1), u("8471"));
        QCOMPARE(cellText(grid(), 1, 2), u("8472"));
        // One cell's text goes into the editor as typed, without its line end.
        clickCell(2, 1);
        typeCell(u("A"));
        // Splits into a single cell, so it is treated as text for the editor; the final line break
        // is dropped and "B" lands behind the "A".
        QGuiApplication::clipboard()->setText(u("B\n"));
        ctrl(editor(), Qt::Key_V);
        QCOMPARE(editor()->text(), u("AB"));
        key(Qt::Key_Return);
        QCOMPARE(cellText(grid(), 2, 1), u("AB"));
    }

    // The editor's own context menu 貼上 takes a block as a block too.
    void theEditorsMenuPastesABlockIntoTheCells() {
        typeCell(u("x"));
        QVERIFY(editor());
        QGuiApplication::clipboard()->setText(u("1\t2\n3\t4\n"));
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), editor()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(editor(), &menuEvent);
        // QLineEdit opens its menu without waiting for it to close, so the popup can be looked up
        // right after the event.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction* paste = nullptr;
        for (QAction* a : menu->actions()) {
            // The action's text may carry its shortcut after a tab, which is cut off here.
            // Comparing with Qt's own translation of the label keeps the test independent of the
            // language.
            if (a->text().section(u'\t', 0, 0) == QCoreApplication::translate("QLineEdit", "&Paste")) {
                paste = a;
            }
        }
        QVERIFY(paste);
        menu->setActiveAction(paste);
        QTest::keyClick(menu, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(cellText(grid(), 0, 1), u("1"));
        // The last cell of the second line shows that the block was spread over the cells and not
        // pasted into the editor as one text.
        QCOMPARE(cellText(grid(), 1, 2), u("4"));
    }

    void ctrlCCopiesTheSelectionAndCtrlACopiesAll() {
        grid().setRowCount(4);
        for (int r = 1; r <= 3; ++r) {
            for (int c = 0; c < 7; ++c) {
                // The value tells the place: "21" is row 2, column 1, so a wrong rectangle can be
                // read from the result.
                grid().setCell(c, r, b5(std::to_string(r * 10 + c)));
            }
        }
        clickCell(1, 2);
        // Extends the selection from column 1, row 2 to column 2, row 3, as model row 2 is data
        // row 3.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          view->visualRect(view->model()->index(2, 2)).center());
        ctrl(view, Qt::Key_C);
        QCOMPARE(QGuiApplication::clipboard()->text(), u("21\t22\n31\t32\n"));
        ctrl(view, Qt::Key_A);
        ctrl(view, Qt::Key_C);
        const QString all = QGuiApplication::clipboard()->text();
        // One line break for each data row, so the captions are not copied along.
        QCOMPARE(all.count(u'\n'), 3);
        QVERIFY(all.startsWith(u("10\t11\t12\t13\t14\t15\t16\n")));
    }

    // Delete keeps its row meaning; the status line says what went, Ctrl+Z brings it back.
    void deleteKeyIsUndoneByCtrlZ() {
        grid().setRowCount(3);
        grid().setCell(0, 2, b5("2"));
        grid().setCell(2, 2, b5("PEN"));
        clickCell(0, 2);
        key(Qt::Key_Delete);
        QCOMPARE(grid().dataRowCount(), 1);
        // Names the row by its number, its item and its product name, so the user can tell what
        // went.
        QCOMPARE(form->findChild<QLabel*>(u("StatusLine"))->text(), u("已刪除第 2 列（2 / PEN）（Ctrl+Z 復原）"));
        ctrl(view, Qt::Key_Z);
        QCOMPARE(grid().dataRowCount(), 2);
        QCOMPARE(cellText(grid(), 2, 2), u("PEN"));
        // Undo also puts the cursor back on the restored row, here in the view as well as in the
        // grid.
        QCOMPARE(current(), QPoint(0, 2));
    }

    // The context menu offers the clipboard, undo and the list files; 複製
    // there copies cells, while the 複製 button still copies the row.
    void contextMenuHoldsClipboardUndoAndListFiles() {
        grid().setCell(0, 1, b5("9"));
        QStringList texts;
        // showContextMenu does not return while the menu is open, so the timer is set beforehand
        // and fires inside the menu's own event loop. That is also why the lambda may use the
        // local list by reference.
        QTimer::singleShot(0, form, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            QAction* copyAction = nullptr;
            for (QAction* a : menu->actions()) {
                // Separators have no text and would add empty entries to the list.
                if (!a->isSeparator()) {
                    texts << a->text();
                }
                if (a->text() == u("複製")) {
                    copyAction = a;
                }
            }
            QVERIFY(copyAction);
            menu->setActiveAction(copyAction);
            // Choosing the entry closes the menu, which lets showContextMenu return.
            QTest::keyClick(menu, Qt::Key_Return);
        });
        view->showContextMenu(QPoint());
        QCOMPARE(texts,
                 QStringList({u("複製"), u("貼上"), u("復原"), u("重做"), u("匯入產品資料…"), u("匯出產品資料…")}));
        // With no range selected, the current cell is what gets copied.
        QCOMPARE(QGuiApplication::clipboard()->text(), u("9\n"));
        // Still one row: the menu entry must not do what the button of the same name does.
        QCOMPARE(grid().dataRowCount(), 1);
        QTest::mouseClick(form->button(B::Copy), Qt::LeftButton);
        QCOMPARE(grid().dataRowCount(), 2);
        QCOMPARE(cellText(grid(), 0, 2), u("9"));
    }

    void newDetailButtonsActOnTheShownGrid() {
        form->hide();
        ui::ProductDialog* detail = rig->window->newDetail();
        detail->logic().aboutToShow(CaseKind::UseChange);
        detail->show();
        // The second view shows the change-of-use grid, which aboutToShow has put on display.
        auto* grid2 = detail->findChild<ui::ProductGridView*>(u("AdvStringGrid2"));
        QVERIFY(grid2->isVisible());
        ProductGrid& use = rig->screen.grid(GridKind::UseChangeProducts);
        use.setRowCount(4);
        QTest::mouseClick(detail->button(B::Last), Qt::LeftButton);
        // Model row 2 is data row 3, the last of the three.
        QCOMPARE(grid2->currentIndex().row(), 2);
        // The hidden write-off grid must not follow the button.
        QCOMPARE(rig->screen.grid(GridKind::WriteOffProducts).row(), 1);
        QTest::mouseClick(detail->button(B::DeleteAll), Qt::LeftButton);
        QCOMPARE(use.dataRowCount(), 1);
        QVERIFY(!detail->button(B::Copy)->isEnabled());
        // cleanup hides just the Form_detail dialog, so this one is hidden here.
        detail->hide();
    }
};

// Provides main() with a QApplication and runs the parameterless private slots as tests, apart
// from init, cleanup and the _data functions. The generated .moc has to be included below because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(ProductWindowsTest)
#include "test_product_windows.moc"
