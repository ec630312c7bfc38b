// Printing through a real CUPS queue whose printer has hardware margins: the
// test starts a cupsd of its own (configuration, spool and socket in a private
// folder, so it runs beside other tests), adds a queue with a PPD whose
// imageable area is 12 pt smaller than A4 on every side, prints a case through
// QPrinter and reads the printed positions back from the queue's output file.
// The daemon is stopped by its PID at the end.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QApplication>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "print/print_run.h"
#include "print/ui/print_command.h"
#include "tests/support/pdf_words.h"
#include "tests/support/print_fixtures.h"

namespace kva::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kQueue = "kva-margins";

std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return "cannot run " + command;
    char buffer[1024];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int status = pclose(pipe);
    if (status != 0) out += "\n(exit " + std::to_string(WEXITSTATUS(status)) + ")";
    return out;
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

/// A cupsd serving one private folder through a socket in it.
class PrivateCups {
public:
    PrivateCups() {
        char templ[] = "/tmp/kva-cups-XXXXXX";
        if (!mkdtemp(templ)) {
            reason_ = "no temporary folder";
            return;
        }
        root_ = templ;
        socket_ = root_ / "cups.sock";
        for (const char* d : {"spool", "cache", "state", "log"}) fs::create_directories(root_ / d);
        fs::create_directories(root_ / "tmp");
        // The filters run as the daemon's unprivileged user: they must reach the folder.
        chmod(root_.c_str(), 0755);
        chmod((root_ / "tmp").c_str(), 01777);
        writeFile(root_ / "cups-files.conf",
                  "ServerRoot " + root_.string() + "\nRequestRoot " + (root_ / "spool").string() + "\nCacheDir " +
                      (root_ / "cache").string() + "\nStateDir " + (root_ / "state").string() + "\nTempDir " +
                      (root_ / "tmp").string() + "\nErrorLog " + (root_ / "log/error_log").string() + "\nAccessLog " +
                      (root_ / "log/access_log").string() + "\nPageLog " + (root_ / "log/page_log").string() +
                      "\nPrintcap " + (root_ / "printcap").string() +
                      "\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\nFileDevice Yes\n");
        writeFile(root_ / "cupsd.conf", "Listen " + socket_.string() +
                                            "\nLogLevel info\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                                            "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                                            "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n");
        const char* cupsd = "/usr/sbin/cupsd";
        if (access(cupsd, X_OK) != 0) {
            reason_ = "cupsd is not installed (scripts/setup installs cups-daemon)";
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            const std::string conf = (root_ / "cupsd.conf").string();
            const std::string files = (root_ / "cups-files.conf").string();
            execl(cupsd, cupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Ready when the scheduler answers on its socket (or gone when it exited).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                reason_ = "cupsd could not start: " + run("tail -3 '" + (root_ / "log/error_log").string() + "'");
                return;
            }
            if (fs::exists(socket_) &&
                run("lpstat -h '" + socket_.string() + "' -r").find("scheduler is running") != std::string::npos) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        reason_ = "cupsd did not answer on its socket";
    }

    ~PrivateCups() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        if (!root_.empty()) {
            std::error_code ignored;
            fs::remove_all(root_, ignored);
        }
    }

    bool running() const { return reason_.empty(); }
    const std::string& reason() const { return reason_; }
    const fs::path& root() const { return root_; }
    std::string lp(const std::string& tool, const std::string& args) const {
        return run(tool + " -h '" + socket_.string() + "' " + args);
    }
    std::string socket() const { return socket_.string(); }

private:
    fs::path root_, socket_;
    pid_t pid_ = -1;
    std::string reason_;
};

struct Reference {
    const char* what;
    const char* text;
    double x, y;  // left end (or centre) and top, mm
    bool centred;
};

// Three items across the sheet: a centred title, a fixed text at the left and
// a field at the right.
const Reference kReferences[] = {
    {"title", "應施檢驗商品免驗申請書", 105, 31, true},
    {"caption", "受理日期：", 14, 48, false},
    {"applicant ID", "12345678", 161, 74, false},
};

