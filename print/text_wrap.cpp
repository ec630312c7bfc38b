#include "print/text_wrap.h"

#include <algorithm>
#include <cmath>

namespace kva::print {

namespace {

constexpr double kMmPerPoint = 25.4 / 72.0;
// Slack for comparing millimetre lengths computed in floating point.
constexpr double kFitSlack = 0.01;
// Texts up to this length are measured whole before they are broken.
constexpr std::size_t kQuickFit = 512;

bool isWide(char16_t c) {
    return c >= 0x80;
}
bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isBlank(char16_t c) {
    return c == u' ';
}

Big5String blanksOf(std::size_t n) {
    return Big5String(std::string(n, ' '));
}

// A place where a line may break: before a blank, or between two Chinese characters.
bool breaksBefore(std::u16string_view text, std::size_t i) {
    return i > 0 && i < text.size() && (isBlank(text[i]) || (isWide(text[i - 1]) && isWide(text[i])));
}

}  // namespace

std::size_t fittingLength(std::u16string_view text, const WidthOf& widthOf, double width) {
    const std::size_t n = text.size();
    if (n == 0) {
        return 0;
    }
    // Gallop: lengths 1, 2, 4, ... until one does not fit, then halve the gap.
    // No measured part is much longer than what fits.
    std::size_t fits = 0, fails = n + 1;
    for (std::size_t len = 1;; len *= 2) {
        const std::size_t probe = len < n ? len : n;
        if (widthOf(text.substr(0, probe)) <= width) {
            fits = probe;
            if (probe == n) {
                break;
            }
        } else {
            fails = probe;
            break;
        }
    }
    while (fails - fits > 1 && fits < n) {
        const std::size_t mid = fits + (fails - fits) / 2;
        if (widthOf(text.substr(0, mid)) <= width) {
            fits = mid;
        } else {
            fails = mid;
        }
    }
    if (fits > 0 && fits < n && isHighSurrogate(text[fits - 1])) {
        --fits;
    }
    if (fits == 0) {
        return isHighSurrogate(text[0]) && n > 1 ? 2 : 1;
    }
    return fits;
}

std::vector<std::u16string> wrapParagraph(std::u16string_view text, const WidthOf& widthOf, double width,
                                          std::size_t maxLines) {
    std::vector<std::u16string> out;
    const std::size_t n = text.size();
    std::size_t start = 0;
    while (start < n && out.size() < maxLines) {
        const std::u16string_view rest = text.substr(start);
        // Most lines fit whole: one measurement tells.
        if (rest.size() <= kQuickFit && widthOf(rest) <= width) {
            out.emplace_back(rest);
            break;
        }
        const std::size_t fit = fittingLength(rest, widthOf, width);
        if (fit == rest.size()) {
            out.emplace_back(rest);
            break;
        }
        // The last break at or before the end of the fitting part. The blanks at
        // a break end no line; a line of blanks alone is no break.
        std::size_t lineEnd = 0, next = 0;
        bool found = false;
        for (std::size_t i = fit; i > 0 && !found; --i) {
            if (!breaksBefore(rest, i)) {
                continue;
            }
            if (isBlank(rest[i])) {
                std::size_t end = i;
                while (end > 0 && isBlank(rest[end - 1])) {
                    --end;
                }
                if (end > 0) {
                    lineEnd = end;
                    next = i;
                    found = true;
                }
            } else {
                lineEnd = next = i;
                found = true;
            }
        }
        if (found && isBlank(rest[next])) {
            // A word after the blank that is wider than the whole width would
            // be split anyway: it starts on this line and is split at the edge.
            std::size_t wordStart = next;
            while (wordStart < rest.size() && isBlank(rest[wordStart])) {
                ++wordStart;
            }
            std::size_t wordEnd = wordStart + 1;
            while (wordEnd < rest.size() && !breaksBefore(rest, wordEnd)) {
                ++wordEnd;
            }
            if (wordStart < rest.size()) {
                const std::u16string_view word = rest.substr(wordStart, wordEnd - wordStart);
                if (fittingLength(word, widthOf, width) < word.size()) {
                    found = false;
                }
            }
        }
        if (!found) {
            lineEnd = next = fit;  // split between characters at the edge
        }
        out.emplace_back(rest.substr(0, lineEnd));
        start += next;
        while (start < n && isBlank(text[start])) {
            ++start;
        }
    }
    if (out.empty()) {
        out.emplace_back();
    }
    return out;
}

std::vector<std::u16string> printableParagraphs(const Big5String& text) {
    const std::u16string u = big5::toUtf16(text);
    std::vector<std::u16string> out;
    std::u16string current;
    for (std::size_t i = 0; i < u.size(); ++i) {
        const char16_t c = u[i];
        if (c == u'\r' || c == u'\n') {
            out.push_back(std::move(current));
            current.clear();
            if (c == u'\r' && i + 1 < u.size() && u[i + 1] == u'\n') {
                ++i;
            }
        } else {
            // Tabs and other control characters print as blanks.
            current += c < 0x20 ? u' ' : c;
        }
    }
    if (!current.empty() || out.empty()) {
        out.push_back(std::move(current));
    }
    return out;
}

double CellWidthMeasure::widthMm(std::u16string_view text, const Font& font) const {
    double cells = 0;
    for (char16_t c : text) {
        cells += c < 0x80 ? 1 : 2;
    }
    return cells * font.pointSize * kMmPerPoint / 2;
}

double lineStepMm(const Font& font) {
    return font.pointSize * kMmPerPoint;
}

int linesThatFit(double heightMm, const Font& font) {
    return static_cast<int>(std::floor((heightMm + kFitSlack) / lineStepMm(font)));
}

namespace {

WidthOf widthIn(const Font& font, const TextMeasure& measure) {
    return [&font, &measure](std::u16string_view t) { return measure.widthMm(t, font); };
}

}  // namespace

Font lineFont(const BoxLine& line, const Font& boxFont) {
    Font font = boxFont;
    if (line.pointSize > 0) {
        font.pointSize = line.pointSize;
    }
    return font;
}

double largestSizeThatFits(const Font& font, const std::function<bool(const Font&)>& fits) {
    Font smaller = font;
    for (smaller.pointSize = font.pointSize - 0.5; smaller.pointSize >= kSmallestPointSize; smaller.pointSize -= 0.5) {
        if (fits(smaller)) {
            return smaller.pointSize;
        }
    }
    return 0;
}

BoxLine setLineToFit(Big5String text, bool wrap, const Font& font, double widthMm, const TextMeasure& measure,
                     std::size_t valueAt) {
    BoxLine line{std::move(text), wrap, 0, 0};
    if (!wrap) {
        return line;
    }
    const std::vector<std::u16string> paragraphs = printableParagraphs(line.text);
    auto fitsAt = [&](const Font& f) {
        for (const std::u16string& para : paragraphs) {
            if (measure.widthAtMostMm(para, f) > widthMm && measure.widthMm(para, f) > widthMm) {
                return false;
            }
        }
        return true;
    };
    if (font.pointSize <= kSmallestPointSize || fitsAt(font)) {
        return line;
    }
    // The last value alone set smaller, where the columns before it leave it room.
    if (valueAt > 0 && valueAt < line.text.size() && paragraphs.size() == 1) {
        const std::vector<std::u16string> head = printableParagraphs(line.text.substr(0, valueAt));
        const std::vector<std::u16string> value = printableParagraphs(line.text.substr(valueAt));
        if (head.size() == 1 && value.size() == 1) {
            const double room = widthMm - measure.widthMm(head[0], font);
            const double size =
                room > 0
                    ? largestSizeThatFits(font, [&](const Font& f) { return measure.widthMm(value[0], f) <= room; })
                    : 0;
            if (size > 0) {
                line.pointSize = size;
                line.smallFrom = valueAt;
                return line;
            }
        }
    }
    const double size = largestSizeThatFits(font, fitsAt);
    line.pointSize = size > 0 ? size : kSmallestPointSize;
    return line;
}

BoxLine setColumnsToFit(Big5String text, const std::vector<ColumnValue>& values, const Font& font, double widthMm,
                        const TextMeasure& measure, std::size_t valueAt) {
    auto printable = [](const Big5String& t) {
        const std::vector<std::u16string> p = printableParagraphs(t);
        return p.size() == 1 ? p[0] : std::u16string();
    };
    // Only a value too wide for a column before the last moves the columns after it.
    bool tooWide = false;
    for (std::size_t i = 0; i + 1 < values.size(); ++i) {
        tooWide = tooWide || (values[i].width > 0 && values[i].text.size() > values[i].width);
    }
    if (!tooWide || font.pointSize <= kSmallestPointSize) {
        return setLineToFit(std::move(text), true, font, widthMm, measure, valueAt);
    }
    std::vector<BoxSpan> spans;
    // The line as its columns lay it out up to the current value: a value too
    // wide for its column stands there as the blanks of its column.
    Big5String laidOut;
    Big5String run;  // values that fit, printed together from runStart
    double runStart = 0;
    auto endRun = [&] {
        if (!run.empty()) {
            spans.push_back(BoxSpan{run, runStart, 0});
            run = Big5String();
        }
    };
    for (std::size_t i = 0; i < values.size(); ++i) {
        const ColumnValue& v = values[i];
        if (laidOut.size() < v.start) {
            const Big5String gap = blanksOf(v.start - laidOut.size());
            if (!run.empty()) {
                run += gap;
            }
            laidOut += gap;
        }
        const bool last = i + 1 == values.size() || v.width == 0;
        // The blanks that begin the value belong to its column's place.
        std::size_t lead = 0;
        while (lead < v.text.size() && v.text.bytes()[lead] == ' ') {
            ++lead;
        }
        const Big5String value(v.text.bytes().substr(lead));
        const Big5String column =
            last || v.text.size() >= v.width ? v.text : v.text + blanksOf(v.width - v.text.size());
        const double left = measure.widthMm(printable(laidOut + Big5String(std::string(lead, ' '))), font);
        const double right = last ? widthMm : measure.widthMm(printable(laidOut + blanksOf(v.width)), font);
        const std::u16string shown = printable(value);
        const bool fits = measure.widthMm(shown, font) <= right - left + 0.01;
        if (fits) {
            if (run.empty()) {
                runStart = measure.widthMm(printable(laidOut), font);
            }
            run += column;
        } else {
            endRun();
            // A value set smaller keeps a blank of its size before the next column.
            const std::u16string spaced = last ? shown : shown + u' ';
            const double size = largestSizeThatFits(
                font, [&](const Font& f) { return measure.widthMm(spaced, f) <= right - left + 0.01; });
            if (size == 0 || shown.empty()) {
                return setLineToFit(std::move(text), true, font, widthMm, measure, valueAt);
            }
            spans.push_back(BoxSpan{value, left, size});
        }
        laidOut += last ? v.text : blanksOf(v.width);
    }
    endRun();
    BoxLine line{std::move(text), true, 0, 0};
    line.spans = std::move(spans);
    return line;
}

std::size_t printedLineCount(const BoxLine& line, const Font& boxFont, double widthMm, const TextMeasure& measure) {
    if (line.smallFrom > 0 || !line.spans.empty()) {
        return 1;  // set so that it fits on one line
    }
    std::size_t count = 0;
    const Font font = lineFont(line, boxFont);
    const WidthOf widthOf = widthIn(font, measure);
    for (const std::u16string& para : printableParagraphs(line.text)) {
        count +=
            line.wrap && measure.widthAtMostMm(para, font) > widthMm ? wrapParagraph(para, widthOf, widthMm).size() : 1;
    }
    return count;
}

}  // namespace kva::print
