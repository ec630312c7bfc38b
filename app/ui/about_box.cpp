/*
 * Builds the instructions dialog once, in its constructor: a raised panel with a read-only text
 * box filled from instructionText(), and a button below that closes it. The widgets have Qt
 * parents, so they are deleted with the dialog.
 */
#include "app/ui/about_box.h"

#include <QFrame>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include "app/about_text.h"
#include "framework/ui/fonts.h"

namespace kva::ui {

namespace fw = framework::ui;

// With the customize hint the title bar gets only the parts listed here: a title and a close
// button.
AboutBox::AboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("AboutBox1"));
    setWindowTitle(QString::fromUtf8("免驗申請案件資料登錄程式操作說明"));
    setModal(true);
    setFixedSize(513, 499);
    setFont(fw::designFont(fw::kMsSansSerif, 11));

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(4, 16, 501, 417);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);

    memo_ = new QPlainTextEdit(panel);
    memo_->setObjectName(QStringLiteral("Memo1"));
    // Relative to the panel, so the box starts at x = 4 + 8 = 12 in the dialog.
    memo_->setGeometry(8, 8, 481, 401);
    memo_->setFont(fw::designFont(fw::kMingLiU, 16));
    memo_->setReadOnly(true);
    memo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // palette() gives a read-only reference, so a copy is changed and set back.
    QPalette p = memo_->palette();
    p.setColor(QPalette::Base, fw::toQColor(framework::kInfoBackground));
    memo_->setPalette(p);
    memo_->setPlainText(QString::fromStdString(instructionText()));

    ok_ = new QPushButton(QString::fromUtf8("離開"), this);
    ok_->setObjectName(QStringLiteral("OKButton"));
    ok_->setFont(fw::designFont(fw::kMingLiU, 16));
    ok_->setGeometry(207, 448, 90, 33);
    // Lets Enter press the button.
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    setTabOrder(memo_, ok_);
}

}  // namespace kva::ui
