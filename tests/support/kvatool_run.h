#pragma once
// Runs kvatool in-process and keeps what it printed.
#include <sstream>
#include <string>
#include <vector>

#include "cli/command.h"

namespace kva::test {

struct ToolRun {
    int status;
    std::string out, err;
};

/// kvatool with these arguments; `input` is what FILE "-" reads.
inline ToolRun runKvatool(const std::vector<std::string>& args, const std::string& input = {}) {
    std::ostringstream out, err;
    std::istringstream in(input);
    cli::Streams io{out, err, &in};
    const int status = cli::runTool(args, io);
    return {status, out.str(), err.str()};
}

/// kvatool-pdf, the program kvatool pdf runs, with the arguments after "pdf".
inline ToolRun runKvatoolPdf(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    cli::Streams io{out, err};
    const int status = cli::runPdfTool(args, io);
    return {status, out.str(), err.str()};
}

}  // namespace kva::test
