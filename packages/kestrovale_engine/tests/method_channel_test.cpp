/*
 * Checks method calls between an engine's channel and a fake host: when handlers run, in what
 * order calls arrive, and how success, a missing handler, a platform error and an undecodable
 * answer are told apart. Most tests set up an answer on the host, invoke through the channel and
 * run the returned task to its end with `resultOf`. Some go below the method layer and install a
 * raw message handler on the host's end, to drop a reply or send bytes of their own. One test
 * turns the direction round and calls from the host into the engine.
 */
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/method_channel.h"
#include "kestrovale/engine/testing/fake_host.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class MethodChannelTest : public TestFixture
{
protected:
    FakeHost host;
    // Declared after `host`, because it is built from the host's engine end and members are
    // initialised in order of declaration.
    MethodChannel channel{host.engineEnd(), u"kestrovale/test"_s};
};

TEST_F(MethodChannelTest, TheHandlerNeverRunsInsideInvoke)
{
    bool ran = false;
    host.answer(u"kestrovale/test"_s, u"ping"_s, [&](const Value &arguments) {
        ran = true;
        return MethodResult::ok(arguments[u"n"]);
    });
    auto call = channel.invoke(u"ping"_s, Value::map({{u"n"_s, Value(7)}}));
    // Still false after `invoke` has returned: the call is only queued, so a caller can finish its
    // own step before any handler runs. `resultOf` then lets it through, and 7 comes back.
    EXPECT_FALSE(ran);
    EXPECT_FALSE(call.isReady());
    const MethodResult result = resultOf(std::move(call));
    EXPECT_TRUE(ran);
    ASSERT_TRUE(result.isOk());
    EXPECT_EQ(result.value(), Value(7));
}

TEST_F(MethodChannelTest, ArgumentsArriveAsTheirOwnCopyWithTypesKept)
{
    host.accept(u"kestrovale/test"_s, u"put"_s);
    // `x` and `n` hold the same number, once as a double and once as an integer, beside a byte
    // array, so the comparison covers values that are easily merged.
    const Value sent = Value::map(
        {{u"x"_s, Value(1.0)}, {u"n"_s, Value(1)}, {u"b"_s, Value(QByteArray("\x01"))}});
    resultOf(channel.invoke(u"put"_s, sent));
    ASSERT_EQ(host.calls(u"kestrovale/test"_s).size(), 1);
    EXPECT_EQ(host.calls(u"kestrovale/test"_s).first().arguments, sent);
}

TEST_F(MethodChannelTest, CallsArriveInTheOrderSent)
{
    host.accept(u"kestrovale/test"_s, u"a"_s);
    host.accept(u"kestrovale/test"_s, u"b"_s);
    detach(channel.invoke(u"a"_s));
    detach(channel.invoke(u"b"_s));
    detach(channel.invoke(u"a"_s));
    // The host logs a call when its handler starts, so a count of 3 says that all have arrived,
    // not that they have been answered.
    ASSERT_TRUE(waitUntil([&] { return host.calls(u"kestrovale/test"_s).size() == 3; }));
    EXPECT_EQ(host.methods(u"kestrovale/test"_s), (QStringList{u"a"_s, u"b"_s, u"a"_s}));
    drainEvents(); // the answers, so that no call is left waiting
}

TEST_F(MethodChannelTest, ARemovedHandlerAnswersMissing)
{
    host.accept(u"kestrovale/test"_s, u"ping"_s);
    // This first success shows that the channel worked, so that the `missing` below comes from the
    // removal.
    EXPECT_TRUE(resultOf(channel.invoke(u"ping"_s)).isOk());
    host.removeChannel(u"kestrovale/test"_s);
    EXPECT_EQ(resultOf(channel.invoke(u"ping"_s)).kind(), MethodResult::Kind::missing);
    EXPECT_FALSE(host.hostEnd()->hasHandler(u"kestrovale/test"_s));
}

TEST_F(MethodChannelTest, AnUnservedMethodOnAServedChannelAnswersMissing)
{
    host.accept(u"kestrovale/test"_s, u"ping"_s);
    // The channel has a handler here; `missing` comes from the host's table, which knows "ping"
    // but not "other".
    EXPECT_EQ(resultOf(channel.invoke(u"other"_s)).kind(), MethodResult::Kind::missing);
}

TEST_F(MethodChannelTest, AReplyDroppedUnansweredAnswersMissing)
{
    // The handler returns without calling its reply, which is destroyed with it. The call must
    // still end, or `resultOf` would have nothing to return.
    host.hostEnd()->setMessageHandler(u"kestrovale/test"_s,
                                      [](const QByteArray &, ChannelEndpoint::Reply) {});
    EXPECT_EQ(resultOf(channel.invoke(u"ping"_s)).kind(), MethodResult::Kind::missing);
}

