#include "common/big5.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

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

}  // namespace

std::string EncodeError::describe() const {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
    std::string out = name;
    // Show the character itself too, unless it is invisible or not a scalar value.
    const bool printable = codePoint >= 0x20 && !(codePoint >= 0xD800 && codePoint <= 0xDFFF) &&
                           codePoint <= 0x10FFFF &&
                           !u_hasBinaryProperty(static_cast<UChar32>(codePoint), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
    if (printable) {
        std::string utf8;
        appendUtf8(utf8, codePoint);
        out = "\xE3\x80\x8C" + utf8 + "\xE3\x80\x8D" + out;  // 「c」U+XXXX
    }
    return out;
}

namespace big5 {
namespace {

// ICU's "windows-950-2000" is Microsoft's code page 950 table. The alias "cp950"
// opens a different table (ibm-950), so the canonical name is used.
constexpr const char* kConverterName = "windows-950-2000";

// One converter per thread: ICU converters keep state and are not thread-safe,
// and opening one per call would dominate the cost of short texts.
class Converter {
public:
    Converter() {
        UErrorCode status = U_ZERO_ERROR;
        cnv_ = ucnv_open(kConverterName, &status);
        if (U_FAILURE(status) || cnv_ == nullptr) {
            std::fprintf(stderr, "kva: cannot open the ICU converter %s: %s\n", kConverterName, u_errorName(status));
            std::abort();
        }
    }
    ~Converter() { ucnv_close(cnv_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    UConverter* get() { return cnv_; }

private:
    UConverter* cnv_ = nullptr;
};

UConverter* converter() {
    thread_local Converter c;
    return c.get();
}

// Decoding: every illegal, unassigned or truncated sequence becomes one U+FFFD.
void toUnicodeReplacement(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                          UConverterCallbackReason reason, UErrorCode* err) {
    if (reason > UCNV_IRREGULAR) {
        return;  // reset, close, clone: nothing to write
    }
    static const UChar kReplacement = 0xFFFD;
    *err = U_ZERO_ERROR;
    ucnv_cbToUWriteUChars(args, &kReplacement, 1, 0, err);
}

bool isDefaultIgnorable(UChar32 c) {
    // Every default-ignorable code point lies in one of these blocks; testing them
    // first keeps the property look-up off the path of ordinary Chinese text.
    const bool candidate = c == 0x00AD || c == 0x034F || c == 0x061C || (c >= 0x115F && c <= 0x1160) ||
                           (c >= 0x17B4 && c <= 0x180F) || (c >= 0x200B && c <= 0x206F) || c == 0x3164 ||
                           (c >= 0xFE00 && c <= 0xFEFF) || (c >= 0xFFA0 && c <= 0xFFF8) || c > 0xFFFF;
    return candidate && u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) != 0;
}

}  // namespace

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

// Bytes below 0x80 are ASCII in the code page, one character each, the same
// code point; most cells of a case (numbers, codes, units) are nothing else.
bool isAscii(const std::string& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

namespace {

// Decodes into `out` (emptied first), reusing its storage.
void decodeInto(std::u16string& out, const std::string& bytes) {
    out.clear();
    if (bytes.empty()) {
        return;
    }
    if (isAscii(bytes)) {
        out.assign(bytes.begin(), bytes.end());
        return;
    }
    UConverter* cnv = converter();
    ucnv_resetToUnicode(cnv);
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(cnv, toUnicodeReplacement, nullptr, nullptr, nullptr, &status);
    // Big5 never yields more UTF-16 units than bytes.
    out.resize(bytes.size());
    UChar* target = reinterpret_cast<UChar*>(out.data());
    UChar* const targetLimit = target + out.size();
    const char* source = bytes.data();
    const char* const sourceLimit = source + bytes.size();
    ucnv_toUnicode(cnv, &target, targetLimit, &source, sourceLimit, nullptr, true, &status);
    out.resize(static_cast<std::size_t>(target - reinterpret_cast<UChar*>(out.data())));
    // The converter passes the single bytes 0x80 and 0xFF through as U+0080 and
    // U+F8F8 without complaint; neither is a character of the code page.
    for (char16_t& c : out) {
        if (c == 0x0080 || c == 0xF8F8) {
            c = 0xFFFD;
        }
    }
}

}  // namespace

std::u16string toUtf16(const Big5String& text) {
    std::u16string out;
    decodeInto(out, text.bytes());
    return out;
}

std::string toUtf8(const Big5String& text) {
    std::string out;
    out.reserve(text.size() * 3 / 2);
    appendAsUtf8(out, text);
    return out;
}

void appendAsUtf8(std::string& out, const Big5String& text) {
    if (isAscii(text.bytes())) {
        out += text.bytes();
        return;
    }
    thread_local std::u16string wide;
    decodeInto(wide, text.bytes());
    for (std::size_t i = 0; i < wide.size();) {
        UChar32 c;
        U16_NEXT(wide.data(), i, wide.size(), c);
        appendUtf8(out, static_cast<char32_t>(c));
    }
}

std::optional<Big5String> fromUtf16(std::u16string_view text, EncodeError* error) {
    // The converter drops default-ignorable characters silently even with the stop
    // callback, and a lone surrogate cannot be encoded: find both first.
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        UChar32 c = text[i];
        if (c < 0x00AD || (c >= 0x3400 && c < 0xD800)) {  // ASCII, Latin-1, CJK: never ignorable
            ++i;
            continue;
        }
        U16_NEXT(text.data(), i, text.size(), c);
        if (U_IS_SURROGATE(c) || isDefaultIgnorable(c)) {
            if (error) {
                *error = EncodeError{static_cast<char32_t>(c), start};
            }
            return std::nullopt;
        }
    }
    if (text.empty()) {
        return Big5String();
    }
    UConverter* cnv = converter();
    ucnv_resetFromUnicode(cnv);
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    std::string out(text.size() * 2, '\0');
    char* target = out.data();
    const UChar* source = reinterpret_cast<const UChar*>(text.data());
    const UChar* const sourceStart = source;
    ucnv_fromUnicode(cnv, &target, out.data() + out.size(), &source, source + text.size(), nullptr, true, &status);
    if (U_FAILURE(status)) {
        if (error) {
            // The converter stops after consuming the offending character.
            UChar invalid[2];
            int8_t len = sizeof invalid / sizeof invalid[0];
            UErrorCode st = U_ZERO_ERROR;
            ucnv_getInvalidUChars(cnv, invalid, &len, &st);
            UChar32 c = 0xFFFD;
            if (U_SUCCESS(st) && len > 0) {
                int32_t j = 0;
                U16_NEXT(invalid, j, len, c);
            }
            const std::size_t consumed = static_cast<std::size_t>(source - sourceStart);
            *error =
                EncodeError{static_cast<char32_t>(c),
                            consumed >= static_cast<std::size_t>(len) ? consumed - static_cast<std::size_t>(len) : 0};
        }
        return std::nullopt;
    }
    out.resize(static_cast<std::size_t>(target - out.data()));
    return Big5String(std::move(out));
}

std::optional<Big5String> fromUtf8(std::string_view text, EncodeError* error) {
    std::u16string wide;
    wide.reserve(text.size());
    std::vector<std::size_t> byteOffset;  // where each UTF-16 unit starts in the input
    byteOffset.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        UChar32 c;
        U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), i, text.size(), c);
        if (c < 0) {
            if (error) {
                *error = EncodeError{0xFFFD, start};
            }
            return std::nullopt;
        }
        if (c > 0xFFFF) {
            wide += static_cast<char16_t>(U16_LEAD(c));
            wide += static_cast<char16_t>(U16_TRAIL(c));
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
