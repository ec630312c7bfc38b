#include <ostream>

#include "cli/command.h"

namespace kva::cli {

int runXml(const std::vector<std::string>&, Streams& io) {
    io.err << "kvatool: xml is not available yet\n";
    return kUnusable;
}

}  // namespace kva::cli
