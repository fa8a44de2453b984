/*
 * Runs the file system interface on real files inside a temporary folder that each fixture test
 * gets for itself. Results convert to true on success and otherwise carry an error with a code and
 * the name of the operation. Much of the setup goes through Qt or C calls instead of the
 * interface, so that a wrong write and a wrong read cannot cancel out. The checks rely on POSIX
 * behaviour: permission bits, symbolic links and /dev/null.
 */
#include "kestrovale/core/file_system.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include "kestrovale/core/testing/test_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

using namespace kestrovale;

namespace {

// A failed ASSERT returns from this helper only, and the calling test goes on. The file is closed
// when the helper returns, so the bytes are visible to whatever reads the path next.
void plant(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class FileSystemTest : public kestrovale::testing::TestFixture
{
protected:
    // Deletes the folder with its contents on destruction, so tests need no cleanup of their own.
    QTemporaryDir dir;
    FileSystem &files = *FileSystem::system();
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
};

} // namespace

TEST_F(FileSystemTest, ListsDirectEntriesWithTheirKinds)
{
    plant(path("a.json"), "{}");
    QDir(dir.path()).mkpath(QStringLiteral("x.json/inner"));
    ASSERT_TRUE(QFile::link(path("a.json"), path("link.json")));
    auto entries = files.list(dir.path());
    ASSERT_TRUE(entries);
    QList<FolderEntry> sorted = *entries;
    // Directory entries come in no fixed order, so they are sorted before the comparison.
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.name < b.name; });
    // A link is reported as the kind of its target, here a file, and "inner" is absent because
    // only direct entries are listed.
    EXPECT_THAT(sorted,
                ::testing::ElementsAre(FolderEntry{QStringLiteral("a.json"), EntryKind::file},
                                       FolderEntry{QStringLiteral("link.json"), EntryKind::file},
                                       FolderEntry{QStringLiteral("x.json"), EntryKind::folder}));

    const auto missing = files.list(path("nowhere"));
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().isMissing());
}

TEST_F(FileSystemTest, IdentifiesWhatAPathIsAndSetsItsModifiedTime)
{
    plant(path("a.mov"), "12345");
    QDir(dir.path()).mkdir(QStringLiteral("folder.mov"));
    EXPECT_EQ(files.identify(path("a.mov"))->kind, EntryKind::file);
    EXPECT_EQ(files.identify(path("folder.mov"))->kind, EntryKind::folder);
    // A character device is neither a regular file nor a folder.
    EXPECT_EQ(files.identify(QStringLiteral("/dev/null"))->kind, EntryKind::other);

    // Times before the epoch too: -1.5 s is 2 s before it plus 0.5 s.
    for (const qint64 modifiedNs : {qint64(1'650'000'000'123'000'000), qint64(-1'500'000'000), qint64(0)}) {
        ASSERT_TRUE(files.setModifiedTime(path("a.mov"), modifiedNs).ok()) << modifiedNs;
        EXPECT_EQ(files.identify(path("a.mov"))->modifiedNs, modifiedNs);
    }
    const auto missing = files.setModifiedTime(path("nowhere.mov"), 0);
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().isMissing());
    EXPECT_EQ(missing.error().operation, QStringLiteral("set time"));
}

TEST_F(FileSystemTest, CreatesMissingParentsAndRefusesAFileInTheWay)
{
    ASSERT_TRUE(files.createFolders(path("a/b/c")));
    EXPECT_TRUE(QFileInfo(path("a/b/c")).isDir());
    EXPECT_TRUE(files.createFolders(path("a/b/c"))); // already there

    plant(path("blocker"), "");
    // A parent that exists as a file has to be told apart from one that is missing, since creating
    // folders can only cure the latter.
    const auto refused = files.createFolders(path("blocker/sub"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, std::errc::not_a_directory);
}

TEST_F(FileSystemTest, WritesReadsRenamesAndRemoves)
{
    // These steps are the usual way to replace a file: write under a temporary name, flush, then
    // rename over the old one. Flushing before the rename matters, because after a crash the final
    // name could otherwise point to incomplete contents.
    ASSERT_TRUE(files.write(path("t.tmp"), QByteArray("h\xC3\xA9llo")));
    ASSERT_TRUE(files.flushToDisk(path("t.tmp")));
    plant(path("t.json"), "old");
    ASSERT_TRUE(files.rename(path("t.tmp"), path("t.json"), RenameMode::replace));
    const auto text = readUtf8(files, path("t.json"));
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, QStringLiteral("h\u00E9llo"));
    EXPECT_FALSE(QFile::exists(path("t.tmp")));

    ASSERT_TRUE(files.remove(path("t.json")));
    const auto gone = files.read(path("t.json"));
    ASSERT_FALSE(gone);
    EXPECT_TRUE(gone.error().isMissing());
    // Removing a file that is already gone is an error here, which callers that do not mind must
    // filter out with isMissing().
    EXPECT_TRUE(files.remove(path("t.json")).error().isMissing());
}

TEST_F(FileSystemTest, SyncsAFolderAndFailsOnAMissingOne)
{
    EXPECT_TRUE(files.syncFolder(dir.path()));
    const auto missing = files.syncFolder(path("missing"));
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().isMissing());
    EXPECT_EQ(missing.error().operation, u"sync folder");
    plant(path("plain"), "x");
    // A plain file is refused, although the system could sync it as well.
    EXPECT_EQ(files.syncFolder(path("plain")).error().code, std::errc::not_a_directory);
}

