// The product grid's item model tells its views exactly what changed: rows
// inserted or removed where they were, the cells edited, one replacement for a
// loaded grid and for an empty-row sweep over rows from all over; a cursor move
// tells nothing. Checked through the window's own buttons and keys, with Qt's
// model tester watching every notification.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <utility>

#include "casefile/case_file.h"
#include "products/ui/product_grid_view.h"
#include "products/ui/product_windows.h"
#include "tests/support/window_rig.h"

using namespace kva;
using namespace kva::test;

namespace {

using B = ProductButton;

// Every notification of a model, in order, as short texts: "inserted 2-2",
// "removed 1-3", "reset", "changed 0,0-2,6" (model rows and columns).
class Notifications {
public:
    // Every connection names context_ as its receiver, so Qt drops them all when this object goes
    // and no lambda runs with a dead this. The model itself is not owned and must be alive at
    // construction.
    explicit Notifications(QAbstractItemModel* model) {
        QObject::connect(model, &QAbstractItemModel::rowsInserted, &context_,
                         [this](const QModelIndex&, int first, int last) { add("inserted", first, last); });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, &context_,
                         [this](const QModelIndex&, int first, int last) { add("removed", first, last); });
        QObject::connect(model, &QAbstractItemModel::modelReset, &context_, [this] { seen_ << u("reset"); });
        QObject::connect(model, &QAbstractItemModel::layoutChanged, &context_, [this] { seen_ << u("layout"); });
        QObject::connect(model, &QAbstractItemModel::dataChanged, &context_,
                         [this](const QModelIndex& from, const QModelIndex& to) {
                             // The four numbers are row then column of the top left cell, then of
                             // the bottom right one, both inclusive and counted from 0. An edit of
                             // column 2 in data row 2 therefore reads "changed 1,2-1,2".
                             seen_ << QStringLiteral("changed %1,%2-%3,%4")
                                          .arg(from.row())
                                          .arg(from.column())
                                          .arg(to.row())
                                          .arg(to.column());
                         });
    }
    // Hands over the texts gathered so far and leaves the list empty. The tests call it once to
    // discard what their own setup caused and again to read what the action under test caused.
    QStringList take() { return std::exchange(seen_, {}); }

private:
    void add(const char* what, int first, int last) {
        seen_ << QStringLiteral("%1 %2-%3").arg(QString::fromLatin1(what)).arg(first).arg(last);
    }
    QObject context_;
    QStringList seen_;
};

}  // namespace

// Grid rows count from 1 below a heading row, while model rows count from 0, so data row 2 is
// model row 1. The helpers convert between the two, and the expected notifications are written in
// model rows.
class ProductGridModelTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<WindowRig> rig;
    // Both plain pointers come from the rig's window, so they may be used only between init() and
    // the rig's reset in cleanup().
    ui::ProductDialog* form = nullptr;
    ui::ProductGridView* view = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::unique_ptr<Notifications> seen;

    ProductGrid& grid() { return rig->screen.grid(GridKind::ExemptionProducts); }

    // Data rows with these item numbers ("" for an empty row).
    void setItems(const QStringList& items) {
        // The row count includes the heading row, so three items need a count of 4. Only column 0
        // is written, which makes an item of "" an empty row in a fresh grid.
        grid().setRowCount(static_cast<int>(items.size()) + 1);
        for (int r = 0; r < items.size(); ++r) {
            grid().setCell(0, r + 1, big5::literal(items[r].toStdString()));
        }
    }
    QStringList items() {
        QStringList out;
        for (int r = 1; r <= grid().dataRowCount(); ++r) {
            out << QString::fromStdString(big5::toUtf8(grid().cell(0, r)));
        }
        return out;
    }
    void placeCursor(int col, int row) {
        // The helper takes column before row, as the grid does, but index() takes row before
        // column. Data row 3, column 6 becomes index(2, 6).
        view->setCurrentIndex(view->model()->index(row - 1, col));
        QCoreApplication::processEvents();
    }
    QPoint cursor() { return {grid().col(), grid().row()}; }
    // With no current cell the index is invalid and gives row and column -1, so this returns (-1,
    // 0), which matches no data row.
    QPoint current() const { return {view->currentIndex().column(), view->currentIndex().row() + 1}; }

