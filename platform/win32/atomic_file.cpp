/*
 * Replaces, reads and appends to files through Win32 handles, with failures described in text that
 * names the path. The writeFileAtomically overloads all end in writeContent, which fills a
 * temporary file beside the target, flushes and closes it, and only then moves it over the target,
 * so a failure before the move leaves the old content in place. The two readers fill a local
 * string and hand it over only on success. Appending works on the file itself and has no such
 * all-or-nothing step.
 */
#include "platform/atomic_file.h"

#include <windows.h>

#include <algorithm>
#include <random>
#include <system_error>
#include <thread>

#include "platform/path_text.h"
#include "platform/win32/system_text.h"

namespace kva::platform {

namespace {

std::string describe(const std::filesystem::path& path, const char* what, const std::string& reason) {
    return std::string(what) + " " + pathToUtf8(path) + ": " + reason;
}

// The code is passed by value, so a caller's GetLastError() is read before the text building here
// can change it.
std::string describe(const std::filesystem::path& path, const char* what, DWORD err) {
    return describe(path, what, win32::systemErrorText(err));
}

constexpr const char* kIsAFolder = "Is a directory";

// The temporary file is named after the target so that a leftover one can be
// recognised: "." + name + ".tmp" + up to six digits. A name close to the
// longest a folder takes (255 UTF-16 units) is shortened, never inside a
// surrogate pair, so the temporary name still fits.
std::wstring temporaryStem(const std::filesystem::path& path) {
    // The stem may use 255 - 11 = 244 units of the name. A 250-unit name is cut to 244; with the
    // dot, ".tmp" and six digits that makes exactly 255.
    constexpr std::size_t kNameMax = 255;
    constexpr std::size_t kDecoration = 1 + 4 + 6;
    std::wstring name = path.filename().wstring();
    if (name.size() + kDecoration > kNameMax) {
        std::size_t cut = kNameMax - kDecoration;
        // name[cut] is the first unit dropped. If it is a low surrogate, its high half would be
        // left alone at the end, so that goes too and 243 units stay.
        if (cut > 0 && name[cut] >= 0xDC00 && name[cut] <= 0xDFFF) {
            --cut;
        }
        name.resize(cut);
    }
    return L"." + name + L".tmp";
}

// Another program holding the file open makes the system refuse to replace
// it for as long as it holds it.
bool heldByAnother(DWORD err) {
    return err == ERROR_SHARING_VIOLATION || err == ERROR_ACCESS_DENIED || err == ERROR_LOCK_VIOLATION;
}

bool writeAll(HANDLE file, std::string_view bytes, DWORD& err) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // WriteFile counts in a 32-bit DWORD, so larger data goes out in pieces of at most 1 GiB;
        // 2.5 GiB takes at least three calls.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data() + done, chunk, &written, nullptr)) {
            err = ::GetLastError();
            return false;
        }
        // Success with nothing written would keep this loop going forever, so it is reported as a
        // full disk.
        if (written == 0) {
            err = ERROR_DISK_FULL;
            return false;
        }
        done += written;
    }
    return true;
}

}  // namespace

namespace {
// Declared ahead because the public overloads below call it before its definition.
bool writeContent(const std::filesystem::path& requested, const FileContent& content, const ReplaceRetry& retry,
                  std::string* error);
}  // namespace

bool writeFileAtomically(const std::filesystem::path& requested, std::string_view bytes, const ReplaceRetry& retry,
                         std::string* error) {
    // Ready-made bytes become a content callback that makes a single write, so both forms share
    // one path.
    return writeContent(
        requested, [bytes](const std::function<bool(std::string_view)>& write) { return write(bytes); }, retry, error);
}

bool writeFileAtomically(const std::filesystem::path& path, const FileContent& content, std::string* error) {
    return writeContent(path, content, ReplaceRetry{}, error);
}

