// kvatool show: the case as the load command would put it on the screen.
#include <algorithm>
#include <charconv>
#include <ostream>

#include "casefile/case_commands.h"
#include "casefile/case_file.h"
#include "cli/command.h"
#include "cli/files.h"
#include "cli/json_output.h"
#include "cli/options.h"
#include "common/text_helpers.h"
#include "model/main_screen.h"

namespace kva::cli {

namespace {

// A header field's value: a number (item index, usage), a flag or a text (UTF-8).
struct Value {
    // Says how to read the other members. A flag shares number with the integers as 0 or 1, so a
    // writer must look at type first: 1 prints as true for a Flag and as 1 for a Number.
    enum Type { Number, Flag, Text } type;
    int number = 0;
    std::string text;
    Value(int n) : type(Number), number(n) {}
    Value(bool b) : type(Flag), number(b ? 1 : 0) {}
    // Callers must pass a std::string. A bare string literal would turn into a bool by the
    // built-in pointer conversion and end up as a Flag.
    Value(std::string s) : type(Text), text(std::move(s)) {}
};

// The name is a plain pointer and is not owned; headerFields gives string literals, which live as
// long as the program.
struct NamedValue {
    const char* name;
    Value value;
};

std::string utf8(const Big5String& text) {
    return big5::toUtf8(text);
}

// A cell's bytes as UTF-8: the quick way when it can, else as any text.
void appendCell(std::string& out, std::string_view bytes) {
    // A refused call leaves out as it was, so the fallback appends at the same place and nothing
    // is written twice. Only the fallback pays for a Big5String copy of the bytes.
    if (!big5::appendPlainAsUtf8(out, bytes)) {
        big5::appendAsUtf8(out, Big5String(std::string(bytes)));
    }
}

// A field's value as show gives it. A reason's lines are joined by CR LF,
// whatever breaks it was keyed with.
Value valueOf(const CaseRecord& r, const FieldInfo& field) {
    switch (field.type) {
        case ValueType::Item:
        case ValueType::Usage: return r.item(field.field);
        case ValueType::Flag: return r.flag(field.field);
        case ValueType::Text: return utf8(r.text(field.field));
        case ValueType::Lines: break;
    }
    std::string text;
    const std::vector<Big5String> lines = SplitLines(r.text(field.field));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += "\r\n";
        text += utf8(lines[i]);
    }
    return text;
}

// The header fields of the kind under their record names, in the order of the
// fields; the six notice boxes are the one NoticeNo. On the notice tabs the
// accepting office follows the declaration number.
std::vector<NamedValue> headerFields(const CaseRecord& r) {
    std::vector<NamedValue> f;
    const bool notice = r.kind != CaseKind::Exemption;
    for (const FieldInfo& field : allFields()) {
        if (!fieldControl(r.kind, field.field) || (notice && field.field == Field::AcceptingOffice)) {
            continue;
        }
        if (field.field == kNoticeFields[0]) {
            f.push_back({field.name, utf8(r.noticeNo())});
        } else if (std::find(std::begin(kNoticeFields), std::end(kNoticeFields), field.field) ==
                   std::end(kNoticeFields)) {
            f.push_back({field.name, valueOf(r, field)});
        }
        if (notice && field.field == Field::ImportDeclarationNo) {
            f.push_back({fieldName(Field::AcceptingOffice), utf8(r.text(Field::AcceptingOffice))});
        }
    }
    return f;
}

// Holds every row in memory as UTF-8, which only the JSON output needs. Each callback row must
// have at least as many cells as the kind stores columns; cells beyond that are left out.
std::vector<std::vector<std::string>> productRows(const LoadedCase& loaded, CaseKind kind) {
    const std::size_t columns = static_cast<std::size_t>(storedColumnCount(kind));
    std::vector<std::vector<std::string>> rows;
    rows.reserve(static_cast<std::size_t>(ProductRowCount(loaded)));
    ForEachProductRow(loaded, [&](int, std::span<const std::string_view> row) {
        std::vector<std::string> cells(columns);
        for (std::size_t col = 0; col < columns; ++col) {
            appendCell(cells[col], row[col]);
        }
        rows.push_back(std::move(cells));
    });
    return rows;
}

Json jsonOf(CaseKind kind, const std::vector<NamedValue>& fields, const std::vector<std::vector<std::string>>& rows) {
    Json fieldsJson = Json::object();
    for (const NamedValue& f : fields) {
        const Value& v = f.value;
        switch (v.type) {
            // Compared with 0 so that a real bool is stored, and JSON shows true or false instead
            // of 1 or 0.
            case Value::Flag: fieldsJson[f.name] = v.number != 0; break;
            case Value::Number: fieldsJson[f.name] = v.number; break;
            case Value::Text: fieldsJson[f.name] = v.text; break;
        }
    }
    Json products = Json::array();
    for (const std::vector<std::string>& row : rows) {
        products.push_back(row);
    }
    // Each element is a pair that begins with a string, which is how nlohmann tells an object from
    // an array in a braced list.
    return Json{{"kind", kindName(kind)}, {"fields", std::move(fieldsJson)}, {"products", std::move(products)}};
}

// Takes the header fields already decoded but the rows from the loaded case itself, so the product
// table is never held as a whole in UTF-8.
void writeText(std::ostream& out, CaseKind kind, const std::vector<NamedValue>& fields, const LoadedCase& loaded) {
    out << "kind: " << kindName(kind) << " (" << tabCaption(kind) << ")\n";
    for (const NamedValue& f : fields) {
        out << f.name << ": ";
        const Value& v = f.value;
        switch (v.type) {
            case Value::Flag: out << (v.number ? "true" : "false"); break;
            case Value::Number: out << v.number; break;
            case Value::Text: {
                // A reason of several lines: its further lines indented. Control
                // characters from the file are shown escaped, never sent to the terminal.
                std::string_view rest = v.text;
                // Each turn prints up to the next CR LF and drops it from rest; what remains, or a
                // text without breaks, is printed after the loop. "A\r\nB" gives A, then B on a
                // new line behind four spaces. A lone CR or LF is no break here and goes to
                // EscapeControls.
                for (std::size_t brk; (brk = rest.find("\r\n")) != std::string_view::npos;) {
                    out << EscapeControls(rest.substr(0, brk)) << "\n    ";
                    rest.remove_prefix(brk + 2);
                }
                out << EscapeControls(rest);
                break;
            }
        }
        out << '\n';
    }
    const std::vector<GridColumn>& columns = gridColumns(MainScreen::gridOf(kind));
    out << "products: " << ProductRowCount(loaded) << " (";
    const std::size_t shown = static_cast<std::size_t>(storedColumnCount(kind));
    for (std::size_t c = 0; c < shown; ++c) {
        out << (c > 0 ? " | " : "") << columns[c].headerUtf8;
    }
    out << ")\n";
    // The rows go out in blocks, each cell decoded straight into the block: a
    // stream call per piece, or a UTF-8 copy of every cell, would cost more
    // than the reading of the file.
    std::string block;
    // Scratch space for cells that need escaping, kept outside the callback so that its storage is
    // reused from row to row.
    std::string cell;
    // The size is tested only after a whole row, so a block can pass 65536 bytes by part of a row.
    // Reserving twice that leaves room for the row that crosses the limit.
    constexpr std::size_t kBlockBytes = 64 * 1024;
    block.reserve(kBlockBytes * 2);
    ForEachProductRow(loaded, [&](int r, std::span<const std::string_view> cells) {
        // Sixteen characters are enough for any 32-bit int, at most 11 with the sign. to_chars
        // writes no terminating zero; written.ptr marks the end.
        char number[16];
        const auto written = std::to_chars(number, number + sizeof number, r);
        block += "  ";
        block.append(number, written.ptr);
        block += ": ";
        for (std::size_t c = 0; c < shown; ++c) {
            if (c > 0) block += " | ";
            // The quick call refuses control bytes other than tab, so a cell it accepts needs no
            // escaping and goes straight into the block. A cell with an ESC byte is refused,
            // decoded into cell and escaped from there.
            if (!big5::appendPlainAsUtf8(block, cells[c])) {
                cell.clear();
                big5::appendAsUtf8(cell, Big5String(std::string(cells[c])));
                AppendEscapedControls(block, cell);
            }
        }
        block += '\n';
        if (block.size() >= kBlockBytes) {
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
            block.clear();
        }
    });
    // Sends the rows gathered since the last full block; without it a short table would print no
    // rows.
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
}

}  // namespace

