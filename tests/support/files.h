#pragma once
// Files in tests: whole files read and written as bytes, the fixtures under
// tests/data, output files kept in the build folder, and scratch folders.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "platform/path_text.h"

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
    return platform::pathFromUtf8(KVA_TEST_DATA_DIR) / platform::pathFromUtf8(folder) / platform::pathFromUtf8(name);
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
        std::random_device random;
        const auto base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const auto candidate = base / platform::pathFromUtf8(prefix + "-" + std::to_string(random() % 1000000000));
            std::error_code ec;
            if (std::filesystem::create_directory(candidate, ec)) {
                path_ = candidate;
            }
        }
        if (path_.empty()) {
            ADD_FAILURE() << "cannot make a scratch folder under " << platform::pathToUtf8(base);
            return;
        }
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms(0755), ec);
    }
    ~ScratchDir() {
        openUp(path_);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    /// A name in the folder, given as UTF-8.
    std::filesystem::path operator/(const std::string& name) const { return path_ / platform::pathFromUtf8(name); }

private:
    static void openUp(const std::filesystem::path& dir) {
        std::error_code ec;
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->is_directory(ec) && !it->is_symlink(ec)) {
                openUp(it->path());
            }
        }
    }

    std::filesystem::path path_;
};

}  // namespace kva::test
