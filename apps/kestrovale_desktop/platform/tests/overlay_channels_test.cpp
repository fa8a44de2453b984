#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/platform/overlay_control_channel.h"
#include "kestrovale/platform/overlay_window_channel.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

const QString overlay = u"kestrovale/overlay"_s;

class OverlayChannelsTest : public TestFixture
{
protected:
    FakeHost host;
};

TEST_F(OverlayChannelsTest, EveryCallNamesTheStripWindowWithItsArguments)
{
    for (const QString &method :
         {u"enterOverlayMode"_s, u"exitOverlayMode"_s, u"setOpacity"_s, u"setGroundKey"_s,
          u"setClickThrough"_s, u"beginDragMove"_s, u"resizeOverlayBy"_s, u"setStripPlacement"_s})
        host.accept(overlay, method);
    const auto end = host.engineEnd();
    const QString id = u"prompter:s1:1/overlay1"_s;
    EXPECT_TRUE(resultOf(OverlayWindowChannel::enterOverlayMode(end, id)).ok());
    EXPECT_TRUE(resultOf(OverlayWindowChannel::exitOverlayMode(end, id)).ok());
    EXPECT_TRUE(resultOf(OverlayWindowChannel::setOpacity(end, id)).ok());
    EXPECT_TRUE(resultOf(OverlayWindowChannel::setGroundKey(end, id)).ok());
    EXPECT_TRUE(resultOf(OverlayWindowChannel::setClickThrough(end, false, id)).ok());
    EXPECT_TRUE(resultOf(OverlayWindowChannel::beginDragMove(end, id)).ok());
    EXPECT_TRUE(resultOf(OverlayWindowChannel::resizeOverlayBy(end, id, 4, -2.5)).ok());
    EXPECT_TRUE(resultOf(OverlayWindowChannel::setStripPlacement(end, StripPlacement{u"d1"_s, 0, 0, 100, 50},
                                                                 id))
                    .ok());

    const QList<MethodCall> calls = host.calls(overlay);
    ASSERT_EQ(calls.size(), 8);
    const Value idOnly = Value::map({{u"id"_s, Value(id)}});
    const Value expected[] = {
        idOnly,
        idOnly,
        Value::map({{u"id"_s, Value(id)}, {u"opacity"_s, Value(1.0)}}),
        Value::map({{u"id"_s, Value(id)}, {u"enabled"_s, Value(true)}}),
        Value::map({{u"id"_s, Value(id)}, {u"enabled"_s, Value(false)}, {u"regions"_s, Value(ValueList())}}),
        idOnly,
        Value::map({{u"id"_s, Value(id)}, {u"dx"_s, Value(4.0)}, {u"dy"_s, Value(-2.5)}}),
        Value::map({{u"id"_s, Value(id)},
                    {u"display"_s, Value(u"d1"_s)},
                    {u"x"_s, Value(0.0)},
                    {u"y"_s, Value(0.0)},
                    {u"width"_s, Value(100.0)},
                    {u"height"_s, Value(50.0)}}),
    };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(calls[i].arguments, expected[i])
            << calls[i].method.toStdString() << ": " << calls[i].arguments.debugText().toStdString();
}

TEST_F(OverlayChannelsTest, ADragMoveEndsWhenTheHostsMoveEnds)
{
    host.hold(overlay, u"beginDragMove"_s);
    auto moving = OverlayWindowChannel::beginDragMove(host.engineEnd(), u"w"_s);
    ASSERT_TRUE(waitUntil([&] { return host.calls(overlay).size() == 1; }));
    drainEvents();
    EXPECT_FALSE(moving.isReady());
    EXPECT_EQ(host.release(overlay, u"beginDragMove"_s), 1);
    EXPECT_TRUE(resultOf(std::move(moving)).ok());
}

enum class HostDoes { serve, lack, fail, garble };

void arrange(FakeHost &host, HostDoes does, const QString &channel, const QString &method, Value answer = {})
{
    switch (does) {
    case HostDoes::serve:
        host.answer(channel, method, [answer](const Value &) { return MethodResult::ok(answer); });
        break;
    case HostDoes::lack:
        break;
    case HostDoes::fail:
        host.fail(channel, method, u"E_FAIL"_s, u"gone"_s);
        break;
    case HostDoes::garble:
        host.hostEnd()->setMessageHandler(channel, [](const QByteArray &, ChannelEndpoint::Reply reply) {
            reply(QByteArray("\xff\xff", 2));
        });
        break;
    }
}

struct Tolerance {
    const char *name;
    HostDoes host;
    bool callOk;
    bool placementRead;
};

TEST_F(OverlayChannelsTest, AHostWithoutTheServiceLeavesAnOrdinaryWindow)
{
    const Tolerance cases[] = {
        {"served", HostDoes::serve, true, true},
        {"no overlay service", HostDoes::lack, true, false},
        {"platform error", HostDoes::fail, true, false},
        {"channel failure", HostDoes::garble, false, false},
    };
    const Value placed = StripPlacement{u"d"_s, 1, 2, 3, 4}.encode();
    for (const Tolerance &row : cases) {
        FakeHost fresh;
        arrange(fresh, row.host, overlay, u"enterOverlayMode"_s);
        arrange(fresh, row.host, overlay, u"getStripPlacement"_s, placed);
        const auto entered = resultOf(OverlayWindowChannel::enterOverlayMode(fresh.engineEnd(), u"w"_s));
        EXPECT_EQ(entered.ok(), row.callOk) << row.name;
        const auto placement = resultOf(OverlayWindowChannel::getStripPlacement(fresh.engineEnd(), u"w"_s));
        EXPECT_EQ(placement.has_value(), row.placementRead) << row.name;
    }
}

