#pragma once
// The recovery file: keyed work that survives a crash, a kill or a power cut.
// While a tab holds unsaved changes the window writes each such tab in its
// case-file format, with the tab that was shown, atomically to one file in the
// per-user state folder; the next start offers to put it back through the
// load path. A save, or a close that keeps nothing, removes it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "model/case_kind.h"
#include "model/controls.h"
#include "model/product_grid.h"
#include "model/product_window_state.h"
#include "platform/file_lock.h"

namespace kva {

class MainScreen;

/// The question asked at start when a recovery file is found.
inline constexpr const char* kRecoveryQuestion = "上次未儲存的資料已找到，是否復原？";

struct Recovery {
    CaseKind shown = CaseKind::Exemption;
    /// A control as it was shown: what a save does not write (受理單位, the
    /// reason as keyed) comes back from here.
    struct Shown {
        Control control;
        std::string text;
        int itemIndex = 0;
        bool checked = false;
    };
    struct Tab {
        CaseKind kind;
        std::string caseFile;  ///< the bytes a save of the tab would write
        std::vector<Shown> controls;
    };
    std::vector<Tab> tabs;
    /// The product grids of the tabs, every cell of every data row.
    struct Grid {
        GridKind kind;
        std::vector<std::vector<std::string>> rows;
    };
    std::vector<Grid> grids;
    /// The product windows' button states and shown grids.
    std::vector<ProductWindowState> windows;
};

/// recovery.kvr in the per-user state folder: the first window's file.
std::filesystem::path recoveryFilePath();

/// The recovery file of one running window. Each window holds its own: the
/// first of recovery.kvr, recovery-2.kvr, ... that no running window holds,
/// held by a lock on "<file>.lock" for as long as this object lives (the
/// system drops it when the process dies, however it dies). A file whose lock
/// no one holds was left by a window that is gone: that one may be offered;
/// a running window's never is.
class RecoverySlot {
public:
    static constexpr int kSlots = 16;

    /// The file of slot `n` (1 to kSlots) beside `first`.
    static std::filesystem::path slotFile(const std::filesystem::path& first, int n);

    /// Takes the first free slot (the folder is made, owner-only, when
    /// missing). False with `error` (UTF-8) when there is none or the folder
    /// cannot be used.
    bool claim(const std::filesystem::path& first, std::string* error = nullptr);
    /// This window's file; empty before a claim succeeded.
    const std::filesystem::path& file() const { return file_; }

    /// A file left by a window that is gone, for this one to offer: its own
    /// slot's file when there is one, else another slot's whose lock is free
    /// (that lock is then held, so no other start offers it at once, until
    /// releaseLeftOver()). Nothing when there is none.
    std::optional<std::filesystem::path> takeLeftOver();
    void releaseLeftOver() { leftOverLock_.unlock(); }

private:
    std::filesystem::path first_;
    std::filesystem::path file_;
    platform::FileLock lock_;
    platform::FileLock leftOverLock_;
};

/// The tabs `kinds` of the screen as the save would write them, each with its
/// controls as shown, their product grids whole, the product windows' states
/// and the tab shown.
Recovery captureRecovery(const MainScreen& screen, const std::vector<CaseKind>& kinds);

/// The file's bytes, and back; nothing when the bytes are not a recovery file.
std::string composeRecovery(const Recovery& recovery);
std::optional<Recovery> parseRecovery(std::string_view bytes);

/// What a start finds at the recovery file's place.
struct RecoveryFound {
    enum class State {
        None,        ///< no file
        Readable,    ///< `recovery` holds it
        Unreadable,  ///< a file that cannot be used (not understood, or not
                     ///< private to this user); `problem` says why (UTF-8)
    };
    State state = State::None;
    Recovery recovery;
    std::string problem;
};
RecoveryFound readRecoveryFile(const std::filesystem::path& path);

/// Moves a recovery file that cannot be used out of the way, to
/// "<name>.bad-YYYYMMDDHHMMSS" beside it (a number added when that name is
/// taken), so the next start does not meet it again and nothing keyed is lost.
/// The new path, or nothing with `error` (UTF-8).
std::optional<std::filesystem::path> setAsideRecovery(const std::filesystem::path& path, const LocalDateTime& now,
                                                      std::string* error = nullptr);

/// What the user is told when the recovery file was set aside (UTF-8).
std::string setAsideMessage(const std::string& problem, const std::filesystem::path& keptAt);

/// Puts the tabs back as the load command reads a file (the tab cleared, the
/// file checked, then its fields set in file order), then every control that
/// still differs from what was shown, the grids and the product windows'
/// buttons, then shows the tab that was shown. False when a tab's case file is not readable; the others are
/// still put back.
bool restoreRecovery(MainScreen& screen, const Recovery& recovery);

/// Writes the file atomically, owner-only (0600) in an owner-only folder (0700)
/// from its first byte; removes it when `recovery` holds no tab. A file or
/// folder that belongs to another user or is open to others is not used.
/// False with a message (UTF-8) on failure.
bool storeRecovery(const std::filesystem::path& path, const Recovery& recovery, std::string* error = nullptr);

}  // namespace kva
