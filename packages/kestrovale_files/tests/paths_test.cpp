/*
 * Checks how Windows and POSIX paths are reduced to one comparable text, and how such a path is
 * matched to a storage provider. Cloud folder roots are gathered first, from environment values,
 * settings text or a home folder; the provider lookup then takes them together with facts about
 * the volume, and a matching root is expected to win over the volume. The Windows cases work on
 * text and hand-made volume values, while the POSIX identity and root cases build folders and
 * symbolic links in a temporary directory, because resolving links needs a disk.
 */
#include "kestrovale/core/testing/scripted_file_system.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/files/posix_paths.h"
#include "kestrovale/files/windows_paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;
using P = LinkedFileProvider;

namespace {

// The assertion returns from this helper alone: a failed open marks the test as failed, but the
// caller runs on. The file is closed, and its bytes flushed, when it goes out of scope, so it is
// complete on return.
void plant(const QString &path, const QByteArray &bytes = "x")
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class PosixPathTest : public kestrovale::testing::TestFixture
{
protected:
    QTemporaryDir dir;
    // Expected paths are built from the resolved folder, since a temporary directory may itself
    // sit behind a link (on macOS /var leads to /private/var) and would then differ from resolved
    // results. Members initialise in declaration order, so this must stay below dir.
    QString root = QDir(dir.path()).canonicalPath();
    FileSystem &files = *FileSystem::system();
    QString at(const QString &relative) const { return root + u'/' + relative; }
};

} // namespace

TEST(WindowsPathIdentity, OneLowerCaseTextPerFile)
{
    // Trailing dots and spaces fall off each component, so in C:\a\.\...\b\\c the parts ".", "..."
    // and the empty one all vanish and c:\a\b\c is left. A bare drive or share gains a closing
    // backslash, and ".." stops at the root. Device prefixes are dropped, with UNC turned back
    // into two backslashes. A server without a share, a relative path and blank text have no
    // identity, because they don't name one fixed place.
    const std::pair<const char16_t *, std::optional<QString>> cases[] = {
        {u"C:/Users/Me/Docs/Plan.TXT ", uR"(c:\users\me\docs\plan.txt)"_s},
        {uR"(\\?\C:\Users\Me\..\Me\Plan.txt)", uR"(c:\users\me\plan.txt)"_s},
        {uR"(\\?\UNC\Server\Share\Dir\f.md)", uR"(\\server\share\dir\f.md)"_s},
        {uR"(\\.\C:\a)", uR"(c:\a)"_s},
        {uR"(C:\dir.\file.)", uR"(c:\dir\file)"_s},
        {u"C:", uR"(c:\)"_s},
        {uR"(\\Server\Share)", uR"(\\server\share\)"_s},
        {uR"(\..\a)", uR"(\a)"_s},
        {uR"(C:\a\.\...\b\\c)", uR"(c:\a\b\c)"_s},
        {uR"(C:\ÄRGER\Straße)", uR"(c:\ärger\straße)"_s},
        {uR"(\\server)", std::nullopt},
        {uR"(\\server\\x)", std::nullopt},
        {uR"(notes\plan.txt)", std::nullopt},
        {u"  ", std::nullopt},
    };
    for (const auto &[path, expected] : cases)
        EXPECT_EQ(windowsPathIdentity(QStringView(path)), expected) << QString::fromUtf16(path).toStdString();
}

TEST(WindowsPathIdentity, UnderARootMeansInsideItOrItself)
{
    // Both arguments are already in identity form, lower case with single backslashes.
    EXPECT_TRUE(windowsPathIsUnder(uR"(c:\users\me\onedrive\a.txt)", uR"(c:\users\me\onedrive)"));
    EXPECT_TRUE(windowsPathIsUnder(uR"(c:\users\me\onedrive)", uR"(c:\users\me\onedrive)"));
    // A shared text prefix is not enough: after "onedrive" comes "x" where a separator or the end
    // is required.
    EXPECT_FALSE(windowsPathIsUnder(uR"(c:\users\me\onedrivex\a.txt)", uR"(c:\users\me\onedrive)"));
    EXPECT_TRUE(windowsPathIsUnder(uR"(c:\a)", uR"(c:\)"));
    EXPECT_FALSE(windowsPathIsUnder(uR"(d:\a)", uR"(c:\)"));
}

