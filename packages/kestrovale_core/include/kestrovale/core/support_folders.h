#pragma once

#include <QString>

#include <optional>

namespace kestrovale {

/// The per-user folder of the app's own files: "Kestrovale" in the XDG data
/// folder ($XDG_DATA_HOME, by default ~/.local/share). Parent of
/// "SpeechModels".
QString applicationSupportFolder();

/// The bytes free to this user on the disk of the path, measured at the
/// nearest folder that exists (the path itself or a parent); none on any
/// failure. Blocking: call it from a background job.
std::optional<qint64> desktopFreeDiskBytes(const QString &path);

} // namespace kestrovale
