#pragma once
// The main window FORM_KVA: command bar, title strip and the four case tabs.

#include <QMainWindow>

class QTabWidget;

namespace kva::ui {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

private:
    QTabWidget* tabs_ = nullptr;
};

}  // namespace kva::ui