int runShow(const std::vector<std::string>& args, Streams& io) {
    std::optional<CaseKind> kind;
    bool json = false;
    std::vector<std::string> files;
    CommandLine line(*findCommand("show"));
    line.kind(kind)
        .flag("--json", json, "print one JSON object: the kind, the header fields and the product rows")
        .files(files, "the case file or EM103 document; - reads standard input");
    if (const std::optional<int> status = line.parse(args, io)) {
        return *status;
    }
    // CLI11 accepts any number of FILE arguments, none included, so the count is checked here,
    // after parse has had its chance to answer --help.
    if (files.size() != 1) {
        io.err << "kvatool show: give exactly one FILE (kvatool show [--json] FILE)\n";
        return kUnusable;
    }
    // Only read here: the product lines are decoded from the file a row at a time.
    const LoadedCase loaded = loadInput(files.front(), kind, io, ProductRows::Streamed);
    if (!loaded.loaded) {
        io.err << "kvatool show: " << printable(loaded.error) << '\n';
        return kUnusable;
    }
    const MainScreen& screen = *loaded.screen;
    // The kind is taken from the loaded screen and not from the option, which is empty when --kind
    // was not given.
    const CaseKind shown = screen.currentKind();
    const std::vector<NamedValue> fields = headerFields(screen.record(shown));
    if (json) {
        writeJsonLine(io.out, jsonOf(shown, fields, productRows(loaded, shown)));
    } else {
        writeText(io.out, shown, fields, loaded);
    }
    return kSuccess;
}

}  // namespace kva::cli
