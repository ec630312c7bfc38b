#pragma once
// File names as the program's own text. Messages, arguments and settings carry
// names as UTF-8; a path is built from them and shown through them only here,
// so that no name ever passes through a narrow code page (on Windows a
// std::string path would be read in the system code page, and a name such as
// 堃 that the code page cannot hold would turn into "?").

#include <filesystem>
#include <string>
#include <string_view>

namespace kva::platform {

/// The path named by UTF-8 text.
inline std::filesystem::path pathFromUtf8(std::string_view utf8) {
    if constexpr (std::is_same_v<std::filesystem::path::value_type, char>) {
        return std::filesystem::path(std::string(utf8));
    } else {
        return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
    }
}

/// The path's name as UTF-8 text (on POSIX systems: the name's bytes as they are).
inline std::string pathToUtf8(const std::filesystem::path& path) {
    if constexpr (std::is_same_v<std::filesystem::path::value_type, char>) {
        return path.string();
    } else {
        const std::u8string text = path.u8string();
        return std::string(text.begin(), text.end());
    }
}

}  // namespace kva::platform
