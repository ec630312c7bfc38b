#pragma once
// A command's options and FILE arguments, parsed the usual way: "--opt value" and "--opt=value",
// "--" ending the options, "-" a FILE like any other, "--help" printing the command's help.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"
#include "model/case_kind.h"

namespace kva::cli {

class CommandLine {
public:
    explicit CommandLine(const CommandInfo& command);
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    /// "--kind Exemption|WriteOff|Extension|UseChange", checked when parsed.
    CommandLine& kind(std::optional<CaseKind>& kind);
    /// A flag such as "--json".
    CommandLine& flag(const std::string& name, bool& value, const std::string& help);
    /// An option with a value, such as "-o OUT" or "--serial YYYYMMDDHHMMSS".
    CommandLine& value(const std::string& name, const std::string& valueName, std::optional<std::string>& value,
                       const std::string& help);
    /// The FILE arguments, in order.
    CommandLine& files(std::vector<std::string>& files, const std::string& help);

    /// Parses the arguments after the command's name. Nothing when the command is to run;
    /// otherwise the exit status: help printed (0), or bad arguments reported on one line (2).
    std::optional<int> parse(const std::vector<std::string>& args, Streams& io);

    /// The command's help text.
    std::string help() const;

private:
    struct Parser;
    const CommandInfo& command_;
    std::unique_ptr<Parser> parser_;
    std::optional<CaseKind>* kind_ = nullptr;
    std::optional<std::string> kindName_;
};

/// The options of pdf, shared by kvatool (its help and checks) and kvatool-pdf.
void addPdfOptions(CommandLine& line, std::optional<CaseKind>& kind, std::optional<std::string>& out,
                   std::vector<std::string>& files);

}  // namespace kva::cli
