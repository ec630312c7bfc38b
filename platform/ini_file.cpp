#include "platform/ini_file.h"

#include <system_error>

#include "platform/atomic_file.h"
#include "platform/file_lock.h"

namespace kva::platform {

namespace {

// The Windows functions return at most 2047 bytes of a value (a 2048-byte
// buffer with its terminator).
constexpr std::size_t kMaxValueBytes = 2047;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Section and key names match without regard to letter case; only ASCII
// letters fold, so Big5 bytes compare as they are.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Lines at CR LF, LF CR, CR or LF; a final line without a break counts.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(text.substr(start, i - start));
            const char other = c == '\r' ? '\n' : '\r';
            i += (i + 1 < text.size() && text[i + 1] == other) ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) {
        lines.push_back(text.substr(start));
    }
    return lines;
}

std::string folded(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace

std::optional<IniFile> IniFile::read(const std::filesystem::path& path, std::string* error) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        return IniFile();
    }
    std::string bytes;
    if (!readWholeFile(path, bytes, error)) {
        return std::nullopt;
    }
    return parse(Big5String(std::move(bytes)));
}

IniFile IniFile::parse(const Big5String& text) {
    IniFile ini;
    for (std::string_view raw : splitLines(text.bytes())) {
        const std::string_view line = trimBlanks(raw);
        if (line.empty()) {
            continue;
        }
        if (line.front() == '[') {
            std::string_view name = line.substr(1);
            const std::size_t close = name.find(']');
            if (close != std::string_view::npos) {
                name = name.substr(0, close);
            }
            Section s;
            s.name = std::string(trimBlanks(name));
            ini.addSection(std::move(s));
            continue;
        }
        if (ini.sections_.empty()) {
            Section s;
            s.hasHeader = false;
            ini.sections_.push_back(std::move(s));
        }
        Entry e;
        const std::size_t eq = line.find('=');
        if (line.front() != ';' && eq != std::string_view::npos) {
            e.key = std::string(trimBlanks(line.substr(0, eq)));
            e.value = Big5String(std::string(trimBlanks(line.substr(eq + 1))));
        } else {
            e.key = std::string(line);
        }
        ini.sections_.back().entries.push_back(std::move(e));
    }
    return ini;
}

void IniFile::addSection(Section section) {
    if (section.hasHeader) {
        index_.try_emplace(folded(section.name), sections_.size());
    }
    sections_.push_back(std::move(section));
}

const IniFile::Section* IniFile::findSection(std::string_view name) const {
    const auto it = index_.find(folded(name));
    return it == index_.end() ? nullptr : &sections_[it->second];
}

IniFile::Section* IniFile::findSection(std::string_view name) {
    const auto it = index_.find(folded(name));
    return it == index_.end() ? nullptr : &sections_[it->second];
}

std::optional<Big5String> IniFile::value(std::string_view section, std::string_view key) const {
    const Section* s = findSection(section);
    if (!s) {
        return std::nullopt;
    }
    for (const Entry& e : s->entries) {
        if (!e.value || !sameName(e.key, key)) {
            continue;
        }
        std::string_view v = trimBlanks(e.value->bytes());
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
            v = v.substr(1, v.size() - 2);
        }
        return big5::cutLeft(Big5String(std::string(v)), kMaxValueBytes);
    }
    return std::nullopt;
}

std::vector<std::string> IniFile::sectionNames() const {
    std::vector<std::string> names;
    for (const Section& s : sections_) {
        if (s.hasHeader) {
            names.push_back(s.name);
        }
    }
    return names;
}

void IniFile::setValue(std::string_view section, std::string_view key, const Big5String& value) {
    Section* target = findSection(section);
    if (!target) {
        Section s;
        s.name = std::string(section);
        addSection(std::move(s));
        target = &sections_.back();
    }
    for (Entry& e : target->entries) {
        if (e.value && sameName(e.key, key)) {
            e.value = value;
            return;
        }
    }
    target->entries.push_back(Entry{std::string(key), value});
}

Big5String IniFile::text() const {
    std::string out;
    for (const Section& s : sections_) {
        if (s.hasHeader) {
            out += '[';
            out += s.name;
            out += "]\r\n";
        }
        for (const Entry& e : s.entries) {
            out += e.key;
            if (e.value) {
                out += '=';
                for (char c : e.value->bytes()) {
                    out += (c == '\r' || c == '\n') ? ' ' : c;
                }
            }
            out += "\r\n";
        }
    }
    return Big5String(std::move(out));
}

bool IniFile::write(const std::filesystem::path& path, std::string* error) const {
    return writeFileAtomically(path, text().bytes(), error);
}

bool IniFile::update(const std::filesystem::path& path, const std::function<bool(IniFile&)>& change,
                     std::string* error) {
    std::filesystem::path lockPath = path;
    lockPath += ".lock";
    FileLock lock;
    if (!lock.lock(lockPath, error)) {
        return false;
    }
    bool ok = true;
    std::optional<IniFile> ini = read(path, error);
    if (!ini) {
        ok = false;
    } else if (change(*ini)) {
        ok = ini->write(path, error);
    }
    return ok;
}

}  // namespace kva::platform
