#include "platform/console.h"

namespace kva::platform {

// POSIX arguments are the bytes the user gave, and the streams pass bytes as they are.
std::vector<std::string> programArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
}

void prepareStandardStreams() {}

}  // namespace kva::platform