TEST(WindowsCloudRoots, ComeFromTheEnvironmentAndDropboxSettings)
{
    // Variable names are written in unusual case on purpose: lookup must ignore case. The blank
    // OneDriveCommercial value must add no root, or an empty root could match unrelated paths.
    const QHash<QString, QString> environment = {{u"ONEDRIVE"_s, uR"(C:\Users\Me\OneDrive)"_s},
                                                 {u"OneDriveCommercial"_s, u"  "_s},
                                                 {u"userprofile"_s, uR"(C:\Users\Me)"_s}};
    // In the settings, "count" is not an object and the business path is a number, so D:\Dropbox
    // is the one usable folder.
    const auto roots = WindowsCloudRoots::fromEnvironment(
        environment, uR"({"personal":{"path":"D:\\Dropbox"},"count":3,"business":{"path":7}})"_s);
    EXPECT_EQ(roots.oneDrive, QStringList({uR"(c:\users\me\onedrive)"_s}));
    // Folders named in the settings come before the default one derived from the user profile.
    EXPECT_EQ(roots.dropbox, QStringList({uR"(d:\dropbox)"_s, uR"(c:\users\me\dropbox)"_s}));
    EXPECT_EQ(roots.googleDrive,
              QStringList({uR"(c:\users\me\my drive)"_s, uR"(c:\users\me\google drive)"_s}));
    EXPECT_EQ(roots.iCloud, QStringList({uR"(c:\users\me\iclouddrive)"_s, uR"(c:\users\me\icloud drive)"_s}));

    // A top-level array, malformed JSON and absent settings each give an empty list instead of an
    // error.
    EXPECT_EQ(dropboxFoldersOf(uR"([{"path":"D:\\Dropbox"}])"_s), QStringList());
    EXPECT_EQ(dropboxFoldersOf(u"{not json"_s), QStringList());
    EXPECT_EQ(dropboxFoldersOf(std::nullopt), QStringList());
}

TEST(WindowsProvider, RootsFirstThenTheDrive)
{
    const auto roots = WindowsCloudRoots::fromEnvironment({{u"OneDrive"_s, uR"(C:\Users\Me\OneDrive)"_s},
                                                           {u"USERPROFILE"_s, uR"(C:\Users\Me)"_s}},
                                                          std::nullopt);
    const WindowsVolume network{.isRemote = true};
    // The padded label must still match after trimming, and it is enough by itself on a FAT32 file
    // system. The next volume has no label and is recognised by its file system name instead.
    const WindowsVolume drive{.isRemote = false, .label = u" Google Drive "_s, .fileSystem = u"FAT32"_s};
    const WindowsVolume drivefs{.isRemote = false, .fileSystem = u"GoogleDriveFS"_s};
    struct Case {
        const char16_t *path;
        std::optional<WindowsVolume> volume;
        P expected;
    };
    // Without a volume, a drive path outside the roots counts as local, while a network share is
    // unknownCloud from its path alone. The relative path has no identity, so it can't be claimed
    // as local either. The onedrivex row shows that roots match whole components here too.
    const Case cases[] = {
        {uR"(c:\users\me\onedrive\a.txt)", std::nullopt, P::onedrive},
        {uR"(C:\Users\Me\OneDrive)", std::nullopt, P::onedrive},
        {uR"(c:\users\me\onedrivex\a.txt)", std::nullopt, P::local},
        {uR"(C:\Users\Me\Dropbox\a.txt)", std::nullopt, P::dropbox},
        {uR"(C:\Users\Me\My Drive\a.txt)", std::nullopt, P::googleDrive},
        {uR"(C:\Users\Me\iCloudDrive\a.txt)", std::nullopt, P::icloud},
        {uR"(Z:\a.txt)", network, P::unknownCloud},
        {uR"(G:\a.txt)", drive, P::googleDrive},
        {uR"(G:\a.txt)", drivefs, P::googleDrive},
        {uR"(\\server\share\a.txt)", std::nullopt, P::unknownCloud},
        {uR"(E:\a.txt)", WindowsVolume{}, P::local},
        {uR"(relative\a.txt)", std::nullopt, P::unknownCloud},
    };
    for (const Case &row : cases)
        EXPECT_EQ(providerFromWindowsPath(QStringView(row.path), roots, row.volume), row.expected)
            << QString::fromUtf16(row.path).toStdString();
}

