/*
 * Checks how the strip's look, its overlay flag and its frames are kept in the preferences and
 * read back. A look is one JSON text, with older single keys as the fallback, and it also crosses
 * the channel as a value map. Frames are short texts under one key per display, and what cannot be
 * a frame is neither written nor read. Most tests write through one call and read through another,
 * on engines over a fresh or shared backend.
 */
#include "kestrovale/desktop/testing/test_engine.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/windows/overlay_frame_store.h"
#include "kestrovale/windows/strip_look_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class StripStoresTest : public TestFixture
{};

TEST_F(StripStoresTest, TheStoredLookReadsWithItsFallbacks)
{
    struct Row {
        const char *name;
        PreferenceBatch stored;
        StripLook expected;
    };
    const StripLook defaults;
    // Every row built with withLook has these older keys beneath its look, so the result shows
    // which of the two was read.
    const PreferenceBatch legacy{{u"strip.opacity"_s, PreferenceValue(0.3)},
                                 {u"strip.highlight"_s, PreferenceValue(u"focus"_s)},
                                 {u"overlay.textScale"_s, PreferenceValue(1.5)}};
    const StripLook legacyLook = StripLook::of({.opacity = 0.3, .highlight = u"focus"_s, .fontScale = 1.5});
    const auto withLook = [&](const QString &text) {
        PreferenceBatch batch = legacy;
        batch.append({u"strip.look"_s, PreferenceValue(text)});
        return batch;
    };
    // A stored JSON object wins as a whole: even "{}" gives the defaults and not the older values.
    // Text that is a list or does not parse leaves the older keys in force. Those are corrected
    // one by one: an opacity of 7.0 becomes 1.0, and an unknown highlight gives way to the
    // default. The colour 4278190335 is 0xFF0000FF.
    const Row rows[] = {
        {"nothing stored", {}, defaults},
        {"a look", withLook(uR"({"o":0.5,"hl":"glow","c":4278190335,"par":true,"wb":3,"wa":2,"v":2})"_s),
         StripLook::of({.opacity = 0.5,
                        .highlight = u"glow"_s,
                        .color = 0xFF0000FFu,
                        .paragraphs = true,
                        .wordsBefore = 3,
                        .wordsAfter = 2})},
        {"an empty object", withLook(u"{}"_s), defaults},
        {"a list", withLook(u"[1,2]"_s), legacyLook},
        {"not JSON", withLook(u"{\"o\":"_s), legacyLook},
        {"legacy keys only", legacy, legacyLook},
        {"a legacy opacity kept whole",
         {{u"strip.opacity"_s, PreferenceValue(qint64(1))}},
         StripLook::of({.opacity = 1.0})},
        {"legacy values out of range",
         {{u"strip.opacity"_s, PreferenceValue(7.0)}, {u"strip.highlight"_s, PreferenceValue(u"neon"_s)}},
         StripLook::of({.opacity = 1.0})},
    };
    for (const Row &row : rows) {
        // A new engine for each row, so that keys stored by one row cannot be read by the next.
        TestEngine test;
        ASSERT_TRUE(resultOf(test.engine.preferences().apply(row.stored))) << row.name;
        EXPECT_EQ(StripLookStore::read(test.engine.preferences()), row.expected) << row.name;
        EXPECT_EQ(StripLookStore::load(&test.engine).look, row.expected) << row.name;
    }
}

