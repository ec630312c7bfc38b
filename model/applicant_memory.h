#pragma once
// The applicant memory: remembered applicants by ID, in VEXAAPP.ini.
//
// Layout: [BasicInfo] Total=N, then sections APPLY_DATA1 .. APPLY_DATAN with
// the keys NAME, ADDR, TEL, ID and Connect. Entries are only added and updated.
// The memory is shared by the four tabs: an applicant stored from one tab is
// found from any other. Nothing of the file is kept in memory between calls.

#include <filesystem>

#include "model/case_kind.h"

namespace kva {

class MainScreen;

/// The full path of the memory file: the Windows directory + "VEXAAPP.ini".
std::filesystem::path ApplicantIniPath();

/// The memory file the main window attaches at creation and releases at close.
class ApplicantMemory {
public:
    explicit ApplicantMemory(std::filesystem::path iniPath = ApplicantIniPath());

    const std::filesystem::path& path() const { return path_; }

    /// Fills the kind's name, address, phone, ID and contact boxes from the first
    /// entry whose ID equals the kind's ID box byte for byte; nothing changes
    /// when none does. A "Total" that is not a whole number or an unreadable
    /// file is reported through the screen's prompts; false then.
    bool load(MainScreen& screen, CaseKind kind) const;

    /// Stores the kind's applicant (values trimmed of blanks and control
    /// characters at both ends) under the entry whose ID equals the ID box as
    /// keyed, or as a new entry N+1. The whole read-modify-write runs under a
    /// lock, so two running copies storing at once lose no entry. Faults (a bad
    /// "Total", a file that cannot be written) are reported through the
    /// screen's prompts and return false; the file is then left as it was.
    bool save(MainScreen& screen, CaseKind kind) const;

private:
    std::filesystem::path path_;
};

/// The look-up of the ID change handlers: runs the screen's memory, if one is
/// attached (kvatool attaches none).
void LoadApplicant(MainScreen& screen, CaseKind kind);

/// The store after a save and at close: runs the screen's memory, if one is
/// attached. True when stored (or no memory attached); a failure has been
/// reported to the user and must never keep the program from closing.
bool SaveApplicant(MainScreen& screen, CaseKind kind);

}  // namespace kva
