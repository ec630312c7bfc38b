// The machine settings file on any bytes: the values read, the start-up step
// that adds IME_NAME when it is missing, and what it returns is what a later
// read finds.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "framework/settings_store.h"

namespace {

namespace fs = std::filesystem;

// A folder of the run's own, removed when the run ends.
struct Scratch {
    Scratch() {
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        folder = base / ("kva-fuzz-settings-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    fs::path folder;
};

const fs::path& settingsFile() {
    static const Scratch scratch;
    static const fs::path file = scratch.folder / "framework.ini";
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& file = settingsFile();
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    fs::permissions(file, fs::perms(0644));
    (void)kva::framework::testServerAddress(file);
    (void)kva::framework::machineSetting("TestAPServer", file);
    const kva::Big5String ime = kva::framework::ensureImeName(file);
    const std::optional<kva::Big5String> after = kva::framework::machineSetting("IME_NAME", file);
    if (!after || *after != ime) std::abort();
    return 0;
}
