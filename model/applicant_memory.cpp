#include "model/applicant_memory.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "common/text_helpers.h"
#include "model/controls.h"
#include "model/main_screen.h"
#include "platform/atomic_file.h"
#include "platform/ini_file.h"
#include "platform/path_text.h"
#include "platform/paths.h"

namespace kva {

namespace {

using platform::IniFile;

constexpr std::string_view kBasicInfo = "BasicInfo";
constexpr std::string_view kTotal = "Total";
constexpr std::string_view kEntryPrefix = "APPLY_DATA";

// The five fields an entry holds, in the order of its keys (kKeys).
constexpr Field kApplicantFields[] = {Field::ApplicantName, Field::ApplicantAddress, Field::ApplicantPhone,
                                      Field::ApplicantId, Field::ContactPerson};

constexpr const char* kKeys[] = {"NAME", "ADDR", "TEL", "ID", "Connect"};

std::string entrySection(long long i) {
    return std::string(kEntryPrefix) + std::to_string(i);
}

// Blanks and control characters (every byte up to the blank) off both ends. A
// Big5 trail byte is never below 0x40, so no character is cut.
Big5String trimmed(const Big5String& text) {
    const std::string& s = text.bytes();
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 0x20) ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 0x20) --e;
    return Big5String(s.substr(b, e - b));
}

// "Total" as a count: a decimal whole number, a missing key counting as 0.
// Nothing when it is not one (or is negative, which no store ever writes).
std::optional<long long> parseTotal(const std::optional<Big5String>& value) {
    if (!value) {
        return 0;
    }
    std::string_view s = value->bytes();
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || s.size() > 18) {
        return std::nullopt;
    }
    long long n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        n = n * 10 + (c - '0');
    }
    if (negative && n != 0) {
        return std::nullopt;
    }
    return n;
}

std::string badTotalMessage(const std::filesystem::path& path, const std::optional<Big5String>& value) {
    return "申請人資料檔 " + platform::pathToUtf8(path) + " 的 Total 值 '" +
           ExcerptForMessage(value.value_or(Big5String())) + "' 不是有效的整數值,無法使用申請人資料!!";
}

// The largest Total a store writes: parseTotal takes at most 18 digits.
constexpr long long kMaxTotal = 999999999999999999;

