// Saving and exporting onto disks and folders that refuse the file: every case
// ends with one error naming the file, and the file that was there survives
// byte for byte with no temporary file left beside it.
#include <fcntl.h>
#include <sys/file.h>

#include <chrono>

#include "app/base_services.h"
#include "casefile/case_commands.h"
#include "casefile/case_file.h"
#include "common/clock.h"
#include "model/applicant_memory.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "tests/support/fault_support.h"
#include "xml/em103.h"

namespace kva::test {
namespace {

using Shown = ScriptedPrompts::Shown;

// Short and unlike a keyed case, so a comparison of bytes tells an untouched file from one that
// was cut or replaced.
const std::string kOldCase = "old case\r\n#Detail_Record#\r\n1#&old#&\r\n";

// Runs the save command on a complete case with `rows` product lines, choosing
// `target` and answering Yes to replacing it; reports the boxes shown.
void saveCase(ChildOut& out, const fs::path& memoryIni, const fs::path& target, int rows, const char* key = "box") {
    // Works on a screen of its own and returns nothing: the boxes go through the child's report,
    // where the tests read them with report.shown().
    ScriptedPrompts prompts;
    ApplicantMemory memory(memoryIni);
    MainScreen screen(prompts, &memory);
    keyCompleteExemption(screen, rows);
    // Drops whatever keying the case has shown, so the report holds the boxes of the save alone.
    prompts.shown.clear();
    prompts.saveFiles.push_back(target);
    // Stays unused when the target does not exist, since expectSaveRefused allows no question in
    // that case.
    prompts.answers.push_back(Answer::Yes);
    RunSaveCommand(screen);
    for (const Shown& s : prompts.shown) {
        // The kind travels as one character before the message, so it is a digit only for kinds 0
        // to 9. Kind 2 with the message "x" goes out as "2x".
        out.put(key, std::string(1, static_cast<char>('0' + s.kind)) + s.message);
    }
}

// The save asked before replacing an existing file, then showed one error
// that names the file, and nothing else.
void expectSaveRefused(const std::vector<Shown>& shown, const fs::path& target, bool existed) {
    // With an old file the question is box 0 and the error box 1, two in all; without one the
    // error is box 0 and the only box.
    const std::size_t errorAt = existed ? 1 : 0;
    std::string all;
    for (const Shown& s : shown) all += std::to_string(s.kind) + ": " + s.message + "\n";
    // Guards the indexing below. A failed ASSERT leaves only this helper, so the calling test
    // still goes on to check the files.
    ASSERT_EQ(shown.size(), errorAt + 1) << all;
    if (existed) {
        EXPECT_EQ(shown[0].kind, Shown::YesNoCancel);
    }
    EXPECT_EQ(shown[errorAt].kind, Shown::Error);
    EXPECT_NE(shown[errorAt].message.find(target.string()), std::string::npos) << shown[errorAt].message;
}

// The save runs as an ordinary user because permission bits do not stop root. The kernel lets a
// rename replace a read-only file as long as the folder is writable, so in the third case the
// refusal has to come from the save itself.
TEST(SaveFaults, ReadOnlyFolderOrFileKeepsWhatWasThere) {
    struct Case {
        const char* what;
        bool oldFile;
        bool fileReadOnly;
        bool folderReadOnly;
    } cases[] = {
        {"a new file in a read-only folder", false, false, true},
        {"replacing a file in a read-only folder", true, false, true},
        {"replacing a read-only file", true, true, false},
        {"replacing a read-only file in a read-only folder", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        // Comes before the child gives up its rights, since as an ordinary user it then creates a
        // folder in here.
        handOver(dir);
        const fs::path folder = dir / "cases";
        const fs::path target = folder / "case.KVA";
        const ChildReport report = runInChild([&](ChildOut& out) {
            becomeOrdinaryUser(out, dir.path());
            // Made by the child after the change of user, so the folder and the file in it belong
            // to that user, who may then change their modes.
            if (::mkdir(folder.c_str(), 0755) != 0) out.fail("mkdir " + folder.string());
            if (c.oldFile && !writeBytes(target, kOldCase)) out.fail("cannot write " + target.string());
            if (c.fileReadOnly) ::chmod(target.c_str(), 0444);
            // The folder is closed last; earlier, the old file could not have been put into it.
            // Mode 0555 still lets its names be listed afterwards.
            if (c.folderReadOnly) ::chmod(folder.c_str(), 0555);
            saveCase(out, dir / "windows" / "VEXAAPP.ini", target, 2);
        });
        KVA_REQUIRE_CHILD_RAN(report);
        expectSaveRefused(report.shown(), target, c.oldFile);
        if (c.oldFile) {
            EXPECT_EQ(readBytesIfPresent(target), kOldCase);
            // The exact list of names is what shows that no temporary file stayed behind.
            EXPECT_EQ(namesIn(folder), std::vector<std::string>{"case.KVA"});
        } else {
            EXPECT_TRUE(namesIn(folder).empty());
        }
        if (c.fileReadOnly) {
            struct stat st {};
            ASSERT_EQ(::stat(target.c_str(), &st), 0);
            // The mask removes the file type, which st_mode holds together with the permission
            // bits.
            EXPECT_EQ(st.st_mode & 07777, 0444u);
        }
    }
}

TEST(SaveFaults, OneLargeWriteCutShortByTheFileSizeLimitKeepsTheOldFile) {
    ScratchDir dir;
    const fs::path target = dir / "case.KVA";
    constexpr rlim_t kLimit = 4096;
    // Limits and signal settings belong to a process, so they are changed in the child and do not
    // reach the tests that follow.
    const ChildReport report = runInChild([&](ChildOut& out) {
        if (!writeBytes(target, kOldCase)) out.fail("cannot write " + target.string());
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit is lowered; reading the limits first keeps the hard one as it was.
        limit.rlim_cur = kLimit;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) out.skip(std::string("setrlimit: ") + std::strerror(errno));
        // The limit cuts one large write short without an error: the trap a
        // save must not fall into.
        const fs::path probe = dir / "probe";
        // The probe asks for 12288 bytes where 4096 are allowed, and write returns 4096 without an
        // error. Only a further write at the limit fails. The parent checks the number, so the
        // test cannot pass without a short write being possible here.
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT, 0644);
        const std::string big(3 * kLimit, 'x');
        out.put("probe", std::to_string(::write(fd, big.data(), big.size())));
        ::close(fd);
        ::unlink(probe.c_str());
        // Going by the 20 KB given for 400 lines in the full-disk test, 300 lines come to about 15
        // KB, well past the limit.
        saveCase(out, dir / "windows" / "VEXAAPP.ini", target, 300);
    });
    KVA_REQUIRE_CHILD_RAN(report);
    ASSERT_EQ(report.value("probe"), std::to_string(kLimit)) << "the limit does not shorten a single write";
    expectSaveRefused(report.shown(), target, true);
    EXPECT_EQ(readBytesIfPresent(target), kOldCase);
    // Also shows that the probe is gone and that a refused save created no "windows" folder.
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"case.KVA"});
}

