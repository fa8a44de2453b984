/*
 * Checks atomic file writes, the retry of momentary errors and the sweep of leftover temporaries
 * through a scripted file system. A typical test plants files in a temporary folder, sets a fault
 * that fails operations by name, makes the call, then looks at the result, the logged steps and
 * what is left in the folder. Pauses are recorded and not slept, so the retry tests compare exact
 * waits without taking that long.
 */
#include "kestrovale/core/atomic_file.h"
#include "kestrovale/core/testing/scripted_file_system.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include "kestrovale/core/testing/test_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include <unistd.h>

using namespace kestrovale;
using kestrovale::testing::ScriptedFileSystem;
using namespace std::chrono_literals;
using ::testing::ElementsAre;

namespace {

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // The marker keeps a file that cannot be opened apart from an empty one, and shows up readably
    // in a failed comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Opening for writing truncates, so planting over an existing file resets its content. A failed
// ASSERT leaves only this helper; the calling test goes on.
void plant(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Gives each test its own folder and its own scripted layer, so the log and pauses start empty;
// the folder is deleted with the fixture.
class AtomicFileTest : public kestrovale::testing::TestFixture
{
protected:
    QTemporaryDir dir;
    ScriptedFileSystem files;
    QString target() const { return dir.filePath(QStringLiteral("a.json")); }
    // The temporary's name is fixed at `a.json.0.tmp`, which lets tests compare log entries
    // exactly and plant a file under that name beforehand.
    AtomicWrite writeOf(const QByteArray &bytes) const
    {
        return AtomicWrite{.target = target(),
                           .temporary = target() + QStringLiteral(".0.tmp"),
                           .bytes = bytes};
    }
    // Includes folders, so a stray one would show as well. The order is QDir's default, by name
    // without regard to case, and the expected lists follow it.
    QStringList entries() const
    {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }
};

} // namespace

// The order is what makes the write atomic: the data is flushed before the rename, so the target's
// name does not come to stand for unwritten bytes, and the folder is synced last so that the
// rename itself lasts.
TEST_F(AtomicFileTest, FlushesTheTemporaryRenamesItOverTheTargetThenSyncsTheFolder)
{
    plant(target(), "old");
    ASSERT_TRUE(writeFileAtomically(files, writeOf("new")));
    // The log keeps the last part of a path only, so this step carries the temporary folder's own
    // generated name.
    const QString folderStep = u"sync folder " + QFileInfo(dir.path()).fileName();
    EXPECT_THAT(files.log(),
                ElementsAre(u"write a.json.0.tmp", u"flush a.json.0.tmp", u"rename a.json.0.tmp",
                            folderStep));
    EXPECT_EQ(contentOf(target()), "new");
    EXPECT_THAT(entries(), ElementsAre(u"a.json"));
}

// The sync follows the rename, so by the time it fails the old content is gone. A caller must not
// read this error as "the previous file is still there".
TEST_F(AtomicFileTest, AFailedFolderSyncIsReportedThoughTheNewFileIsInPlace)
{
    plant(target(), "old");
    QString syncedFolder;
    files.setFault([&](const QString &operation, const QString &path) -> std::optional<std::errc> {
        if (operation != u"sync folder")
            return std::nullopt;
        syncedFolder = path;
        return std::errc::io_error;
    });
    const auto written = writeFileAtomically(files, writeOf("new"));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().code, std::errc::io_error);
    EXPECT_EQ(written.error().operation, u"sync folder");
    // Compared in canonical form, since the same folder can be spelled differently, for example
    // through a symbolic link.
    EXPECT_EQ(QFileInfo(syncedFolder).canonicalFilePath(), QFileInfo(dir.path()).canonicalFilePath());
    EXPECT_EQ(contentOf(target()), "new");
    EXPECT_THAT(entries(), ElementsAre(u"a.json"));
}

