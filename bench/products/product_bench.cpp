// The product window at large row counts, each against a plain QTableView over
// a plain table model holding the same rows:
//
// - closing the window with half of the rows empty (every other one): the
//   window's sweep of the empty rows against the plain model dropping the same
//   rows in one pass with one reset;
// - the Down key in the grid at 100,000 rows, with the repaint it causes.
//
// Run on the offscreen platform unless QT_QPA_PLATFORM says otherwise. Use
// --benchmark_repetitions and --benchmark_enable_random_interleaving=true to
// alternate the window and its baseline; min, median and max are reported.
#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/main_screen.h"
#include "model/user_prompts.h"
#include "products/ui/product_grid_view.h"
#include "products/ui/product_windows.h"

namespace {

using namespace kva;

using Rows = std::vector<std::vector<std::string>>;

// `count` product lines, every other one (the 2nd, 4th, ...) empty.
Rows halfEmptyRows(int count) {
    Rows rows(static_cast<std::size_t>(count), std::vector<std::string>(7));
    for (int r = 0; r < count; r += 2) {
        rows[static_cast<std::size_t>(r)] = {std::to_string(r + 1),     "8471300000", "筆記型電腦", "15吋",
                                             "NB-" + std::to_string(r), "10",         "台"};
    }
    return rows;
}

Rows fullRows(int count) {
    Rows rows = halfEmptyRows(count);
    for (std::size_t r = 1; r < rows.size(); r += 2) {
        rows[r] = rows[r - 1];
    }
    return rows;
}

void fillGrid(ProductGrid& grid, const Rows& rows) {
    const ProductGrid::Batch batch(grid);
    grid.setRowCount(static_cast<int>(rows.size()) + 1);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        ProductGrid::Row cells;
        for (const std::string& c : rows[r]) {
            cells.push_back(big5::literal(c.c_str()));
        }
        grid.setDataRow(static_cast<int>(r) + 1, std::move(cells));
    }
}

// The baseline: text cells in a vector of rows, nothing else.
class PlainModel : public QAbstractTableModel {
public:
    explicit PlainModel(const Rows& rows) {
        for (const auto& r : rows) {
            std::vector<QString> cells;
            for (const std::string& c : r) {
                cells.push_back(QString::fromStdString(c));
            }
            rows_.push_back(std::move(cells));
        }
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 7; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) {
            return {};
        }
        return rows_[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
    }
    Qt::ItemFlags flags(const QModelIndex&) const override {
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    }
    // The empty rows out, in one pass and one reset; the last row always stays.
    void removeEmptyRows() {
        beginResetModel();
        auto empty = [](const std::vector<QString>& r) {
            return std::all_of(r.begin(), r.end(), [](const QString& c) { return c.isEmpty(); });
        };
        rows_.erase(std::remove_if(rows_.begin(), rows_.end(), empty), rows_.end());
        if (rows_.empty()) {
            rows_.emplace_back(7);
        }
        endResetModel();
    }

private:
    std::vector<std::vector<QString>> rows_;
};

struct PlainWindow {
    explicit PlainWindow(const Rows& rows) : model(rows) {
        auto* layout = new QVBoxLayout(&dialog);
        view = new QTableView(&dialog);
        layout->addWidget(view);
        view->setModel(&model);
        dialog.resize(760, 420);
        dialog.show();
        view->setCurrentIndex(model.index(0, 0));
        view->setFocus();
        QApplication::processEvents();
    }
    QDialog dialog;
    PlainModel model;
    QTableView* view = nullptr;
};

struct KvaWindow {
    explicit KvaWindow(const Rows& rows) : screen(prompts), dialog(screen, ProductWindowId::FormDetail) {
        fillGrid(screen.grid(GridKind::ExemptionProducts), rows);
        dialog.show();
        QApplication::processEvents();
        view = dialog.shownView();
        view->setFocus();
        QApplication::processEvents();
    }
    ScriptedPrompts prompts;
    MainScreen screen;
    ui::ProductDialog dialog;
    QTableView* view = nullptr;
};

void BM_CloseHalfEmpty_Plain(benchmark::State& state) {
    const Rows rows = halfEmptyRows(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<PlainWindow>(rows);
        state.ResumeTiming();
        w->model.removeEmptyRows();
        w->dialog.reject();
        QApplication::processEvents();
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}

void BM_CloseHalfEmpty_Kva(benchmark::State& state) {
    const Rows rows = halfEmptyRows(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<KvaWindow>(rows);
        state.ResumeTiming();
        w->dialog.reject();
        QApplication::processEvents();
        state.PauseTiming();
        if (w->screen.grid(GridKind::ExemptionProducts).dataRowCount() != (state.range(0) + 1) / 2) {
            state.SkipWithError("the sweep left the wrong rows");
        }
        w.reset();
        state.ResumeTiming();
    }
}

// One Down key (press and release) and the events it leaves, the repaint among
// them; from the top, so the cursor never reaches the end.
template <typename Window>
void downKeys(benchmark::State& state) {
    Window w(fullRows(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(w.view, &press);
        QApplication::sendEvent(w.view, &release);
        QApplication::processEvents();
    }
    if (w.view->currentIndex().row() !=
        static_cast<int>(std::min<std::int64_t>(state.iterations(), state.range(0) - 1))) {
        state.SkipWithError("the cursor did not follow the keys");
    }
}
void BM_DownKey_Plain(benchmark::State& state) {
    downKeys<PlainWindow>(state);
}
void BM_DownKey_Kva(benchmark::State& state) {
    downKeys<KvaWindow>(state);
}

double minOf(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}
double maxOf(const std::vector<double>& v) {
    return *std::max_element(v.begin(), v.end());
}

void closeSizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(5000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    b->ComputeStatistics("min", minOf)->ComputeStatistics("max", maxOf);
}
void downSizes(benchmark::internal::Benchmark* b) {
    b->Arg(100000)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();
    b->ComputeStatistics("min", minOf)->ComputeStatistics("max", maxOf);
}

}  // namespace

BENCHMARK(BM_CloseHalfEmpty_Plain)->Apply(closeSizes);
BENCHMARK(BM_CloseHalfEmpty_Kva)->Apply(closeSizes);
BENCHMARK(BM_DownKey_Plain)->Apply(downSizes);
BENCHMARK(BM_DownKey_Kva)->Apply(downSizes);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
