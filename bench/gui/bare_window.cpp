// A bare Qt window (main window, one line edit) that quits after its first
// paint, started the way kva is: the baseline of the start-up benchmark.
// With --chinese-label it also shows one line of Chinese in the Ming face, to
// show what loading a CJK face alone costs.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>

#include "framework/ui/quit_after_first_paint.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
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
