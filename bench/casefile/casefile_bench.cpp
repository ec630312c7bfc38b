// Reading and writing a case file of 120 product lines; reading the largest
// case (9,999 product lines) against ICU converting the same bytes.
#include <benchmark/benchmark.h>
#ifdef KVA_BENCH_WITH_ICU
#include <unicode/ucnv.h>
#endif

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

// The largest case a file holds: 9,999 product lines of Chinese and ASCII
// cells, as bench/cli/make_cases.py writes them.
const Big5String& largestCase() {
    static const Big5String bytes = [] {
        std::string text =
            big5::literal("測試貿易股份有限公司\r\n1\r\n00000001\r\n台北市中正區重慶南路一段122號\r\n").bytes();
        text += "02-23456789\r\nAB12345CD6789012\r\n0\r\n1\r\n0\r\n0\r\n0\r\n0\r\n\r\n";
        text += big5::literal("王小明").bytes() + "\r\n1\r\n2\r\n1\r\n1\r\n0\r\n0\r\n\r\n#Detail_Record#\r\n";
        for (int r = 0; r < kMaxProductLines; ++r) {
            text += std::to_string(r % 99999 + 1) + "#&8471300000#&" + big5::literal("筆記型電腦").bytes() + "#&" +
                    big5::literal("15吋").bytes() + "#&NB-" + std::to_string(r) + "#&10#&" +
                    big5::literal("台").bytes() + "#&\r\n";
        }
        return Big5String(std::move(text));
    }();
    return bytes;
}

#ifdef KVA_BENCH_WITH_ICU
// The baseline: the whole file converted to UTF-8 by ICU in one call, what
// iconv does with it.
void BM_ConvertLargestCaseWithIcu(benchmark::State& state) {
    const std::string& in = largestCase().bytes();
    std::string out(in.size() * 2, '\0');
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t n = ucnv_convert("UTF-8", "windows-950-2000", out.data(), static_cast<int32_t>(out.size()),
                                       in.data(), static_cast<int32_t>(in.size()), &status);
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(static_cast<int64_t>(static_cast<std::size_t>(state.iterations()) * in.size()));
}
BENCHMARK(BM_ConvertLargestCaseWithIcu);
#endif

// What kvatool show does with the bytes: the file parsed, every product line
// decoded into one reused row and every cell written as UTF-8.
void BM_ReadLargestCaseRowByRow(benchmark::State& state) {
    const Big5String& bytes = largestCase();
    std::string out;
    for (auto _ : state) {
        out.clear();
        const std::optional<CaseFile> file = ParseCaseFile(CaseKind::Exemption, bytes);
        ProductGrid::Row row;
        for (std::size_t i = 0; i < file->productLines.size(); ++i) {
            DecodeProductLine(CaseKind::Exemption, file->productLines[i], row);
            for (const Big5String& cell : row) {
                big5::appendAsUtf8(out, cell);
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(static_cast<std::size_t>(state.iterations()) * bytes.size()));
}
BENCHMARK(BM_ReadLargestCaseRowByRow);

// The window's load of the same file: the rows into the grid.
void BM_ReadLargestCaseIntoTheGrid(benchmark::State& state) {
    const Big5String& bytes = largestCase();
    ScriptedPrompts prompts;
    MainScreen s(prompts);
    for (auto _ : state) {
        const std::optional<CaseFile> file = ParseCaseFile(CaseKind::Exemption, bytes);
        ApplyCaseFile(s, *file);
        benchmark::DoNotOptimize(s.gridFor(CaseKind::Exemption).rowCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(static_cast<std::size_t>(state.iterations()) * bytes.size()));
}
BENCHMARK(BM_ReadLargestCaseIntoTheGrid);

}  // namespace
}  // namespace kva
