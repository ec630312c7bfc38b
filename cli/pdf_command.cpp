#include <ostream>

#include "cli/command.h"

namespace kva::cli {

int runPdf(const std::vector<std::string>&, Streams& io) {
    io.err << "kvatool: pdf is not available yet\n";
    return kUnusable;
}

}  // namespace kva::cli
