#pragma once
// The EM103 message: the agency's XML rendering of one case.
//
// The document is one line of Big5 text assembled from fixed pieces and field
// values in a fixed order; its layout (blanks, no line breaks) is part of the
// format. The import reads it back by plain text search for the tags, so it
// understands what the builder writes and any text with the same tags, however
// the elements are spread over lines.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/big5.h"
#include "common/clock.h"
#include "model/case_kind.h"

namespace kva {

class MainScreen;

struct Em103Document {
    Big5String text;     ///< the one-line Big5 document; empty for a WriteOff case
    std::string serial;  ///< MessageSerial: 14 digits YYYYMMDDHHMMSS
};

/// The import's answer to a text it cannot place.
inline constexpr const char* kEm103FormatError = "檔案格式錯誤,無法讀取!!";
/// Write-off cases have no EM103 rendering; the export and kvatool say so.
inline constexpr const char* kWriteOffHasNoEm103 = "核銷申請案沒有 EM103 電文格式，無法轉檔!!";

/// The document of the case on the shown tab, stamped with the clock's time.
/// Changes nothing. For a WriteOff case the text is empty (the serial is set).
Em103Document BuildEm103Document(const MainScreen& screen, const Clock& clock);

/// Product lines kept outside the screen's grid, for the document of a case
/// whose lines were never put into it. `forEach` gives `visit` each line in
/// order as the cells of the kind's stored columns (views valid during the
/// call); `cellBytes` is the cells' size together, or more: the document takes
/// its room from it.
struct Em103ProductRows {
    using Visit = std::function<void(std::span<const std::string_view>)>;
    std::function<void(const Visit&)> forEach;
    std::size_t count = 0;
    std::size_t cellBytes = 0;
};

/// The same document with its product groups written from `rows` instead of
/// the grid of the shown kind (an Extension case still carries one empty group).
Em103Document BuildEm103Document(const MainScreen& screen, const Clock& clock, const Em103ProductRows& rows);

/// The document of BuildEm103Document with the serial given, handed to `write`
/// a piece at a time (each valid during the call) as it is made, so that a long
/// document is never held whole; `write` returns false to stop it. False when
/// a piece was refused. Nothing is written for a WriteOff case.
bool WriteEm103Document(const MainScreen& screen, const std::string& serial,
                        const std::function<bool(std::string_view)>& write);
bool WriteEm103Document(const MainScreen& screen, const std::string& serial, const Em103ProductRows& rows,
                        const std::function<bool(std::string_view)>& write);

/// The MessageSerial of a moment: YYYYMMDDHHMMSS.
std::string MessageSerialOf(const LocalDateTime& t);

/// Reads a document into the screen (the tab of its kind). On a document it
/// cannot place it shows "檔案格式錯誤,無法讀取!!" and changes nothing; returns
/// whether the document was placed. Line breaks in `text` are CR LF, as the
/// load command reads files.
bool ImportEm103(MainScreen& screen, const Big5String& text);

/// Why ImportEm103 would refuse the text, before anything is placed: the
/// format error, or more product groups than a case holds (kMaxProductLines);
/// nothing when it would place it.
std::optional<std::string> Em103Refusal(const Big5String& text);

/// The kind of case a document holds (its kind code); nothing when it names none.
std::optional<CaseKind> Em103CaseKind(const Big5String& text);

/// The export folder ("C:\VEXA\VEXAOffline\Medium" on Windows): under what
/// stands for drive C: here (platform::driveC()). The load command's open
/// dialog starts there too.
std::filesystem::path ExportDirectory();

/// The required-field checks of the export, for the shown tab, in their fixed
/// order. At the first failure it shows its message (an error box) and returns
/// false; true when every test passes, without a word.
bool CheckBeforeExport(MainScreen& screen);

/// What the export command did.
struct ExportOutcome {
    enum Kind {
        Written,  ///< the document is at `path`; the completion message was shown
        Refused,  ///< a write-off case or a failed check: `message` was shown, nothing written
        Failed,   ///< the folder or the file could not be written: `message` was shown, no file changed
    } kind = Refused;
    std::filesystem::path path;  ///< the document written or meant (empty when refused)
    std::string message;         ///< UTF-8, the error the user was shown (Refused, Failed)

    bool written() const { return kind == Written; }
};

/// The export command: checks the shown case and writes its document into the
/// export folder under its serial.
ExportOutcome RunExportCommand(MainScreen& screen, const Clock& clock);

}  // namespace kva
