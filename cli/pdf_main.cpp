// kvatool-pdf: kvatool's pdf command, the one that draws; kvatool runs it from beside itself.
#include <iostream>

#include "cli/command.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    kva::cli::Streams io{std::cout, std::cerr};
    return kva::cli::runPdfTool(args, io);
}
