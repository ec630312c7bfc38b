#include "print/ui/print_command.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeySequence>
#include <QPageRanges>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <algorithm>
#include <optional>

#include "model/main_screen.h"
#include "model/user_prompts.h"
#include "platform/path_text.h"
#include "platform/paths.h"
#include "print/document.h"
#include "print/print_run.h"
#include "print/render/page_painter.h"

namespace kva::ui {

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// The printer lives exactly as long as the preview that draws on it: a base
// class is made before and destroyed after the dialog.
struct PrinterHolder {
    QPrinter ownPrinter{QPrinter::HighResolution};
};

class PrintPreview : private PrinterHolder, public QPrintPreviewDialog {
public:
    PrintPreview(const print::Document& document, UserPrompts& prompts, QWidget* parent,
                 const std::filesystem::path& besideFile)
        : QPrintPreviewDialog(prepared(ownPrinter), parent),
          document_(document),
          prompts_(&prompts),
          besideFile_(besideFile) {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowModality(Qt::NonModal);
        setWindowTitle(u8("預覽列印"));
        // No larger than the screen it opens on (a small or scaled screen).
        const QScreen* shown = parent ? parent->screen() : QGuiApplication::primaryScreen();
        resize(shown ? QSize(900, 1000).boundedTo(shown->availableGeometry().size()) : QSize(900, 1000));
        // The preview always shows every sheet; the page range applies to printing.
        connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* device) {
            QPainter painter(device);
            render::drawDocument(painter, *device, document_, QPageRanges());
        });
        adjustToolBar();
    }

private:
    // Sets the printer up within the base initializer, before the dialog receives the pointer.
    // QPrintPreviewDialog does not own a printer passed to it, so PrinterHolder has to.
    static QPrinter* prepared(QPrinter& printer) {
        preparePrinter(printer);
        return &printer;
    }

    // The toolbar's actions are recognised by their captions, so the comparison uses Qt's own
    // translation context; without a loaded translation the source text itself comes back.
    static QString dialogText(const char* source) { return QCoreApplication::translate("QPrintPreviewDialog", source); }

    // The sheets are A4 portrait by their layout: the orientation and page
    // set-up actions go. Printing goes through our own print dialog, which
    // offers copies and a range within the document's sheets.
    void adjustToolBar() {
        QToolBar* toolBar = findChild<QToolBar*>();
        if (!toolBar) {
            return;
        }
        QAction* printAction = nullptr;
        for (QAction* a : toolBar->actions()) {
            const QString text = a->text();
            if (text == dialogText("Portrait") || text == dialogText("Landscape") || text == dialogText("Page setup")) {
                a->setVisible(false);
            } else if (text == dialogText("Print")) {
                printAction = a;
            }
        }
        if (printAction) {
            // Removes the dialog's built-in handler; otherwise one click would start Qt's printing
            // as well as ours.
            printAction->disconnect(this);
            printAction->setText(u8("列印"));
            printAction->setShortcut(QKeySequence::Print);
            connect(printAction, &QAction::triggered, this, [this] { printThroughDialog(); });
        }
        auto* save = new QAction(style()->standardIcon(QStyle::SP_DialogSaveButton), u8("另存 PDF"), this);
        save->setObjectName(QStringLiteral("savePdfAction"));
        save->setShortcut(QKeySequence::Save);
        connect(save, &QAction::triggered, this, [this] { saveAsPdf(); });
        toolBar->addSeparator();
        toolBar->addAction(save);
    }

    void printThroughDialog() {
        const int sheets = static_cast<int>(document_.pages.size());
        QPrintDialog dialog(&ownPrinter, this);
        dialog.setWindowTitle(u8("列印"));
        dialog.setMinMax(1, std::max(sheets, 1));
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        if (dialog.exec() != QDialog::Accepted) {
            return;
        }
        std::string error;
        if (!printDocument(ownPrinter, document_, &error)) {
            prompts_->error(error);
            return;
        }
        accept();
    }

    void saveAsPdf() {
        FileDialogRequest request{platform::driveC(), "TWKVA000", "pdf", "PDF Files [*.PDF]|*.PDF"};
        if (!besideFile_.empty()) {
            request.initialDirectory = besideFile_.parent_path();
            request.fileName = platform::pathToUtf8(besideFile_.stem());
        }
        const std::optional<std::filesystem::path> chosen = prompts_->chooseSaveFile(request);
        // The dialog may hand the keys back to the main window behind: they
        // belong to the preview still (Esc closes it, F2 must not clear the case).
        raise();
        activateWindow();
        if (!chosen) {
            return;
        }
        std::string error;
        if (!render::writePdf(document_, withPdfExtension(*chosen), &error)) {
            prompts_->error(error);
        }
    }

    const print::Document document_;
    UserPrompts* prompts_;
    std::filesystem::path besideFile_;
};

}  // namespace

