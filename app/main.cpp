// kva: the window program. Start-up runs in this order: the framework's own
// start-up work (the input method setting), the main window with its base
// window services and the applicant memory, the help and product windows, then
// the message loop until the main window closes.

#include <QApplication>
#include <string>
#include <vector>

#include "app/ui/main_window.h"
#include "app/ui/widget_prompts.h"
#include "framework/settings_store.h"
#include "framework/ui/fonts.h"
#include "framework/ui/quit_after_first_paint.h"
#include "model/applicant_memory.h"
#include "model/main_screen.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kva::framework::ui::installFontSubstitutes();

    // The program's own option is not one of the start parameters P1 to P8.
    std::vector<std::string> arguments;
    bool quitAfterFirstPaint = false;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (i > 0 && a == "--quit-after-first-paint") {
            quitAfterFirstPaint = true;
            continue;
        }
        arguments.push_back(a);
    }

    kva::framework::ensureImeName();

    kva::ui::WidgetPrompts prompts;
    kva::ApplicantMemory memory;
    kva::MainScreen screen(prompts, &memory);
    kva::ui::BaseWindowOptions options;
    options.arguments = arguments;
    options.programFile = QCoreApplication::applicationFilePath().toStdString();
    kva::ui::MainWindow window(screen, options);
    prompts.setParentWidget(&window);

    kva::framework::ui::QuitAfterFirstPaint quitter;
    if (quitAfterFirstPaint) {
        window.installEventFilter(&quitter);
    }
    window.showMaximized();
    return app.exec();
}
