#pragma once
// Breaking printed text into lines: the one rule that the painter draws with
// and the attachment lists count their lines with, so that the lines counted
// for a page are the lines that print on it.
//
// A line breaks at a blank (the blanks at the break end no line) or between two
// Chinese characters; a word wider than the whole width is split at the edge,
// between two characters. Line breaks (CR LF, CR, LF) start a new line.
//
// The work is linear in the text: each line costs a few measurements of text
// about as long as the line, never of the rest of the text.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/big5.h"
#include "print/document.h"

namespace kva::print {

/// The width of a text in the caller's units.
using WidthOf = std::function<double(std::u16string_view)>;

/// The lines of one paragraph (no line breaks in it) that fit `width`.
/// `maxLines` stops the work once that many lines are made.
std::vector<std::u16string> wrapParagraph(std::u16string_view text, const WidthOf& widthOf, double width,
                                          std::size_t maxLines = static_cast<std::size_t>(-1));

/// The longest start of the text (at least one character, never half of a
/// surrogate pair) that fits `width`.
std::size_t fittingLength(std::u16string_view text, const WidthOf& widthOf, double width);

/// The paragraphs of a text, control characters shown as blanks: CR LF, CR and
/// LF start a new paragraph; a final line break starts none.
std::vector<std::u16string> printableParagraphs(const Big5String& text);

/// Widths of printed text in millimetres, by font.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual double widthMm(std::u16string_view text, const Font& font) const = 0;
    /// A width the text is sure not to exceed, for a quick answer where a
    /// text plainly fits; the width itself unless a measure knows better.
    virtual double widthAtMostMm(std::u16string_view text, const Font& font) const { return widthMm(text, font); }
};

/// Half the font's size for every ASCII character, the full size for every
/// other: the widths of the Kai and Ming faces, close enough where no real font
/// is at hand (tests of the core).
class CellWidthMeasure final : public TextMeasure {
public:
    double widthMm(std::u16string_view text, const Font& font) const override;
};

/// The height of one line of a font, in millimetres.
double lineStepMm(const Font& font);

/// How many lines of `font` a box of `heightMm` holds.
int linesThatFit(double heightMm, const Font& font);

/// The font a box line prints in: the box's font at the line's own size.
Font lineFont(const BoxLine& line, const Font& boxFont);

/// The largest size below the font's, in steps of 0.5 pt down to
/// kSmallestPointSize, at which `fits` holds: the size a value too wide for its
/// place is set in; 0 when it holds at none of them.
double largestSizeThatFits(const Font& font, const std::function<bool(const Font&)>& fits);

/// A line of a list set to fit a box of `widthMm` in `font`: as it stands when
/// every paragraph of it fits (or it does not wrap); else set smaller, in steps
/// of 0.5 pt, at the largest size at which it fits; else at kSmallestPointSize,
/// where it wraps. With `valueAt` (the byte at which the line's last value
/// begins), only that value is set smaller where it then fits beside the columns
/// before it, which keep their size and place.
BoxLine setLineToFit(Big5String text, bool wrap, const Font& font, double widthMm, const TextMeasure& measure,
                     std::size_t valueAt = 0);

/// One value of a list line laid out in columns: it begins at byte `start` of
/// the line as its columns lay it out, and its column ends `width` bytes later
/// (0: the last value, whose room runs to the end of the line). Blanks that
/// begin a value belong to its column's place.
struct ColumnValue {
    Big5String text;
    std::size_t start = 0, width = 0;
};

/// A line of a list laid out in columns, set to fit: `text` is the line as its
/// columns pad it. Where a value other than the last is wider than its column,
/// only the values too wide for their columns are set smaller, each to fit its
/// column with a blank of its size to spare (the last value: up to the end of
/// the line), and every value prints at its column's place (BoxLine::spans); the
/// others keep their size. Otherwise, or when a value does not fit its column
/// even at the smallest size, the line is set as setLineToFit sets it, its last
/// value beginning at byte `valueAt` of text.
BoxLine setColumnsToFit(Big5String text, const std::vector<ColumnValue>& values, const Font& font, double widthMm,
                        const TextMeasure& measure, std::size_t valueAt = 0);

/// The printed lines of one box line at its size (wrapped, or cut at the edge).
std::size_t printedLineCount(const BoxLine& line, const Font& font, double widthMm, const TextMeasure& measure);

}  // namespace kva::print
