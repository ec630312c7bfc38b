#pragma once
// Helpers of the fault tests: scratch folders an ordinary user can be given,
// a child process that runs one scenario (as an ordinary user, under a file
// size limit or on a tiny file system of its own) and reports what it saw, and
// complete cases keyed into a screen.
//
// Permission bits do not bind the superuser, and the tests run as root in CI.
// A scenario that needs them runs in a child that first becomes the user
// "nobody" (65534); the folder it works in is handed over to that user.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/big5.h"
#include "model/main_screen.h"
#include "model/user_prompts.h"
#include "tests/support/big5_text.h"
#include "tests/support/files.h"

namespace kva::test {

namespace fs = std::filesystem;

inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNogroup = 65534;
/// How long a child may run before it counts as hung.
inline constexpr unsigned kChildSeconds = 120;

/// The names in a folder, sorted.
inline std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

/// Gives a scratch folder and everything in it to "nobody" when running as
/// root, so that a child that becomes that user works in its own files.
inline void handOver(const ScratchDir& dir) {
    if (::geteuid() != 0) {
        return;
    }
    if (::chown(dir.path().c_str(), kNobody, kNogroup) != 0) {
        ADD_FAILURE() << "chown " << dir.path() << ": " << std::strerror(errno);
    }
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir.path(), ec), end; !ec && it != end; it.increment(ec)) {
        if (::lchown(it->path().c_str(), kNobody, kNogroup) != 0) {
            ADD_FAILURE() << "lchown " << it->path() << ": " << std::strerror(errno);
        }
    }
}

/// What a child process reported: named values in the order it put them.
struct ChildReport {
    enum Status { Ran, Skipped, Failed } status = Failed;
    std::string problem;  ///< why it was skipped or failed
    std::vector<std::pair<std::string, std::string>> values;

    std::optional<std::string> value(const std::string& key) const {
        for (const auto& [k, v] : values) {
            if (k == key) return v;
        }
        return std::nullopt;
    }
    std::vector<std::string> all(const std::string& key) const {
        std::vector<std::string> out;
        for (const auto& [k, v] : values) {
            if (k == key) out.push_back(v);
        }
        return out;
    }
    /// The message boxes the child's prompts showed, as putShown recorded them.
    std::vector<ScriptedPrompts::Shown> shown() const {
        std::vector<ScriptedPrompts::Shown> out;
        for (const std::string& v : all("box")) {
            out.push_back({static_cast<ScriptedPrompts::Shown::Kind>(v.at(0) - '0'), "", v.substr(1)});
        }
        return out;
    }
};

/// The child's side of the report.
class ChildOut {
public:
    explicit ChildOut(int fd) : fd_(fd) {}

    void put(const std::string& key, const std::string& value) { send('V', key, value); }
    void putShown(const ScriptedPrompts& prompts) {
        for (const ScriptedPrompts::Shown& s : prompts.shown) {
            put("box", std::string(1, static_cast<char>('0' + s.kind)) + s.message);
        }
    }
    /// Ends the child: the scenario cannot run here, for `why`.
    [[noreturn]] void skip(const std::string& why) {
        send('S', "", why);
        ::_exit(0);
    }
    /// Ends the child: the scenario went wrong before it could be judged.
    [[noreturn]] void fail(const std::string& why) {
        send('F', "", why);
        ::_exit(0);
    }

private:
    void send(char tag, const std::string& key, const std::string& value) {
        std::string record(1, tag);
        for (const std::string* s : {&key, &value}) {
            const std::uint64_t n = s->size();
            record.append(reinterpret_cast<const char*>(&n), sizeof n);
            record += *s;
        }
        std::size_t done = 0;
        while (done < record.size()) {
            const ssize_t w = ::write(fd_, record.data() + done, record.size() - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) ::_exit(3);
            done += static_cast<std::size_t>(w);
        }
    }
    int fd_;
};

