/*
 * Keeps the keyed work of the main window in a file and puts it back at a later start. On the way
 * out captureRecovery copies the screen into a Recovery, composeRecovery turns that into text, and
 * storeRecovery writes it; on the way back readRecoveryFile checks and parses the file and
 * restoreRecovery replays it. RecoverySlot gives each running window a file of its own by means of
 * lock files, and claim must succeed before takeLeftOver can offer anything. Content that does not
 * parse is refused as a whole, and setAsideRecovery can rename such a file so that it is kept.
 */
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

// Both first lines must have the same length, because parseRecovery skips kMagic.size() bytes
// whichever of them it found.
constexpr std::string_view kMagic = "KVA recovery 2\r\n";
// What the first builds wrote: the tabs' case files alone.
constexpr std::string_view kMagicCaseFilesOnly = "KVA recovery 1\r\n";
// Far above what four tabs of keyed work take, far below what would hurt.
constexpr std::size_t kMaxRecoveryBytes = std::size_t{64} << 20;

// Compares with KindKey itself, the function composeRecovery writes with, so the names read and
// written cannot drift apart.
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
    // Without a CR LF nothing is taken and `rest` stays as it was. The line returned is a view
    // into the caller's bytes, which must outlive it.
    const std::size_t end = rest.find("\r\n");
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 2);
    return line;
}

// A whole number that fits, nothing else (no sign, no blank, no overflow).
template <typename T>
std::optional<T> number(std::string_view text) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so "12x" is caught by comparing
    // `end`. For a signed type it does take a minus: number<int>("-1") gives -1, which a control's
    // item index may be, while a size with a sign fails.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// Splits a line at its blanks.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    while (!line.empty()) {
        // Each single blank separates, so two in a row make an empty word. That changes the word
        // count by which parseRecovery recognises a line.
        const std::size_t blank = line.find(' ');
        out.push_back(line.substr(0, blank));
        if (blank == std::string_view::npos) {
            break;
        }
        line.remove_prefix(blank + 1);
    }
    return out;
}

// `size` bytes and their CR LF off the front of `rest`. Compared without
// adding to `size`: a size near the largest number would wrap.
std::optional<std::string_view> takeBytes(std::string_view& rest, std::size_t size) {
    // The first test must come first, since it keeps the subtraction in the second from wrapping.
    // With 7 bytes left and a size of 5, exactly 2 remain and they must be CR LF.
    if (size > rest.size() || rest.size() - size < 2 || rest.substr(size, 2) != "\r\n") {
        return std::nullopt;
    }
    const std::string_view bytes = rest.substr(0, size);
    rest.remove_prefix(size + 2);
    return bytes;
}

// The size in front lets the bytes hold blanks and line breaks without escaping: "AB" becomes "2",
// CR LF, "AB", CR LF. The size is added to the line already begun, so it is the last word of a
// "tab" or "control" line, and a line of its own for a grid cell.
void putBytes(std::string& out, std::string_view bytes) {
    out += std::to_string(bytes.size());
    out += "\r\n";
    out += bytes;
    out += "\r\n";
}

// A block "<size>\r\n<bytes>\r\n".
std::optional<std::string_view> takeBlock(std::string_view& rest) {
    const std::optional<std::string_view> head = takeLine(rest);
    const std::optional<std::size_t> size = head ? number<std::size_t>(*head) : std::nullopt;
    return size ? takeBytes(rest, *size) : std::nullopt;
}

// Together with kMaxProductLines this bounds how many cells a damaged "grid" line can make the
// parser ask for.
constexpr int kMaxGridColumns = 64;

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

// Number 1 is the given file itself; for "recovery.kvr" number 2 is "recovery-2.kvr" in the same
// folder.
std::filesystem::path RecoverySlot::slotFile(const std::filesystem::path& first, int n) {
    if (n <= 1) {
        return first;
    }
    std::filesystem::path file = first;
    file.replace_filename(first.stem().string() + "-" + std::to_string(n) + first.extension().string());
    return file;
}

namespace {

// The lock is a file beside the data, so the data file can be renamed or removed while its slot
// stays locked.
std::filesystem::path lockFileOf(const std::filesystem::path& file) {
    return file.string() + ".lock";
}

// The link itself is looked at, not its target, so a dangling link counts as present. So does a
// path whose status cannot be read, as its type is then not `not_found`.
bool present(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::symlink_status(file, ec).type() != std::filesystem::file_type::not_found;
}

}  // namespace

