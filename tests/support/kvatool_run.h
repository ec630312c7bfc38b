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

inline ToolRun runKvatool(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    cli::Streams io{out, err};
    const int status = cli::runTool(args, io);
    return {status, out.str(), err.str()};
}

}  // namespace kva::test