namespace {

bool writeContent(const std::filesystem::path& requested, const FileContent& content, const ReplaceRetry& retry,
                  std::string* error) {
    // Saving through a symbolic link writes the file it points to, and the link stays.
    std::filesystem::path path = requested;
    std::error_code linkError;
    if (std::filesystem::is_symlink(requested, linkError)) {
        const std::filesystem::path target = std::filesystem::weakly_canonical(requested, linkError);
        if (!linkError) {
            path = target;
        }
    }
    // The temporary file must be in the target's own folder: the move is made without
    // MOVEFILE_COPY_ALLOWED and so cannot cross volumes. A bare name such as "a.txt" has no parent
    // and uses ".".
    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(L".");
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    // Invalid attributes usually mean there is no target yet; any other trouble shows up when the
    // temporary file is created.
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (error) *error = describe(path, "無法寫入檔案", kIsAFolder);
            return false;
        }
        // A read-only file stays protected: replacing it would bypass what its
        // owner asked for. Refused at once, not retried.
        if (attributes & FILE_ATTRIBUTE_READONLY) {
            if (error) *error = describe(path, "無法寫入檔案", ERROR_ACCESS_DENIED);
            return false;
        }
    }

    std::random_device rd;
    const std::wstring stem = temporaryStem(path);
    std::filesystem::path tempName;
    HANDLE file = INVALID_HANDLE_VALUE;
    DWORD err = 0;
    for (int attempt = 0; attempt < 16 && file == INVALID_HANDLE_VALUE; ++attempt) {
        tempName = dir / (stem + std::to_wstring(rd() % 1000000));
        // CREATE_NEW refuses an existing name, so a leftover or another writer's temporary file is
        // never overwritten. Share mode 0 keeps others from opening it until it is closed.
        file = ::CreateFileW(tempName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            err = ::GetLastError();
            // Only a name collision is worth another random number; a missing folder or denied
            // access would fail the same way each time.
            if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) {
                break;
            }
        }
    }
    if (file == INVALID_HANDLE_VALUE) {
        if (error) *error = describe(path, "無法建立檔案", err);
        return false;
    }
    // Call this only once the handle is closed: the file was opened without delete sharing, so an
    // open handle would make the deletion fail.
    auto fail = [&](DWORD code) {
        ::DeleteFileW(tempName.c_str());
        if (error) *error = describe(path, "無法寫入檔案", code);
        return false;
    };
    err = 0;
    const bool made = content([&](std::string_view bytes) { return writeAll(file, bytes, err); });
    // The callback gave up although no write failed, so its own source is taken to be the cause
    // and a read fault is reported.
    if (!made && err == 0) {
        err = ERROR_READ_FAULT;
    }
    // Flushing before the move puts the data on disk before the target's name leads to it. The
    // comma expression stores the flush error and yields false.
    const bool written = made && (::FlushFileBuffers(file) || ((err = ::GetLastError()), false));
    // CloseHandle comes first in the condition so that it runs in every case. Its error counts
    // only if all went well before; otherwise err keeps the earlier cause.
    if (!::CloseHandle(file) && written) {
        err = ::GetLastError();
        return fail(err);
    }
    if (!written) {
        return fail(err);
    }
    const int attempts = retry.attempts < 1 ? 1 : retry.attempts;
    // Leaves only by return. With attempts = 3 the move is tried up to three times, onRefused gets
    // 1 and then 2, each followed by the pause, and the third refusal fails. Errors not listed in
    // heldByAnother fail at once.
    for (int attempt = 1;; ++attempt) {
        if (::MoveFileExW(tempName.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return true;
        }
        err = ::GetLastError();
        if (!heldByAnother(err) || attempt >= attempts) {
            return fail(err);
        }
        // The file may have turned read-only meanwhile; that is not waited out.
        const DWORD now = ::GetFileAttributesW(path.c_str());
        if (now != INVALID_FILE_ATTRIBUTES && (now & FILE_ATTRIBUTE_READONLY)) {
            return fail(ERROR_ACCESS_DENIED);
        }
        if (retry.onRefused) {
            retry.onRefused(attempt);
        }
        std::this_thread::sleep_for(retry.pause);
    }
}

}  // namespace

bool readWholeFile(const std::filesystem::path& path, std::string& bytes, std::string* error, std::size_t maxBytes) {
    // Checked first because CreateFileW refuses a folder with a plain access error, which would
    // hide the real reason.
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        if (error) *error = describe(path, "無法開啟檔案", kIsAFolder);
        return false;
    }
    // Others may go on reading, writing or replacing the file meanwhile.
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        if (error) *error = describe(path, "無法開啟檔案", ::GetLastError());
        return false;
    }
    // Only files on a disk: a device (CON, a pipe) would block or never end.
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        ::CloseHandle(file);
        if (error) *error = describe(path, "無法開啟檔案", std::string("不是一般檔案"));
        return false;
    }
    // Closes the handle itself, so callers must return its result at once and not touch the file
    // again.
    auto tooLarge = [&] {
        ::CloseHandle(file);
        if (error) *error = describe(path, "無法讀取檔案", "檔案大於 " + sizeText(maxBytes));
        return false;
    };
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(file, &size) && static_cast<unsigned long long>(size.QuadPart) > maxBytes) {
        return tooLarge();
    }
    // The size is only a hint (the file may grow while it is read); never more
    // than the limit is taken in.
    std::string out;
    out.reserve(static_cast<std::size_t>(size.QuadPart));
    char buf[65536];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(file, buf, sizeof buf, &n, nullptr)) {
            const DWORD err = ::GetLastError();
            ::CloseHandle(file);
            if (error) *error = describe(path, "無法讀取檔案", err);
            return false;
        }
        if (n == 0) break;
        // Catches a file that grew after the size check. With a limit of 100000, a first block of
        // 65536 is kept and a second full block, making 131072, is refused before it is appended.
        if (out.size() + n > maxBytes) {
            return tooLarge();
        }
        out.append(buf, n);
    }
    ::CloseHandle(file);
    bytes = std::move(out);
    return true;
}

