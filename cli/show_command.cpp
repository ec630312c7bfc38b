#include <ostream>

#include "cli/command.h"

namespace kva::cli {

int runShow(const std::vector<std::string>&, Streams& io) {
    io.err << "kvatool: show is not available yet\n";
    return kUnusable;
}

}  // namespace kva::cli
