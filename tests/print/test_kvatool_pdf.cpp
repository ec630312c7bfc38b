// kvatool pdf: the printed application of a case file, the same sheets as the
// print command, without a display (the offscreen platform unless one is set).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <filesystem>
#include <sstream>

#include "casefile/case_file.h"
#include "cli/command.h"
#include "platform/atomic_file.h"
#include "print/print_run.h"
#include "print/render/page_painter.h"
#include "tests/support/files.h"
#include "tests/support/kvatool_run.h"
#include "tests/support/pdf_words.h"
#include "tests/support/print_fixtures.h"

namespace kva::test {
namespace {

// All tests here write into the same folder, so each file needs a name of its own. The check that
// never.pdf does not exist relies on no other test writing that name.
std::filesystem::path scratch(const std::string& name) {
    return outputPath("print/out/kvatool", name);
}

/// Saves the shown case of the screen as a case file named `name`.
std::filesystem::path saveCase(MainScreen& screen, const std::string& name) {
    // The kind picks the record and the grid together, so that both come from the tab that is
    // shown.
    const CaseKind kind = screen.currentKind();
    const CaseFile file = BuildCaseFile(screen.record(kind), screen.gridFor(kind));
    const std::filesystem::path path = scratch(name);
    // An EXPECT, since an ASSERT cannot stand in a function that returns a value. If writing fails
    // the test is marked as failed, and the path is returned all the same.
    EXPECT_TRUE(platform::writeFileAtomically(path, file.bytes().bytes()));
    return path;
}

// Turns each word into a text of page, position and content, so that two documents can be compared
// as lists and a difference is readable in the failure output.
std::vector<std::string> wordsOf(const PdfText& pdf) {
    std::vector<std::string> out;
    for (const PdfWord& w : pdf.words) {
        // Positions are cut to tenths: 12.34 and 12.39 both become 123, so tiny differences in the
        // numbers do not count.
        out.push_back(std::to_string(w.page) + " " + std::to_string(static_cast<int>(w.xMin * 10)) + " " +
                      std::to_string(static_cast<int>(w.yMin * 10)) + " " + w.text);
    }
    return out;
}

// Runs the tool on a saved case, then composes the same case straight from the screen and writes
// it as a reference. The words of both files must agree in page, place and order.
TEST(KvatoolPdf, WritesTheSheetsOfThePrintCommand) {
    struct Row {
        CaseKind kind;
        int lines;
        const char* file;
        // The form plus the attachment pages: 11 Exemption lines need two pages of ten, 10
        // UseChange lines two pages of nine, so both give 3 sheets.
        int sheets;
    };
    // The extensions differ in letter case on purpose: the tool must find the kind from .kvw and
    // .Kve as well as from .KVA.
    const Row rows[] = {
        {CaseKind::Exemption, 11, "case11.KVA", 3},
        {CaseKind::WriteOff, 2, "case2.kvw", 2},
        {CaseKind::Extension, 0, "case.Kve", 1},
        {CaseKind::UseChange, 10, "case10.KVU", 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        auto c = makeCase(r.kind, r.lines);
        const std::filesystem::path input = saveCase(c->screen, r.file);
        const std::filesystem::path output = scratch(std::string(r.file) + ".pdf");
        const ToolRun run = runKvatoolPdf({input.string(), "-o", output.string()});
        // Without success there may be no PDF to read, so the test ends here and shows the tool's
        // own error text.
        ASSERT_EQ(run.status, cli::kSuccess) << run.err;
        EXPECT_TRUE(run.out.empty());
        const PdfText printed = readPdfText(output.string());
        EXPECT_EQ(printed.pages, r.sheets);

        // The same sheets as the print command composes from the screen.
        const auto doc = print::ComposePrintRun(c->screen);
        ASSERT_TRUE(doc);
        const std::filesystem::path reference = scratch(std::string(r.file) + ".reference.pdf");
        {
            int argc = 3;
            // QGuiApplication takes writable argument strings and keeps using argc and argv, so
            // they are arrays that live as long as the application.
            char program[] = "test", option[] = "-platform", platform[] = "offscreen";
            char* argv[] = {program, option, platform, nullptr};
            // Qt allows one application object at a time. The block ends this one before the next
            // row of the table starts.
            QGuiApplication app(argc, argv);
            ASSERT_TRUE(render::writePdf(*doc, reference));
        }
        EXPECT_EQ(wordsOf(printed), wordsOf(readPdfText(reference.string())));
    }
}

// The extension .txt names no kind, so the same file is refused without --kind and printed with
// it.
TEST(KvatoolPdf, KindOptionOverridesTheExtension) {
    auto c = makeCase(CaseKind::UseChange, 2);
    const std::filesystem::path input = saveCase(c->screen, "usechange.txt");
    const std::filesystem::path output = scratch("usechange.pdf");
    EXPECT_EQ(runKvatoolPdf({input.string(), "-o", output.string()}).status, cli::kUnusable);
    const ToolRun run = runKvatoolPdf({"--kind", "UseChange", input.string(), "-o", output.string()});
    ASSERT_EQ(run.status, cli::kSuccess) << run.err;
    EXPECT_FALSE(readPdfText(output.string()).find("免驗商品變更免驗原因申請書", 1).empty());
}

TEST(KvatoolPdf, UnusableInputsAreReportedWithExitStatus2) {
    auto c = makeCase(CaseKind::WriteOff, 3);
    // The item of the second line is not a whole number, so the write-off lines cannot be put in
    // order and the print stops. The error must quote the item, and no output file may appear.
    c->screen.gridFor(CaseKind::WriteOff).setCell(0, 2, Big5String::ascii("x1"));
    const std::filesystem::path unordered = saveCase(c->screen, "unordered.KVW");
    const std::filesystem::path output = scratch("never.pdf");

    const ToolRun failed = runKvatoolPdf({unordered.string(), "-o", output.string()});
    EXPECT_EQ(failed.status, cli::kUnusable);
    EXPECT_NE(failed.err.find("「x1」"), std::string::npos) << failed.err;
    EXPECT_FALSE(std::filesystem::exists(output));

    EXPECT_EQ(runKvatoolPdf({unordered.string()}).status, cli::kUnusable);     // no -o
    EXPECT_EQ(runKvatoolPdf({"-o", output.string()}).status, cli::kUnusable);  // no file
    // The folder exists but the file does not, so it is the reading that fails.
    const ToolRun missing = runKvatoolPdf({(output.parent_path() / "nothing.KVA").string(), "-o", output.string()});
    EXPECT_EQ(missing.status, cli::kUnusable);
    EXPECT_FALSE(missing.err.empty());
    EXPECT_FALSE(std::filesystem::exists(output));

    auto ok = makeCase(CaseKind::Exemption, 1);
    const std::filesystem::path input = saveCase(ok->screen, "ok.KVA");
    // The folder "no" is not there, so the input is fine but the output cannot be written; the
    // error must name the output file.
    const ToolRun unwritable = runKvatoolPdf({input.string(), "-o", (output.parent_path() / "no" / "x.pdf").string()});
    EXPECT_EQ(unwritable.status, cli::kUnusable);
    EXPECT_NE(unwritable.err.find("x.pdf"), std::string::npos) << unwritable.err;
}

}  // namespace
}  // namespace kva::test
