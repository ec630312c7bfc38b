#pragma once
// INI files with the Windows INI functions' semantics, over Big5 bytes.
//
// Section and key names are found without regard to letter case; values are
// read up to 2047 bytes; Big5 bytes pass untouched; the file is written with
// CR LF line ends, sections and keys in the order the store holds them.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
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

    /// The value of a key, or nothing when the section or key is missing (or
    /// the key's line has no "="). As the Windows functions return it: blanks
    /// around the value removed, one pair of matching surrounding quotes
    /// removed, at most 2047 bytes (never breaking a character).
    std::optional<Big5String> value(std::string_view section, std::string_view key) const;
    /// The names of the sections, in file order.
    std::vector<std::string> sectionNames() const;
    /// Sets a key, adding the section at the end and the key at the end of its
    /// section when they are new.
    void setValue(std::string_view section, std::string_view key, const Big5String& value);

    /// The file's text, CR LF line ends. A line break inside a value is written
    /// as a blank, so that a value can never spill into a line of its own.
    Big5String text() const;
    /// Writes the file atomically (temporary file in the same folder, then
    /// renamed into place); false with `error` (UTF-8, naming the file) on failure.
    bool write(const std::filesystem::path& path, std::string* error = nullptr) const;

    /// A read-modify-write that other processes cannot interleave with: takes
    /// an exclusive lock on "<path>.lock" (a FileLock: the system drops it if
    /// the process dies), re-reads the file, calls `change` and, when it returns
    /// true, writes the file atomically before unlocking. The INI file itself is
    /// never locked, since the atomic rename replaces it. False with `error`
    /// (UTF-8, naming the file) when the lock, the read or the write fails;
    /// `change` returning false writes nothing and is no failure.
    static bool update(const std::filesystem::path& path, const std::function<bool(IniFile&)>& change,
                       std::string* error = nullptr);

private:
    struct Entry {
        std::string key;
        std::optional<Big5String> value;  ///< nothing for a line without "=" (a comment, say)
    };
    struct Section {
        std::string name;
        bool hasHeader = true;  ///< false for lines before the first section header
        std::vector<Entry> entries;
    };
    const Section* findSection(std::string_view name) const;
    Section* findSection(std::string_view name);
    void addSection(Section section);

    std::vector<Section> sections_;
    /// Lower-cased name -> index of the first section of that name.
    std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace kva::platform
