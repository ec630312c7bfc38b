// kvatool xml FILE [-o OUT] [--serial YYYYMMDDHHMMSS]: the EM103 document of a case.
#include <ostream>

#include "casefile/case_commands.h"
#include "cli/command.h"
#include "cli/files.h"
#include "cli/options.h"
#include "common/clock.h"
#include "common/text_helpers.h"
#include "model/main_screen.h"
#include "platform/atomic_file.h"
#include "platform/path_text.h"
#include "xml/em103.h"

namespace kva::cli {

namespace {

// The product lines of a case file loaded with ProductRows::Streamed, for the
// document: decoded one at a time; their bytes bound the cells' bytes.
Em103ProductRows streamedRows(const LoadedCase& loaded) {
    Em103ProductRows rows;
    const ProductLines& lines = loaded.file->productLines;
    rows.count = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        rows.cellBytes += lines[i].size();
    }
    rows.forEach = [&loaded](const Em103ProductRows::Visit& visit) {
        ForEachProductRow(loaded, [&](int, std::span<const std::string_view> cells) { visit(cells); });
    };
    return rows;
}

}  // namespace

int runXml(const std::vector<std::string>& arguments, Streams& io) {
    std::optional<CaseKind> kind;
    std::optional<std::string> out, serial;
    std::vector<std::string> args;
    CommandLine line(*findCommand("xml"));
    line.kind(kind)
        .value("-o", "OUT", out,
               "the file to write, or a folder (the file is named by the serial); - is "
               "standard output, the default")
        .value("--serial", "YYYYMMDDHHMMSS", serial, "the message serial, and the date and time taken from it")
        .files(args, "the case file or EM103 document; - reads standard input");
    if (const std::optional<int> status = line.parse(arguments, io)) {
        return *status;
    }
    if (args.size() != 1) {
        io.err << "kvatool: xml takes one file: kvatool xml FILE [-o OUT] [--serial YYYYMMDDHHMMSS]\n";
        return kUnusable;
    }
    std::optional<LocalDateTime> fixed;
    if (serial) {
        fixed = parseSerial(*serial);
        if (!fixed) {
            io.err << "kvatool: --serial \"" << *serial << "\" is not a date and time of 14 digits (YYYYMMDDHHMMSS)\n";
            return kUnusable;
        }
    }
    const std::string& file = args[0];
    // A case file's product lines stay in its bytes and go from there straight
    // into the document's groups; the grid is never filled.
    const LoadedCase loaded = loadInput(file, kind, io, ProductRows::Streamed);
    if (!loaded.loaded) {
        io.err << "kvatool: " << printable(loaded.error) << '\n';
        return kUnusable;
    }
    const MainScreen& screen = *loaded.screen;
    if (screen.currentKind() == CaseKind::WriteOff) {
        io.err << "kvatool: " << shownName(file) << ": " << kWriteOffHasNoEm103
               << " (write-off cases have no EM103 rendering)\n";
        return kUnusable;
    }
    const SystemClock systemClock;
    const FixedClock fixedClock(fixed.value_or(LocalDateTime{}));
    const Clock& clock = fixed ? static_cast<const Clock&>(fixedClock) : systemClock;
    // The document goes out in pieces as it is made; a folder gets the file
    // the export command would write: the serial and ".xml".
    const std::string serialText = MessageSerialOf(clock.now());
    std::string target = out.value_or("-");
    if (!isStandardStream(target) && IsExistingDirectory(platform::pathFromUtf8(target))) {
        target = platform::pathToUtf8(platform::pathFromUtf8(target) / (serialText + ".xml"));
    }
    const platform::FileContent content = [&](const std::function<bool(std::string_view)>& write) {
        return loaded.file ? WriteEm103Document(screen, serialText, streamedRows(loaded), write)
                           : WriteEm103Document(screen, serialText, write);
    };
    std::string error;
    if (!writeOutput(target, content, file, io, error)) {
        io.err << "kvatool: " << printable(error) << '\n';
        return kUnusable;
    }
    return kSuccess;
}

}  // namespace kva::cli
