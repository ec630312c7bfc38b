#include "common/big5.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>

#include "common/big5_codec.h"

namespace kva {

namespace {

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

constexpr char32_t kIllFormed = 0xFFFFFFFF;

// The next scalar value of UTF-8 text at `i` (advanced past it), or kIllFormed
// for a sequence that is not well-formed UTF-8 (overlong, a surrogate, beyond
// U+10FFFF, cut short); `i` then moves past the bytes that were looked at.
char32_t nextUtf8(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i++);
    if (b0 < 0x80) {
        return b0;
    }
    std::size_t extra;
    char32_t c;
    char32_t min;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        extra = 1, c = b0 & 0x1Fu, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        extra = 2, c = b0 & 0x0Fu, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        extra = 3, c = b0 & 0x07u, min = 0x10000;
    } else {
        return kIllFormed;
    }
    for (std::size_t k = 0; k < extra; ++k) {
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80) {
            return kIllFormed;
        }
        c = (c << 6) | (byte(i++) & 0x3Fu);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return kIllFormed;
    }
    return c;
}

}  // namespace

std::string EncodeError::describe() const {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
    std::string out = name;
    // Show the character itself too, unless it is invisible or not a scalar value.
    const bool printable = codePoint >= 0x20 && !(codePoint >= 0xD800 && codePoint <= 0xDFFF) &&
                           codePoint <= 0x10FFFF && !big5::detail::isDefaultIgnorable(codePoint);
    if (printable) {
        std::string utf8;
        appendUtf8(utf8, codePoint);
        out = "\xE3\x80\x8C" + utf8 + "\xE3\x80\x8D" + out;  // 「c」U+XXXX
    }
    return out;
}

namespace big5 {

namespace detail {

// The characters with the Unicode property Default_Ignorable_Code_Point
// (Unicode 15). A test holds the table against ICU's property.
bool isDefaultIgnorable(char32_t c) {
    static constexpr std::pair<char32_t, char32_t> kRanges[] = {
        {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x061C, 0x061C}, {0x115F, 0x1160}, {0x17B4, 0x17B5},
        {0x180B, 0x180F},   {0x200B, 0x200F},   {0x202A, 0x202E}, {0x2060, 0x206F}, {0x3164, 0x3164},
        {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3},
        {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
    };
    if (c < 0x00AD) {
        return false;
    }
    for (const auto& [first, last] : kRanges) {
        if (c < first) {
            return false;
        }
        if (c <= last) {
            return true;
        }
    }
    return false;
}

bool refuseBeforeConverting(std::u16string_view text, EncodeError* error) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        char32_t c = text[i++];
        // U+0080 and U+F8F8 are what the converters make of the single bytes
        // 0x80 and 0xFF, which are no characters: encoding them would store
        // bytes that read back as U+FFFD.
        if (c == 0x0080 || c == 0xF8F8) {
            if (error) {
                *error = EncodeError{c, start};
            }
            return true;
        }
        if (c < 0x00AD || (c >= 0x3400 && c < 0xD800)) {  // ASCII, Latin-1, CJK: never ignorable
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
        }
        if ((c >= 0xD800 && c <= 0xDFFF) || isDefaultIgnorable(c)) {
            if (error) {
                *error = EncodeError{c, start};
            }
            return true;
        }
    }
    return false;
}

}  // namespace detail

std::size_t charLengthAt(const Big5String& text, std::size_t pos) {
    if (pos + 1 < text.size() && isLeadByte(text.at(pos)) && isTrailByte(text.at(pos + 1))) {
        return 2;
    }
    return 1;
}

std::size_t cutPosition(const Big5String& text, std::size_t maxBytes) {
    if (maxBytes >= text.size()) {
        return text.size();
    }
    std::size_t pos = 0;
    while (pos < maxBytes) {
        const std::size_t len = charLengthAt(text, pos);
        if (pos + len > maxBytes) {
            break;
        }
        pos += len;
    }
    return pos;
}

Big5String cutLeft(const Big5String& text, std::size_t maxBytes) {
    return text.substr(0, cutPosition(text, maxBytes));
}

