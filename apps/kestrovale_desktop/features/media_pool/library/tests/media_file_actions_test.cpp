/*
 * Runs the trash and startDrag calls of MediaFileActions against a fake host and checks both
 * directions of the channel. One test scripts the host's reply and reads the flag that comes back;
 * the other lets the host answer true and inspects the calls it recorded. Both wait for each task
 * to finish before going on, so replies and recorded calls have a fixed order.
 */
#include "kestrovale/media_library/media_file_actions.h"

#include "library_test_support.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/engine/testing/fake_host.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class MediaFileActionsTest : public TestFixture
{
protected:
    const QString channel = u"kestrovale/media_files"_s;
    // Must stay above actions, whose initializer calls host.engineEnd() and reads channel: members
    // are built in declaration order.
    FakeHost host;
    MediaFileActions actions{MethodChannel(host.engineEnd(), channel)};
};

TEST_F(MediaFileActionsTest, AnswersOfTheHost)
{
    struct Row {
        const char *name;
        // Sets up the host for one method just before that method is called.
        std::function<void(FakeHost &, const QString &method)> serve;
        bool expected;
    };
    const QString channelName = channel;
    const Row rows[] = {
        {"true",
         [](FakeHost &h, const QString &m) {
             h.answer(u"kestrovale/media_files"_s, m, [](const Value &) { return MethodResult::ok(true); });
         },
         true},
        {"false",
         [](FakeHost &h, const QString &m) {
             h.answer(u"kestrovale/media_files"_s, m, [](const Value &) { return MethodResult::ok(false); });
         },
         false},
        {"an empty answer", [](FakeHost &h, const QString &m) { h.accept(u"kestrovale/media_files"_s, m); },
         false},
        {"an answer that is no flag",
         [](FakeHost &h, const QString &m) {
             h.answer(u"kestrovale/media_files"_s, m,
                      [](const Value &) { return MethodResult::ok(u"yes"_s); });
         },
         false},
        {"a platform error",
         [](FakeHost &h, const QString &m) {
             h.fail(u"kestrovale/media_files"_s, m, u"E_ABORT"_s, u"the user stopped it"_s);
         },
         false},
        {"no handler", [](FakeHost &h, const QString &) { h.removeChannel(u"kestrovale/media_files"_s); },
         false},
    };
    for (const Row &row : rows) {
        for (const QString &method : {u"trash"_s, u"startDrag"_s}) {
            row.serve(host, method);
            const auto answered = method == u"trash" ? awaitTask(actions.trash(u"/m/a.mov"_s))
                                                     : awaitTask(actions.startDrag(u"/m/a.mov"_s));
            // Even the platform error and the missing handler must give an ok result holding
            // false, so callers see a refusal and not a failed task.
            ASSERT_TRUE(answered.ok()) << row.name << " " << method.toStdString();
            EXPECT_EQ(*answered, row.expected) << row.name << " " << method.toStdString();
        }
        // Keeps one row's handlers from answering in the next.
        host.removeChannel(channelName);
    }
}

TEST_F(MediaFileActionsTest, TheArgumentMaps)
{
    host.answer(channel, u"trash"_s, [](const Value &) { return MethodResult::ok(true); });
    host.answer(channel, u"startDrag"_s, [](const Value &) { return MethodResult::ok(true); });
    ASSERT_TRUE(awaitTask(actions.trash(u"/m/a b.mov"_s)).ok());
    ASSERT_TRUE(awaitTask(actions.startDrag(u"/m/a.mov"_s, QByteArray("PNG"))).ok());
    ASSERT_TRUE(awaitTask(actions.startDrag(u"/m/c.mov"_s)).ok());
    const QList<MethodCall> calls = host.calls(channel);
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0].method, u"trash"_s);
    // The space in the path must arrive as it is, not escaped.
    EXPECT_EQ(calls[0].arguments, Value::map({{u"path"_s, u"/m/a b.mov"_s}}));
    EXPECT_EQ(calls[1].method, u"startDrag"_s);
    EXPECT_EQ(calls[1].arguments,
              Value::map({{u"path"_s, u"/m/a.mov"_s}, {u"preview"_s, QByteArray("PNG")}}));
    // Without a preview the key must be absent altogether; a map with an empty preview would not
    // compare equal.
    EXPECT_EQ(calls[2].arguments, Value::map({{u"path"_s, u"/m/c.mov"_s}}));
}

} // namespace
