#pragma once
// JSON as kvatool prints it: one object a line, members and items separated by ", " and
// names from values by ": ", strings in UTF-8 with control characters escaped.

#include <iosfwd>
#include <nlohmann/json.hpp>

namespace kva::cli {

using Json = nlohmann::ordered_json;

/// Writes the value on one line, followed by a line break.
void writeJsonLine(std::ostream& out, const Json& value);

}  // namespace kva::cli
