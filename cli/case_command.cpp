// kvatool case FILE.xml [-o OUT]: an EM103 document turned into the case file
// its kind saves.
#include <ostream>

#include "casefile/case_commands.h"
#include "casefile/case_file.h"
#include "cli/command.h"
#include "cli/files.h"
#include "cli/options.h"
#include "common/text_helpers.h"
#include "model/main_screen.h"
#include "platform/atomic_file.h"
#include "platform/path_text.h"
#include "xml/em103.h"

namespace kva::cli {

int runCase(const std::vector<std::string>& arguments, Streams& io) {
    std::optional<std::string> out;
    std::vector<std::string> args;
    CommandLine line(*findCommand("case"));
    line.value("-o", "OUT", out,
               "the case file to write, or a folder (the file is named after the document); - is standard "
               "output, the default")
        .files(args, "the EM103 document; - reads standard input");
    if (const std::optional<int> status = line.parse(arguments, io)) {
        return *status;
    }
    if (args.size() != 1) {
        io.err << "kvatool: case takes one file: kvatool case FILE.xml [-o OUT]\n";
        return kUnusable;
    }
    const std::string& file = args[0];
    std::string bytes, error;
    if (!readInput(file, io, bytes, error)) {
        io.err << "kvatool: " << printable(error) << '\n';
        return kUnusable;
    }

    // The document is read as the load command reads it, into a fresh screen.
    ScriptedPrompts prompts;
    MainScreen screen(prompts);
    if (!ImportEm103(screen, NormalizeLineBreaks(Big5String(std::move(bytes))))) {
        io.err << "kvatool: " << shownName(file) << ": " << kEm103FormatError << '\n';
        return kUnusable;
    }
    // Prepared as the save prepares it: the same refusals, the same wrapping.
    const CaseKind kind = screen.currentKind();
    const PreparedCaseFile prepared = PrepareCaseFile(screen, kind);
    if (!prepared.file) {
        // One line, as every refusal: the first problem, and how many more there are.
        const std::vector<std::string>& problems = prepared.refusals;
        io.err << "kvatool: " << shownName(file) << ": " << problems.front();
        if (problems.size() > 1) {
            io.err << " (+" << problems.size() - 1 << ")";
        }
        io.err << '\n';
        return kUnusable;
    }
    const Big5String caseFile = prepared.file->bytes();

    // A folder gets the document's name with the extension of its kind.
    std::string target = out.value_or("-");
    if (!isStandardStream(target) && IsExistingDirectory(platform::pathFromUtf8(target))) {
        const std::string stem =
            isStandardStream(file) ? "TWKVA000" : platform::pathToUtf8(platform::pathFromUtf8(file).stem());
        target =
            platform::pathToUtf8(platform::pathFromUtf8(target) / platform::pathFromUtf8(stem + fileExtension(kind)));
    }
    if (!writeOutput(target, caseFile.bytes(), file, io, error)) {
        io.err << "kvatool: " << printable(error) << '\n';
        return kUnusable;
    }
    return kSuccess;
}

}  // namespace kva::cli
