#include "app/recovery_file.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <system_error>

#include "casefile/case_file.h"
#include "model/entry_rules.h"
#include "model/main_screen.h"
#include "platform/atomic_file.h"
#include "platform/path_text.h"
#include "platform/paths.h"

namespace kva {

namespace {

constexpr std::string_view kMagic = "KVA recovery 1\r\n";
// Far above what four tabs of keyed work take, far below what would hurt.
constexpr std::size_t kMaxRecoveryBytes = std::size_t{64} << 20;

std::optional<CaseKind> kindOfKey(std::string_view key) {
    for (CaseKind k : kAllKinds) {
        if (key == KindKey(k)) {
            return k;
        }
    }
    return std::nullopt;
}

// Takes one CR LF line off the front of `rest`.
std::optional<std::string_view> takeLine(std::string_view& rest) {
    const std::size_t end = rest.find("\r\n");
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 2);
    return line;
}

// The order tabs are put back in: the Extension tab borrows the write-off
// grid, so the write-off tab, whose lines carry every column, comes after it.
int restoreRank(CaseKind kind) {
    switch (kind) {
        case CaseKind::Exemption: return 0;
        case CaseKind::Extension: return 1;
        case CaseKind::UseChange: return 2;
        case CaseKind::WriteOff: return 3;
    }
    return 4;
}

}  // namespace

std::filesystem::path recoveryFilePath() {
    return platform::stateDirectory() / "recovery.kvr";
}

std::filesystem::path RecoverySlot::slotFile(const std::filesystem::path& first, int n) {
    if (n <= 1) {
        return first;
    }
    std::filesystem::path file = first;
    file.replace_filename(first.stem().string() + "-" + std::to_string(n) + first.extension().string());
    return file;
}

namespace {

std::filesystem::path lockFileOf(const std::filesystem::path& file) {
    return file.string() + ".lock";
}

bool present(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::symlink_status(file, ec).type() != std::filesystem::file_type::not_found;
}

}  // namespace

bool RecoverySlot::claim(const std::filesystem::path& first, std::string* error) {
    first_ = first;
    file_.clear();
    const std::filesystem::path folder = first.parent_path();
    if (!folder.empty()) {
        if (!platform::createPrivateFolders(folder, error)) {
            return false;
        }
        if (const std::optional<std::string> problem = platform::privacyProblem(folder)) {
            if (error) *error = *problem;
            return false;
        }
    }
    std::string why;
    for (int n = 1; n <= kSlots; ++n) {
        const std::filesystem::path file = slotFile(first, n);
        bool held = false;
        if (lock_.tryLock(lockFileOf(file), held, &why)) {
            file_ = file;
            return true;
        }
        if (!held) {
            break;  // the lock file itself cannot be made: no slot will do
        }
    }
    if (error) {
        *error = why.empty() ? "已有 " + std::to_string(kSlots) + " 個視窗在執行，本視窗不寫入復原檔"
                             : "無法鎖定復原檔: " + why;
    }
    return false;
}

std::optional<std::filesystem::path> RecoverySlot::takeLeftOver() {
    if (file_.empty()) {
        return std::nullopt;
    }
    if (present(file_)) {
        return file_;
    }
    for (int n = 1; n <= kSlots; ++n) {
        const std::filesystem::path file = slotFile(first_, n);
        if (file == file_ || !present(file)) {
            continue;
        }
        bool held = false;
        if (leftOverLock_.tryLock(lockFileOf(file), held)) {
            return file;
        }
    }
    return std::nullopt;
}

Recovery captureRecovery(const MainScreen& screen, const std::vector<CaseKind>& kinds) {
    Recovery r;
    r.shown = screen.currentKind();
    for (CaseKind k : kinds) {
        r.tabs.push_back({k, BuildCaseFile(screen.record(k), screen.gridFor(k)).bytes().bytes()});
    }
    return r;
}

std::string composeRecovery(const Recovery& recovery) {
    std::string out(kMagic);
    out += "shown ";
    out += KindKey(recovery.shown);
    out += "\r\n";
    for (const Recovery::Tab& t : recovery.tabs) {
        out += "tab ";
        out += KindKey(t.kind);
        out += ' ';
        out += std::to_string(t.caseFile.size());
        out += "\r\n";
        out += t.caseFile;
        out += "\r\n";
    }
    return out;
}

