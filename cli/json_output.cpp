#include "cli/json_output.h"

#include <ostream>

namespace kva::cli {

namespace {

// A scalar in the library's own spelling. DEL is escaped as well, as every control character is:
// the other scripts that read kvatool's output never see a raw control byte.
void writeScalar(std::ostream& out, const Json& value) {
    const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    for (char c : text) {
        if (c == '\x7f') {
            out << "\\u007f";
        } else {
            out << c;
        }
    }
}

void writeValue(std::ostream& out, const Json& value) {
    if (value.is_object()) {
        out << '{';
        bool first = true;
        for (const auto& [name, member] : value.items()) {
            out << (first ? "" : ", ");
            first = false;
            writeScalar(out, Json(name));
            out << ": ";
            writeValue(out, member);
        }
        out << '}';
    } else if (value.is_array()) {
        out << '[';
        bool first = true;
        for (const Json& item : value) {
            out << (first ? "" : ", ");
            first = false;
            writeValue(out, item);
        }
        out << ']';
    } else {
        writeScalar(out, value);
    }
}

}  // namespace

void writeJsonLine(std::ostream& out, const Json& value) {
    writeValue(out, value);
    out << '\n';
}

}  // namespace kva::cli
