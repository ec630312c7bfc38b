// The code page 950 converter on Windows: the system's own table (the one
// ICU calls "windows-950-2000"), driven so that it behaves exactly as the ICU
// body does elsewhere: every broken sequence becomes one U+FFFD and decoding
// goes on at the right byte; nothing is ever replaced by "?" or a best fit.

#include <windows.h>

#include "common/big5.h"
#include "common/big5_codec.h"

namespace kva::big5 {

namespace {

constexpr UINT kCodePage = 950;

// A lead byte takes a second byte from 0x40..0xFE except 0x7F; an unassigned
// pair then stands for one broken character.
bool pairsWithLead(unsigned char b) {
    return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

// Decodes well-formed bytes (ASCII and whole pairs) in one call; false when the
// system finds a pair it has no character for.
bool decodeRun(const char* bytes, std::size_t size, std::u16string& out) {
    if (size == 0) {
        return true;
    }
    const int n = ::MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes, static_cast<int>(size), nullptr, 0);
    if (n <= 0) {
        return false;
    }
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes, static_cast<int>(size), wide.data(), n);
    out.append(wide.begin(), wide.end());
    return true;
}

}  // namespace

std::u16string toUtf16(const Big5String& text) {
    std::u16string out;
    out.reserve(text.size());
    const std::string& s = text.bytes();
    std::size_t runStart = 0;
    std::size_t i = 0;
    // A run that the system refuses is done again one character at a time.
    auto flush = [&](std::size_t end) {
        if (decodeRun(s.data() + runStart, end - runStart, out)) {
            return;
        }
        for (std::size_t k = runStart; k < end;) {
            const std::size_t len = static_cast<unsigned char>(s[k]) < 0x80 ? 1 : 2;
            if (!decodeRun(s.data() + k, len, out)) {
                out += u'\uFFFD';
            }
            k += len;
        }
    };
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            ++i;
        } else if (isLeadByte(b) && i + 1 < s.size() && pairsWithLead(static_cast<unsigned char>(s[i + 1]))) {
            i += 2;
        } else {
            // 0x80, 0xFF, or a lead byte without its second byte: one U+FFFD,
            // and the next byte starts afresh.
            flush(i);
            out += u'\uFFFD';
            runStart = ++i;
        }
    }
    flush(s.size());
    return out;
}

namespace {

// Encodes, and tells whether the system had to put its default character in.
bool encode(std::u16string_view text, std::string& out) {
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int size = static_cast<int>(text.size());
    BOOL usedDefault = FALSE;
    const int n = ::WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, wide, size, nullptr, 0, nullptr, &usedDefault);
    if (n <= 0 || usedDefault) {
        return false;
    }
    out.assign(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, wide, size, out.data(), n, nullptr, &usedDefault);
    return !usedDefault;
}

}  // namespace

std::optional<Big5String> fromUtf16(std::u16string_view text, EncodeError* error) {
    if (detail::refuseBeforeConverting(text, error)) {
        return std::nullopt;
    }
    std::string out;
    if (text.empty() || encode(text, out)) {
        return Big5String(std::move(out));
    }
    // Find the first character the code page cannot hold, to name it.
    if (error) {
        std::string one;
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t start = i;
            char32_t c = text[i++];
            if (c >= 0xD800 && c <= 0xDBFF && i < text.size()) {
                c = 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
            }
            if (!encode(text.substr(start, i - start), one)) {
                *error = EncodeError{c, start};
                break;
            }
        }
    }
    return std::nullopt;
}

}  // namespace kva::big5
