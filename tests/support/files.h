#pragma once
// Files in tests: whole files read and written as bytes, the fixtures under
// tests/data, output files kept in the build folder, and scratch folders.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace kva::test {

/// The bytes of a file, or nothing when it cannot be opened.
inline std::optional<std::string> readBytesIfPresent(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

/// The bytes of a file; empty when it cannot be opened.
inline std::string readBytes(const std::filesystem::path& path) {
    return readBytesIfPresent(path).value_or(std::string());
}

/// Replaces a file with `bytes`; false when that could not be done.
inline bool writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    return static_cast<bool>(out);
}

/// A fixture file: tests/data/<folder>/<name>.
inline std::filesystem::path dataPath(const std::string& folder, const std::string& name) {
    return std::filesystem::path(KVA_TEST_DATA_DIR) / folder / name;
}

/// A file a test writes and leaves for a person to look at:
/// <build>/tests/<folder>/<name>, any earlier one removed.
inline std::filesystem::path outputPath(const std::filesystem::path& folder, const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(KVA_BINARY_DIR) / "tests" / folder;
    std::filesystem::create_directories(dir);
    std::filesystem::remove(dir / name);
    return dir / name;
}

/// A fresh folder under the temporary folder (which every user can reach),
/// removed at the end whatever permissions the test left on it.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& prefix = "kva-test") {
        std::string templ = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(templ.data()) == nullptr) {
            ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
        }
        path_ = templ;
        ::chmod(path_.c_str(), 0755);
    }
    ~ScratchDir() {
        openUp(path_);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    static void openUp(const std::filesystem::path& dir) {
        ::chmod(dir.c_str(), 0700);
        std::error_code ec;
        for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->is_directory(ec) && !it->is_symlink(ec)) {
                openUp(it->path());
            }
        }
    }

    std::filesystem::path path_;
};

}  // namespace kva::test
