// Loading files that cannot be read, and case files whose bytes are not valid
// Big5 loaded and saved again without an edit.
#include <sys/stat.h>

#include "casefile/case_commands.h"
#include "casefile/case_file.h"
#include "model/applicant_memory.h"
#include "tests/support/fault_support.h"

namespace kva::test {
namespace {

using Shown = ScriptedPrompts::Shown;

// The last line gets its CR LF too, so a result can be compared byte for byte with a saved file or
// extended by appending further lines.
std::string crlfLines(std::initializer_list<std::string> lines) {
    std::string out;
    for (const std::string& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

// A case file the Exemption tab reads without a word.
const std::string kExemptionCase = crlfLines({"Name",
                                              "1",
                                              "12345678",
                                              "Addr",
                                              "02-1",
                                              "",
                                              "0",
                                              "0",
                                              "0",
                                              "0",
                                              "1",
                                              "0",
                                              "",
                                              "Contact",
                                              "2",
                                              "5",
                                              "0",
                                              "0",
                                              "0",
                                              "0",
                                              "",
                                              "#Detail_Record#",
                                              "1#&8471300000#&A#&B#&C#&1#&D#&"});

// An open dialog that chooses a file which is gone before the command reads it.
class VanishingFilePrompts : public ScriptedPrompts {
public:
    // The base class picks the path from the script; the file is deleted before the path is
    // returned, so the load command receives a name that was valid when chosen and no longer
    // exists when it is opened.
    std::optional<fs::path> chooseOpenFile(const FileDialogRequest& request) override {
        std::optional<fs::path> chosen = ScriptedPrompts::chooseOpenFile(request);
        if (chosen) {
            fs::remove(*chosen);
        }
        return chosen;
    }
};

// The load on the Exemption tab of a screen that shows a case already; what
// the command answered and whether the tab still shows that case.
struct LoadResult {
    // The defaults are the values a failed load must not show, so a result that was never filled
    // in cannot pass as a refused load with an untouched tab.
    LoadOutcome outcome = LoadOutcome::Loaded;
    std::vector<Shown> shown;
    bool tabAsItWas = false;
};

// Keys a complete case first, then clears the recorded messages so that what is left in `shown`
// comes from the load alone. The tab is serialised with BuildCaseFile before and after; equal
// bytes mean that record and product grid both kept their content.
LoadResult loadOnAFilledTab(ScriptedPrompts& prompts, const fs::path& file) {
    MainScreen screen(prompts);
    keyCompleteExemption(screen);
    prompts.shown.clear();
    prompts.openFiles.push_back(file);
    const CaseFile before = BuildCaseFile(screen.record(CaseKind::Exemption), screen.grid(GridKind::ExemptionProducts));
    LoadResult r;
    r.outcome = LoadCase(screen);
    r.shown = prompts.shown;
    const CaseFile after = BuildCaseFile(screen.record(CaseKind::Exemption), screen.grid(GridKind::ExemptionProducts));
    r.tabAsItWas = after.bytes() == before.bytes();
    return r;
}

void expectFailedLoad(const LoadOutcome outcome, const std::vector<Shown>& shown, const fs::path& file) {
    EXPECT_EQ(outcome, LoadOutcome::Failed);
    // Stops this helper before shown[0] is touched when no message was recorded; the calling test
    // still goes on with its own checks.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, Shown::Error);
    EXPECT_NE(shown[0].message.find(file.string()), std::string::npos) << shown[0].message;
}

TEST(LoadFaults, AFileThatCannotBeReadEndsWithAnErrorNamingIt) {
    ScratchDir dir;
    struct Case {
        const char* what;
        fs::path file;
        // Decides both whether the file is written beforehand and which prompts object is used;
        // the other two paths must exist while they are read.
        bool vanishes;
    } cases[] = {
        {"a case file removed after the dialog", dir / "gone.KVA", true},
        {"an EM103 document removed after the dialog", dir / "gone.XML", true},
        {"a folder chosen as the file", dir / "folder.KVA", false},
        // Opens, but every read fails (EIO).
        {"a file whose read fails", "/proc/self/mem", false},
    };
    fs::create_directory(dir / "folder.KVA");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.vanishes) {
            // The file has to exist up to the dialog, otherwise the case would only test a path
            // that was never there.
            ASSERT_TRUE(writeBytes(c.file, kExemptionCase));
        }
        VanishingFilePrompts vanishing;
        ScriptedPrompts plain;
        // Both operands are lvalues and one class derives from the other, so the conditional
        // yields a reference to the chosen object without copying it, and the override in
        // VanishingFilePrompts still takes effect.
        const LoadResult r = loadOnAFilledTab(c.vanishes ? vanishing : plain, c.file);
        expectFailedLoad(r.outcome, r.shown, c.file);
        EXPECT_TRUE(r.tabAsItWas);
    }
    // The two vanished files must not come back, and a failed load must leave no file of its own
    // behind.
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"folder.KVA"});
}

