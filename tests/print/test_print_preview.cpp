// The print command's preview, on the offscreen platform: it opens with every
// sheet, keeps its own sheets when the case is printed again, saves a PDF
// through the save dialog seam, and prints page ranges and copies.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPageRanges>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "print/print_run.h"
#include "print/ui/print_command.h"
#include "tests/support/files.h"
#include "tests/support/pdf_words.h"
#include "tests/support/print_fixtures.h"

namespace kva::test {
namespace {

std::filesystem::path scratch(const std::string& name) {
    return outputPath("print/out/preview", name);
}

// Only visible dialogs count, so a closed preview that still waits for deletion is left out.
std::vector<QPrintPreviewDialog*> openPreviews() {
    std::vector<QPrintPreviewDialog*> out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<QPrintPreviewDialog*>(w); d && d->isVisible()) out.push_back(d);
    }
    return out;
}

// Closes a snapshot of the open previews, so dialogs leaving the top-level list don't disturb the
// loop. The tests run no event loop, so pending deleteLater() calls have to be flushed by hand, or
// they would linger into the next test.
void closeAll() {
    for (QPrintPreviewDialog* d : openPreviews()) d->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Gives -1 when the dialog has no preview widget, so the caller's comparison fails instead of a
// null pointer being followed.
int sheetsShown(QPrintPreviewDialog* d) {
    auto* widget = d->findChild<QPrintPreviewWidget*>();
    return widget ? widget->pageCount() : -1;
}

/// The preview the command opened (the one that was not open before).
QPrintPreviewDialog* runPrint(MainScreen& screen) {
    // The command's result isn't used here; the new dialog is found by comparing the open previews
    // before and after. When nothing new has opened the result is null, which the write-off test
    // relies on.
    const std::vector<QPrintPreviewDialog*> before = openPreviews();
    ui::RunPrintCommand(screen, nullptr);
    for (QPrintPreviewDialog* d : openPreviews()) {
        if (std::find(before.begin(), before.end(), d) == before.end()) return d;
    }
    return nullptr;
}

TEST(PrintPreview, OpensWithEverySheetAndKeepsItsOwnWhenPrintedAgain) {
    auto c = makeCase(CaseKind::Exemption, 11);
    QPrintPreviewDialog* first = runPrint(c->screen);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->isModal());
    EXPECT_EQ(sheetsShown(first), 3);

    // The case on the screen changes while the first preview is still open. 11 products gave 3
    // sheets and 30 give 4, so a preview that read the live case would show the wrong count when
    // it redraws.
    fillProducts(c->screen, CaseKind::Exemption, 30);
    QPrintPreviewDialog* second = runPrint(c->screen);
    ASSERT_TRUE(second);
    EXPECT_EQ(sheetsShown(second), 4);
    // The first preview draws its own sheets again, unchanged.
    first->findChild<QPrintPreviewWidget*>()->updatePreview();
    EXPECT_EQ(sheetsShown(first), 3);
    closeAll();
    EXPECT_TRUE(openPreviews().empty());
}

TEST(PrintPreview, ToolBarSavesAndPrintsButHasNoPageSetUp) {
    auto c = makeCase(CaseKind::Extension, 0);
    QPrintPreviewDialog* d = runPrint(c->screen);
    ASSERT_TRUE(d);
    QToolBar* bar = d->findChild<QToolBar*>();
    ASSERT_TRUE(bar);
    // Hidden actions stay in the tool bar's list, so only the visible ones are gathered.
    // Separators have no text worth matching.
    QStringList visible;
    for (QAction* a : bar->actions()) {
        if (a->isVisible() && !a->isSeparator()) visible << a->text();
    }
    EXPECT_TRUE(visible.contains(QString::fromUtf8("列印")));
    EXPECT_TRUE(visible.contains(QString::fromUtf8("另存 PDF")));
    EXPECT_FALSE(visible.contains(QStringLiteral("Page setup")));
    EXPECT_FALSE(visible.contains(QStringLiteral("Landscape")));
    closeAll();
}

