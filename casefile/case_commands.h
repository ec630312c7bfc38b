#pragma once
// The save (F4) and load (F5) commands. Both act on the kind of the tab shown
// and ask the user through the screen's prompts.

namespace kva {

class MainScreen;

/// F4: checks the shown case, asks for the file name, writes the case file and
/// stores the applicant.
void RunSaveCommand(MainScreen& screen);

/// F5: clears the shown tab, asks for a file and reads it (a name containing
/// ".XML" goes to the EM103 import).
void RunLoadCommand(MainScreen& screen);

}  // namespace kva