// Fills a small file system in two steps: first so far that a case fits only in part, then
// completely. The child mounts the disk, so it also reads the files back and sends their contents
// in the report; the parent compares only what was reported.
TEST(SaveFaults, AFullFileSystemKeepsTheOldCaseAndTheApplicantMemory) {
    ScratchDir dir;
    const fs::path disk = dir / "disk";
    ASSERT_TRUE(fs::create_directory(disk));
    const fs::path target = disk / "case.KVA";
    const fs::path ini = disk / "VEXAAPP.ini";
    const ChildReport report = runInChild([&](ChildOut& out) {
        mountTinyFileSystem(out, disk, 64 * 1024);
        if (!writeBytes(target, kOldCase)) out.fail("cannot write " + target.string());
        {
            // One applicant stored while there is room.
            ScriptedPrompts prompts;
            ApplicantMemory memory(ini);
            MainScreen screen(prompts, &memory);
            keyCompleteExemption(screen);
            // Gives the memory a content that can be lost. Without this store, the comparison of
            // the file before and after would say nothing.
            if (!SaveApplicant(screen, CaseKind::Exemption)) out.fail("the first store failed");
        }
        out.put("ini before", readBytesIfPresent(ini).value_or("(none)"));
        // Two pages are left: the case (some 20 KB) is written in part, then the disk is full.
        fillFileSystem(out, disk / "filler", 8192);
        saveCase(out, ini, target, 400);
        out.put("old", readBytesIfPresent(target).value_or("(none)"));
        // The names are taken before the second filling, so they show what the refused save left
        // behind.
        for (const std::string& name : namesIn(disk)) out.put("name", name);

        // No room at all: storing another applicant fails and keeps the memory as it was.
        fillFileSystem(out, disk / "filler", 0);
        ScriptedPrompts prompts;
        ApplicantMemory memory(ini);
        MainScreen screen(prompts, &memory);
        keyCompleteExemption(screen);
        // A different number from the 12345678 stored above, so this store has something new to
        // write and cannot succeed by leaving the file alone.
        screen.setText(Control::Edit4, ascii("87654321"));
        out.put("stored", SaveApplicant(screen, CaseKind::Exemption) ? "yes" : "no");
        for (const Shown& s : prompts.shown) out.put("memory box", std::to_string(s.kind) + " " + s.message);
        out.put("ini after", readBytesIfPresent(ini).value_or("(none)"));
    });
    KVA_REQUIRE_CHILD_RAN(report);
    expectSaveRefused(report.shown(), target, true);
    EXPECT_EQ(report.value("old"), kOldCase);
    // The lock file beside the memory is meant to stay; a temporary file would show up as a fifth
    // name.
    EXPECT_EQ(report.all("name"), (std::vector<std::string>{"VEXAAPP.ini", "VEXAAPP.ini.lock", "case.KVA", "filler"}));

    EXPECT_EQ(report.value("stored"), "no");
    const std::vector<std::string> boxes = report.all("memory box");
    ASSERT_EQ(boxes.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests how the box
    // begins: with the kind and a space.
    EXPECT_EQ(boxes[0].rfind(std::to_string(Shown::Error) + " ", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find(ini.string()), std::string::npos) << boxes[0];
    EXPECT_EQ(report.value("ini after"), report.value("ini before"));
    // Backs up the comparison above, which would also hold if both readings were "(none)".
    EXPECT_NE(report.value("ini before").value_or("").find("ID=12345678"), std::string::npos);
}

TEST(SaveFaults, ANameNearTheLongestAFolderTakesIsSaved) {
    // Names within the 255 bytes a folder takes: the temporary file beside
    // the target must fit too.
    std::string chinese;
    // The character takes three bytes in UTF-8, so the name has 81 * 3 + 4 = 247 bytes. The other
    // name has 251 + 4 = 255, the limit itself. A temporary name made by adding a leading dot,
    // ".tmp", a process id, a dash and six digits adds at least 13 bytes and would be too long for
    // both, so the name has to be shortened.
    for (int i = 0; i < 81; ++i) chinese += "測";
    for (const std::string& name : {chinese + ".KVA", std::string(251, 'a') + ".KVA"}) {
        SCOPED_TRACE(name.size());
        ASSERT_LE(name.size(), 255u);
        ScratchDir dir;
        const fs::path target = dir / name;
        ScriptedPrompts prompts;
        MainScreen screen(prompts);
        keyCompleteExemption(screen);
        prompts.shown.clear();
        prompts.saveFiles.push_back(target);
        RunSaveCommand(screen);
        // The target is new, so not even a question is expected.
        EXPECT_EQ(prompts.messages(), std::vector<std::string>{});
        const CaseFile expected =
            BuildCaseFile(screen.record(CaseKind::Exemption), screen.grid(GridKind::ExemptionProducts));
        EXPECT_EQ(readBytesIfPresent(target), expected.bytes().bytes());
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{name});
    }
}

// The export folder under a drive C: of the test's own.
const LocalDateTime kTime{2024, 6, 7, 8, 9, 10};

// Lists names relative to the root, sorted because a folder is walked in no fixed order. Contents
// are not compared. An error ends the walk without throwing, so a missing root gives an empty
// list.
std::vector<std::string> treeOf(const fs::path& root) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        out.push_back(fs::relative(it->path(), root).string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Points drive C: at a folder of the test while it lives.
class DriveC {
public:
    // The old value is copied before the variable is set, because the pointer from getenv may not
    // survive the change.
    explicit DriveC(const fs::path& path) {
        if (const char* old = std::getenv("KVA_DRIVE_C")) old_ = old;
        ::setenv("KVA_DRIVE_C", path.c_str(), 1);
    }
    // Puts the environment back for the tests that follow in this process. A variable that was not
    // set is removed again and not left empty.
    ~DriveC() {
        if (old_) {
            ::setenv("KVA_DRIVE_C", old_->c_str(), 1);
        } else {
            ::unsetenv("KVA_DRIVE_C");
        }
    }
    // A copy would restore the variable a second time, possibly while another object still relies
    // on its own setting.
    DriveC(const DriveC&) = delete;
    DriveC& operator=(const DriveC&) = delete;

private:
    // No value means the variable was not set, which is different from being set to an empty text.
    std::optional<std::string> old_;
};

// Breaks the path to the export folder at a different place in each case. The export may not
// create the missing parents: the message has to name VEXA/VEXAOffline, and the tree has to stay
// as it was.
TEST(ExportFaults, AMissingParentFolderWritesNothing) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& drive)> setUp;
    } cases[] = {
        {"no VEXA folder", [](const fs::path&) {}},
        {"no VEXAOffline folder", [](const fs::path& drive) { fs::create_directories(drive / "VEXA"); }},
        {"a file named VEXAOffline",
         [](const fs::path& drive) {
             fs::create_directories(drive / "VEXA");
             // The path exists here but is no folder, so a check for mere existence would let the
             // export go on.
             writeBytes(drive / "VEXA" / "VEXAOffline", "not a folder");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        // Declared after the scratch folder and so destroyed before it: the variable is restored
        // while the folder it points to still exists.
        const DriveC driveC(dir.path());
        c.setUp(dir.path());
        // Taken after the set-up, so that only what the export does can make a difference.
        const std::vector<std::string> before = treeOf(dir.path());
        ScriptedPrompts prompts;
        MainScreen screen(prompts);
        keyCompleteExemption(screen);
        prompts.shown.clear();
        RunExportCommand(screen, FixedClock(kTime));
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].kind, Shown::Error);
        const fs::path parent = dir / "VEXA" / "VEXAOffline";
        EXPECT_NE(prompts.shown[0].message.find(parent.string()), std::string::npos) << prompts.shown[0].message;
        EXPECT_EQ(treeOf(dir.path()), before);
    }
}

