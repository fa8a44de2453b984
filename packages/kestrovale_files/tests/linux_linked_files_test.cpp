#include "kestrovale/core/testing/scripted_file_system.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/files/linux_linked_files.h"
#include "task_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>

#include <sys/stat.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using kestrovale::testing::awaitTask;
using kestrovale::testing::keepResult;
using kestrovale::testing::ScriptedFileSystem;
using kestrovale::testing::VirtualClock;
using kestrovale::testing::waitUntil;

namespace {

void plant(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

quint32 modeOf(const QString &path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

/// The outcome of a read or write, the event loop run until it is there.
template <typename T>
LinkedFileResult<T> finish(QCoro::Task<LinkedFileResult<T>> task)
{
    auto result = std::make_shared<std::optional<LinkedFileResult<T>>>();
    keepResult(std::move(task), result);
    EXPECT_TRUE(waitUntil([&] { return result->has_value(); })) << "the task never finished";
    if (!result->has_value())
        return LinkedFileException{LinkedFileError::unavailable, u"never finished"_s};
    return **result;
}

QCoro::Task<bool> watched(LinkedFilePlatform &platform, QStringList locations)
{
    auto watching = platform.watch(std::move(locations));
    co_await watching;
    co_return true;
}

/// A folder watcher the system refuses, as at the limit of inotify watches.
class RefusingWatcher final : public FolderWatcher
{
public:
    QStringList asked;
    Result<void, std::error_code> watch(const QString &folder) override
    {
        asked.append(folder);
        return std::make_error_code(std::errc::no_space_on_device);
    }
    void unwatch(const QString &) override {}
};

class LinuxPlatformTest : public kestrovale::testing::TestFixture
{
protected:
    LinuxPlatformTest() { QDir(root).mkpath(u"home/Dropbox"_s); }
    ~LinuxPlatformTest() override
    {
        gate.release(100);
        QThreadPool::globalInstance()->waitForDone(30000); // the jobs hold the gate's address
    }

    void make(std::shared_ptr<FolderWatcher> watcher = {})
    {
        platform = std::make_unique<LinuxLinkedFilePlatform>(LinuxLinkedFilePlatformSettings{
            .files = files,
            .timers = clock,
            .watcher = std::move(watcher),
            .home = at(u"home"_s),
            .mounts =
                [] {
                    return QList<LinuxVolume>{{u"/"_s, u"ext4"_s, u"/dev/sda1"_s}};
                },
            .wallClock = clock});
        QObject::connect(platform.get(), &LinkedFilePlatform::fileChanged,
                         [this](const LinkedFileEvent &event) { events.append(event.token); });
        QObject::connect(platform.get(), &LinkedFilePlatform::watchUnavailable,
                         [this](const QString &folder, const QString &) { unavailable.append(folder); });
    }
    void watchNow(const QStringList &locations) { awaitTask(watched(*platform, locations)); }
    QString at(const QString &relative) const { return root + u'/' + relative; }
    /// Fails every call of `operation` with `error`.
    void fail(const char *operation, std::errc error)
    {
        files->setFault([=](const QString &called, const QString &) -> std::optional<std::errc> {
            if (called == QLatin1String(operation))
                return error;
            return std::nullopt;
        });
    }
    /// The first read of a file with this name (or the first resolving of
    /// its path) waits at the gate.
    void holdReadsOf(const QString &name)
    {
        files->setFault([this, name](const QString &called, const QString &path) -> std::optional<std::errc> {
            if ((called == u"read" || called == u"canonical") && path.endsWith(name) && !held.exchange(true))
                gate.tryAcquire(1, 30000);
            return std::nullopt;
        });
    }
    /// The raw change reached the platform: a debounce started just now.
    bool debounceRestarted() const
    {
        return clock->nextDueMicroseconds() == clock->nowMicroseconds() + 500'000;
    }

    QTemporaryDir dir;
    QString root = QDir(dir.path()).canonicalPath();
    std::shared_ptr<ScriptedFileSystem> files = std::make_shared<ScriptedFileSystem>();
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::unique_ptr<LinuxLinkedFilePlatform> platform;
    QStringList events;
    QStringList unavailable;
    QSemaphore gate;
    std::atomic<bool> held{false};
};

} // namespace

TEST_F(LinuxPlatformTest, ReadsTheBytesWithTheirTimeProviderAndWritability)
{
    make();
    plant(at(u"home/Dropbox/plan.txt"_s), "hello");
    const auto read = finish(platform->read(at(u"home/Dropbox/plan.txt"_s)));
    ASSERT_TRUE(read) << read.error().text().toStdString();
    EXPECT_EQ(read->bytes, "hello");
    EXPECT_EQ(read->provider, LinkedFileProvider::dropbox);
    EXPECT_EQ(read->writable, true);
    EXPECT_EQ(read->lastModified.millisecondsSinceEpoch(),
              QFileInfo(at(u"home/Dropbox/plan.txt"_s)).lastModified().toMSecsSinceEpoch());
    EXPECT_TRUE(read->lastModified.isUtc());
}

TEST_F(LinuxPlatformTest, WritabilityIsProbedOnlyForTextFilesAndMayBeUnknown)
{
    make();
    struct Case {
        const char *name;
        std::optional<std::errc> probeFault;
        std::optional<bool> expected;
    };
    const Case cases[] = {
        {"notes.md", std::nullopt, true},
        {"report.docx", std::nullopt, false},
        {"locked.txt", std::errc::permission_denied, false},
        {"mounted.txt", std::errc::read_only_file_system, false},
        {"flaky.txt", std::errc::io_error, std::nullopt},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const QString path = at(QString::fromUtf8(row.name));
        plant(path, "x");
        if (row.probeFault)
            fail("probe append", *row.probeFault);
        else
            files->setFault({});
        const auto read = finish(platform->read(path));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->writable, row.expected);
    }
    EXPECT_THAT(files->log(), ::testing::Not(::testing::Contains(u"probe append report.docx"_s)));
}

TEST_F(LinuxPlatformTest, FailuresBecomeTheirKindsWithTheSystemsMessage)
{
    make();
    plant(at(u"a.txt"_s), "x");
    struct Case {
        const char *name;
        const char *operation;
        std::errc error;
        LinkedFileError expected;
    };
    const Case cases[] = {
        {"missing", "length", std::errc::no_such_file_or_directory, LinkedFileError::gone},
        {"folder gone", "length", std::errc::not_a_directory, LinkedFileError::gone},
        {"refused", "read", std::errc::permission_denied, LinkedFileError::denied},
        {"not permitted", "length", std::errc::operation_not_permitted, LinkedFileError::denied},
        {"broken disk", "read", std::errc::io_error, LinkedFileError::unavailable},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        fail(row.operation, row.error);
        const auto read = finish(platform->read(at(u"a.txt"_s)));
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().error, row.expected);
        EXPECT_TRUE(read.error().detail && read.error().detail->contains(u"a.txt"))
            << read.error().detail->toStdString();
    }
    files->setFault({});
    EXPECT_EQ(finish(platform->read(at(u"none.txt"_s))).error().error, LinkedFileError::gone);
    EXPECT_EQ(finish(platform->read(u"a.txt"_s)).error().error, LinkedFileError::gone)
        << "a relative location is never read against the working folder";
}

