#pragma once
// kvatool's commands. Each command is a function over its arguments and two
// streams, so tests run it in-process and read what it printed.
//
// Exit status: 0 success (check: no finding), 1 check found something,
// 2 the input cannot be used (one-line reason on the error stream).

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "model/case_kind.h"

namespace kva::cli {

enum ExitCode { kSuccess = 0, kFindings = 1, kUnusable = 2 };

struct Streams {
    std::ostream& out;
    std::ostream& err;
};

struct CommandInfo {
    const char* name;
    const char* usage;    ///< argument synopsis
    const char* summary;  ///< one line
    int (*run)(const std::vector<std::string>& args, Streams& io);
};

/// Every command, in the order the usage lists them.
const std::vector<CommandInfo>& commands();

/// Runs kvatool with its arguments (without the program name).
int runTool(const std::vector<std::string>& args, Streams& io);

/// Writes the usage text.
void printUsage(std::ostream& out);

// The commands, each in its own file.
int runShow(const std::vector<std::string>& args, Streams& io);
int runCheck(const std::vector<std::string>& args, Streams& io);
int runXml(const std::vector<std::string>& args, Streams& io);
int runCase(const std::vector<std::string>& args, Streams& io);
int runPdf(const std::vector<std::string>& args, Streams& io);

/// Shared option handling: "--kind NAME" overrides the kind a file name gives.
/// Removes the option from args; an unknown kind is reported and returns false.
bool takeKindOption(std::vector<std::string>& args, std::optional<CaseKind>& kind, Streams& io);
/// Removes "NAME VALUE" from args when present; false when NAME has no value.
bool takeValueOption(std::vector<std::string>& args, const std::string& name, std::optional<std::string>& value,
                     Streams& io);

/// Removes every "NAME" from args; true when there was one.
bool takeFlag(std::vector<std::string>& args, const std::string& name);
/// After the known options are taken: reports the first argument left that
/// looks like an option ("-x", "--x"; a lone "-" or "--" is not one) and
/// returns false; drops a "--" that ends the options.
bool rejectUnknownOptions(std::vector<std::string>& args, const char* command, Streams& io);

}  // namespace kva::cli
