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
#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <tuple>

#include "common/ui/big5_qt.h"
#include "common/version.h"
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

// The widest printable ASCII character of a font, in ems, measured once.
double widestAsciiEm(const print::Font& f) {
    static std::map<std::tuple<int, double, bool>, double> widest;
    const auto key = std::make_tuple(static_cast<int>(f.face), f.pointSize, f.bold);
    auto it = widest.find(key);
    if (it == widest.end()) {
        QImage device(1, 1, QImage::Format_Mono);
        device.setDotsPerMeterX(47244);
        device.setDotsPerMeterY(47244);
        const QFontMetricsF metrics(fontFor(f), &device);
        qreal most = 0;
        for (char16_t c = 0x20; c < 0x7F; ++c) {
            most = std::max(most, metrics.horizontalAdvance(QChar(c)));
        }
        const qreal em = f.pointSize * device.logicalDpiY() / 72.0;
        it = widest.emplace(key, most / em).first;
    }
    return it->second;
}

// A width in millimetres the text does not exceed: its ASCII characters at the
// font's widest, every other character at the full size (the Chinese faces'
// width). A line within it fits without being measured.
double widthAtMost(std::u16string_view text, const print::Font& f) {
    const double ascii = widestAsciiEm(f);
    double ems = 0;
    for (char16_t c : text) {
        ems += c < 0x80 ? ascii : 1.0;
    }
    return ems * f.pointSize * 25.4 / 72.0;
}

// Everything one drawPage call needs of a font, made once per font.
struct FontUse {
    QFont font;
    QFontMetricsF metrics;
    qreal ascent;
};

// Where the lines of a box go, top down: one line step of the box's font each,
// or of a line's own size where it is set smaller as a whole; a line that one
// of the form's rules would run through goes on below that rule. The box ends
// at its height.
struct LineSlots {
    const print::BoxItem& box;
    double step;
    int maxLines;
    int line = 0;
    double extra = 0;  // mm beyond `line` steps of the box's font

    // The top of the next line of height `own`, or nothing when it would end below the box.
    std::optional<double> next(double own) {
        double top = box.y + line * step + extra;
        for (const double rule : box.rulesAcross) {
            if (rule > top + kFitSlack && rule < top + 0.9 * own) {
                extra += rule + kFitSlack - top;
                top = rule + kFitSlack;
            }
        }
        if (extra == 0 && own == step) {
            if (line >= maxLines) {
                return std::nullopt;
            }
        } else if (top + own > box.y + box.height + kFitSlack) {
            return std::nullopt;
        }
        return top;
    }
    void advance(double own) {
        ++line;
        extra += own - step;
    }
    // At most how many more lines of height `own` the box holds.
    std::size_t left(double own) const {
        const double room = box.y + box.height + kFitSlack - (box.y + line * step + extra);
        return room > 0 ? static_cast<std::size_t>(room / own) + 1 : 0;
    }
};

class Painter {
public:
    Painter(QPainter& painter)
        : p_(painter), sx_(painter.device()->logicalDpiX() / 25.4), sy_(painter.device()->logicalDpiY() / 25.4) {}

    void draw(const print::ComposedPage& page) {
        // restore() below takes back the font and the pen: set them again on this page.
        current_ = nullptr;
        penSet_ = false;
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
        if (t.maxWidth > 0 && t.anchor == print::Anchor::Left &&
            f.metrics.horizontalAdvance(text) > x(t.maxWidth) + x(kFitSlack)) {
            drawInPlace(t, text);
            return;
        }
        qreal left = x(t.x);
        if (t.anchor == print::Anchor::Centre) {
            left -= f.metrics.horizontalAdvance(text) / 2;
        }
        p_.drawText(QPointF(left, y(t.y) + f.ascent), text);
    }

    // A value wider than its place: the largest size down to the smallest at
    // which it fits on one line; else wrapped at the smallest size within the
    // place, the lines that fit.
    void drawInPlace(const print::TextItem& t, const QString& text) {
        const qreal width = x(t.maxWidth) + x(kFitSlack);
        print::Font font = t.font;
        font.pointSize = print::largestSizeThatFits(
            t.font, [&](const print::Font& f) { return use(f).metrics.horizontalAdvance(text) <= width; });
        if (font.pointSize > 0) {
            p_.drawText(QPointF(x(t.x), y(t.y) + use(font).ascent), text);
            return;
        }
        font.pointSize = print::kSmallestPointSize;
        print::BoxItem box{t.x, t.y, t.maxWidth, t.maxHeight, font, {print::BoxLine{t.text, true}}, false};
        box.rulesAcross = t.rulesAcross;
        drawItem(box);
    }