TEST_F(LinuxPlatformTest, AFileAbove50MiBIsRefusedWithoutReadingIt)
{
    make();
    QFile big(at(u"big.txt"_s));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(LinuxLinkedFilePlatform::readLimitBytes + 1)); // sparse: no 50 MiB written
    big.close();
    const auto read = finish(platform->read(at(u"big.txt"_s)));
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), (LinkedFileException{LinkedFileError::unavailable, u"large"_s}));
    EXPECT_THAT(files->log(), ::testing::Not(::testing::Contains(u"read big.txt"_s)));
}

TEST_F(LinuxPlatformTest, ASecondReadOfTheSameFileFailsAtOnceAsBusy)
{
    make();
    plant(at(u"held.txt"_s), "first");
    holdReadsOf(u"held.txt"_s);
    auto first = std::make_shared<std::optional<LinkedFileResult<LinkedFileRead>>>();
    keepResult(platform->read(at(u"held.txt"_s)), first);
    ASSERT_TRUE(waitUntil([&] { return held.load(); }));
    const auto second = finish(platform->read(at(u"./held.txt"_s).replace(u"/./"_s, u"//"_s)));
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error(), (LinkedFileException{LinkedFileError::timeout, u"busy"_s}));
    gate.release();
    ASSERT_TRUE(waitUntil([&] { return first->has_value(); }));
    ASSERT_TRUE(**first);
    EXPECT_EQ((**first)->bytes, "first");
}

