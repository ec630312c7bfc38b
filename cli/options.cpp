/*
 * Builds a command's option parser on CLI11 and turns what comes of it into an exit status. A
 * command constructs the object, chains the registering calls, which bind the caller's own
 * variables by reference, and then calls parse, so those variables must live until parse returns.
 * CLI11 signals help and bad arguments by exceptions; parse catches them and gives either nothing,
 * meaning go on, or a status to return.
 */
#include "cli/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <ostream>

#include "cli/files.h"

namespace kva::cli {

struct CommandLine::Parser {
    CLI::App app;
    Parser(const std::string& summary, const std::string& name) : app(summary, name) {}
};

CommandLine::CommandLine(const CommandInfo& command)
    : command_(command), parser_(std::make_unique<Parser>(command.summary, std::string("kvatool ") + command.name)) {
    parser_->app.set_help_flag("-h,--help", "print this help and exit");
    // Options are "-x" and "--x" on every system: CLI11 would also take "/x" on Windows, and a
    // FILE such as /cases/a.KVA would no longer be a file.
    parser_->app.allow_windows_style_options(false);
    parser_->app.footer(
        "FILE - reads standard input, -o - writes to standard output; -- ends the options.\n"
        "Exit status: 0 success, 1 check found something, 2 the input cannot be used.");
}

CommandLine::~CommandLine() = default;

// Keeps the address of the caller's variable and lets the option store only the name; parse
// converts it once CLI11 is done. Without --kind the variable is left untouched. The callback
// holds this, so the object must stay where it was built.
CommandLine& CommandLine::kind(std::optional<CaseKind>& kind) {
    kind_ = &kind;
    parser_->app
        .add_option_function<std::string>(
            "--kind", [this](const std::string& name) { kindName_ = name; },
            "Exemption, WriteOff, Extension or UseChange: the kind of the case, instead of the one the "
            "file's extension gives (needed when FILE is -)")
        ->type_name("KIND");
    return *this;
}

CommandLine& CommandLine::flag(const std::string& name, bool& value, const std::string& help) {
    parser_->app.add_flag(name, value, help);
    return *this;
}

CommandLine& CommandLine::value(const std::string& name, const std::string& valueName,
                                std::optional<std::string>& value, const std::string& help) {
    parser_->app
        .add_option_function<std::string>(
            name, [&value](const std::string& text) { value = text; }, help)
        ->type_name(valueName);
    return *this;
}

CommandLine& CommandLine::files(std::vector<std::string>& files, const std::string& help) {
    parser_->app.add_option("FILE", files, help)->type_name("");
    return *this;
}

std::optional<int> CommandLine::parse(const std::vector<std::string>& args, Streams& io) {
    // CLI11 takes the arguments last to first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // CallForHelp derives from ParseError, so its handler has to come first: the other way round
    // --help would be reported as an error with status 2.
    try {
        parser_->app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        io.out << help();
        return kSuccess;
    } catch (const CLI::ParseError& e) {
        io.err << "kvatool " << command_.name << ": " << printable(e.what()) << "; see kvatool help " << command_.name
               << '\n';
        return kUnusable;
    }
    // Both are needed: the command registered --kind, and the user gave it.
    if (kind_ && kindName_) {
        *kind_ = kindFromName(*kindName_);
        if (!*kind_) {
            io.err << "kvatool " << command_.name << ": unknown kind \"" << printable(*kindName_)
                   << "\" (Exemption, WriteOff, Extension or UseChange)\n";
            return kUnusable;
        }
    }
    return std::nullopt;
}

std::string CommandLine::help() const {
    return parser_->app.help();
}

}  // namespace kva::cli
