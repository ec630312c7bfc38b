#include "xml/em103_tags.h"

#include <array>

namespace kva::em103 {

namespace {

constexpr const char* kNames[] = {
#define KVA_EM103_ELEMENT(name, tagName) tagName,
    KVA_EM103_ELEMENTS(KVA_EM103_ELEMENT)
#undef KVA_EM103_ELEMENT
};

constexpr std::size_t kCount = static_cast<std::size_t>(Element::Count);
// Compares the counts only, not the order.
static_assert(std::size(kNames) == kCount, "one name per element");

std::array<Tag, kCount> makeTags() {
    std::array<Tag, kCount> tags;
    for (std::size_t i = 0; i < kCount; ++i) {
        const Big5String name = big5::literal(kNames[i]);
        tags[i].start = Big5String::ascii("<") + name + Big5String::ascii(">");
        tags[i].end = Big5String::ascii("</") + name + Big5String::ascii(">");
    }
    return tags;
}

}  // namespace

const Tag& tag(Element e) {
    // Built once, even with concurrent first calls, and kept until program exit, so callers may
    // hold the reference.
    static const std::array<Tag, kCount> tags = makeTags();
    // No range check: Element::Count would index past the end.
    return tags[static_cast<std::size_t>(e)];
}

}  // namespace kva::em103