// Reads at most the last maxBytes of the file; whole tells the caller whether that includes the
// beginning, so that a cut first line can be recognised.
bool readFileTail(const std::filesystem::path& path, std::size_t maxBytes, std::string& bytes, bool& whole,
                  std::string* error) {
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        if (error) *error = describe(path, "無法開啟檔案", ::GetLastError());
        return false;
    }
    LARGE_INTEGER size{};
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileSizeEx(file, &size)) {
        ::CloseHandle(file);
        if (error) *error = describe(path, "無法開啟檔案", std::string("不是一般檔案"));
        return false;
    }
    const auto total = static_cast<unsigned long long>(size.QuadPart);
    whole = total <= maxBytes;
    // For 1000 bytes and a limit of 300, whole is false, want is 300 and reading starts at 700.
    // For 200 bytes, want is 200 and it starts at 0.
    const std::size_t want = whole ? static_cast<std::size_t>(total) : maxBytes;
    LARGE_INTEGER from{};
    from.QuadPart = static_cast<LONGLONG>(total - want);
    if (!::SetFilePointerEx(file, from, nullptr, FILE_BEGIN)) {
        const DWORD err = ::GetLastError();
        ::CloseHandle(file);
        if (error) *error = describe(path, "無法讀取檔案", err);
        return false;
    }
    std::string out(want, '\0');
    std::size_t done = 0;
    while (done < want) {
        DWORD n = 0;
        const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(want - done, 1u << 20));
        if (!::ReadFile(file, out.data() + done, ask, &n, nullptr)) {
            const DWORD err = ::GetLastError();
            ::CloseHandle(file);
            if (error) *error = describe(path, "無法讀取檔案", err);
            return false;
        }
        // The file became shorter after it was measured. The resize below then drops the unfilled
        // zero bytes; anything added after the measurement is not read.
        if (n == 0) break;
        done += n;
    }
    ::CloseHandle(file);
    out.resize(done);
    bytes = std::move(out);
    return true;
}

// The file's group and owner-only modes are POSIX matters; Windows files take
// their folder's permissions.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, const WriteOptions&,
                         std::string* error) {
    // The options are ignored here, and the default ReplaceRetry applies.
    return writeFileAtomically(path, bytes, ReplaceRetry{}, error);
}

bool appendToFile(const std::filesystem::path& path, std::string_view bytes, bool) {
    // FILE_APPEND_DATA without FILE_WRITE_DATA makes writes land at the end of the file, with no
    // seek needed. OPEN_ALWAYS creates a missing file.
    HANDLE file = ::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool ok = ::GetFileType(file) == FILE_TYPE_DISK;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        DWORD n = 0;
        const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        // A write of zero bytes counts as failure, which also ends the loop. Pieces already
        // written stay in the file.
        ok = ::WriteFile(file, bytes.data() + done, ask, &n, nullptr) && n > 0;
        done += n;
    }
    // CloseHandle stands first so that the handle is closed even when ok is already false.
    return ::CloseHandle(file) && ok;
}

// The user's profile folders are private by their access lists.
std::optional<std::string> privacyProblem(const std::filesystem::path&) {
    return std::nullopt;
}

// The path is not examined; the empty result means there is nothing to report.
std::optional<std::string> sharedFileProblem(const std::filesystem::path&) {
    return std::nullopt;
}

bool createPrivateFolders(const std::filesystem::path& folder, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The outcome is judged by whether the folder exists now, not by what create_directories
    // returned: that is false for a folder that was already there, which counts as success here.
    if (!std::filesystem::is_directory(folder, ec)) {
        if (error) *error = describe(folder, "無法建立資料夾", ::GetLastError());
        return false;
    }
    return true;
}

}  // namespace kva::platform
