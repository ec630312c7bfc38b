#pragma once
// INI files with the Windows INI functions' semantics, over Big5 bytes.
//
// Section and key names are found without regard to letter case; values are
// read up to 2047 bytes; Big5 bytes pass untouched; the file is written with
// CR LF line ends, sections and keys in the order the store holds them.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/big5.h"

namespace kva::platform {

class IniFile {
public:
    /// Reads a file. A missing file reads as empty (no error); a file that
    /// exists but cannot be read gives nothing and sets `error` (UTF-8).
    static std::optional<IniFile> read(const std::filesystem::path& path, std::string* error = nullptr);
    /// Parses INI text.
    static IniFile parse(const Big5String& text);

    /// The value of a key, or nothing when the section or key is missing.
    std::optional<Big5String> value(std::string_view section, std::string_view key) const;
    /// Sets a key, adding the section at the end and the key at the end of its
    /// section when they are new.
    void setValue(std::string_view section, std::string_view key, const Big5String& value);

    /// The file's text, CR LF line ends.
    Big5String text() const;
    /// Writes the file atomically (temporary file in the same folder, then
    /// renamed into place); false with `error` (UTF-8, naming the file) on failure.
    bool write(const std::filesystem::path& path, std::string* error = nullptr) const;

private:
    struct Entry {
        std::string key;
        Big5String value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };
    std::vector<Section> sections_;
};

}  // namespace kva::platform
