#include "platform/console.h"

#include <csignal>

namespace kva::platform {

// POSIX arguments are the bytes the user gave, and the streams pass bytes as they are.
std::vector<std::string> programArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
}

// A reader that went away (SIGPIPE) or the file size limit (SIGXFSZ) would end
// the program silently, with the output cut short; ignored, the write fails
// and the program says so and ends with its "cannot be used" status.
void prepareStandardStreams() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace kva::platform
