#pragma once
// AboutBox1: the operating instructions, shown modally by the help command.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace kva::ui {

class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);
    QPlainTextEdit* memo() const { return memo_; }

private:
    QPlainTextEdit* memo_;
    QPushButton* ok_;
};

}  // namespace kva::ui
