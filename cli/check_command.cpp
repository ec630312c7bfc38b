// kvatool check: every check the save makes (all of them, not only the first)
// and every product cell's rule, one finding a line.
#include <ostream>

#include "casefile/case_checks.h"
#include "casefile/case_commands.h"
#include "cli/command.h"
#include "model/main_screen.h"

namespace kva::cli {

int runCheck(const std::vector<std::string>& argsIn, Streams& io) {
    std::vector<std::string> args = argsIn;
    std::optional<CaseKind> kind;
    if (!takeKindOption(args, kind, io)) {
        return kUnusable;
    }
    if (!rejectUnknownOptions(args, "check", io)) {
        return kUnusable;
    }
    const std::vector<std::string>& files = args;
    if (files.empty()) {
        io.err << "kvatool check: give one or more FILEs (kvatool check FILE...)\n";
        return kUnusable;
    }
    bool unusable = false;
    bool found = false;
    for (const std::string& file : files) {
        const LoadedCase loaded = LoadCaseForTool(file, kind);
        if (!loaded.loaded) {
            io.err << "kvatool check: " << loaded.error << '\n';
            unusable = true;
            continue;
        }
        const MainScreen& screen = *loaded.screen;
        const CaseKind shown = screen.currentKind();
        const CaseRecord record = screen.record(shown);
        const ProductGrid& grid = screen.gridFor(shown);
        std::vector<std::string> findings = RequiredFieldFailures(record);
        for (std::string& m : HeaderFormatFailures(record)) {
            findings.push_back(std::move(m));
        }
        // Per cell: its rule first; a cell that passes it may still be one the
        // file cannot hold (a line break).
        const std::vector<CellFinding> rules = CellRuleFailures(shown, grid);
        const std::vector<CellFinding> formats = CellFormatFailures(shown, grid);
        std::size_t f = 0;
        for (std::size_t r = 0; r <= rules.size(); ++r) {
            const bool haveRule = r < rules.size();
            while (f < formats.size() &&
                   (!haveRule || std::pair(formats[f].row, formats[f].col) < std::pair(rules[r].row, rules[r].col))) {
                findings.push_back(formats[f++].message);
            }
            if (!haveRule) break;
            if (f < formats.size() && formats[f].row == rules[r].row && formats[f].col == rules[r].col) {
                ++f;  // the rule already names this cell
            }
            findings.push_back(CellPlace(grid, rules[r].row, rules[r].col) + ": " + rules[r].message);
        }
        for (const std::string& m : findings) {
            io.out << file << ": " << m << '\n';
        }
        found = found || !findings.empty();
    }
    if (unusable) return kUnusable;
    return found ? kFindings : kSuccess;
}

}  // namespace kva::cli