// Separates two failures: creating the folder Medium inside a read-only parent, and creating the
// file inside a read-only Medium. The message has to name the thing that could not be created, so
// the expected path differs.
TEST(ExportFaults, FoldersThatRefuseWritingEndWithAnErrorAndNoFile) {
    struct Case {
        const char* what;
        bool exportFolderExists;
        const char* readOnly;  // the folder made read-only, under drive C:
        const char* named;     // what the message must name, under drive C:
    } cases[] = {
        {"the export folder cannot be created", false, "VEXA/VEXAOffline", "VEXA/VEXAOffline/Medium"},
        {"the export folder is read-only", true, "VEXA/VEXAOffline/Medium",
         "VEXA/VEXAOffline/Medium/20240607080910.xml"},
    };
    // The file name comes from the fixed time: 2024, 6, 7, 8, 9, 10 gives 20240607080910, with
    // each part after the year padded to two digits.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const fs::path drive = dir / "c";
        fs::create_directories(drive / "VEXA" / "VEXAOffline");
        if (c.exportFolderExists) fs::create_directory(drive / "VEXA" / "VEXAOffline" / "Medium");
        handOver(dir);
        const std::vector<std::string> before = treeOf(drive);
        // The drive variable is set inside the child and ends with it, so DriveC is not needed to
        // restore it.
        const ChildReport report = runInChild([&](ChildOut& out) {
            becomeOrdinaryUser(out, dir.path());
            ::setenv("KVA_DRIVE_C", drive.c_str(), 1);
            ::chmod((drive / c.readOnly).c_str(), 0555);
            ScriptedPrompts prompts;
            MainScreen screen(prompts);
            keyCompleteExemption(screen);
            prompts.shown.clear();
            RunExportCommand(screen, FixedClock(kTime));
            out.putShown(prompts);
        });
        KVA_REQUIRE_CHILD_RAN(report);
        const std::vector<Shown> shown = report.shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, Shown::Error);
        EXPECT_NE(shown[0].message.find((drive / c.named).string()), std::string::npos) << shown[0].message;
        // Holds for both cases: neither a new folder nor a partly written file may remain.
        EXPECT_EQ(treeOf(drive), before);
    }
}

