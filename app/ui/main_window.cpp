#include "app/ui/main_window.h"

#include <QTabWidget>
#include <QWidget>

#include "app/case_kind.h"

namespace kva::ui {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FORM_KVA"));
    resize(797, 611);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("HpageControl1"));
    int n = 1;
    for (CaseKind kind : kAllKinds) {
        auto* page = new QWidget(tabs_);
        page->setObjectName(QStringLiteral("TabSheet%1").arg(n++));
        tabs_->addTab(page, QString::fromUtf8(tabCaption(kind)));
    }
    setCentralWidget(tabs_);
}

}  // namespace kva::ui
