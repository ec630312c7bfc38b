#pragma once
// Text at the edge of the Windows API: the API speaks UTF-16, the program
// UTF-8. Never the system's narrow code page.

#include <string>
#include <string_view>

namespace kva::platform::win32 {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);
/// The system's message for an error code (GetLastError), as UTF-8, without
/// its final full stop and line break.
std::string systemErrorText(unsigned long code);

}  // namespace kva::platform::win32