// The counterpart of the earlier limit test, which ignores the signal. Here it has its default
// action, which ends the process, so the save has to see to it that a write past the limit comes
// back as an ordinary error.
TEST(SaveFaults, AWritePastTheFileSizeLimitFailsLikeAnyOtherAndKillsNothing) {
    ScratchDir dir;
    const fs::path target = dir / "case.KVA";
    const ChildReport report = runInChild([&](ChildOut& out) {
        if (!writeBytes(target, kOldCase)) out.fail("cannot write " + target.string());
        ::signal(SIGXFSZ, SIG_DFL);  // as a program starts: the signal would end it
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4096;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) out.skip(std::string("setrlimit: ") + std::strerror(errno));
        // Many small writes reach the limit exactly: the next one fails.
        saveCase(out, dir / "windows" / "VEXAAPP.ini", target, 300);
        // Reached only if the save returned, so the parent can tell a refusal from a process that
        // was ended.
        out.put("alive", "yes");
    });
    KVA_REQUIRE_CHILD_RAN(report);
    EXPECT_EQ(report.value("alive"), "yes");
    const std::vector<Shown> shown = report.shown();
    expectSaveRefused(shown, target, true);
    // The system's own text for EFBIG shows that the size limit caused the refusal and not some
    // other error.
    EXPECT_NE(shown.back().message.find(std::strerror(EFBIG)), std::string::npos) << shown.back().message;
    EXPECT_EQ(readBytesIfPresent(target), kOldCase);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"case.KVA"});
}

