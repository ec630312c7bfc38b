// kvatool pdf: the drawing is its own program, kvatool-pdf, so that the other commands load
// nothing of the graphics libraries. kvatool checks the arguments (and answers --help itself),
// then runs the kvatool-pdf installed beside it.
#include <ostream>

#include "cli/command.h"
#include "cli/files.h"
#include "cli/options.h"
#include "platform/path_text.h"
#include "platform/program.h"

namespace kva::cli {

void addPdfOptions(CommandLine& line, std::optional<CaseKind>& kind, std::optional<std::string>& out,
                   std::vector<std::string>& files) {
    line.kind(kind)
        .value("-o", "OUT.pdf", out, "the PDF file to write (needed); - is standard output")
        .files(files, "the case file or EM103 document; - reads standard input");
}

int runPdfLauncher(const std::vector<std::string>& args, Streams& io) {
    std::optional<CaseKind> kind;
    std::optional<std::string> out;
    std::vector<std::string> files;
    CommandLine line(*findCommand("pdf"));
    addPdfOptions(line, kind, out, files);
    if (const std::optional<int> status = line.parse(args, io)) {
        return *status;
    }
#ifdef KVA_WITHOUT_PDF
    io.err << "kvatool pdf: this kvatool is built without Qt; drawing the pages needs the full build\n";
    return kUnusable;
#endif
    // Beside the running program, never through PATH or the working folder: the kvatool the user
    // ran decides which drawing program runs.
    std::string error;
    const std::filesystem::path self = platform::runningProgram(&error);
    if (self.empty()) {
        io.err << "kvatool pdf: " << printable(error) << '\n';
        return kUnusable;
    }
    const std::filesystem::path program = self.parent_path() / platform::programFileName("kvatool-pdf");
    std::error_code missing;
    if (!std::filesystem::is_regular_file(program, missing)) {
        io.err << "kvatool pdf: " << printable(platform::pathToUtf8(program))
               << " is missing; it is installed with kvatool and draws the pages\n";
        return kUnusable;
    }
    io.out.flush();
    io.err.flush();
    const platform::ProgramEnd end = platform::runProgram(program, args);
    if (!end.started || end.killed) {
        io.err << "kvatool pdf: " << printable(end.error) << '\n';
        return kUnusable;
    }
    return end.status;
}

}  // namespace kva::cli