    // The lines a box's text takes at a font's size.
    std::size_t linesAt(const print::BoxItem& b, const print::Font& font) {
        const FontUse& f = use(font);
        const print::WidthOf widthOf = advanceOf(f.metrics);
        std::size_t lines = 0;
        for (const print::BoxLine& l : b.lines) {
            for (const std::u16string& para : print::printableParagraphs(l.text)) {
                lines += l.wrap ? print::wrapParagraph(para, widthOf, x(b.width) + x(kFitSlack)).size() : 1;
            }
        }
        return lines;
    }

    void drawItem(const print::BoxItem& given) {
        print::BoxItem sized;
        const print::BoxItem* chosen = &given;
        // The lines a value may take at a size: those of its box, within the height.
        auto holds = [&](const print::Font& f) {
            const int inHeight = print::linesThatFit(given.height, f);
            return static_cast<std::size_t>(given.fitLines > 0 ? std::min(inHeight, given.fitLines) : inHeight);
        };
        if (given.shrinkToFit && linesAt(given, given.font) > holds(given.font)) {
            sized = given;
            sized.shrinkToFit = false;
            const double size = print::largestSizeThatFits(
                given.font, [&](const print::Font& f) { return linesAt(given, f) <= holds(f); });
            sized.font.pointSize = size > 0 ? size : print::kSmallestPointSize;
            chosen = &sized;
        }
        const print::BoxItem& b = *chosen;
        const qreal width = x(b.width) + x(kFitSlack);
        LineSlots place{b, print::lineStepMm(b.font), print::linesThatFit(b.height, b.font)};
        for (const print::BoxLine& boxLine : b.lines) {
            if (boxLine.smallFrom > 0 || !boxLine.spans.empty()) {
                const std::optional<double> top = place.next(place.step);
                if (!top) {
                    return;
                }
                if (boxLine.spans.empty()) {
                    drawWithSmallValue(b, boxLine, y(*top));
                } else {
                    drawSpans(b, boxLine, y(*top));
                }
                place.advance(place.step);
                continue;
            }
            // A line set smaller as a whole prints at its own size and line step.
            const print::Font font = print::lineFont(boxLine, b.font);
            const double own = print::lineStepMm(font);
            const FontUse& f = use(font);
            // The common line: no control character, and it fits as it stands. A
            // line that is cut at the edge is measured below, once for all its copies.
            const QString whole = big5::toQString(boxLine.text);
            const std::u16string_view wholeView(reinterpret_cast<const char16_t*>(whole.utf16()),
                                                static_cast<std::size_t>(whole.size()));
            if (std::none_of(whole.begin(), whole.end(), [](QChar c) { return c.unicode() < 0x20; }) &&
                (widthAtMost(wholeView, font) <= b.width ||
                 (boxLine.wrap && f.metrics.horizontalAdvance(whole) <= width))) {
                const std::optional<double> top = place.next(own);
                if (!top) {
                    return;
                }
                p_.drawText(QPointF(x(b.x), y(*top) + f.ascent), whole);
                place.advance(own);
                continue;
            }
            const print::WidthOf widthOf = advanceOf(f.metrics);
            for (const std::u16string& para : print::printableParagraphs(boxLine.text)) {
                if (!boxLine.wrap) {
                    // Cut off at the edge of the box. The same rule runs under
                    // every entry of a list: it is cut once.
                    const std::optional<double> top = place.next(own);
                    if (!top) {
                        return;
                    }
                    p_.drawText(QPointF(x(b.x), y(*top) + f.ascent), cutAtEdge(para, font, widthOf, width));
                    place.advance(own);
                    continue;
                }
                // Only the lines that fit are made.
                for (const std::u16string& l : print::wrapParagraph(para, widthOf, width, place.left(own))) {
                    const std::optional<double> top = place.next(own);
                    if (!top) {
                        return;
                    }
                    p_.drawText(QPointF(x(b.x), y(*top) + f.ascent), fromU16(l));
                    place.advance(own);
                }
            }
        }
    }