// Puts five leftovers beside the target, of which the next save may remove one. A leftover goes
// only if its name gives a writer, that writer is gone, nobody holds a lock on it and it is not
// new. Each of the other four fails one of these conditions.
TEST(SaveFaults, TemporaryFilesOfKilledSavesGoAtTheNextSave) {
    ScratchDir dir;
    // A process that is gone, and one that runs (this test's parent).
    const pid_t gone = ::fork();
    // The child ends at once and is waited for below. Until then its id would still belong to a
    // process, and the writer would not count as gone.
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const std::string dead = ".old.KVA.tmp" + std::to_string(gone) + "-123456";
    const std::string live = ".other.KVA.tmp" + std::to_string(::getppid()) + "-654321";
    const std::string unknown = ".old.KVA.tmp123456";  // no writer named: not ours to judge
    // A writer whose id this process cannot see (another PID namespace) holds
    // the lock on the file it is writing; and a file a writer made an instant ago.
    const std::string elsewhere = ".third.KVA.tmp" + std::to_string(gone) + "-111111";
    const std::string young = ".fourth.KVA.tmp" + std::to_string(gone) + "-222222";
    // An hour is meant to be old enough to look abandoned. The young file keeps its present time,
    // and apart from the name before ".tmp" and the last number that is all that sets it apart
    // from the dead one.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const std::string& name : {dead, live, unknown, elsewhere, young}) {
        ASSERT_TRUE(writeBytes(dir / name, "partial"));
        if (name != young) {
            fs::last_write_time(dir / name, old);
        }
    }
    const int held = ::open((dir / elsewhere).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // A flock lock belongs to the opened file and not to the process, so it also blocks a second
    // open of the same file made by the save in this process.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const fs::path target = dir / "case.KVA";
    ASSERT_TRUE(writeBytes(target, kOldCase));
    std::string error;
    // None of the leftovers is named after this target, so the removal has to work on the folder
    // and not only on earlier saves of the same file.
    ASSERT_TRUE(platform::writeFileAtomically(target, kOldCase + "again", &error)) << error;
    ::close(held);
    // Only the dead writer's file is missing from the list.
    std::vector<std::string> expected = {live, unknown, elsewhere, young, "case.KVA"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(dir.path()), expected);
    EXPECT_EQ(readBytesIfPresent(target), kOldCase + "again");
}