void preparePrinter(QPrinter& printer) {
    // The page layout comes first: setting a layout puts the printer back into
    // the mode that starts drawing inside the printer's margins.
    render::prepareDevice(printer);
    printer.setFullPage(true);
    printer.setCopyCount(1);
    printer.setDuplex(QPrinter::DuplexNone);
    printer.setPaperSource(QPrinter::Auto);
    printer.setDocName(u8("免驗申請書"));
}

bool printDocument(QPrinter& printer, const print::Document& document, std::string* error) {
    std::vector<std::size_t> sheets;
    const QPageRanges ranges = printer.printRange() == QPrinter::PageRange ? printer.pageRanges() : QPageRanges();
    for (std::size_t i = 0; i < document.pages.size(); ++i) {
        if (ranges.isEmpty() || ranges.contains(static_cast<int>(i) + 1)) {
            sheets.push_back(i);
        }
    }
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(printer.copyCount(), 1);
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        // Printing to a file writes the PDF that the save action writes, with its
        // title, author and subset fonts: the sheets chosen, in the order printed.
        print::Document chosen{{}, document.title, document.author};
        auto add = [&](std::size_t i) { chosen.pages.push_back(document.pages[i]); };
        if (printer.collateCopies()) {
            for (int c = 0; c < copies; ++c) {
                std::for_each(sheets.begin(), sheets.end(), add);
            }
        } else {
            for (std::size_t i : sheets) {
                for (int c = 0; c < copies; ++c) {
                    add(i);
                }
            }
        }
        return chosen.pages.empty() ||
               render::writePdf(chosen, platform::pathFromUtf8(printer.outputFileName().toStdString()), error);
    }
    if (!document.title.empty()) {
        printer.setDocName(QString::fromStdU16String(big5::toUtf16(document.title)));
    }
    printer.setCreator(QStringLiteral("KVA"));
    // The print dialog may have changed the printer and its layout: the origin is
    // the corner of the sheet again, whatever margins the printer has.
    printer.setFullPage(true);
    QPainter painter;
    if (sheets.empty()) {
        return true;
    }
    if (!painter.begin(&printer)) {
        if (error) {
            *error = "無法列印到「" + printer.printerName().toStdString() + "」。";
        }
        return false;
    }
    bool first = true;
    auto sheet = [&](std::size_t i) {
        if (!first) {
            printer.newPage();
        }
        first = false;
        render::drawPage(painter, document.pages[i]);
    };
    if (printer.collateCopies()) {
        for (int c = 0; c < copies; ++c) {
            std::for_each(sheets.begin(), sheets.end(), sheet);
        }
    } else {
        for (std::size_t i : sheets) {
            for (int c = 0; c < copies; ++c) {
                sheet(i);
            }
        }
    }
    return painter.end();
}

// Appends rather than replaces: "list.txt" becomes "list.txt.pdf", while "list.PDF" stays as it is
// because the comparison ignores case.
std::filesystem::path withPdfExtension(const std::filesystem::path& chosen) {
    std::string ext = platform::pathToUtf8(chosen.extension());
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".pdf") {
        return chosen;
    }
    std::filesystem::path withExt = chosen;
    withExt += ".pdf";
    return withExt;
}

QPrintPreviewDialog* OpenPrintPreview(const print::Document& document, UserPrompts& prompts, QWidget* parent,
                                      const std::filesystem::path& besideFile) {
    auto* preview = new PrintPreview(document, prompts, parent, besideFile);
    preview->show();
    preview->raise();
    preview->activateWindow();
    return preview;
}

void RunPrintCommand(MainScreen& screen, QWidget* parent) {
    const std::optional<print::Document> document = print::ComposePrintRun(screen, render::PrintedTextMeasure());
    if (!document) {
        return;
    }
    OpenPrintPreview(*document, screen.prompts(), parent, screen.lastOpenedFile());
}

}  // namespace kva::ui
