// Composing and writing the largest printed application (Exemption, 120 product
// lines: the form and twelve list sheets) against the limit: drawing the same
// text items onto a QPdfWriter with no layout work at all.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <vector>

#include "print/print_run.h"
#include "print/render/page_painter.h"
#include "tests/support/print_fixtures.h"

namespace {

using namespace kva;

std::unique_ptr<test::PrintCase> largestCase() {
    return test::makeCase(CaseKind::Exemption, 120);
}

void BM_ComposeAndWritePdf(benchmark::State& state) {
    auto c = largestCase();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto doc = print::ComposePrintRun(c->screen);
        const QByteArray pdf = render::pdfBytes(*doc);
        bytes = static_cast<std::size_t>(pdf.size());
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.counters["pdf_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ComposeAndWritePdf)->Unit(benchmark::kMillisecond);

// The same document's text items, converted, measured and placed beforehand:
// the loop only sets fonts and draws strings at fixed device positions.
struct RawItem {
    int font;
    QPointF at;  // mm, baseline already applied roughly (top + 4 mm)
    QString text;
};

void BM_RawTextItemsOnPdfWriter(benchmark::State& state) {
    auto c = largestCase();
    const auto doc = print::ComposePrintRun(c->screen);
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
                    raw.push_back(
                        {fontIndex(b->font), QPointF(b->x, y), QString::fromStdU16String(big5::toUtf16(l.text))});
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
BENCHMARK(BM_RawTextItemsOnPdfWriter)->Unit(benchmark::kMillisecond);

// The layout work alone: filling the pages and composing the document.
void BM_ComposeOnly(benchmark::State& state) {
    auto c = largestCase();
    for (auto _ : state) {
        const auto doc = print::ComposePrintRun(c->screen);
        benchmark::DoNotOptimize(doc->pages.data());
    }
}
BENCHMARK(BM_ComposeOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
