// kvatool's commands in-process on any input: show, check, xml and case, as
// text and JSON, from a named file of each extension and from standard input.
// Every run ends with one of kvatool's exit codes and never crashes.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "cli/command.h"
#include "tests/fuzz/fuzz_folder.h"

namespace {

// The folder of this process's input files.
const kva::test::FuzzFolder& workFolder() {
    static const kva::test::FuzzFolder folder("kvatool");
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const std::array<const char*, 5> kExtensions = {".KVA", ".KVW", ".KVE", ".KVU", ".XML"};
    static const std::array<const char*, 4> kKinds = {"Exemption", "WriteOff", "Extension", "UseChange"};
    // The first byte picks the command (low 3 bits), the file's extension (next
    // 3 bits) and whether the input comes through standard input (the top bit).
    const unsigned pick = data[0];
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    const bool piped = (pick & 0x80) != 0;
    const std::string extension = kExtensions[((pick >> 3) & 7) % kExtensions.size()];
    std::string file = "-";
    if (!piped) {
        file = workFolder().write("input" + extension, input).string();
    }
    const std::string kind = kKinds[((pick >> 3) & 7) % kKinds.size()];
    std::vector<std::string> args;
    switch (pick & 7) {
        case 0: args = {"show", file}; break;
        case 1: args = {"show", "--json", file}; break;
        case 2: args = {"check", file}; break;
        case 3: args = {"check", "--json", file}; break;
        case 4: args = {"xml", file, "--serial", "20240305090702", "-o", "-"}; break;
        case 5: args = {"case", file, "-o", "-"}; break;
        case 6: args = {"show", "--kind", kind, file}; break;
        default: args = {"check", "--kind", kind, "--json", file}; break;
    }
    std::ostringstream out, err;
    std::istringstream in(piped ? input : std::string());
    kva::cli::Streams io{out, err, &in};
    const int status = kva::cli::runTool(args, io);
    if (status < 0 || status > 3) std::abort();
    return 0;
}