TEST(PrintPreview, SaveAsPdfAsksThroughTheSaveDialogAndWritesTheSheets) {
    auto c = makeCase(CaseKind::UseChange, 10);
    QPrintPreviewDialog* d = runPrint(c->screen);
    ASSERT_TRUE(d);
    auto* save = d->findChild<QAction*>(QStringLiteral("savePdfAction"));
    ASSERT_TRUE(save);

    const std::filesystem::path target = scratch("usechange.pdf");
    // Queues the answer for the next save dialog. It has no suffix, yet the file is looked for as
    // usechange.pdf.
    c->prompts.saveFiles.push_back(target.parent_path() / "usechange");  // the extension is added
    save->trigger();
    ASSERT_EQ(c->prompts.dialogs.size(), 1u);
    // This name is offered when the case has no last opened file; the next test shows the name
    // taken from one.
    EXPECT_EQ(c->prompts.dialogs[0].fileName, "TWKVA000");
    EXPECT_EQ(c->prompts.dialogs[0].defaultExtension, "pdf");
    ASSERT_TRUE(std::filesystem::exists(target));
    EXPECT_EQ(readPdfText(target.string()).pages, 3);
    EXPECT_TRUE(c->prompts.shown.empty());

    // Cancelled: nothing written, nothing said.
    save->trigger();
    // The single queued answer was used up by the first save, so this dialog had none and counts
    // as cancelled.
    EXPECT_TRUE(c->prompts.shown.empty());

    // A folder that does not exist: the error is shown.
    c->prompts.saveFiles.push_back(target.parent_path() / "missing" / "x.pdf");
    save->trigger();
    // Nothing had been shown up to here, so the one message belongs to the failed save. The
    // missing folder must not be created on the way either.
    ASSERT_EQ(c->prompts.shown.size(), 1u);
    EXPECT_EQ(c->prompts.shown[0].kind, ScriptedPrompts::Shown::Error);
    EXPECT_FALSE(std::filesystem::exists(target.parent_path() / "missing"));
    closeAll();
}

// After a load or a save the PDF dialog starts beside that case file, with
// its name; Esc closes the preview.
TEST(PrintPreview, PdfDialogStartsBesideTheCaseFileAndEscCloses) {
    auto c = makeCase(CaseKind::Exemption, 1);
    const std::filesystem::path caseFile = scratch("case7.KVA");
    // Only the path matters, as the test never writes this file. Its folder becomes the starting
    // folder and case7.KVA is offered as case7.
    c->screen.setLastOpenedFile(caseFile);
    QPrintPreviewDialog* d = runPrint(c->screen);
    ASSERT_TRUE(d);
    d->findChild<QAction*>(QStringLiteral("savePdfAction"))->trigger();  // cancelled
    ASSERT_EQ(c->prompts.dialogs.size(), 1u);
    EXPECT_EQ(c->prompts.dialogs[0].initialDirectory, caseFile.parent_path());
    EXPECT_EQ(c->prompts.dialogs[0].fileName, "case7");
    // Sent straight to the dialog, the key is handled before sendEvent returns and needs no
    // keyboard focus. QDialog answers Escape by hiding itself.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(d, &esc);
    EXPECT_FALSE(d->isVisible());
    closeAll();
    EXPECT_TRUE(openPreviews().empty());
}

TEST(PrintPreview, AWriteOffThatCannotBeOrderedOpensNothing) {
    auto c = makeCase(CaseKind::WriteOff, 3);
    // Puts a value in the grid that makes ordering fail. The last check of the test makes sure the
    // refused print left it in place.
    c->screen.gridFor(CaseKind::WriteOff).setCell(0, 2, Big5String::ascii("x"));
    EXPECT_EQ(runPrint(c->screen), nullptr);
    ASSERT_EQ(c->prompts.shown.size(), 1u);
    EXPECT_EQ(c->prompts.shown[0].kind, ScriptedPrompts::Shown::Error);
    EXPECT_EQ(c->screen.gridFor(CaseKind::WriteOff).cell(0, 2), Big5String::ascii("x"));
}