/// Runs `body` in a forked child and collects its report. The child ends with
/// _exit, so nothing of the test program's own state is torn down twice; a
/// child still running after kChildSeconds is killed and reported as failed.
inline ChildReport runInChild(const std::function<void(ChildOut&)>& body) {
    ChildReport report;
    int fds[2];
    if (::pipe(fds) != 0) {
        report.problem = std::string("pipe: ") + std::strerror(errno);
        return report;
    }
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        report.problem = std::string("fork: ") + std::strerror(errno);
        ::close(fds[0]);
        ::close(fds[1]);
        return report;
    }
    if (pid == 0) {
        ::close(fds[0]);
        // A scenario that hangs ends as a failure instead of holding up the run.
        ::alarm(kChildSeconds);
        ChildOut out(fds[1]);
        try {
            body(out);
        } catch (const std::exception& e) {
            out.fail(std::string("exception: ") + e.what());
        } catch (...) {
            out.fail("unknown exception");
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string data;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        data.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    report.status = ChildReport::Ran;
    std::size_t pos = 0;
    auto take = [&](std::string& s) {
        std::uint64_t n = 0;
        if (pos + sizeof n > data.size()) return false;
        std::memcpy(&n, data.data() + pos, sizeof n);
        pos += sizeof n;
        if (pos + n > data.size()) return false;
        s = data.substr(pos, n);
        pos += n;
        return true;
    };
    while (pos < data.size()) {
        const char tag = data[pos++];
        std::string key, value;
        if (!take(key) || !take(value)) {
            report.status = ChildReport::Failed;
            report.problem = "the child's report is cut short";
            break;
        }
        if (tag == 'V') {
            report.values.emplace_back(std::move(key), std::move(value));
        } else {
            report.status = tag == 'S' ? ChildReport::Skipped : ChildReport::Failed;
            report.problem = value;
        }
    }
    if (WIFSIGNALED(status)) {
        report.status = ChildReport::Failed;
        report.problem = "the child was killed by signal " + std::to_string(WTERMSIG(status));
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        report.status = ChildReport::Failed;
        report.problem = "the child ended with status " + std::to_string(WEXITSTATUS(status));
    }
    return report;
}

/// Ends the test as skipped (with the child's reason) or failed unless the child ran.
#define KVA_REQUIRE_CHILD_RAN(report)                                                  \
    do {                                                                               \
        if ((report).status == ::kva::test::ChildReport::Skipped) {                    \
            GTEST_SKIP() << (report).problem;                                          \
        }                                                                              \
        ASSERT_EQ((report).status, ::kva::test::ChildReport::Ran) << (report).problem; \
    } while (0)

/// In a child: becomes "nobody" when running as root, so that permission bits
/// bind, and checks that they do (a folder without write permission refuses a
/// new file). Skips the scenario, with the reason, when that cannot be had.
inline void becomeOrdinaryUser(ChildOut& out, const fs::path& workDir) {
    if (::geteuid() == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNogroup) != 0 || ::setuid(kNobody) != 0) {
            out.skip(std::string("cannot become an ordinary user: ") + std::strerror(errno));
        }
        if (::setuid(0) == 0) {
            out.fail("still privileged after giving up root");
        }
    }
    const fs::path probe = workDir / ".probe";
    if (::mkdir(probe.c_str(), 0555) != 0) {
        out.fail("cannot make " + probe.string() + ": " + std::strerror(errno));
    }
    const fs::path inside = probe / "x";
    const int fd = ::open(inside.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(inside.c_str());
        ::rmdir(probe.c_str());
        out.skip("permission bits do not bind this process (uid " + std::to_string(::geteuid()) + ")");
    }
    ::rmdir(probe.c_str());
}

/// In a child: mounts a tmpfs of `bytes` at `dir`, in a mount namespace of
/// its own (inside a user namespace of its own when that is what the system
/// allows). Skips when it allows neither.
inline void mountTinyFileSystem(ChildOut& out, const fs::path& dir, std::size_t bytes) {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid != 0 || ::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            out.skip(std::string("no mount namespace for a tiny file system: ") + std::strerror(errno));
        }
        auto writeProc = [&](const char* file, const std::string& text) {
            const int fd = ::open(file, O_WRONLY);
            const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            if (fd >= 0) ::close(fd);
            if (!ok) out.skip(std::string("cannot write ") + file + ": " + std::strerror(errno));
        };
        writeProc("/proc/self/setgroups", "deny");
        writeProc("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
        writeProc("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    }
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        out.skip(std::string("cannot make the mounts private: ") + std::strerror(errno));
    }
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("kva-faults", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        out.skip(std::string("cannot mount a tmpfs: ") + std::strerror(errno));
    }
}

/// In a child: fills the file system that holds `file` by writing to that file
/// until no block is left, then gives back `leave` bytes (a multiple of the page size).
inline void fillFileSystem(ChildOut& out, const fs::path& file, std::size_t leave) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) out.fail("cannot create " + file.string() + ": " + std::strerror(errno));
    const std::string block(4096, 'f');
    for (;;) {
        const ssize_t n = ::write(fd, block.data(), block.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
    }
    struct stat st {};
    ::fstat(fd, &st);
    const off_t keep = st.st_size > static_cast<off_t>(leave) ? st.st_size - static_cast<off_t>(leave) : 0;
    if (::ftruncate(fd, keep) != 0) out.fail("cannot shorten " + file.string() + ": " + std::strerror(errno));
    ::close(fd);
}

/// A complete Exemption case, ready to be saved, with `rows` product lines.
inline void keyCompleteExemption(MainScreen& s, int rows = 2) {
    s.showTab(CaseKind::Exemption);
    s.setText(Control::Edit4, ascii("12345678"));
    s.setText(Control::Edit1, b5("測試貿易股份有限公司"));
    s.setText(Control::Edit2, b5("台北市中正區重慶南路一段122號"));
    s.setText(Control::Edit3, ascii("02-23456789"));
    s.setText(Control::Kv1Connect, b5("王小明"));
    s.setText(Control::Edit7, ascii("TPE"));
    s.setItemIndex(Control::Kv1RadioGroup, 0);
    s.setText(Control::MaskEdit1, ascii("AB12345CD6789012"));
    s.setChecked(Control::RadioButton5, true);
    s.setChecked(Control::CheckBox1, true);
    ProductGrid& g = s.grid(GridKind::ExemptionProducts);
    g.setRowCount(rows + 1);
    for (int r = 1; r <= rows; ++r) {
        g.setDataRow(r, {ascii(std::to_string(r)), ascii("8471300000"), b5("筆記型電腦"), b5("15吋"),
                         ascii("NB-" + std::to_string(r)), ascii("10"), b5("台")});
    }
}

}  // namespace kva::test
