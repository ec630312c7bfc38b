#pragma once
// Big5 text and Qt strings: the one crossing between the model's Big5 bytes and
// what widgets and painters show. Header only; every caller links Qt Core.

#include <QString>
#include <optional>
#include <string_view>

#include "common/big5.h"

namespace kva::big5 {

/// The UTF-16 code units of a Qt string, without a copy.
inline std::u16string_view utf16View(const QString& text) {
    return std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

/// Big5 text as a Qt string (bytes Big5 cannot decode become U+FFFD).
inline QString toQString(const Big5String& text) {
    return QString::fromStdU16String(toUtf16(text));
}

/// A Qt string as Big5; nothing (and `error`) when a character has no Big5 form.
inline std::optional<Big5String> fromQString(const QString& text, EncodeError* error = nullptr) {
    return fromUtf16(utf16View(text), error);
}

}  // namespace kva::big5
