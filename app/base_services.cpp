/*
 * Turns the start arguments into numbered parameters and derives the caption, the server list and
 * the log lines from them. StartParameters is filled once by fromArguments and then read through
 * p, so a missing parameter reaches its users as an empty string. Log text is put together in
 * UTF-8 and becomes Big5 in ActionLog::write, through toBig5Lossy. ActionLog holds a path and a
 * program name and nothing else: locate picks the path, and write and trim each go to the file by
 * that path, with no state carried between calls.
 */
#include "app/base_services.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/local_time.h"
#include "platform/paths.h"

namespace kva {

StartParameters StartParameters::fromArguments(const std::vector<std::string>& arguments) {
    StartParameters p;
    if (!arguments.empty()) {
        p.program = arguments[0];
        // Taken from the whole list less the program, so ten parameters give a count of 10
        // although `values` keeps the first eight.
        p.count = static_cast<int>(arguments.size()) - 1;
    }
    for (std::size_t i = 1; i < arguments.size() && i <= p.values.size(); ++i) {
        p.values[i - 1] = arguments[i];
    }
    return p;
}

const std::string& StartParameters::p(int i) const {
    if (i == 0) {
        return program;
    }
    // The result is a reference, so the fallback has to outlive the call. Indexes out of range,
    // such as 9 or -1, end here too.
    static const std::string empty;
    return (i >= 1 && i <= 8) ? values[static_cast<std::size_t>(i - 1)] : empty;
}

bool StartParameters::readOnly() const {
    const std::string& p8 = p(8);
    return !p8.empty() && p8.back() == 'R';
}

std::string StartParameters::windowClassName() const {
    // At most 63 characters, never cutting a UTF-8 sequence.
    const std::string& p6 = p(6);
    // Characters are counted but the cut is made in bytes: each pass takes one lead byte and the
    // continuation bytes (10xxxxxx) after it. 63 three-byte characters give 189 bytes.
    std::size_t bytes = 0;
    int chars = 0;
    while (bytes < p6.size() && chars < 63) {
        ++bytes;
        while (bytes < p6.size() && (static_cast<unsigned char>(p6[bytes]) & 0xC0) == 0x80) {
            ++bytes;
        }
        ++chars;
    }
    return p6.substr(0, bytes);
}

std::string rocDateText(int year, int month, int day) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3d/%.2d/%.2d", year - 1911, month, day);
    return text;
}

std::string programDateText(const std::filesystem::path& program) {
    // Opening the file is itself the test: the last-write time can often be had for a file that
    // cannot be read.
    std::ifstream in(program, std::ios::binary);
    if (!in) {
        return {};
    }
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(program, ec);
    if (ec) {
        return {};
    }
    // The file clock may count from another epoch than the system clock, so the time is converted
    // before it becomes a time_t.
    const auto sys = std::chrono::file_clock::to_sys(written);
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::seconds>(sys));
    t -= t % 2;  // the two-second resolution of the file-date format
    const std::optional<LocalDateTime> local = platform::localTime(t);
    if (!local) {
        return {};
    }
    return rocDateText(local->year, local->month, local->day);
}

std::string composeCaption(const StartParameters& params, const std::string& dateText) {
    return params.p(6) + " " + params.p(7) + "      作業人員：" + params.p(3) + " 程式日期版本：" + dateText;
}

std::string startLogLine(const StartParameters&, const std::vector<std::string>& arguments) {
    // Parameter 2 is a secret of the caller: it is never written anywhere.
    std::string line = "動作: 程式執行 (ParamStr: ";
    // The index counts the program as 0, so 2 is P2 just while `arguments` begins with the
    // program. The list is used instead of `params` because it also holds what came after P8.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        line += (i == 2) ? std::string("***") : arguments[i];
        line += ' ';
    }
    line += ')';
    return line;
}

std::string endLogLine() {
    return "動作: 程式結束";
}

std::string errorReportText(std::string_view senderClass, std::optional<std::string_view> senderName,
                            std::string_view errorClass, std::string_view message) {
    std::string text = "錯誤: 程式執行錯誤 (SenderClassName: \"";
    text += senderClass;
    // Without a name the whole SenderName part is left out; an empty name still appears, as a pair
    // of quotes.
    if (senderName) {
        text += "\", SenderName: \"";
        text += *senderName;
    }
    text += "\", ExceptionClassName: \"";
    text += errorClass;
    text += "\", Message: \"";
    text += message;
    text += "\")";
    return text;
}

std::filesystem::path ActionLog::locate(const std::filesystem::path& programDirectory) {
    if (!programDirectory.empty() && platform::isWritableDirectory(programDirectory)) {
        return programDirectory / "Action.Log";
    }
    return platform::stateDirectory() / "Action.Log";
}