TEST_F(FileSystemTest, RestrictsAFolderAndAFileToTheirOwner)
{
    ASSERT_TRUE(files.createFolders(path("private")));
    plant(path("private/voice.wav"), "x");
    // The mask drops the file type and keeps the permission, set-id and sticky bits. If stat
    // fails, the zeroed struct gives mode 0, which matches none of the expected modes.
    const auto modeOf = [](const QString &name) {
        struct stat info {};
        ::stat(QFile::encodeName(name).constData(), &info);
        return info.st_mode & 07777;
    };
    ::chmod(QFile::encodeName(path("private")).constData(), 0777);
    ::chmod(QFile::encodeName(path("private/voice.wav")).constData(), 0666);
    // Both start out open to everyone, so the narrowing shows whatever the umask is. The folder
    // keeps its execute bit, without which its owner could not enter it; the file needs none.
    ASSERT_TRUE(files.restrictToOwner(path("private")));
    ASSERT_TRUE(files.restrictToOwner(path("private/voice.wav")));
    EXPECT_EQ(modeOf(path("private")), 0700u);
    EXPECT_EQ(modeOf(path("private/voice.wav")), 0600u);
    const auto missing = files.restrictToOwner(path("missing"));
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().isMissing());
    EXPECT_EQ(missing.error().operation, u"restrict");
}

TEST_F(FileSystemTest, TextThatIsNotUtf8FailsToRead)
{
    // The bytes FF and FE occur in no valid UTF-8 text. Decoding has to report them rather than
    // put replacement characters in the text.
    plant(path("bad.json"), "{\"id\": \"\xFF\xFE\"}");
    const auto text = readUtf8(files, path("bad.json"));
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().code, std::errc::illegal_byte_sequence);

    QDir(dir.path()).mkdir(QStringLiteral("folder.json"));
    EXPECT_EQ(files.read(path("folder.json")).error().code, std::errc::is_a_directory);
}

TEST(SafeFileName, RefusesNamesThatLeaveTheFolder)
{
    // The backslash is refused although POSIX allows it in names, since it separates folders on
    // Windows. A null character would cut the name short in C calls.
    for (const QString &name : QStringList{QString(), QStringLiteral("."), QStringLiteral(".."),
                                           QStringLiteral("a/b"), QStringLiteral("a\\b"),
                                           QString(QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"))})
        EXPECT_FALSE(isSafeFileName(name)) << name.toStdString();
    // Only one dot and two dots have a special meaning; three dots are an ordinary name.
    for (const QString &name :
         QStringList{QStringLiteral("s1abc"), QStringLiteral("..."), QStringLiteral(".hidden"),
                     QStringLiteral("file_a b"), QStringLiteral("notion_\u00E9")})
        EXPECT_TRUE(isSafeFileName(name)) << name.toStdString();
}

TEST_F(FileSystemTest, WritesANewFileOnlyWhereNoFileOrLinkHasTheName)
{
    plant(path("taken"), "theirs");
    ASSERT_TRUE(QFile::link(path("taken"), path("trap")));
    // "trap" is a link to "taken". Following it would put the new bytes into the other file, so
    // the link itself has to count as an existing name; the last check reads "taken" to prove it
    // untouched.
    for (const char *name : {"taken", "trap"}) {
        const auto refused = files.writeNew(path(name), "ours");
        ASSERT_FALSE(refused) << name;
        EXPECT_EQ(refused.error().code, std::errc::file_exists) << name;
    }
    ASSERT_TRUE(files.writeNew(path("fresh"), "ours"));
    EXPECT_EQ(*files.read(path("fresh")), "ours");
    EXPECT_EQ(files.attributes(path("fresh"))->mode, 0600u) << "whatever the umask allows";
    EXPECT_EQ(*files.read(path("taken")), "theirs");
}

TEST_F(FileSystemTest, ProbingForAppendNeitherWritesNorCreates)
{
    plant(path("plan.txt"), "kept");
    ASSERT_TRUE(files.probeAppend(path("plan.txt")));
    EXPECT_EQ(*files.read(path("plan.txt")), "kept");
    // Opening for append often creates the file, so the probe has to ask for an existing one.
    const auto missing = files.probeAppend(path("missing.txt"));
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().isMissing());
    EXPECT_FALSE(QFile::exists(path("missing.txt")));
}

TEST_F(FileSystemTest, CanonicalPathResolvesLinksAndDots)
{
    ASSERT_TRUE(files.createFolders(path("real/inner")));
    plant(path("real/inner/a.txt"), "x");
    ASSERT_TRUE(QFile::link(path("real"), path("alias")));
    // The expected path is itself made canonical, because the temporary folder may lie behind a
    // link, as it does on macOS.
    const QString real = *files.canonicalPath(path("real/inner/a.txt"));
    EXPECT_EQ(*files.canonicalPath(path("alias/inner/../inner/./a.txt")), real);
    EXPECT_TRUE(files.canonicalPath(path("alias/missing.txt")).error().isMissing());
}

TEST_F(FileSystemTest, CopiesPermissionBitsAndKeepsOwnersItCannotChange)
{
    plant(path("a"), "x");
    plant(path("b"), "y");
    ::chmod(QFile::encodeName(path("a")).constData(), 0640);
    const FileAttributes wanted = *files.attributes(path("a"));
    EXPECT_EQ(wanted.mode, 0640u);
    // "b" starts with the mode the umask left it; comparing the whole struct afterwards covers
    // every attribute it compares, not just the mode.
    ASSERT_TRUE(files.setAttributes(path("b"), wanted));
    EXPECT_EQ(*files.attributes(path("b")), wanted);
    EXPECT_TRUE(files.attributes(path("missing")).error().isMissing());
}
