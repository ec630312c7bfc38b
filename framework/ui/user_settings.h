#pragma once
// The window's own settings of this user (the recent files, the last folder):
// kva.ini in the user's configuration folder, $XDG_CONFIG_HOME/kva when that is
// set (on every system, so a test or a portable set-up chooses the place), else
// the system's place for it (~/.config/kva, %APPDATA%\kva).

#include <QSettings>

namespace kva::framework::ui {

QSettings userSettings();

}  // namespace kva::framework::ui