TEST(PrintPreview, PrintingTakesThePageRangeAndTheCopies) {
    auto c = makeCase(CaseKind::Exemption, 25);  // form and three list sheets
    // Composed once and printed by every row below, without going through a preview.
    const auto doc = print::ComposePrintRun(c->screen);
    ASSERT_TRUE(doc);
    struct Row {
        const char* name;
        int from, to, copies;
        bool collate;
        std::vector<int> listPages;  // "頁次:k" of each printed sheet, 0 for the form
    };
    // The range counts sheets from 1 with the form first, so list sheet k is sheet k + 1: range 2
    // to 3 prints list sheets 1 and 2. Two collated copies give 1, 2, 1, 2; uncollated, sheets 3
    // and 4 give 2, 2, 3, 3.
    const Row rows[] = {
        {"all", 0, 0, 1, true, {0, 1, 2, 3}},
        {"range", 2, 3, 1, true, {1, 2}},
        {"collated copies", 2, 3, 2, true, {1, 2, 1, 2}},
        {"uncollated copies", 3, 4, 2, false, {2, 2, 3, 3}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::filesystem::path file = scratch(std::string(r.name) + ".pdf");
        // A new printer for each row, so no range or copy count carries over from the row before.
        QPrinter printer(QPrinter::HighResolution);
        ui::preparePrinter(printer);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(file.string()));
        // A start of 0 means no range is set and all the sheets are printed.
        if (r.from) {
            printer.setPrintRange(QPrinter::PageRange);
            QPageRanges ranges;
            ranges.addRange(r.from, r.to);
            printer.setPageRanges(ranges);
        }
        // Copies are expected as real pages in the PDF: two sheets in two copies make four.
        printer.setCopyCount(r.copies);
        printer.setCollateCopies(r.collate);
        ui::printDocument(printer, *doc);
        const PdfText pdf = readPdfText(file.string());
        ASSERT_EQ(pdf.pages, static_cast<int>(r.listPages.size()));
        // Printed to a file, the PDF is the one the save action and kvatool write:
        // named by the form and the applicant, its fonts embedded as subsets.
        const std::string info = runHostTool("pdfinfo", {}, {file.string()});
        // The spaces are pdfinfo's column padding and are part of the match. The closing line
        // break makes sure nothing follows the applicant's name.
        EXPECT_NE(info.find("Title:           應施檢驗商品免驗申請書 - 測試貿易股份有限公司\n"), std::string::npos)
            << info;
        EXPECT_NE(info.find("Author:          測試貿易股份有限公司\n"), std::string::npos) << info;
        EXPECT_NE(info.find("Creator:         KVA "), std::string::npos) << info;
        const std::string fonts = runHostTool("pdffonts", {}, {file.string()});
        std::istringstream listing(fonts);
        int subsets = 0;
        for (std::string line; std::getline(listing, line);) {
            if (line.find("CID TrueType") == std::string::npos) continue;
            // An embedded subset's name starts with a tag of six letters and a plus sign, as in
            // ABCDEF+Name, so the plus is at index 6.
            EXPECT_EQ(line[6], '+') << line;
            ++subsets;
        }
        EXPECT_GE(subsets, 1) << fonts;
        for (int sheet = 1; sheet <= pdf.pages; ++sheet) {
            // PDF sheets count from 1 and the vector from 0: sheet 3 of the collated copies reads
            // entry 2, which is list sheet 1 again.
            const int k = r.listPages[static_cast<std::size_t>(sheet - 1)];
            if (k == 0) {
                EXPECT_FALSE(pdf.find("應施檢驗商品免驗申請書", sheet).empty()) << sheet;
            } else {
                EXPECT_FALSE(pdf.find("頁次:" + std::to_string(k), sheet).empty()) << sheet;
            }
        }
    }
}

TEST(PrintPreview, AFileThatCannotBeWrittenIsReported) {
    auto c = makeCase(CaseKind::Exemption, 1);
    const auto doc = print::ComposePrintRun(c->screen);
    ASSERT_TRUE(doc);
    // The parent folder is absent, so the PDF can't be opened for writing. The failure has to come
    // back as false, with a message that names the file.
    const std::filesystem::path file = scratch("no such folder") / "out.pdf";
    QPrinter printer(QPrinter::HighResolution);
    ui::preparePrinter(printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file.string()));
    std::string error;
    EXPECT_FALSE(ui::printDocument(printer, *doc, &error));
    EXPECT_NE(error.find("out.pdf"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace kva::test

int main(int argc, char** argv) {
    // Widgets need the application object, so it is built before any test runs and outlives them
    // all. It also takes Qt's own arguments out of argv before GoogleTest reads the rest.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
