#pragma once
// A composed document: the printed sheets as plain data, ready for the painter.
//
// Every position is in millimetres from the left (x) and top (y) edge of an A4
// sheet. The painter (print/render) draws these items on any paged Qt device;
// nothing here knows about Qt. A Document is a value: the preview keeps its own
// copy, so filling the pages again never changes a preview that is open.

#include <string>
#include <variant>
#include <vector>

#include "common/big5.h"

namespace kva::print {

/// The typefaces the forms name. The painter maps them to installed fonts:
/// Kai is 標楷體, Ming is 細明體 / 新細明體, Arial is Arial (Chinese characters in
/// an Arial text come from the Ming face).
enum class Typeface { Kai, Ming, Arial };

struct Font {
    Typeface face = Typeface::Kai;
    double pointSize = 12;
    bool bold = false;
    friend bool operator==(const Font&, const Font&) = default;
};

/// Where x lies on a one-line text: its left end, or its centre.
enum class Anchor { Left, Centre };

/// One line of text whose top edge is at y. With a place (maxWidth > 0), a
/// text wider than maxWidth is set smaller, down to kSmallestPointSize, and
/// wrapped within maxWidth x maxHeight when even that is too wide: it never
/// reaches into its neighbours or past the sheet.
struct TextItem {
    double x = 0, y = 0;
    Anchor anchor = Anchor::Left;
    Font font;
    Big5String text;
    double maxWidth = 0, maxHeight = 0;
    /// The y of the form's rules that run through the place, in order: lines
    /// wrapped at the smallest size go on below a rule, never through it.
    std::vector<double> rulesAcross{};
};

/// The smallest size a value is set in to fit its place.
inline constexpr double kSmallestPointSize = 7;

/// One text line of a box. A wrapping line breaks at the box width (at a blank,
/// or between two Chinese characters; a Latin word wider than the box is split
/// between characters). A line that does not wrap is cut off at the box edge
/// (the underscore rule between the entries of an attachment list).
///
/// A list sets each of its lines to fit when it is filled (setLineToFit in
/// print/text_wrap.h): a line wider than the box is set smaller, and wraps only
/// when even the smallest size is too wide. The size chosen is kept here, so
/// that the lines a page is filled by are the lines the painter draws. Where
/// only the line's last value is set smaller, the columns before it keep the
/// box's font, so they stay under their headings.
/// A piece of a box line printed at its own place: x in mm from the box's left
/// edge, on the line's baseline; pointSize 0: the box's font.
struct BoxSpan {
    Big5String text;
    double x = 0;
    double pointSize = 0;
    friend bool operator==(const BoxSpan&, const BoxSpan&) = default;
};

struct BoxLine {
    Big5String text;
    bool wrap = true;
    /// The size the line is set in, smaller than the box's font; 0: the box's font.
    /// A line set smaller as a whole takes the line step of its size; one whose
    /// last value alone is set smaller takes the box font's step.
    double pointSize = 0;
    /// With pointSize: the byte from which the line is set at that size, the
    /// bytes before it at the box's font on the same baseline; 0: the whole line.
    std::size_t smallFrom = 0;
    /// A line in columns of which some values are set smaller to fit their
    /// columns: it prints as these pieces, each at its column's place, on one
    /// line of the box's font (text is then what the pieces print). Empty: the
    /// line prints as text.
    std::vector<BoxSpan> spans{};
    friend bool operator==(const BoxLine&, const BoxLine&) = default;
};

/// Lines printed top down inside a box of width x height at x, y. Line breaks
/// inside a text start a new line. The lines follow each other at the size of
/// the font (12 pt = 4.23 mm), a line set smaller as a whole at its own size; a
/// line that a rule of rulesAcross would run through goes on below the rule; a
/// line that would reach below the box is not printed, nor is any after it.
struct BoxItem {
    double x = 0, y = 0, width = 0, height = 0;
    Font font;
    std::vector<BoxLine> lines;
    /// A field's value: when its lines do not fit the box at the font's size,
    /// it is set smaller (down to kSmallestPointSize) until they do.
    bool shrinkToFit = false;
    /// With shrinkToFit, the lines the value may take when it is set smaller
    /// (the lines of the field's own box, 1 for a one-line box); 0: as many as
    /// the height holds. Only a value too wide for them at the smallest size
    /// wraps further, within the height.
    int fitLines = 0;
    /// The y of the form's rules that run through the box, in order.
    std::vector<double> rulesAcross{};
};

/// A thin horizontal rule at y from x1 to x2.
struct RuleItem {
    double y = 0, x1 = 0, x2 = 0;
};

using Item = std::variant<TextItem, BoxItem, RuleItem>;

/// The sheet size and the printable area inside the margins.
inline constexpr double kSheetWidth = 210, kSheetHeight = 297, kMargin = 10;

struct ComposedPage {
    std::string name;  ///< the page it was composed from ("KVA0416_RPT", "KVA0416_RPTDA_1", ...)
    std::vector<Item> items;
};

/// The sheets of one print, in order, with what a PDF of them is called: the
/// form's name and the applicant as its title, the applicant as its author.
struct Document {
    std::vector<ComposedPage> pages;
    Big5String title;
    Big5String author;
};

}  // namespace kva::print
