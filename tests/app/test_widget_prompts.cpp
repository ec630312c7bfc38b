// The window's message boxes belong to the window the user is working in.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "app/ui/widget_prompts.h"
#include "framework/ui/fonts.h"
#include "framework/ui/translations.h"
#include "framework/ui/user_settings.h"
#include "platform/paths.h"

namespace kva::ui {

// Checks which window a message box belongs to, where the file dialogs start and what they offer,
// and that Qt's texts and the box font are Chinese. A prompt blocks in an event loop of its own,
// so each test first queues a zero timer; it fires inside that loop, finds the box or dialog
// through activeModalWidget, notes what the test compares later and closes it. Queuing the timer
// after the prompt call would leave the prompt open for ever.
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
        // Stays null if no box was seen, and then the comparison at the end fails.
        QPointer<QWidget> owner;
        // The outer timer fires once productWindow.exec() is running, so the dialog is modal by
        // then; the inner one is queued before notice() blocks and so fires while the box is open.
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

    // The open dialog starts where the user last loaded or saved, else where
    // the save dialog starts; it offers every kind's files; the save dialog
    // leaves the replace question to the command.
    void fileDialogsStartWhereTheUserWorks() {
        QWidget main;
        main.show();
        WidgetPrompts prompts(&main);
        QTemporaryDir work;
        // The settings outlast a run, and a folder remembered from an earlier one would change
        // where the first dialog starts.
        framework::ui::userSettings().clear();
        FileDialogRequest open{"/no/such/import/folder", "TWKVA000", "",
                               "KVA Files [*.KVA]|*.KVA|XML Files [*.XML]|*.XML"};
        QString seen;
        QStringList filters;
        bool confirmsOverwrite = true;
        // An empty name cancels the dialog. The name is captured by value because the timer fires
        // after this call has returned; the rest is captured by reference and lives as long as the
        // test.
        auto answer = [&](const QString& file) {
            QTimer::singleShot(0, &main, [&, file] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                seen = dialog->directory().absolutePath();
                filters = dialog->nameFilters();
                confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
                if (file.isEmpty()) {
                    dialog->reject();
                } else {
                    dialog->selectFile(file);
                    // accept is protected in QFileDialog, but as a slot it can be invoked by name.
                    QMetaObject::invokeMethod(dialog, "accept");
                }
            });
        };
        answer(QString());
        QVERIFY(!prompts.chooseOpenFile(open));
        QCOMPARE(seen, QDir(QString::fromStdString(platform::driveC().string())).absolutePath());
#ifdef Q_OS_WIN
        QVERIFY(filters.join(QLatin1Char(' ')).contains(QStringLiteral("*.KVW")));
#else
        // Where file names are case-sensitive, each letter is offered in both cases. The request
        // named only KVA and XML, so KVW shows that the other kinds were added.
        QVERIFY(filters.join(QLatin1Char(' ')).contains(QStringLiteral("*.[Kk][Vv][Ww]")));
#endif

        const QString chosen = work.filePath(QStringLiteral("case.KVA"));
        // The dialog accepts only a file that exists; an empty one will do.
        QFile(chosen).open(QIODevice::WriteOnly);
        answer(chosen);
        QVERIFY(prompts.chooseOpenFile(open));
        // This dialog is cancelled and serves only to show the folder that the accepted one left
        // behind.
        answer(QString());
        QVERIFY(!prompts.chooseOpenFile(open));
        QCOMPARE(seen, QDir(work.path()).absolutePath());

        answer(QString());
        QVERIFY(!prompts.chooseSaveFile({work.path().toStdString(), "TWKVA000", "KVA", "KVA Files [*.KVA]|*.KVA"}));
        QVERIFY(!confirmsOverwrite);
    }

    // Qt's own texts come in Traditional Chinese, and message boxes show the
    // window's Chinese face.
    void chineseThroughout() {
        QVERIFY(framework::ui::installQtTranslations());
        // translate returns its source text when it finds no translation, so any other text will
        // do.
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:") == QStringLiteral("Look in:"), false);
        QWidget main;
        main.show();
        WidgetPrompts prompts(&main);
        QFont font;
        QTimer::singleShot(0, &main, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            font = box->font();
            box->accept();
        });
        prompts.error("申請人為必須輸入欄位!!");
        QCOMPARE(font.families(), framework::ui::designFont(framework::ui::kPMingLiU, 16).families());
        QVERIFY(font.pixelSize() >= 16);
    }
};

}  // namespace kva::ui

QTEST_MAIN(kva::ui::TestWidgetPrompts)
#include "test_widget_prompts.moc"
