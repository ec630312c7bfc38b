// The recovery file's reader and its place on disk: whatever bytes the file
// holds, the reader answers (a recovery or nothing) and never throws; a file
// that cannot be read is set aside, never lost.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "platform/atomic_file.h"
#endif
#include <string>

#include "app/recovery_file.h"
#include "tests/support/files.h"

namespace kva {
namespace {

// Feeds the recovery reader broken bytes and bytes composed from a known state, then, outside
// Windows, checks the store that puts such bytes on disk. The reader tests work on strings alone,
// through parseRecovery and composeRecovery. The store tests write with storeRecovery in a scratch
// folder and judge the result by file modes or readRecoveryFile: under several umasks, after a
// child process is killed while writing, and after modes or owner were changed by hand. The umask
// test shares a list with a watcher thread; the kill test learns the child's progress through a
// pipe.
struct BadRecovery {
    // Ends up as the suffix of the test's name, so gtest needs it unique and without spaces or
    // punctuation.
    const char* name;
    std::string bytes;
};

class RecoveryReaderRefuses : public testing::TestWithParam<BadRecovery> {};

TEST_P(RecoveryReaderRefuses, WithoutThrowing) {
    std::optional<Recovery> r;
    // A throw would leave r empty and so satisfy the next check; only this line tells a refusal
    // from an exception.
    EXPECT_NO_THROW(r = parseRecovery(GetParam().bytes));
    EXPECT_FALSE(r.has_value());
}

// A good beginning, so that what a case appends is the first thing wrong with it.
const std::string kHead = "KVA recovery 1\r\nshown TabSheet1\r\n";

// The two largest sizes are 2^64-2 and 2^64-1: added to a 64-bit position p they give p-2 and p-1,
// which a plain "end is within the file" test would accept. The size of 23 nines does not fit in
// 64 bits at all. A size of 5 is followed by just the 4 bytes "ab" and a line end, while a size of
// 2 takes "ab" and then finds "cd" where the line end belongs. The grid announces 9999 by 64, that
// is 639,936 cells, and brings one.
INSTANTIATE_TEST_SUITE_P(
    Recovery, RecoveryReaderRefuses,
    testing::Values(BadRecovery{"SizeThatWrapsPastTheEnd", kHead + "tab TabSheet1 18446744073709551614\r\nxx"},
                    BadRecovery{"LargestSize", kHead + "tab TabSheet1 18446744073709551615\r\nxx"},
                    BadRecovery{"SizeBeyondTheBytes", kHead + "tab TabSheet1 5\r\nab\r\n"},
                    BadRecovery{"SizeTooLargeForANumber", kHead + "tab TabSheet1 99999999999999999999999\r\n"},
                    BadRecovery{"NegativeSize", kHead + "tab TabSheet1 -1\r\n\r\n"},
                    BadRecovery{"NoLineEndAfterTheBytes", kHead + "tab TabSheet1 2\r\nabcd"},
                    BadRecovery{"UnknownTab", kHead + "tab TabSheet9 0\r\n\r\n"},
                    BadRecovery{"NoShownLine", std::string("KVA recovery 1\r\n")},
                    BadRecovery{"OtherMagic", std::string("KVA recovery 3\r\nshown TabSheet1\r\n")},
                    BadRecovery{"ControlOfAnotherTab",
                                "KVA recovery 2\r\nshown TabSheet1\r\ntab TabSheet1 0\r\n\r\n"
                                "control Kv2Edit7 0 0 0\r\n\r\n"},
                    BadRecovery{"ControlSizeThatWraps",
                                "KVA recovery 2\r\nshown TabSheet1\r\ntab TabSheet1 0\r\n\r\n"
                                "control Edit7 0 0 18446744073709551615\r\nxx"},
                    BadRecovery{"GridLargerThanItsBytes",
                                "KVA recovery 2\r\nshown TabSheet1\r\n"
                                "grid 0 9999 64\r\n0\r\n\r\n"},
                    BadRecovery{"WindowOfNoButtons", "KVA recovery 2\r\nshown TabSheet1\r\nwindow 0 0 1\r\n"}),
    [](const testing::TestParamInfo<BadRecovery>& p) { return std::string(p.param.name); });

TEST(RecoveryReader, ReadsBackWhatWasComposed) {
    Recovery r;
    r.shown = CaseKind::Extension;
    // The values hold line ends and bytes above 0x7F on purpose: a reader that looked for the next
    // line end, not counting bytes by the size given, would cut "a\r\nb\r\n" after the a. The
    // second tab has neither bytes nor controls, which must come back as a tab and not vanish.
    r.tabs = {{CaseKind::Exemption,
               std::string("a\r\nb\r\n"),
               {{Control::Edit7, "\xa8\xfc\r\n", 0, false},
                {Control::RadioGroup1, "", 1, false},
                {Control::CheckBox2, "", 0, true}}},
              {CaseKind::Extension, std::string(), {}}};
    // An empty cell, a cell with a space and a cell that is itself a line end: each would shift
    // its neighbours if cells were split on such characters.
    r.grids = {{GridKind::WriteOffProducts, {{"1", "", "x y"}, {"2", "\r\n", ""}}}};
    ProductWindowState w{ProductWindowId::NewDetail, {}, GridKind::UseChangeProducts};
    w.setEnabled(ProductButton::Delete, true);
    r.windows = {w};
    const std::optional<Recovery> back = parseRecovery(composeRecovery(r));
    // Has to stop the test here, since every line below dereferences the result.
    ASSERT_TRUE(back);
    EXPECT_EQ(back->shown, CaseKind::Extension);
    ASSERT_EQ(back->tabs.size(), 2u);
    EXPECT_EQ(back->tabs[0].caseFile, "a\r\nb\r\n");
    ASSERT_EQ(back->tabs[0].controls.size(), 3u);
    EXPECT_EQ(back->tabs[0].controls[0].text, "\xa8\xfc\r\n");
    EXPECT_EQ(back->tabs[0].controls[1].itemIndex, 1);
    EXPECT_TRUE(back->tabs[0].controls[2].checked);
    EXPECT_EQ(back->tabs[1].kind, CaseKind::Extension);
    ASSERT_EQ(back->grids.size(), 1u);
    EXPECT_EQ(back->grids[0].rows, r.grids[0].rows);
    ASSERT_EQ(back->windows.size(), 1u);
    EXPECT_EQ(back->windows[0].enabled, w.enabled);
    EXPECT_EQ(back->windows[0].visibleGrid, GridKind::UseChangeProducts);
}

#ifndef _WIN32
namespace fs = std::filesystem;

// Uses lstat, so a link is judged itself and not its target. The mask drops the file type: 0100600
// becomes 0600. A name that is gone gives 0, which the umask test takes as "nothing to judge".
mode_t modeOf(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

Recovery oneTab(std::size_t bytes) {
    Recovery r;
    r.tabs = {{CaseKind::Exemption, std::string(bytes, 'k'), {}}};
    return r;
}

// Restores the umask the test changed.
struct Umask {
    // umask sets the new mask and returns the old one in one call. The mask belongs to the whole
    // process, so it holds for the other threads too while this object lives.
    explicit Umask(mode_t m) : before(::umask(m)) {}
    ~Umask() { ::umask(before); }
    mode_t before;
};

// Every file and folder the store makes is owner-only from the moment it has
// a name, whatever the umask: a watcher looks at each the instant it appears.
TEST(RecoveryStore, PrivateFromTheFirstByteWhateverTheUmask) {
    // 0 strips nothing, so a careless create would show as group or world access. 0277 also strips
    // the owner's write bit: a folder asked for as 0700 would come out as 0500 and a file asked
    // for as 0600 as 0400, so the exact modes checked at the end cannot come from the create call
    // alone.
    for (mode_t mask : {mode_t{0}, mode_t{022}, mode_t{0277}}) {
        SCOPED_TRACE(mask);
        const test::ScratchDir scratch("kva_recovery");
        const fs::path state = scratch.path() / "state";
        ASSERT_TRUE(fs::create_directory(state));
        const fs::path file = state / "kva" / "recovery.kvr";
        const int watch = ::inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        // The kva folder does not exist yet and cannot be watched; its parent is watched first,
        // and the thread adds the second watch when kva appears.
        const int stateWatch = ::inotify_add_watch(watch, state.c_str(), IN_CREATE);
        ASSERT_GE(stateWatch, 0);
        std::atomic<bool> done{false};
        // Filled by the watcher alone and read here only after the join, so it needs no lock.
        std::vector<std::pair<std::string, mode_t>> seen;
        std::thread watcher([&] {
            alignas(inotify_event) char buf[4096];
            while (!done) {
                const ssize_t n = ::read(watch, buf, sizeof buf);
                // One read can return several events, each followed by a name of its own length;
                // the step at the end of the loop adds both the fixed part and e->len.
                for (ssize_t at = 0; at < n;) {
                    const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                    const fs::path where = (e->wd == stateWatch ? state : file.parent_path()) / e->name;
                    seen.emplace_back(e->name, modeOf(where));
                    if (e->wd == stateWatch && std::string(e->name) == "kva") {
                        ::inotify_add_watch(watch, where.c_str(), IN_CREATE);
                    }
                    at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                }
            }
        });
        {
            // The block puts the umask back before the wake file is made.
            const Umask um(mask);
            std::string error;
            // Large enough that the temporary file lives a while.
            EXPECT_TRUE(storeRecovery(file, oneTab(std::size_t{16} << 20), &error)) << error;
            EXPECT_TRUE(storeRecovery(file, oneTab(100), &error)) << error;
        }
        // Must come before the wake file: the other way round, the watcher could read that event,
        // still find done false and block in read for good.
        done = true;
        test::writeBytes(state / "wake", "");  // one more event ends the watcher's read
        watcher.join();
        ::close(watch);
        EXPECT_EQ(modeOf(file.parent_path()), 0700u);
        EXPECT_EQ(modeOf(file), 0600u);
        for (const auto& [name, mode] : seen) {
            if (name == "wake" || mode == 0) {
                continue;  // gone before it was looked at
            }
            // Looks at the group and other bits only, as the owner's bits may still be narrowed by
            // the umask when the name appears.
            EXPECT_EQ(mode & 077, 0u) << name << " appeared with mode " << std::oct << mode;
        }
    }
}

// A window killed (SIGKILL) at any moment while it keys and saves: the
// recovery file holds, whole, the last state it stored or the one it was
// storing, and the saved file the last save or the one under way.
TEST(RecoveryStore, KilledAtAnyPointTheLastStateIsWhole) {
    const test::ScratchDir scratch("kva_recovery_kill");
    const fs::path file = scratch.path() / "state" / "kva" / "recovery.kvr";
    const fs::path saved = scratch.path() / "case.KVA";
    // State i: a tab whose bytes say i throughout, of a size that varies.
    auto stateBytes = [](long i) {
        const std::string mark = "[" + std::to_string(i) + "]";
        std::string bytes;
        // Sizes run from 100 (i = 7) to 54,100 (i = 6), so a state is often shorter than the one
        // before it, and an old tail left behind would show.
        const std::size_t size = 100 + static_cast<std::size_t>(i % 7) * 9000;
        while (bytes.size() < size) bytes += mark;
        return bytes;
    };
    // Takes the number from the first mark, builds that state again and compares all of it; a cut
    // or mixed content gives -1, which matches no expected state.
    auto stateOf = [&](const std::string& bytes) -> long {
        if (bytes.size() < 3 || bytes[0] != '[') return -1;
        const long i = std::stol(bytes.substr(1, bytes.find(']') - 1));
        return bytes == stateBytes(i) ? i : -1;
    };
    std::mt19937 random(20270101);
    long lastStored = 0;
    long lastSaved = 0;
    for (int kill = 0; kill < 200; ++kill) {
        int progress[2];
        ASSERT_EQ(::pipe(progress), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(progress[0]);
            // Goes on from the state found on disk after the last kill. The loop has no end of its
            // own: the child leaves it by the signal or by _exit, which skips the destructors and
            // exit handlers copied from the parent.
            for (long i = lastStored + 1;; ++i) {
                Recovery r;
                r.tabs = {{CaseKind::Exemption, stateBytes(i), {{Control::Edit7, std::to_string(i), 0, false}}}};
                if (!storeRecovery(file, r)) ::_exit(3);
                const char stored = 's';
                // Sent only after the store has returned, so a kill between the two leaves the
                // file one state ahead of the report.
                if (::write(progress[1], &stored, 1) != 1) ::_exit(4);
                if (i % 3 == 0) {
                    if (!platform::writeFileAtomically(saved, stateBytes(i))) ::_exit(5);
                    const char done = 'v';
                    if (::write(progress[1], &done, 1) != 1) ::_exit(4);
                }
            }
        }
        ::close(progress[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << WEXITSTATUS(status);
        // What the writer reported done before it died.
        long stored = lastStored;
        long savedUpTo = lastSaved;
        char c = 0;
        long at = lastStored;
        // Bytes already in the pipe outlive the child. The read ends because the child is dead and
        // the parent has closed its own writing end. From lastStored 4, the bytes s s v s give
        // stored 7 and savedUpTo 6.
        while (::read(progress[0], &c, 1) == 1) {
            if (c == 's') {
                stored = ++at;
            } else {
                savedUpTo = at;
            }
        }
        ::close(progress[0]);
        SCOPED_TRACE("kill " + std::to_string(kill) + " after state " + std::to_string(stored));
        const RecoveryFound found = readRecoveryFile(file);
        if (stored == 0 && found.state == RecoveryFound::State::None) {
            continue;  // killed before the first store
        }
        ASSERT_EQ(found.state, RecoveryFound::State::Readable) << found.problem;
        ASSERT_EQ(found.recovery.tabs.size(), 1u);
        const long inFile = stateOf(found.recovery.tabs[0].caseFile);
        EXPECT_TRUE(inFile == stored || inFile == stored + 1) << "the file holds state " << inFile;
        ASSERT_EQ(found.recovery.tabs[0].controls.size(), 1u);
        EXPECT_EQ(found.recovery.tabs[0].controls[0].text, std::to_string(inFile));
        if (savedUpTo > 0 || fs::exists(saved)) {
            const long onDisk = stateOf(test::readBytes(saved));
            // With stored 6 and savedUpTo 3, the file may hold 3, or 6 if the kill came after the
            // save but before its report.
            EXPECT_TRUE(onDisk == savedUpTo || (onDisk > savedUpTo && onDisk <= stored + 1 && onDisk % 3 == 0))
                << "the saved file holds state " << onDisk << ", the last save done was " << savedUpTo;
        }
        // Taken from the file and not from the report, which may be one state behind.
        lastStored = inFile;
        lastSaved = fs::exists(saved) ? stateOf(test::readBytes(saved)) : 0;
    }
}

// A recovery file, or its folder, that others could have written or read is
// not put back: it is refused with the reason, and a store does not use it.
// A folder of ours others could only look into is made private.
TEST(RecoveryStore, WhatOthersCouldReachIsRefused) {
    const struct {
        const char* name;
        mode_t folder;
        mode_t file;
        bool usable;
    } cases[] = {
        {"private", 0700, 0600, true},
        {"folder others can search", 0755, 0600, true},
        {"file others can read", 0700, 0644, false},
        {"file the group can change", 0700, 0660, false},
        {"folder others can write", 0777, 0600, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ScratchDir scratch("kva_recovery");
        const fs::path file = scratch.path() / "kva" / "recovery.kvr";
        // The store makes the kva folder as well; the modes are then set by chmod, which the umask
        // does not touch.
        ASSERT_TRUE(storeRecovery(file, oneTab(10)));
        ASSERT_EQ(::chmod(file.c_str(), c.file), 0);
        ASSERT_EQ(::chmod(file.parent_path().c_str(), c.folder), 0);
        const RecoveryFound found = readRecoveryFile(file);
        EXPECT_EQ(found.state == RecoveryFound::State::Readable, c.usable) << found.problem;
        if (!c.usable) {
            EXPECT_NE(found.problem.find("其他使用者"), std::string::npos) << found.problem;
            std::string error;
            EXPECT_FALSE(storeRecovery(file, oneTab(20), &error));
            EXPECT_NE(error.find("其他使用者"), std::string::npos) << error;
        } else {
            // Only the read has run since the chmod, so it is the read that turned 0755 into 0700.
            EXPECT_EQ(modeOf(file.parent_path()), 0700u);
        }
    }
    // Giving a file away takes root, so other users skip this part. The mode stays as the store
    // left it, and the owner alone is the reason to refuse.
    if (::geteuid() == 0) {
        const test::ScratchDir scratch("kva_recovery");
        const fs::path file = scratch.path() / "kva" / "recovery.kvr";
        ASSERT_TRUE(storeRecovery(file, oneTab(10)));
        ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
        const RecoveryFound found = readRecoveryFile(file);
        EXPECT_EQ(found.state, RecoveryFound::State::Unreadable);
        EXPECT_NE(found.problem.find("屬於其他使用者"), std::string::npos) << found.problem;
    }
}
#endif

}  // namespace
}  // namespace kva