TEST_F(LinuxPlatformTest, AReadPastTheTimeLimitKeepsItsFileBusyUntilTheSystemAnswers)
{
    make();
    plant(at(u"held.txt"_s), "x");
    holdReadsOf(u"held.txt"_s);
    auto first = std::make_shared<std::optional<LinkedFileResult<LinkedFileRead>>>();
    keepResult(platform->read(at(u"held.txt"_s)), first);
    ASSERT_TRUE(waitUntil([&] { return held.load(); }));
    clock->advance(19999ms);
    EXPECT_FALSE(first->has_value());
    clock->advance(1ms);
    ASSERT_TRUE(first->has_value());
    EXPECT_EQ((*first)->error(), (LinkedFileException{LinkedFileError::timeout, std::nullopt}));
    EXPECT_EQ(finish(platform->read(at(u"held.txt"_s))).error().detail, u"busy");

    files->setFault({});
    gate.release();
    ASSERT_TRUE(waitUntil([&] { return finish(platform->read(at(u"held.txt"_s))).ok(); }));
}

TEST_F(LinuxPlatformTest, AWriteReplacesTheFileKeepingItsModeAndTheLinkToIt)
{
    make();
    plant(at(u"real.txt"_s), "old text");
    ::chmod(QFile::encodeName(at(u"real.txt"_s)).constData(), 0640);
    ASSERT_TRUE(QFile::link(at(u"real.txt"_s), at(u"link.txt"_s)));
    const auto written = finish(platform->write(at(u"link.txt"_s), "new\r\ntext"));
    ASSERT_TRUE(written) << written.error().text().toStdString();
    EXPECT_EQ(contentOf(at(u"real.txt"_s)), "new\r\ntext");
    EXPECT_TRUE(QFileInfo(at(u"link.txt"_s)).isSymLink()) << "the link was replaced by a file";
    EXPECT_EQ(modeOf(at(u"real.txt"_s)), 0640u);
    EXPECT_EQ(written->millisecondsSinceEpoch(),
              QFileInfo(at(u"real.txt"_s)).lastModified().toMSecsSinceEpoch());
    EXPECT_TRUE(std::ranges::any_of(files->log(), [](const QString &entry) {
        return entry.startsWith(u"rename .real.txt."_s) && entry.endsWith(u".kestrovale.tmp"_s);
    })) << files->log().join(u' ').toStdString();
    EXPECT_THAT(QDir(root).entryList(QDir::Files | QDir::Hidden | QDir::System),
                ::testing::UnorderedElementsAre(u"link.txt", u"real.txt"));
}

TEST_F(LinuxPlatformTest, AWriteLeavesATemporaryItDidNotMakeAlone)
{
    make();
    plant(at(u"plan.txt"_s), "old");
    // Another running copy's temporary under the name older builds used, and
    // a first drawn name somebody else holds: neither is touched.
    plant(at(u".plan.txt.kestrovale.tmp"_s), "theirs");
    std::atomic<int> newFiles = 0;
    files->setFault([&](const QString &operation, const QString &) -> std::optional<std::errc> {
        if (operation == u"write new" && newFiles++ == 0)
            return std::errc::file_exists;
        return std::nullopt;
    });
    const auto written = finish(platform->write(at(u"plan.txt"_s), "new"));
    ASSERT_TRUE(written) << written.error().text().toStdString();
    EXPECT_EQ(contentOf(at(u"plan.txt"_s)), "new");
    EXPECT_EQ(contentOf(at(u".plan.txt.kestrovale.tmp"_s)), "theirs");
    EXPECT_FALSE(std::ranges::any_of(files->log(),
                                     [](const QString &entry) { return entry.startsWith(u"remove "_s); }));
    QStringList tried;
    for (const QString &entry : files->log())
        if (entry.startsWith(u"write new "_s))
            tried.append(entry);
    ASSERT_EQ(tried.size(), 2);
    EXPECT_NE(tried[0], tried[1]) << "the second try drew the same name";
}

