#include "framework/ui/user_settings.h"

#include <QDir>

namespace kva::framework::ui {

QSettings userSettings() {
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!config.isEmpty()) {
        return QSettings(QDir(config).filePath(QStringLiteral("kva/kva.ini")), QSettings::IniFormat);
    }
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("kva"), QStringLiteral("kva"));
}

}  // namespace kva::framework::ui
