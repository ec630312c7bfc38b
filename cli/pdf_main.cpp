// kvatool-pdf: kvatool's pdf command, the one that draws; kvatool runs it from beside itself.
#include <iostream>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "cli/command.h"
#include "platform/console.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // The PDF writer takes and frees the same few hundred kB for every sheet
    // (its compressor's state and the sheet's page stream). Kept by the
    // allocator instead of going back to the system after each sheet, they
    // are not faulted in afresh for the next one.
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 8 << 20);
#endif
    // Arguments as UTF-8 and streams that pass bytes as they are, on every system.
    const std::vector<std::string> args = kva::platform::programArguments(argc, argv);
    kva::platform::prepareStandardStreams();
    kva::cli::Streams io{std::cout, std::cerr};
    return kva::cli::runPdfTool(args, io);
}
