// The recovery file's reader on any bytes: no crash; what it reads composes to
// bytes that read back the same; and putting it back on a screen ends.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/recovery_file.h"
#include "model/main_screen.h"
#include "model/user_prompts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<kva::Recovery> recovery = kva::parseRecovery(bytes);
    if (!recovery) {
        return 0;
    }
    const std::string composed = kva::composeRecovery(*recovery);
    const std::optional<kva::Recovery> again = kva::parseRecovery(composed);
    if (!again || kva::composeRecovery(*again) != composed) std::abort();
    kva::ScriptedPrompts prompts;
    kva::MainScreen screen(prompts);
    kva::restoreRecovery(screen, *recovery);
    return 0;
}
