#include "kestrovale/files/posix_paths.h"

#include "kestrovale/core/white_space.h"
#include "kestrovale/files/windows_paths.h"

namespace kestrovale {
namespace {

void addIdentity(FileSystem &files, QStringList &roots, const std::optional<QString> &path)
{
    if (!path)
        return;
    if (const auto identity = posixPathIdentity(files, *path); identity && !roots.contains(*identity))
        roots.append(*identity);
}

std::optional<QString> readText(FileSystem &files, const QString &path)
{
    const auto text = readUtf8(files, path);
    if (!text)
        return std::nullopt;
    return *text;
}

/// The value of a `key = "value"` line of the onedrive client's file, the
/// quotes removed; comments begin with "#".
std::optional<QString> configValue(const QString &configText, QStringView key)
{
    std::optional<QString> found;
    for (const QString &line : configText.split(u'\n')) {
        const QStringView trimmed = trimTextView(line);
        if (trimmed.startsWith(u'#'))
            continue;
        const qsizetype equals = trimmed.indexOf(u'=');
        if (equals < 0 || trimTextView(trimmed.left(equals)) != key)
            continue;
        QStringView value = trimTextView(trimmed.mid(equals + 1));
        if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"')
            value = value.mid(1, value.size() - 2);
        found = value.toString(); // the last setting wins, as in the client
    }
    return found;
}

} // namespace

std::optional<QString> cleanPosixPath(QStringView path)
{
    if (!path.startsWith(u'/'))
        return std::nullopt;
    QStringList kept;
    for (const QStringView piece : path.split(u'/')) {
        if (piece.isEmpty() || piece == u".")
            continue;
        if (piece == u"..") {
            if (!kept.isEmpty())
                kept.removeLast();
            continue;
        }
        kept.append(piece.toString());
    }
    return u'/' + kept.join(u'/');
}

std::optional<QString> posixPathIdentity(FileSystem &files, QStringView path)
{
    // Links first, then "..": "/a/link/../b" climbs from where the link leads.
    const auto cleaned = cleanPosixPath(path);
    if (!cleaned)
        return std::nullopt;
    if (const auto canonical = files.canonicalPath(path.toString()))
        return *canonical;
    return cleaned;
}

bool posixPathIsUnder(QStringView identity, QStringView rootIdentity)
{
    if (identity == rootIdentity)
        return true;
    if (rootIdentity.isEmpty() || !identity.startsWith(rootIdentity))
        return false;
    if (rootIdentity.endsWith(u'/'))
        return true;
    return identity.size() > rootIdentity.size() && identity[rootIdentity.size()] == u'/';
}

std::optional<QString> oneDriveSyncFolderOf(const QString &configText, const QString &home)
{
    const std::optional<QString> value = configValue(configText, u"sync_dir");
    if (!value || value->isEmpty())
        return std::nullopt;
    if (*value == u"~")
        return home;
    if (value->startsWith(u"~/"))
        return home + value->mid(1);
    if (value->startsWith(u'/'))
        return *value;
    return std::nullopt;
}

LinuxCloudRoots LinuxCloudRoots::fromHome(FileSystem &files, const QString &home,
                                          const std::optional<QString> &dropboxInfoText,
                                          const std::optional<QString> &oneDriveConfigText)
{
    LinuxCloudRoots roots;
    if (oneDriveConfigText)
        addIdentity(files, roots.oneDrive, oneDriveSyncFolderOf(*oneDriveConfigText, home));
    addIdentity(files, roots.oneDrive, home + u"/OneDrive");
    for (const QString &folder : dropboxFoldersOf(dropboxInfoText))
        addIdentity(files, roots.dropbox, folder);
    addIdentity(files, roots.dropbox, home + u"/Dropbox");
    return roots;
}

LinuxCloudRoots LinuxCloudRoots::read(FileSystem &files, const QString &home)
{
    return fromHome(files, home, readText(files, home + u"/.dropbox/info.json"),
                    readText(files, home + u"/.config/onedrive/config"));
}

bool isRemoteVolume(const LinuxVolume &volume)
{
    const QString type = volume.fileSystemType.toLower();
    for (QStringView remote :
         {u"nfs", u"nfs4", u"cifs", u"smb3", u"smbfs", u"9p", u"davfs", u"fuse.davfs", u"fuse.sshfs",
          u"sshfs", u"fuse.rclone", u"rclone", u"fuse.gvfsd-fuse", u"fuse.gvfs-fuse-daemon"}) {
        if (type == remote)
            return true;
    }
    return false;
}

bool isGoogleDriveVolume(const LinuxVolume &volume, QStringView identity)
{
    const QString type = volume.fileSystemType.toLower();
    if (type == u"fuse.rclone" || type == u"rclone")
        return volume.device.contains(u"google-drive", Qt::CaseInsensitive);
    if (type.startsWith(u"fuse.gvfs")) {
        // gvfs mounts every remote service under one folder, one entry each:
        // ".../gvfs/google-drive:host=example.com,user=me/...".
        const QStringView inside = identity.mid(volume.rootPath.size());
        return inside.startsWith(u"/google-drive:") || inside.startsWith(u"google-drive:");
    }
    return false;
}

LinkedFileProvider providerFromPosixPath(const std::optional<QString> &identity, const LinuxCloudRoots &roots,
                                         const std::optional<LinuxVolume> &volume)
{
    if (!identity)
        return LinkedFileProvider::unknownCloud;
    const auto underAny = [&](const QStringList &list) {
        for (const QString &root : list) {
            if (posixPathIsUnder(*identity, root))
                return true;
        }
        return false;
    };
    if (underAny(roots.oneDrive))
        return LinkedFileProvider::onedrive;
    if (underAny(roots.dropbox))
        return LinkedFileProvider::dropbox;
    if (volume && isGoogleDriveVolume(*volume, *identity))
        return LinkedFileProvider::googleDrive;
    if (volume && isRemoteVolume(*volume))
        return LinkedFileProvider::unknownCloud;
    return LinkedFileProvider::local;
}

} // namespace kestrovale
