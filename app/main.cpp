// kva: the window program. Start-up runs in this order: the framework's own
// start-up work (the input method setting), the main window with its base
// window services and the applicant memory, the help and product windows, then
// the message loop until the main window closes.

#include <QApplication>
#include <QIcon>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/base_services.h"
#include "app/recovery_file.h"
#include "app/ui/main_window.h"
#include "app/ui/widget_prompts.h"
#include "common/version.h"
#include "framework/settings_store.h"
#include "framework/ui/fonts.h"
#include "framework/ui/quit_after_first_paint.h"
#include "framework/ui/start_preload.h"
#include "framework/ui/termination_watch.h"
#include "framework/ui/translations.h"
#include "model/applicant_memory.h"
#include "model/main_screen.h"
#include "platform/console.h"
#include "platform/path_text.h"
#include "platform/program.h"

namespace {

constexpr const char* kUsage =
    "用法: kva [--open 檔案 | 檔案]\n"
    "      kva [啟動參數 P1 ... P8]\n"
    "免驗申請案件資料登錄程式。\n"
    "\n"
    "  --open 檔案   啟動後讀取案件檔 (.KVA .KVW .KVE .KVU) 或 EM103 檔 (.XML)，\n"
    "                如同「讀取磁碟片 F5」\n"
    "  --help        顯示此說明後結束\n"
    "  --version     顯示版本後結束\n"
    "  --            其後的參數都是啟動參數\n"
    "\n"
    "只給一個參數且它是已存在的檔案時，程式啟動後讀取該檔；其他參數是呼叫程式\n"
    "傳入的啟動參數 P1 至 P8。\n";

// The program's own options, taken out of the command line; what remains are
// the start parameters P1 to P8 as the launcher gave them.
struct Options {
    std::vector<std::string> arguments;
    std::optional<std::filesystem::path> open;
    bool quitAfterFirstPaint = false;
    bool quitWhenReady = false;
    bool help = false;
    bool version = false;
    std::string error;
};

// `argv` as UTF-8, the program's name first.
Options parse(const std::vector<std::string>& argv) {
    Options o;
    o.arguments.push_back(!argv.empty() ? argv[0] : "kva");
    bool parameters = false;
    const std::size_t argc = argv.size();
    for (std::size_t i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // After "--" every word is a parameter, even one that looks like an option.
        if (parameters) {  // NOLINT(bugprone-branch-clone)
            o.arguments.push_back(a);
        } else if (a == "--") {
            parameters = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--quit-after-first-paint") {
            o.quitAfterFirstPaint = true;
        } else if (a == "--quit-when-ready") {
            o.quitWhenReady = true;
        } else if (a == "--open" || a.rfind("--open=", 0) == 0) {
            if (a == "--open" && i + 1 >= argc) {
                o.error = "kva: --open 需要一個檔案名稱";
                return o;
            }
            o.open = kva::platform::pathFromUtf8(a == "--open" ? argv[++i] : a.substr(7));
        } else {
            o.arguments.push_back(a);
        }
    }
    // One parameter naming an existing file, or a case file by its ending,
    // is a file to open, not P1: a missing one gets the load's message.
    std::error_code ec;
    if (!o.open && o.arguments.size() == 2 && !parameters &&
        (std::filesystem::is_regular_file(kva::platform::pathFromUtf8(o.arguments[1]), ec) ||
         kva::looksLikeCaseFileName(o.arguments[1]))) {
        o.open = kva::platform::pathFromUtf8(o.arguments[1]);
        o.arguments.pop_back();
    }
    return o;
}

// The command line as UTF-8. Before Qt starts: the system's arguments (on
// Windows the wide command line, never the narrow argv of the code page).
std::vector<std::string> utf8Arguments(int argc, char** argv) {
    std::vector<std::string> all{argc > 0 ? std::string(argv[0]) : std::string("kva")};
    for (std::string& a : kva::platform::programArguments(argc, argv)) {
        all.push_back(std::move(a));
    }
    return all;
}

// Once Qt has taken its own options (-platform, -style, ...) out: on Windows
// Qt's list, which it builds from the wide command line; elsewhere argv's bytes
// as they are (a file name need not be valid UTF-8 there).
std::vector<std::string> utf8ArgumentsAfterQt(int argc, char** argv) {
#ifdef Q_OS_WIN
    (void)argc;
    (void)argv;
    std::vector<std::string> all;
    for (const QString& a : QCoreApplication::arguments()) {
        all.push_back(a.toStdString());
    }
    return all;
#else
    return std::vector<std::string>(argv, argv + argc);
#endif
}

// Once the session ends the program is gone within a few seconds, whatever a
// closing step waits for (a lock another program holds, a stalled disk): the
// keyed work is in the recovery file before any of them runs.
constexpr std::chrono::seconds kClosingDeadline{5};

void startClosingDeadline() {
    static bool started = false;
    if (std::exchange(started, true)) {
        return;
    }
    std::thread([] {
        std::this_thread::sleep_for(kClosingDeadline);
        std::fputs("kva: 結束作業逾時，程式直接結束\n", stderr);
        kva::platform::endProgramNow(1);
    }).detach();
}

// The program from its arguments to the end of its window, everything it made
// closed and written when it returns.
int runKva(int argc, char** argv) {
    // --help and --version answer before anything of the window starts, so
    // they work without a display.
    const Options early = parse(utf8Arguments(argc, argv));
    if (early.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (early.version) {
        std::printf("kva %.*s\n", static_cast<int>(kva::versionLine().size()), kva::versionLine().data());
        return 0;
    }
    if (!early.error.empty()) {
        std::fprintf(stderr, "%s\n", early.error.c_str());
        return 2;
    }

    // Reading the font configuration needs nothing of Qt: it runs while
    // QApplication connects to the display, and is done before the first font.
    kva::framework::ui::FontConfigPreload fontConfig;
    QApplication app(argc, argv);
    fontConfig.wait();
    // What Qt would set up in the middle of the first paint is readied while the window is built.
    const kva::framework::ui::FirstPaintPreload firstPaint;
    // Qt's options (-platform, -style, ...) are gone from argv now.
    const Options options = parse(utf8ArgumentsAfterQt(argc, argv));
    kva::framework::ui::installFontSubstitutes();

    if (!kva::framework::settingsInRegistry()) {
        if (const std::optional<std::string> problem =
                kva::framework::settingsFileProblem(kva::framework::machineSettingsFile())) {
            std::fprintf(stderr, "kva: %s\n", problem->c_str());
        }
    }
    kva::framework::ensureImeName();

    kva::ui::WidgetPrompts prompts;
    kva::ApplicantMemory memory;
    kva::MainScreen screen(prompts, &memory);
    kva::ui::BaseWindowOptions windowOptions;
    windowOptions.arguments = options.arguments;
    windowOptions.programFile = kva::platform::pathFromUtf8(QCoreApplication::applicationFilePath().toStdString());
    windowOptions.recoveryFile = kva::recoveryFilePath();
    kva::ui::MainWindow window(screen, windowOptions);
    prompts.setParentWidget(&window);
    if (options.open) {
        window.openAtStart(*options.open);
    }

    // Ending the session, SIGTERM and SIGHUP close the window without a question.
    kva::framework::ui::TerminationWatch termination;
    // Qt's texts are first needed by a dialog, never by the first paint: loaded
    // right after it, before the window is ready.
    // So is the program's icon for its windows and message boxes: the installed one of the
    // icon theme (Windows takes it from kva.exe's own resource).
    QObject::connect(&window, &kva::ui::MainWindow::painted, &app, [] {
        kva::framework::ui::installQtTranslations();
#ifndef Q_OS_WIN
        const QIcon icon = QIcon::fromTheme(QStringLiteral("tw.brackwen.kva"));
        if (!icon.isNull()) {
            QApplication::setWindowIcon(icon);
        }
#endif
    });
    QObject::connect(&termination, &kva::framework::ui::TerminationWatch::requested, &window, [&window] {
        startClosingDeadline();
        window.endSession();
    });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, [&window] {
        startClosingDeadline();
        window.endSession();
    });
    // Out of every loop, a modal window's too; the window's end (the log's end
    // line, the socket removed) follows as main returns.
    QObject::connect(&window, &kva::ui::MainWindow::sessionEnded, &app, [] { QCoreApplication::exit(0); });

    kva::framework::ui::QuitAfterFirstPaint quitter;
    if (options.quitAfterFirstPaint) {
        window.installEventFilter(&quitter);
    }
    if (options.quitWhenReady) {
        QObject::connect(&window, &kva::ui::MainWindow::ready, &window, [] { kva::platform::endProgramNow(0); });
    }
    window.showMaximized();
    return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
    const int status = runKva(argc, argv);
#ifdef _WIN32
    // The window, its files and Qt (its clipboard handed to the system) are closed now.
    // An ordinary exit would go on to detach Qt's DLLs, and that was seen to wait for
    // ever on a thread the exit had already stopped: the process outlived its window.
    kva::platform::endProgramNow(status);
#endif
    return status;
}