std::vector<Big5String> splitAt(const Big5String& text, const std::vector<std::size_t>& widths) {
    std::vector<Big5String> pieces;
    pieces.reserve(widths.size() + 1);
    std::size_t pos = 0;
    for (std::size_t width : widths) {
        const Big5String rest = text.substr(pos);
        const std::size_t cut = cutPosition(rest, width);
        pieces.push_back(rest.substr(0, cut));
        pos += cut;
    }
    pieces.push_back(text.substr(pos));
    return pieces;
}

std::size_t charCount(const Big5String& text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += charLengthAt(text, pos)) {
        ++count;
    }
    return count;
}

namespace {

// The character of every double-byte code, by lead byte: a row of 256 UTF-16
// units indexed by the trail byte, learnt from the converter itself the first
// time its lead byte is met, so a long text is decoded by look-up and not by
// a converter call per text. 0 marks what the table does not answer (a byte
// that is no trail byte, an unassigned code, a character outside the BMP or
// one that is a control): such texts take the converter's path whole.
class PairTable {
public:
    /// The row of a lead byte; null while it is not learnt and learning does
    /// not pay yet: a row costs about what converting a few hundred bytes
    /// does, so rows are learnt only once the converter has had more than
    /// kLearnAfter bytes, and a small case never learns one.
    const char16_t* row(unsigned char lead) {
        std::unique_ptr<char16_t[]>& r = rows_[lead];
        if (!r) {
            if (converted_ <= kLearnAfter) {
                return nullptr;
            }
            r = learn(lead);
        }
        return r.get();
    }
    /// Counts bytes that went through the converter.
    void converted(std::size_t bytes) { converted_ += bytes; }

private:
    static bool plain(char16_t c) { return c >= 0xA0 && c != 0xFFFD && c != 0xF8F8 && (c < 0xD800 || c > 0xDFFF); }

    static std::unique_ptr<char16_t[]> learn(unsigned char lead) {
        auto r = std::make_unique<char16_t[]>(256);  // zeroed: nothing answered yet
        std::string pairs;
        std::vector<unsigned char> trails;
        for (unsigned t = 0x40; t <= 0xFE; ++t) {
            if (isTrailByte(static_cast<unsigned char>(t))) {
                pairs += static_cast<char>(lead);
                pairs += static_cast<char>(t);
                trails.push_back(static_cast<unsigned char>(t));
            }
        }
        // The codes of one lead byte in one call: each is one character (or
        // one U+FFFD) unless the converter says otherwise; then one by one.
        const std::u16string all = toUtf16(Big5String(pairs));
        for (std::size_t k = 0; k < trails.size(); ++k) {
            char16_t c = 0;
            if (all.size() == trails.size()) {
                c = all[k];
            } else {
                const std::u16string one = toUtf16(Big5String(pairs.substr(2 * k, 2)));
                c = one.size() == 1 ? one[0] : 0;
            }
            r[trails[k]] = plain(c) ? c : 0;
        }
        return r;
    }

    static constexpr std::size_t kLearnAfter = 4096;
    std::unique_ptr<char16_t[]> rows_[256];
    std::size_t converted_ = 0;
};

PairTable& pairTable() {
    thread_local PairTable table;
    return table;
}

// What a byte is to the table decoder, in the order of how much it needs.
enum ByteClass : unsigned char {
    kPlainByte,    ///< ASCII, tab included: itself
    kControlByte,  ///< C0 but tab, DEL: itself, unless controls are refused
    kLeadByte,     ///< 0x81..0xFE: a double-byte code with the next byte
    kOtherByte,    ///< 0x80, 0xFF: no character, for the converter's path
};
constexpr auto kByteClasses = [] {
    std::array<ByteClass, 256> classes{};
    for (unsigned b = 0; b < 256; ++b) {
        const auto c = static_cast<unsigned char>(b);
        if (c >= 0x80) {
            classes[b] = c <= 0xFE && c >= 0x81 ? kLeadByte : kOtherByte;  // the lead bytes
        } else {
            classes[b] = (c < 0x20 && c != '\t') || c == 0x7F ? kControlByte : kPlainByte;
        }
    }
    return classes;
}();

// Writes the UTF-8 of `s` at `p` (room for 3/2 of its size), returning the
// end, or null for what the table does not answer.
char* decodeByTable(char* p, std::string_view s, bool controls) {
    PairTable& table = pairTable();
    const ByteClass copied = controls ? kControlByte : kPlainByte;  // this class and below are themselves
    const auto* b = reinterpret_cast<const unsigned char*>(s.data());
    const auto* const end = b + s.size();
    while (b < end) {
        const unsigned char c = *b;
        const ByteClass kind = kByteClasses[c];
        if (kind <= copied) {
            *p++ = static_cast<char>(c);
            ++b;
            continue;
        }
        if (kind != kLeadByte || end - b < 2) {
            return nullptr;
        }
        const char16_t* const row = table.row(c);
        const char16_t u = row ? row[b[1]] : 0;
        if (u == 0) {
            return nullptr;
        }
        if (u < 0x800) {
            *p++ = static_cast<char>(0xC0 | (u >> 6));
            *p++ = static_cast<char>(0x80 | (u & 0x3F));
        } else {
            *p++ = static_cast<char>(0xE0 | (u >> 12));
            *p++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (u & 0x3F));
        }
        b += 2;
    }
    return p;
}