/// Waits until the queue has no job left and its output file is written.
bool waitForOutput(const PrivateCups& cups, const std::string& queue, const fs::path& out) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (cups.lp("lpstat", "-o " + queue).empty() && fs::exists(out) && fs::file_size(out) > 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST(PrintQueue, EveryItemLandsAtItsPlaceOnAPrinterWithHardwareMargins) {
    PrivateCups cups;
    if (!cups.running()) GTEST_SKIP() << cups.reason();
    // libcups reads the server from the environment at its first use.
    setenv("CUPS_SERVER", cups.socket().c_str(), 1);

    const fs::path out = cups.root() / "printed.pdf";
    const std::string ppd = std::string(KVA_TEST_DATA_DIR) + "/print/margins.ppd";
    // A queue whose printer has margins, and one without (a PDF printer).
    const std::string added =
        cups.lp("lpadmin", std::string("-p ") + kQueue + " -E -v 'file://" + out.string() + "' -P '" + ppd + "'") +
        cups.lp("lpadmin", "-p kva-plain -E -v file:///dev/null -P /usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd");
    ASSERT_NE(cups.lp("lpstat", "-p").find(kQueue), std::string::npos) << added;
    ASSERT_FALSE(QPrinterInfo::printerInfo(QString::fromUtf8(kQueue)).isNull()) << "Qt does not see the queue";

    auto c = makeCase(CaseKind::Exemption, 1);
    const auto doc = print::ComposePrintRun(c->screen);
    ASSERT_TRUE(doc);

    struct Route {
        const char* what;
        const char* defaultQueue;  // the printer the preview opens with
    };
    const Route routes[] = {
        {"the default printer, from the preview through the print dialog", kQueue},
        {"chosen in the print dialog instead of a default printer without margins", "kva-plain"},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.what);
        std::printf("%s:\n", route.what);
        cups.lp("lpadmin", std::string("-d ") + route.defaultQueue);
        fs::remove(out);
        QPrintPreviewDialog* preview = ui::OpenPrintPreview(*doc, c->prompts, nullptr);
        ASSERT_TRUE(preview);
        QPrinter& printer = *preview->printer();
        ASSERT_EQ(printer.printerName(), QString::fromUtf8(route.defaultQueue));
        // What the print dialog does when the user picks another printer.
        printer.setPrinterName(QString::fromUtf8(kQueue));
        // The queue's printer cannot print in its 12 pt margins.
        EXPECT_GT(printer.pageLayout().minimumMargins().left(), 0) << "the PPD's margins did not reach Qt";
        // The print action: the print dialog accepted as it stands, then the sheets.
        QPrintDialog dialog(&printer);
        dialog.accept();
        // The painter's origin is the sheet's corner, in the preview as on paper.
        EXPECT_EQ(printer.pageLayout().paintRectPixels(printer.resolution()),
                  printer.pageLayout().fullRectPixels(printer.resolution()));
        ui::printDocument(printer, *doc);
        preview->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        ASSERT_TRUE(waitForOutput(cups, kQueue, out))
            << run("tail -n 20 '" + (cups.root() / "log/error_log").string() + "'");
        const PdfText pdf = readPdfText(out.string());
        ASSERT_EQ(pdf.pages, 1);
        for (const Reference& r : kReferences) {
            const std::vector<PdfWord> found = pdf.find(r.text, 1);
            ASSERT_EQ(found.size(), 1u) << r.text;
            const PdfWord& w = found[0];
            const double x = r.centred ? (w.xMin + w.xMax) / 2 : w.xMin;
            std::printf("  %-14s expected (%6.2f, %6.2f) mm, printed (%6.2f, %6.2f) mm\n", r.what, r.x, r.y, x, w.yMin);
            EXPECT_NEAR(x, r.x, 0.25) << r.text;
            EXPECT_NEAR(w.yMin, r.y, 0.25) << r.text;
        }
    }
}

}  // namespace
}  // namespace kva::test

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
