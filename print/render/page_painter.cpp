#include "print/render/page_painter.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageRanges>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>
#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/ui/big5_qt.h"
#include "common/version.h"
#include "platform/atomic_file.h"
#include "platform/path_text.h"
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

std::size_t PrintedTextMeasure::WidthKeyHash::operator()(const WidthKey& k) const {
    std::size_t h = std::hash<std::u16string>()(k.text);
    h ^= std::hash<double>()(k.pointSize) + 0x9e3779b97f4a7c15U + (h << 6) + (h >> 2);
    return h ^ (static_cast<std::size_t>(k.face) << 1 | static_cast<std::size_t>(k.bold));
}

namespace {

// Characters whose advance in a line is their advance alone where a font
// substitutes and positions nothing (kerning is off): printable ASCII, and the
// Chinese characters, their punctuation and full-width forms. Anything else
// (controls, marks, other scripts) may be shaped with its neighbours.
bool measuredAlone(char16_t c) {
    return (c >= 0x20 && c < 0x7F) || (c >= 0x3000 && c < 0x3040) || (c >= 0x3400 && c < 0x4DC0) ||
           (c >= 0x4E00 && c < 0xA000) || (c >= 0xF900 && c < 0xFB00) || (c >= 0xFF01 && c < 0xFF5F);
}

}  // namespace

PrintedTextMeasure::FontWidths& PrintedTextMeasure::widthsOf(const print::Font& font) const {
    const auto key = std::make_tuple(static_cast<int>(font.face), font.pointSize, font.bold);
    auto it = metrics_.find(key);
    if (it == metrics_.end()) {
        FontWidths widths{QFontMetricsF(fontFor(font), &device_), true, {}};
        // A font that joins or moves characters in these pairs (ligatures,
        // kerning, contextual forms) is measured line by line, as it prints.
        static const char16_t* const kProbes[] = {u"fi",  u"fl", u"ff", u"ffi",  u"AV",     u"To",
                                                  u"Te",  u"Wa", u"Yo", u"LT",   u"P.",     u"r.",
                                                  u"1/2", u"11", u"--", u"品名", u"（一）", u"：「」"};
        for (const char16_t* probe : kProbes) {
            const QString text = QString::fromUtf16(probe);
            double sum = 0;
            for (QChar c : text) {
                sum += widths.metrics.horizontalAdvance(QString(c));
            }
            widths.sumsHold = widths.sumsHold && sum == widths.metrics.horizontalAdvance(text);
        }
        it = metrics_.emplace(key, std::move(widths)).first;
    }
    return it->second;
}

