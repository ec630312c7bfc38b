// kvatool pdf FILE -o OUT.pdf: the printed application of a case file or EM103
// document, exactly the sheets the print command shows in its preview.
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <memory>
#include <ostream>

#include "casefile/case_commands.h"
#include "cli/command.h"
#include "cli/files.h"
#include "cli/options.h"
#include "common/version.h"
#include "model/main_screen.h"
#include "platform/path_text.h"
#include "platform/paths.h"
#include "print/print_run.h"
#include "print/render/page_painter.h"

namespace kva::cli {

namespace {

// Fonts and painting need a QGuiApplication. kvatool runs without a display:
// unless QT_QPA_PLATFORM chooses a platform, the offscreen one is used.
class GuiSession {
public:
    GuiSession() {
        if (QCoreApplication::instance()) {
            return;  // a host (a test, a window) already made one
        }
        argv_[0] = program_;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            argv_[argc_++] = platformOption_;
            argv_[argc_++] = offscreen_;
            // The offscreen platform reads font files from one folder, by default
            // one inside Qt's own installation, which holds none on Windows: there
            // it is the system's fonts folder.
            const std::filesystem::path fonts = platform::fontsDirectory();
            if (!fonts.empty() && qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR")) {
                qputenv("QT_QPA_FONTDIR", QByteArray::fromStdString(platform::pathToUtf8(fonts)));
            }
        }
        // Qt's own notes (a missing runtime folder, ...) would clutter the
        // one-line reasons kvatool gives on the error stream.
        previousHandler_ = qInstallMessageHandler(quietHandler);
        app_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }
    ~GuiSession() {
        if (app_) {
            app_.reset();
            qInstallMessageHandler(previousHandler_);
        }
    }
    GuiSession(const GuiSession&) = delete;
    GuiSession& operator=(const GuiSession&) = delete;

private:
    static void quietHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg) {
            std::fputs(message.toLocal8Bit().constData(), stderr);
            std::fputc('\n', stderr);
        }
    }

    QtMessageHandler previousHandler_ = nullptr;
    // The application keeps (and edits) its arguments: they live as long as it.
    char program_[8] = "kvatool";
    char platformOption_[10] = "-platform";
    char offscreen_[10] = "offscreen";
    char* argv_[4] = {};
    int argc_ = 1;
    std::unique_ptr<QGuiApplication> app_;
};

}  // namespace

int runPdf(const std::vector<std::string>& arguments, Streams& io) {
    std::optional<CaseKind> kind;
    std::optional<std::string> out;
    std::vector<std::string> args;
    CommandLine line(*findCommand("pdf"));
    addPdfOptions(line, kind, out, args);
    if (const std::optional<int> status = line.parse(arguments, io)) {
        return *status;
    }
    if (!out || out->empty() || args.size() != 1) {
        io.err << "kvatool: usage: kvatool pdf FILE -o OUT.pdf [--kind KIND]\n";
        return kUnusable;
    }
    if (!isStandardStream(args[0]) && sameFile(args[0], *out)) {
        io.err << "kvatool: " << printable(*out) << ": is the input file itself; give another output file\n";
        return kUnusable;
    }

    LoadedCase loaded = loadInput(args[0], kind, io);
    if (!loaded.loaded) {
        io.err << "kvatool: " << printable(loaded.error) << '\n';
        return kUnusable;
    }

    GuiSession gui;
    const std::size_t shownBefore = loaded.prompts->shown.size();
    // The sheets are filled and composed one at a time as they are drawn; an
    // attachment page's list is emptied once composed.
    print::PageSet pages;
    const render::PrintedTextMeasure measure;
    std::optional<print::FilledPrintRun> run = print::FillPrintRun(*loaded.screen, pages, measure);
    if (!run) {
        // The WriteOff lines could not be ordered; the reason was shown as an error.
        std::string reason = "the case cannot be printed";
        for (std::size_t i = shownBefore; i < loaded.prompts->shown.size(); ++i) {
            reason = loaded.prompts->shown[i].message;
        }
        io.err << "kvatool: " << shownName(args[0]) << ": " << printable(reason) << '\n';
        return kUnusable;
    }
    print::ComposedPage sheet;
    const render::Sheets sheets{run->title, run->author, [&](std::size_t i) -> const print::ComposedPage* {
                                    if (i == 0) {
                                        sheet = run->form->compose();
                                        return &sheet;
                                    }
                                    print::Page* page = run->attachments ? run->attachments->next() : nullptr;
                                    if (page == nullptr) {
                                        return nullptr;
                                    }
                                    sheet = page->compose();
                                    page->clearList(print::kListArea);
                                    return &sheet;
                                }};
    std::string error;
    if (!isStandardStream(*out)) {
        if (!checkOutputTarget(*out, error)) {
            io.err << "kvatool: " << error << '\n';
            return kUnusable;
        }
        if (!render::writePdf(sheets, *out, &error)) {
            io.err << "kvatool: " << printable(error) << '\n';
            return kUnusable;
        }
        return kSuccess;
    }
    // -o -: the file goes to standard output as it is made.
    const bool written = render::writePdf(
        sheets,
        [&io](std::string_view piece) {
            io.out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
            return static_cast<bool>(io.out);
        },
        &error);
    if (!written && !error.empty()) {
        io.err << "kvatool: " << printable(error) << '\n';
        return kUnusable;
    }
    return kSuccess;  // a failed write is reported once the command ends
}

int runPdfTool(const std::vector<std::string>& args, Streams& io) {
    if (!args.empty() && args[0] == "--version") {
        io.out << "kvatool-pdf " << versionLine() << '\n';
        return finishRun(kSuccess, io, "kvatool-pdf");
    }
    return finishRun(runPdf(args, io), io, "kvatool-pdf");
}

}  // namespace kva::cli
