#pragma once
// Where kvatool's commands read and write: FILE "-" is standard input, "-o -" standard output,
// and a name that is not valid UTF-8 is shown escaped.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "casefile/case_commands.h"
#include "cli/command.h"
#include "platform/atomic_file.h"

namespace kva::cli {

/// FILE "-": standard input.
bool isStandardStream(std::string_view file);

/// The text as a terminal line can show it: valid UTF-8 as it is, every byte that is not
/// (and every control character) as \xNN.
std::string printable(std::string_view text);

/// The name messages give a FILE: "-" is "(standard input)", other names printable.
std::string shownName(const std::string& file);

/// Reads FILE, or standard input for "-"; false with a message naming it.
bool readInput(const std::string& file, Streams& io, std::string& bytes, std::string& error);

/// Loads a case as the load command would: from FILE, or from standard input for "-", where
/// `kind` must be given; `rows` says where a case file's product lines go.
LoadedCase loadInput(const std::string& file, std::optional<CaseKind> kind, Streams& io,
                     ProductRows rows = ProductRows::InGrid);

/// Writes the bytes to `target`, or to standard output for "-". A target that is the input
/// itself (the same file, under any name) is refused: the input would be lost; so is one that
/// is not a regular file (checkOutputTarget). False with a
/// message naming the file.
bool writeOutput(const std::string& target, std::string_view bytes, const std::string& input, Streams& io,
                 std::string& error);
/// The same with bytes made piece by piece while they are written (a file of
/// any size is never held whole); `content` is called once and hands its pieces
/// to the function it is given, which returns false once writing failed.
bool writeOutput(const std::string& target, const platform::FileContent& content, const std::string& input, Streams& io,
                 std::string& error);

/// Whether a file may be written at `target`: a regular file or a name not yet
/// taken. Anything else (a FIFO, a device, a socket) is refused with a message
/// naming it: writing would replace it with a regular file.
bool checkOutputTarget(const std::string& target, std::string& error);

/// True when both names lead to one existing file.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace kva::cli