// The entry number n of a section named "APPLY_DATA<n>" (letter case aside, n
// in decimal without leading zeros, as the store writes it); nothing for any
// other name.
std::optional<long long> entryNumber(std::string_view name) {
    if (name.size() <= kEntryPrefix.size() || name.size() > kEntryPrefix.size() + 18) return std::nullopt;
    for (std::size_t i = 0; i < kEntryPrefix.size(); ++i) {
        const char c = name[i];
        const char up = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        if (up != kEntryPrefix[i]) return std::nullopt;
    }
    if (name[kEntryPrefix.size()] == '0') return std::nullopt;
    long long n = 0;
    for (std::size_t i = kEntryPrefix.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return std::nullopt;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

// The entry sections the file holds, as (number, position), ascending by
// number, the first section of a number only.
std::vector<std::pair<long long, std::size_t>> entrySections(const IniFile& ini) {
    std::vector<std::pair<long long, std::size_t>> found;
    for (std::size_t i = 0; i < ini.sectionCount(); ++i) {
        if (const std::optional<long long> n = entryNumber(ini.sectionName(i))) {
            found.emplace_back(*n, i);
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    found.erase(
        std::unique(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
        found.end());
    return found;
}

// The first entry 1..total whose ID equals `id`. An entry whose section is
// missing reads as empty values, so it matches an empty ID. Only the sections
// the file holds are visited, whatever "Total" claims: the first gap in their
// numbers is the first missing entry.
std::optional<long long> findEntry(const IniFile& ini, long long total, const Big5String& id) {
    long long expected = 1;  // the lowest number not yet seen
    for (const auto& [n, position] : entrySections(ini)) {
        if (n > total) break;
        if (id.empty() && n > expected) return expected;
        if (ini.valueAt(position, "ID").value_or(Big5String()) == id) return n;
        expected = n + 1;
    }
    if (id.empty() && expected <= total) return expected;
    return std::nullopt;
}

// The number a new entry takes: Total + 1, or, when a section of that number is
// already there (written by another program, or left over when Total was
// lost), the first number above Total that no section holds, so that no
// stored applicant is ever written over. Nothing when it would pass kMaxTotal.
std::optional<long long> newEntryNumber(const IniFile& ini, long long total) {
    long long next = total + 1;
    for (const auto& [n, position] : entrySections(ini)) {
        if (n < next) continue;
        if (n > next) break;
        ++next;
    }
    if (next > kMaxTotal) return std::nullopt;
    return next;
}

}  // namespace

std::filesystem::path ApplicantIniPath() {
    return platform::windowsDirectory() / "VEXAAPP.ini";
}

ApplicantMemory::ApplicantMemory(std::filesystem::path iniPath) : path_(std::move(iniPath)) {}

bool ApplicantMemory::load(MainScreen& screen, CaseKind kind) const {
    std::string error;
    const std::optional<IniFile> ini = IniFile::read(path_, &error);
    if (!ini) {
        screen.prompts().error("無法讀取申請人資料: " + error);
        return false;
    }
    const std::optional<Big5String> totalText = ini->value(kBasicInfo, kTotal);
    const std::optional<long long> total = parseTotal(totalText);
    if (!total) {
        screen.prompts().error(badTotalMessage(path_, totalText));
        return false;
    }
    if (*total == 0) {
        return true;
    }
    const std::optional<long long> entry = findEntry(*ini, *total, screen.text(kind, Field::ApplicantId));
    if (!entry) {
        return true;
    }
    const std::string section = entrySection(*entry);
    // Read all five first: filling the ID box may run the look-up again (it
    // does nothing, the ID being the same), and the values must come from this entry.
    Big5String values[5];
    for (int k = 0; k < 5; ++k) {
        values[k] = ini->value(section, kKeys[k]).value_or(Big5String());
    }
    for (int k = 0; k < 5; ++k) {
        screen.setText(kind, kApplicantFields[k], values[k]);
    }
    return true;
}

bool ApplicantMemory::save(MainScreen& screen, CaseKind kind) const {
    const Big5String id = screen.text(kind, Field::ApplicantId);
    Big5String values[5];
    for (int k = 0; k < 5; ++k) {
        values[k] = trimmed(screen.text(kind, kApplicantFields[k]));
    }

    // The memory holds personal data: its folder and files are the user's alone.
    if (path_.has_parent_path()) {
        platform::createPrivateFolders(path_.parent_path());
    }
    std::string fault;
    std::string error;
    const bool ok = IniFile::update(
        path_,
        [&](IniFile& ini) {
            const std::optional<Big5String> totalText = ini.value(kBasicInfo, kTotal);
            const std::optional<long long> total = parseTotal(totalText);
            if (!total) {
                fault = badTotalMessage(path_, totalText);
                return false;
            }
            std::optional<long long> entry = findEntry(ini, *total, id);
            if (!entry && !id.empty()) {
                // A section above Total that holds the ID (another program's, or
                // Total was lost) is the applicant's: updated, and Total raised to
                // cover it, so the look-up finds this store and not an older one.
                entry = findEntry(ini, kMaxTotal, id);
                if (entry) {
                    ini.setValue(kBasicInfo, kTotal, Big5String::ascii(std::to_string(*entry)));
                }
            }
            if (!entry) {
                entry = newEntryNumber(ini, *total);
                if (!entry) {
                    fault = "申請人資料檔 " + platform::pathToUtf8(path_) + " 的 Total 值 '" + std::to_string(*total) +
                            "' 已達上限,無法再新增申請人資料!!";
                    return false;
                }
                ini.setValue(kBasicInfo, kTotal, Big5String::ascii(std::to_string(*entry)));
            }
            const std::string section = entrySection(*entry);
            for (int k = 0; k < 5; ++k) {
                ini.setValue(section, kKeys[k], values[k]);
            }
            return true;
        },
        &error, IniFile::kDefaultMaxBytes, true);
    if (!fault.empty()) {
        screen.prompts().error(fault);
        return false;
    }
    if (!ok) {
        screen.prompts().error("無法儲存申請人資料: " + error);
        return false;
    }
    return true;
}

void LoadApplicant(MainScreen& screen, CaseKind kind) {
    if (const ApplicantMemory* memory = screen.memory()) {
        memory->load(screen, kind);
    }
}

bool SaveApplicant(MainScreen& screen, CaseKind kind) {
    if (const ApplicantMemory* memory = screen.memory()) {
        return memory->save(screen, kind);
    }
    return true;
}

}  // namespace kva
