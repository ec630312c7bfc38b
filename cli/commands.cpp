/*
 * Turns an argument list into the run of one command and an exit status. A single table pairs each
 * command's name with its texts and its function, and the look-up, the usage text and the dispatch
 * read from it. runTool answers version and help requests first, then looks up the first argument
 * and hands the rest to the command. Statuses of runs that may have written to standard output
 * pass through finishRun, which can still turn them into a failure.
 */
#include <cerrno>
#include <cstring>
#include <new>
#include <ostream>

#include "cli/command.h"
#include "cli/files.h"
#include "common/version.h"

namespace kva::cli {

// Built at the first call and kept until the program ends, so the pointers findCommand returns
// stay valid. runCheck and runCase dereference the look-up of their own names without a test, so a
// name changed here must change there too.
const std::vector<CommandInfo>& commands() {
    static const std::vector<CommandInfo> list = {
        {"show", "[--json] [--kind KIND] FILE", "print the case as the load command would put it on the screen",
         runShow},
        {"check", "[--json] [--kind KIND] FILE|FOLDER...",
         "report every missing required field and every failing product cell", runCheck},
        {"xml", "FILE [-o OUT] [--serial YYYYMMDDHHMMSS] [--kind KIND]", "write the EM103 document of the case",
         runXml},
        {"case", "FILE.xml [-o OUT]", "turn an EM103 document into the case file of its kind", runCase},
        {"pdf", "FILE -o OUT.pdf [--kind KIND]", "render the printed application to PDF", runPdfLauncher},
    };
    return list;
}

const CommandInfo* findCommand(const std::string& name) {
    for (const CommandInfo& c : commands()) {
        if (name == c.name) {
            return &c;
        }
    }
    return nullptr;
}

void printUsage(std::ostream& out) {
    out << "Usage: kvatool COMMAND [OPTIONS] FILE...\n"
           "       kvatool help COMMAND | kvatool COMMAND --help | kvatool --version\n"
           "\n"
           "Commands:\n";
    for (const CommandInfo& c : commands()) {
        out << "  " << c.name << ' ' << c.usage << "\n      " << c.summary << '\n';
    }
    out << "\n"
           "FILE is a case file (.KVA .KVW .KVE .KVU, any letter case) or an EM103 document\n"
           "(a name containing .XML); - reads standard input, and then needs --kind.\n"
           "--kind Exemption|WriteOff|Extension|UseChange overrides the kind the extension gives.\n"
           "-o - writes to standard output. Options take their value as --opt VALUE or --opt=VALUE;\n"
           "-- ends the options.\n"
           "\n"
           "Exit status: 0 success, 1 check found something, 2 the input cannot be used.\n";
}

int finishRun(int status, Streams& io, const char* program) {
    // Cleared so that a reason read after the flush belongs to the flush. If the stream had
    // already failed earlier, errno may stay 0 and the message ends without a reason.
    errno = 0;
    io.out.flush();
    if (!io.out) {
        // Saved before the message is written, since writing to the error stream may change errno.
        const int reason = errno;
        io.err << program << ": cannot write to standard output";
        if (reason != 0) {
            io.err << ": " << std::strerror(reason);
        }
        io.err << '\n';
        return kUnusable;
    }
    return status;
}

int runTool(const std::vector<std::string>& args, Streams& io) {
    if (args.empty()) {
        printUsage(io.err);
        return kUnusable;
    }
    if (args[0] == "--version") {
        io.out << "kvatool " << versionLine() << '\n';
        return finishRun(kSuccess, io, "kvatool");
    }
    // A bare "help" is taken here, so the branch below can rely on args[1] being present.
    if (args[0] == "--help" || args[0] == "-h" || (args[0] == "help" && args.size() == 1)) {
        printUsage(io.out);
        return finishRun(kSuccess, io, "kvatool");
    }
    if (args[0] == "help") {
        const CommandInfo* command = findCommand(args[1]);
        if (!command || args.size() > 2) {
            io.err << "kvatool help: give one COMMAND (show, check, xml, case or pdf)\n";
            return kUnusable;
        }
        // The command prints its own help from the options it declares, so that text is not
        // repeated here.
        return finishRun(command->run({"--help"}, io), io, "kvatool");
    }
    if (const CommandInfo* command = findCommand(args[0])) {
        // Only running out of memory is caught; other exceptions pass on to the caller.
        try {
            return finishRun(command->run(std::vector<std::string>(args.begin() + 1, args.end()), io), io, "kvatool");
        } catch (const std::bad_alloc&) {
            // A command that runs out of memory ends with a message, not an abort.
            io.err << "kvatool " << args[0] << ": out of memory\n";
            return kUnusable;
        }
    }
    io.err << "kvatool: unknown command \"" << printable(args[0]) << "\"; see kvatool --help\n";
    return kUnusable;
}

}  // namespace kva::cli
