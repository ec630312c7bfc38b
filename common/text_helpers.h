#pragma once
// Bringing texts to a byte width, and the directory test.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/big5.h"

namespace kva {

/// The text with blanks appended until it is `width` bytes long. A text already
/// that long or longer is returned unchanged (never cut); width <= 0 changes nothing.
Big5String PadRightSpaces(const Big5String& text, int width);

/// The text with "0" put in front until it is `width` bytes long; unchanged
/// when it is already that long. The text need not be a number ("ab" -> "0ab").
Big5String PadLeftZeros(const Big5String& text, int width);

/// A short excerpt of bytes read from a file, fit to be quoted in a message:
/// at most `maxBytes` bytes (never cutting a character) decoded to UTF-8, "…"
/// after it when the text was longer, and every control character (C0, DEL,
/// C1: what a terminal would act on) written as \xNN.
std::string ExcerptForMessage(const Big5String& text, std::size_t maxBytes = 40);

/// UTF-8 text with its control characters (C0 but tab, DEL, C1) written as
/// \xNN, so that it can go to a terminal as it is.
std::string EscapeControls(std::string_view utf8);
/// The same, appended to `out`.
void AppendEscapedControls(std::string& out, std::string_view utf8);

/// True exactly when the path exists and is a directory (a plain file is not).
bool IsExistingDirectory(const std::filesystem::path& path);

}  // namespace kva
