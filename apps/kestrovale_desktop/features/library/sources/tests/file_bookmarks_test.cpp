/*
 * Runs the Linux bookmark service over an in-process channel pair and a real temporary folder. The
 * fixture gives one end of the pair to the service and plays the host on the other. Tokens of
 * events that get through end up in a list the tests compare. Answers arrive asynchronously, so
 * they are parked in shared optionals and polled for.
 */
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/files/linux_linked_files.h"
#include "kestrovale/library/linux_file_links.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace kestrovale;
using namespace Qt::StringLiterals;
using kestrovale::testing::waitUntil;

namespace {

// Takes the task by value so that it lives in the coroutine frame while awaited. The slot is
// shared, so a late result still has somewhere to go after the caller has stopped waiting.
template <typename T>
QCoro::Task<> keep(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> into)
{
    into->emplace(co_await task);
}

class FileBookmarksTest : public kestrovale::testing::TestFixture
{
protected:
    FileBookmarksTest()
    {
        auto [app, host] = ChannelEndpoint::makePair();
        appEnd = app;
        hostEnd = host;
        bookmarks = std::make_unique<LinuxFileBookmarks>(appEnd, platform);
        QObject::connect(bookmarks.get(), &FileBookmarks::channelEvent,
                         [this](const LinkedFileEvent &event) { heard.append(event.token); });
    }
    MethodResult call(const QString &method, Value arguments)
    {
        auto result = std::make_shared<std::optional<MethodResult>>();
        keep(MethodChannel(hostEnd, u"kestrovale/file_bookmarks"_s).invoke(method, std::move(arguments)),
             result);
        EXPECT_TRUE(waitUntil([&] { return result->has_value(); }));
        // Without an answer the wait has already failed the test; the failed result spares callers
        // from reading an empty optional.
        return result->value_or(MethodResult::failed(u"no answer"_s));
    }

    // Stands before `platform`, whose initializer reads this path; the same holds for `clock`.
    QTemporaryDir dir;
    std::shared_ptr<kestrovale::testing::VirtualClock> clock
        = std::make_shared<kestrovale::testing::VirtualClock>();
    std::shared_ptr<LinuxLinkedFilePlatform> platform = std::make_shared<LinuxLinkedFilePlatform>(
        LinuxLinkedFilePlatformSettings{.timers = clock, .home = dir.path(), .mounts = [] {
                                            return QList<LinuxVolume>();
                                        }});
    std::shared_ptr<ChannelEndpoint> appEnd;
    std::shared_ptr<ChannelEndpoint> hostEnd;
    std::unique_ptr<LinuxFileBookmarks> bookmarks;
    QStringList heard;
};

} // namespace

TEST_F(FileBookmarksTest, TheChannelTakesOnlyEventsOfAKnownKindAndAnswersNull)
{
    struct Case {
        const char *name;
        QString method;
        Value arguments;
        bool heard;
    };
    // The rejected rows with method `event` are still answered with a null success, so the list of
    // heard tokens is what tells them from the accepted ones.
    const Case cases[] = {
        {"changed", u"event"_s, Value::map({{u"token"_s, u"/a"_s}, {u"kind"_s, u"changed"_s}}), true},
        {"gone", u"event"_s, Value::map({{u"token"_s, u"/a"_s}, {u"kind"_s, u"gone"_s}}), true},
        {"unknown kind", u"event"_s, Value::map({{u"token"_s, u"/a"_s}, {u"kind"_s, u"renamed"_s}}), false},
        {"token not a text", u"event"_s, Value::map({{u"token"_s, 5}, {u"kind"_s, u"moved"_s}}), false},
        {"not a map", u"event"_s, Value(u"/a"_s), false},
        {"another method", u"watch"_s, Value::map({{u"token"_s, u"/a"_s}, {u"kind"_s, u"changed"_s}}), false},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        heard.clear();
        const MethodResult answer = call(row.method, row.arguments);
        EXPECT_TRUE(answer.isOk());
        EXPECT_TRUE(answer.value().isNull());
        EXPECT_EQ(heard, row.heard ? QStringList({u"/a"_s}) : QStringList());
    }
}

TEST_F(FileBookmarksTest, APickedPathBecomesABookmarkOfTheRealFile)
{
    // Links in the temporary path are resolved first, so the comparison below also holds where
    // that folder is reached through one.
    const QString real = QDir(dir.path()).canonicalPath() + u"/plan.md";
    QFile file(real);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The outer optional says that the call has ended, the inner one whether it gave a bookmark.
    // An empty inner one simply compares unequal below.
    auto result = std::make_shared<std::optional<std::optional<MacBookmark>>>();
    keep(bookmarks->bookmarkForPath(real), result);
    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
    EXPECT_EQ(**result, (MacBookmark{real, true}));
    EXPECT_EQ(bookmarks->providerOfPath(real), LinkedFileProvider::local);
}
