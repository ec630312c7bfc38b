/*
 * Builds the modal instructions window entirely in its constructor: a raised panel holding a
 * read-only text browser, and below it a button that accepts the dialog. The instructions go in as
 * plain text, and only then is the web address in them searched for and formatted as a link,
 * because the search needs the finished document.
 */
#include "app/ui/about_box.h"

#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include "app/about_text.h"
#include "framework/ui/fonts.h"

namespace kva::ui {

namespace fw = framework::ui;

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

    memo_ = new QTextBrowser(panel);
    memo_->setObjectName(QStringLiteral("Memo1"));
    memo_->setGeometry(8, 8, 481, 401);
    memo_->setFont(fw::designFont(fw::kMingLiU, 16));
    memo_->setReadOnly(true);
    memo_->setLineWrapMode(QTextEdit::WidgetWidth);
    // A click on the link goes to the desktop's browser; without this the text browser would try
    // to load the address as its own document.
    memo_->setOpenExternalLinks(true);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette p = memo_->palette();
    p.setColor(QPalette::Base, fw::toQColor(framework::kInfoBackground));
    memo_->setPalette(p);
    // The text as it stands; the web address in it is a link.
    const QString address = QString::fromStdString(agencyWebAddress());
    memo_->setPlainText(QString::fromStdString(instructionText(address.toStdString())));
    // The cursor comes back with the address selected, so the merge below touches those characters
    // alone. When the text does not contain the address, the cursor is null and no link is made.
    QTextCursor link = memo_->document()->find(address);
    if (!link.isNull()) {
        QTextCharFormat format;
        format.setAnchor(true);
        format.setAnchorHref(address);
        format.setForeground(memo_->palette().link());
        format.setFontUnderline(true);
        link.mergeCharFormat(format);
    }

    ok_ = new QPushButton(QString::fromUtf8("離開"), this);
    ok_->setObjectName(QStringLiteral("OKButton"));
    ok_->setFont(fw::designFont(fw::kMingLiU, 16));
    ok_->setGeometry(207, 448, 90, 33);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    setTabOrder(memo_, ok_);
}

}  // namespace kva::ui