    // The columns of a line at the box's font, its last value set smaller right
    // after them, on the same baseline.
    void drawWithSmallValue(const print::BoxItem& b, const print::BoxLine& l, qreal top) {
        const QString columns = printable(big5::toQString(l.text.substr(0, l.smallFrom)));
        const QString value = printable(big5::toQString(l.text.substr(l.smallFrom)));
        const FontUse& f = use(b.font);
        const qreal baseline = top + f.ascent;
        const qreal valueLeft = x(b.x) + f.metrics.horizontalAdvance(columns);
        p_.drawText(QPointF(x(b.x), baseline), columns);
        use(print::lineFont(l, b.font));
        p_.drawText(QPointF(valueLeft, baseline), value);
    }

    // A line in columns: each piece at its column's place and size, on the
    // baseline of the box's font.
    void drawSpans(const print::BoxItem& b, const print::BoxLine& l, qreal top) {
        const qreal baseline = top + use(b.font).ascent;
        for (const print::BoxSpan& span : l.spans) {
            print::Font font = b.font;
            if (span.pointSize > 0) {
                font.pointSize = span.pointSize;
            }
            use(font);
            p_.drawText(QPointF(x(b.x + span.x), baseline), printable(big5::toQString(span.text)));
        }
    }

    QString cutAtEdge(const std::u16string& text, const print::Font& font, const print::WidthOf& widthOf, qreal width) {
        static std::map<std::tuple<std::u16string, int, double, bool, qreal>, QString> cuts;
        const auto key = std::make_tuple(text, static_cast<int>(font.face), font.pointSize, font.bold, width);
        auto it = cuts.find(key);
        if (it == cuts.end()) {
            if (cuts.size() > 64) {
                cuts.clear();
            }
            const std::size_t keep = widthOf(text) <= width ? text.size() : print::fittingLength(text, widthOf, width);
            it = cuts.emplace(key, fromU16(std::u16string_view(text).substr(0, keep))).first;
        }
        return it->second;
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

double PrintedTextMeasure::widthAtMostMm(std::u16string_view text, const print::Font& font) const {
    return widthAtMost(text, font);
}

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
    // One painter for all the sheets: the fonts and their metrics are made once.
    Painter sheets(painter);
    bool first = true;
    for (std::size_t i = 0; i < doc.pages.size(); ++i) {
        if (!ranges.isEmpty() && !ranges.contains(static_cast<int>(i) + 1)) {
            continue;
        }
        if (!first) {
            device.newPage();
        }
        first = false;
        sheets.draw(doc.pages[i]);
    }
}

namespace {

// Qt's PDF leaves three things to finish: the author (the writer has no
// setting for it), the fonts' names (the subset tag stands only on the font
// descriptor, so readers take the fonts for whole ones) and the blank (the
// faces map the tab and the blank to one glyph, and the text map names the
// tab, so some readers extract blanks as tabs). Insertions move the objects
// after them; the cross-reference table is moved with them.
class PdfFinisher {
public:
    explicit PdfFinisher(QByteArray pdf) : pdf_(std::move(pdf)) {}

    QByteArray finish(const QString& author) {
        const qsizetype startxref = pdf_.lastIndexOf("startxref\n");
        if (startxref < 0) {
            return pdf_;
        }
        xref_ = pdf_.mid(startxref + 10).trimmed().split('\n').value(0).trimmed().toLongLong();
        if (xref_ <= 0 || !pdf_.mid(xref_, 5).startsWith("xref")) {
            return pdf_;
        }
        blanksAsBlanks();
        tagSubsetFonts();
        if (!author.isEmpty()) {
            addAuthor(author);
        }
        return apply(startxref);
    }

private:
    // The tab in every text map becomes the blank; same length, nothing moves.
    void blanksAsBlanks() {
        for (qsizetype at = pdf_.indexOf("/CIDInit /ProcSet findresource"); at >= 0;
             at = pdf_.indexOf("/CIDInit /ProcSet findresource", at + 1)) {
            const qsizetype end = pdf_.indexOf("endcmap", at);
            if (end < 0) {
                return;
            }
            bool inRange = false;  // after the two codes of a bfrange line
            for (qsizetype i = at; i + 6 <= end; ++i) {
                const char c = pdf_[i];
                if (c == '\n') {
                    inRange = false;
                } else if (c == '[') {
                    inRange = true;
                }
                // A target is the second code of a bfchar line or a member of a
                // bfrange's list; sources are never U+0009 rewritten.
                if (c == '<' && pdf_.mid(i, 6) == "<0009>" && (inRange || (i > 0 && pdf_[i - 1] == ' '))) {
                    pdf_.replace(i, 6, "<0020>");
                }
            }
        }
    }

