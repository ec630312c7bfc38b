/*
 * Reads, looks up, changes and writes INI text held as bytes. Parsing keeps the text whole and
 * records where each section's name and body lie; a hash table finds a section by name, and a
 * lookup then scans its lines. The first setValue on a section copies its lines into owned_, which
 * replaces the text for later lookups and output. The update method wraps read, change and write
 * in one lock.
 */
#include "platform/ini_file.h"

#include <cstring>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/file_lock.h"
#include "platform/path_text.h"

namespace kva::platform {

namespace {

// The Windows functions return at most 2047 bytes of a value (a 2048-byte
// buffer with its terminator).
constexpr std::size_t kMaxValueBytes = 2047;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Returns a view into the same buffer, even when nothing is left; parse depends on this to turn
// names into offsets.
std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

char foldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Section and key names match without regard to letter case; only ASCII
// letters fold, so Big5 bytes compare as they are.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldCase(a[i]) != foldCase(b[i])) return false;
    }
    return true;
}

// Must fold exactly as sameName does, or names differing only in case would start probing at
// different slots and be missed.
std::uint64_t foldedHash(std::string_view name) {
    std::uint64_t h = 14695981039346656037ull;
    for (char c : name) {
        h ^= static_cast<unsigned char>(foldCase(c));
        h *= 1099511628211ull;
    }
    return h;
}

// Calls `line(text, begin)` for each line of text[begin, end): lines end at
// CR LF, LF CR, CR or LF; a final line without a break counts.
template <class Visit>
void forEachLine(std::string_view text, std::size_t begin, std::size_t end, Visit&& line) {
    const char* const base = text.data();
    const char* p = base + begin;
    const char* const stop = base + end;
    while (p < stop) {
        const auto left = static_cast<std::size_t>(stop - p);
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', left));
        // The search for CR stops at the LF already found; otherwise a file with only LF breaks
        // would be scanned to its end for each line.
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', lf ? static_cast<std::size_t>(lf - p) : left));
        const char* brk = cr ? cr : lf;
        if (!brk) {
            line(std::string_view(p, left), static_cast<std::size_t>(p - base));
            return;
        }
        line(std::string_view(p, static_cast<std::size_t>(brk - p)), static_cast<std::size_t>(p - base));
        // The opposite break byte right after the first belongs to the same break, while an equal
        // one starts an empty line: "a", CR LF, LF, "b" gives "a", "" and "b".
        const char other = *brk == '\r' ? '\n' : '\r';
        p = brk + ((brk + 1 < stop && brk[1] == other) ? 2 : 1);
    }
}

// A line of a section: "key=value" (key and value trimmed), or any other line
// kept as it stands (a comment, a line without "=").
struct LineEntry {
    std::string_view key;
    std::optional<std::string_view> value;
};

LineEntry splitEntry(std::string_view line) {
    // The line must be trimmed and not empty, since front() is read next. The first equals sign
    // splits it, so "a=b=c" gives key "a" and value "b=c".
    const std::size_t eq = line.find('=');
    if (line.front() != ';' && eq != std::string_view::npos) {
        return {trimBlanks(line.substr(0, eq)), trimBlanks(line.substr(eq + 1))};
    }
    return {line, std::nullopt};
}

// A value as the Windows functions return it.
Big5String returnedValue(std::string_view v) {
    v = trimBlanks(v);
    // One matching pair of quotes is removed and blanks inside it survive; a lone quote stays
    // because the length must be at least 2.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v = v.substr(1, v.size() - 2);
    }
    if (v.size() > kMaxValueBytes + 1) {
        v = v.substr(0, kMaxValueBytes + 1);  // cutLeft needs no more to decide
    }
    return big5::cutLeft(Big5String(std::string(v)), kMaxValueBytes);
}

}  // namespace

std::optional<IniFile> IniFile::read(const std::filesystem::path& path, std::string* error, std::size_t maxBytes) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // A missing file counts as an empty one, so a first update can start from nothing; other
    // status failures are left to readWholeFile.
    if (status.type() == std::filesystem::file_type::not_found) {
        return IniFile();
    }
    std::string bytes;
    if (!readWholeFile(path, bytes, error, maxBytes)) {
        return std::nullopt;
    }
    return parse(Big5String(std::move(bytes)));
}

