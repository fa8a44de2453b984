#pragma once

#include "kestrovale/core/file_system.h"
#include "kestrovale/files/file_models.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace kestrovale {

/// One text per file for a path of this system: the absolute path with
/// every link resolved when the file exists, else the path cleaned of ".",
/// ".." and doubled slashes. None for an empty or relative path, which
/// could point anywhere.
std::optional<QString> posixPathIdentity(FileSystem &files, QStringView path);

/// The path cleaned without asking the disk: absolute, "." and ".." and
/// doubled slashes gone (".." stops at "/"). None for an empty or relative
/// path.
std::optional<QString> cleanPosixPath(QStringView path);

/// The identity is the root's or lies inside it.
bool posixPathIsUnder(QStringView identity, QStringView rootIdentity);

/// The folders the Linux sync clients keep their files in, as identities.
struct LinuxCloudRoots {
    QStringList oneDrive;
    QStringList dropbox;

    /// From the home folder, the text of "~/.dropbox/info.json" and the
    /// text of the onedrive client's "~/.config/onedrive/config".
    static LinuxCloudRoots fromHome(FileSystem &files, const QString &home,
                                    const std::optional<QString> &dropboxInfoText,
                                    const std::optional<QString> &oneDriveConfigText);
    /// Reads both settings files through `files`; a missing or unreadable one
    /// leaves only the default folder.
    static LinuxCloudRoots read(FileSystem &files, const QString &home);
    friend bool operator==(const LinuxCloudRoots &, const LinuxCloudRoots &) = default;
};

/// The "sync_dir" of the onedrive client's configuration, "~/" expanded
/// against `home`; none when it is not set or is neither absolute nor
/// under the home folder.
std::optional<QString> oneDriveSyncFolderOf(const QString &configText, const QString &home);

/// Facts of the mount that holds a path.
struct LinuxVolume {
    QString rootPath;
    QString fileSystemType; ///< "ext4", "nfs4", "fuse.rclone", ...
    QString device;         ///< "/dev/sda1", "server:/export", "gdrive:" ...
    friend bool operator==(const LinuxVolume &, const LinuxVolume &) = default;
};

/// Network file systems and the user-space mounts of remote services:
/// nfs, cifs/smb3, sshfs, rclone, gvfs, davfs, 9p.
bool isRemoteVolume(const LinuxVolume &volume);
/// A gvfs or rclone mount of Google Drive: "google-drive" in its device, or
/// the gvfs folder of one in the path.
bool isGoogleDriveVolume(const LinuxVolume &volume, QStringView identity);

/// The provider of a path of this system (`identity` from
/// `posixPathIdentity`): the cloud roots first, then the mount's facts.
LinkedFileProvider providerFromPosixPath(const std::optional<QString> &identity, const LinuxCloudRoots &roots,
                                         const std::optional<LinuxVolume> &volume);

} // namespace kestrovale
