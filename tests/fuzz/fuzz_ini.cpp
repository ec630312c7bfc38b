// The INI reader on any bytes: no crash, and what it writes reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kva::Big5String text(std::string(reinterpret_cast<const char*>(data), size));
    const kva::platform::IniFile ini = kva::platform::IniFile::parse(text);
    const kva::Big5String written = ini.text();
    if (kva::platform::IniFile::parse(written).text() != written) std::abort();
    ini.value("BasicInfo", "Total");
    return 0;
}