TEST(LoadFaults, InputsBeyondWhatACaseHoldsAreRefusedAtOnceWithTheLimit) {
    ScratchDir dir;
    // Header and separator of a valid case, then `n` product lines of `line`.
    auto withLines = [&](std::size_t n, const std::string& line) {
        // The separator has 15 characters and its CR LF 2, so adding 17 to its position keeps
        // everything up to the first product line and drops the one product line of the sample
        // case.
        std::string bytes = kExemptionCase.substr(0, kExemptionCase.find("#Detail_Record#\r\n") + 17);
        bytes.reserve(bytes.size() + n * (line.size() + 2));
        for (std::size_t i = 0; i < n; ++i) bytes += line + "\r\n";
        return bytes;
    };
    // The tests below use this count exactly (must load) and exceeded by one (must be refused), so
    // both sides of the limit are covered.
    const std::size_t most = static_cast<std::size_t>(kMaxProductLines);
    ASSERT_TRUE(writeBytes(dir / "empty-lines.KVA", withLines(most + 1, "")));
    // Zero product lines, then CRs without any LF. The load must hold them to the same limit as CR
    // LF lines, which the expected 9999 in its message shows.
    ASSERT_TRUE(writeBytes(dir / "bare-breaks.KVA", withLines(0, "") + std::string(3 * most, '\r')));
    // Seven filled cells on each line, at exactly the permitted number of lines: the one input in
    // this test that has to load.
    ASSERT_TRUE(writeBytes(dir / "full.KVA", withLines(most, "1#&2#&3#&4#&5#&6#&7#&")));
    std::string items = "<EM103><申請類別>1</申請類別><產品資料>";
    // The loop includes `most` itself and so writes one item more than a case holds.
    for (std::size_t i = 0; i <= most; ++i) items += "<報單項次>1</報單項次>";
    ASSERT_TRUE(writeBytes(dir / "items.XML", big5::fromUtf8(items + "</產品資料></EM103>")->bytes()));
    {
        // A sparse file far beyond the limit: refused before a byte is read.
        std::ofstream(dir / "huge.KVA").close();
        // resize_file needs an existing file, hence the empty one created just before. 1 << 30
        // bytes are 1 GiB, 64 times the 16 MiB that the message must mention.
        fs::resize_file(dir / "huge.KVA", std::uintmax_t{1} << 30);
    }
    // Nobody opens the other end, so a plain blocking open for reading would hang the test instead
    // of failing it. The load has to recognise the file type beforehand.
    ASSERT_EQ(::mkfifo((dir / "fifo.KVA").c_str(), 0600), 0);
    struct Case {
        const char* what;
        fs::path file;
        std::string says;  ///< empty: the file loads
    } cases[] = {
        {"a FIFO, which would wait for a writer", dir / "fifo.KVA", "不是一般檔案"},
        {"a device that never ends", "/dev/zero", "不是一般檔案"},
        {"a file of 1 GiB", dir / "huge.KVA", "16 MiB"},
        {"more empty product lines than a case holds", dir / "empty-lines.KVA", "9999"},
        {"a run of bare line breaks", dir / "bare-breaks.KVA", "9999"},
        {"an EM103 document of more product groups than a case holds", dir / "items.XML", "9999"},
        {"as many product lines as a case holds", dir / "full.KVA", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompts prompts;
        const LoadResult r = loadOnAFilledTab(prompts, c.file);
        // A successful load replaces the case on the tab, so tabAsItWas is not checked here.
        if (c.says.empty()) {
            EXPECT_EQ(r.outcome, LoadOutcome::Loaded);
            EXPECT_TRUE(r.shown.empty());
            continue;
        }
        EXPECT_EQ(r.outcome, LoadOutcome::Failed);
        ASSERT_EQ(r.shown.size(), 1u);
        // Looks for the limit or the reason, not just for some message, so a refusal on other
        // grounds does not count.
        EXPECT_NE(r.shown[0].message.find(c.says), std::string::npos) << r.shown[0].message;
        EXPECT_TRUE(r.tabAsItWas);
    }
}

TEST(LoadFaults, AFileWithoutReadPermissionEndsWithAnErrorAndStaysAsItWas) {
    struct Case {
        const char* what;
        // 0200 leaves the owner only write permission. In the second case the file itself is
        // readable, but a folder of mode 0600 lacks the search bit, so no path through it can be
        // opened.
        mode_t fileMode;
        mode_t folderMode;
    } cases[] = {
        {"no read permission on the file", 0200, 0755},
        {"no search permission on its folder", 0644, 0600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        // Has to precede the child, which creates its folder inside this directory after giving up
        // its privileges.
        handOver(dir);
        const fs::path folder = dir / "cases";
        const fs::path file = folder / "case.KVA";
        // Root passes over permission bits, so the load runs in a child process that first becomes
        // an ordinary user; the parent keeps its own rights for the checks afterwards.
        const ChildReport report = runInChild([&](ChildOut& out) {
            becomeOrdinaryUser(out, dir.path());
            // Created after the change of user, so the child owns both and the owner bits set
            // below apply to it. The modes come last because they would block the writing.
            if (::mkdir(folder.c_str(), 0755) != 0 || !writeBytes(file, kExemptionCase)) {
                out.fail("cannot make " + file.string());
            }
            ::chmod(file.c_str(), c.fileMode);
            ::chmod(folder.c_str(), c.folderMode);
            ScriptedPrompts prompts;
            const LoadResult r = loadOnAFilledTab(prompts, file);
            // Only text crosses the process boundary: the enum travels as its number and is cast
            // back in the parent.
            out.put("outcome", std::to_string(static_cast<int>(r.outcome)));
            out.put("kept", r.tabAsItWas ? "yes" : "no");
            out.putShown(prompts);
        });
        KVA_REQUIRE_CHILD_RAN(report);
        // The fallback "0" keeps std::stoi from throwing when the child reported no outcome.
        expectFailedLoad(static_cast<LoadOutcome>(std::stoi(report.value("outcome").value_or("0"))), report.shown(),
                         file);
        EXPECT_EQ(report.value("kept"), "yes");
        ::chmod(folder.c_str(), 0755);
        ::chmod(file.c_str(), 0644);
        // The folder's mode is restored before the file's, since without search permission an
        // ordinary user could not reach the file to change or read it.
        EXPECT_EQ(readBytesIfPresent(file), kExemptionCase);
    }
}

// Bytes that are not Big5 characters in every free-text field and in cells:
// 0x80 and 0xFF, lead bytes without a trail (at the end of a value, before a
// blank, a DEL, "#&" or a line break), unassigned pairs (A3C0), pairs of the
// user-defined areas (8140, FEFE, C6A1).
struct InvalidBytesCase {
    CaseKind kind;
    const char* name;
    std::string bytes;
};

// Literals are split after some escapes because \x takes in every hex digit that follows: "\x80C"
// would be read as one number, while "\x80" "C" gives the bytes 80 43. The first name is thus 41
// 42 80 43 FF 44 A4, its last lead byte standing directly before the CR.
const InvalidBytesCase kInvalidBytesCases[] = {
    {CaseKind::Exemption, "invalid.KVA",
     crlfLines({"AB\x80"
                "C\xFF"
                "D\xA4",
                "1",
                "1122334\xFF",
                "\xA5\x78\xA5\x5F\xA3\xC0"
                "\xA4 X",
                "02-\x81\x40\xFE\xFE",
                "",
                "0",
                "0",
                "0",
                "1",
                "0",
                "0",
                "\xA4\x7F\xA4\x40",
                "\xFF\xFF",
                "2",
                "4",
                "0",
                "1",
                "0",
                "1",
                "\xC6\xA1\x80\xA4",
                "#Detail_Record#",
                "1#&8471300000#&\xA4#&\x80\x80#&\xA3\xC0#&10#&\xFF#&",
                "2#&***#&N\xA4#&***#&***#&***#&\xA4\xA4#&"})},
    {CaseKind::WriteOff, "invalid.KVW",
     crlfLines({"\xA6\xA8\xA5\x5C\x80", "CIAB101234567", "2", "A12345678\xA4", "1", "DOC\xFF-1",
                "\xB7\x73\xA5\x5F\xA3\xC0", "09\x80", "", "\xA7\xF5\xA4", "#Detail_Record#",
                "1#&001#&\xC1\xB3\xA4#&AB/12/345/6789/12345#&***#&100#&1#&",
                "2#&002#&\xFF\x80#&***#&DOC-\xA3\xC0#&50.5#&2#&"})},
    {CaseKind::Extension, "invalid.KVE",
     crlfLines({"\xB4\xFA\x80", "CICD201578901", "1", "8765432\xFF", "\xA5\x78\xA4 1", "02\xA3\xC0", "", "\xFF", "4",
                "\xA6\x5D\xB2\xEE\x80", "\xA4", "\xFE\xFE\xA3\xC0\xFF and some more", "#Detail_Record#",
                "1#&001#&\xC1\xB3\xA4#&AB/12/345/6789/12345#&***#&100#&"})},
    {CaseKind::UseChange, "invalid.KVU",
     crlfLines({"\xB3\xAF\x80\xA4", "CIEF301357913", "1", "2468135\x80", "2", "\xB0\xAA\xA3\xC0", "07\xFF", "",
                "\xA4\xA4\xA4", "#Detail_Record#", "1#&001#&\xC1\xB3\xFF#&10#&\xA6\xDB\x80#&\xA4#&"})},
};

TEST(LoadFaults, InvalidBig5BytesSurviveALoadAndASave) {
    for (const InvalidBytesCase& c : kInvalidBytesCases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const fs::path original = dir / c.name;
        // Saved under a second name with the extension of the same kind, so the original stays
        // available for comparison.
        const fs::path again = dir / (std::string("again") + fileExtension(c.kind));
        ASSERT_TRUE(writeBytes(original, c.bytes));
        ScriptedPrompts prompts;
        ApplicantMemory memory(dir / "VEXAAPP.ini");
        MainScreen screen(prompts, &memory);
        // Loading and saving are handed only the screen, so the tab for this kind of case is
        // chosen before either runs.
        screen.showTab(c.kind);
        prompts.openFiles.push_back(original);
        ASSERT_EQ(LoadCase(screen), LoadOutcome::Loaded);
        prompts.saveFiles.push_back(again);
        RunSaveCommand(screen);
        // Nothing is cleared between load and save, so this covers both: neither may warn about
        // the bytes.
        EXPECT_EQ(prompts.messages(), std::vector<std::string>{});
        // A file that was not written becomes an empty string, which differs from every case in
        // the table and fails here.
        EXPECT_EQ(Big5String(readBytesIfPresent(again).value_or("")), Big5String(c.bytes));
        EXPECT_EQ(readBytesIfPresent(original), c.bytes);
    }
}

}  // namespace
}  // namespace kva::test
