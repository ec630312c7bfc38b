#pragma once
// Where the program keeps its files on this system. These stand in for the
// Windows directory and for drive "C:\" of the Windows build.

#include <filesystem>
#include <string>

namespace kva::platform {

/// The folder of VEXAAPP.ini and VEXACFG.ini: $KVA_WINDOWS_DIR when set, else
/// the program's per-user configuration folder ($XDG_CONFIG_HOME/kva, else
/// ~/.config/kva). The folder is not created here.
std::filesystem::path windowsDirectory();

/// What "C:\" stands for: $KVA_DRIVE_C when set, else the user's home folder.
std::filesystem::path driveC();

/// A path as the applicant knows it (UTF-8): a file below the stand-in of
/// drive C: reads "C:\VEXA\VEXAOffline\Medium\x.xml"; any other path is
/// shown as it is. For the program's own texts that name a place on drive C:;
/// error messages name the real path.
std::string displayPath(const std::filesystem::path& path);

/// The per-user state folder ($XDG_STATE_HOME/kva, else ~/.local/state/kva).
std::filesystem::path stateDirectory();

/// The folder of the system's font files where a program must read fonts from
/// files itself (C:\Windows\Fonts on Windows); empty where the system finds
/// its fonts for the program (fontconfig).
std::filesystem::path fontsDirectory();

/// Whether this user may create files in the folder.
bool isWritableDirectory(const std::filesystem::path& folder);

}  // namespace kva::platform
