#pragma once
// The program's version and the commit it was built from, shared by every program and window
// that shows them. Both come from the build: the version from the project's CMake declaration,
// the commit from `git describe` when the build runs inside a checkout.

#include <string_view>

namespace kva {

/// The release, "major.minor" (e.g. "2.0").
std::string_view version();

/// The commit the build came from, as `git describe --always --dirty` names it, or "unknown"
/// when the sources were not a git checkout.
std::string_view buildCommit();

/// "2.0 (commit)" or just "2.0" when the commit is unknown; what --version lines and the help
/// window's footer show after the program's name.
std::string_view versionLine();

}  // namespace kva