TEST_F(OverlayChannelsTest, APlacementThatDoesNotDecodeReadsAsNone)
{
    host.answer(overlay, u"getStripPlacement"_s, [](const Value &) {
        return MethodResult::ok(Value::map({{u"display"_s, Value(u"d"_s)}}));
    });
    EXPECT_EQ(resultOf(OverlayWindowChannel::getStripPlacement(host.engineEnd(), u"w"_s)), std::nullopt);
}

/// The main engine and a strip engine, each with its host end; the main
/// host relays the strip's control channel to the strip engine as bytes.
struct RelayedStrip {
    FakeHost main;
    FakeHost strip;
    QString windowId = u"prompter:s1:1/overlay1"_s;

    RelayedStrip()
    {
        const QString channel = OverlayControlChannel::channelName(windowId);
        main.hostEnd()->setMessageHandler(
            channel, [this, channel](const QByteArray &message, ChannelEndpoint::Reply reply) {
                detach([](std::shared_ptr<ChannelEndpoint> to, QString name, QByteArray bytes,
                          ChannelEndpoint::Reply answer) -> QCoro::Task<void> {
                    const auto relaying = to->send(name, bytes);
                    auto answered = co_await relaying;
                    answer(std::move(answered));
                }(strip.hostEnd(), channel, message, std::move(reply)));
            });
    }
};

TEST_F(OverlayChannelsTest, CommandsReachTheStripInTheOrderSent)
{
    RelayedStrip rig;
    QStringList controls;
    QList<std::pair<QString, Value>> calls;
    OverlayControlChannel::listen(
        rig.strip.engineEnd(), rig.windowId, [&](const QString &method) { controls.append(method); },
        [&](const QString &method, const Value &arguments) {
            calls.append({method, arguments});
        });

    const auto main = rig.main.engineEnd();
    const Value place = StripPlacement{u"d"_s, 0, 0, 10, 10}.encode();
    detach(OverlayControlChannel::send(main, rig.windowId, u"adjust"_s));
    detach(OverlayControlChannel::send(main, rig.windowId, u"clickThrough"_s));
    detach(OverlayControlChannel::send(main, rig.windowId, u"place"_s, place));
    detach(OverlayControlChannel::send(main, rig.windowId, u"collapse"_s));
    detach(OverlayControlChannel::send(main, rig.windowId, u"reloadLook"_s,
                                       OverlayControlChannel::lookArgs(std::nullopt, true)));
    detach(OverlayControlChannel::send(main, rig.windowId, u"reloadLook"_s));
    ASSERT_TRUE(waitUntil([&] { return controls.size() + calls.size() == 6; }));
    EXPECT_EQ(controls, (QStringList{u"adjust"_s, u"clickThrough"_s, u"collapse"_s, u"reloadLook"_s}));
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].first, u"place"_s);
    EXPECT_EQ(StripPlacement::decode(calls[0].second), (StripPlacement{u"d"_s, 0, 0, 10, 10}));
    // Only the overlay flag: the strip switches click-through, the look stays.
    EXPECT_EQ(calls[1].second, Value::map({{u"overlay"_s, Value(true)}}));
    drainEvents(); // the answers, so that no command is left waiting
}

TEST_F(OverlayChannelsTest, WithoutOnCallEveryCommandGoesToOnControl)
{
    RelayedStrip rig;
    QStringList controls;
    OverlayControlChannel::listen(rig.strip.engineEnd(), rig.windowId,
                                  [&](const QString &method) { controls.append(method); });
    resultOf(OverlayControlChannel::send(rig.main.engineEnd(), rig.windowId, u"place"_s,
                                         StripPlacement{u"d"_s, 0, 0, 1, 1}.encode()));
    EXPECT_EQ(controls, QStringList{u"place"_s});
}

TEST_F(OverlayChannelsTest, AStripThatStoppedListeningDropsCommands)
{
    RelayedStrip rig;
    QStringList controls;
    OverlayControlChannel::listen(rig.strip.engineEnd(), rig.windowId,
                                  [&](const QString &method) { controls.append(method); });
    OverlayControlChannel::listen(rig.strip.engineEnd(), rig.windowId, {});
    resultOf(OverlayControlChannel::send(rig.main.engineEnd(), rig.windowId, u"collapse"_s));
    // A window the host does not know: nothing to relay to, nothing fails.
    resultOf(OverlayControlChannel::send(rig.main.engineEnd(), u"gone"_s, u"collapse"_s));
    drainEvents();
    EXPECT_TRUE(controls.isEmpty());
}

TEST_F(OverlayChannelsTest, LookArgumentsCarryOnlyWhatIsGiven)
{
    EXPECT_EQ(OverlayControlChannel::lookArgs(), Value(ValueMap()));
    EXPECT_EQ(OverlayControlChannel::lookArgs(Value::map({{u"theme"_s, Value(u"night"_s)}}), false),
              Value::map({{u"look"_s, Value::map({{u"theme"_s, Value(u"night"_s)}})},
                          {u"overlay"_s, Value(false)}}));
    EXPECT_EQ(OverlayControlChannel::channelName(u"w7"_s), u"kestrovale/overlayctl/w7"_s);
}

} // namespace
