// The drawn items of `kvatool pdf FILE`, for the fair baseline of the pdf timing:
// the case is loaded and composed as kvatool-pdf does it, and its sheets are drawn
// by the same painter onto a device that only records what reaches it, at the PDF
// writer's resolution (so every wrap, cut and size is the one the PDF gets). The
// list holds each string as drawn (its font, its baseline point in device units),
// each rule and each new sheet; bench_minimal_pdf --items draws it again on a
// QPdfWriter with no layout work at all.
//
//   bench_pdf_items FILE OUT.items
//
// The list, one item a line (UTF-8, fields separated by tabs):
//   page                                     a new sheet (the first one too)
//   font  FAMILIES  POINTS  WEIGHT  KERNING  HINTING   the font of the texts that follow
//   pen   WIDTH                              the pen of the rules that follow (flat caps)
//   text  X  Y  TEXT                         a string, its baseline's left end at X, Y
//   rule  X1  Y1  X2  Y2                     a line
#include <QFile>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QStringList>
#include <QTextItem>
#include <iostream>

#include "cli/command.h"
#include "cli/files.h"
#include "model/main_screen.h"
#include "print/print_run.h"
#include "print/render/page_painter.h"

namespace {

using namespace kva;

constexpr int kDpi = 1200;

QString number(qreal v) {
    return QString::number(v, 'g', 17);
}

class RecordingEngine final : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    QStringList items;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}

    // QPainter hands one drawText() to its engine in runs (by script and font);
    // a run that starts where the one before it on the same baseline ends, in
    // the same font, belongs to the same string.
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        const QFont font = item.font();
        const QString key = font.families().join(QLatin1Char('|')) + QLatin1Char('\t') + number(font.pointSizeF()) +
                            QLatin1Char('\t') + QString::number(font.weight()) + QLatin1Char('\t') +
                            QString::number(font.kerning() ? 1 : 0) + QLatin1Char('\t') +
                            QString::number(static_cast<int>(font.hintingPreference()));
        const QPointF at = state->transform().map(p);
        if (textOpen_ && key == font_ && at.y() == textY_ && qAbs(at.x() - textEnd_) < 0.5) {
            text_ += item.text();
            textEnd_ += item.width();
            return;
        }
        closeText();
        if (key != font_) {
            font_ = key;
            items << QStringLiteral("font\t") + key;
        }
        textOpen_ = true;
        textStart_ = at.x();
        textY_ = at.y();
        textEnd_ = at.x() + item.width();
        text_ = item.text();
    }

    void closeText() {
        if (textOpen_) {
            items << QStringLiteral("text\t") + number(textStart_) + QLatin1Char('\t') + number(textY_) +
                         QLatin1Char('\t') + text_;
            textOpen_ = false;
        }
    }

    void drawLines(const QLineF* lines, int count) override {
        closeText();
        const QString pen = number(state->pen().widthF());
        if (pen != pen_) {
            pen_ = pen;
            items << QStringLiteral("pen\t") + pen;
        }
        for (int i = 0; i < count; ++i) {
            const QLineF l = state->transform().map(lines[i]);
            items << QStringLiteral("rule\t") + number(l.x1()) + QLatin1Char('\t') + number(l.y1()) +
                         QLatin1Char('\t') + number(l.x2()) + QLatin1Char('\t') + number(l.y2());
        }
    }

    void newPage() {
        closeText();
        items << QStringLiteral("page");
        font_.clear();
        pen_.clear();
    }

private:
    QString font_, pen_;
    bool textOpen_ = false;
    qreal textStart_ = 0, textY_ = 0, textEnd_ = 0;
    QString text_;
};

// An A4 sheet at the PDF writer's resolution that keeps what is drawn on it.
class RecordingDevice final : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine_; }
    RecordingEngine& engine() const { return engine_; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth: return qRound(210 / 25.4 * kDpi);
            case PdmHeight: return qRound(297 / 25.4 * kDpi);
            case PdmWidthMM: return 210;
            case PdmHeightMM: return 297;
            case PdmNumColors: return INT_MAX;
            case PdmDepth: return 32;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY: return kDpi;
            case PdmDevicePixelRatio: return 1;
            case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    mutable RecordingEngine engine_;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::cerr << "usage: bench_pdf_items FILE OUT.items\n";
        return 2;
    }
    cli::Streams io{std::cout, std::cerr};
    const LoadedCase loaded = cli::loadInput(argv[1], std::nullopt, io);
    if (!loaded.loaded) {
        std::cerr << loaded.error << '\n';
        return 2;
    }
    const std::optional<print::Document> doc = print::ComposePrintRun(*loaded.screen, render::PrintedTextMeasure());
    if (!doc) {
        return 2;
    }
    RecordingDevice device;
    {
        QPainter painter(&device);
        for (const print::ComposedPage& page : doc->pages) {
            device.engine().newPage();
            render::drawPage(painter, page);
        }
    }
    device.engine().closeText();
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly)) {
        return 2;
    }
    out.write(device.engine().items.join(QLatin1Char('\n')).toUtf8() + '\n');
    return out.error() == QFile::NoError ? 0 : 2;
}
