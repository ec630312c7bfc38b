#pragma once
// The system's own answers behind platform/paths.h, one body per system
// (platform/posix, platform/win32). paths.cpp applies the overrides first.

#include <filesystem>

namespace kva::platform::native {

std::filesystem::path windowsDirectory();
std::filesystem::path driveC();
std::filesystem::path stateDirectory();

}  // namespace kva::platform::native
