#pragma once
// INI files with the Windows INI functions' semantics, over Big5 bytes.
//
// Section and key names are found without regard to letter case; values are
// read up to 2047 bytes; Big5 bytes pass untouched; the file is written with
// CR LF line ends, sections and keys in the order the store holds them.
//
// The file's bytes are kept once, as read; sections are spans of them found by
// one hash look-up, and keys are read from a section's own lines on demand, so
// a file of a million sections costs little more than its size. A section
// that is changed gets a copy of its entries of its own.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/big5.h"

namespace kva::platform {

class IniFile {
public:
    /// The largest file read() takes unless told otherwise: far above any file
    /// the program writes, far below what would exhaust memory.
    static constexpr std::size_t kDefaultMaxBytes = std::size_t{1} << 30;

    /// Reads a file. A missing file reads as empty (no error); a file that
    /// exists but cannot be read, is not a regular file or is larger than
    /// `maxBytes` gives nothing and sets `error` (UTF-8, naming the file).
    static std::optional<IniFile> read(const std::filesystem::path& path, std::string* error = nullptr,
                                       std::size_t maxBytes = kDefaultMaxBytes);
    /// Parses INI text. A leading UTF-8 byte order mark is passed over, so a
    /// section header on the first line is still found; it is written back.
    static IniFile parse(Big5String text);

    /// The value of a key, or nothing when the section or key is missing (or
    /// the key's line has no "="). As the Windows functions return it: blanks
    /// around the value removed, one pair of matching surrounding quotes
    /// removed, at most 2047 bytes (never breaking a character).
    std::optional<Big5String> value(std::string_view section, std::string_view key) const;
    /// The names of the sections, in file order.
    std::vector<std::string> sectionNames() const;

    /// The sections with a header, by position in file order (the first
    /// section of a name is the one value() reads).
    std::size_t sectionCount() const { return sections_.size(); }
    std::string_view sectionName(std::size_t position) const;
    std::optional<Big5String> valueAt(std::size_t position, std::string_view key) const;

    /// Sets a key, adding the section at the end and the key at the end of its
    /// section when they are new.
    void setValue(std::string_view section, std::string_view key, const Big5String& value);

    /// The file's text, CR LF line ends. A line break inside a value is written
    /// as a blank, so that a value can never spill into a line of its own.
    Big5String text() const;
    /// Writes the file atomically (temporary file in the same folder, then
    /// renamed into place); false with `error` (UTF-8, naming the file) on failure.
    /// `privateFile`: the program's own file, owner-only (platform::WriteOptions).
    bool write(const std::filesystem::path& path, std::string* error = nullptr, bool privateFile = false) const;

    /// A read-modify-write that other processes cannot interleave with: takes
    /// an exclusive lock on "<path>.lock" (a FileLock: the system drops it if
    /// the process dies), re-reads the file, calls `change` and, when it returns
    /// true, writes the file atomically before unlocking. The INI file itself is
    /// never locked, since the atomic rename replaces it. False with `error`
    /// (UTF-8, naming the file) when the lock, the read or the write fails;
    /// `change` returning false writes nothing and is no failure.
    static bool update(const std::filesystem::path& path, const std::function<bool(IniFile&)>& change,
                       std::string* error = nullptr, std::size_t maxBytes = kDefaultMaxBytes, bool privateFile = false);

private:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    struct Entry {
        std::string key;
        std::optional<Big5String> value;  ///< nothing for a line without "=" (a comment, say)
    };
    /// A section's entries once it has been changed (or made by setValue).
    struct OwnedSection {
        std::string name;
        std::vector<Entry> entries;
    };
    /// A section as read: its name and its lines as spans of text_.
    struct Section {
        std::uint32_t nameBegin = 0, nameLength = 0;
        std::uint32_t bodyBegin = 0, bodyEnd = 0;
        std::uint32_t owned = kNone;  ///< index into owned_ once changed
    };

    std::uint32_t find(std::string_view name) const;
    void indexSection(std::uint32_t position);
    void rehash(std::size_t slots);
    std::vector<Entry> entriesOf(std::uint32_t bodyBegin, std::uint32_t bodyEnd) const;
    std::optional<Big5String> lookUp(const Section& s, std::string_view key) const;

    std::string text_;  ///< the bytes read, without a leading byte order mark
    bool byteOrderMark_ = false;
    std::uint32_t preambleEnd_ = 0;  ///< lines before the first section header: [0, preambleEnd_)
    std::vector<Section> sections_;
    std::vector<OwnedSection> owned_;
    /// Open-addressing table of section positions + 1 (0 = free), by folded
    /// name; only the first section of a name is entered.
    std::vector<std::uint32_t> slots_;
};

}  // namespace kva::platform