// Covers the steps up to and including the rename, where a failure must leave the folder as it
// was: the old target and nothing else.
TEST_F(AtomicFileTest, AFailedStepKeepsThePreviousFileAndRemovesTheTemporary)
{
    struct Case {
        const char *failing;
        std::errc code;
    };
    for (const Case &c : {Case{"write", std::errc::no_space_on_device}, Case{"flush", std::errc::io_error},
                          Case{"rename", std::errc::read_only_file_system}}) {
        SCOPED_TRACE(c.failing);
        plant(target(), "old");
        // Replaces the fault of the round before. It holds `c` by reference, so each round needs
        // its own before it writes.
        files.setFault([&](const QString &operation, const QString &) -> std::optional<std::errc> {
            if (operation == QLatin1String(c.failing))
                return c.code;
            return std::nullopt;
        });
        const auto written = writeFileAtomically(files, writeOf("new"));
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().code, std::make_error_code(c.code));
        // The error names the step that failed, not a later clean-up.
        EXPECT_EQ(written.error().operation, QLatin1String(c.failing));
        EXPECT_EQ(contentOf(target()), "old");
        EXPECT_THAT(entries(), ElementsAre(u"a.json"));
    }
}

TEST_F(AtomicFileTest, KeepExistingNeverReplacesATarget)
{
    plant(target(), "old");
    AtomicWrite write = writeOf("new");
    write.mode = RenameMode::keepExisting;
    const auto written = writeFileAtomically(files, write);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().code, std::errc::file_exists);
    EXPECT_EQ(contentOf(target()), "old");
    EXPECT_THAT(entries(), ElementsAre(u"a.json"));

    // The same request goes through once the target is gone, which shows that the refusal came
    // from the existing file and left no temporary in the way.
    QFile::remove(target());
    ASSERT_TRUE(writeFileAtomically(files, write));
    EXPECT_EQ(contentOf(target()), "new");
}

TEST_F(AtomicFileTest, ARenameHeldTwiceSucceedsAfterWaiting5And10Ms)
{
    int busy = 2;
    files.setFault([&](const QString &operation, const QString &) -> std::optional<std::errc> {
        // The counter goes down for renames only. It reads 2, then 1, and both fail; at 0 the
        // third rename goes through, after two pauses.
        if (operation == u"rename" && busy-- > 0)
            return std::errc::device_or_resource_busy;
        return std::nullopt;
    });
    ASSERT_TRUE(writeFileAtomically(files, writeOf("new")));
    EXPECT_THAT(files.pauses(), ElementsAre(5ms, 10ms));
    EXPECT_EQ(contentOf(target()), "new");
}

TEST_F(AtomicFileTest, ARenameHeldForGoodFailsAfter20AttemptsAnd950Ms)
{
    int attempts = 0;
    files.setFault([&](const QString &operation, const QString &) -> std::optional<std::errc> {
        if (operation != u"rename")
            return std::nullopt;
        ++attempts;
        return std::errc::text_file_busy;
    });
    const auto written = writeFileAtomically(files, writeOf("new"));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().code, std::errc::text_file_busy);
    EXPECT_EQ(attempts, 20);
    // Twenty attempts have 19 pauses between them, growing by 5 ms each: 5 + 10 + ... + 95 = 5 ×
    // 190 = 950 ms.
    std::chrono::milliseconds waited{0};
    for (const auto pause : files.pauses())
        waited += pause;
    EXPECT_EQ(files.pauses().size(), 19u);
    EXPECT_EQ(files.pauses().back(), 95ms);
    EXPECT_EQ(waited, 950ms);
    // No target was planted, so an empty folder shows that the temporary was removed after the
    // last attempt.
    EXPECT_THAT(entries(), ::testing::IsEmpty());
}

