// Composing and writing printed applications against the limit: drawing the
// same text items onto a QPdfWriter with no layout work at all.
//
//   PrintRun/N     an Exemption case of N product lines, composed and written as
//                  a PDF (120 lines: the form and twelve list sheets; 10,000
//                  lines: 1,001 sheets)
//   RawWriter/N    the same document's text, converted and placed beforehand,
//                  drawn string by string on a QPdfWriter
//   PrintRunLongNames/N, RawWriterLongNames/N
//                  the same with names of 81 bytes without a blank (Latin part
//                  numbers), whose lines are too wide for the list
//   LongName/N     a one-line case whose applicant name is N bytes without a
//                  blank (a loaded file can hold any length), composed and written
//   Wrap/N         breaking N characters without a blank into the lines of a box
//
// The ratio PrintRun / RawWriter at the same N is the cost of the layout and
// the painter; the slope of LongName and Wrap over N tells whether breaking
// lines stays linear.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <vector>

#include "print/print_run.h"
#include "print/render/page_painter.h"
#if __has_include("tests/support/print_fixtures.h")
#include "tests/support/print_fixtures.h"
namespace fixtures = kva::test;
#else
#include "tests/print/print_fixtures.h"
namespace fixtures = kva::testing;
#endif
#if __has_include("print/text_wrap.h")
#define KVA_PRINTED_MEASURE 1
#endif

namespace {

using namespace kva;

std::optional<print::Document> compose(MainScreen& screen) {
#ifdef KVA_PRINTED_MEASURE
    return print::ComposePrintRun(screen, render::PrintedTextMeasure());
#else
    return print::ComposePrintRun(screen);
#endif
}

// An Exemption case of n lines; with `longNames`, names of 81 bytes without a blank.
auto makeCase(int n, bool longNames) {
    auto c = fixtures::makeCase(CaseKind::Exemption, n);
    if (longNames) {
        ProductGrid& g = c->screen.gridFor(CaseKind::Exemption);
        for (int i = 1; i <= n; ++i) {
            const std::string no = std::to_string(i);
            g.setCell(2, i, Big5String::ascii("P" + no + "-" + std::string(81 - no.size() - 2, 'W')));
        }
    }
    return c;
}

// The font a box line prints in: its own size where the tree sets lines to fit.
template <class Line>
print::Font fontOf(const Line& line, print::Font font) {
    if constexpr (requires { line.pointSize; }) {
        if (line.pointSize > 0) font.pointSize = line.pointSize;
    }
    return font;
}

void printRun(benchmark::State& state, bool longNames) {
    auto c = makeCase(static_cast<int>(state.range(0)), longNames);
    std::size_t bytes = 0, sheets = 0;
    for (auto _ : state) {
        const auto doc = compose(c->screen);
        const QByteArray pdf = render::pdfBytes(*doc);
        bytes = static_cast<std::size_t>(pdf.size());
        sheets = doc->pages.size();
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.counters["pdf_bytes"] = static_cast<double>(bytes);
    state.counters["sheets"] = static_cast<double>(sheets);
    state.counters["per_sheet_ms"] =
        benchmark::Counter(static_cast<double>(sheets) / 1000.0,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
void BM_PrintRun(benchmark::State& state) {
    printRun(state, false);
}
void BM_PrintRunLongNames(benchmark::State& state) {
    printRun(state, true);
}
BENCHMARK(BM_PrintRun)->Arg(120)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_PrintRunLongNames)->Arg(120)->Unit(benchmark::kMillisecond)->MinTime(2);

// The document's text items, converted, measured and placed beforehand: the
// loop only sets fonts and draws strings at fixed device positions.
struct RawItem {
    int font;
    QPointF at;  // mm, baseline already applied roughly (top + 4 mm)
    QString text;
};

void rawWriter(benchmark::State& state, bool longNames) {
    auto c = makeCase(static_cast<int>(state.range(0)), longNames);
    const auto doc = compose(c->screen);
    std::vector<QFont> fonts;
    std::vector<print::Font> keys;
    auto fontIndex = [&](const print::Font& f) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == f) return static_cast<int>(i);
        }
        keys.push_back(f);
        fonts.push_back(render::fontFor(f));
        return static_cast<int>(keys.size() - 1);
    };
    std::vector<std::vector<RawItem>> pages;
    std::size_t items = 0;
    for (const print::ComposedPage& page : doc->pages) {
        std::vector<RawItem> raw;
        for (const print::Item& item : page.items) {
            if (const auto* t = std::get_if<print::TextItem>(&item)) {
                raw.push_back(
                    {fontIndex(t->font), QPointF(t->x, t->y + 4), QString::fromStdU16String(big5::toUtf16(t->text))});
            } else if (const auto* b = std::get_if<print::BoxItem>(&item)) {
                double y = b->y + 4;
                for (const print::BoxLine& l : b->lines) {
                    raw.push_back({fontIndex(fontOf(l, b->font)), QPointF(b->x, y),
                                   QString::fromStdU16String(big5::toUtf16(l.text))});
                    y += b->font.pointSize * 25.4 / 72;
                }
            }
        }
        items += raw.size();
        pages.push_back(std::move(raw));
    }
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            writer.setResolution(1200);
            render::prepareDevice(writer);
            QPainter painter(&writer);
            const double mm = writer.logicalDpiX() / 25.4;
            for (std::size_t p = 0; p < pages.size(); ++p) {
                if (p) writer.newPage();
                for (const RawItem& r : pages[p]) {
                    painter.setFont(fonts[static_cast<std::size_t>(r.font)]);
                    painter.drawText(r.at * mm, r.text);
                }
            }
        }
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.counters["text_items"] = static_cast<double>(items);
}
void BM_RawWriter(benchmark::State& state) {
    rawWriter(state, false);
}
void BM_RawWriterLongNames(benchmark::State& state) {
    rawWriter(state, true);
}
BENCHMARK(BM_RawWriter)->Arg(120)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_RawWriterLongNames)->Arg(120)->Unit(benchmark::kMillisecond)->MinTime(2);