// Walks the slots from the first and keeps the first lock it gets. `file_` is cleared at the start
// and set only on success, so after a failed claim takeLeftOver returns nothing.
bool RecoverySlot::claim(const std::filesystem::path& first, std::string* error) {
    first_ = first;
    file_.clear();
    const std::filesystem::path folder = first.parent_path();
    if (!folder.empty()) {
        // The folder is made and checked before any lock is tried, because the lock files lie in
        // it.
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
    // `why` picks the message: empty stands for every slot being in use, otherwise it carries the
    // reason the lock could not be made.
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
    // The slot's own file comes first and needs no further lock, since claim already holds it.
    if (present(file_)) {
        return file_;
    }
    for (int n = 1; n <= kSlots; ++n) {
        const std::filesystem::path file = slotFile(first_, n);
        if (file == file_ || !present(file)) {
            continue;
        }
        bool held = false;
        // A file whose lock can be had belongs to no window still holding it, so its work was left
        // behind. The lock is kept in a member, not a local, so it can last beyond this call while
        // the file is being used.
        if (leftOverLock_.tryLock(lockFileOf(file), held)) {
            return file;
        }
    }
    return std::nullopt;
}

// Each tab is kept twice, as its case file and as the state of its controls, because
// restoreRecovery loads the first and then sets the second over it.
Recovery captureRecovery(const MainScreen& screen, const std::vector<CaseKind>& kinds) {
    Recovery r;
    r.shown = screen.currentKind();
    std::vector<GridKind> grids;
    for (CaseKind k : kinds) {
        Recovery::Tab tab{k, BuildCaseFile(screen.record(k), screen.gridFor(k)).bytes().bytes(), {}};
        for (const ControlInfo& info : controlsOn(k)) {
            const ControlState& st = screen.state(info.control);
            tab.controls.push_back({info.control, st.text.bytes(), st.itemIndex, st.checked});
        }
        r.tabs.push_back(std::move(tab));
        // Tabs can share a grid, so each grid is noted once; otherwise its rows would be stored
        // and put back twice.
        if (std::find(grids.begin(), grids.end(), MainScreen::gridOf(k)) == grids.end()) {
            grids.push_back(MainScreen::gridOf(k));
        }
    }
    for (GridKind g : grids) {
        Recovery::Grid grid{g, {}};
        const ProductGrid& shown = screen.grid(g);
        for (int row = 1; row <= shown.dataRowCount(); ++row) {
            std::vector<std::string> cells;
            for (const Big5String& cell : shown.dataRow(row)) {
                cells.push_back(cell.bytes());
            }
            grid.rows.push_back(std::move(cells));
        }
        r.grids.push_back(std::move(grid));
    }
    // Without a tab the Recovery stays without windows and grids too, and storeRecovery takes the
    // lack of tabs as the order to remove the file.
    if (!kinds.empty()) {
        r.windows = {screen.window(ProductWindowId::FormDetail), screen.window(ProductWindowId::NewDetail)};
    }
    return r;
}

std::string composeRecovery(const Recovery& recovery) {
    // The parser tells lines apart by their first word and their number of words, so the names
    // from KindKey and controlName must hold no blank, and a field added to a line must be added
    // to the count there.
    std::string out(kMagic);
    out += "shown ";
    out += KindKey(recovery.shown);
    out += "\r\n";
    for (const Recovery::Tab& t : recovery.tabs) {
        out += "tab ";
        out += KindKey(t.kind);
        out += ' ';
        putBytes(out, t.caseFile);
        for (const Recovery::Shown& c : t.controls) {
            out += "control ";
            out += controlName(c.control);
            // With the size added by putBytes the line has five words: "control", the name, the
            // item index, 1 or 0 for checked, and the size of the text.
            out += ' ' + std::to_string(c.itemIndex) + (c.checked ? " 1 " : " 0 ");
            putBytes(out, c.text);
        }
    }
    for (const Recovery::Grid& g : recovery.grids) {
        // The first row sets the width for all: shorter rows are filled up with empty cells and
        // longer ones cut. The parser needs this, as it reads exactly rows times columns blocks. A
        // grid without rows is written with 0 and 0.
        const std::size_t columns = g.rows.empty() ? 0 : g.rows.front().size();
        out += "grid " + std::to_string(static_cast<int>(g.kind)) + ' ' + std::to_string(g.rows.size()) + ' ' +
               std::to_string(columns) + "\r\n";
        for (const std::vector<std::string>& row : g.rows) {
            for (std::size_t c = 0; c < columns; ++c) {
                putBytes(out, c < row.size() ? row[c] : std::string());
            }
        }
    }
    for (const ProductWindowState& w : recovery.windows) {
        out += "window " + std::to_string(static_cast<int>(w.id)) + ' ' +
               std::to_string(static_cast<int>(w.visibleGrid)) + ' ';
        // One digit for each button, without blanks, so the whole set is a single word whose
        // length the parser can check.
        for (bool on : w.enabled) {
            out += on ? '1' : '0';
        }
        out += "\r\n";
    }
    return out;
}

std::optional<Recovery> parseRecovery(std::string_view bytes) {
    // substr shortens its count to what is there, so input shorter than the first line simply
    // compares unequal and is refused.
    const bool caseFilesOnly = bytes.substr(0, kMagicCaseFilesOnly.size()) == kMagicCaseFilesOnly;
    if (!caseFilesOnly && bytes.substr(0, kMagic.size()) != kMagic) {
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
        if (!head) {
            return std::nullopt;
        }
        const std::vector<std::string_view> w = words(*head);
        if (w.size() == 3 && w[0] == "tab") {
            const std::optional<CaseKind> kind = kindOfKey(w[1]);
            const std::optional<std::size_t> size = number<std::size_t>(w[2]);
            const std::optional<std::string_view> file = size ? takeBytes(rest, *size) : std::nullopt;
            if (!kind || !file) {
                return std::nullopt;
            }
            r.tabs.push_back({*kind, std::string(*file), {}});
        } else if (!caseFilesOnly && w.size() == 5 && w[0] == "control" && !r.tabs.empty()) {
            // A control line has no tab of its own: it belongs to the last tab read and is refused
            // when controlInfo places the control on another tab.
            const std::optional<Control> control = controlFromName(w[1]);
            const std::optional<int> item = number<int>(w[2]);
            const std::optional<std::size_t> size = number<std::size_t>(w[4]);
            const std::optional<std::string_view> text = size ? takeBytes(rest, *size) : std::nullopt;
            if (!control || controlInfo(*control).tab != r.tabs.back().kind || !item || *item < -1 || *item > 1 ||
                (w[3] != "0" && w[3] != "1") || !text) {
                return std::nullopt;
            }
            r.tabs.back().controls.push_back({*control, std::string(*text), *item, w[3] == "1"});
        } else if (!caseFilesOnly && w.size() == 4 && w[0] == "grid") {
            const std::optional<int> kind = number<int>(w[1]);
            const std::optional<std::size_t> rows = number<std::size_t>(w[2]);
            const std::optional<std::size_t> columns = number<std::size_t>(w[3]);
            // Both limits are checked before anything is read, and the kind before it is cast to
            // GridKind. Rows without columns are refused, since they would add empty rows for
            // which the file holds no data.
            if (!kind || *kind < 0 || *kind > 2 || !rows || *rows > static_cast<std::size_t>(kMaxProductLines) ||
                !columns || *columns > static_cast<std::size_t>(kMaxGridColumns) || (*rows > 0 && *columns == 0)) {
                return std::nullopt;
            }
            Recovery::Grid grid{static_cast<GridKind>(*kind), {}};
            for (std::size_t row = 0; row < *rows; ++row) {
                std::vector<std::string> cells;
                for (std::size_t c = 0; c < *columns; ++c) {
                    const std::optional<std::string_view> cell = takeBlock(rest);
                    if (!cell) {
                        return std::nullopt;
                    }
                    cells.emplace_back(*cell);
                }
                grid.rows.push_back(std::move(cells));
            }
            r.grids.push_back(std::move(grid));
        } else if (!caseFilesOnly && w.size() == 4 && w[0] == "window" && w[3].size() == kProductButtonCount) {
            const std::optional<int> id = number<int>(w[1]);
            const std::optional<int> visible = number<int>(w[2]);
            // The numbers are checked before the casts below, so no ProductWindowId or GridKind
            // arises that the rest of the program does not expect.
            if (!id || *id < 0 || *id > 1 || !visible || *visible < 0 || *visible > 2) {
                return std::nullopt;
            }
            ProductWindowState state{static_cast<ProductWindowId>(*id), {}, static_cast<GridKind>(*visible)};
            for (std::size_t b = 0; b < kProductButtonCount; ++b) {
                if (w[3][b] != '0' && w[3][b] != '1') {
                    return std::nullopt;
                }
                state.enabled[b] = w[3][b] == '1';
            }
            r.windows.push_back(state);
        } else {
            // An unknown line cannot just be skipped: bytes of unknown length may follow it, and
            // the next line could not be found reliably.
            return std::nullopt;
        }
    }
    return r;
}

RecoveryFound readRecoveryFile(const std::filesystem::path& path) {
    RecoveryFound found;
    std::error_code ec;
    // Only a path that does not exist at all returns here, with `found` as it was created; a
    // dangling link goes on to the checks below.
    if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found) {
        return found;
    }
    // Set before the checks, so each early return below already reports the file as unreadable;
    // only a complete parse changes it.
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

// Renames the file to a free name made from the time: "recovery.kvr" at 07:08:09 on 2024-03-05
// becomes "recovery.kvr.bad-20240305070809", and the next in the same second gets "-2", up to
// "-99".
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
        // A rename can replace an existing file, so a name in use, even by a dangling link, is
        // passed over to spare what was kept earlier.
        if (std::filesystem::exists(std::filesystem::symlink_status(target, ec))) {
            continue;
        }
        std::filesystem::rename(path, target, ec);
        // A failed rename ends the search at once; further numbers are tried only for names
        // already taken.
        if (ec) {
            if (error) *error = "無法移動復原檔 " + platform::pathToUtf8(path) + ": " + ec.message();
            return std::nullopt;
        }
        return target;
    }
    if (error) *error = "無法移動復原檔 " + platform::pathToUtf8(path) + ": 已有太多同名的保留檔";
    return std::nullopt;
}

