// kvatool xml FILE [-o OUT] [--serial YYYYMMDDHHMMSS]: the EM103 document of a case.
#include <ostream>

#include "casefile/case_commands.h"
#include "cli/command.h"
#include "common/clock.h"
#include "common/text_helpers.h"
#include "model/main_screen.h"
#include "platform/atomic_file.h"
#include "xml/em103.h"

namespace kva::cli {

int runXml(const std::vector<std::string>& arguments, Streams& io) {
    std::vector<std::string> args = arguments;
    std::optional<CaseKind> kind;
    std::optional<std::string> out, serial;
    if (!takeKindOption(args, kind, io) || !takeValueOption(args, "-o", out, io) ||
        !takeValueOption(args, "--serial", serial, io)) {
        return kUnusable;
    }
    if (!rejectUnknownOptions(args, "xml", io)) {
        return kUnusable;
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
    const std::filesystem::path file = args[0];
    const LoadedCase loaded = LoadCaseForTool(file, kind);
    if (!loaded.loaded) {
        io.err << "kvatool: " << loaded.error << '\n';
        return kUnusable;
    }
    const MainScreen& screen = *loaded.screen;
    if (screen.currentKind() == CaseKind::WriteOff) {
        io.err << "kvatool: " << file.string() << ": " << kWriteOffHasNoEm103
               << " (write-off cases have no EM103 rendering)\n";
        return kUnusable;
    }
    const SystemClock systemClock;
    const FixedClock fixedClock(fixed.value_or(LocalDateTime{}));
    const Clock& clock = fixed ? static_cast<const Clock&>(fixedClock) : systemClock;
    const Em103Document doc = BuildEm103Document(screen, clock);

    if (!out) {
        io.out.write(doc.text.bytes().data(), static_cast<std::streamsize>(doc.text.size()));
        io.out.flush();
        return io.out ? kSuccess : kUnusable;
    }
    // A folder gets the file the export command would write: the serial and ".xml".
    std::filesystem::path target = *out;
    if (IsExistingDirectory(target)) {
        target /= doc.serial + ".xml";
    }
    std::string error;
    if (!platform::writeFileAtomically(target, doc.text.bytes(), &error)) {
        io.err << "kvatool: " << error << '\n';
        return kUnusable;
    }
    return kSuccess;
}

}  // namespace kva::cli
