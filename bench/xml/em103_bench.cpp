// Reading and building EM103 documents with many product groups. The import's
// group loop must stay linear in the size of the document: compare the times
// per group across the sizes (10,000 groups should take well under a second).
#include <benchmark/benchmark.h>

#include "model/main_screen.h"
#include "xml/em103.h"

namespace kva {
namespace {

const LocalDateTime kTime{2024, 1, 2, 3, 4, 5};

// A UseChange case with `groups` product lines of ordinary length.
void keyCase(MainScreen& s, int groups) {
    s.showTab(CaseKind::UseChange);
    s.setText(Control::Kv4Edit1, big5::literal("測試公司"));
    ProductGrid& grid = s.grid(GridKind::UseChangeProducts);
    grid.setRowCount(groups + 1);
    for (int r = 1; r <= groups; ++r) {
        const std::string n = std::to_string(r);
        grid.setDataRow(r, {Big5String::ascii(n), Big5String::ascii("8471" + n), big5::literal("筆記型電腦 & 配件"),
                            Big5String::ascii("12.5"), big5::literal("外銷"), big5::literal("訂單變更")});
    }
}

Big5String documentWith(int groups) {
    ScriptedPrompts prompts;
    MainScreen s(prompts);
    keyCase(s, groups);
    return BuildEm103Document(s, FixedClock(kTime)).text;
}

void BM_ImportEm103(benchmark::State& state) {
    const int groups = static_cast<int>(state.range(0));
    const Big5String doc = documentWith(groups);
    for (auto _ : state) {
        ScriptedPrompts prompts;
        MainScreen s(prompts);
        const bool placed = ImportEm103(s, doc);
        benchmark::DoNotOptimize(placed);
        if (s.grid(GridKind::UseChangeProducts).dataRowCount() != groups) {
            state.SkipWithError("wrong number of lines");
        }
    }
    state.SetItemsProcessed(state.iterations() * groups);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(doc.size()));
}
BENCHMARK(BM_ImportEm103)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_BuildEm103Document(benchmark::State& state) {
    const int groups = static_cast<int>(state.range(0));
    ScriptedPrompts prompts;
    MainScreen s(prompts);
    keyCase(s, groups);
    for (auto _ : state) {
        const Em103Document doc = BuildEm103Document(s, FixedClock(kTime));
        benchmark::DoNotOptimize(doc.text.bytes().data());
    }
    state.SetItemsProcessed(state.iterations() * groups);
}
BENCHMARK(BM_BuildEm103Document)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kva