TEST_F(LinuxPlatformTest, AWriteRemovesOnlyItsFilesOwnTemporariesLeftOverTenMinutesAgo)
{
    make();
    const DateTime now = DateTime::fromMillisecondsSinceEpoch(1'800'000'000'000, true);
    clock->setWallClock(now);
    plant(at(u"plan.txt"_s), "old");
    struct Row {
        const char *name;
        QString file;
        qint64 minutesOld;
        bool removed;
    };
    const Row rows[] = {
        {"left over", u".plan.txt.00000000deadbeef.kestrovale.tmp"_s, 11, true},
        {"maybe a running write's", u".plan.txt.00000000cafef00d.kestrovale.tmp"_s, 9, false},
        {"another file's", u".plan.txt.old.00000000deadbeef.kestrovale.tmp"_s, 60, false},
        {"not a drawn name", u".plan.txt.kestrovale.tmp"_s, 60, false},
        {"not ours", u".plan.txt.0000000000000000.other.tmp"_s, 60, false},
    };
    for (const Row &row : rows) {
        plant(at(row.file), "leftover");
        QFile file(at(row.file));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(
            QDateTime::fromMSecsSinceEpoch(1'800'000'000'000 - row.minutesOld * 60'000, Qt::UTC),
            QFileDevice::FileModificationTime));
    }
    const auto written = finish(platform->write(at(u"plan.txt"_s), "new"));
    ASSERT_TRUE(written) << written.error().text().toStdString();
    EXPECT_EQ(contentOf(at(u"plan.txt"_s)), "new");
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(QFile::exists(at(row.file)), !row.removed);
    }
}

TEST_F(LinuxPlatformTest, AFailedReplacementLeavesTheOldFileWhole)
{
    make();
    plant(at(u"plan.txt"_s), "every word kept");
    const std::pair<const char *, LinkedFileError> cases[] = {
        {"rename", LinkedFileError::unavailable},
        {"write new", LinkedFileError::readOnly},
        {"flush", LinkedFileError::unavailable},
    };
    for (const auto &[operation, expected] : cases) {
        SCOPED_TRACE(operation);
        fail(operation,
             std::string_view(operation) == "write new" ? std::errc::permission_denied
                                                        : std::errc::no_space_on_device);
        const auto written = finish(platform->write(at(u"plan.txt"_s), "half"));
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().error, expected);
        EXPECT_EQ(contentOf(at(u"plan.txt"_s)), "every word kept");
        EXPECT_THAT(QDir(root).entryList(QDir::Files | QDir::Hidden), ::testing::ElementsAre(u"plan.txt"));
    }
}