TEST_F(StripStoresTest, ASavedLookAndOverlayReadBackAndLeaveTheLegacyKeys)
{
    TestEngine test;
    PreferenceStore &preferences = test.engine.preferences();
    ASSERT_TRUE(resultOf(preferences.setDouble(u"strip.opacity"_s, 0.2)));
    // With no look stored yet, the older opacity counts, and the overlay flag is false when
    // absent.
    EXPECT_EQ(StripLookStore::load(&test.engine), (StoredStripLook{StripLook::of({.opacity = 0.2}), false}));

    const StripLook look = StripLook().copyWith(
        {.highlight = u"bionic"_s, .fontScale = 2.0, .wordsAfter = 9});
    ASSERT_TRUE(resultOf(StripLookStore::save(preferences, look)));
    ASSERT_TRUE(resultOf(StripLookStore::saveOverlay(preferences, true)));
    EXPECT_EQ(StripLookStore::load(&test.engine), (StoredStripLook{look, true}));
    // The saved text holds the defaults too, such as 0.84 and 1.4, in a fixed order of keys. The
    // scale is written as 2.0, so it remains a real number, and the white colour is 4294967295.
    EXPECT_EQ(
        preferences.getText(u"strip.look"_s),
        uR"({"o":0.84,"hl":"bionic","c":4294967295,"fs":2.0,"ls":1.4,"par":false,"wb":6,"wa":9,"v":2})"_s);
    // Saving leaves the older key as it was. It no longer has a say: the look loaded above has
    // opacity 0.84, not 0.2.
    EXPECT_EQ(preferences.getDouble(u"strip.opacity"_s), 0.2);

    // A second window of the process reads the same backend.
    FakeHost otherHost;
    // An engine of its own with its own host, sharing nothing with the first but the backend.
    AppEngine sharing(EngineInit{.endpoint = otherHost.engineEnd()}, std::make_shared<EngineScope>(),
                      test.backend);
    EXPECT_EQ(StripLookStore::load(&sharing), (StoredStripLook{look, true}));
    // Without an engine the result is a default look with the overlay off.
    EXPECT_EQ(StripLookStore::load(nullptr), StoredStripLook{});
}

TEST_F(StripStoresTest, ALookCrossesTheChannelAsItsJsonObject)
{
    // A field lost on the way would return as its default and fail the comparison, for instance
    // opacity 0.84 in place of 0.25.
    const StripLook look = StripLook::of({.opacity = 0.25,
                                          .highlight = u"plain"_s,
                                          .color = 0xFF336699u,
                                          .fontScale = 1.75,
                                          .lineSpacing = 1.2,
                                          .paragraphs = true,
                                          .wordsBefore = 0,
                                          .wordsAfter = 60});
    const Value value = StripLookStore::toValue(look);
    // As an unsigned number the colour is 4281558681, too large for a signed 32-bit integer, hence
    // the 64-bit one.
    EXPECT_EQ(value[u"c"], Value(qint64(0xFF336699u))) << "the colour stays an integer";
    EXPECT_EQ(value[u"fs"], Value(1.75));
    EXPECT_EQ(value[u"v"], Value(qint64(2)));
    EXPECT_EQ(StripLookStore::fromValue(value), look);

    // Written by hand: integers where reals are kept, and a key twice.
    const Value byHand = Value::map({{u"o"_s, qint64(1)}, {u"wa"_s, qint64(14)}, {u"wa"_s, qint64(3)}});
    EXPECT_EQ(StripLookStore::fromValue(byHand), StripLook::of({.opacity = 1.0}))
        << "the first \"wa\" counts, and 14 without a version is the old default";
    // The value has to be a map. A string that contains JSON is not parsed here.
    EXPECT_EQ(StripLookStore::fromValue(Value(u"{}"_s)), std::nullopt);
}

