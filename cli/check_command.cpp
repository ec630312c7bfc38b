#include <ostream>

#include "cli/command.h"

namespace kva::cli {

int runCheck(const std::vector<std::string>&, Streams& io) {
    io.err << "kvatool: check is not available yet\n";
    return kUnusable;
}

}  // namespace kva::cli
