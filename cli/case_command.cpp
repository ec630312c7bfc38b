#include <ostream>

#include "cli/command.h"

namespace kva::cli {

int runCase(const std::vector<std::string>&, Streams& io) {
    io.err << "kvatool: case is not available yet\n";
    return kUnusable;
}

}  // namespace kva::cli