TEST(PosixPath, CleansWithoutTheDisk)
{
    // Cleaning is purely textual: "b/.." cancels out even though b could be a link leading
    // elsewhere on a real disk. Climbing above the root stays at "/". Relative and empty paths
    // give nothing, and "~" is not expanded, so "~/a" counts as relative.
    const std::pair<const char *, std::optional<QString>> cases[] = {
        {"/a/b/../c", u"/a/c"_s}, {"//a///b/./", u"/a/b"_s}, {"/../..", u"/"_s},    {"/", u"/"_s},
        {"a/b", std::nullopt},    {"", std::nullopt},        {"~/a", std::nullopt},
    };
    for (const auto &[path, expected] : cases)
        EXPECT_EQ(cleanPosixPath(QString::fromUtf8(path)), expected) << path;
    EXPECT_TRUE(posixPathIsUnder(u"/home/me/Dropbox/a", u"/home/me/Dropbox"));
    EXPECT_TRUE(posixPathIsUnder(u"/home/me/Dropbox", u"/home/me/Dropbox"));
    EXPECT_FALSE(posixPathIsUnder(u"/home/me/Dropboxes/a", u"/home/me/Dropbox"));
    EXPECT_TRUE(posixPathIsUnder(u"/a", u"/"));
}

TEST_F(PosixPathTest, AnExistingFileIsKnownByWhereItsLinksLead)
{
    ASSERT_TRUE(QDir(root).mkpath(u"real/inner"_s));
    plant(at(u"real/inner/a.txt"_s));
    // The first argument is the target and the second the link to create, so alias leads to
    // real/inner.
    ASSERT_TRUE(QFile::link(at(u"real/inner"_s), at(u"alias"_s)));
    ASSERT_TRUE(QFile::link(at(u"real/inner/a.txt"_s), at(u"link.txt"_s)));
    const QString file = at(u"real/inner/a.txt"_s);
    // Paths to an existing file must all resolve to the same text. When the file is missing there
    // is nothing to resolve, so real/x/../inner/gone.txt is expected to come back cleaned as text,
    // although real/x does not exist. A relative path has no identity.
    const std::pair<QString, std::optional<QString>> cases[] = {
        {file, file},
        {at(u"alias/a.txt"_s), file},
        {at(u"link.txt"_s), file},
        // The kernel climbs from where the link leads: /alias/.. is /real.
        {at(u"alias/../inner/a.txt"_s), file},
        {at(u"real//inner/./a.txt"_s), file},
        {at(u"real/inner/missing.txt"_s), at(u"real/inner/missing.txt"_s)},
        {at(u"real/x/../inner/gone.txt"_s), at(u"real/inner/gone.txt"_s)},
        {u"real/inner/a.txt"_s, std::nullopt},
    };
    for (const auto &[path, expected] : cases)
        EXPECT_EQ(posixPathIdentity(files, path), expected) << path.toStdString();
}

TEST_F(PosixPathTest, CloudRootsFromTheSyncClientsFolders)
{
    ASSERT_TRUE(QDir(root).mkpath(u"Dropbox"_s));
    ASSERT_TRUE(QDir(root).mkpath(u"Work/Dropbox (Firm)"_s));
    ASSERT_TRUE(QDir(root).mkpath(u"Cloud/OneDrive"_s));
    // OneDrive in the home folder is a link, so the root expected below is its target,
    // Cloud/OneDrive; file identities are resolved the same way and would not match the link's own
    // path.
    ASSERT_TRUE(QFile::link(at(u"Cloud/OneDrive"_s), at(u"OneDrive"_s)));
    const QString info = u"{\"business\":{\"path\":\"" + at(u"Work/Dropbox (Firm)"_s) + u"\"},\"x\":1}";
    // The commented-out sync_dir line must be skipped, and "~" stands for the home folder passed
    // in, here root. Sync is never created, so a configured folder is listed whether or not it
    // exists.
    const auto roots = LinuxCloudRoots::fromHome(files, root, info,
                                                 u"# sync_dir = \"~/Old\"\nsync_dir = \"~/Sync\"\n"_s);
    EXPECT_EQ(roots.oneDrive, QStringList({at(u"Sync"_s), at(u"Cloud/OneDrive"_s)}));
    // The configured folder precedes the default one, and the entry "x", which is not an object,
    // is ignored.
    EXPECT_EQ(roots.dropbox, QStringList({at(u"Work/Dropbox (Firm)"_s), at(u"Dropbox"_s)}));

    // Spaces around "=" are optional and a lone "~" means the home folder itself. A relative
    // folder or a different key yields no value.
    const std::pair<const char *, std::optional<QString>> settings[] = {
        {"sync_dir = \"/data/od\"", u"/data/od"_s},
        {"sync_dir=\"~\"", root},
        {"sync_dir = \"relative/od\"", std::nullopt},
        {"other = \"/x\"", std::nullopt},
    };
    for (const auto &[text, expected] : settings)
        EXPECT_EQ(oneDriveSyncFolderOf(QString::fromUtf8(text), root), expected) << text;
}