// A save that puts a new file in place of the old one has to carry over its group and mode. A user
// can give a file only to a group they belong to, so in the second case the group is lost. The
// group's rights then go as well, 0664 becoming 0604, because they would otherwise pass to a
// different group, and a notice tells the user.
TEST(SaveFaults, TheReplacedFilesGroupAndModeAreKeptOrTheSaveSaysWhy) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs a user with a second group: runs as root, the child becoming nobody";
    }
    constexpr gid_t kSecond = 100;  // a group nobody is given besides its own
    struct Case {
        const char* what;
        gid_t group;
        mode_t mode;
        gid_t groupAfter;
        mode_t modeAfter;
        bool notice;
    } cases[] = {
        {"a group the saver belongs to", kSecond, 0664, kSecond, 0664, false},
        {"a group the saver does not belong to", 0, 0664, kNogroup, 0604, true},
        {"the saver's own group", kNogroup, 0640, kNogroup, 0640, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const fs::path target = dir / "case.KVA";
        ASSERT_TRUE(writeBytes(target, kOldCase));
        handOver(dir);
        // Sets the group for each case after handOver, and the mode after the group, since a
        // change of owner or group can clear mode bits.
        ASSERT_EQ(::chown(target.c_str(), kNobody, c.group), 0);
        ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
        const ChildReport report = runInChild([&](ChildOut& out) {
            const gid_t groups[] = {kSecond};
            // The user id goes last: setting the groups needs root's rights, which setuid gives
            // up.
            if (::setgroups(1, groups) != 0 || ::setgid(kNogroup) != 0 || ::setuid(kNobody) != 0) {
                out.skip(std::string("cannot become nobody: ") + std::strerror(errno));
            }
            saveCase(out, dir / "VEXAAPP.ini", target, 2);
        });
        KVA_REQUIRE_CHILD_RAN(report);
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_gid, c.groupAfter);
        EXPECT_EQ(st.st_mode & 07777, c.modeAfter);
        // The save succeeds in all three cases; the notice accompanies it and does not replace it.
        EXPECT_NE(readBytesIfPresent(target), kOldCase) << "the case was saved";
        const std::vector<Shown> shown = report.shown();
        const bool noticed = std::any_of(shown.begin(), shown.end(), [](const Shown& s) {
            return s.kind == Shown::Notice && s.message.find("群組") != std::string::npos;
        });
        EXPECT_EQ(noticed, c.notice);
    }
}

// Putting a new file in place of the target would leave the other name with the old content, and
// the two names would no longer be one file. The save therefore refuses, and the message has to
// give the reason.
TEST(SaveFaults, AFileWithFurtherHardLinksIsNotSplitButRefused) {
    ScratchDir dir;
    const fs::path target = dir / "case.KVA";
    ASSERT_TRUE(writeBytes(target, kOldCase));
    fs::create_hard_link(target, dir / "shared.KVA");
    const ChildReport report = runInChild([&](ChildOut& out) { saveCase(out, dir / "VEXAAPP.ini", target, 2); });
    KVA_REQUIRE_CHILD_RAN(report);
    expectSaveRefused(report.shown(), target, true);
    EXPECT_NE(report.shown().back().message.find("硬連結"), std::string::npos);
    EXPECT_EQ(readBytesIfPresent(target), kOldCase);
    EXPECT_EQ(readBytesIfPresent(dir / "shared.KVA"), kOldCase);
    // Both names still lead to the same file; equal contents alone would not show that.
    EXPECT_EQ(fs::hard_link_count(target), 2u);
}

// With a umask of 0 nothing is taken away from the modes the program asks for, so 0600 and 0700
// can only come from the program itself. The case file shows the contrast: it ends with 0666, the
// full mode for an ordinary file.
TEST(PrivateFiles, TheProgramsFilesAndFoldersAreTheUsersAloneWhateverTheUmask) {
    ScratchDir dir;
    handOver(dir);
    const ChildReport report = runInChild([&](ChildOut& out) {
        becomeOrdinaryUser(out, dir.path());
        ::umask(0);
        ScriptedPrompts prompts;
        // Neither the folders nor the file exist yet, so the store has to create them, and their
        // modes are those it chose.
        ApplicantMemory memory(dir / "config" / "kva" / "VEXAAPP.ini");
        MainScreen screen(prompts, &memory);
        screen.setText(Control::Edit1, ascii("Name"));
        out.put("stored", SaveApplicant(screen, CaseKind::Exemption) ? "yes" : "no");
        ActionLog(dir / "state" / "kva" / "Action.Log", "kva").write("line", LocalDateTime{2026, 1, 1, 0, 0, 0});
        // A case file is the user's document: the umask decides, as for any file.
        std::string error;
        out.put("case", platform::writeFileAtomically(dir / "case.KVA", "x", &error) ? "yes" : error);
    });
    KVA_REQUIRE_CHILD_RAN(report);
    EXPECT_EQ(report.value("stored"), "yes");
    EXPECT_EQ(report.value("case"), "yes");
    const struct {
        fs::path path;
        mode_t mode;
    } expected[] = {
        {dir / "config", 0700},
        {dir / "config" / "kva", 0700},
        {dir / "config" / "kva" / "VEXAAPP.ini", 0600},
        {dir / "config" / "kva" / "VEXAAPP.ini.lock", 0600},
        {dir / "state" / "kva", 0700},
        {dir / "state" / "kva" / "Action.Log", 0600},
        {dir / "case.KVA", 0666},
    };
    for (const auto& e : expected) {
        struct stat st {};
        ASSERT_EQ(::stat(e.path.c_str(), &st), 0) << e.path;
        EXPECT_EQ(st.st_mode & 07777, e.mode) << e.path;
    }
}

