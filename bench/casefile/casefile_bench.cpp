// Reading and writing a case file of 120 product lines.
#include <benchmark/benchmark.h>

#include "casefile/case_file.h"
#include "model/entry_rules.h"
#include "model/main_screen.h"

namespace kva {
namespace {

// An Exemption case with 120 lines of mixed Chinese and ASCII cells.
void keyCase(MainScreen& s) {
    s.setText(Control::Edit1, big5::literal("測試貿易股份有限公司"));
    s.setText(Control::Edit4, Big5String::ascii("12345678"));
    s.setText(Control::Edit2, big5::literal("台北市中正區重慶南路一段122號"));
    s.setText(Control::Edit3, Big5String::ascii("02-23456789"));
    s.setText(Control::Kv1Connect, big5::literal("王小明"));
    s.setText(Control::MaskEdit1, Big5String::ascii("AB12345CD6789012"));
    s.setChecked(Control::RadioButton2, true);
    ProductGrid& g = s.grid(GridKind::ExemptionProducts);
    g.setRowCount(121);
    for (int r = 1; r <= 120; ++r) {
        g.setDataRow(r, {Big5String::ascii(std::to_string(r)), Big5String::ascii("8471300000"),
                         big5::literal("筆記型電腦含充電器及說明書"), big5::literal("15吋"),
                         Big5String::ascii("NB-" + std::to_string(100 + r)), Big5String::ascii("10.5"),
                         r % 7 == 0 ? Big5String() : big5::literal("台")});
    }
}

Big5String caseBytes() {
    ScriptedPrompts prompts;
    MainScreen s(prompts);
    keyCase(s);
    return BuildCaseFile(s.record(CaseKind::Exemption), s.gridFor(CaseKind::Exemption)).bytes();
}

void BM_WriteCase120(benchmark::State& state) {
    ScriptedPrompts prompts;
    MainScreen s(prompts);
    keyCase(s);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const Big5String out = BuildCaseFile(s.record(CaseKind::Exemption), s.gridFor(CaseKind::Exemption)).bytes();
        bytes = out.size();
        benchmark::DoNotOptimize(out.bytes().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(static_cast<std::size_t>(state.iterations()) * bytes));
}
BENCHMARK(BM_WriteCase120);

void BM_ReadCase120(benchmark::State& state) {
    const Big5String bytes = caseBytes();
    ScriptedPrompts prompts;
    MainScreen s(prompts);
    for (auto _ : state) {
        ClearScreen(s, CaseKind::Exemption);
        const std::optional<CaseFile> file = ParseCaseFile(CaseKind::Exemption, bytes);
        ApplyCaseFile(s, *file);
        benchmark::DoNotOptimize(s.gridFor(CaseKind::Exemption).rowCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(static_cast<std::size_t>(state.iterations()) * bytes.size()));
}
BENCHMARK(BM_ReadCase120);

}  // namespace
}  // namespace kva