// Sections are recorded as offsets, not pointers, so they stay valid when the object moves. For
// "a=1", CR LF, "[X]", CR LF, "k=2", the preamble ends at 5, the name is at 6 with length 1, and
// the body runs from 8 to 13.
IniFile IniFile::parse(Big5String text) {
    IniFile ini;
    ini.text_ = std::move(text.bytes());
    if (ini.text_.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0) {
        ini.byteOrderMark_ = true;
        ini.text_.erase(0, kByteOrderMark.size());
    }
    if (ini.text_.size() >= kNone) {
        ini.text_.resize(kNone - 1);  // spans are 32-bit; read() never gets near this
    }
    const std::string_view all = ini.text_;
    bool inPreamble = true;
    forEachLine(all, 0, all.size(), [&](std::string_view raw, std::size_t start) {
        const std::string_view line = trimBlanks(raw);
        if (line.empty() || line.front() != '[') {
            return;
        }
        const auto at = static_cast<std::uint32_t>(start);
        if (inPreamble) {
            ini.preambleEnd_ = at;
            inPreamble = false;
        } else {
            ini.sections_.back().bodyEnd = at;
        }
        std::string_view name = line.substr(1);
        const std::size_t close = name.find(']');
        // Without a closing bracket the rest of the line is the name; text after a bracket is
        // ignored and not written back.
        if (close != std::string_view::npos) {
            name = name.substr(0, close);
        }
        name = trimBlanks(name);
        Section s;
        s.nameBegin = static_cast<std::uint32_t>(name.data() - all.data());
        s.nameLength = static_cast<std::uint32_t>(name.size());
        // The body starts at the header's own line break, which scans as an empty line and is
        // skipped.
        s.bodyBegin = s.bodyEnd = static_cast<std::uint32_t>(raw.data() + raw.size() - all.data());
        ini.sections_.push_back(s);
    });
    if (inPreamble) {
        ini.preambleEnd_ = static_cast<std::uint32_t>(all.size());
    } else {
        ini.sections_.back().bodyEnd = static_cast<std::uint32_t>(all.size());
    }
    ini.rehash(ini.sections_.size());
    return ini;
}

// Sizes the table to a power of two with at least 2 * count + 2 slots: 7 sections fit in 16, 8
// need 32. At least half the slots stay free, so probing always reaches a zero.
void IniFile::rehash(std::size_t count) {
    std::size_t size = 16;
    while (size < 2 * count + 2) size *= 2;
    slots_.assign(size, 0);
    // Ascending order matters: the first section of a repeated name must claim the slot.
    for (std::uint32_t i = 0; i < sections_.size(); ++i) {
        indexSection(i);
    }
}

void IniFile::indexSection(std::uint32_t position) {
    const std::string_view name = sectionName(position);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = foldedHash(name) & mask;; slot = (slot + 1) & mask) {
        if (slots_[slot] == 0) {
            // Stored plus one because 0 marks a free slot.
            slots_[slot] = position + 1;
            return;
        }
        if (sameName(sectionName(slots_[slot] - 1), name)) {
            return;  // the first section of a name stays the one found
        }
    }
}

std::uint32_t IniFile::find(std::string_view name) const {
    // A table not built yet has no slot to probe, and its mask would wrap to the largest value.
    if (slots_.empty()) {
        return kNone;
    }
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = foldedHash(name) & mask;; slot = (slot + 1) & mask) {
        if (slots_[slot] == 0) {
            return kNone;
        }
        if (sameName(sectionName(slots_[slot] - 1), name)) {
            return slots_[slot] - 1;
        }
    }
}

std::string_view IniFile::sectionName(std::size_t position) const {
    const Section& s = sections_[position];
    if (s.owned != kNone) {
        return owned_[s.owned].name;
    }
    return std::string_view(text_).substr(s.nameBegin, s.nameLength);
}

// Copies the lines so they can be changed; comments and lines without an equals sign stay in place
// as entries without a value.
std::vector<IniFile::Entry> IniFile::entriesOf(std::uint32_t bodyBegin, std::uint32_t bodyEnd) const {
    std::vector<Entry> entries;
    forEachLine(text_, bodyBegin, bodyEnd, [&](std::string_view raw, std::size_t) {
        const std::string_view line = trimBlanks(raw);
        if (line.empty()) {
            return;
        }
        const LineEntry e = splitEntry(line);
        entries.push_back(Entry{std::string(e.key),
                                e.value ? std::optional<Big5String>(Big5String(std::string(*e.value))) : std::nullopt});
    });
    return entries;
}

// The first matching key wins, in the text and in the copy. Both pass through returnedValue, so a
// value set with surrounding quotes reads back without them.
std::optional<Big5String> IniFile::lookUp(const Section& s, std::string_view key) const {
    if (s.owned != kNone) {
        for (const Entry& e : owned_[s.owned].entries) {
            if (e.value && sameName(e.key, key)) {
                return returnedValue(e.value->bytes());
            }
        }
        return std::nullopt;
    }
    std::optional<Big5String> found;
    bool done = false;
    forEachLine(text_, s.bodyBegin, s.bodyEnd, [&](std::string_view raw, std::size_t) {
        if (done) return;
        const std::string_view line = trimBlanks(raw);
        if (line.empty()) return;
        const LineEntry e = splitEntry(line);
        if (e.value && sameName(e.key, key)) {
            found = returnedValue(*e.value);
            done = true;
        }
    });
    return found;
}

