#pragma once
// The window's own settings of this user (the recent files, the last folder):
// kva.ini in the user's configuration folder, $XDG_CONFIG_HOME/kva when that is
// set (on every system, so a test or a portable set-up chooses the place), else
// the system's place for it (~/.config/kva, %APPDATA%\kva). The names of the
// files the user worked on are nobody else's business: the file is made
// owner-only before Qt first writes it (Qt keeps the mode of the file it
// replaces), in an owner-only folder.

#include <QSettings>
#include <QStringList>

namespace kva::framework::ui {

QSettings userSettings();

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

}  // namespace kva::framework::ui
