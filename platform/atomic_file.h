#pragma once
// Writing a whole file so that a failure never destroys the file it replaces.

#include <filesystem>
#include <string>
#include <string_view>

namespace kva::platform {

/// Writes `bytes` to a temporary file in the target's folder, flushes it to
/// disk and renames it over `path`. On any failure (no folder, no permission,
/// a full disk, a short write) the old file is left as it was, the temporary
/// file is removed and `error` gets a message (UTF-8) naming the file.
/// The old file's permission bits are kept.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

/// Reads a whole file; false with `error` (UTF-8, naming the file) on failure.
bool readWholeFile(const std::filesystem::path& path, std::string& bytes, std::string* error = nullptr);

}  // namespace kva::platform
