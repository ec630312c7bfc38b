// kvatool-pdf: kvatool's pdf command, the one that draws; kvatool runs it from beside itself.
#include <iostream>

#include "cli/command.h"
#include "platform/console.h"

int main(int argc, char** argv) {
    // Arguments as UTF-8 and streams that pass bytes as they are, on every system.
    const std::vector<std::string> args = kva::platform::programArguments(argc, argv);
    kva::platform::prepareStandardStreams();
    kva::cli::Streams io{std::cout, std::cerr};
    return kva::cli::runPdfTool(args, io);
}
