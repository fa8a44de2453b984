#pragma once

#include "kestrovale/files/file_models.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace kestrovale {

/// One lower-case text per file for a Windows path: c:\dir\file.txt,
/// \\server\share\dir\file.txt or \dir\file.txt. Device prefixes go, "/"
/// reads as "\", ".." climbs, trailing dots and spaces of a piece go. None
/// for an empty, relative or malformed network path.
std::optional<QString> windowsPathIdentity(QStringView path);

/// The identity is the root's or lies inside it.
bool windowsPathIsUnder(QStringView identity, QStringView rootIdentity);

/// The folders where the cloud clients keep their files, as identities.
struct WindowsCloudRoots {
    QStringList oneDrive;
    QStringList dropbox;
    QStringList googleDrive;
    QStringList iCloud;

    /// From the environment (names compared without case) and the text of
    /// Dropbox's "info.json".
    static WindowsCloudRoots fromEnvironment(const QHash<QString, QString> &environment,
                                             const std::optional<QString> &dropboxInfoText);
    friend bool operator==(const WindowsCloudRoots &, const WindowsCloudRoots &) = default;
};

/// The "path" of every object value of Dropbox's settings file, in order;
/// empty for anything that is not a JSON object.
QStringList dropboxFoldersOf(const std::optional<QString> &infoText);

/// Facts of one Windows drive; all absent stands for no facts.
struct WindowsVolume {
    std::optional<bool> isRemote;
    std::optional<QString> label;
    std::optional<QString> fileSystem;
};

/// The provider of a Windows path by the cloud roots, then the drive.
LinkedFileProvider providerFromWindowsPath(QStringView path, const WindowsCloudRoots &roots,
                                           const std::optional<WindowsVolume> &volume);

} // namespace kestrovale
