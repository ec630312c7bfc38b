/*
 * Moves bytes between the commands and files or the standard streams, and makes names and messages
 * fit to print. readInput hands a command raw bytes, while loadInput hands it a case already on a
 * screen. writeOutput compares the target with the input and checks the target's type before the
 * first byte goes to a file. Failures come back as false, or as a case not marked loaded, with the
 * reason in an error string.
 */
#include "cli/files.h"

#include <functional>
#include <iostream>
#include <iterator>
#include <ostream>
#include <system_error>

#include "casefile/case_file.h"
#include "model/main_screen.h"
#include "platform/atomic_file.h"
#include "platform/path_text.h"

namespace kva::cli {

namespace {

// The length of the UTF-8 sequence at `i`, or 0 when the bytes there are not one.
std::size_t utf8SequenceAt(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        // E0 followed by 80 to 9F would be an overlong form of a character below U+0800; F0 below
        // 90 is refused likewise.
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) low = 0x90;
        // F4 90 would already be U+110000, past the last code point.
        if (c == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Comes before the later bytes are read, as indexing a string_view is unchecked. E4 B8 at the
    // end of the text needs three bytes, so it yields 0.
    if (i + length > s.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    }
    return length;
}

}  // namespace

bool isStandardStream(std::string_view file) {
    return file == "-";
}

std::string printable(std::string_view text) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += text[i++];
            continue;
        }
        if (const std::size_t n = c >= 0x80 ? utf8SequenceAt(text, i) : 0) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        }
        // Just this one byte is escaped and the scan resumes at the next, so FF 41 gives \xffA. A
        // line feed becomes \x0a, which keeps a message on one line.
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 0xF];
        ++i;
    }
    return out;
}

std::string shownName(const std::string& file) {
    return isStandardStream(file) ? std::string("(standard input)") : printable(file);
}

bool readInput(const std::string& file, Streams& io, std::string& bytes, std::string& error) {
    if (!isStandardStream(file)) {
        return platform::readWholeFile(platform::pathFromUtf8(file), bytes, &error, kMaxCaseFileBytes);
    }
    std::istream& in = io.in ? *io.in : std::cin;
    // Standard input is read as a file would be: no more than a case file can be.
    bytes.clear();
    char buf[65536];
    // The last, short read fails but still leaves its bytes in buf, hence the gcount test. An
    // input of 70000 bytes arrives as 65536, then 4464, then 0, which ends the loop.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        // Tested before appending, so bytes never grows past the limit; an input of exactly the
        // limit is accepted.
        if (bytes.size() + static_cast<std::size_t>(in.gcount()) > kMaxCaseFileBytes) {
            error =
                "(standard input): more than " + platform::sizeText(kMaxCaseFileBytes) + ", no case file is this large";
            return false;
        }
        bytes.append(buf, static_cast<std::size_t>(in.gcount()));
    }
    // Reaching the end sets eof and fail but not bad, so empty input succeeds with empty bytes.
    if (in.bad()) {
        error = "(standard input): cannot be read";
        return false;
    }
    return true;
}

LoadedCase loadInput(const std::string& file, std::optional<CaseKind> kind, Streams& io, ProductRows rows) {
    if (!isStandardStream(file)) {
        return LoadCaseForTool(platform::pathFromUtf8(file), kind, rows);
    }
    LoadedCase out;
    out.prompts = std::make_unique<ScriptedPrompts>();
    // Both objects are on the heap, so the prompts handed to the screen keep their address when
    // the result moves to the caller.
    out.screen = std::make_unique<MainScreen>(*out.prompts);
    // Refused before anything is read, so a missing kind does not first wait for input.
    if (!kind) {
        out.error =
            "(standard input): give the kind of the case with --kind (Exemption, WriteOff, Extension or "
            "UseChange)";
        return out;
    }
    std::string bytes;
    if (!readInput(file, io, bytes, out.error)) {
        return out;
    }
    // The file's steps of the load command, on a fresh screen of that kind.
    out.screen->showTab(*kind);
    CaseFileError failure;
    std::optional<CaseFile> parsed = ParseCaseFile(*kind, Big5String(std::move(bytes)), &failure);
    if (!parsed) {
        out.error = "(standard input): " + failure.message;
        return out;
    }
    // Streamed puts just the header on the screen; the parsed file travels with the result,
    // because the product lines are read from it later.
    if (rows == ProductRows::Streamed) {
        ApplyCaseHeader(*out.screen, *parsed);
        out.screen->gridFor(*kind).setRowCount(1);
        out.file = std::move(parsed);
    } else {
        ApplyCaseFile(*out.screen, *parsed);
    }
    out.loaded = true;
    return out;
}

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    // The error_code form does not throw: an output that does not exist yet simply counts as a
    // different file.
    return std::filesystem::equivalent(a, b, error);
}

bool checkOutputTarget(const std::string& target, std::string& error) {
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::status(platform::pathFromUtf8(target), ec);
    // status follows symbolic links, so a link to a regular file passes. A target whose status
    // cannot be read matches neither test and ends in the refusal below.
    if (st.type() == std::filesystem::file_type::not_found || std::filesystem::is_regular_file(st)) {
        return true;
    }
    if (std::filesystem::is_directory(st)) {
        return true;  // the writer names the folder in its own message
    }
    error = printable(target) + ": is not a regular file; give a file name";
    return false;
}

bool writeOutput(const std::string& target, std::string_view bytes, const std::string& input, Streams& io,
                 std::string& error) {
    return writeOutput(
        target, [bytes](const std::function<bool(std::string_view)>& write) { return write(bytes); }, input, io, error);
}

bool writeOutput(const std::string& target, const platform::FileContent& content, const std::string& input, Streams& io,
                 std::string& error) {
    if (isStandardStream(target)) {
        content([&io](std::string_view piece) {
            io.out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
            return static_cast<bool>(io.out);
        });
        return true;  // a failed write is reported once the command ends
    }
    if (!isStandardStream(input) && sameFile(platform::pathFromUtf8(input), platform::pathFromUtf8(target))) {
        error = printable(target) + ": is the input file itself; give another output file";
        return false;
    }
    if (!checkOutputTarget(target, error)) {
        return false;
    }
    return platform::writeFileAtomically(platform::pathFromUtf8(target), content, &error);
}

}  // namespace kva::cli
