// kvatool check: every check the save makes (all of them, not only the first)
// and every product cell's rule, one finding a line; or one JSON object a file.
#include <algorithm>
#include <filesystem>
#include <ostream>
#include <system_error>

#include "casefile/case_checks.h"
#include "casefile/case_commands.h"
#include "cli/command.h"
#include "cli/files.h"
#include "cli/json_output.h"
#include "cli/options.h"
#include "model/main_screen.h"
#include "platform/path_text.h"

namespace kva::cli {

namespace {

// A null `field` is what tells a cell finding from a header one: runCheck tests it to choose
// between the JSON keys. Header findings leave row and column at 0.
struct Finding {
    const char* field = nullptr;  ///< a header field's record name, or
    int row = 0, column = 0;      ///< a product cell, both from 1
    std::string message;          ///< as the line shows it
};

// Header findings come first, missing fields before format problems, then the cell findings by row
// and column. The cell part merges two lists, so it needs both in ascending (row, col) order.
std::vector<Finding> findingsOf(const LoadedCase& loaded) {
    const MainScreen& screen = *loaded.screen;
    const CaseKind shown = screen.currentKind();
    const CaseRecord record = screen.record(shown);
    std::vector<Finding> findings;
    for (FieldFinding& f : RequiredFieldFindings(record)) {
        findings.push_back({f.field, 0, 0, std::move(f.message)});
    }
    for (FieldFinding& f : HeaderFormatFindings(record)) {
        findings.push_back({f.field, 0, 0, std::move(f.message)});
    }
    // Per cell: its rule first; a cell that passes it may still be one the
    // file cannot hold (a line break).
    std::vector<CellFinding> rules;
    std::vector<CellFinding> formats;
    // Both checks run in one pass over the rows, so streamed rows never have to be held together;
    // the cells are views, used only inside this call.
    ForEachProductRow(loaded, [&](int row, std::span<const std::string_view> cells) {
        AppendCellRuleFailures(shown, row, cells, rules);
        AppendCellFormatFailures(shown, row, cells, formats);
    });
    const GridKind grid = MainScreen::gridOf(shown);
    std::size_t f = 0;
    // Runs one step past the last rule so that format findings behind it are still written. With
    // rules at (2,0) and (3,1) and formats at (1,4), (2,0) and (5,2), the output is (1,4), (2,0)
    // from the rule, (3,1), and (5,2) in the extra step.
    for (std::size_t r = 0; r <= rules.size(); ++r) {
        const bool haveRule = r < rules.size();
        while (f < formats.size() &&
               (!haveRule || std::pair(formats[f].row, formats[f].col) < std::pair(rules[r].row, rules[r].col))) {
            findings.push_back({nullptr, formats[f].row, formats[f].col + 1, formats[f].message});
            ++f;
        }
        if (!haveRule) break;
        // The strict comparison above stops at an equal place, so a format finding for the same
        // cell is still waiting here and is dropped.
        if (f < formats.size() && formats[f].row == rules[r].row && formats[f].col == rules[r].col) {
            ++f;  // the rule already names this cell
        }
        // A rule's message does not say where it applies, so the place is put before it; a format
        // message goes out unchanged. Columns are counted from 0 in the lists, hence the + 1,
        // while rows already start at 1.
        findings.push_back({nullptr, rules[r].row, rules[r].col + 1,
                            CellPlace(grid, rules[r].row, rules[r].col) + ": " + rules[r].message});
    }
    return findings;
}

bool isCaseFileName(const std::filesystem::path& path) {
    return kindFromFileName(platform::pathToUtf8(path.filename())).has_value();
}

// The files to check: FILE arguments as given, folders walked for case files in name order.
// A folder that cannot be read is reported and makes the run unusable.
std::vector<std::string> filesToCheck(const std::vector<std::string>& arguments, Streams& io, bool& unusable) {
    std::vector<std::string> files;
    for (const std::string& argument : arguments) {
        std::error_code error;
        // A path that does not exist, or cannot be examined, makes is_directory false and goes on
        // as a file, so loading it gives the error message.
        if (isStandardStream(argument) || !std::filesystem::is_directory(platform::pathFromUtf8(argument), error)) {
            files.push_back(argument);
            continue;
        }
        std::vector<std::string> found;
        std::filesystem::recursive_directory_iterator it(platform::pathFromUtf8(argument), error), end;
        for (; !error && it != end; it.increment(error)) {
            if (it->is_regular_file(error) && isCaseFileName(it->path())) {
                found.push_back(platform::pathToUtf8(it->path()));
            }
        }
        // An error ends the walk of this folder, but the files found before it are still checked.
        if (error) {
            io.err << "kvatool check: " << printable(argument) << ": the folder cannot be read whole ("
                   << error.message() << ")\n";
            unusable = true;
        }
        // Directory iteration has no defined order, so sorting keeps the output repeatable. Each
        // folder is sorted by itself, which leaves the arguments in the order given; a file
        // reached twice is checked twice.
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

}  // namespace

// A file that cannot be loaded does not stop the run: the others are still checked, and the exit
// status is settled at the end.
int runCheck(const std::vector<std::string>& args, Streams& io) {
    std::optional<CaseKind> kind;
    bool json = false;
    std::vector<std::string> arguments;
    CommandLine line(*findCommand("check"));
    line.kind(kind)
        .flag("--json", json,
              "print one JSON object a file: its path, kind and findings (a field, or row and column, "
              "and the message)")
        .files(arguments, "case files, EM103 documents, or folders walked for case files; - reads standard input");
    if (const std::optional<int> status = line.parse(args, io)) {
        return *status;
    }
    if (arguments.empty()) {
        io.err << "kvatool check: give one or more FILEs (kvatool check FILE...)\n";
        return kUnusable;
    }
    bool unusable = false;
    bool found = false;
    // The list is complete before the first file is loaded, so folder errors are printed ahead of
    // all findings.
    for (const std::string& file : filesToCheck(arguments, io, unusable)) {
        const std::string name = shownName(file);
        // Streamed keeps a case file's product lines out of the grid; findingsOf gets them through
        // ForEachProductRow.
        const LoadedCase loaded = loadInput(file, kind, io, ProductRows::Streamed);
        if (!loaded.loaded) {
            io.err << "kvatool check: " << printable(loaded.error) << '\n';
            // The failure goes to standard output too, so a JSON reader still gets one object for
            // this file.
            if (json) {
                writeJsonLine(io.out, Json{{"path", name}, {"error", printable(loaded.error)}});
            }
            unusable = true;
            continue;
        }
        const std::vector<Finding> findings = findingsOf(loaded);
        if (json) {
            Json list = Json::array();
            for (const Finding& f : findings) {
                Json item = Json::object();
                if (f.field) {
                    item["field"] = f.field;
                } else {
                    item["row"] = f.row;
                    item["column"] = f.column;
                }
                item["message"] = f.message;
                list.push_back(std::move(item));
            }
            writeJsonLine(
                io.out,
                Json{{"path", name}, {"kind", kindName(loaded.screen->currentKind())}, {"findings", std::move(list)}});
        } else {
            for (const Finding& f : findings) {
                io.out << name << ": " << f.message << '\n';
            }
        }
        found = found || !findings.empty();
    }
    // Unusable input outranks findings: one unreadable file among others with findings gives 2,
    // not 1.
    if (unusable) return kUnusable;
    return found ? kFindings : kSuccess;
}

}  // namespace kva::cli