TEST_F(MethodChannelTest, AnEngineServesCallsFromTheHost)
{
    MethodChannel engineSide(host.engineEnd(), u"kestrovale/hotkeys"_s);
    engineSide.setMethodCallHandler([](MethodCall call) -> QCoro::Task<MethodResult> {
        // A handler answers `missing` itself for methods it does not know, the same outcome as
        // having no handler, which the last check gets by clearing it.
        if (call.method != u"hotKeyPressed")
            co_return MethodResult::missing();
        co_return MethodResult::ok(call.arguments[u"id"]);
    });
    const MethodResult pressed = resultOf(host.invoke(u"kestrovale/hotkeys"_s, u"hotKeyPressed"_s,
                                                      Value::map({{u"id"_s, Value(u"play"_s)}})));
    EXPECT_EQ(pressed.value(), Value(u"play"_s));
    engineSide.setMethodCallHandler({});
    EXPECT_EQ(resultOf(host.invoke(u"kestrovale/hotkeys"_s, u"hotKeyPressed"_s)).kind(),
              MethodResult::Kind::missing);
}

enum class HostDoes { answer, lack, fail, garble };

// One row: what the host does, the kind a plain `invoke` reports, and whether the tolerant and the
// strict call count that as success.
struct Tolerance {
    const char *name;
    HostDoes host;
    MethodResult::Kind invoked;
    bool tolerantOk;
    bool strictOk;
};

// The tolerant call accepts a missing handler and a platform error, the strict one neither; an
// answer that cannot be decoded fails both.
TEST_F(MethodChannelTest, TolerantAndStrictCallsTellOutcomesApart)
{
    const Tolerance cases[] = {
        {"answered", HostDoes::answer, MethodResult::Kind::ok, true, true},
        {"no handler", HostDoes::lack, MethodResult::Kind::missing, true, false},
        {"platform error", HostDoes::fail, MethodResult::Kind::platformError, true, false},
        {"answer that does not decode", HostDoes::garble, MethodResult::Kind::failed, false, false},
    };
    for (const Tolerance &row : cases) {
        // A new host for each row, since the rows share one channel name and would otherwise
        // inherit the handler of the row before.
        FakeHost fresh;
        const QString name = u"kestrovale/case"_s;
        switch (row.host) {
        case HostDoes::answer:
            fresh.answer(name, u"m"_s, [](const Value &) { return MethodResult::ok(Value(true)); });
            break;
        case HostDoes::lack:
            break;
        case HostDoes::fail:
            fresh.fail(name, u"m"_s, u"E_FAIL"_s, u"no window"_s);
            break;
        case HostDoes::garble:
            fresh.hostEnd()->setMessageHandler(name, [](const QByteArray &, ChannelEndpoint::Reply reply) {
                // The length is given because the bytes contain a zero, at which the constructor
                // without a length would stop.
                reply(QByteArray("\x82\x00", 2));
            });
            break;
        }
        const MethodChannel client(fresh.engineEnd(), name);
        const MethodResult invoked = resultOf(client.invoke(u"m"_s));
        EXPECT_EQ(invoked.kind(), row.invoked) << row.name << ": " << invoked.text().toStdString();
        const auto tolerant = resultOf(client.invokeTolerant(u"m"_s));
        EXPECT_EQ(tolerant.ok(), row.tolerantOk) << row.name;
        const auto strict = resultOf(client.invokeStrict(u"m"_s));
        EXPECT_EQ(strict.ok(), row.strictOk) << row.name;
        // The tolerant call turns the refusal into an empty value, while the strict one keeps the
        // code and message given to `fail`.
        if (row.host == HostDoes::fail) {
            EXPECT_EQ(tolerant.value(), Value()) << row.name;
            EXPECT_EQ(strict.error().text(), u"PlatformError(E_FAIL, no window)"_s);
        }
    }
}

TEST_F(MethodChannelTest, ByteMessagesTravelAsTheyAre)
{
    // With the length given, the leading zero byte is kept; read as a plain C string this would be
    // empty.
    const QByteArray frame("\x00\x01relay\xff", 9);
    host.hostEnd()->setMessageHandler(u"kestrovale/relay"_s,
                                      [](const QByteArray &message, ChannelEndpoint::Reply reply) {
                                          reply(message + message);
                                      });
    const auto answer = resultOf(host.engineEnd()->send(u"kestrovale/relay"_s, frame));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, frame + frame);
    // No handler gives no answer at all, which differs from an answer of zero bytes.
    EXPECT_EQ(resultOf(host.engineEnd()->send(u"kestrovale/none"_s, frame)), std::nullopt);
}

} // namespace
