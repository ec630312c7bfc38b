#pragma once
// Bringing texts to a byte width, and the directory test.

#include <filesystem>

#include "common/big5.h"

namespace kva {

/// The text with blanks appended until it is `width` bytes long. A text already
/// that long or longer is returned unchanged (never cut); width <= 0 changes nothing.
Big5String PadRightSpaces(const Big5String& text, int width);

/// The text with "0" put in front until it is `width` bytes long; unchanged
/// when it is already that long. The text need not be a number ("ab" -> "0ab").
Big5String PadLeftZeros(const Big5String& text, int width);

/// True exactly when the path exists and is a directory (a plain file is not).
bool IsExistingDirectory(const std::filesystem::path& path);

}  // namespace kva
