// The EM103 import on any bytes: it places the document or refuses it with the
// format error; it never crashes or hangs.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/main_screen.h"
#include "xml/em103.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kva::ScriptedPrompts prompts;
    kva::MainScreen screen(prompts);
    const kva::Big5String text(std::string(reinterpret_cast<const char*>(data), size));
    const bool placed = kva::ImportEm103(screen, text);
    if (!placed) {
        // Refused: nothing may have changed but the message.
        kva::ScriptedPrompts freshPrompts;
        const kva::MainScreen fresh(freshPrompts);
        for (int i = 0; i < kva::kControlCount; ++i) {
            const auto c = static_cast<kva::Control>(i);
            if (screen.text(c) != fresh.text(c) || screen.checked(c) != fresh.checked(c) ||
                screen.itemIndex(c) != fresh.itemIndex(c)) {
                std::abort();
            }
        }
    }
    return 0;
}