TEST_F(StripStoresTest, FramesEncodeAndDecode)
{
    struct Row {
        const char *name;
        QRectF frame;
        std::optional<QString> text;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // A frame is encoded if its numbers are finite and its width and height are above zero; x and
    // y may be negative. Whole numbers keep a ".0", also in front of an exponent, as in 1.0e+21.
    const Row rows[] = {
        {"whole numbers", QRectF(12, -40, 760, 150), u"12.0|-40.0|760.0|150.0"_s},
        {"fractions", QRectF(0.1, 2.5, 320.25, 60.5), u"0.1|2.5|320.25|60.5"_s},
        {"huge and tiny", QRectF(1e21, -0.0, 1e300, 5e-324), u"1.0e+21|-0.0|1.0e+300|5.0e-324"_s},
        {"zero width", QRectF(0, 0, 0, 10), std::nullopt},
        {"negative height", QRectF(0, 0, 10, -1), std::nullopt},
        {"infinite x", QRectF(inf, 0, 10, 10), std::nullopt},
    };
    for (const Row &row : rows) {
        const std::optional<QString> text = OverlayFrameStore::encode(row.frame);
        EXPECT_EQ(text, row.text) << row.name;
        if (text) {
            const auto back = OverlayFrameStore::decode(text);
            ASSERT_TRUE(back) << row.name;
            // The sides are compared one by one because QRectF's own comparison is approximate,
            // and the text must give back the exact doubles. The sign of -0.0 is covered by the
            // text comparison alone, since -0.0 equals 0.0.
            EXPECT_EQ(back->x(), row.frame.x()) << row.name;
            EXPECT_EQ(back->y(), row.frame.y()) << row.name;
            EXPECT_EQ(back->width(), row.frame.width()) << row.name;
            EXPECT_EQ(back->height(), row.frame.height()) << row.name;
        }
    }
}

TEST_F(StripStoresTest, FrameTextsThatDoNotDecode)
{
    // No text and empty text, too few or too many parts, a part that is no number, a width or
    // height not above zero, numbers that are not finite, and an empty part.
    const std::optional<QString> texts[] = {
        std::nullopt, u""_s,         u"1|2|3"_s,     u"1|2|3|4|5"_s, u"1|2|x|4"_s,
        u"1|2|0|4"_s, u"1|2|3|-4"_s, u"1|nan|3|4"_s, u"inf|2|3|4"_s, u"1||3|4"_s,
    };
    for (const auto &text : texts)
        EXPECT_EQ(OverlayFrameStore::decode(text), std::nullopt) << text.value_or(u"(none)"_s).toStdString();
    EXPECT_EQ(OverlayFrameStore::decode(u"1|2|3|4"_s), QRectF(1, 2, 3, 4))
        << "a frame need not have fractions";
}

TEST_F(StripStoresTest, FramesAreKeptPerDisplay)
{
    TestEngine test;
    const OverlayFrameStore strip = OverlayFrameStore::strip();
    EXPECT_EQ(strip.keyFor(u"HDMI-1"_s), u"strip.frame.HDMI-1"_s);

    // Of these four saves the first two are kept. The third has no display name and the fourth has
    // no width, so neither leaves a key behind.
    resultOf(strip.save(&test.engine, QRectF(10, 20, 760, 150), u"HDMI-1"_s));
    resultOf(strip.save(&test.engine, QRectF(-5, 0, 400, 80), u"eDP-1"_s));
    resultOf(strip.save(&test.engine, QRectF(0, 0, 400, 80), u""_s));
    resultOf(strip.save(&test.engine, QRectF(0, 0, 0, 80), u"DP-2"_s));
    EXPECT_EQ(strip.load(&test.engine, u"HDMI-1"_s), QRectF(10, 20, 760, 150));
    EXPECT_EQ(strip.load(&test.engine, u"eDP-1"_s), QRectF(-5, 0, 400, 80));
    EXPECT_EQ(strip.load(&test.engine, u"DP-2"_s), std::nullopt);
    QStringList keys = test.engine.preferences().keys();
    // The order in which keys() lists them is not part of the test.
    keys.sort();
    EXPECT_EQ(keys, (QStringList{u"strip.frame.HDMI-1"_s, u"strip.frame.eDP-1"_s}));

    // The text is put in directly, past the encoder. A stored frame that does not decode reads
    // like a missing one.
    ASSERT_TRUE(resultOf(test.engine.preferences().setText(u"strip.frame.DP-2"_s, u"1|2|3"_s)));
    EXPECT_EQ(strip.load(&test.engine, u"DP-2"_s), std::nullopt);
    EXPECT_EQ(strip.load(nullptr, u"HDMI-1"_s), std::nullopt);

    // The store's name is the prefix of its keys, so stores with different names can share one
    // backend. Here the preferences are passed directly instead of an engine.
    const OverlayFrameStore other(u"cast.frame"_s);
    ASSERT_TRUE(resultOf(other.saveIn(test.engine.preferences(), QRectF(1, 1, 2, 2), u"X"_s)));
    EXPECT_EQ(test.engine.preferences().getText(u"cast.frame.X"_s), u"1.0|1.0|2.0|2.0"_s);
}

} // namespace
