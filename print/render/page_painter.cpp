#include "print/render/page_painter.h"

#include <QBuffer>
#include <QByteArray>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageRanges>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <map>
#include <tuple>

#include "common/ui/big5_qt.h"
#include "platform/atomic_file.h"
#include "print/text_wrap.h"

namespace kva::render {

namespace {

using print::Typeface;

// Slack for comparing millimetre lengths computed in floating point.
constexpr qreal kFitSlack = 0.01;

QString firstInstalled(std::initializer_list<const char*> names) {
    const QStringList installed = QFontDatabase::families();
    QString last;
    for (const char* name : names) {
        last = QString::fromUtf8(name);
        if (installed.contains(last, Qt::CaseInsensitive)) {
            return last;
        }
    }
    return last;  // none installed: let the font matching choose for the stand-in
}

// Tabs and other control characters print as blanks (the extension reason may
// hold tabs); line breaks are handled by the caller.
QString printable(QString text) {
    for (QChar& c : text) {
        if (c.unicode() < 0x20) {
            c = QLatin1Char(' ');
        }
    }
    return text;
}

QString fromU16(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

// Widths in device units of the painter's font.
print::WidthOf advanceOf(const QFontMetricsF& metrics) {
    return [&metrics](std::u16string_view t) { return metrics.horizontalAdvance(fromU16(t)); };
}

// Everything one drawPage call needs of a font, made once per font.
struct FontUse {
    QFont font;
    QFontMetricsF metrics;
    qreal ascent;
};

class Painter {
public:
    Painter(QPainter& painter)
        : p_(painter), sx_(painter.device()->logicalDpiX() / 25.4), sy_(painter.device()->logicalDpiY() / 25.4) {}

    void draw(const print::ComposedPage& page) {
        p_.save();
        p_.setClipRect(QRectF(x(print::kMargin), y(print::kMargin), x(print::kSheetWidth - 2 * print::kMargin),
                              y(print::kSheetHeight - 2 * print::kMargin)));
        for (const print::Item& item : page.items) {
            std::visit([this](const auto& i) { drawItem(i); }, item);
        }
        p_.restore();
    }

private:
    qreal x(double mm) const { return mm * sx_; }
    qreal y(double mm) const { return mm * sy_; }

    const FontUse& use(const print::Font& f) {
        const auto key = std::make_tuple(static_cast<int>(f.face), f.pointSize, f.bold);
        auto it = fonts_.find(key);
        if (it == fonts_.end()) {
            QFont font = fontFor(f);
            QFontMetricsF metrics(font, p_.device());
            const qreal ascent = metrics.ascent();
            it = fonts_.emplace(key, FontUse{font, metrics, ascent}).first;
        }
        if (current_ != &it->second) {
            p_.setFont(it->second.font);
            current_ = &it->second;
        }
        return it->second;
    }

    void drawItem(const print::RuleItem& r) {
        if (!penSet_) {
            QPen pen(Qt::black);
            pen.setWidthF(y(0.2));
            pen.setCapStyle(Qt::FlatCap);
            p_.setPen(pen);
            penSet_ = true;
        }
        p_.drawLine(QPointF(x(r.x1), y(r.y)), QPointF(x(r.x2), y(r.y)));
    }

    // The top of the text is at y: the baseline lies one ascent below.
    void drawItem(const print::TextItem& t) {
        const FontUse& f = use(t.font);
        const QString text = printable(big5::toQString(t.text));
        qreal left = x(t.x);
        if (t.anchor == print::Anchor::Centre) {
            left -= f.metrics.horizontalAdvance(text) / 2;
        }
        p_.drawText(QPointF(left, y(t.y) + f.ascent), text);
    }

    void drawItem(const print::BoxItem& b) {
        const FontUse& f = use(b.font);
        const qreal width = x(b.width) + x(kFitSlack);
        const double step = print::lineStepMm(b.font);
        const int maxLines = print::linesThatFit(b.height, b.font);
        const print::WidthOf widthOf = advanceOf(f.metrics);
        int line = 0;
        for (const print::BoxLine& boxLine : b.lines) {
            for (const std::u16string& para : print::printableParagraphs(boxLine.text)) {
                if (line >= maxLines) {
                    return;
                }
                if (!boxLine.wrap) {
                    // Cut off at the edge of the box.
                    const std::size_t keep = print::fittingLength(para, widthOf, width);
                    p_.drawText(QPointF(x(b.x), y(b.y + line * step) + f.ascent),
                                fromU16(std::u16string_view(para).substr(0, keep)));
                    ++line;
                    continue;
                }
                // Only the lines that fit are made.
                const auto lines =
                    print::wrapParagraph(para, widthOf, width, static_cast<std::size_t>(maxLines - line));
                for (const std::u16string& l : lines) {
                    p_.drawText(QPointF(x(b.x), y(b.y + line * step) + f.ascent), fromU16(l));
                    ++line;
                }
            }
        }
    }

    QPainter& p_;
    qreal sx_, sy_;
    std::map<std::tuple<int, double, bool>, FontUse> fonts_;
    const FontUse* current_ = nullptr;
    bool penSet_ = false;
};

}  // namespace

QString familyFor(Typeface face) {
    static const QString kai = firstInstalled({"標楷體", "DFKai-SB", "AR PL UKai TW"});
    static const QString ming = firstInstalled({"新細明體", "PMingLiU", "細明體", "MingLiU", "AR PL UMing TW"});
    static const QString arial = firstInstalled({"Arial", "Liberation Sans"});
    switch (face) {
        case Typeface::Kai: return kai;
        case Typeface::Ming: return ming;
        case Typeface::Arial: return arial;
    }
    return kai;
}

QFont fontFor(const print::Font& f) {
    QFont font;
    QStringList families{familyFor(f.face)};
    if (f.face != Typeface::Ming) {
        families << familyFor(Typeface::Ming);
    }
    font.setFamilies(families);
    font.setPointSizeF(f.pointSize);
    font.setBold(f.bold);
    // Widths as the font designs them, the same on screen, printer and PDF.
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QStringList wrapParagraph(const QString& text, const QFontMetricsF& fm, qreal width) {
    QStringList out;
    const std::u16string_view view(reinterpret_cast<const char16_t*>(text.utf16()),
                                   static_cast<std::size_t>(text.size()));
    for (const std::u16string& line : print::wrapParagraph(view, advanceOf(fm), width)) {
        out << fromU16(line);
    }
    return out;
}

namespace {
constexpr int kDotsPerMetreAt1200Dpi = 47244;
}

PrintedTextMeasure::PrintedTextMeasure() : device_(1, 1, QImage::Format_Mono) {
    device_.setDotsPerMeterX(kDotsPerMetreAt1200Dpi);
    device_.setDotsPerMeterY(kDotsPerMetreAt1200Dpi);
}

PrintedTextMeasure::~PrintedTextMeasure() = default;

double PrintedTextMeasure::widthMm(std::u16string_view text, const print::Font& font) const {
    const auto key = std::make_tuple(static_cast<int>(font.face), font.pointSize, font.bold);
    auto it = metrics_.find(key);
    if (it == metrics_.end()) {
        it = metrics_.emplace(key, QFontMetricsF(fontFor(font), &device_)).first;
    }
    return it->second.horizontalAdvance(fromU16(text)) * 25.4 / device_.logicalDpiX();
}

void prepareDevice(QPagedPaintDevice& device) {
    device.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

void drawPage(QPainter& painter, const print::ComposedPage& page) {
    Painter(painter).draw(page);
}

void drawDocument(QPainter& painter, QPagedPaintDevice& device, const print::Document& doc, const QPageRanges& ranges) {
    bool first = true;
    for (std::size_t i = 0; i < doc.pages.size(); ++i) {
        if (!ranges.isEmpty() && !ranges.contains(static_cast<int>(i) + 1)) {
            continue;
        }
        if (!first) {
            device.newPage();
        }
        first = false;
        drawPage(painter, doc.pages[i]);
    }
}

QByteArray pdfBytes(const print::Document& doc) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(1200);
        writer.setCreator(QStringLiteral("KVA"));
        prepareDevice(writer);
        QPainter painter(&writer);
        drawDocument(painter, writer, doc, QPageRanges());
    }
    return bytes;
}

bool writePdf(const print::Document& doc, const std::filesystem::path& path, std::string* error) {
    const QByteArray bytes = pdfBytes(doc);
    return platform::writeFileAtomically(
        path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), error);
}

}  // namespace kva::render
