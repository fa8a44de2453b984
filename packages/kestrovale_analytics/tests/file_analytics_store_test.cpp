#include "kestrovale/analytics/file_analytics_store.h"

#include "kestrovale/core/testing/await_task.h"
#include "kestrovale/core/testing/scripted_file_system.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

using testing::awaitTask;
using testing::ScriptedFileSystem;

class FileAnalyticsStoreTest : public ::testing::Test
{
protected:
    QString folder() const { return m_root.path() + u"/analytics"_s; }
    QString path() const { return folder() + u"/state.json"_s; }
    FileAnalyticsStore store() const { return FileAnalyticsStore({.path = path(), .files = m_files}); }

    void put(const QString &file, const QByteArray &bytes) const
    {
        QDir().mkpath(folder());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QByteArray contents(const QString &file) const
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    QTemporaryDir m_root;
    std::shared_ptr<ScriptedFileSystem> m_files = std::make_shared<ScriptedFileSystem>();
};

/// A JSON object of exactly `size` bytes.
QByteArray objectOfSize(qint64 size)
{
    const QByteArray head = R"({"v":2,"pad":")";
    const QByteArray tail = R"("})";
    return head + QByteArray(size - head.size() - tail.size(), 'x') + tail;
}

TEST_F(FileAnalyticsStoreTest, WritesAndReadsTheStateBack)
{
    const OrderedJson state = {{"v", 2},
                               {"device_id", "abcdefghijklmnopqrstuv"},
                               {"queue", OrderedJson::array()}};
    QCoro::waitFor(store().write(state));
    EXPECT_EQ(contents(path()), QByteArray(R"({"v":2,"device_id":"abcdefghijklmnopqrstuv","queue":[]})"));
    EXPECT_FALSE(QFile::exists(path() + u".tmp"_s));
    EXPECT_EQ(awaitTask(store().read()), state);
}

struct ReadCase {
    const char *label;
    QByteArray bytes;
    bool read;
};

TEST_F(FileAnalyticsStoreTest, ReadsOnlyAJsonObjectUpToTheLimit)
{
    const ReadCase rows[] = {
        {"at the limit", objectOfSize(FileAnalyticsStore::maximumBytes), true},
        {"one byte over", objectOfSize(FileAnalyticsStore::maximumBytes + 1), false},
        {"an array", "[{\"v\":2}]", false},
        {"not JSON", "{\"v\":2", false},
        {"a number", "2", false},
        {"empty", "", false},
    };
    for (const ReadCase &row : rows) {
        put(path(), row.bytes);
        EXPECT_EQ(awaitTask(store().read()).has_value(), row.read) << row.label;
    }
    EXPECT_EQ(FileAnalyticsStore::maximumBytes, 2'097'152);
}

TEST_F(FileAnalyticsStoreTest, AMissingOrUnreadableFileIsNoState)
{
    EXPECT_EQ(awaitTask(store().read()), std::nullopt);
    put(path(), "{\"v\":2}");
    m_files->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
        if (operation == u"read")
            return std::errc::io_error;
        return std::nullopt;
    });
    EXPECT_EQ(awaitTask(store().read()), std::nullopt);
}

TEST_F(FileAnalyticsStoreTest, ACrashBeforeTheRenameLeavesTheOldFileAndEraseRemovesBoth)
{
    QCoro::waitFor(store().write({{"v", 2}, {"queue", OrderedJson::array()}}));
    const QByteArray old = contents(path());
    m_files->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
        if (operation == u"rename")
            return std::errc::io_error;
        return std::nullopt;
    });
    QCoro::waitFor(store().write({{"v", 2}, {"fleet_key", "abcdefghijklmnopqrstuv"}}));
    EXPECT_EQ(contents(path()), old);
    // What a crash between the temporary's write and the rename leaves.
    put(path() + u".tmp"_s, R"({"v":2,"half":)");
    EXPECT_EQ(awaitTask(store().read()).value(), (OrderedJson{{"v", 2}, {"queue", OrderedJson::array()}}));

    m_files->setFault({});
    QCoro::waitFor(store().erase());
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_FALSE(QFile::exists(path() + u".tmp"_s));
    EXPECT_FALSE(QDir(folder()).exists());
}

TEST_F(FileAnalyticsStoreTest, EraseLeavesTheFolderThatHoldsAnotherFile)
{
    QCoro::waitFor(store().write({{"v", 2}}));
    put(folder() + u"/other.json"_s, "{}");
    QCoro::waitFor(store().erase());
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_TRUE(QFile::exists(folder() + u"/other.json"_s));
}

TEST_F(FileAnalyticsStoreTest, EraseRemovesTheTemporaryWhenTheFileWillNotGo)
{
    QCoro::waitFor(store().write({{"v", 2}}));
    put(path() + u".tmp"_s, "{}");
    m_files->setFault([this](const QString &operation, const QString &file) -> std::optional<std::errc> {
        if (operation == u"remove" && file == path())
            return std::errc::io_error;
        return std::nullopt;
    });
    QCoro::waitFor(store().erase());
    EXPECT_TRUE(QFile::exists(path()));
    EXPECT_FALSE(QFile::exists(path() + u".tmp"_s));
    EXPECT_TRUE(QDir(folder()).exists());

    m_files->setFault({});
    QCoro::waitFor(store().erase());
    EXPECT_FALSE(QDir(folder()).exists());
}

} // namespace
} // namespace kestrovale