TEST_F(LinuxPlatformTest, WritingADeletedFileFailsAsGoneAndCreatesNothing)
{
    make();
    plant(at(u"plan.txt"_s), "x");
    ASSERT_TRUE(QFile::remove(at(u"plan.txt"_s)));
    const auto written = finish(platform->write(at(u"plan.txt"_s), "new"));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().error, LinkedFileError::gone);
    EXPECT_TRUE(QDir(root).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(LinuxPlatformTest, AWriteWaitsForNoOtherButRefusesToOverlapOne)
{
    make();
    plant(at(u"held.txt"_s), "x");
    holdReadsOf(u"held.txt"_s); // the write's first step resolves the path
    auto first = std::make_shared<std::optional<LinkedFileResult<DateTime>>>();
    keepResult(platform->write(at(u"held.txt"_s), "one"), first);
    ASSERT_TRUE(waitUntil([&] { return held.load(); }));
    clock->advance(20s);
    EXPECT_EQ((*first)->error().error, LinkedFileError::timeout);
    const auto second = finish(platform->write(at(u"held.txt"_s), "two"));
    EXPECT_EQ(second.error(), (LinkedFileException{LinkedFileError::timeout, u"busy"_s}))
        << "a timed-out write still runs: a second one must not race it";
    files->setFault({});
    gate.release();
    ASSERT_TRUE(waitUntil([&] { return contentOf(at(u"held.txt"_s)) == "one"; }));
}

TEST_F(LinuxPlatformTest, APickedPathBecomesALinkToTheRealFile)
{
    make();
    plant(at(u"plan.md"_s), "x");
    ASSERT_TRUE(QFile::link(at(u"plan.md"_s), at(u"alias.md"_s)));
    EXPECT_EQ(awaitTask(platform->linkForPath(at(u"alias.md"_s))), (LocalFileLink{at(u"plan.md"_s), true}));
    plant(at(u"scan.pdf"_s), "x");
    EXPECT_EQ(awaitTask(platform->linkForPath(at(u"scan.pdf"_s))), (LocalFileLink{at(u"scan.pdf"_s), false}));
    EXPECT_EQ(awaitTask(platform->linkForPath(at(u"missing.md"_s))), std::nullopt);
    EXPECT_EQ(awaitTask(platform->linkForPath(root)), std::nullopt);
    EXPECT_EQ(awaitTask(platform->linkForPath(u"plan.md"_s)), std::nullopt);
    EXPECT_EQ(awaitTask(platform->identify(at(u"alias.md"_s))), at(u"plan.md"_s));
}

TEST_F(LinuxPlatformTest, ThreeSavesOfAWatchedFileGiveOneEventAfterTheLast)
{
    make();
    plant(at(u"plan.txt"_s), "0");
    watchNow({at(u"plan.txt"_s)});
    for (int save = 1; save <= 3; ++save) {
        plant(at(u"plan.txt"_s), QByteArray::number(save));
        ASSERT_TRUE(waitUntil([&] { return debounceRestarted(); })) << "save " << save;
        if (save < 3)
            clock->advance(200ms);
    }
    clock->advance(499ms);
    EXPECT_TRUE(events.isEmpty());
    clock->advance(1ms);
    EXPECT_EQ(events, QStringList({at(u"plan.txt"_s)}));
    clock->advance(2s);
    EXPECT_EQ(events.size(), 1);
}

TEST_F(LinuxPlatformTest, ASaveByRenameAndARenameAwayEachGiveOneEvent)
{
    make();
    plant(at(u"plan.txt"_s), "0");
    ASSERT_TRUE(QFile::link(at(u"plan.txt"_s), at(u"alias.txt"_s)));
    watchNow({at(u"plan.txt"_s), at(u"alias.txt"_s)});
    EXPECT_EQ(platform->watchedFolders(), QStringList({root}));

    plant(at(u"plan.txt.tmp"_s), "saved");
    // What editors do: the new text under another name, renamed over the file.
    ASSERT_EQ(::rename(QFile::encodeName(at(u"plan.txt.tmp"_s)).constData(),
                       QFile::encodeName(at(u"plan.txt"_s)).constData()),
              0);
    ASSERT_TRUE(waitUntil([&] { return debounceRestarted(); }));
    clock->advance(500ms);
    EXPECT_THAT(events, ::testing::UnorderedElementsAre(at(u"plan.txt"_s), at(u"alias.txt"_s)))
        << "both locations of one file hear of it";

    events.clear();
    ASSERT_TRUE(QFile::rename(at(u"plan.txt"_s), at(u"renamed.txt"_s)));
    ASSERT_TRUE(waitUntil([&] { return debounceRestarted(); }));
    clock->advance(500ms);
    EXPECT_THAT(events, ::testing::UnorderedElementsAre(at(u"plan.txt"_s), at(u"alias.txt"_s)));

    watchNow({});
    EXPECT_TRUE(platform->watchedFolders().isEmpty());
}

TEST_F(LinuxPlatformTest, AFolderThatCannotBeWatchedIsReportedOnceAndPolled)
{
    const auto refusing = std::make_shared<RefusingWatcher>();
    make(refusing);
    plant(at(u"plan.txt"_s), "0");
    watchNow({at(u"plan.txt"_s)});
    watchNow({at(u"plan.txt"_s)});
    EXPECT_EQ(unavailable, QStringList({root}));
    EXPECT_EQ(platform->polledFolders(), QStringList({root}));
    EXPECT_TRUE(platform->watchedFolders().isEmpty());

    plant(at(u"plan.txt"_s), "changed");
    clock->advance(2s);
    ASSERT_TRUE(waitUntil([&] { return clock->hasPendingTimerOf(500ms); }));
    clock->advance(500ms);
    EXPECT_EQ(events, QStringList({at(u"plan.txt"_s)}));

    watchNow({});
    EXPECT_TRUE(platform->polledFolders().isEmpty());
    EXPECT_EQ(clock->pendingTimerCount(), 0) << "no folder left to poll";
}
