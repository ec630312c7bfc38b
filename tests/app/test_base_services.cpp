// The base window's services that are rules: caption, program date, action
// log, server list, "WM_SETAP" requests; and the unsaved-changes tracking.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "app/about_text.h"
#include "app/base_services.h"
#include "model/unsaved_changes.h"
#include "tests/support/big5_text.h"
#include "tests/support/files.h"

namespace kva {
namespace {

namespace fs = std::filesystem;

// Each call hands back an empty folder. The process ID in the path keeps test programs running
// side by side apart, and the remove before the create clears what an earlier run with the same ID
// left behind.
fs::path scratch(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("kva_base_" + std::to_string(::getpid())) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Copies the C strings into strings of its own, so a pointer into a temporary, like the
// 70-character class name below, has to live only until this call returns.
std::vector<std::string> args(std::initializer_list<const char*> list) {
    return {list.begin(), list.end()};
}

// The ROC year is the Gregorian year less 1911, padded to three digits: 2005 gives 94 and so
// "094", while 2026 gives 115 and needs no padding. Month and day are padded to two.
TEST(BaseServices, RocDateText) {
    EXPECT_EQ(rocDateText(2005, 5, 12), "094/05/12");
    EXPECT_EQ(rocDateText(1999, 12, 31), "088/12/31");
    EXPECT_EQ(rocDateText(2026, 1, 2), "115/01/02");
}

TEST(BaseServices, ProgramDateTextFollowsTheFilesLocalDate) {
    const fs::path dir = scratch("date");
    const fs::path program = dir / "kva";
    std::ofstream(program) << "x";
    // 1999-12-31 12:00 local time.
    std::tm local{};
    // tm counts years from 1900 and months from 0, so 99 and 11 mean December 1999.
    local.tm_year = 99;
    local.tm_mon = 11;
    local.tm_mday = 31;
    local.tm_hour = 12;
    // A negative value lets mktime find out for itself whether daylight saving applies, so noon
    // stays noon in whatever zone the test runs.
    local.tm_isdst = -1;
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&local));
    // The file clock may count from another epoch than the system clock, so the time is converted
    // before it is set on the file.
    fs::last_write_time(program, std::chrono::file_clock::from_sys(when));
    EXPECT_EQ(programDateText(program), "088/12/31");
    // A file that is not there gives an empty text instead of an error; the caption then ends
    // right after its last colon.
    EXPECT_EQ(programDateText(dir / "missing"), "");
}

TEST(BaseServices, CaptionAndParameters) {
    // The first argument is the program's own path, so parameter n is element n of the list. With
    // no parameters the caption still keeps its fixed blanks and labels and thus begins with
    // spaces.
    const StartParameters none = StartParameters::fromArguments(args({"/opt/kva/kva"}));
    EXPECT_EQ(composeCaption(none, "094/05/12"), "       作業人員： 程式日期版本：094/05/12");
    EXPECT_FALSE(none.logging());
    EXPECT_FALSE(none.readOnly());

    // The caption takes parameter 6, then 7, then 3 behind the operator label. Parameter 6 is also
    // the window class name, and the "xxR" in place 8 makes the program read-only.
    const StartParameters eight = StartParameters::fromArguments(
        args({"/opt/kva/kva", "TESTLINK", "secret", "王小明", "p4", "p5", "KVA0416RP", "免驗", "xxR"}));
    EXPECT_EQ(composeCaption(eight, ""), "KVA0416RP 免驗      作業人員：王小明 程式日期版本：");
    EXPECT_TRUE(eight.logging());
    EXPECT_TRUE(eight.readOnly());
    EXPECT_EQ(eight.windowClassName(), "KVA0416RP");

    // Five parameters leave logging off; the list of eight above turns it on.
    const StartParameters five = StartParameters::fromArguments(args({"kva", "1", "2", "3", "4", "5"}));
    EXPECT_FALSE(five.logging());
    const StartParameters longClass =
        StartParameters::fromArguments(args({"kva", "1", "2", "3", "4", "5", std::string(70, 'c').c_str()}));
    // A class name of 70 characters is cut to 63.
    EXPECT_EQ(longClass.windowClassName(), std::string(63, 'c'));
}

TEST(BaseServices, StartLineNeverShowsTheSecondParameter) {
    // The start line repeats the arguments with a blank after each, the last one included, which
    // is why a blank stands before the closing bracket. Element 2 is replaced by three stars
    // whatever its length.
    const std::vector<std::string> a = args({"/opt/kva/kva", "TEST", "pa55word", "op", "4", "5", "6"});
    const std::string line = startLogLine(StartParameters::fromArguments(a), a);
    EXPECT_EQ(line, "動作: 程式執行 (ParamStr: /opt/kva/kva TEST *** op 4 5 6 )");
    // Asked separately from the exact text above, so the rule stays tested even if the wording of
    // the line is changed one day.
    EXPECT_EQ(line.find("pa55word"), std::string::npos);
}

TEST(BaseServices, ErrorReportText) {
    EXPECT_EQ(errorReportText("TSpeedButton", std::string_view("SpeedButton3"), "EInOutError", "I/O error 32"),
              "錯誤: 程式執行錯誤 (SenderClassName: \"TSpeedButton\", SenderName: \"SpeedButton3\", "
              "ExceptionClassName: \"EInOutError\", Message: \"I/O error 32\")");
    // Without a sender name the whole SenderName part goes, together with its comma; it is not
    // written as an empty pair of quotes.
    EXPECT_EQ(errorReportText("TApplication", std::nullopt, "E", "m"),
              "錯誤: 程式執行錯誤 (SenderClassName: \"TApplication\", ExceptionClassName: \"E\", Message: \"m\")");
}

TEST(ActionLogTest, TrimKeepsTheNewest3000Lines) {
    const fs::path dir = scratch("trim");
    struct Case {
        int lines;
        bool finalBreak;
        int kept;
    };
    // The limit is 3000 lines. At 3000 the file stays byte for byte the same, 3001 loses its first
    // line, and 3500 without a final break loses 500 lines and gains the missing break. Ten lines
    // are far below the limit.
    for (const Case c : {Case{3000, true, 3000}, Case{3001, true, 3000}, Case{3500, false, 3000}, Case{10, true, 10}}) {
        const fs::path file = dir / "Action.Log";
        {
            // Binary mode keeps the line ends exactly as written on every system. The inner block
            // closes the stream, so all lines are on disk before the trim reads them.
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            for (int i = 1; i <= c.lines; ++i) {
                out << "line " << i << (i < c.lines || c.finalBreak ? "\r\n" : "");
            }
        }
        const std::string before = test::readBytes(file);
        ActionLog(file, "kva").trim();
        const std::string after = test::readBytes(file);
        if (c.lines <= 3000) {
            EXPECT_EQ(after, before) << c.lines << " lines are left alone";
            continue;
        }
        std::ostringstream expected;
        // The first line kept is lines - kept + 1: for 3500 lines that is 501. Every expected line
        // ends in a break, also where the input lacked the last one.
        for (int i = c.lines - c.kept + 1; i <= c.lines; ++i) {
            expected << "line " << i << "\r\n";
        }
        EXPECT_EQ(after, expected.str()) << c.lines << " lines";
    }
    ActionLog(dir / "missing.log", "kva").trim();  // nothing there: nothing happens
    EXPECT_FALSE(fs::exists(dir / "missing.log"));
}

TEST(ActionLogTest, TrimReadsOnlyTheTailOfAHugeLog) {
    const fs::path dir = scratch("tail");
    const std::string recent = "2026/01/01 00:00:00 kva - one\r\n2026/01/01 00:00:01 kva - two\r\n";
    struct Case {
        const char* label;
        std::string content;
        std::string kept;
    };
    // A tail that starts inside a line loses that broken piece. In the first case the cut falls
    // among the x's and the two recent lines remain; in the second there is no break at all, so
    // nothing whole is left and the file ends up empty. In the third the byte just before the tail
    // is a line feed, so the tail is a whole line and is kept in full.
    const Case cases[] = {
        {"a line longer than the tail before the newest", std::string(ActionLog::kKeptBytes, 'x') + "\r\n" + recent,
         recent},
        {"no line break at all", std::string(ActionLog::kKeptBytes + 2, 'x'), ""},
        {"the tail begins just after a break", std::string(100, 'x') + "\n" + std::string(ActionLog::kKeptBytes, 'y'),
         std::string(ActionLog::kKeptBytes, 'y') + "\r\n"},
    };
    for (const Case& c : cases) {
        const fs::path file = dir / "Action.Log";
        test::writeBytes(file, c.content);
        ActionLog(file, "kva").trim();
        EXPECT_EQ(test::readBytes(file), c.kept) << c.label;
    }
#ifndef _WIN32
    // A log that is no regular file is left alone, and the trim does not wait on it.
    const fs::path fifo = dir / "fifo.log";
    // Opening a FIFO for reading normally blocks until somebody opens it for writing. If the trim
    // opened the log before looking at its type, this test would hang here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ActionLog(fifo, "kva").trim();
    EXPECT_TRUE(fs::is_fifo(fifo));
#endif
}

TEST(ActionLogTest, WritesBig5LinesWithStamp) {
    const fs::path dir = scratch("write");
    const ActionLog log(dir / "Action.Log", "kva");
    log.write("動作: 程式執行", LocalDateTime{2026, 3, 4, 5, 6, 7});
    // Big5 has no é, so the log gets one question mark in its place and the rest of the line is
    // written as usual.
    log.write("é", LocalDateTime{2026, 3, 4, 5, 6, 8});
    EXPECT_EQ(test::readBytes(dir / "Action.Log"), "2026/03/04 05:06:07 kva - " +
                                                       big5::literal("動作: 程式執行").bytes() + "\r\n" +
                                                       "2026/03/04 05:06:08 kva - ?\r\n");
    // A log that cannot be written (its folder is a file) is passed over without a word.
    std::ofstream(dir / "plain") << "x";
    ActionLog(dir / "plain" / "Action.Log", "kva").write("m", LocalDateTime{});
    EXPECT_EQ(test::readBytes(dir / "plain"), "x");
}

TEST(ActionLogTest, LivesBesideTheProgramWhenThatFolderIsWritable) {
    const fs::path dir = scratch("locate");
    EXPECT_EQ(ActionLog::locate(dir), dir / "Action.Log");
    // A folder that cannot take the log sends it somewhere else, under the same file name.
    EXPECT_EQ(ActionLog::locate(dir / "missing").filename(), "Action.Log");
    EXPECT_NE(ActionLog::locate(dir / "missing").parent_path(), dir / "missing");
}

TEST(BaseServices, ServerList) {
    // Stands in for the settings lookup: no value means the key is absent, which is different from
    // a key that is present but empty.
    auto lookup = [](std::string_view section, std::string_view key) -> std::optional<Big5String> {
        if (section == "APServer" && key == "apserver1") return Big5String::ascii("ap1");
        if (section == "APServer" && key == "apserver3") return Big5String::ascii("ap3");
        // An empty entry does not end the list: apserver3 is still collected after it.
        if (section == "APServer" && key == "apserver2") return Big5String();  // empty: skipped
        if (section == "TESTAPServer" && key == "apserver30") return Big5String::ascii("t30");
        // Numbering is followed up to 30. This entry has number 31 and must not turn up in the
        // result.
        if (section == "TESTAPServer" && key == "apserver31") return Big5String::ascii("never");
        return std::nullopt;
    };
    const Big5String fixed = Big5String::ascii("fixed");
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> servers;
    };
    // The test section is read when parameter 1 contains TEST in capitals or parameter 3 contains
    // 測試, and the fixed server then comes first. With "*title" as parameter 7 the test section is
    // read too, but without the fixed server.
    const Case cases[] = {
        {args({"kva"}), {"ap1", "ap3"}},
        {args({"kva", "xTESTx"}), {"fixed", "t30"}},
        {args({"kva", "test"}), {"ap1", "ap3"}},  // letter case counts
        {args({"kva", "", "", "人員測試"}), {"fixed", "t30"}},
        {args({"kva", "", "", "", "", "", "", "*title"}), {"t30"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const Big5String& s : collectServers(StartParameters::fromArguments(c.arguments), lookup, fixed)) {
            got.push_back(s.bytes());
        }
        EXPECT_EQ(got, c.servers);
    }
}

TEST(BaseServices, CaseFileNamesAmongStartArguments) {
    // The extension counts in any letter case, and the file need not exist: the name alone
    // decides.
    for (const char* name : {"missing.KVA", "a/b.kvw", "C:\\x\\case.Kve", "u.KVU", "em103.xml"}) {
        EXPECT_TRUE(looksLikeCaseFileName(name)) << name;
    }
    // Near misses: no dot, nothing before the dot, one letter too many after the extension, and
    // another extension altogether.
    for (const char* param : {"xTESTx", "人員測試", "KVA", ".KVA", "case.KVAX", "t30", "a.txt"}) {
        EXPECT_FALSE(looksLikeCaseFileName(param)) << param;
    }
}

// Codes 2 and 3 both restore the window. A code outside the list, negative ones included, maps to
// None and not to an error.
TEST(BaseServices, SetApRequests) {
    EXPECT_EQ(setApAction(0), SetApAction::Quit);
    EXPECT_EQ(setApAction(1), SetApAction::Minimize);
    EXPECT_EQ(setApAction(2), SetApAction::Restore);
    EXPECT_EQ(setApAction(3), SetApAction::Restore);
    EXPECT_EQ(setApAction(4), SetApAction::Relayout);
    EXPECT_EQ(setApAction(7), SetApAction::None);
    EXPECT_EQ(setApAction(-1), SetApAction::None);
}

TEST(BaseServices, EncodeErrorsNameTheUtf8Position) {
    EncodeError error;
    EXPECT_FALSE(big5::fromUtf8("a中é", &error));
    // The letter a takes one byte and 中 three, so é starts at byte 4, although it is the third
    // character.
    EXPECT_EQ(error.index, 4u);  // bytes of the UTF-8 input
    EXPECT_EQ(error.codePoint, U'é');
    EXPECT_FALSE(big5::fromUtf8("😀x", &error));
    EXPECT_EQ(error.index, 0u);
}

TEST(BaseServices, LossyBig5KeepsWhatItCan) {
    // One question mark stands for one character, not for one byte: é has two bytes in UTF-8 and
    // the emoji four, yet each gives a single mark. The euro sign has a Big5 code here and stays.
    EXPECT_EQ(toBig5Lossy("a中é€b😀"),
              big5::literal("a中") + Big5String::ascii("?") + big5::literal("€b") + Big5String::ascii("?"));
}

TEST(UnsavedChangesTest, ChangesSinceTheLastSaveLoadOrClear) {
    ScriptedPrompts prompts;
    MainScreen screen(prompts);
    // The tracker watches the screen it is given; on a fresh screen it starts with nothing
    // changed.
    UnsavedChanges unsaved(screen);
    EXPECT_FALSE(unsaved.anyDirty());
    screen.setText(Control::Kv2Edit1, big5::literal("王"));
    EXPECT_TRUE(unsaved.isDirty(CaseKind::WriteOff));
    EXPECT_FALSE(unsaved.isDirty(CaseKind::Exemption));
    // Marking one kind clean makes its present contents the new starting point, so the next change
    // counts again.
    unsaved.markClean(CaseKind::WriteOff);
    EXPECT_FALSE(unsaved.anyDirty());
    // Product lines count for the kinds that key them; the Extension tab keys none.
    screen.grid(GridKind::WriteOffProducts).setCell(0, 1, Big5String::ascii("1"));
    EXPECT_TRUE(unsaved.isDirty(CaseKind::WriteOff));
    EXPECT_FALSE(unsaved.isDirty(CaseKind::Extension));
    screen.setChecked(Control::RadioButton3, true);
    EXPECT_TRUE(unsaved.isDirty(CaseKind::Exemption));
}

TEST(AboutText, TheWebAddressIsASettingOfWebAddressesOnly) {
    // Without a setting, and for each setting refused below, the built-in address is used.
    EXPECT_EQ(agencyWebAddress(std::nullopt), kAgencyWebAddress);
    EXPECT_EQ(agencyWebAddress(std::string("https://agency.example/kva")), "https://agency.example/kva");
    EXPECT_EQ(agencyWebAddress(std::string("http://agency.example")), "http://agency.example");
    // A setting is taken only if it starts with http or https and has a host without blanks. The
    // list tries other schemes, a scheme with nothing behind it, an empty text, a blank inside the
    // host and a file path.
    for (const char* unsafe :
         {"file:///etc/passwd", "javascript:alert(1)", "https://", "", "https://a b", "C:\\Windows\\notepad.exe"}) {
        EXPECT_EQ(agencyWebAddress(std::string(unsafe)), kAgencyWebAddress) << unsafe;
    }
    EXPECT_EQ(instructionLines("https://agency.example/kva")[kWebAddressLine],
              "     https://agency.example/kva   下載最新版本");
}

TEST(AboutText, InstructionsLineByLine) {
    const std::vector<std::string> lines = instructionLines();
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "     歡迎使用Brackwen免驗商品申請資料磁片");
    EXPECT_EQ(lines[6], "     https://www.example.org/kva   下載最新版本");
    EXPECT_EQ(lines[8], "     目前版本為  2.0版");
    EXPECT_EQ(lines.back(), " ");
    for (const std::string& l : lines) {
        EXPECT_TRUE(big5::fromUtf8(l).has_value()) << l;  // the box shows only what Big5 holds
    }
}

}  // namespace
}  // namespace kva
