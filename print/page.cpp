/*
 * Keeps a page's texts, rules and fields in vectors and turns them into drawable items. Building
 * appends to the vectors; filling finds a field by name through state() and changes its
 * FieldState, so a field must be added before it is set. compose() reads these parts and leaves
 * the page as it was, so a page can be filled and composed repeatedly. Where a field has been
 * given a place, compose() also collects the rules that cross it, and a single value is cut to
 * what the place can show.
 */
#include "print/page.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "print/text_wrap.h"

namespace kva::print {

namespace {

// A value longer than its place can show at the smallest size (no character
// being narrower than a fifth of the size) is cut to that: a loaded file may
// hold values of any length, and the painter then lays out only what can show.
Big5String cutToPlace(const Big5String& text, double width, double height) {
    // Width and height must be above zero; compose() calls this only for a placed field. With a
    // step of 2 mm, a place of 100 by 10 mm holds 250 characters on each of 5 lines, so 2500 bytes
    // are kept at two bytes a Big5 character. A place lower than one step still counts as one
    // line.
    const double smallestStep = kSmallestPointSize * 25.4 / 72.0;
    const double perLine = std::ceil(width / (smallestStep * 0.2));
    const double lines = std::max(1.0, std::floor(height / smallestStep));
    const auto most = static_cast<std::size_t>(perLine * lines) * 2;
    if (text.size() <= most) {
        return text;
    }
    // A plain cut at a byte count could fall between the two bytes of a character, so cutPosition
    // picks the position.
    return Big5String(text.bytes().substr(0, big5::cutPosition(text, most)));
}

}  // namespace

Page::Page(std::string name, double headerBottom, double bodyBottom)
    : name_(std::move(name)), headerBottom_(headerBottom), bodyBottom_(bodyBottom) {}

void Page::addText(double x, double y, Font font, std::string_view utf8, Anchor anchor) {
    texts_.push_back(FixedText{x, y, anchor, font, big5::literal(utf8)});
}

void Page::addRule(double y, double x1, double x2) {
    rules_.push_back(RuleItem{y, x1, x2});
}

void Page::addField(FieldDef def) {
    // Lookups stop at the first field of a name, so a second one could never be reached.
    if (hasField(def.name)) {
        throw std::logic_error("field " + def.name + " defined twice on " + name_);
    }
    fields_.push_back(FieldState{std::move(def), {}, 0, {}});
}

bool Page::hasField(std::string_view name) const {
    for (const FieldState& f : fields_) {
        if (f.def.name == name) {
            return true;
        }
    }
    return false;
}

Page::FieldState& Page::state(std::string_view name) {
    // The cast is allowed because the object itself is not const here. The reference points into
    // fields_, so a later addField() may leave it dangling.
    return const_cast<FieldState&>(static_cast<const Page&>(*this).state(name));
}

const Page::FieldState& Page::state(std::string_view name) const {
    for (const FieldState& f : fields_) {
        if (f.def.name == name) {
            return f;
        }
    }
    throw std::out_of_range("no field " + std::string(name) + " on " + name_);
}

const FieldDef& Page::field(std::string_view name) const {
    return state(name).def;
}

void Page::setField(std::string_view name, Big5String text) {
    // compose() reads this text for every kind but ListArea, which prints its lines instead.
    state(name).text = std::move(text);
}

void Page::setFieldSize(std::string_view name, double pointSize) {
    state(name).pointSize = pointSize;
}

const Big5String& Page::fieldText(std::string_view name) const {
    return state(name).text;
}

void Page::placeField(std::string_view name, double x, double width) {
    // The place stays as it was: a field moved to or past placeRight no longer counts as placed in
    // compose().
    FieldDef& def = state(name).def;
    def.x = x;
    def.width = width;
}

void Page::setPlace(std::string_view name, double right, double bottom) {
    // Both are edges on the page, not a width and a height.
    FieldDef& def = state(name).def;
    def.placeRight = right;
    def.placeBottom = bottom;
}

void Page::clearList(std::string_view name) {
    std::vector<BoxLine>().swap(state(name).lines);  // a long list gives its memory back
}

void Page::appendLine(std::string_view name, Big5String text, bool wrap) {
    state(name).lines.push_back(BoxLine{std::move(text), wrap});
}

void Page::appendLine(std::string_view name, BoxLine line) {
    state(name).lines.push_back(std::move(line));
}

const std::vector<BoxLine>& Page::listLines(std::string_view name) const {
    return state(name).lines;
}

namespace {

// The rules that run through a field's place below its top, in order.
std::vector<double> rulesAcross(const std::vector<RuleItem>& rules, double x1, double x2, double top, double bottom) {
    std::vector<double> out;
    for (const RuleItem& r : rules) {
        // The half millimetre leaves out a rule at the field's own top, and a rule that only
        // touches a side does not count. For a place from x 35 to 106 and y 72 to 90, rules at 79
        // (35 to 106) and 87 (50 to 199) are taken, but not one at 79 from 159 to 199.
        if (r.y > top + 0.5 && r.y < bottom && r.x1 < x2 && r.x2 > x1) {
            out.push_back(r.y);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

ComposedPage Page::compose() const {
    ComposedPage page;
    page.name = name_;
    page.items.reserve(rules_.size() + texts_.size() + fields_.size());
    for (const RuleItem& r : rules_) {
        page.items.emplace_back(r);
    }
    for (const FixedText& t : texts_) {
        page.items.emplace_back(TextItem{t.x, t.y, t.anchor, t.font, t.text});
    }
    for (const FieldState& f : fields_) {
        // Works on a copy, so that a smaller size holds for this drawing only and the field keeps
        // its own font.
        FieldDef d = f.def;
        if (f.pointSize > 0) {
            d.font.pointSize = f.pointSize;
        }
        // Both edges must lie beyond the field's corner; with only one of them set, the field is
        // drawn as if it had no place.
        const bool placed = d.placeRight > d.x && d.placeBottom > d.y;
        switch (d.kind) {
            case FieldKind::Line:
            case FieldKind::Check:
                if (!f.text.empty()) {
                    TextItem item{d.x, d.y, d.anchor, d.font, f.text};
                    if (placed) {
                        item.maxWidth = d.placeRight - d.x;
                        item.maxHeight = d.placeBottom - d.y;
                        item.text = cutToPlace(f.text, item.maxWidth, item.maxHeight);
                        item.rulesAcross = rulesAcross(rules_, d.x, d.placeRight, d.y, d.placeBottom);
                    }
                    page.items.emplace_back(std::move(item));
                }
                break;
            case FieldKind::Box:
                if (!f.text.empty()) {
                    BoxItem item{d.x, d.y, d.width, d.height, d.font, {BoxLine{f.text, true}}};
                    if (placed) {
                        item.width = d.placeRight - d.x;
                        item.height = d.placeBottom - d.y;
                        // fitLines is counted on the lower of the field's own box and its place,
                        // and is at least 1 even where not one line fits.
                        item.shrinkToFit = true;
                        // The lines of the field's own box: a one-line box is set smaller
                        // until the value fits its one line.
                        item.fitLines = std::max(1, linesThatFit(std::min(d.height, item.height), d.font));
                        item.lines[0].text = cutToPlace(f.text, item.width, item.height);
                        item.rulesAcross = rulesAcross(rules_, d.x, d.placeRight, d.y, d.placeBottom);
                    }
                    page.items.emplace_back(std::move(item));
                }
                break;
            case FieldKind::ListArea:
                if (!f.lines.empty()) {
                    // The place changes only the height here, so the crossing rules are looked up
                    // over the area's own width and not up to placeRight.
                    BoxItem item{d.x, d.y, d.width, placed ? d.placeBottom - d.y : d.height, d.font, f.lines};
                    if (placed) {
                        item.rulesAcross = rulesAcross(rules_, d.x, d.x + d.width, d.y, d.placeBottom);
                    }
                    page.items.emplace_back(std::move(item));
                }
                break;
        }
    }
    return page;
}

}  // namespace kva::print
