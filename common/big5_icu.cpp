// The code page 950 converter on ICU: "windows-950-2000", Microsoft's table.

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>
#include <unicode/utf16.h>

#include <cstdio>
#include <cstdlib>

#include "common/big5.h"
#include "common/big5_codec.h"

namespace kva::big5 {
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

}  // namespace

std::u16string toUtf16(const Big5String& text) {
    std::u16string out;
    if (text.empty()) {
        return out;
    }
    UConverter* cnv = converter();
    ucnv_resetToUnicode(cnv);
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(cnv, toUnicodeReplacement, nullptr, nullptr, nullptr, &status);
    // Big5 never yields more UTF-16 units than bytes.
    out.resize(text.size());
    UChar* target = reinterpret_cast<UChar*>(out.data());
    UChar* const targetLimit = target + out.size();
    const char* source = text.bytes().data();
    const char* const sourceLimit = source + text.size();
    ucnv_toUnicode(cnv, &target, targetLimit, &source, sourceLimit, nullptr, true, &status);
    out.resize(static_cast<std::size_t>(target - reinterpret_cast<UChar*>(out.data())));
    // The converter passes the single bytes 0x80 and 0xFF through as U+0080 and
    // U+F8F8 without complaint; neither is a character of the code page.
    for (char16_t& c : out) {
        if (c == 0x0080 || c == 0xF8F8) {
            c = 0xFFFD;
        }
    }
    return out;
}

std::optional<Big5String> fromUtf16(std::u16string_view text, EncodeError* error) {
    // The converter drops default-ignorable characters silently even with the stop
    // callback, and a lone surrogate cannot be encoded: find both first.
    if (detail::refuseBeforeConverting(text, error)) {
        return std::nullopt;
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

}  // namespace kva::big5
