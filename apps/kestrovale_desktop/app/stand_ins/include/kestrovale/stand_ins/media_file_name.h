#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace kestrovale {

/// The most bytes of a media file's name: NAME_MAX less ".part", so that a
/// pull under way can write beside the file it becomes.
inline constexpr qsizetype mediaFileNameLimit = 255 - 5;

/// A name another device chose, made a file name of the media folder:
/// every character outside A-Z, a-z, 0-9, ".", "_" and "-" becomes "_",
/// leading dots go (no hidden files, no "." or ".."), and a name longer
/// than `mediaFileNameLimit` is cut, keeping a short extension. None for an
/// empty name and a name of dots only.
std::optional<QString> mediaFileName(QStringView name);

/// The cleaned name with "-<number>" before its extension, cut to stay
/// within the limit.
QString numberedMediaFileName(const QString &name, int number);

} // namespace kestrovale
