#pragma once
// The operating instructions shown by the help window, line by line (UTF-8).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kva {

/// The agency's web site, named in the instructions, unless the framework's
/// setting "AgencyWebAddress" names another.
inline constexpr const char* kAgencyWebAddress = "https://www.example.org/kva";

/// The web address the instructions name: the setting "AgencyWebAddress" when
/// it holds an http or https address (anything else could make the link open
/// a program or a file), else kAgencyWebAddress.
std::string agencyWebAddress();
/// The same from a given setting value.
std::string agencyWebAddress(const std::optional<std::string>& setting);

/// Every line of the instructions, empty lines included, in order.
std::vector<std::string> instructionLines(std::string_view webAddress = kAgencyWebAddress);
/// The line that names the web address.
inline constexpr std::size_t kWebAddressLine = 6;

/// The lines joined with line breaks, as the instructions box shows them.
std::string instructionText(std::string_view webAddress = kAgencyWebAddress);

}  // namespace kva
