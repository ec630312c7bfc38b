// The machine settings file on any bytes: the values read, the start-up step
// that adds IME_NAME when it is missing, and what it returns is what a later
// read finds.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>

#include "framework/settings_store.h"
#include "tests/fuzz/fuzz_folder.h"

namespace {

namespace fs = std::filesystem;

const kva::test::FuzzFolder& folder() {
    static const kva::test::FuzzFolder folder("settings");
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path file = folder().write("framework.ini", std::string_view(reinterpret_cast<const char*>(data), size));
    fs::permissions(file, fs::perms(0644));
    (void)kva::framework::testServerAddress(file);
    (void)kva::framework::machineSetting("TestAPServer", file);
    const kva::Big5String ime = kva::framework::ensureImeName(file);
    const std::optional<kva::Big5String> after = kva::framework::machineSetting("IME_NAME", file);
    if (!after || *after != ime) std::abort();
    return 0;
}
