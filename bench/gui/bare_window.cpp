// A bare Qt window (main window, one line edit) that quits after its first
// paint, started the way kva is: the baseline of the start-up benchmark.
// With --chinese-label it also shows one line of Chinese in the Ming face: the
// fair baseline, since kva needs that face anyway. With --translations-and-recovery
// it also does the two start-up steps kva adds for its users (Qt's Chinese
// translations, the look for a recovery file), to show what they cost alone.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>

#include <QLibraryInfo>
#include <QTranslator>
#include <cstdlib>
#include <filesystem>

#include "framework/ui/quit_after_first_paint.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTranslator translator;
    if (app.arguments().contains(QStringLiteral("--translations-and-recovery"))) {
        // What kva does for them, without linking kva (which would load more libraries).
        if (translator.load(QStringLiteral("qtbase_zh_TW"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(&translator);
        }
        const char* state = std::getenv("XDG_STATE_HOME");
        std::error_code ec;
        (void)std::filesystem::exists(std::filesystem::path(state ? state : "/nonexistent") / "kva" / "recovery.kvr",
                                      ec);
    }
    QMainWindow window;
    window.setCentralWidget(new QLineEdit(&window));
    if (app.arguments().contains(QStringLiteral("--chinese-label"))) {
        auto* label = new QLabel(QString::fromUtf8("免驗申請案 報驗義務人 申請人住址 聯絡電話"), &window);
        QFont font(QStringLiteral("AR PL UMing TW"));
        font.setPixelSize(16);
        label->setFont(font);
        label->setGeometry(10, 40, 400, 24);
    }
    window.resize(797, 611);
    kva::framework::ui::QuitAfterFirstPaint quitter;
    window.installEventFilter(&quitter);
    window.showMaximized();
    return app.exec();
}
