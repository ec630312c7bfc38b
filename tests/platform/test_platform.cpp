// The system services, the same cases for each system's body.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/path_text.h"
#include "platform/paths.h"
#include "tests/support/files.h"

namespace kva::platform {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(pathToUtf8(entry.path().filename()));
    }
    return names;
}

bool permissionsBind() {
#ifdef _WIN32
    return true;
#else
    return ::geteuid() != 0;
#endif
}

TEST(DisplayPath, PlacesOnDriveCReadAsTheApplicantKnowsThem) {
    const fs::path drive = driveC();
    ASSERT_FALSE(drive.empty());
    const fs::path sibling = drive.parent_path() / (pathToUtf8(drive.filename()) + "2");
    struct Case {
        fs::path path;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {drive / "VEXA" / "VEXAOffline" / "Medium" / "20260101120000.xml",
         "C:\\VEXA\\VEXAOffline\\Medium\\20260101120000.xml"},
        {drive / pathFromUtf8("案件") / "TWKVA000.KVA", "C:\\案件\\TWKVA000.KVA"},
        {drive, "C:\\"},
        {drive / "a" / ".." / "b.KVA", "C:\\b.KVA"},
        // Not below drive C: the real path, whatever the names share.
        {sibling / "x.KVA", pathToUtf8(sibling / "x.KVA")},
        {drive / ".." / "x.KVA", pathToUtf8(drive / ".." / "x.KVA")},
        {fs::path("relative") / "x.KVA", pathToUtf8(fs::path("relative") / "x.KVA")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(displayPath(c.path), c.shown) << pathToUtf8(c.path);
    }
}

TEST(Writability, TheTestReallyCreatesAFile) {
    const test::ScratchDir dir;
    test::writeBytes(dir / "plain", "x");
    EXPECT_TRUE(isWritableDirectory(dir.path()));
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"plain"}) << "the probe is removed";
    EXPECT_FALSE(isWritableDirectory(dir / "missing"));
    EXPECT_FALSE(isWritableDirectory(dir / "plain"));
    // A folder whose permissions would let the user in, on a file system that
    // takes no new files: asking for permission says yes, creating says no.
    if (fs::is_directory("/proc")) {
        EXPECT_FALSE(isWritableDirectory("/proc"));
    }
    if (permissionsBind()) {
        fs::create_directory(dir / "locked");
        fs::permissions(dir / "locked", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
#ifndef _WIN32  // a folder's read-only attribute does not stop new files on Windows
        EXPECT_FALSE(isWritableDirectory(dir / "locked"));
#endif
    }
}

TEST(FileNames, ChineseNamesInAndOutOfTheCodePageArriveIntact) {
    const test::ScratchDir dir;
    // 測試 is in code page 950; 堃 (a common given name) is not.
    for (const std::string name : {"測試.KVA", "堃.KVA", "申請人 王堃.kvw"}) {
        SCOPED_TRACE(name);
        const fs::path file = dir.path() / pathFromUtf8(name);
        EXPECT_EQ(pathToUtf8(file.filename()), name);
        std::string error;
        ASSERT_TRUE(writeFileAtomically(file, "bytes\r\n", &error)) << error;
        std::string back;
        ASSERT_TRUE(readWholeFile(file, back, &error)) << error;
        EXPECT_EQ(back, "bytes\r\n");
        fs::remove(file);
    }
    EXPECT_TRUE(namesIn(dir.path()).empty());
    // A message names the file as the user wrote it.
    std::string back;
    std::string error;
    EXPECT_FALSE(readWholeFile(dir.path() / pathFromUtf8("堃.KVA"), back, &error));
    EXPECT_NE(error.find("堃.KVA"), std::string::npos) << error;
}

TEST(AtomicReplace, ReplacesAndRefusesAReadOnlyFile) {
    const test::ScratchDir dir;
    const fs::path target = dir / "case.KVA";
    test::writeBytes(target, "old");
    std::string error;
    ASSERT_TRUE(writeFileAtomically(target, "new", &error)) << error;
    EXPECT_EQ(test::readBytes(target), "new");
    if (!permissionsBind()) {
        return;
    }
    fs::permissions(target, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    int refusals = 0;
    ReplaceRetry retry;
    retry.onRefused = [&](int) { ++refusals; };
    EXPECT_FALSE(writeFileAtomically(target, "newer", retry, &error));
    EXPECT_NE(error.find("case.KVA"), std::string::npos) << error;
    EXPECT_EQ(refusals, 0) << "a read-only file is not waited for";
    fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(test::readBytes(target), "new");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"case.KVA"}) << "no temporary file is left";
}

#ifdef _WIN32
// Another program (an editor, a virus scanner) holds the target open without
// letting others replace it.
HANDLE holdOpen(const fs::path& file) {
    return ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
}

TEST(AtomicReplace, WaitsForAnotherProgramThatHoldsTheFileOpen) {
    const test::ScratchDir dir;
    const fs::path target = dir / "case.KVA";
    test::writeBytes(target, "old");

    // Let go after the first refusal: the next try succeeds.
    HANDLE other = holdOpen(target);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    std::vector<int> refused;
    ReplaceRetry retry;
    retry.pause = std::chrono::milliseconds(1);
    retry.onRefused = [&](int attempt) {
        refused.push_back(attempt);
        if (other != INVALID_HANDLE_VALUE) {
            ::CloseHandle(other);
            other = INVALID_HANDLE_VALUE;
        }
    };
    std::string error;
    EXPECT_TRUE(writeFileAtomically(target, "new", retry, &error)) << error;
    EXPECT_EQ(refused, std::vector<int>{1});
    EXPECT_EQ(test::readBytes(target), "new");

    // Held for good: refused after the bounded number of tries, old file kept.
    other = holdOpen(target);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    refused.clear();
    retry.attempts = 3;
    retry.onRefused = [&](int attempt) { refused.push_back(attempt); };
    EXPECT_FALSE(writeFileAtomically(target, "newer", retry, &error));
    ::CloseHandle(other);
    EXPECT_EQ(refused, (std::vector<int>{1, 2}));
    EXPECT_NE(error.find("case.KVA"), std::string::npos) << error;
    EXPECT_EQ(test::readBytes(target), "new");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"case.KVA"}) << "no temporary file is left";
}
#endif

}  // namespace
}  // namespace kva::platform