// `problem` lands in the middle of a sentence and is followed by a full stop, so it should come
// without one.
std::string setAsideMessage(const std::string& problem, const std::filesystem::path& keptAt) {
    return "上次未儲存的資料無法復原：" + problem + "。\n該檔已保留為 " + platform::pathToUtf8(keptAt) +
           "，未復原任何資料。";
}

namespace {

// A control back to what was shown, as the user would set it; nothing runs
// when it already is.
void restoreShown(MainScreen& screen, const Recovery::Shown& c) {
    // The control's type decides which of the three stored values counts; the other two are
    // ignored.
    switch (controlInfo(c.control).type) {
        case ControlType::Edit:
        case ControlType::MaskEdit:
        case ControlType::Memo: screen.setText(c.control, Big5String(c.text)); break;
        case ControlType::RadioGroup: screen.setItemIndex(c.control, c.itemIndex); break;
        case ControlType::CheckBox:
        case ControlType::RadioButton: screen.setChecked(c.control, c.checked); break;
    }
}

}  // namespace

// Replays the tabs one after another, then the grids, then the product windows, each step setting
// its state over what the earlier ones left. The result is false when a tab's case file did not
// parse; the rest is restored all the same.
bool restoreRecovery(MainScreen& screen, const Recovery& recovery) {
    // A copy is sorted, so the caller's Recovery keeps its order.
    std::vector<Recovery::Tab> tabs = recovery.tabs;
    std::stable_sort(tabs.begin(), tabs.end(), [](const Recovery::Tab& a, const Recovery::Tab& b) {
        return restoreRank(a.kind) < restoreRank(b.kind);
    });
    bool all = true;
    for (const Recovery::Tab& t : tabs) {
        screen.showTab(t.kind);
        // Clearing comes before parsing, so a tab whose case file fails is left cleared, and its
        // stored controls are not applied either.
        ClearScreen(screen, t.kind);
        const std::optional<CaseFile> file = ParseCaseFile(t.kind, Big5String(t.caseFile));
        if (!file) {
            all = false;
            continue;
        }
        ApplyCaseFile(screen, *file);
        // The controls come after the case file, so that what was shown has the last word over
        // what the file set.
        for (const Recovery::Shown& c : t.controls) {
            restoreShown(screen, c);
        }
    }
    // The grids wait until all tabs are done, so that no later tab can alter the rows put back
    // here.
    for (const Recovery::Grid& g : recovery.grids) {
        ProductGrid& grid = screen.grid(g.kind);
        std::vector<ProductGrid::Row> rows;
        for (const std::vector<std::string>& cells : g.rows) {
            // The row takes the width of the grid as it is now: with 5 columns and 3 stored cells
            // the last two stay empty, and surplus cells are dropped.
            ProductGrid::Row row(static_cast<std::size_t>(grid.columnCount()));
            for (std::size_t c = 0; c < row.size() && c < cells.size(); ++c) {
                row[c] = Big5String(cells[c]);
            }
            rows.push_back(std::move(row));
        }
        // A stored grid without rows changes nothing, so whatever the tabs loaded stays.
        if (!rows.empty()) {
            grid.replaceDataRows(std::move(rows));
        }
    }
    for (const ProductWindowState& w : recovery.windows) {
        screen.window(w.id).enabled = w.enabled;
        screen.window(w.id).visibleGrid = w.visibleGrid;
        // Announced only after both fields are set, so that nobody told of the change sees one new
        // and one old.
        screen.windowChanged(w.id);
    }
    // The loop above left the last restored tab in front, so the tab the user had open is shown at
    // the very end.
    screen.showTab(recovery.shown);
    return all;
}

bool storeRecovery(const std::filesystem::path& path, const Recovery& recovery, std::string* error) {
    std::error_code ec;
    // No tabs means there is nothing to recover, and an older file would bring back outdated work.
    // A failed removal is not reported: the result is true either way.
    if (recovery.tabs.empty()) {
        std::filesystem::remove(path, ec);
        return true;
    }
    // Keyed personal data: an owner-only file in an owner-only folder, from its first byte.
    const std::filesystem::path folder = path.parent_path();
    if (!folder.empty() && !platform::createPrivateFolders(folder, error)) {
        return false;
    }
    // Folder and file are both checked before anything is composed or written, so a refusal leaves
    // an existing recovery file as it was.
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
