#include <QApplication>

#include "app/ui/main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kva::ui::MainWindow window;
    window.showMaximized();
    return app.exec();
}