    // "/BaseFont /Name" takes the tag that its descriptor's "/FontName /TAG+Name" has.
    void tagSubsetFonts() {
        for (qsizetype at = pdf_.indexOf("/FontName /"); at >= 0; at = pdf_.indexOf("/FontName /", at + 1)) {
            const qsizetype nameStart = at + 11;
            qsizetype nameEnd = nameStart;
            while (nameEnd < pdf_.size() && !std::isspace(static_cast<unsigned char>(pdf_[nameEnd])) &&
                   pdf_[nameEnd] != '/' && pdf_[nameEnd] != '>') {
                ++nameEnd;
            }
            const QByteArray tagged = pdf_.mid(nameStart, nameEnd - nameStart);
            const qsizetype plus = tagged.indexOf('+');
            if (plus != 6) {
                continue;
            }
            const QByteArray bare = "/BaseFont /" + tagged.mid(7);
            for (qsizetype b = pdf_.indexOf(bare); b >= 0; b = pdf_.indexOf(bare, b + 1)) {
                const qsizetype after = b + bare.size();
                if (after < pdf_.size() && (std::isspace(static_cast<unsigned char>(pdf_[after])) ||
                                            pdf_[after] == '/' || pdf_[after] == '>')) {
                    inserts_.push_back({b + 11, tagged.left(7)});
                }
            }
        }
    }

    // The author goes into the document information, written first by Qt.
    void addAuthor(const QString& author) {
        const qsizetype title = pdf_.indexOf("\n/Title ");
        if (title < 0 || title > xref_) {
            return;
        }
        QByteArray hex = "/Author <FEFF";
        for (QChar c : author) {
            hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
        }
        hex += ">\n";
        inserts_.push_back({title + 1, hex});
    }

    QByteArray apply(qsizetype startxref) {
        if (inserts_.empty()) {
            return pdf_;
        }
        std::sort(inserts_.begin(), inserts_.end(), [](const Insert& a, const Insert& b) { return a.at < b.at; });
        auto shifted = [&](qint64 offset) {
            qint64 by = 0;
            for (const Insert& i : inserts_) {
                if (i.at <= offset) {
                    by += i.bytes.size();
                }
            }
            return offset + by;
        };
        // The table: "xref", "0 N", then N entries of 20 bytes.
        QByteArray table = pdf_.mid(xref_, startxref - xref_);
        const qsizetype firstEntry = table.indexOf('\n', table.indexOf('\n') + 1) + 1;
        const int count = table.mid(5, firstEntry - 6).split(' ').value(1).trimmed().toInt();
        for (int e = 0; e < count; ++e) {
            const qsizetype at = firstEntry + e * 20;
            if (at + 20 > table.size() || table[at + 17] != 'n') {
                continue;
            }
            const qint64 offset = table.mid(at, 10).toLongLong();
            table.replace(at, 10, QByteArray::number(shifted(offset)).rightJustified(10, '0'));
        }
        QByteArray out;
        out.reserve(pdf_.size() + 256);
        qsizetype from = 0;
        for (const Insert& i : inserts_) {
            out += pdf_.mid(from, i.at - from);
            out += i.bytes;
            from = i.at;
        }
        out += pdf_.mid(from, xref_ - from);
        out += table;
        out += "startxref\n" + QByteArray::number(shifted(xref_)) + " \n%%EOF\n";
        return out;
    }

    struct Insert {
        qsizetype at;
        QByteArray bytes;
    };
    QByteArray pdf_;
    qint64 xref_ = 0;
    std::vector<Insert> inserts_;
};

}  // namespace

QByteArray pdfBytes(const print::Document& doc) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(1200);
        writer.setCreator(QStringLiteral("KVA ") +
                          QString::fromUtf8(versionLine().data(), static_cast<qsizetype>(versionLine().size())));
        writer.setTitle(big5::toQString(doc.title));
        prepareDevice(writer);
        QPainter painter(&writer);
        drawDocument(painter, writer, doc, QPageRanges());
    }
    return PdfFinisher(std::move(bytes)).finish(big5::toQString(doc.author));
}

bool writePdf(const print::Document& doc, const std::filesystem::path& path, std::string* error) {
    const QByteArray bytes = pdfBytes(doc);
    return platform::writeFileAtomically(
        path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), error);
}

}  // namespace kva::render
