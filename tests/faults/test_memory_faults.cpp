// The applicant memory when its file cannot be used, and when several running
// copies store at the same moment. A fault is shown once, naming the file; the
// file keeps every entry it had; the store that closing runs returns normally.
#include <set>

#include "casefile/case_commands.h"
#include "model/applicant_memory.h"
#include "platform/ini_file.h"
#include "tests/support/fault_support.h"

namespace kva::test {
namespace {

using Shown = ScriptedPrompts::Shown;
using platform::IniFile;

// A memory of two entries, as the store writes it, with `total` as its Total.
std::string memoryFile(const std::string& total = "2") {
    // `total` goes in unchecked, so a test can pass text that is no number while the two entries
    // stay well-formed.
    return "[BasicInfo]\r\nTotal=" + total +
           "\r\n"
           "[APPLY_DATA1]\r\nNAME=First\r\nADDR=Addr 1\r\nTEL=01\r\nID=11111111\r\nConnect=C1\r\n"
           "[APPLY_DATA2]\r\nNAME=Second\r\nADDR=Addr 2\r\nTEL=02\r\nID=22222222\r\nConnect=C2\r\n";
}

// Both entries of memoryFile() are there, whole.
void expectBothEntries(const std::string& bytes) {
    // Total is not looked at, so the check also fits files whose Total is broken.
    const IniFile ini = IniFile::parse(Big5String(bytes));
    EXPECT_EQ(ini.value("APPLY_DATA1", "ID"), ascii("11111111"));
    EXPECT_EQ(ini.value("APPLY_DATA1", "NAME"), ascii("First"));
    EXPECT_EQ(ini.value("APPLY_DATA2", "ID"), ascii("22222222"));
    EXPECT_EQ(ini.value("APPLY_DATA2", "Connect"), ascii("C2"));
}

// With the default empty `also` the second search matches at position 0 and adds no condition.
void expectOneErrorNaming(const std::vector<Shown>& shown, const fs::path& file, const std::string& also = "") {
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, Shown::Error);
    EXPECT_NE(shown[0].message.find(file.string()), std::string::npos) << shown[0].message;
    EXPECT_NE(shown[0].message.find(also), std::string::npos) << shown[0].message;
}

// What the memory's users meet: the store at closing, the look-up of a keyed
// ID, and the store after a successful save.
struct MemoryRun {
    // Starts as true, the answer no test here expects, so a store that throws before assigning it
    // is not taken for a refused one.
    bool closingStored = true;
    std::vector<Shown> closingShown;
    std::vector<Shown> lookUpShown;
    Big5String nameAfterLookUp;
    std::vector<Shown> saveShown;
    bool caseWritten = false;
};

// Takes one screen and one memory through three steps: store, look-up, save. The recorded messages
// are copied and cleared between steps, so each list holds only the messages of its own step.
MemoryRun useMemory(const fs::path& ini, const fs::path& caseFile) {
    MemoryRun run;
    ScriptedPrompts prompts;
    ApplicantMemory memory(ini);
    MainScreen screen(prompts, &memory);
    keyCompleteExemption(screen);
    // This ID is in neither entry of memoryFile(), so the store has a new entry to add.
    screen.setText(Control::Edit4, ascii("33333333"));
    prompts.shown.clear();
    try {
        run.closingStored = SaveApplicant(screen, CaseKind::Exemption);
    } catch (...) {
        ADD_FAILURE() << "the store at closing threw";
    }
    run.closingShown = prompts.shown;

    prompts.shown.clear();
    // The name is emptied before the ID is keyed, so a name found afterwards can only come from
    // the look-up.
    screen.setText(Control::Edit1, Big5String());
    screen.setText(Control::Edit4, Big5String());
    screen.setText(Control::Edit4, ascii("11111111"));  // the full ID runs the look-up
    run.lookUpShown = prompts.shown;
    run.nameAfterLookUp = screen.text(Control::Edit1);

    // The look-up step emptied or replaced fields; the save needs a complete case again.
    keyCompleteExemption(screen);
    prompts.shown.clear();
    prompts.saveFiles.push_back(caseFile);
    RunSaveCommand(screen);
    run.saveShown = prompts.shown;
    // Recorded separately from the messages, because the case must reach the disk even when the
    // memory refuses its entry.
    run.caseWritten = fs::exists(caseFile);
    return run;
}

void putRun(ChildOut& out, const MemoryRun& run) {
    auto boxes = [&](const char* key, const std::vector<Shown>& shown) {
        // Packs kind and message into one value, the kind as a leading digit: kind 2 with message
        // "x" becomes "2x". This holds for kinds 0 to 9.
        for (const Shown& s : shown) out.put(key, std::string(1, static_cast<char>('0' + s.kind)) + s.message);
    };
    out.put("closing stored", run.closingStored ? "yes" : "no");
    boxes("closing", run.closingShown);
    boxes("look-up", run.lookUpShown);
    out.put("name", run.nameAfterLookUp.bytes());
    boxes("save", run.saveShown);
    out.put("case written", run.caseWritten ? "yes" : "no");
}

MemoryRun runFrom(const ChildReport& report) {
    auto boxes = [&](const char* key) {
        std::vector<Shown> out;
        for (const std::string& v : report.all(key)) {
            // Undoes the packing of putRun: the first character gives the kind, the rest the
            // message. The field between them is not transferred and stays empty.
            out.push_back({static_cast<Shown::Kind>(v.at(0) - '0'), "", v.substr(1)});
        }
        return out;
    };
    MemoryRun run;
    run.closingStored = report.value("closing stored") == "yes";
    run.closingShown = boxes("closing");
    run.lookUpShown = boxes("look-up");
    run.nameAfterLookUp = Big5String(report.value("name").value_or(""));
    run.saveShown = boxes("save");
    run.caseWritten = report.value("case written") == "yes";
    return run;
}

TEST(MemoryFaults, ABrokenTotalIsReportedAndNothingIsWritten) {
    // In turn: no number, a number with trailing text, nothing, a negative number, a fraction, and
    // 20 digits that exceed the range of a 64-bit integer.
    for (const std::string total : {"abc", "1x", "", "-2", "2.0", "99999999999999999999"}) {
        SCOPED_TRACE("Total=" + total);
        ScratchDir dir;
        const fs::path ini = dir / "VEXAAPP.ini";
        const std::string before = memoryFile(total);
        ASSERT_TRUE(writeBytes(ini, before));
        const MemoryRun run = useMemory(ini, dir / "case.KVA");

        EXPECT_FALSE(run.closingStored);
        // The message must quote the value as found; for the empty Total that is a pair of quotes
        // with nothing between them.
        expectOneErrorNaming(run.closingShown, ini, "'" + total + "'");
        expectOneErrorNaming(run.lookUpShown, ini, "'" + total + "'");
        EXPECT_EQ(run.nameAfterLookUp, Big5String());
        // The case itself is saved; only the memory is refused.
        EXPECT_TRUE(run.caseWritten);
        expectOneErrorNaming(run.saveShown, ini, "'" + total + "'");
        EXPECT_EQ(readBytesIfPresent(ini), before);
        expectBothEntries(before);
    }
}

TEST(MemoryFaults, AFolderInPlaceOfTheFileIsReported) {
    ScratchDir dir;
    const fs::path ini = dir / "VEXAAPP.ini";
    // The path exists, so it cannot be treated as a memory that has not been created yet, but it
    // cannot be read or written as a file.
    ASSERT_TRUE(fs::create_directory(ini));
    const MemoryRun run = useMemory(ini, dir / "case.KVA");
    EXPECT_FALSE(run.closingStored);
    expectOneErrorNaming(run.closingShown, ini);
    expectOneErrorNaming(run.lookUpShown, ini);
    EXPECT_TRUE(run.caseWritten);
    expectOneErrorNaming(run.saveShown, ini);
    EXPECT_TRUE(fs::is_directory(ini));
}

TEST(MemoryFaults, AnUnreadableOrUnwritableFileIsReportedAndKeepsEveryEntry) {
    struct Case {
        const char* what;
        mode_t fileMode;
        // 0555 lets files in the folder be opened but none be created, renamed or removed. The
        // file keeps 0644 there, so reading works while the store must still report an error.
        mode_t folderMode;
        bool lockFileThere;
        bool lookUpWorks;  // the file can still be read
    } cases[] = {
        {"no read permission on the file", 0200, 0755, true, false},
        {"a read-only file", 0444, 0755, true, true},
        {"a read-only folder with its lock file", 0644, 0555, true, true},
        {"a read-only folder without a lock file", 0644, 0555, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const fs::path folder = dir / "windows";
        const fs::path ini = folder / "VEXAAPP.ini";
        // Lies outside the restricted folder, so the case can be saved whatever happens to the
        // memory.
        const fs::path caseFile = dir / "case.KVA";
        handOver(dir);
        const ChildReport report = runInChild([&](ChildOut& out) {
            becomeOrdinaryUser(out, dir.path());
            if (::mkdir(folder.c_str(), 0755) != 0 || !writeBytes(ini, memoryFile())) {
                out.fail("cannot make " + ini.string());
            }
            // Must come before the folder loses its write permission, after which the child could
            // no longer create it.
            if (c.lockFileThere) writeBytes(folder / "VEXAAPP.ini.lock", "");
            ::chmod(ini.c_str(), c.fileMode);
            ::chmod(folder.c_str(), c.folderMode);
            putRun(out, useMemory(ini, caseFile));
        });
        KVA_REQUIRE_CHILD_RAN(report);
        const MemoryRun run = runFrom(report);
        EXPECT_FALSE(run.closingStored);
        expectOneErrorNaming(run.closingShown, ini);
        if (c.lookUpWorks) {
            EXPECT_TRUE(run.lookUpShown.empty());
            EXPECT_EQ(run.nameAfterLookUp, ascii("First"));
        } else {
            expectOneErrorNaming(run.lookUpShown, ini);
        }
        EXPECT_TRUE(run.caseWritten);
        expectOneErrorNaming(run.saveShown, ini);
        ::chmod(folder.c_str(), 0755);
        ::chmod(ini.c_str(), 0644);
        // Byte equality also rules out a file that was cut short or partly rewritten before the
        // error.
        EXPECT_EQ(readBytesIfPresent(ini), memoryFile());
        expectBothEntries(readBytesIfPresent(ini).value_or(""));
        std::vector<std::string> names = {"VEXAAPP.ini"};
        if (c.lockFileThere) names.push_back("VEXAAPP.ini.lock");
        // No temporary file may be left over, and a lock file may be there only if the test put it
        // there.
        EXPECT_EQ(namesIn(folder), names);
    }
}

TEST(MemoryFaults, ProcessesStoringAtTheSameMomentLoseNoEntry) {
    constexpr int kProcesses = 8;
    constexpr int kEach = 40;
    const std::string shared = "99999999";  // stored by every process
    ScratchDir dir;
    const fs::path ini = dir / "VEXAAPP.ini";
    // Two digits for the process and six for the count: process 3, entry 7 gives "03000007".
    // Processes run from 0 to 7, so no such ID equals the shared one.
    auto idOf = [](int process, int i) {
        char id[16];
        std::snprintf(id, sizeof id, "%02d%06d", process, i);
        return std::string(id);
    };

    // The processes wait at a pipe and start together when it is closed.
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    // Buffered output would otherwise be copied into every child and could be printed more than
    // once.
    std::fflush(nullptr);
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0) << std::strerror(errno);
        // The child stays in this block and leaves through _exit, so it neither runs the rest of
        // the test nor the parent's exit handlers.
        if (pid == 0) {
            ::alarm(kChildSeconds);
            ::close(start[1]);
            char c;
            // read returns 0 once every write end is closed. Each child therefore closes its own
            // copy first; a single one left open would keep all of them waiting.
            while (::read(start[0], &c, 1) < 0 && errno == EINTR) {
            }
            ScriptedPrompts prompts;
            ApplicantMemory memory(ini);
            MainScreen screen(prompts, &memory);
            screen.showTab(CaseKind::Exemption);
            bool ok = true;
            for (int i = 0; i < kEach; ++i) {
                const std::string id = i == kEach / 2 ? shared : idOf(p, i);
                // The ID comes first because a complete one triggers the look-up, which may fill
                // other fields; the lines after it then set the intended values.
                screen.setText(Control::Edit4, ascii(id));
                screen.setText(Control::Edit1, ascii("name " + id));
                screen.setText(Control::Edit2, ascii("addr " + id));
                screen.setText(Control::Edit3, ascii("tel " + id));
                screen.setText(Control::Kv1Connect, ascii("contact " + id));
                // SaveApplicant stands on the left of && so that it still runs after an earlier
                // failure.
                ok = SaveApplicant(screen, CaseKind::Exemption) && ok;
            }
            ::_exit(ok && prompts.shown.empty() ? 0 : 1);
        }
        children.push_back(pid);
    }
    ::close(start[0]);
    ::close(start[1]);
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // A child killed by a signal, such as its alarm, did not exit normally and counts as
        // failed too.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a process failed to store";
    }

    std::string error;
    const std::optional<IniFile> memory = IniFile::read(ini, &error);
    ASSERT_TRUE(memory) << error;
    // Each process stores 39 IDs of its own and all share one: 8 * 39 + 1 = 313 entries.
    const long long expected = kProcesses * (kEach - 1) + 1;
    ASSERT_EQ(memory->value("BasicInfo", "Total"), ascii(std::to_string(expected)));
    // A multiset keeps duplicates, so the shared ID stored twice would show up as a difference.
    std::multiset<std::string> ids;
    for (long long n = 1; n <= expected; ++n) {
        const std::string section = "APPLY_DATA" + std::to_string(n);
        const std::string id = memory->value(section, "ID").value_or(Big5String()).bytes();
        ids.insert(id);
        // Name and contact were derived from the ID, so a section mixed from two processes'
        // entries does not match.
        EXPECT_EQ(memory->value(section, "NAME"), ascii("name " + id)) << section;
        EXPECT_EQ(memory->value(section, "Connect"), ascii("contact " + id)) << section;
    }
    std::multiset<std::string> wanted = {shared};
    for (int p = 0; p < kProcesses; ++p) {
        for (int i = 0; i < kEach; ++i) {
            if (i != kEach / 2) wanted.insert(idOf(p, i));
        }
    }
    EXPECT_EQ(ids, wanted);
    // The 313 entries plus BasicInfo make 314 sections; any more would be entries that Total does
    // not count.
    EXPECT_EQ(memory->sectionNames().size(), static_cast<std::size_t>(expected + 1));
}

}  // namespace
}  // namespace kva::test