// The layout work alone: filling the pages and composing the document.
void BM_ComposeOnly(benchmark::State& state) {
    auto c = fixtures::makeCase(CaseKind::Exemption, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto doc = compose(c->screen);
        benchmark::DoNotOptimize(doc->pages.data());
    }
}
BENCHMARK(BM_ComposeOnly)->Arg(120)->Arg(10000)->Unit(benchmark::kMillisecond);

// Texts of 1 KB to 1 MB, for the slope of the cost against the size.
void overTextSizes(benchmark::internal::Benchmark* b) {
    for (const int size : {1 << 10, 10 << 10, 50 << 10, 100 << 10, 1 << 20}) {
        b->Arg(size);
    }
    b->Unit(benchmark::kMillisecond)->Complexity();
}

void BM_LongName(benchmark::State& state) {
    auto c = fixtures::makeCase(CaseKind::Exemption, 1);
    c->screen.setText(Control::Edit1, Big5String::ascii(std::string(static_cast<std::size_t>(state.range(0)), 'W')));
    for (auto _ : state) {
        const auto doc = compose(c->screen);
        const QByteArray pdf = render::pdfBytes(*doc);
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LongName)->Apply(overTextSizes);

void BM_Wrap(benchmark::State& state) {
    const QFont font = render::fontFor(print::Font{print::Typeface::Arial, 12, false});
    const QFontMetricsF metrics(font);
    const QString text(static_cast<qsizetype>(state.range(0)), QLatin1Char('W'));
    const qreal width = metrics.horizontalAdvance(QStringLiteral("W")) * 16.5;
    std::size_t lines = 0;
    for (auto _ : state) {
        lines = static_cast<std::size_t>(render::wrapParagraph(text, metrics, width).size());
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Wrap)->Apply(overTextSizes);

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