double PrintedTextMeasure::widthMm(std::u16string_view text, const print::Font& font) const {
    // Room for the distinct texts of a few sheets; a full table starts again.
    constexpr std::size_t kMostWidths = 4096;
    WidthKey wkey{static_cast<int>(font.face), font.pointSize, font.bold, std::u16string(text)};
    if (const auto known = widths_.find(wkey); known != widths_.end()) {
        return known->second;
    }
    FontWidths& widths = widthsOf(font);
    double advance = 0;
    if (widths.sumsHold && std::all_of(text.begin(), text.end(), measuredAlone)) {
        // The line's advance is the sum of its characters' (all multiples of
        // 1/64 of a dot: the sum is exact), so a line tried at several sizes
        // is not shaped again at each. Each character is measured once a font.
        for (char16_t c : text) {
            auto known = widths.advances.find(c);
            if (known == widths.advances.end()) {
                known = widths.advances.emplace(c, widths.metrics.horizontalAdvance(QString(QChar(c)))).first;
            }
            advance += known->second;
        }
    } else {
        advance = widths.metrics.horizontalAdvance(fromU16(text));
    }
    const double width = advance * 25.4 / device_.logicalDpiX();
    if (widths_.size() >= kMostWidths) {
        widths_.clear();
    }
    widths_.emplace(std::move(wkey), width);
    return width;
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
//
// The finisher holds pieces of the file at their offsets: the whole file, or
// its start (the document information) and its end (the fonts, their text
// maps, the page tree and the table, which Qt writes after the last page).
// What lies between them, the pages, is copied as it stands.
struct PdfPiece {
    qint64 at;
    QByteArray bytes;
    qint64 end() const { return at + bytes.size(); }
};

using Sink = std::function<bool(std::string_view)>;
// Copies the bytes of the file from one offset to another into the sink.
using CopyRun = std::function<bool(qint64 from, qint64 to)>;

class PdfFinisher {
public:
    PdfFinisher(std::vector<PdfPiece> pieces, qint64 size) : pieces_(std::move(pieces)), size_(size) {}

    /// Finds what to change; a file not laid out as Qt writes it stays as it is.
    void finish(const QString& author) {
        PdfPiece& last = pieces_.back();
        const qsizetype startxref = last.bytes.lastIndexOf("startxref\n");
        if (startxref < 0) {
            return;
        }
        startxref_ = last.at + startxref;
        xref_ = last.bytes.mid(startxref + 10).trimmed().split('\n').value(0).trimmed().toLongLong();
        if (xref_ < last.at || !last.bytes.mid(xref_ - last.at, 5).startsWith("xref")) {
            return;
        }
        for (PdfPiece& piece : pieces_) {
            blanksAsBlanks(piece.bytes);
        }
        tagSubsetFonts();
        if (!author.isEmpty()) {
            addAuthor(author);
        }
        std::sort(inserts_.begin(), inserts_.end(), [](const Insert& a, const Insert& b) { return a.at < b.at; });
    }

    /// Writes the finished file into the sink, the runs between the pieces by `copy`.
    bool write(const Sink& sink, const CopyRun& copy) const {
        if (inserts_.empty()) {
            return run(0, size_, sink, copy);
        }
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
        const PdfPiece& last = pieces_.back();
        QByteArray table = last.bytes.mid(xref_ - last.at, startxref_ - xref_);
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
        qint64 from = 0;
        for (const Insert& i : inserts_) {
            if (!run(from, i.at, sink, copy) || !sink(view(i.bytes))) {
                return false;
            }
            from = i.at;
        }
        const QByteArray trailer = "startxref\n" + QByteArray::number(shifted(xref_)) + " \n%%EOF\n";
        return run(from, xref_, sink, copy) && sink(view(table)) && sink(view(trailer));
    }

private:
    static std::string_view view(const QByteArray& bytes) {
        return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
    }

    // The file's bytes [from, to): from the pieces, and by `copy` between them.
    bool run(qint64 from, qint64 to, const Sink& sink, const CopyRun& copy) const {
        qint64 at = from;
        for (const PdfPiece& piece : pieces_) {
            if (piece.end() <= at) {
                continue;
            }
            if (piece.at >= to) {
                break;
            }
            if (piece.at > at) {
                if (!copy(at, piece.at)) {
                    return false;
                }
                at = piece.at;
            }
            const qint64 end = std::min(piece.end(), to);
            if (!sink(view(piece.bytes)
                          .substr(static_cast<std::size_t>(at - piece.at), static_cast<std::size_t>(end - at)))) {
                return false;
            }
            at = end;
        }
        return at >= to || copy(at, to);
    }

    // The tab in every text map becomes the blank; same length, nothing moves.
    static void blanksAsBlanks(QByteArray& pdf) {
        for (qsizetype at = pdf.indexOf("/CIDInit /ProcSet findresource"); at >= 0;
             at = pdf.indexOf("/CIDInit /ProcSet findresource", at + 1)) {
            const qsizetype end = pdf.indexOf("endcmap", at);
            if (end < 0) {
                return;
            }
            bool inRange = false;  // after the two codes of a bfrange line
            for (qsizetype i = at; i + 6 <= end; ++i) {
                const char c = pdf[i];
                if (c == '\n') {
                    inRange = false;
                } else if (c == '[') {
                    inRange = true;
                }
                // A target is the second code of a bfchar line or a member of a
                // bfrange's list; sources are never U+0009 rewritten.
                if (c == '<' && pdf.mid(i, 6) == "<0009>" && (inRange || (i > 0 && pdf[i - 1] == ' '))) {
                    pdf.replace(i, 6, "<0020>");
                }
            }
        }
    }

    // "/BaseFont /Name" takes the tag that its descriptor's "/FontName /TAG+Name" has.
    void tagSubsetFonts() {
        for (const PdfPiece& named : pieces_) {
            const QByteArray& pdf = named.bytes;
            for (qsizetype at = pdf.indexOf("/FontName /"); at >= 0; at = pdf.indexOf("/FontName /", at + 1)) {
                const qsizetype nameStart = at + 11;
                qsizetype nameEnd = nameStart;
                while (nameEnd < pdf.size() && !std::isspace(static_cast<unsigned char>(pdf[nameEnd])) &&
                       pdf[nameEnd] != '/' && pdf[nameEnd] != '>') {
                    ++nameEnd;
                }
                const QByteArray tagged = pdf.mid(nameStart, nameEnd - nameStart);
                const qsizetype plus = tagged.indexOf('+');
                if (plus != 6) {
                    continue;
                }
                const QByteArray bare = "/BaseFont /" + tagged.mid(7);
                for (const PdfPiece& piece : pieces_) {
                    const QByteArray& in = piece.bytes;
                    for (qsizetype b = in.indexOf(bare); b >= 0; b = in.indexOf(bare, b + 1)) {
                        const qsizetype after = b + bare.size();
                        if (after < in.size() && (std::isspace(static_cast<unsigned char>(in[after])) ||
                                                  in[after] == '/' || in[after] == '>')) {
                            inserts_.push_back({piece.at + b + 11, tagged.left(7)});
                        }
                    }
                }
            }
        }
    }

    // The author goes into the document information, written first by Qt.
    void addAuthor(const QString& author) {
        qint64 title = -1;
        for (const PdfPiece& piece : pieces_) {
            if (const qsizetype at = piece.bytes.indexOf("\n/Title "); at >= 0) {
                title = piece.at + at;
                break;
            }
        }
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

    struct Insert {
        qint64 at;
        QByteArray bytes;
    };
    std::vector<PdfPiece> pieces_;
    qint64 size_;
    qint64 xref_ = 0;
    qint64 startxref_ = 0;
    std::vector<Insert> inserts_;
};

// The writer set up for a document: the resolution the painter measures at,
// the file's creator and title, A4 without margins.
void setUpWriter(QPdfWriter& writer, const Big5String& title) {
    writer.setResolution(1200);
    writer.setCreator(QStringLiteral("KVA ") +
                      QString::fromUtf8(versionLine().data(), static_cast<qsizetype>(versionLine().size())));
    writer.setTitle(big5::toQString(title));
    prepareDevice(writer);
}

}  // namespace

QByteArray pdfBytes(const print::Document& doc) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        setUpWriter(writer, doc.title);
        QPainter painter(&writer);
        drawDocument(painter, writer, doc, QPageRanges());
    }
    const qint64 size = bytes.size();
    std::vector<PdfPiece> whole;
    whole.push_back({0, std::move(bytes)});
    PdfFinisher finisher(std::move(whole), size);
    finisher.finish(big5::toQString(doc.author));
    QByteArray out;
    out.reserve(size + 256);
    finisher.write(
        [&out](std::string_view piece) {
            out.append(piece.data(), static_cast<qsizetype>(piece.size()));
            return true;
        },
        [](qint64, qint64) { return false; });
    return out;
}

