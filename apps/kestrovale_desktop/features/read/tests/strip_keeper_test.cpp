/*
 * Checks where changes made in a strip window are stored. The strip sends them over a channel to
 * the main window, whose StripKeeper decodes and writes them; if nobody there can take them, the
 * strip writes to its own preferences. Every engine here has separate preferences, so looking at
 * the stored keys tells which side did the writing.
 */
#include "kestrovale/desktop/testing/test_engine.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/read/strip_keeper.h"
#include "kestrovale/windows/overlay_frame_store.h"
#include "kestrovale/windows/strip_look_store.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

const QString striphost = u"kestrovale/striphost"_s;
// Differs from the default look, so a stored copy can be told from nothing having been stored.
const StripLook glowing = StripLook().copyWith({.highlight = u"glow"_s, .wordsAfter = 4});

QStringList storedKeys(const PreferenceStore &preferences)
{
    // Sorted so that the comparisons do not depend on the order in which the store lists its keys.
    QStringList keys = preferences.keys();
    keys.sort();
    return keys;
}

class StripKeeperTest : public TestFixture
{};

// The main window and a strip window, each an engine with preferences of
// its own, joined by the host's relay of the strip channel.
struct MainAndStrip {
    TestEngine main;
    TestEngine strip;
    // Declared after the main engine, which it is built on and must not outlive.
    StripKeeper keeper{main.engine};

    // Carries what the strip sends on this channel to the main host, where the keeper answers.
    MainAndStrip() { strip.host.relay(striphost, main.host); }
};

TEST_F(StripKeeperTest, AStripsChangesAreWrittenByTheMainWindowOnly)
{
    MainAndStrip windows;
    ASSERT_TRUE(resultOf(StripKeeper::keepLook(windows.strip.engine, glowing)));
    ASSERT_TRUE(resultOf(StripKeeper::keepOverlay(windows.strip.engine, true)));
    // The negative and fractional coordinates must come back unchanged, as a strip may lie left of
    // the origin of the display.
    ASSERT_TRUE(resultOf(StripKeeper::keepFrame(windows.strip.engine, QRectF(-20, 5.5, 760, 150),
                                                u"HDMI-1"_s)));

    EXPECT_EQ(StripLookStore::load(&windows.main.engine), (StoredStripLook{glowing, true}));
    EXPECT_EQ(OverlayFrameStore::strip().load(&windows.main.engine, u"HDMI-1"_s), QRectF(-20, 5.5, 760, 150));
    // Success alone would also be reported if the strip had written for itself; its empty store
    // shows that it did not.
    EXPECT_EQ(storedKeys(windows.strip.engine.preferences()), QStringList{});
    EXPECT_EQ(windows.main.lines, QStringList{});
}

TEST_F(StripKeeperTest, OneWindowsChangesLandInTheOrderSent)
{
    MainAndStrip windows;
    // All four calls are made before the first is waited for. The last look is the default and the
    // last flag is off, so a swapped order would leave the glowing look or a true flag behind.
    auto first = StripKeeper::keepLook(windows.strip.engine, glowing);
    auto second = StripKeeper::keepLook(windows.strip.engine, StripLook());
    auto on = StripKeeper::keepOverlay(windows.strip.engine, true);
    auto off = StripKeeper::keepOverlay(windows.strip.engine, false);
    ASSERT_TRUE(resultOf(std::move(first)));
    ASSERT_TRUE(resultOf(std::move(second)));
    ASSERT_TRUE(resultOf(std::move(on)));
    ASSERT_TRUE(resultOf(std::move(off)));
    EXPECT_EQ(StripLookStore::load(&windows.main.engine), (StoredStripLook{StripLook(), false}));
}

TEST_F(StripKeeperTest, WithoutAMainWindowTheStripWritesItself)
{
    struct Row {
        const char *name;
        std::function<void(FakeHost &)> host;
    };
    // Two ways of having no main window: nobody listens on the channel, or the platform answers
    // each of the three methods with an error. Both must lead to the strip writing itself.
    const Row rows[] = {
        {"no handler", [](FakeHost &) {}},
        {"platform error",
         [](FakeHost &host) {
             for (const QString &method : {u"keepLook"_s, u"keepOverlay"_s, u"keepFrame"_s})
                 host.fail(striphost, method, u"E"_s, u"gone"_s);
         }},
    };
    for (const Row &row : rows) {
        TestEngine strip;
        row.host(strip.host);
        ASSERT_TRUE(resultOf(StripKeeper::keepLook(strip.engine, glowing))) << row.name;
        ASSERT_TRUE(resultOf(StripKeeper::keepOverlay(strip.engine, true))) << row.name;
        ASSERT_TRUE(resultOf(StripKeeper::keepFrame(strip.engine, QRectF(1, 2, 300, 60), u"DP-1"_s)))
            << row.name;
        // This succeeds as well, although there is no display to store the frame under.
        ASSERT_TRUE(resultOf(StripKeeper::keepFrame(strip.engine, QRectF(1, 2, 300, 60), u""_s))) << row.name;
        EXPECT_EQ(StripLookStore::load(&strip.engine), (StoredStripLook{glowing, true})) << row.name;
        EXPECT_EQ(storedKeys(strip.engine.preferences()),
                  (QStringList{u"strip.frame.DP-1"_s, u"strip.look"_s, u"strip.overlay"_s}))
            << row.name << ": an empty display id writes no frame";
    }
}

