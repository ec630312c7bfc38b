#include "app/ui/widget_prompts.h"

#include "app/ui/base_window.h"
#include "framework/ui/fonts.h"
#include "framework/ui/qt_paths.h"
#include "framework/ui/user_settings.h"
#include "platform/paths.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>

namespace kva::ui {

namespace {

QString utf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QString pathText(const std::filesystem::path& p) {
    return framework::ui::pathToQString(p);
}

#ifndef Q_OS_WIN
// "*.KVA" as a pattern that matches any letter case: "*.[Kk][Vv][Aa]".
QString anyCase(const QString& pattern) {
    QString out;
    for (QChar c : pattern) {
        if (c.isLetter() && c.toLower() != c.toUpper()) {
            out += QLatin1Char('[') + c.toUpper() + c.toLower() + QLatin1Char(']');
        } else {
            out += c;
        }
    }
    return out;
}
#endif

// The buttons in the program's language.
void nameButtons(QMessageBox& box) {
    const struct {
        QMessageBox::StandardButton button;
        const char* text;
    } names[] = {{QMessageBox::Ok, "確定"},
                 {QMessageBox::Yes, "是(&Y)"},
                 {QMessageBox::No, "否(&N)"},
                 {QMessageBox::Cancel, "取消"}};
    for (const auto& n : names) {
        if (QAbstractButton* b = box.button(n.button)) {
            b->setText(QString::fromUtf8(n.text));
        }
    }
}

// A box asked while a modal window (a product window, which stays on top) is
// open belongs to that window; parented to the main window it could open
// behind it and look like a hang.
QWidget* ownerFor(QWidget* fallback) {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    return fallback;
}

int run(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, title, text, buttons, ownerFor(parent));
    // The window's Chinese face at the size of its fields.
    box.setFont(framework::ui::designFont(framework::ui::kPMingLiU, 16));
    box.setDefaultButton(defaultButton);
    nameButtons(box);
    // Ctrl+C copies the message, on every platform, for a report or a search.
    auto* copy = new QShortcut(QKeySequence::Copy, &box);
    QObject::connect(copy, &QShortcut::activated, &box, [&box] { QGuiApplication::clipboard()->setText(box.text()); });
    return box.exec();
}

}  // namespace

QStringList qtNameFilters(const std::string& filter) {
    const QStringList parts = utf8(filter).split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns) {
#ifdef Q_OS_WIN
            // Names match in any letter case there, and the system's dialog takes
            // the pattern's extension as the one to append to a name typed
            // without one: "*.[Kk][Vv][Aa]" would become part of the name.
            p = p.trimmed();
#else
            p = anyCase(p.trimmed());
#endif
        }
        out << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out;
}

void WidgetPrompts::error(const std::string& message) {
    run(parent_, QMessageBox::Critical, QString::fromUtf8("錯誤"), utf8(message), QMessageBox::Ok, QMessageBox::Ok);
}

void WidgetPrompts::notice(const std::string& message) {
    // A plain box under the caption of the window it belongs to.
    const QWidget* owner = ownerFor(parent_);
    const QString caption = owner ? owner->window()->windowTitle() : QString();
    run(parent_, QMessageBox::NoIcon, caption.isEmpty() ? applicationTitle() : caption, utf8(message), QMessageBox::Ok,
        QMessageBox::Ok);
}

void WidgetPrompts::information(const std::string& title, const std::string& message) {
    run(parent_, QMessageBox::Warning, utf8(title), utf8(message), QMessageBox::Ok, QMessageBox::Ok);
}

Answer WidgetPrompts::askYesNoCancel(const std::string& message) {
    const int r = run(parent_, QMessageBox::Question, QString::fromUtf8("確認"), utf8(message),
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    return r == QMessageBox::Yes ? Answer::Yes : r == QMessageBox::No ? Answer::No : Answer::Cancel;
}

bool WidgetPrompts::askYesNo(const std::string& message) {
    return run(parent_, QMessageBox::Question, QString::fromUtf8("確認"), utf8(message),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

std::optional<std::filesystem::path> WidgetPrompts::chooseSaveFile(const FileDialogRequest& request) {
    return chooseFile(request, true);
}

std::optional<std::filesystem::path> WidgetPrompts::chooseOpenFile(const FileDialogRequest& request) {
    return chooseFile(request, false);
}

std::optional<std::filesystem::path> WidgetPrompts::chooseFile(const FileDialogRequest& request, bool save) {
    QFileDialog dialog(ownerFor(parent_), save ? QString::fromUtf8("另存新檔") : QString::fromUtf8("開啟舊檔"));
    dialog.setObjectName(save ? QStringLiteral("SaveDialog1") : QStringLiteral("OpenDialog1"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The save command asks about replacing a file itself, in its own words.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // The filter shows its description ("KVA Files [*.KVA]"); the pattern behind it ignores letter case.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    QStringList filters = qtNameFilters(request.filter);
    QString folder = request.initialDirectory.empty() ? QString() : pathText(request.initialDirectory);
    QSettings settings = framework::ui::userSettings();
    if (!save) {
        // A file of another kind can be chosen too; the load command then
        // says that it is not a case file of the tab's kind.
        filters << qtNameFilters("所有案件檔 [*.KVA;*.KVW;*.KVE;*.KVU;*.XML]|*.KVA;*.KVW;*.KVE;*.KVU;*.XML")
                << QString::fromUtf8("所有檔案 (*)");
        // The folder of the last load or save; else the one asked for; else
        // where the save dialog starts.
        const QString last = settings.value(QStringLiteral("lastFolder")).toString();
        if (!last.isEmpty() && QFileInfo(last).isDir()) {
            folder = last;
        } else if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
            folder = pathText(platform::driveC());
        }
    }
    dialog.setNameFilters(filters);
    if (!request.defaultExtension.empty()) {
        dialog.setDefaultSuffix(utf8(request.defaultExtension));
    }
    if (!folder.isEmpty()) {
        dialog.setDirectory(folder);
    }
    if (!request.fileName.empty()) {
        dialog.selectFile(utf8(request.fileName));
    }
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        const QString chosen = dialog.selectedFiles().constFirst();
        // The folder must exist; the dialog stays open for another choice.
        if (!QFileInfo(QFileInfo(chosen).absolutePath()).isDir()) {
            run(&dialog, QMessageBox::Warning, dialog.windowTitle(),
                QString::fromUtf8("找不到資料夾 %1，請確認路徑是否正確。").arg(QFileInfo(chosen).absolutePath()),
                QMessageBox::Ok, QMessageBox::Ok);
            continue;
        }
        settings.setValue(QStringLiteral("lastFolder"), QFileInfo(chosen).absolutePath());
        return framework::ui::pathFromQString(chosen);
    }
}

}  // namespace kva::ui
