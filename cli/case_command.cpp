// kvatool case FILE.xml [-o OUT]: an EM103 document turned into the case file
// its kind saves.
#include <ostream>

#include "casefile/case_checks.h"
#include "casefile/case_file.h"
#include "cli/command.h"
#include "common/text_helpers.h"
#include "model/main_screen.h"
#include "platform/atomic_file.h"
#include "xml/em103.h"

namespace kva::cli {

namespace {

// The save command wraps a reason longer than 21 bytes at 22 characters a line.
constexpr std::size_t kReasonUnwrappedMax = 21;
constexpr int kReasonWrapWidth = 22;

}  // namespace

int runCase(const std::vector<std::string>& arguments, Streams& io) {
    std::vector<std::string> args = arguments;
    std::optional<std::string> out;
    if (!takeValueOption(args, "-o", out, io)) {
        return kUnusable;
    }
    if (!rejectUnknownOptions(args, "case", io)) {
        return kUnusable;
    }
    if (args.size() != 1) {
        io.err << "kvatool: case takes one file: kvatool case FILE.xml [-o OUT]\n";
        return kUnusable;
    }
    const std::filesystem::path file = args[0];
    std::string bytes, error;
    if (!platform::readWholeFile(file, bytes, &error)) {
        io.err << "kvatool: " << error << '\n';
        return kUnusable;
    }

    // The document is read as the load command reads it, into a fresh screen.
    ScriptedPrompts prompts;
    MainScreen screen(prompts);
    if (!ImportEm103(screen, NormalizeLineBreaks(Big5String(std::move(bytes))))) {
        io.err << "kvatool: " << file.string() << ": " << kEm103FormatError << '\n';
        return kUnusable;
    }
    const CaseKind kind = screen.currentKind();
    if (kind == CaseKind::Extension) {
        const Big5String& reason = screen.text(Control::Kv3Memo1);
        if (reason.size() > kReasonUnwrappedMax) {
            screen.setText(Control::Kv3Memo1, WrapLines(reason, kReasonWrapWidth));
        }
    }
    // Values a case file cannot hold are refused, as the save refuses them:
    // written, they would shift the lines or cells after them.
    const CaseRecord record = screen.record(kind);
    std::vector<std::string> problems = HeaderFormatFailures(record);
    for (const CellFinding& f : CellFormatFailures(kind, screen.gridFor(kind))) {
        problems.push_back(f.message);
    }
    if (!problems.empty()) {
        // One line, as every refusal: the first problem, and how many more there are.
        io.err << "kvatool: " << file.string() << ": " << problems.front();
        if (problems.size() > 1) {
            io.err << " (+" << problems.size() - 1 << ")";
        }
        io.err << '\n';
        return kUnusable;
    }
    const Big5String caseFile = BuildCaseFile(record, screen.gridFor(kind)).bytes();

    if (!out) {
        io.out.write(caseFile.bytes().data(), static_cast<std::streamsize>(caseFile.size()));
        io.out.flush();
        return io.out ? kSuccess : kUnusable;
    }
    // A folder gets the document's name with the extension of its kind.
    std::filesystem::path target = *out;
    if (IsExistingDirectory(target)) {
        target /= file.stem().string() + fileExtension(kind);
    }
    if (!platform::writeFileAtomically(target, caseFile.bytes(), &error)) {
        io.err << "kvatool: " << error << '\n';
        return kUnusable;
    }
    return kSuccess;
}

}  // namespace kva::cli
