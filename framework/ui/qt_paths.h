#pragma once
// File names between Qt and the core. A QString is UTF-16; the core's paths
// are std::filesystem::path. On Windows they meet as UTF-16 (no code page in
// between); elsewhere through Qt's file-name encoding, so that a name whose
// bytes are not valid UTF-8 still names its file.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <filesystem>

namespace kva::framework::ui {

inline std::filesystem::path pathFromQString(const QString& name) {
#ifdef Q_OS_WIN
    return std::filesystem::path(name.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(name).toStdString());
#endif
}

inline QString pathToQString(const std::filesystem::path& path) {
#ifdef Q_OS_WIN
    return QString::fromStdWString(path.wstring());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
#endif
}

}  // namespace kva::framework::ui
