#include "print/render/page_painter.h"

#include <QBuffer>
#include <QByteArray>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageRanges>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <map>
#include <tuple>

#include "common/ui/big5_qt.h"
#include "platform/atomic_file.h"

namespace kva::render {

namespace {

using print::Typeface;

constexpr double kMmPerPoint = 25.4 / 72.0;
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

// A double-byte character of the Big5 text: every character outside ASCII.
bool isWide(QChar c) {
    return c.unicode() >= 0x80;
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

// Paragraphs of a text: CR LF, CR and LF start a new line; a final line break
// starts none.
QStringList paragraphs(const QString& text) {
    QStringList out;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            out << current;
            current.clear();
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
                ++i;
            }
        } else {
            current += c;
        }
    }
    if (!current.isEmpty() || out.isEmpty()) {
        out << current;
    }
    return out;
}

// The longest prefix of text[start..] (in characters, at least one) that fits.
qsizetype fittingLength(const QString& text, qsizetype start, const QFontMetricsF& fm, qreal width) {
    qsizetype lo = 0, hi = text.size() - start;
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (fm.horizontalAdvance(text.mid(start, mid)) <= width) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    if (lo > 0 && start + lo < text.size() && text[start + lo - 1].isHighSurrogate()) {
        --lo;
    }
    return lo > 0 ? lo : (text[start].isHighSurrogate() && start + 1 < text.size() ? 2 : 1);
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
        const qreal width = x(b.width);
        const double step = b.font.pointSize * kMmPerPoint;
        const int maxLines = static_cast<int>((b.height + kFitSlack) / step);
        int line = 0;
        auto put = [&](const QString& text) {
            if (line >= maxLines) {
                return false;
            }
            p_.drawText(QPointF(x(b.x), y(b.y + line * step) + f.ascent), text);
            ++line;
            return true;
        };
        for (const print::BoxLine& boxLine : b.lines) {
            for (const QString& para : paragraphs(big5::toQString(boxLine.text))) {
                const QString text = printable(para);
                if (!boxLine.wrap) {
                    // Cut off at the edge of the box.
                    if (f.metrics.horizontalAdvance(text) <= width + x(kFitSlack)) {
                        if (!put(text)) return;
                    } else if (!put(text.left(fittingLength(text, 0, f.metrics, width)))) {
                        return;
                    }
                    continue;
                }
                for (const QString& l : wrapParagraph(text, f.metrics, width + x(kFitSlack))) {
                    if (!put(l)) {
                        return;
                    }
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
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        if (fm.horizontalAdvance(text.mid(start)) <= width) {
            out << text.mid(start);
            break;
        }
        const qsizetype fit = fittingLength(text, start, fm, width);
        // The last break at or before the end of the fitting part: before a
        // blank, or between two Chinese characters.
        // The blanks at a break end no line; a line of blanks alone is no break.
        qsizetype lineEnd = -1;
        qsizetype next = -1;
        for (qsizetype i = start + fit; i > start && lineEnd < 0; --i) {
            if (i < n && text[i] == QLatin1Char(' ')) {
                qsizetype end = i;
                while (end > start && text[end - 1] == QLatin1Char(' ')) {
                    --end;
                }
                if (end > start) {
                    lineEnd = end;
                    next = i;
                }
            } else if (i < n && isWide(text[i - 1]) && isWide(text[i])) {
                lineEnd = next = i;
            }
        }
        if (lineEnd < 0) {
            lineEnd = next = start + fit;  // a word wider than the box: split between characters
        }
        out << text.mid(start, lineEnd - start);
        start = next;
        while (start < n && text[start] == QLatin1Char(' ')) {
            ++start;
        }
    }
    if (out.isEmpty()) {
        out << QString();
    }
    return out;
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
