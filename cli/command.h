#pragma once
// kvatool's commands. Each command is a function over its arguments and the
// streams, so tests run it in-process and read what it printed.
//
// Exit status: 0 success (check: no finding), 1 check found something,
// 2 the input cannot be used (one-line reason on the error stream).

#include <iosfwd>
#include <string>
#include <vector>

namespace kva::cli {

enum ExitCode { kSuccess = 0, kFindings = 1, kUnusable = 2 };

struct Streams {
    std::ostream& out;
    std::ostream& err;
    std::istream* in = nullptr;  ///< FILE "-"; the process's standard input when null
};

struct CommandInfo {
    const char* name;
    const char* usage;    ///< argument synopsis
    const char* summary;  ///< one line
    int (*run)(const std::vector<std::string>& args, Streams& io);
};

/// Every command, in the order the usage lists them.
const std::vector<CommandInfo>& commands();
/// The command of that name; null when there is none.
const CommandInfo* findCommand(const std::string& name);

/// Runs kvatool with its arguments (without the program name).
int runTool(const std::vector<std::string>& args, Streams& io);

/// Runs kvatool-pdf with its arguments (those after "pdf"); in the pdf program's library.
int runPdfTool(const std::vector<std::string>& args, Streams& io);

/// Writes the usage text.
void printUsage(std::ostream& out);

/// Ends a run: a failed write to the output (a full disk, a closed pipe) turns the status into
/// kUnusable with a message, never a silent success.
int finishRun(int status, Streams& io, const char* program);

// The commands, each in its own file.
int runShow(const std::vector<std::string>& args, Streams& io);
int runCheck(const std::vector<std::string>& args, Streams& io);
int runXml(const std::vector<std::string>& args, Streams& io);
int runCase(const std::vector<std::string>& args, Streams& io);
/// kvatool pdf: checks the arguments and runs kvatool-pdf beside kvatool.
int runPdfLauncher(const std::vector<std::string>& args, Streams& io);
/// The drawing itself, in kvatool-pdf.
int runPdf(const std::vector<std::string>& args, Streams& io);

}  // namespace kva::cli
