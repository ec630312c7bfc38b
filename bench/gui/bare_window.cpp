// A bare Qt window (main window, one line edit) that quits after its first
// paint, started the way kva is: the baseline of the start-up benchmark.
// With --chinese-label it also shows one line of Chinese in the Ming face, to
// show what loading a CJK face alone costs.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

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
    QuitAfterFirstPaint quitter;
    window.installEventFilter(&quitter);
    window.showMaximized();
    return app.exec();
}