// Reads the tail, drops a partial first line, notes where each line starts and rewrites the file
// from the start of the 3000th line from the end. With 3005 starts the cut is at starts[5], so the
// five oldest lines go.
void ActionLog::trim() const {
    std::string bytes;
    bool whole = true;
    // One byte more than is kept: the byte before the tail tells whether the
    // tail begins a line.
    if (!platform::readFileTail(file_, kKeptBytes + 1, bytes, whole)) {
        return;
    }
    if (!whole) {
        // Up to the first break the tail is the end of a line begun before it.
        const std::size_t lf = bytes.find('\n');
        // When the one extra byte is the LF itself, just that byte goes and the line after it
        // stays whole. Without any LF nothing is kept.
        bytes.erase(0, lf == std::string::npos ? bytes.size() : lf + 1);
    }
    // Line starts, for lines ended by LF (CR LF) and a last line without one.
    std::vector<std::size_t> starts;
    for (std::size_t pos = 0; pos < bytes.size();) {
        starts.push_back(pos);
        const std::size_t lf = bytes.find('\n', pos);
        pos = (lf == std::string::npos) ? bytes.size() : lf + 1;
    }
    // Few lines are not enough to stop here: a log longer than the tail must still be cut down.
    if (whole && starts.size() <= kKeptLines) {
        return;
    }
    std::string kept = starts.size() <= kKeptLines ? bytes : bytes.substr(starts[starts.size() - kKeptLines]);
    // An unfinished last line is closed, so that the next appended line does not run on from it.
    if (!kept.empty() && kept.back() != '\n') {
        kept += "\r\n";
    }
    platform::WriteOptions options;
    options.privateFile = true;
    platform::writeFileAtomically(file_, kept, options);
}

void ActionLog::write(std::string_view message, const LocalDateTime& now) const {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d ", now.year, now.month, now.day, now.hour,
                  now.minute, now.second);
    std::string line = stamp;
    line += programFileName_;
    line += " - ";
    line += message;
    const Big5String bytes = toBig5Lossy(line);
    if (!file_.parent_path().empty()) {
        platform::createPrivateFolders(file_.parent_path());
    }
    platform::appendToFile(file_, bytes.bytes() + "\r\n", true);
}

std::vector<Big5String> collectServers(const StartParameters& params, const IniLookup& lookup,
                                       const Big5String& testServer) {
    std::vector<Big5String> servers;
    auto section = [&](const char* name) {
        for (int i = 1; i <= 30; ++i) {
            std::optional<Big5String> value = lookup(name, "apserver" + std::to_string(i));
            if (value && !value->empty()) {
                servers.push_back(*value);
            }
        }
    };
    // The order of the tests matters: "TEST" in P1 wins over a "*" in P7, and only this branch
    // adds the fixed address. The match is case-sensitive.
    if (params.p(1).find("TEST") != std::string::npos || params.p(3).find("測試") != std::string::npos) {
        servers.push_back(testServer);
        section("TESTAPServer");
    } else if (!params.p(7).empty() && params.p(7)[0] == '*') {
        section("TESTAPServer");
    } else {
        section("APServer");
    }
    return servers;
}

SetApAction setApAction(long value) {
    switch (value) {
        case 0: return SetApAction::Quit;
        case 1: return SetApAction::Minimize;
        case 2:
        case 3: return SetApAction::Restore;
        case 4: return SetApAction::Relayout;
        default: return SetApAction::None;
    }
}

Big5String toBig5Lossy(std::string_view utf8) {
    Big5String out;
    std::string_view rest = utf8;
    while (!rest.empty()) {
        EncodeError error;
        // The whole rest is tried at once, and only a failure costs another pass. "A", a character
        // Big5 lacks, then "B" gives "A?B": the first pass adds "A" and "?", the second "B".
        if (std::optional<Big5String> encoded = big5::fromUtf8(rest, &error)) {
            out += *encoded;
            break;
        }
        // Keep what comes before the offending character, then skip it.
        if (std::optional<Big5String> head = big5::fromUtf8(rest.substr(0, error.index))) {
            out += *head;
        }
        out += '?';
        // At least the offending byte is skipped, so the loop ends even on malformed UTF-8; its
        // continuation bytes go with it and yield one "?" together.
        std::size_t skip = error.index + 1;
        while (skip < rest.size() && (static_cast<unsigned char>(rest[skip]) & 0xC0) == 0x80) {
            ++skip;
        }
        rest.remove_prefix(std::min(skip, rest.size()));
    }
    return out;
}

bool looksLikeCaseFileName(std::string_view argument) {
    const std::size_t dot = argument.rfind('.');
    // The ending must be the dot and exactly three characters: "a.kva" has size 5 and its dot at
    // 1, which leaves 4. A bare ".kva" is refused.
    if (dot == std::string_view::npos || dot == 0 || argument.size() - dot != 4) {
        return false;
    }
    std::string ending(argument.substr(dot + 1));
    for (char& c : ending) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return ending == "KVA" || ending == "KVW" || ending == "KVE" || ending == "KVU" || ending == "XML";
}

}  // namespace kva
