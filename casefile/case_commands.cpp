/*
 * Runs the save and load commands for the tab shown, and loads a file without a user for the
 * command-line tool. A save checks the case, builds the file in memory, asks for a name and only
 * then writes. A load asks for a name, reads the bytes and parses or vets them before it clears
 * the tab and fills it. The tool takes the same load path with scripted prompts and can keep the
 * product lines in the parsed file; the row functions at the end hide from their callers which
 * place holds them.
 */
#include "casefile/case_commands.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <system_error>

#include "casefile/case_checks.h"
#include "casefile/case_file.h"
#include "model/applicant_memory.h"
#include "model/entry_rules.h"
#include "model/main_screen.h"
#include "platform/atomic_file.h"
#include "platform/path_text.h"
#include "platform/paths.h"
#include "xml/em103.h"

namespace kva {

namespace {

constexpr const char* kProposedName = "TWKVA000";
// A reason longer than this (in bytes, line breaks counted) is wrapped before saving.
constexpr std::size_t kReasonUnwrappedMax = 21;
// The width handed to WrapLines, apart from the byte limit above: a reason of 21 bytes is stored
// as typed, one of 22 bytes goes through WrapLines.
constexpr int kReasonWrapWidth = 22;

// Drops the leading dot, as the dialog filters write their own: ".KVA" gives "KVA" and the pattern
// "*.KVA".
std::string extensionName(CaseKind kind) {
    return std::string(fileExtension(kind)).substr(1);
}

std::string upper(std::string s) {
    // The lambda takes unsigned char because toupper is undefined for most negative values, which
    // the bytes of a Chinese path in UTF-8 are where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

}  // namespace

FileDialogRequest saveDialogRequest(const MainScreen& screen, CaseKind kind) {
    const std::string ext = extensionName(kind);
    FileDialogRequest r{platform::driveC(), kProposedName, ext, ext + " Files [*." + ext + "]|*." + ext};
    if (!screen.lastOpenedFile().empty()) {
        r.initialDirectory = screen.lastOpenedFile().parent_path();
        // The stem drops the old ending, so after opening case.XML the save proposes "case" and
        // withCaseExtension supplies the kind's ending.
        r.fileName = platform::pathToUtf8(screen.lastOpenedFile().stem());
    }
    return r;
}

FileDialogRequest openDialogRequest(const MainScreen& screen, CaseKind kind) {
    const std::string ext = extensionName(kind);
    FileDialogRequest r{platform::driveC() / "VEXA" / "VEXAOffline" / "Medium", kProposedName, "",
                        ext + " Files [*." + ext + "]|*." + ext + "|XML Files [*.XML]|*.XML"};
    if (!screen.lastOpenedFile().empty()) {
        r.initialDirectory = screen.lastOpenedFile().parent_path();
        r.fileName = platform::pathToUtf8(screen.lastOpenedFile().filename());
    }
    return r;
}

std::filesystem::path withCaseExtension(const std::filesystem::path& chosen, CaseKind kind) {
    const std::string ext = fileExtension(kind);
    if (upper(platform::pathToUtf8(chosen)).find(ext) != std::string::npos) {
        return chosen;
    }
    std::filesystem::path out = chosen;
    // Appended, not replaced: for ".KVA", "case.txt" becomes "case.txt.KVA", while "case.kva" was
    // returned unchanged above.
    out += ext;
    return out;
}

PreparedCaseFile PrepareCaseFile(MainScreen& screen, CaseKind kind) {
    PreparedCaseFile out;
    {
        // A copy taken before any wrapping, so it serves the checks only.
        const CaseRecord record = screen.record(kind);
        out.refusals = HeaderFormatFailures(record);
        for (const CellFinding& f : CellFormatFailures(kind, screen.gridFor(kind))) {
            out.refusals.push_back(f.message);
        }
        // Returns with file unset and at least one refusal in the list, which RunSaveCommand
        // counts on when it shows the front one.
        if (!out.refusals.empty()) {
            return out;
        }
    }
    if (kind == CaseKind::Extension) {
        const Big5String& reason = screen.text(kind, Field::ExtensionReason);
        if (reason.size() > kReasonUnwrappedMax) {
            // The box shows the wrapped text from now on, whatever happens next.
            screen.setText(kind, Field::ExtensionReason, WrapLines(reason, kReasonWrapWidth));
        }
    }
    // The record is read again after the wrap, or the file would hold the reason without its new
    // line breaks.
    out.file = BuildCaseFile(screen.record(kind), screen.gridFor(kind));
    return out;
}

SaveOutcome RunSaveCommand(MainScreen& screen) {
    const CaseKind kind = screen.currentKind();
    UserPrompts& prompts = screen.prompts();
    // Shows the message before moving it into the outcome, so the prompt and the result carry the
    // same text.
    auto tell = [&](SaveOutcome::Kind what, std::string message, std::filesystem::path path = {}) {
        prompts.error(message);
        return SaveOutcome{what, std::move(path), std::move(message)};
    };
    if (const auto failures = RequiredFieldFailures(screen.record(kind)); !failures.empty()) {
        return tell(SaveOutcome::Refused, failures.front());
    }
    // Comes before the dialog, so no name is asked for a case the file cannot hold.
    PreparedCaseFile prepared = PrepareCaseFile(screen, kind);
    if (!prepared.file) {
        return tell(SaveOutcome::Refused, prepared.refusals.front());
    }
    const CaseFile& file = *prepared.file;

    const std::optional<std::filesystem::path> chosen = prompts.chooseSaveFile(saveDialogRequest(screen, kind));
    if (!chosen) {
        // Cancelling the dialog still remembers the applicant.
        SaveApplicant(screen, kind);
        // A default outcome is Declined with an empty path; a declined overwrite below has its
        // path set.
        return SaveOutcome{};
    }
    const std::filesystem::path target = withCaseExtension(*chosen, kind);
    std::error_code ec;
    // The error_code overload does not throw: a failed lookup counts as no file there, and the
    // write below reports its own trouble.
    if (std::filesystem::exists(target, ec)) {
        // No and Cancel are treated alike, and neither stores the applicant, unlike a cancelled
        // dialog.
        if (prompts.askYesNoCancel("是否要取代原有檔案" + platform::displayPath(target)) != Answer::Yes) {
            return SaveOutcome{SaveOutcome::Declined, target, {}};
        }
    }
    std::string error;
    std::string notice;
    platform::WriteOptions options;
    options.notice = &notice;
    // error speaks for a failed write, notice for one that succeeded with something to tell; a
    // notice leaves the outcome at Written.
    if (!platform::writeFileAtomically(target, file.bytes().bytes(), options, &error)) {
        return tell(SaveOutcome::Failed, error, target);
    }
    if (!notice.empty()) {
        prompts.notice(notice);  // written, but not with everything the old file had
    }
    SaveApplicant(screen, kind);
    screen.setLastOpenedFile(target);  // the next dialogs start beside it
    return SaveOutcome{SaveOutcome::Written, target, {}};
}

namespace {

// The load's first step: the tab cleared as the clear command does, the
// product window's delete buttons enabled.
void clearForLoad(MainScreen& screen, CaseKind kind) {
    // The clear comes first and windowChanged last, so the window is announced once both buttons
    // have their final state.
    ClearScreen(screen, kind);
    const ProductWindowId windowId = MainScreen::windowOf(kind);
    screen.window(windowId).setEnabled(ProductButton::Delete, true);
    screen.window(windowId).setEnabled(ProductButton::DeleteAll, true);
    screen.windowChanged(windowId);
}

// The load's steps once the file has been read and found usable: the tab is
// cleared only now, so a file refused leaves the screen as it was. With
// `streamed`, a case file's product lines stay in the file, kept there, and
// the grid is left without data rows.
LoadOutcome placeCase(MainScreen& screen, CaseKind kind, Big5String text, bool em103,
                      std::optional<CaseFile>* streamed) {
    UserPrompts& prompts = screen.prompts();
    std::optional<CaseFile> file;
    Big5String document;
    if (em103) {
        // The refusal check and the import both get this normalized text, so what was vetted is
        // what is imported.
        document = NormalizeLineBreaks(text);
        if (const std::optional<std::string> refusal = Em103Refusal(document)) {
            prompts.error(*refusal);
            return LoadOutcome::Failed;
        }
    } else {
        CaseFileError failure;
        file = ParseCaseFile(kind, std::move(text), &failure);
        if (!file) {
            prompts.error(failure.message);
            return LoadOutcome::Failed;
        }
    }
    clearForLoad(screen, kind);
    if (em103) {
        // An import ends here: its result is the outcome, and neither the streaming nor the cursor
        // move below applies.
        return ImportEm103(screen, document) ? LoadOutcome::Loaded : LoadOutcome::Failed;
    }
    const ProductWindowId windowId = MainScreen::windowOf(kind);
    ProductGrid& grid = screen.gridFor(kind);
    if (streamed) {
        // The header is applied before file is moved to the caller. The one row then left in the
        // grid is row 0, ahead of the data rows, so dataRowCount() is 0.
        ApplyCaseHeader(screen, *file);
        grid.setRowCount(1);
        *streamed = std::move(file);
        return LoadOutcome::Loaded;
    }
    ApplyCaseFile(screen, *file);

    // The cursor goes to column 0 of the last line, a move like any other: the
    // cell being left is checked first, and a failing cell ends the command there.
    // When the cursor is already there it leaves no cell, and nothing is checked.
    if (grid.dataRowCount() > 0 && (grid.col() != 0 || grid.row() != grid.dataRowCount())) {
        // cell takes the column first, then the row, the reverse of CellPlace. A failing cell
        // still gives Loaded: the lines are in place, but the cursor stays and Next and Last are
        // not disabled.
        if (auto message = CheckCell(grid.kind(), grid.col(), grid.cell(grid.col(), grid.row()))) {
            prompts.notice(*message);
            return LoadOutcome::Loaded;
        }
        grid.setCursor(0, grid.dataRowCount());
    }
    // The cursor is on the last line or there are no lines, so there is nothing further to move
    // to.
    screen.window(windowId).setEnabled(ProductButton::Next, false);
    screen.window(windowId).setEnabled(ProductButton::Last, false);
    screen.windowChanged(windowId);
    return LoadOutcome::Loaded;
}

}  // namespace

namespace {

LoadOutcome loadCase(MainScreen& screen, std::optional<CaseFile>* streamed) {
    const CaseKind kind = screen.currentKind();
    UserPrompts& prompts = screen.prompts();
    const std::optional<std::filesystem::path> chosen = prompts.chooseOpenFile(openDialogRequest(screen, kind));
    if (!chosen) {
        // Cancelling still clears the tab, as the command always has.
        clearForLoad(screen, kind);
        return LoadOutcome::Cancelled;
    }
    // Set before reading, so the next dialog starts at this file even when it turns out to be
    // unusable.
    screen.setLastOpenedFile(*chosen);
    // Covers both reading and placing, since a large file can exhaust memory in either.
    try {
        std::string bytes;
        std::string error;
        if (!platform::readWholeFile(*chosen, bytes, &error, kMaxCaseFileBytes)) {
            prompts.error(error);
            return LoadOutcome::Failed;
        }
        // The name alone decides between the two formats; the bytes are not consulted for it.
        return placeCase(screen, kind, Big5String(std::move(bytes)), isEm103FileName(chosen->string()), streamed);
    } catch (const std::bad_alloc&) {
        // The command ends; the program and the other tabs go on.
        prompts.error("記憶體不足,無法讀取檔案 " + chosen->string());
        return LoadOutcome::Failed;
    }
}

}  // namespace

LoadOutcome LoadCase(MainScreen& screen) {
    // With nowhere to keep the lines, placeCase puts them into the grid.
    return loadCase(screen, nullptr);
}

void RunLoadCommand(MainScreen& screen) {
    LoadCase(screen);
}

LoadedCase LoadCaseForTool(const std::filesystem::path& file, std::optional<CaseKind> kind, ProductRows rows) {
    LoadedCase out;
    out.prompts = std::make_unique<ScriptedPrompts>();
    // The screen is built on these prompts, so they come first. Behind unique_ptr both keep their
    // addresses when the LoadedCase is moved.
    out.screen = std::make_unique<MainScreen>(*out.prompts);
    const bool em103 = isEm103FileName(platform::pathToUtf8(file));
    if (!kind && !em103) {
        // Reached only without a given kind, so an explicit kind wins over the ending.
        kind = kindFromFileName(platform::pathToUtf8(file.filename()));
        if (!kind) {
            out.error =
                platform::pathToUtf8(file) + ": 無法由副檔名判斷案件種類 (.KVA .KVW .KVE .KVU), 請以 --kind 指定";
            return out;
        }
    }
    // An EM103 document without a kind starts on the Exemption tab until the import picks its own.
    out.screen->showTab(kind.value_or(CaseKind::Exemption));
    // Answers the open dialog in advance, so loadCase runs without a user.
    out.prompts->openFiles.push_back(file);
    // out.file is set for a streamed case file only; an import leaves it empty, and the row
    // functions below then read the grid.
    const LoadOutcome outcome = loadCase(*out.screen, rows == ProductRows::Streamed ? &out.file : nullptr);
    out.loaded = outcome == LoadOutcome::Loaded;
    if (!out.loaded) {
        // The first error shown becomes the result; notices are passed over.
        for (const ScriptedPrompts::Shown& s : out.prompts->shown) {
            if (s.kind == ScriptedPrompts::Shown::Error) {
                out.error = s.message;
                break;
            }
        }
        if (out.error.empty()) {
            // Covers a load that failed without showing an error.
            out.error = kFormatErrorMessage;
        }
        // A message that already names the file is not prefixed a second time.
        if (out.error.find(platform::pathToUtf8(file)) == std::string::npos) {
            out.error = platform::pathToUtf8(file) + ": " + out.error;
        }
    }
    return out;
}

int ProductRowCount(const LoadedCase& loaded) {
    if (loaded.file) {
        return static_cast<int>(loaded.file->productLines.size());
    }
    // The kind is asked of the screen, since an import may have shown another tab than the one
    // requested.
    return loaded.screen->gridFor(loaded.screen->currentKind()).dataRowCount();
}

void ForEachProductRow(const LoadedCase& loaded,
                       const std::function<void(int, std::span<const std::string_view>)>& visit) {
    std::vector<std::string_view> cells;
    if (loaded.file) {
        const ProductLines& lines = loaded.file->productLines;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // The same vector is refilled for each line, so one row of views is held however long
            // the file is.
            DecodeProductLine(loaded.file->kind, lines[i], cells);
            visit(static_cast<int>(i) + 1, cells);
        }
        return;
    }
    const CaseKind kind = loaded.screen->currentKind();
    const ProductGrid& grid = loaded.screen->gridFor(kind);
    cells.resize(static_cast<std::size_t>(storedColumnCount(kind)));
    for (int row = 1; row <= grid.dataRowCount(); ++row) {
        const ProductGrid::Row& inGrid = grid.dataRow(row);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            cells[c] = inGrid[c].bytes();
        }
        visit(row, cells);
    }
}

}  // namespace kva
