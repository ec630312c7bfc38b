#pragma once
// The operating instructions shown by the help window, line by line (UTF-8).

#include <string>
#include <vector>

namespace kva {

/// The agency's web site, named in the instructions.
inline constexpr const char* kAgencyWebAddress = "https://www.example.org/kva";

/// Every line of the instructions, empty lines included, in order.
const std::vector<std::string>& instructionLines();

/// The lines joined with line breaks, as the instructions box shows them.
std::string instructionText();

}  // namespace kva
