#pragma once
// AboutBox1: the operating instructions, shown modally by the help command.

#include <QDialog>

class QTextBrowser;
class QPushButton;

namespace kva::ui {

class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);
    QTextBrowser* memo() const { return memo_; }

private:
    QTextBrowser* memo_;
    QPushButton* ok_;
};

}  // namespace kva::ui
