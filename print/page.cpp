#include "print/page.h"

#include <stdexcept>

namespace kva::print {

Page::Page(std::string name, double headerBottom, double bodyBottom)
    : name_(std::move(name)), headerBottom_(headerBottom), bodyBottom_(bodyBottom) {}

void Page::addText(double x, double y, Font font, std::string_view utf8, Anchor anchor) {
    texts_.push_back(FixedText{x, y, anchor, font, big5::literal(utf8)});
}

void Page::addRule(double y, double x1, double x2) {
    rules_.push_back(RuleItem{y, x1, x2});
}

void Page::addField(FieldDef def) {
    if (hasField(def.name)) {
        throw std::logic_error("field " + def.name + " defined twice on " + name_);
    }
    fields_.push_back(FieldState{std::move(def), {}, {}});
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
    state(name).text = std::move(text);
}

const Big5String& Page::fieldText(std::string_view name) const {
    return state(name).text;
}

void Page::placeField(std::string_view name, double x, double width) {
    FieldDef& def = state(name).def;
    def.x = x;
    def.width = width;
}

void Page::clearList(std::string_view name) {
    state(name).lines.clear();
}

void Page::appendLine(std::string_view name, Big5String text, bool wrap) {
    state(name).lines.push_back(BoxLine{std::move(text), wrap});
}

const std::vector<BoxLine>& Page::listLines(std::string_view name) const {
    return state(name).lines;
}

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
        const FieldDef& d = f.def;
        switch (d.kind) {
            case FieldKind::Line:
            case FieldKind::Check:
                if (!f.text.empty()) {
                    page.items.emplace_back(TextItem{d.x, d.y, d.anchor, d.font, f.text});
                }
                break;
            case FieldKind::Box:
                if (!f.text.empty()) {
                    page.items.emplace_back(BoxItem{d.x, d.y, d.width, d.height, d.font, {BoxLine{f.text, true}}});
                }
                break;
            case FieldKind::ListArea:
                if (!f.lines.empty()) {
                    page.items.emplace_back(BoxItem{d.x, d.y, d.width, d.height, d.font, f.lines});
                }
                break;
        }
    }
    return page;
}

}  // namespace kva::print
