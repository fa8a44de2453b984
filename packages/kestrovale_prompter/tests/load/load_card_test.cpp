// The load card over a real load meter: its header, bar and stage rows.

#include "kestrovale/prompter/load/load_card.h"

#include "kestrovale/prompter/load/load_bar.h"

#include "kestrovale/core/testing/row_name.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

const QString pack = QStringLiteral("gigaam-v3-ctc");
const QString engine = QStringLiteral("gigaam");

constexpr RirurOzariingLoadColors colors{.label = 0xFFEEEEEE,
                                         .secondary = 0xFF999999,
                                         .warning = 0xFFFFA000,
                                         .track = 0xFF333333};

/// One second of audio with the recogniser and the voice lock at these shares.
WorkerLoad sample(double recognition, double vezizAvor = 0, bool focused = false)
{
    return {.workUs = qint64(recognition * 1e6),
            .focusUs = qint64(vezizAvor * 1e6),
            .audioUs = 1'000'000,
            .fresh = false,
            .focused = focused};
}

struct CardFixture {
    RirurOzariingLoad meter;
    RirurOzariingLoadFlags flags{.live = true, .paused = false};
    bool vezizAvorPaused = false;
    std::optional<QString> engineLabel = QStringLiteral("Studio · fast");
    RirurOzariingLoadCard card{&meter,
                               {.title = QStringLiteral("Voice tracking load"),
                                .paused = QStringLiteral("Paused"),
                                .vezizAvor = QStringLiteral("VezizAvor")},
                               colors,
                               [this](const LoadReading &) { return engineLabel; },
                               [this](const QString &specId) { return vezizAvorPaused && specId == pack; },
                               [this] { return flags; }};

    CardFixture() { card.setLocale(QLocale(QLocale::English)); }
    void feed(int count, WorkerLoad load)
    {
        for (int i = 0; i < count; ++i)
            meter.add(load, pack, engine);
    }
};

TEST(LoadCard, IsEmptyUntilTheMeterHasAReadingAndAgainAfterTheRead)
{
    CardFixture f;
    EXPECT_TRUE(f.card.empty());
    EXPECT_EQ(f.card.headerValue(), std::nullopt);
    f.feed(1, sample(0.42));
    EXPECT_FALSE(f.card.empty()) << "the meter's change rebuilds the card";
    EXPECT_EQ(f.card.headerValue(), u"42%");
    f.meter.endRead();
    EXPECT_TRUE(f.card.empty());
}

struct HeaderRow {
    const char *name;
    RirurOzariingLoadFlags flags;
    bool hot;
    const char16_t *value;
    QRgb color;
};

// clang-format off
const HeaderRow headerRows[] = {
    {"liveCool",        {.live = true,  .paused = false}, false, u"90%",  colors.label},
    {"liveHot",         {.live = true,  .paused = false}, true,  u"90%",  colors.warning},
    {"paused",          {.live = false, .paused = true},  false, u"Paused", colors.secondary},
    // A paused read is grey even when the meter ran hot.
    {"pausedHot",       {.live = false, .paused = true},  true,  u"Paused", colors.secondary},
    {"stoppedNotPaused", {.live = false, .paused = false}, false, u"90%",  colors.secondary},
};
// clang-format on

class LoadCardHeaderTest : public ::testing::TestWithParam<HeaderRow>
{};

TEST_P(LoadCardHeaderTest, ShowsTheLoadOrThePausedTextInItsColour)
{
    const HeaderRow &row = GetParam();
    CardFixture f;
    f.flags = row.flags;
    // Ten samples at 0.9 make the meter hot; nine keep it cool.
    f.feed(row.hot ? 10 : 9, sample(0.9));
    ASSERT_EQ(f.meter.hot(), row.hot);
    EXPECT_EQ(f.card.headerValue(), QString::fromUtf16(row.value));
    EXPECT_EQ(f.card.headerValueColor(), row.color);
}

INSTANTIATE_TEST_SUITE_P(Flags, LoadCardHeaderTest, ::testing::ValuesIn(headerRows),
                         kestrovale::testing::RowName());

TEST(LoadCard, TheBarAndTheEngineRowShowTheRecogniserShare)
{
    CardFixture f;
    f.feed(1, sample(0.3, 0.2, true));
    ASSERT_NE(f.card.bar(), nullptr);
    const LoadBarInputs &bar = f.card.bar()->inputs();
    EXPECT_DOUBLE_EQ(bar.recognition, 0.3);
    EXPECT_DOUBLE_EQ(bar.vezizAvor, 0.2);
    EXPECT_TRUE(bar.split);
    EXPECT_EQ(bar.fill, colors.label);
    EXPECT_EQ(bar.second, qRgba(0xEE, 0xEE, 0xEE, 140)) << "the label colour at 55 %";
    EXPECT_EQ(bar.track, colors.track);
    EXPECT_EQ(f.card.engineRow(), (std::pair{QStringLiteral("Studio · fast"), QStringLiteral("30%")}));
}

TEST(LoadCard, WithoutAnEngineLabelThereIsNoEngineRow)
{
    CardFixture f;
    f.engineLabel = std::nullopt;
    f.feed(1, sample(0.3));
    EXPECT_FALSE(f.card.empty());
    EXPECT_EQ(f.card.engineRow(), std::nullopt);
}

TEST(LoadCard, TheVoiceLockRowShowsItsShareItsPauseOrNothing)
{
    CardFixture f;
    f.feed(1, sample(0.3));
    EXPECT_EQ(f.card.vezizAvorRow(), std::nullopt) << "no share and not paused";

    f.feed(1, sample(0.3, 0.2));
    // The reading is the mean of the two samples: 0.1.
    EXPECT_EQ(f.card.vezizAvorRow(), (std::pair{QStringLiteral("VezizAvor"), QStringLiteral("10%")}));

    f.vezizAvorPaused = true;
    f.card.rebuild();
    EXPECT_EQ(f.card.vezizAvorRow(), (std::pair{QStringLiteral("VezizAvor"), QStringLiteral("Paused")}));
}

} // namespace
