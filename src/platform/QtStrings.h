#pragma once
// Moving texts between the Qt forms (QString) and the Qt-free core (UTF-8
// std::string), and paths into the file system's 8-bit encoding.

#include <QFile>
#include <QString>

#include <string>

namespace platform {

inline std::string ToStd(const QString& text) { return text.toStdString(); }
inline QString FromStd(const std::string& text) { return QString::fromStdString(text); }
// A literal of the text tables; a null pointer is an empty text.
inline QString Utf8(const char* text) { return text ? QString::fromUtf8(text) : QString(); }
// A path as the file functions take it.
inline std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

} // namespace platform
