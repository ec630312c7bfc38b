#pragma once
// One printed page as its designer laid it out: a header band and a body band
// holding fixed texts, ruled lines and named fields at millimetre positions.
//
// The fixed texts and rules never change. The fields are set when a case is
// printed (print/form_filling.h, print/attachment_lists.h); a field keeps its
// text until it is set again. compose() turns the page into drawable items.

#include <string>
#include <string_view>
#include <vector>

#include "common/big5.h"
#include "print/document.h"

namespace kva::print {

enum class FieldKind {
    Line,      ///< one line from its left end (x, y), as wide as its text, never wrapped
    Box,       ///< a box x, y, width x height in which the text wraps; lines that do not fit are dropped
    Check,     ///< empty or the check mark, printed over the box of its option
    ListArea,  ///< a box filled with a sequence of lines, each wrapping like a box field
};

struct FieldDef {
    std::string name;
    FieldKind kind = FieldKind::Line;
    double x = 0, y = 0, width = 0, height = 0;
    Font font;
    Anchor anchor = Anchor::Left;
    /// The place the value may take on the sheet, up to the next text to its
    /// right (placeRight) and below it (placeBottom); 0 where none is set. A
    /// list area keeps its width and may run down to placeBottom.
    double placeRight = 0, placeBottom = 0;
};

struct FixedText {
    double x = 0, y = 0;
    Anchor anchor = Anchor::Left;
    Font font;
    Big5String text;
};

class Page {
public:
    /// A page whose header band runs from y 10 to `headerBottom` and whose body
    /// band runs from there to `bodyBottom` (which may lie past the bottom margin).
    Page(std::string name, double headerBottom, double bodyBottom);

    const std::string& name() const { return name_; }
    double headerBottom() const { return headerBottom_; }
    double bodyBottom() const { return bodyBottom_; }

    // Building the layout.
    void addText(double x, double y, Font font, std::string_view utf8, Anchor anchor = Anchor::Left);
    void addRule(double y, double x1, double x2);
    /// Adds an empty field; a field name is unique on its page.
    void addField(FieldDef def);

    const std::vector<FixedText>& texts() const { return texts_; }
    const std::vector<RuleItem>& rules() const { return rules_; }
    bool hasField(std::string_view name) const;
    /// The field's geometry. An unknown name is a programming error (std::out_of_range).
    const FieldDef& field(std::string_view name) const;

    // Filling.
    /// Sets the text of a line, box or check field; an empty text clears it.
    void setField(std::string_view name, Big5String text);
    const Big5String& fieldText(std::string_view name) const;
    /// Sets a line or box field in a smaller size than its font's (0: its font's).
    void setFieldSize(std::string_view name, double pointSize);
    /// Moves a field to another left edge and (for a box) width.
    void placeField(std::string_view name, double x, double width);
    /// Sets the place a field's value may take: right and bottom edges, in mm.
    void setPlace(std::string_view name, double right, double bottom);
    void clearList(std::string_view name);
    void appendLine(std::string_view name, Big5String text, bool wrap = true);
    /// Appends a line already set to fit (setLineToFit in print/text_wrap.h).
    void appendLine(std::string_view name, BoxLine line);
    const std::vector<BoxLine>& listLines(std::string_view name) const;

    /// The page as it prints now: rules, fixed texts and the non-empty fields.
    ComposedPage compose() const;

private:
    struct FieldState {
        FieldDef def;
        Big5String text;
        double pointSize = 0;        ///< set smaller than the font's; 0: the font's
        std::vector<BoxLine> lines;  ///< ListArea only
    };
    FieldState& state(std::string_view name);
    const FieldState& state(std::string_view name) const;

    std::string name_;
    double headerBottom_, bodyBottom_;
    std::vector<FixedText> texts_;
    std::vector<RuleItem> rules_;
    std::vector<FieldState> fields_;
};

}  // namespace kva::print
