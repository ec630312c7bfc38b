#pragma once
// The user's own settings of the window program (the recent files, the last
// folder of the file dialogs): kva.ini in the per-user configuration folder,
// through QSettings. The names of files the user worked on are nobody else's
// business: the file is made owner-only before Qt first writes it (Qt keeps the
// mode of the file it replaces), in an owner-only folder.

#include <QSettings>
#include <QStringList>
#include <filesystem>
#include <system_error>

#include "framework/ui/qt_paths.h"
#include "platform/atomic_file.h"

namespace kva::framework::ui {

/// The most recent files the menu shows.
inline constexpr int kRecentFileCount = 8;

/// The recent files the settings hold, newest first: at most
/// kRecentFileCount, none empty, whatever the file holds (anything may have
/// written it).
inline QStringList recentFileList(const QSettings& settings) {
    QStringList list;
    for (const QString& f : settings.value(QStringLiteral("recentFiles")).toStringList()) {
        if (list.size() == kRecentFileCount) {
            break;
        }
        if (!f.isEmpty() && !list.contains(f)) {
            list.append(f);
        }
    }
    return list;
}

inline std::filesystem::path userSettingsFile() {
    const QSettings where(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("kva"), QStringLiteral("kva"));
    return pathFromQString(where.fileName());
}

inline QSettings userSettings() {
    const std::filesystem::path file = userSettingsFile();
    if (platform::createPrivateFolders(file.parent_path())) {
        platform::appendToFile(file, {}, true);  // created owner-only when missing
        std::error_code ec;
        if (!std::filesystem::is_symlink(file, ec) && std::filesystem::is_regular_file(file, ec)) {
            std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                         ec);
        }
    }
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("kva"), QStringLiteral("kva"));
}

}  // namespace kva::framework::ui
