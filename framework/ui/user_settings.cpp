#include "framework/ui/user_settings.h"

#include <QDir>
#include <filesystem>
#include <system_error>

#include "framework/ui/qt_paths.h"
#include "platform/atomic_file.h"

namespace kva::framework::ui {

namespace {

// The folder owner-only, the file created owner-only when missing (and made
// so when it is this user's and was left open), before QSettings writes it.
void makePrivate(const QString& fileName) {
    const std::filesystem::path file = pathFromQString(fileName);
    if (!platform::createPrivateFolders(file.parent_path())) {
        return;  // QSettings reports nothing either: the settings are kept in memory
    }
    platform::appendToFile(file, {}, true);
    std::error_code ec;
    if (!std::filesystem::is_symlink(file, ec) && std::filesystem::is_regular_file(file, ec)) {
        std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     ec);
    }
}

}  // namespace

QSettings userSettings() {
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!config.isEmpty()) {
        const QString file = QDir(config).filePath(QStringLiteral("kva/kva.ini"));
        makePrivate(file);
        return QSettings(file, QSettings::IniFormat);
    }
    makePrivate(
        QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("kva"), QStringLiteral("kva")).fileName());
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("kva"), QStringLiteral("kva"));
}

}  // namespace kva::framework::ui
