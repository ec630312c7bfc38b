// The applicant memory on any memory file: a look-up and a store of an ID
// keyed after it, then the action log's trim and the server list on the same
// bytes. A store that succeeds is found again by the next look-up, and no
// applicant that was in the file is written over by a new one.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "app/base_services.h"
#include "model/applicant_memory.h"
#include "model/main_screen.h"
#include "platform/ini_file.h"
#include "tests/fuzz/fuzz_folder.h"

namespace {

namespace fs = std::filesystem;
using kva::Big5String;
using kva::Control;

// The folder of this process's input files.
const kva::test::FuzzFolder& workFolder() {
    static const kva::test::FuzzFolder folder("memory");
    return folder;
}

std::string get(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The last 8 bytes (or fewer) are the ID keyed; the rest is the memory file.
    const std::size_t idBytes = size < 8 ? size : 8;
    const std::string file(reinterpret_cast<const char*>(data), size - idBytes);
    std::string id(reinterpret_cast<const char*>(data + size - idBytes), idBytes);
    // A full company number (8 digits), so that keying it runs the look-up.
    id.resize(8, '0');
    for (char& c : id) {
        c = static_cast<char>('0' + static_cast<unsigned char>(c) % 10);
    }
    const fs::path ini = workFolder().write("VEXAAPP.ini", file);
    const auto before = kva::platform::IniFile::parse(Big5String(file));

    kva::ScriptedPrompts prompts;
    kva::ApplicantMemory memory(ini);
    kva::MainScreen screen(prompts, &memory);
    screen.setText(Control::Edit4, Big5String(id));  // a full ID: the look-up runs
    screen.setText(Control::Edit1, Big5String::ascii("fuzz name"));
    if (kva::SaveApplicant(screen, kva::CaseKind::Exemption)) {
        const auto after = kva::platform::IniFile::read(ini);
        if (!after) std::abort();
        // Found again by a fresh look-up -- or an entry of the same ID that lay
        // beyond Total before the store (the first match wins).
        kva::ScriptedPrompts quiet;
        kva::MainScreen again(quiet, &memory);
        again.setText(Control::Edit4, Big5String(id));
        if (again.text(Control::Edit1).bytes() != "fuzz name") {
            bool earlier = false;
            for (std::size_t i = 0; i < before.sectionCount(); ++i) {
                earlier = earlier || before.valueAt(i, "ID") == Big5String(id);
            }
            if (!earlier) std::abort();
        }
        // Every section that held another ID still holds it.
        for (std::size_t i = 0; i < before.sectionCount(); ++i) {
            const std::string name(before.sectionName(i));
            const auto was = before.value(name, "ID");
            if (was && *was != Big5String(id) && after->value(name, "ID") != was) std::abort();
        }
    } else if (get(ini) != file) {
        std::abort();  // a refused store leaves the file as it was
    }

    // The same bytes as an action log: the trim keeps a tail of it.
    const fs::path log = workFolder().write("Action.Log", file);
    kva::ActionLog(log, "kva").trim();
    if (get(log).size() > file.size() + 2) std::abort();

    // And as the server list.
    const auto config = kva::platform::IniFile::parse(Big5String(file));
    const auto servers = kva::collectServers(
        kva::StartParameters::fromArguments({"kva"}),
        [&](std::string_view section, std::string_view key) { return config.value(section, key); },
        Big5String::ascii("test"));
    for (const Big5String& s : servers) {
        if (s.empty()) std::abort();
    }
    return 0;
}
