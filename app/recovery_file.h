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

namespace kva {

class MainScreen;

/// The question asked at start when a recovery file is found.
inline constexpr const char* kRecoveryQuestion = "上次未儲存的資料已找到，是否復原？";

struct Recovery {
    CaseKind shown = CaseKind::Exemption;
    struct Tab {
        CaseKind kind;
        std::string caseFile;  ///< the bytes a save of the tab would write
    };
    std::vector<Tab> tabs;
};

/// recovery.kvr in the per-user state folder.
std::filesystem::path recoveryFilePath();

/// The tabs `kinds` of the screen as the save would write them, and the tab shown.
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
/// file checked, then its fields set in file order), then shows the tab that
/// was shown. False when a tab's case file is not readable; the others are
/// still put back.
bool restoreRecovery(MainScreen& screen, const Recovery& recovery);

/// Writes the file atomically, owner-only (0600) in an owner-only folder (0700)
/// from its first byte; removes it when `recovery` holds no tab. A file or
/// folder that belongs to another user or is open to others is not used.
/// False with a message (UTF-8) on failure.
bool storeRecovery(const std::filesystem::path& path, const Recovery& recovery, std::string* error = nullptr);

}  // namespace kva
