// The window's message boxes belong to the window the user is working in.
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include "app/ui/widget_prompts.h"

namespace kva::ui {

class TestWidgetPrompts : public QObject {
    Q_OBJECT

private slots:
    void boxOfAModalWindowBelongsToIt() {
        QWidget main;
        main.show();
        WidgetPrompts prompts(&main);

        // A product window stays on top and is modal; a cell check raised from it
        // must open over it, not behind it with the main window.
        QDialog productWindow(&main);
        productWindow.setWindowFlag(Qt::WindowStaysOnTopHint);
        QPointer<QWidget> owner;
        QTimer::singleShot(0, &productWindow, [&] {
            QTimer::singleShot(0, &productWindow, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box);
                owner = box->parentWidget();
                box->accept();
            });
            prompts.notice("項次必須輸入數值資料!");
            productWindow.accept();
        });
        productWindow.exec();
        QCOMPARE(owner.data(), static_cast<QWidget*>(&productWindow));
    }

    void boxWithoutAModalWindowBelongsToTheMainWindow() {
        QWidget main;
        main.show();
        WidgetPrompts prompts(&main);
        QPointer<QWidget> owner;
        QTimer::singleShot(0, &main, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            owner = box->parentWidget();
            box->accept();
        });
        prompts.error("申請人為必須輸入欄位!!");
        QCOMPARE(owner.data(), &main);
    }
};

}  // namespace kva::ui

QTEST_MAIN(kva::ui::TestWidgetPrompts)
#include "test_widget_prompts.moc"