TEST_F(StripKeeperTest, ABrokenRelayIsTheCallersFailureAndWritesNothing)
{
    TestEngine strip;
    // Somebody does answer here, but with two bytes that cannot be read as a method result. The
    // strip must not take that for a missing main window and fall back to its own preferences.
    strip.host.hostEnd()->setMessageHandler(striphost, [](const QByteArray &, ChannelEndpoint::Reply reply) {
        reply(QByteArray("\xff\x00", 2));
    });
    const auto kept = resultOf(StripKeeper::keepLook(strip.engine, glowing));
    ASSERT_FALSE(kept);
    EXPECT_EQ(kept.error().kind(), MethodResult::Kind::failed);
    EXPECT_EQ(storedKeys(strip.engine.preferences()), QStringList{});
}

TEST_F(StripKeeperTest, TheMainWindowWritesWhatDecodesAndRefusesAFrameWithoutItsNumbers)
{
    struct Row {
        const char *name;
        QString method;
        Value arguments;
        MethodResult::Kind answer;
        QStringList keys;
    };
    // Mixes integers and reals on purpose, since both must be accepted as numbers. The height
    // comes last so that removeLast below takes away exactly that entry.
    const Value frame = Value::map({{u"display"_s, u"D"_s},
                                    {u"x"_s, qint64(1)},
                                    {u"y"_s, 2.5},
                                    {u"width"_s, qint64(300)},
                                    {u"height"_s, 60.0}});
    // The frame with one entry replaced or added.
    const auto frameWith = [&](ValueEntry change) {
        // Works on a copy, so the shared frame stays whole for the other rows.
        ValueMap map = frame.asMap();
        const auto same = std::find_if(map.begin(), map.end(),
                                       [&](const ValueEntry &entry) { return entry.first == change.first; });
        if (same == map.end())
            map.append(std::move(change));
        else
            *same = std::move(change);
        return Value(std::move(map));
    };
    ValueMap withoutHeight = frame.asMap();
    withoutHeight.removeLast();
    const auto ok = MethodResult::Kind::ok;
    // An ok answer with no keys means the request was understood but held nothing worth storing.
    // Only a frame whose numbers are absent or not numeric is answered with a platform error, and
    // an unknown method is reported as missing.
    const Row rows[] = {
        {"a look",
         u"keepLook"_s,
         Value::map({{u"look"_s, StripLookStore::toValue(glowing)}}),
         ok,
         {u"strip.look"_s}},
        {"a look that is not a map", u"keepLook"_s, Value::map({{u"look"_s, u"{}"_s}}), ok, {}},
        {"an overlay flag", u"keepOverlay"_s, Value::map({{u"on"_s, false}}), ok, {u"strip.overlay"_s}},
        {"an overlay flag as a number", u"keepOverlay"_s, Value::map({{u"on"_s, qint64(1)}}), ok, {}},
        {"a frame, integers and reals", u"keepFrame"_s, frame, ok, {u"strip.frame.D"_s}},
        {"a frame of another key",
         u"keepFrame"_s,
         frameWith({u"frameKey"_s, u"cast.frame"_s}),
         ok,
         {u"cast.frame.D"_s}},
        {"a frame of a key that is no frame store's",
         u"keepFrame"_s,
         frameWith({u"frameKey"_s, u"desk.privacy"_s}),
         ok,
         {}},
        {"a frame of an empty key",
         u"keepFrame"_s,
         frameWith({u"frameKey"_s, u""_s}),
         ok,
         {u"strip.frame.D"_s}},
        {"a frame of no display", u"keepFrame"_s, frameWith({u"display"_s, qint64(4)}), ok, {}},
        {"a frame of no size", u"keepFrame"_s, frameWith({u"width"_s, 0.0}), ok, {}},
        {"a frame without its height",
         u"keepFrame"_s,
         Value(withoutHeight),
         MethodResult::Kind::platformError,
         {}},
        {"a frame of a text height",
         u"keepFrame"_s,
         frameWith({u"height"_s, u"60"_s}),
         MethodResult::Kind::platformError,
         {}},
        {"arguments not a map", u"keepFrame"_s, Value(qint64(3)), ok, {}},
        {"another method", u"keepEverything"_s, Value::map({}), MethodResult::Kind::missing, {}},
    };
    for (const Row &row : rows) {
        // A fresh engine for each row, as keys written by an earlier row would otherwise show up
        // in this one.
        TestEngine main;
        StripKeeper keeper(main.engine);
        // Calls the channel directly instead of going through the static senders, which could not
        // produce these malformed arguments.
        const MethodResult answer = resultOf(main.host.invoke(striphost, row.method, row.arguments));
        EXPECT_EQ(answer.kind(), row.answer) << row.name << ": " << answer.text().toStdString();
        EXPECT_EQ(storedKeys(main.engine.preferences()), row.keys) << row.name;
    }
}

} // namespace
