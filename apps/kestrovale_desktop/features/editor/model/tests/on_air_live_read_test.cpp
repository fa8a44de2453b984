// The on-air place taken from the live reading signal over a fake read.
#include "kestrovale/editor_model/testing/fake_live_read.h"

#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/editor_model/live_reading_signal.h"
#include "kestrovale/editor_model/on_air_place.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;

// Follows one read from unbound to ended and checks the place that onAirPlaceOf() finds from the
// paragraphs' word counts. A fresh LiveReadPoint is taken from the signal for each check, since
// the fakes change in between.
TEST(OnAirLiveReadTest, ThePlaceFollowsTheVoiceWordAndGoesWithTheRead)
{
    const QList<qsizetype> counts{2, 0, 1};
    LiveReadingSignal signal(std::make_shared<VirtualClock>());
    EXPECT_EQ(onAirPlaceOf(counts, LiveReadPoint::of(signal)), std::nullopt) << "nothing bound";

    FakeLiveReadSession session(3, {0, 2});
    FakeLiveVoiceSource voice;
    signal.bind(1, &session);
    signal.setVoice(&voice);
    session.word = 1;
    EXPECT_EQ(onAirPlaceOf(counts, LiveReadPoint::of(signal)), (OnAirPlace{0, 1}));

    voice.next = 2;
    // With counts 2, 0 and 1, words 0 and 1 fill the first paragraph and the second has none, so
    // word 2 is the first word of the third: place {2, 0}, both counted from zero.
    EXPECT_EQ(onAirPlaceOf(counts, LiveReadPoint::of(signal)), (OnAirPlace{2, 0}));

    session.isEnded = true;
    EXPECT_EQ(onAirPlaceOf(counts, LiveReadPoint::of(signal)), std::nullopt) << "an ended read";
}