// The program's folder belongs to the user but holds links owned by root, pointing to the user's
// own files. The user could write to those files, so ordinary permissions would not stop a write
// through a link; the program has to refuse it.
TEST(PrivateFiles, LinksThatAnotherUserPlacedInTheFoldersAreNotFollowed) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs two users: runs as root, the child becoming nobody";
    }
    ScratchDir dir;
    const fs::path folder = dir / "kva";
    fs::create_directory(folder);
    // Files of the user's own that the links point to.
    ASSERT_TRUE(writeBytes(dir / "notes.txt", "mine"));
    ASSERT_TRUE(writeBytes(dir / "other.txt", "mine too"));
    // The order decides who owns what: folder and files are handed to the user first, and the
    // links made afterwards remain root's.
    handOver(dir);
    // Links that root (another user here) places in the user's folder.
    fs::create_symlink(dir / "notes.txt", folder / "VEXAAPP.ini");
    fs::create_symlink(dir / "other.txt", folder / "Action.Log");
    const ChildReport report = runInChild([&](ChildOut& out) {
        becomeOrdinaryUser(out, dir.path());
        ScriptedPrompts prompts;
        ApplicantMemory memory(folder / "VEXAAPP.ini");
        MainScreen screen(prompts, &memory);
        out.put("stored", SaveApplicant(screen, CaseKind::Exemption) ? "yes" : "no");
        // Reported before the log is written, so the one box expected below belongs to the store.
        out.putShown(prompts);
        ActionLog(folder / "Action.Log", "kva").write("line", LocalDateTime{2026, 1, 1, 0, 0, 0});
    });
    KVA_REQUIRE_CHILD_RAN(report);
    EXPECT_EQ(report.value("stored"), "no");
    ASSERT_EQ(report.shown().size(), 1u);
    EXPECT_NE(report.shown()[0].message.find("VEXAAPP.ini"), std::string::npos) << report.shown()[0].message;
    EXPECT_EQ(readBytesIfPresent(dir / "notes.txt"), "mine");
    // Writing the log reports nothing here, so the unchanged file is the only sign that its link
    // was not followed.
    EXPECT_EQ(readBytesIfPresent(dir / "other.txt"), "mine too");
}

}  // namespace
}  // namespace kva::test

namespace {

TEST(SaveThroughLink, WritesTheLinkedFileAndKeepsTheLink) {
    // The process id keeps test runs going on at the same time apart; anything left under the same
    // name is cleared first.
    const auto dir = std::filesystem::temp_directory_path() / ("kva_link_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "real");
    const auto target = dir / "real" / "case.KVA";
    { std::ofstream(target, std::ios::binary) << "old"; }
    // The link lies in a different folder from the file, so the save has to find the real path
    // before it can replace anything there.
    const auto link = dir / "case.KVA";
    std::filesystem::create_symlink(target, link);

    std::string error;
    ASSERT_TRUE(kva::platform::writeFileAtomically(link, "new", &error)) << error;
    // A rename onto the link's own name would turn the link into a plain file and leave the linked
    // one old. This check and the reading of the target below cover both halves.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    std::string bytes;
    ASSERT_TRUE(kva::platform::readWholeFile(target, bytes));
    EXPECT_EQ(bytes, "new");
    std::filesystem::remove_all(dir);
}

}  // namespace