// Two expected attempts mean the error was retried and the second call's 7 came back; one means
// the first error was returned at once. Permission denied belongs to the second kind.
TEST(WhileShared, RetriesOnlyTheMomentaryErrors)
{
    struct Case {
        std::errc code;
        int expectedAttempts;
    };
    for (const Case &c :
         {Case{std::errc::device_or_resource_busy, 2}, Case{std::errc::text_file_busy, 2},
          Case{std::errc::interrupted, 2}, Case{std::errc::permission_denied, 1},
          Case{std::errc::no_such_file_or_directory, 1}, Case{std::errc::no_space_on_device, 1}}) {
        SCOPED_TRACE(std::make_error_code(c.code).message());
        ScriptedFileSystem files;
        int attempts = 0;
        // Touches no file: it fails on its first call and succeeds on the next.
        const auto result = whileShared(files, [&]() -> Result<int, FileError> {
            if (++attempts == 1)
                return FileError{std::make_error_code(c.code), QStringLiteral("rename"), QStringLiteral("x")};
            return 7;
        });
        EXPECT_EQ(attempts, c.expectedAttempts);
        EXPECT_EQ(result.ok(), c.expectedAttempts == 2);
    }
}

TEST_F(AtomicFileTest, SweepRemovesOnlyTemporaryFiles)
{
    plant(dir.filePath(QStringLiteral("x.json")), "{}");
    plant(dir.filePath(QStringLiteral("x.json.3.tmp")), "{");
    plant(dir.filePath(QStringLiteral("state.json.tmp")), "");
    plant(dir.filePath(QStringLiteral("notes.TMP")), "");
    QDir(dir.path()).mkdir(QStringLiteral("folder.tmp"));
    sweepTemporaries(files, dir.path());
    // The folder stays despite its suffix, and so does `notes.TMP`, as the suffix is matched by
    // case. Both `.tmp` files go, whether empty or not.
    EXPECT_THAT(entries(), ElementsAre(u"folder.tmp", u"notes.TMP", u"x.json"));

    sweepTemporaries(files, dir.filePath(QStringLiteral("missing"))); // nothing to do, no failure
}

TEST_F(AtomicFileTest, SweepStopsQuietlyAtTheFirstError)
{
    plant(dir.filePath(QStringLiteral("a.tmp")), "");
    plant(dir.filePath(QStringLiteral("b.tmp")), "");
    files.setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
        if (operation == u"remove")
            return std::errc::device_or_resource_busy;
        return std::nullopt;
    });
    sweepTemporaries(files, dir.path());
    // The listing may give either file first, so the two counts are added; a sum of 1 means the
    // second was not tried after the first failed.
    EXPECT_EQ(files.log().count(QStringLiteral("remove a.tmp"))
                  + files.log().count(QStringLiteral("remove b.tmp")),
              1);
    // A busy error is retried for a rename, but the sweep does not wait for it.
    EXPECT_TRUE(files.pauses().empty());
}

TEST_F(AtomicFileTest, GivesTheTemporaryTheAttributesBeforeItReplacesTheTarget)
{
    plant(target(), "old");
    AtomicWrite write = writeOf("new");
    // 0604 differs from the 0644 or 0600 that new files commonly get, so the check cannot pass by
    // chance. The owner and group are the process's own, which needs no special rights.
    write.attributes = FileAttributes{.mode = 0604, .owner = ::getuid(), .group = ::getgid()};
    ASSERT_TRUE(writeFileAtomically(files, write));
    // The attributes are set before the flush and thus before the rename, so the target is not
    // seen under its new content with the wrong mode.
    EXPECT_THAT(files.log().mid(0, 3),
                ElementsAre(u"write a.json.0.tmp", u"set attributes a.json.0.tmp", u"flush a.json.0.tmp"));
    EXPECT_EQ(files.attributes(target())->mode, 0604u);
}

// With `freshTemporary` a taken name is an error and not a leftover to overwrite. The clean-up
// after the failure must also spare the file, because this write did not create it.
TEST_F(AtomicFileTest, AFreshTemporaryNeverReusesOrRemovesANameSomeoneTook)
{
    plant(target(), "old");
    plant(target() + QStringLiteral(".0.tmp"), "someone else's");
    AtomicWrite write = writeOf("new");
    write.freshTemporary = true;
    const auto refused = writeFileAtomically(files, write);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, std::errc::file_exists);
    EXPECT_EQ(contentOf(target()), "old");
    EXPECT_EQ(contentOf(target() + QStringLiteral(".0.tmp")), "someone else's");
}
