// kva: the window program. Start-up runs in this order: the framework's own
// start-up work (the input method setting), the main window with its base
// window services and the applicant memory, the help and product windows, then
// the message loop until the main window closes.

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/applicant_memory.h"
#include "app/main_screen.h"
#include "app/ui/main_window.h"
#include "app/ui/widget_prompts.h"
#include "framework/settings_store.h"
#include "framework/ui/fonts.h"

namespace {

// Quits once the main window has been painted for the first time (the
// start-up benchmark measures launch to first paint).
class QuitAfterFirstPaint : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_) {
            done_ = true;
            // Once the paint is over, end at once: tearing the windows down is not start-up.
            QTimer::singleShot(0, qApp, [] {
                std::fflush(nullptr);
                std::_Exit(0);
            });
        }
        return QObject::eventFilter(object, event);
    }

private:
    bool done_ = false;
};

}  // namespace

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

    QuitAfterFirstPaint quitter;
    if (quitAfterFirstPaint) {
        window.installEventFilter(&quitter);
    }
    window.showMaximized();
    return app.exec();
}
