#pragma once
// The services every framework window inherits from the base window, as far
// as they are rules rather than widgets: the start parameters, the caption
// with the program file's date, the action log, the error report, the server
// list and the "WM_SETAP" requests.

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/big5.h"
#include "common/clock.h"

namespace kva {

/// The program's command-line parameters P1 to P8 (a missing one is empty),
/// P0 being the program path.
struct StartParameters {
    std::string program;
    std::array<std::string, 8> values;
    int count = 0;  ///< how many parameters were given (more than eight count too)

    static StartParameters fromArguments(const std::vector<std::string>& arguments);
    /// P1 .. P8; P0 is the program.
    const std::string& p(int i) const;
    /// Six or more parameters: the start and end lines and the error report.
    bool logging() const { return count >= 6; }
    /// The last character of P8 is "R".
    bool readOnly() const;
    /// The window class name asked for by P6, at most 63 characters.
    std::string windowClassName() const;
};

/// The date in the Republic-of-China calendar: year - 1911, month and day as
/// "%.3d/%.2d/%.2d" (2005-05-12 gives "094/05/12").
std::string rocDateText(int year, int month, int day);

/// The program file's last-write date in local time as rocDateText; empty when
/// the file cannot be opened.
std::string programDateText(const std::filesystem::path& program);

/// P6, a blank, P7, "      作業人員：", P3, " 程式日期版本：" and the date text.
std::string composeCaption(const StartParameters& params, const std::string& dateText);

/// The start line: "動作: 程式執行 (ParamStr: ", every parameter from P0 on
/// followed by a blank, "***" in place of P2, then ")".
std::string startLogLine(const StartParameters& params, const std::vector<std::string>& arguments);
/// The line written when the window ends.
std::string endLogLine();

/// The error report's text for an error no command handled.
std::string errorReportText(std::string_view senderClass, std::optional<std::string_view> senderName,
                            std::string_view errorClass, std::string_view message);

/// Action.Log: one line per event, "YYYY/MM/DD HH:NN:SS <program file> - <message>",
/// Big5, CR LF. Every failure is ignored: the program goes on without its line.
class ActionLog {
public:
    static constexpr std::size_t kKeptLines = 3000;
    /// The most of the log a trim reads: its tail. Lines that begin before it
    /// are dropped, so a log grown huge (or one without line breaks) costs no
    /// more than this at every start.
    static constexpr std::size_t kKeptBytes = std::size_t{4} << 20;

    ActionLog(std::filesystem::path file, std::string programFileName)
        : file_(std::move(file)), programFileName_(std::move(programFileName)) {}

    /// Action.Log beside the program when that folder is writable, else in
    /// the per-user state folder.
    static std::filesystem::path locate(const std::filesystem::path& programDirectory);

    const std::filesystem::path& file() const { return file_; }
    /// Keeps the newest kKeptLines whole lines of the last kKeptBytes; a log
    /// within both limits is not touched.
    void trim() const;
    /// Appends one line; `message` is UTF-8 (characters Big5 lacks become "?").
    void write(std::string_view message, const LocalDateTime& now) const;

private:
    std::filesystem::path file_;
    std::string programFileName_;
};

/// The application servers of VEXACFG.ini, in list order. P1 containing
/// "TEST" or P3 containing "測試" selects the test servers, led by the fixed
/// test address; a P7 starting with "*" selects the test servers alone;
/// otherwise the "APServer" section. Keys "apserver1" .. "apserver30"; empty
/// and missing keys are skipped.
using IniLookup = std::function<std::optional<Big5String>(std::string_view section, std::string_view key)>;
std::vector<Big5String> collectServers(const StartParameters& params, const IniLookup& lookup,
                                       const Big5String& testServer);

/// What a "WM_SETAP" request with a first parameter asks for.
enum class SetApAction { None, Quit, Minimize, Restore, Relayout };
SetApAction setApAction(long value);

/// UTF-8 text in Big5, characters Big5 cannot hold replaced by "?".
Big5String toBig5Lossy(std::string_view utf8);

/// True for a start argument that names a case or EM103 file by its ending
/// (.KVA .KVW .KVE .KVU .XML, any letter case): given alone it is a file to
/// open, even one that is not there (the load then says so), not P1.
bool looksLikeCaseFileName(std::string_view argument);

}  // namespace kva