private slots:
    void init() {
        rig = std::make_unique<WindowRig>();
        form = rig->window->formDetail();
        view = form->findChild<ui::ProductGridView*>(u("AdvStringGrid1"));
        QVERIFY(view);
        form->show();
        QApplication::setActiveWindow(form);
        QVERIFY(QTest::qWaitForWindowActive(form));
        // In QtTest mode a notification that breaks the item model rules, such as a wrong row
        // range, fails the running test, even where the recorded texts would match.
        tester = std::make_unique<QAbstractItemModelTester>(view->model(),
                                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
        seen = std::make_unique<Notifications>(view->model());
    }
    void cleanup() {
        // Both watchers are dropped before the form is hidden and the rig destroyed, so nothing
        // the teardown does to the model is recorded or checked.
        seen.reset();
        tester.reset();
        form->hide();
        rig.reset();
    }

    void everyEditTellsOnlyWhatChanged_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<QStringList>("after");  // the items afterwards
        QTest::addColumn<QPoint>("moved");       // the cursor afterwards (column, data row)
        const QStringList added{u("1"), u("2"), u(""), u("3")};
        // Add inserts below the cursor. From data row 2 the new row is data row 3, which is model
        // row 2, and the cursor goes to its first column.
        QTest::newRow("add button") << u("add") << QStringList{u("inserted 2-2")} << added << QPoint(0, 3);
        // A copy is an insertion followed by a change. Only column 0 holds text in these rows, so
        // the change names that one cell and not the full width.
        QTest::newRow("copy button") << u("copy") << QStringList{u("inserted 2-2"), u("changed 2,0-2,0")}
                                     << QStringList{u("1"), u("2"), u("2"), u("3")} << QPoint(0, 3);
        QTest::newRow("delete button") << u("delete") << QStringList{u("removed 1-1")} << QStringList{u("1"), u("3")}
                                       << QPoint(2, 2);
        // The first row is emptied and not removed. Model rows 1 and 2 go, and then the item cell
        // of row 0 is reported as changed.
        QTest::newRow("delete-all button") << u("deleteAll") << QStringList{u("removed 1-2"), u("changed 0,0-0,0")}
                                           << QStringList{u("")} << QPoint(0, 1);
        // Unlike the add button, the key opens the new row at the cursor itself and pushes the old
        // row 2 down. The cursor keeps its column.
        QTest::newRow("Insert key") << u("insertKey") << QStringList{u("inserted 1-1")}
                                    << QStringList{u("1"), u(""), u("2"), u("3")} << QPoint(2, 2);
        QTest::newRow("Delete key") << u("deleteKey") << QStringList{u("removed 1-1")} << QStringList{u("1"), u("3")}
                                    << QPoint(2, 2);
        QTest::newRow("Enter past the last cell") << u("enterAtEnd") << QStringList{u("inserted 3-3")}
                                                  << QStringList{u("1"), u("2"), u("3"), u("")} << QPoint(0, 4);
        QTest::newRow("cell edit") << u("edit") << QStringList{u("changed 1,2-1,2")}
                                   << QStringList{u("1"), u("2"), u("3")} << QPoint(2, 2);
        QTest::newRow("Down key") << u("down") << QStringList{} << QStringList{u("1"), u("2"), u("3")} << QPoint(2, 3);
        // The case brings five rows, so the cursor's old place at column 2, row 2 still exists and
        // is expected to stay.
        QTest::newRow("loading a case") << u("load") << QStringList{u("reset")}
                                        << QStringList{u("7"), u("8"), u("9"), u("10"), u("11")} << QPoint(2, 2);
    }
    void everyEditTellsOnlyWhatChanged() {
        QFETCH(QString, edit);
        QFETCH(QStringList, told);
        QFETCH(QStringList, after);
        QFETCH(QPoint, moved);
        setItems({u("1"), u("2"), u("3")});
        placeCursor(2, 2);
        // Enter appends a row only from the last cell, here column 6 of data row 3. Every other
        // action starts from column 2 of row 2.
        if (edit == u("enterAtEnd")) {
            placeCursor(6, 3);
        }
        seen->take();

        if (edit == u("add")) {
            form->press(B::Add);
        } else if (edit == u("copy")) {
            form->press(B::Copy);
        } else if (edit == u("delete")) {
            form->press(B::Delete);
        } else if (edit == u("deleteAll")) {
            form->press(B::DeleteAll);
        } else if (edit == u("insertKey")) {
            QTest::keyClick(view, Qt::Key_Insert);
        } else if (edit == u("deleteKey")) {
            QTest::keyClick(view, Qt::Key_Delete);
        } else if (edit == u("enterAtEnd")) {
            QTest::keyClick(view, Qt::Key_Return);
        } else if (edit == u("edit")) {
            // Writes through the model with no editor involved, so the one notification expected
            // is the model's own.
            view->model()->setData(view->model()->index(1, 2), u("X"), Qt::EditRole);
        } else if (edit == u("down")) {
            QTest::keyClick(view, Qt::Key_Down);
        } else if (edit == u("load")) {
            std::string bytes =
                "成功實業\r\n1\r\n12345678\r\n台北市\r\n02-1234\r\nAB12345CD6789012\r\n0\r\n1\r\n0\r\n0\r\n0\r\n"
                "0\r\n\r\n王小明\r\n1\r\n2\r\n1\r\n1\r\n0\r\n0\r\n\r\n#Detail_Record#\r\n";
            // Builds five product lines with their fields parted by "#&" and the item number
            // first. They become data rows 1 to 5 with the items 7 to 11.
            for (int item = 7; item <= 11; ++item) {
                bytes += std::to_string(item) + "#&8471300000#&筆電#&15吋#&NB#&10#&台#&\r\n";
            }
            const auto file = ParseCaseFile(CaseKind::Exemption, big5::literal(bytes));
            QVERIFY(file);
            ApplyCaseFile(rig->screen, *file);
        }
        QCoreApplication::processEvents();

        // The whole list is compared, so an extra, missing or reordered notification fails, and an
        // empty list demands silence.
        QCOMPARE(seen->take(), told);
        QCOMPARE(items(), after);
        QCOMPARE(cursor(), moved);
        QCOMPARE(current(), moved);  // the view's current cell is the grid's cursor
    }

    // Swept at the closing: the empty rows go in one pass, the rest keep their
    // order; one run of them as one removal, rows from all over as one reset.
    void sweepRemovesTheEmptyRowsAtOnce_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("empty rows at the end") << QStringList{u("1"), u("2"), u(""), u("")}
                                               << QStringList{u("removed 2-3")} << QStringList{u("1"), u("2")};
        QTest::newRow("one empty row inside")
            << QStringList{u("1"), u(""), u("3")} << QStringList{u("removed 1-1")} << QStringList{u("1"), u("3")};
        // A grid keeps at least one data row. Of four empty rows model rows 1 to 3 are removed,
        // and model row 0 stays although it is empty too.
        QTest::newRow("all empty: the first stays")
            << QStringList{u(""), u(""), u(""), u("")} << QStringList{u("removed 1-3")} << QStringList{u("")};
        // The empty rows form three separate runs, data rows 1, 3 and 5 to 6, so one reset stands
        // for them all.
        QTest::newRow("empty rows from all over") << QStringList{u(""), u("2"), u(""), u("4"), u(""), u("")}
                                                  << QStringList{u("reset")} << QStringList{u("2"), u("4")};
        QTest::newRow("nothing to sweep")
            << QStringList{u("1"), u("2")} << QStringList{} << QStringList{u("1"), u("2")};
        QStringList halfEmpty;
        QStringList kept;
        // Odd rows carry their number and even rows are empty, which gives 1,000 separate runs of
        // one row each. One reset is expected in place of 1,000 removals.
        for (int r = 1; r <= 2000; ++r) {
            halfEmpty << (r % 2 ? QString::number(r) : QString());
            if (r % 2) kept << QString::number(r);
        }
        QTest::newRow("2,000 rows, every other one empty") << halfEmpty << QStringList{u("reset")} << kept;
    }
    void sweepRemovesTheEmptyRowsAtOnce() {
        QFETCH(QStringList, before);
        QFETCH(QStringList, told);
        QFETCH(QStringList, after);
        setItems(before);
        placeCursor(0, 1);
        seen->take();
        form->press(B::Return);
        QCoreApplication::processEvents();
        // A hidden window shows that the closing was not vetoed, so the comparisons below see the
        // grid after the sweep.
        QVERIFY(!form->isVisible());
        QCOMPARE(seen->take(), told);
        QCOMPARE(items(), after);
    }
};

// Supplies main() with an application object and runs the private slots as tests. The .moc include
// below is needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(ProductGridModelTest)
#include "test_product_grid_model.moc"
