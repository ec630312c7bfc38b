#pragma once
// The print command (F3): fills the pages of the shown case and shows them in
// the print preview, from which the user pages, zooms, prints through the
// system's print dialog (copies, page range) or saves a PDF.

#include <filesystem>
#include <string>

class QPrinter;
class QPrintPreviewDialog;
class QWidget;

namespace kva {
class MainScreen;
class UserPrompts;
namespace print {
struct Document;
}
namespace ui {

/// Composes the shown case (ordering WriteOff lines first; when that fails the
/// message is shown and nothing opens) and opens its preview. The preview is a
/// window of its own and the command returns at once, so the program stays
/// usable; each preview shows the sheets as they were composed, however often
/// the case is printed again.
void RunPrintCommand(MainScreen& screen, QWidget* parent);

/// Opens the preview of a composed document: a non-modal window, deleted when
/// closed, that keeps its own copy of the document. Its "save as PDF" action
/// asks for the file name through `prompts` (the save dialog seam), starting
/// beside `besideFile` with its name when one is given (the case file loaded
/// or saved last), and reports a failed write there.
QPrintPreviewDialog* OpenPrintPreview(const print::Document& document, UserPrompts& prompts, QWidget* parent,
                                      const std::filesystem::path& besideFile = {});

/// Sets a printer to the pages' paper: A4 portrait, full page, no margins, one
/// copy, no duplex.
void preparePrinter(QPrinter& printer);

/// Prints the document on a printer set up by the print dialog: the page range
/// it chose (all pages when none), and the copies it asked for when the printer
/// does not make copies itself. Printed to a PDF file, the file is the one the
/// "save as PDF" action writes. False with `error` (UTF-8) when the printout
/// could not be made.
bool printDocument(QPrinter& printer, const print::Document& document, std::string* error = nullptr);

/// The proposed PDF name and the dialog the "save as PDF" action asks with.
std::filesystem::path withPdfExtension(const std::filesystem::path& chosen);

}  // namespace ui
}  // namespace kva