std::optional<Big5String> IniFile::value(std::string_view section, std::string_view key) const {
    const std::uint32_t position = find(section);
    if (position == kNone) {
        return std::nullopt;
    }
    return lookUp(sections_[position], key);
}

// Reaches a section by its place in sectionNames, including later ones of a repeated name that
// value() cannot find; position must be below the section count.
std::optional<Big5String> IniFile::valueAt(std::size_t position, std::string_view key) const {
    return lookUp(sections_[position], key);
}

std::vector<std::string> IniFile::sectionNames() const {
    std::vector<std::string> names;
    names.reserve(sections_.size());
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        names.emplace_back(sectionName(i));
    }
    return names;
}

void IniFile::setValue(std::string_view section, std::string_view key, const Big5String& value) {
    std::uint32_t position = find(section);
    if (position == kNone) {
        owned_.push_back(OwnedSection{std::string(section), {}});
        Section s;
        s.owned = static_cast<std::uint32_t>(owned_.size() - 1);
        sections_.push_back(s);
        position = static_cast<std::uint32_t>(sections_.size() - 1);
        // The same bound as in rehash: an eighth section gives 18 > 16 and doubles the table. A
        // table of size 0 is built here by the first section added.
        if (2 * sections_.size() + 2 > slots_.size()) {
            rehash(sections_.size());
        } else {
            indexSection(position);
        }
    }
    Section& target = sections_[position];
    // Copied at the first change only; other sections keep using the text.
    if (target.owned == kNone) {
        owned_.push_back(OwnedSection{std::string(sectionName(position)), entriesOf(target.bodyBegin, target.bodyEnd)});
        target.owned = static_cast<std::uint32_t>(owned_.size() - 1);
    }
    for (Entry& e : owned_[target.owned].entries) {
        // Only the first match is replaced, the one lookUp returns; a new key goes to the end of
        // the section.
        if (e.value && sameName(e.key, key)) {
            e.value = value;
            return;
        }
    }
    owned_[target.owned].entries.push_back(Entry{std::string(key), value});
}

// Blank lines of the parsed text are dropped and lines end in CR LF, whatever breaks were read.
Big5String IniFile::text() const {
    std::string out;
    out.reserve(text_.size() + 64);
    if (byteOrderMark_) {
        out += kByteOrderMark;
    }
    auto putLine = [&out](std::string_view key, const std::optional<std::string_view>& value) {
        out += key;
        if (value) {
            out += '=';
            for (char c : *value) {
                // A line break inside a value would start a new line at the next reading, possibly
                // a new key or section.
                out += (c == '\r' || c == '\n') ? ' ' : c;
            }
        }
        out += "\r\n";
    };
    auto putBody = [&](std::uint32_t begin, std::uint32_t end) {
        forEachLine(text_, begin, end, [&](std::string_view raw, std::size_t) {
            const std::string_view line = trimBlanks(raw);
            if (line.empty()) return;
            const LineEntry e = splitEntry(line);
            putLine(e.key, e.value);
        });
    };
    putBody(0, preambleEnd_);
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        const Section& s = sections_[i];
        out += '[';
        out += sectionName(i);
        out += "]\r\n";
        if (s.owned == kNone) {
            putBody(s.bodyBegin, s.bodyEnd);
            continue;
        }
        for (const Entry& e : owned_[s.owned].entries) {
            putLine(e.key, e.value ? std::optional<std::string_view>(e.value->bytes()) : std::nullopt);
        }
    }
    // Bytes of a byte order mark that open a line of their own are data: an
    // empty line before them keeps the next reading from taking them for a mark.
    if (!byteOrderMark_ && out.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0) {
        // Dropping blank lines above can bring such bytes to the front of the output.
        out.insert(0, "\r\n");
    }
    return Big5String(std::move(out));
}

bool IniFile::write(const std::filesystem::path& path, std::string* error, bool privateFile) const {
    WriteOptions options;
    options.privateFile = privateFile;
    return writeFileAtomically(path, text().bytes(), options, error);
}

// Holds the lock from before the read until the end, so processes that all use update do not
// overwrite each other's changes. When change returns false, nothing is written and the result is
// still true.
bool IniFile::update(const std::filesystem::path& path, const std::function<bool(IniFile&)>& change, std::string* error,
                     std::size_t maxBytes, bool privateFile) {
    // The lock needs a file of its own: write renames a new file over path, and a lock on the
    // replaced file would no longer guard it.
    std::filesystem::path lockPath = path;
    lockPath += ".lock";
    FileLock lock;
    std::string reason;
    if (!lock.lock(lockPath, &reason)) {
        if (error) *error = "無法鎖定檔案 " + pathToUtf8(path) + ": " + reason;
        return false;
    }
    bool ok = true;
    std::optional<IniFile> ini = read(path, error, maxBytes);
    if (!ini) {
        ok = false;
    } else if (change(*ini)) {
        ok = ini->write(path, error, privateFile);
    }
    return ok;
}

}  // namespace kva::platform
