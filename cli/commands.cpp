#include <algorithm>
#include <ostream>

#include "cli/command.h"
#include "common/version.h"

namespace kva::cli {

const std::vector<CommandInfo>& commands() {
    static const std::vector<CommandInfo> list = {
        {"show", "[--json] FILE", "print the case as the load command would put it on the screen", runShow},
        {"check", "FILE...", "report every missing required field and every failing product cell", runCheck},
        {"xml", "FILE [-o OUT] [--serial YYYYMMDDHHMMSS]", "write the EM103 document of the case", runXml},
        {"case", "FILE.xml [-o OUT]", "turn an EM103 document into the case file of its kind", runCase},
        {"pdf", "FILE -o OUT.pdf", "render the printed application to PDF", runPdf},
    };
    return list;
}

void printUsage(std::ostream& out) {
    out << "Usage: kvatool COMMAND [OPTIONS] FILE...\n"
           "\n"
           "Commands:\n";
    for (const CommandInfo& c : commands()) {
        out << "  " << c.name << ' ' << c.usage << "\n      " << c.summary << '\n';
    }
    out << "\n"
           "FILE is a case file (.KVA .KVW .KVE .KVU, any letter case) or an EM103 document\n"
           "(a name containing .XML). --kind Exemption|WriteOff|Extension|UseChange overrides\n"
           "the kind the extension gives.\n"
           "\n"
           "Exit status: 0 success, 1 check found something, 2 the input cannot be used.\n";
}

int runTool(const std::vector<std::string>& args, Streams& io) {
    if (args.empty()) {
        printUsage(io.err);
        return kUnusable;
    }
    if (args[0] == "--version") {
        io.out << "kvatool " << versionLine() << '\n';
        return kSuccess;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        printUsage(io.out);
        return kSuccess;
    }
    for (const CommandInfo& c : commands()) {
        if (args[0] == c.name) {
            return c.run(std::vector<std::string>(args.begin() + 1, args.end()), io);
        }
    }
    io.err << "kvatool: unknown command \"" << args[0] << "\"; see kvatool --help\n";
    return kUnusable;
}

bool takeKindOption(std::vector<std::string>& args, std::optional<CaseKind>& kind, Streams& io) {
    std::optional<std::string> name;
    if (!takeValueOption(args, "--kind", name, io)) {
        return false;
    }
    if (name) {
        kind = kindFromName(*name);
        if (!kind) {
            io.err << "kvatool: unknown kind \"" << *name << "\" (Exemption, WriteOff, Extension or UseChange)\n";
            return false;
        }
    }
    return true;
}

bool takeValueOption(std::vector<std::string>& args, const std::string& name, std::optional<std::string>& value,
                     Streams& io) {
    auto it = std::find(args.begin(), args.end(), name);
    if (it == args.end()) {
        return true;
    }
    if (it + 1 == args.end()) {
        io.err << "kvatool: " << name << " needs a value\n";
        return false;
    }
    value = *(it + 1);
    args.erase(it, it + 2);
    return true;
}

bool takeFlag(std::vector<std::string>& args, const std::string& name) {
    const auto end = std::remove(args.begin(), args.end(), name);
    const bool found = end != args.end();
    args.erase(end, args.end());
    return found;
}

bool rejectUnknownOptions(std::vector<std::string>& args, const char* command, Streams& io) {
    for (const std::string& a : args) {
        if (a.size() > 1 && a[0] == '-' && a != "--") {
            io.err << "kvatool " << command << ": unknown option \"" << a << "\"\n";
            return false;
        }
    }
    args.erase(std::remove(args.begin(), args.end(), std::string("--")), args.end());
    return true;
}

}  // namespace kva::cli
