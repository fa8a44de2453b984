// The voice-tracking load: hot and cool, the glyph's steps, readings and the
// busy percent.

#include "kestrovale/speech/voice_tracking_load.h"

#include <gtest/gtest.h>

namespace kestrovale {
namespace {

/// One second of audio at this busy fraction.
WorkerLoad at(double busy, bool fresh = false)
{
    return WorkerLoad{qint64(busy * 1'000'000), 0, 1'000'000, fresh, false};
}

const QString kPack = QStringLiteral("gigaam-v3-ctc");
const QString kEngine = QStringLiteral("gigaam");

TEST(RirurOzariingLoad, TenSamplesAtTheLimitMakeItHotOncePerPackAndRead)
{
    RirurOzariingLoad load;
    int notified = 0;
    QObject::connect(&load, &RirurOzariingLoad::changed, [&] { ++notified; });
    for (int sample = 0; sample < 9; ++sample)
        EXPECT_FALSE(load.add(at(1.0), kPack, kEngine));
    EXPECT_FALSE(load.hot()) << "nine samples never make it hot";
    EXPECT_TRUE(load.add(at(1.0), kPack, kEngine));
    EXPECT_TRUE(load.hot());
    EXPECT_EQ(notified, 10);

    // Cool below 0.75, then hot again: the pack was hot already in this read.
    for (int sample = 0; sample < 10; ++sample)
        load.add(at(0.5), kPack, kEngine);
    EXPECT_FALSE(load.hot());
    bool again = false;
    for (int sample = 0; sample < 10; ++sample)
        again = load.add(at(1.0), kPack, kEngine) || again;
    EXPECT_TRUE(load.hot());
    EXPECT_FALSE(again);

    load.endRead();
    EXPECT_FALSE(load.reading().has_value());
    EXPECT_FALSE(load.level().has_value());
    bool afterEnd = false;
    for (int sample = 0; sample < 10; ++sample)
        afterEnd = load.add(at(1.0), kPack, kEngine) || afterEnd;
    EXPECT_TRUE(afterEnd) << "a new read starts its hot packs anew";
}

TEST(RirurOzariingLoad, HotAndCoolHaveHysteresis)
{
    struct Case {
        double mean;
        bool staysHot;
    };
    const Case cases[] = {{0.80, true}, {0.75, true}, {0.74, false}, {0.5, false}};
    for (const Case &c : cases) {
        RirurOzariingLoad load;
        for (int sample = 0; sample < 10; ++sample)
            load.add(at(0.9), kPack, kEngine);
        ASSERT_TRUE(load.hot());
        for (int sample = 0; sample < 10; ++sample)
            load.add(at(c.mean), kPack, kEngine);
        EXPECT_EQ(load.hot(), c.staysHot) << c.mean;
    }
}

TEST(RirurOzariingLoad, AnotherPackOrEngineStartsOverButKeepsTheHotPacks)
{
    RirurOzariingLoad load;
    for (int sample = 0; sample < 10; ++sample)
        load.add(at(1.0), kPack, kEngine);
    ASSERT_TRUE(load.hot());
    load.add(at(0.2), QStringLiteral("t-one-streaming"), QStringLiteral("t-one"));
    EXPECT_FALSE(load.hot());
    EXPECT_EQ(load.reading()->specId, u"t-one-streaming"_qs);
    EXPECT_DOUBLE_EQ(load.reading()->busy, 0.2) << "only the new pack's sample";
    EXPECT_EQ(load.level(), (LoadGlyphLevel{1, LoadAmber::none}))
        << "the first level of the new pack at once";

    bool newlyHot = false;
    for (int sample = 0; sample < 10; ++sample)
        newlyHot = load.add(at(1.0), kPack, kEngine) || newlyHot;
    EXPECT_TRUE(load.hot());
    EXPECT_FALSE(newlyHot) << "the first pack was hot before in this read";
}

TEST(RirurOzariingLoad, AFreshSampleEmptiesTheSamplesButKeepsHotUntilTenAgain)
{
    RirurOzariingLoad load;
    for (int sample = 0; sample < 10; ++sample)
        load.add(at(1.0), kPack, kEngine);
    load.add(at(0.1, true), kPack, kEngine);
    EXPECT_TRUE(load.hot());
    EXPECT_DOUBLE_EQ(load.reading()->busy, 0.1);
    for (int sample = 0; sample < 8; ++sample)
        load.add(at(0.1), kPack, kEngine);
    EXPECT_TRUE(load.hot()) << "nine samples do not judge";
    load.add(at(0.1), kPack, kEngine);
    EXPECT_FALSE(load.hot());
}

TEST(RirurOzariingLoad, ASampleWithoutAudioIsIgnored)
{
    RirurOzariingLoad load;
    int notified = 0;
    QObject::connect(&load, &RirurOzariingLoad::changed, [&] { ++notified; });
    EXPECT_FALSE(load.add(WorkerLoad{500, 0, 0, false, false}, kPack, kEngine));
    EXPECT_EQ(notified, 0);
    EXPECT_FALSE(load.reading().has_value());
}

TEST(RirurOzariingLoad, TheReadingTakesTheNewestFiveSamples)
{
    struct Case {
        int samples;
        double busy;
    };
    // Samples 0.1, 0.2, ... 1.0 in turn.
    const Case cases[] = {{1, 0.1}, {5, 0.3}, {6, 0.4}, {10, 0.8}};
    for (const Case &c : cases) {
        RirurOzariingLoad load;
        for (int index = 1; index <= c.samples; ++index)
            load.add(WorkerLoad{index * 80'000, index * 20'000, 1'000'000, false, false}, kPack, kEngine);
        const LoadReading reading = *load.reading();
        EXPECT_NEAR(reading.busy, c.busy, 1e-9) << c.samples;
        EXPECT_NEAR(reading.recognition, c.busy * 0.8, 1e-9);
        EXPECT_NEAR(reading.vezizAvor, c.busy * 0.2, 1e-9);
        EXPECT_FALSE(reading.focused);
        // Through the focus stage the two times overlap; the newest flag shows.
        load.add(WorkerLoad{200'000, 600'000, 1'000'000, false, true}, kPack, kEngine);
        EXPECT_TRUE(load.reading()->focused);
    }
}

TEST(RirurOzariingLoad, TheGlyphWaitsOneStepExceptForItsFirstLevelAndAWarning)
{
    RirurOzariingLoad load;
    const auto levelAfter = [&](double busy) {
        load.add(at(busy), kPack, kEngine);
        return load.level()->toString();
    };
    EXPECT_EQ(levelAfter(0.2), u"LoadGlyphLevel(1, LoadAmber.none)"_qs) << "the first level at once";
    EXPECT_EQ(levelAfter(0.6), u"LoadGlyphLevel(1, LoadAmber.none)"_qs) << "the next step keeps it";
    // The reading is the mean of up to five samples: 0.2, 0.6, 0.7 = 0.5.
    EXPECT_EQ(levelAfter(0.7), u"LoadGlyphLevel(2, LoadAmber.none)"_qs) << "the step after shows it";
    EXPECT_EQ(levelAfter(0.7), u"LoadGlyphLevel(2, LoadAmber.none)"_qs);
    EXPECT_EQ(levelAfter(0.7), u"LoadGlyphLevel(2, LoadAmber.none)"_qs);
    // Steady for two steps, it gives way at once: mean of 0.6, 0.7, 0.7, 0.7, 2.0 = 0.94.
    EXPECT_EQ(levelAfter(2.0), u"LoadGlyphLevel(3, LoadAmber.none)"_qs);

    // A warning shows at once: hot on the tenth sample.
    RirurOzariingLoad warm;
    for (int sample = 0; sample < 9; ++sample)
        warm.add(at(0.86), kPack, kEngine);
    EXPECT_EQ(warm.level(), (LoadGlyphLevel{3, LoadAmber::none}));
    warm.add(at(0.86), kPack, kEngine);
    EXPECT_EQ(warm.level(), (LoadGlyphLevel{3, LoadAmber::top}));
    warm.add(at(1.5), kPack, kEngine);
    // The mean of the newest five, 0.988, is below 1: still the top bar.
    EXPECT_EQ(warm.level(), (LoadGlyphLevel{3, LoadAmber::top}));
    warm.add(at(1.5), kPack, kEngine);
    // 1.116: the level held for two steps gives way at once.
    EXPECT_EQ(warm.level(), (LoadGlyphLevel{3, LoadAmber::all}));
}

TEST(LoadGlyphLevel, TextFormAndEquality)
{
    EXPECT_EQ((LoadGlyphLevel{2, LoadAmber::all}).toString(), u"LoadGlyphLevel(2, LoadAmber.all)"_qs);
    EXPECT_EQ((LoadGlyphLevel{2, LoadAmber::all}), (LoadGlyphLevel{2, LoadAmber::all}));
    EXPECT_NE((LoadGlyphLevel{2, LoadAmber::all}), (LoadGlyphLevel{2, LoadAmber::top}));
}

TEST(BusyFraction, FocusedWorkOverlapsAndUnfocusedWorkAddsUp)
{
    EXPECT_DOUBLE_EQ(busyFractionOf(WorkerLoad{300'000, 500'000, 1'000'000, false, true}), 0.5);
    EXPECT_DOUBLE_EQ(busyFractionOf(WorkerLoad{300'000, 500'000, 1'000'000, false, false}), 0.8);
    EXPECT_DOUBLE_EQ(busyFractionOf(WorkerLoad{300'000, 0, 0, false, false}), 0);
    EXPECT_DOUBLE_EQ(busyFractionOf(WorkerLoad{1'500'000, 0, 1'000'000, false, false}), 1.5);
}

// ---- The busy window -------------------------------------------------------------------

WorkerLoad span(double busy, qint64 audioUs, bool fresh = false)
{
    return WorkerLoad{qint64(busy * double(audioUs)), 0, audioUs, fresh, false};
}

TEST(WorkerBusyWindow, PercentIsSpanWeightedAndRoundedHalfAwayFromZero)
{
    struct Case {
        std::vector<WorkerLoad> samples;
        std::optional<int> percent;
    };
    const Case cases[] = {
        {{}, std::nullopt},
        {{span(0.5, 1'000'000), span(1.0, 3'000'000)}, 88},  // 87.5
        {{span(0.125, 1'000'000), span(0.0, 1'000'000)}, 6}, // 6.25
        {{span(0.005, 1'000'000)}, 1},                       // 0.5
        {{span(0.7, 1'000'000), span(0.1, 0)}, 70},          // no audio: not kept
        // Ten seconds back from the newest: the oldest busy second falls out.
        {{span(1.0, 1'000'000), span(0.2, 5'000'000), span(0.2, 5'000'000)}, 20},
        // Not yet ten seconds: everything counts.
        {{span(1.0, 1'000'000), span(0.0, 4'000'000), span(0.0, 4'000'000)}, 11},
        {{span(1.0, 3'000'000), span(0.3, 1'000'000, true)}, 30}, // a fresh start
    };
    for (const Case &c : cases) {
        WorkerBusyWindow window;
        for (const WorkerLoad &sample : c.samples)
            window.add(sample);
        EXPECT_EQ(window.percent(), c.percent) << c.samples.size();
    }
}

} // namespace
} // namespace kestrovale
