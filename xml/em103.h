#pragma once
// The EM103 message: the agency's XML rendering of one case.

#include <string>

#include "common/big5.h"
#include "common/clock.h"

namespace kva {

class MainScreen;

struct Em103Document {
    Big5String text;     ///< the one-line Big5 document; empty for a WriteOff case
    std::string serial;  ///< MessageSerial: 14 digits YYYYMMDDHHMMSS
};

/// The document of the case on the shown tab, stamped with the clock's time.
Em103Document BuildEm103Document(const MainScreen& screen, const Clock& clock);

/// Reads a document into the screen (the tab of its kind). On a document it
/// cannot place it shows "檔案格式錯誤,無法讀取!!" and changes nothing; returns
/// whether the document was placed.
bool ImportEm103(MainScreen& screen, const Big5String& text);

/// The export command: checks the shown case and writes its document into the
/// export folder under its serial.
void RunExportCommand(MainScreen& screen, const Clock& clock);

}  // namespace kva