// Appends the UTF-8 of bytes that are ASCII and double-byte codes the table
// answers, and true; false, with `out` as it was, for anything else, and for
// control bytes (C0 but tab, DEL) when `controls` is false.
bool appendByTable(std::string& out, std::string_view s, bool controls) {
    // A byte gives one byte, a double-byte code at most three. Short texts
    // (most cells) go through a buffer on the stack, longer ones in place.
    constexpr std::size_t kShort = 256;
    if (s.size() <= kShort) {
        char buffer[kShort * 3 / 2];
        const char* const end = decodeByTable(buffer, s, controls);
        if (end == nullptr) {
            return false;
        }
        out.append(buffer, static_cast<std::size_t>(end - buffer));
        return true;
    }
    const std::size_t start = out.size();
    out.resize(start + s.size() + s.size() / 2);
    const char* const end = decodeByTable(out.data() + start, s, controls);
    if (end == nullptr) {
        out.resize(start);
        return false;
    }
    out.resize(static_cast<std::size_t>(end - out.data()));
    return true;
}

}  // namespace

std::string toUtf8(const Big5String& text) {
    std::string out;
    out.reserve(text.size() * 3 / 2);
    appendAsUtf8(out, text);
    return out;
}

void appendAsUtf8(std::string& out, const Big5String& text) {
    if (appendByTable(out, text.bytes(), true)) {
        return;
    }
    pairTable().converted(text.size());
    const std::u16string wide = toUtf16(text);
    for (std::size_t i = 0; i < wide.size();) {
        char32_t c = wide[i++];
        if (c >= 0xD800 && c <= 0xDBFF && i < wide.size() && wide[i] >= 0xDC00 && wide[i] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (wide[i++] - 0xDC00);
        }
        appendUtf8(out, c);
    }
}

bool appendPlainAsUtf8(std::string& out, std::string_view bytes) {
    return appendByTable(out, bytes, false);
}

std::optional<Big5String> fromUtf8(std::string_view text, EncodeError* error) {
    std::u16string wide;
    wide.reserve(text.size());
    std::vector<std::size_t> byteOffset;  // where each UTF-16 unit starts in the input
    byteOffset.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const char32_t c = nextUtf8(text, i);
        if (c == kIllFormed) {
            if (error) {
                *error = EncodeError{0xFFFD, start};
            }
            return std::nullopt;
        }
        if (c > 0xFFFF) {
            wide += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            wide += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
            byteOffset.push_back(start);
            byteOffset.push_back(start);
        } else {
            wide += static_cast<char16_t>(c);
            byteOffset.push_back(start);
        }
    }
    std::optional<Big5String> out = fromUtf16(wide, error);
    // Report the position in the UTF-8 input, as the caller counts it.
    if (!out && error && error->index < byteOffset.size()) {
        error->index = byteOffset[error->index];
    }
    return out;
}

Big5String literal(std::string_view utf8) {
    EncodeError error;
    auto encoded = fromUtf8(utf8, &error);
    if (!encoded) {
        std::fprintf(stderr, "kva: the program text \"%.*s\" holds %s, which Big5 cannot hold\n",
                     static_cast<int>(utf8.size()), utf8.data(), error.describe().c_str());
        std::abort();
    }
    return *encoded;
}

}  // namespace big5
}  // namespace kva
