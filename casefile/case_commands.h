#pragma once
// The save (F4) and load (F5) commands. Both act on the kind of the tab shown
// and ask the user through the screen's prompts.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "casefile/case_file.h"
#include "model/case_kind.h"
#include "model/user_prompts.h"

namespace kva {

class MainScreen;

/// What the save command did.
struct SaveOutcome {
    enum Kind {
        Written,   ///< the case file is at `path`, the applicant stored
        Declined,  ///< the user cancelled the dialog or kept the file there; nothing written
        Refused,   ///< a check failed and `message` was shown; nothing asked, nothing written
        Failed,    ///< writing to `path` failed and `message` was shown; an old file there is untouched
    } kind = Declined;
    std::filesystem::path path;  ///< the file written or meant (empty when none was chosen)
    std::string message;         ///< UTF-8, what the user was told (Refused, Failed)

    bool written() const { return kind == Written; }
};

/// The case file the save writes for a tab, or every reason the file cannot
/// hold the case.
struct PreparedCaseFile {
    std::optional<CaseFile> file;
    std::vector<std::string> refusals;  ///< UTF-8: header values first, then cells
};

/// The save's steps after its required-field check, shared with kvatool: values
/// a case file cannot hold are refused (written, they would shift the lines or
/// cells after them) and nothing changes; otherwise an Extension reason longer
/// than 21 bytes is wrapped in its box at 22 characters a line, and the file is
/// built from the tab.
PreparedCaseFile PrepareCaseFile(MainScreen& screen, CaseKind kind);

/// F4: checks the shown case, asks for the file name, writes the case file and
/// stores the applicant.
SaveOutcome RunSaveCommand(MainScreen& screen);

/// F5: clears the shown tab, asks for a file and reads it (a name containing
/// ".XML" goes to the EM103 import).
void RunLoadCommand(MainScreen& screen);

enum class LoadOutcome {
    Loaded,     ///< the case is on the screen
    Cancelled,  ///< the user cancelled the open dialog; the tab is cleared
    Failed,     ///< the file could not be used; the message was shown, the tab is cleared
};

/// The load command's steps with their outcome (RunLoadCommand runs this).
LoadOutcome LoadCase(MainScreen& screen);

/// The save dialog as the save command presets it for a kind: drive C and
/// "TWKVA000" at first; after a load or a save, the folder of that file and
/// its name without the ending.
FileDialogRequest saveDialogRequest(const MainScreen& screen, CaseKind kind);
/// The open dialog for a kind: the import folder and "TWKVA000" at first,
/// afterwards the file chosen last.
FileDialogRequest openDialogRequest(const MainScreen& screen, CaseKind kind);

/// The chosen save name with the kind's extension appended when the name,
/// turned to upper case, does not contain it anywhere.
std::filesystem::path withCaseExtension(const std::filesystem::path& chosen, CaseKind kind);

/// A file loaded the way the load command would load it, for kvatool: no
/// applicant memory, the open dialog answered with the file.
struct LoadedCase {
    std::unique_ptr<ScriptedPrompts> prompts;
    std::unique_ptr<MainScreen> screen;
    bool loaded = false;
    std::string error;  ///< UTF-8, when not loaded
    /// The case file, when its product lines were kept in it (ProductRows::Streamed)
    /// rather than put into the grid.
    std::optional<CaseFile> file;
};

/// Where the load leaves a case file's product lines.
enum class ProductRows {
    InGrid,    ///< in the kind's grid, as the load command puts them
    Streamed,  ///< in LoadedCase::file, decoded a row at a time by ForEachProductRow
               ///< (for a command that only reads them: the rows are never all held)
};

/// Loads `file` on the tab of `kind`, or of the kind its extension names. An
/// EM103 document (a name containing ".XML") goes to the import, which picks
/// its own tab and always fills the grid.
LoadedCase LoadCaseForTool(const std::filesystem::path& file, std::optional<CaseKind> kind,
                           ProductRows rows = ProductRows::InGrid);

/// The number of product rows of the loaded case.
int ProductRowCount(const LoadedCase& loaded);
/// Each product row of the shown kind in order, `visit(row, cells)` with the
/// row from 1 and the cells of the stored columns, decoded exactly as the load
/// decodes them into the grid: views into the file's bytes (or the grid's
/// cells), valid during the call.
void ForEachProductRow(const LoadedCase& loaded,
                       const std::function<void(int, std::span<const std::string_view>)>& visit);

}  // namespace kva