TEST_F(PosixPathTest, ReadingTheRootsSurvivesMissingAndBrokenSettings)
{
    kestrovale::testing::ScriptedFileSystem scripted;
    // Fails reads of paths ending in info.json and lets other operations through, so the error is
    // confined to the Dropbox settings.
    scripted.setFault([](const QString &operation, const QString &path) -> std::optional<std::errc> {
        if (operation == u"read" && path.endsWith(u"info.json"))
            return std::errc::io_error;
        return std::nullopt;
    });
    const auto roots = LinuxCloudRoots::read(scripted, root);
    // An unreadable settings file costs no more than the folders it would have named: both
    // defaults under the home folder remain.
    EXPECT_EQ(roots.dropbox, QStringList({at(u"Dropbox"_s)}));
    EXPECT_EQ(roots.oneDrive, QStringList({at(u"OneDrive"_s)}));
}

TEST(LinuxProvider, RootsFirstThenTheMount)
{
    const LinuxCloudRoots roots{.oneDrive = {u"/home/me/OneDrive"_s}, .dropbox = {u"/home/me/Dropbox"_s}};
    const LinuxVolume disk{u"/"_s, u"ext4"_s, u"/dev/sda1"_s};
    // Type comes first because it is what most rows vary; the default device is meaningless and
    // the default root fits the /mnt/r rows. LinuxVolume itself takes root, type, device in that
    // order.
    const auto volume = [](const char *type, const char *device = "x", const char *root = "/mnt/r") {
        return LinuxVolume{QString::fromUtf8(root), QString::fromUtf8(type), QString::fromUtf8(device)};
    };
    struct Case {
        const char *path;
        std::optional<LinuxVolume> volume;
        P expected;
    };
    // The first row sits on nfs4 yet is OneDrive, because roots are tried before the mount. For
    // fuse.rclone the device name decides: "google-drive:docs" is recognised, "dropbox:" is not.
    // One gvfs mount can hold several services, so there the path component below it decides,
    // google-drive against smb-share. Without a volume the path counts as local.
    const Case cases[] = {
        {"/home/me/OneDrive/a.txt", volume("nfs4"), P::onedrive},
        {"/home/me/Dropbox", disk, P::dropbox},
        {"/home/me/Dropboxes/a.txt", disk, P::local},
        {"/mnt/r/a.txt", volume("nfs"), P::unknownCloud},
        {"/mnt/r/a.txt", volume("cifs"), P::unknownCloud},
        {"/mnt/r/a.txt", volume("smb3"), P::unknownCloud},
        {"/mnt/r/a.txt", volume("fuse.sshfs"), P::unknownCloud},
        {"/mnt/r/a.txt", volume("9p"), P::unknownCloud},
        {"/mnt/r/a.txt", volume("davfs"), P::unknownCloud},
        {"/mnt/r/a.txt", volume("fuse.rclone", "dropbox:"), P::unknownCloud},
        {"/mnt/r/a.txt", volume("fuse.rclone", "google-drive:docs"), P::googleDrive},
        {"/run/user/1000/gvfs/google-drive:host=x.com,user=me/a.txt",
         volume("fuse.gvfsd-fuse", "gvfsd-fuse", "/run/user/1000/gvfs"), P::googleDrive},
        {"/run/user/1000/gvfs/smb-share:server=s,share=d/a.txt",
         volume("fuse.gvfsd-fuse", "gvfsd-fuse", "/run/user/1000/gvfs"), P::unknownCloud},
        {"/media/usb/a.txt", volume("vfat", "/dev/sdb1", "/media/usb"), P::local},
        {"/srv/a.txt", std::nullopt, P::local},
    };
    for (const Case &row : cases)
        EXPECT_EQ(providerFromPosixPath(QString::fromUtf8(row.path), roots, row.volume), row.expected)
            << row.path;
    // A path without an identity stays unknownCloud even on a local disk.
    EXPECT_EQ(providerFromPosixPath(std::nullopt, roots, disk), P::unknownCloud);
}