Sheets sheetsOf(const print::Document& doc) {
    return {doc.title, doc.author, [&doc](std::size_t i) { return i < doc.pages.size() ? &doc.pages[i] : nullptr; }};
}

bool writePdf(const print::Document& doc, const std::function<bool(std::string_view)>& sink, std::string* error) {
    return writePdf(sheetsOf(doc), sink, error);
}

bool writePdf(const Sheets& sheets, const std::function<bool(std::string_view)>& sink, std::string* error) {
    // The pages go to a temporary file as they are drawn; only the start and
    // the end of it are read back to be finished.
    QTemporaryFile drawn(QDir::tempPath() + QStringLiteral("/kva-XXXXXX.pdf"));
    if (!drawn.open()) {
        if (error) *error = "無法建立暫存檔: " + drawn.errorString().toStdString();
        return false;
    }
    qint64 pagesEnd = 0;
    {
        QPdfWriter writer(&drawn);
        setUpWriter(writer, sheets.title);
        QPainter painter(&writer);
        // One painter for all the sheets: the fonts and their metrics are made once.
        Painter drawer(painter);
        for (std::size_t i = 0;; ++i) {
            const print::ComposedPage* sheet = sheets.sheet(i);
            if (sheet == nullptr) {
                break;
            }
            if (i > 0) {
                writer.newPage();
            }
            drawer.draw(*sheet);
        }
        // All but the last page is written; the rest comes with the end.
        pagesEnd = drawn.pos();
        painter.end();
    }
    auto failed = [&] {
        if (error) *error = "無法寫入暫存檔: " + drawn.errorString().toStdString();
        return false;
    };
    if (!drawn.flush()) {
        return failed();
    }
    const qint64 size = drawn.size();
    // The document information stands at the start, within its first bytes.
    constexpr qint64 kStart = 64 * 1024;
    auto read = [&](qint64 from, qint64 to, QByteArray& into) {
        into.resize(to - from);
        return drawn.seek(from) && drawn.read(into.data(), to - from) == to - from;
    };
    std::vector<PdfPiece> pieces;
    if (pagesEnd <= kStart) {
        pieces.push_back({0, {}});
        if (!read(0, size, pieces.back().bytes)) return failed();
    } else {
        pieces.push_back({0, {}});
        pieces.push_back({pagesEnd, {}});
        if (!read(0, kStart, pieces[0].bytes) || !read(pagesEnd, size, pieces[1].bytes)) return failed();
    }
    PdfFinisher finisher(std::move(pieces), size);
    finisher.finish(big5::toQString(sheets.author));
    QByteArray chunk;
    bool readFailed = false;
    const bool written = finisher.write(sink, [&](qint64 from, qint64 to) {
        constexpr qint64 kChunk = 256 * 1024;
        for (qint64 at = from; at < to; at += kChunk) {
            if (!read(at, std::min(to, at + kChunk), chunk)) {
                readFailed = true;
                return false;
            }
            if (!sink(std::string_view(chunk.constData(), static_cast<std::size_t>(chunk.size())))) {
                return false;
            }
        }
        return true;
    });
    if (readFailed) {
        return failed();
    }
    if (!written && error && error->empty()) {
        *error = "無法寫入 PDF";
    }
    return written;
}

bool writePdf(const print::Document& doc, const std::filesystem::path& path, std::string* error) {
    return writePdf(sheetsOf(doc), path, error);
}

bool writePdf(const Sheets& sheets, const std::filesystem::path& path, std::string* error) {
    std::string drawError;
    const bool written = platform::writeFileAtomically(
        path, [&](const std::function<bool(std::string_view)>& write) { return writePdf(sheets, write, &drawError); },
        error);
    if (!written && error && !drawError.empty()) {
        *error = platform::pathToUtf8(path) + ": " + drawError;
    }
    return written;
}

}  // namespace kva::render