std::optional<Recovery> parseRecovery(std::string_view bytes) {
    if (bytes.substr(0, kMagic.size()) != kMagic) {
        return std::nullopt;
    }
    std::string_view rest = bytes.substr(kMagic.size());
    Recovery r;
    const std::optional<std::string_view> shown = takeLine(rest);
    if (!shown || shown->substr(0, 6) != "shown ") {
        return std::nullopt;
    }
    const std::optional<CaseKind> shownKind = kindOfKey(shown->substr(6));
    if (!shownKind) {
        return std::nullopt;
    }
    r.shown = *shownKind;
    while (!rest.empty()) {
        const std::optional<std::string_view> head = takeLine(rest);
        if (!head || head->substr(0, 4) != "tab ") {
            return std::nullopt;
        }
        const std::string_view fields = head->substr(4);
        const std::size_t blank = fields.find(' ');
        if (blank == std::string_view::npos) {
            return std::nullopt;
        }
        const std::optional<CaseKind> kind = kindOfKey(fields.substr(0, blank));
        std::size_t size = 0;
        const std::string_view number = fields.substr(blank + 1);
        const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), size);
        // Compared without adding to `size`: a size near the largest number would wrap.
        if (!kind || ec != std::errc() || end != number.data() + number.size() || size > rest.size() ||
            rest.size() - size < 2 || rest.substr(size, 2) != "\r\n") {
            return std::nullopt;
        }
        r.tabs.push_back({*kind, std::string(rest.substr(0, size))});
        rest.remove_prefix(size + 2);
    }
    return r;
}

RecoveryFound readRecoveryFile(const std::filesystem::path& path) {
    RecoveryFound found;
    std::error_code ec;
    if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found) {
        return found;
    }
    found.state = RecoveryFound::State::Unreadable;
    // What others could have written (or read) is not put back on the screen.
    for (const std::filesystem::path& p : {path.parent_path(), path}) {
        if (std::optional<std::string> problem = p.empty() ? std::nullopt : platform::privacyProblem(p)) {
            found.problem = std::move(*problem);
            return found;
        }
    }
    std::string bytes;
    if (!platform::readWholeFile(path, bytes, &found.problem, kMaxRecoveryBytes)) {
        return found;
    }
    std::optional<Recovery> recovery = parseRecovery(bytes);
    if (!recovery) {
        found.problem = "復原檔 " + platform::pathToUtf8(path) + " 的內容無法辨識";
        return found;
    }
    found.state = RecoveryFound::State::Readable;
    found.recovery = std::move(*recovery);
    return found;
}

std::optional<std::filesystem::path> setAsideRecovery(const std::filesystem::path& path, const LocalDateTime& now,
                                                      std::string* error) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", now.year % 10000, now.month % 100, now.day % 100,
                  now.hour % 100, now.minute % 100, now.second % 100);
    const std::filesystem::path base = path.string() + ".bad-" + stamp;
    for (int n = 1; n < 100; ++n) {
        const std::filesystem::path target =
            n == 1 ? base : std::filesystem::path(base.string() + "-" + std::to_string(n));
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(target, ec))) {
            continue;
        }
        std::filesystem::rename(path, target, ec);
        if (ec) {
            if (error) *error = "無法移動復原檔 " + platform::pathToUtf8(path) + ": " + ec.message();
            return std::nullopt;
        }
        return target;
    }
    if (error) *error = "無法移動復原檔 " + platform::pathToUtf8(path) + ": 已有太多同名的保留檔";
    return std::nullopt;
}

std::string setAsideMessage(const std::string& problem, const std::filesystem::path& keptAt) {
    return "上次未儲存的資料無法復原：" + problem + "。\n該檔已保留為 " + platform::pathToUtf8(keptAt) +
           "，未復原任何資料。";
}

bool restoreRecovery(MainScreen& screen, const Recovery& recovery) {
    std::vector<Recovery::Tab> tabs = recovery.tabs;
    std::stable_sort(tabs.begin(), tabs.end(), [](const Recovery::Tab& a, const Recovery::Tab& b) {
        return restoreRank(a.kind) < restoreRank(b.kind);
    });
    bool all = true;
    for (const Recovery::Tab& t : tabs) {
        screen.showTab(t.kind);
        ClearScreen(screen, t.kind);
        const std::optional<CaseFile> file = ParseCaseFile(t.kind, Big5String(t.caseFile));
        if (!file) {
            all = false;
            continue;
        }
        ApplyCaseFile(screen, *file);
    }
    screen.showTab(recovery.shown);
    return all;
}

bool storeRecovery(const std::filesystem::path& path, const Recovery& recovery, std::string* error) {
    std::error_code ec;
    if (recovery.tabs.empty()) {
        std::filesystem::remove(path, ec);
        return true;
    }
    // Keyed personal data: an owner-only file in an owner-only folder, from its first byte.
    const std::filesystem::path folder = path.parent_path();
    if (!folder.empty() && !platform::createPrivateFolders(folder, error)) {
        return false;
    }
    for (const std::filesystem::path& p : {folder, path}) {
        if (p.empty()) {
            continue;
        }
        if (const std::optional<std::string> problem = platform::privacyProblem(p)) {
            if (error) *error = *problem;
            return false;
        }
    }
    platform::WriteOptions options;
    options.privateFile = true;
    return platform::writeFileAtomically(path, composeRecovery(recovery), options, error);
}

}  // namespace kva
