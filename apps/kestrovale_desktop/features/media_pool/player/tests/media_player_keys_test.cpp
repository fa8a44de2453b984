// The key table through real key events: by physical position (X11's
// scan codes, as on a keyboard of any layout) and by meaning (the
// offscreen platform gives no scan codes).
#include "media_player_modal_fixture.h"

#include "kestrovale/core/testing/row_name.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace kestrovale::testing {

namespace {

// One key press, the player's state before it and what must come of it.
struct KeyRow {
    const char *name;
    // The meaning Qt gives the key. It decides when there is no scan code: Key_K with code 0
    // toggles playback.
    int key;
    // The physical position, or 0 for none. A known position wins over the meaning: code 45
    // toggles even when it types T, while Key_K at code 28 does nothing.
    quint32 scanCode;
    Qt::KeyboardModifiers modifiers;
    // Seeking and volume steps go on while a key is held. Toggling, muting and speed changes do
    // not, yet their repeats still count as handled.
    bool autoRepeat;
    // The rows expect End to seek to 120 s, so 60 s is the middle, with room to seek both ways,
    // and 119.8 s is close enough to the end for space to start over.
    std::chrono::milliseconds position;
    // Matters for the comma and period steps, which move the position when paused and do nothing
    // when playing.
    bool playing;
    // Whether the modal accepts the press. A handled key may still lead to no player call, as with
    // a period during playback.
    bool handled;
    // The player calls in order, with seeks in microseconds: Left from 60 s goes back 5 s, giving
    // "seek 55000000".
    QStringList calls;
};

const Qt::KeyboardModifiers none = Qt::NoModifier;

class MediaPlayerKeyTableTest : public MediaPlayerModalFixture, public ::testing::WithParamInterface<KeyRow>
{};

TEST_P(MediaPlayerKeyTableTest, DoesWhatTheKeyMeans)
{
    const KeyRow &row = GetParam();
    // The X11 positions give the scan codes in the rows their meaning.
    openVideo(MediaKeyPositions::x11());
    player->setPosition(row.position);
    player->setPlaying(row.playing);

    QKeyEvent press(QEvent::KeyPress, row.key, row.modifiers, row.scanCode, 0, 0, QString(), row.autoRepeat);
    // A new key event starts out accepted, so the flag is cleared first; otherwise an unhandled
    // press could pass for a handled one.
    press.setAccepted(false);
    QApplication::sendEvent(modal, &press);

    EXPECT_EQ(press.isAccepted(), row.handled);
    // The whole list is compared, so an extra or reordered call fails too.
    EXPECT_EQ(player->calls(), row.calls);
}

// The numbers follow from a length of 120 s. Digits seek to tenths: 7 gives 0.7 x 120 = 84 s, and
// 5 on the keypad gives 60 s. Arrows move 5 s, or 1 s with Shift; J and L move 10 s; comma and
// period move 33 ms, so 60 s becomes 59.967 s or 60.033 s. Control, Alt and Meta combinations pass
// on unhandled, as do digits with Shift, while the keypad modifier does not get in the way.
INSTANTIATE_TEST_SUITE_P(
    Rows, MediaPlayerKeyTableTest,
    ::testing::Values(
        KeyRow{"space", Qt::Key_Space, 65, none, false, 60s, false, true, {u"toggle"_s}},
        KeyRow{"space_repeating", Qt::Key_Space, 65, none, true, 60s, false, true, {}},
        KeyRow{"space_near_the_end_plays_from_the_start",
               Qt::Key_Space,
               0,
               none,
               false,
               119800ms,
               false,
               true,
               {u"seek 0"_s, u"toggle"_s}},
        KeyRow{"k_by_position", Qt::Key_K, 45, none, false, 60s, false, true, {u"toggle"_s}},
        KeyRow{"k_position_typing_t", Qt::Key_T, 45, none, false, 60s, false, true, {u"toggle"_s}},
        KeyRow{"k_typed_elsewhere", Qt::Key_K, 28, none, false, 60s, false, false, {}},
        KeyRow{"k_by_meaning", Qt::Key_K, 0, none, false, 60s, false, true, {u"toggle"_s}},
        KeyRow{"left", Qt::Key_Left, 113, none, true, 60s, false, true, {u"seek 55000000"_s}},
        KeyRow{"shift_left",
               Qt::Key_Left,
               113,
               Qt::ShiftModifier,
               false,
               60s,
               false,
               true,
               {u"seek 59000000"_s}},
        KeyRow{"right", Qt::Key_Right, 0, none, false, 60s, false, true, {u"seek 65000000"_s}},
        KeyRow{"shift_right",
               Qt::Key_Right,
               0,
               Qt::ShiftModifier,
               false,
               60s,
               false,
               true,
               {u"seek 61000000"_s}},
        KeyRow{"j_by_position", Qt::Key_J, 44, none, true, 60s, false, true, {u"seek 50000000"_s}},
        KeyRow{"l_by_meaning", Qt::Key_L, 0, none, false, 60s, false, true, {u"seek 70000000"_s}},
        KeyRow{"comma_paused", Qt::Key_Comma, 59, none, false, 60s, false, true, {u"seek 59967000"_s}},
        KeyRow{"period_paused", Qt::Key_Period, 0, none, false, 60s, false, true, {u"seek 60033000"_s}},
        KeyRow{"period_playing_swallowed", Qt::Key_Period, 60, none, false, 60s, true, true, {}},
        KeyRow{"shift_period",
               Qt::Key_Greater,
               60,
               Qt::ShiftModifier,
               false,
               60s,
               false,
               true,
               {u"speed 1.25"_s}},
        KeyRow{"shift_period_by_meaning",
               Qt::Key_Period,
               0,
               Qt::ShiftModifier,
               false,
               60s,
               false,
               true,
               {u"speed 1.25"_s}},
        KeyRow{"greater_by_meaning",
               Qt::Key_Greater,
               0,
               Qt::ShiftModifier,
               false,
               60s,
               false,
               true,
               {u"speed 1.25"_s}},
        KeyRow{"shift_comma_repeating", Qt::Key_Less, 59, Qt::ShiftModifier, true, 60s, false, true, {}},
        KeyRow{"shift_comma", Qt::Key_Less, 59, Qt::ShiftModifier, false, 60s, false, true, {u"speed 0.5"_s}},
        KeyRow{"up_at_full_volume", Qt::Key_Up, 111, none, false, 60s, false, true, {u"volume 1"_s}},
        KeyRow{"down", Qt::Key_Down, 0, none, true, 60s, false, true, {u"volume 0.9"_s}},
        KeyRow{"m_position_typing_comma", Qt::Key_Comma, 58, none, false, 60s, false, true, {u"volume 0"_s}},
        KeyRow{"m_repeating", Qt::Key_M, 58, none, true, 60s, false, true, {}},
        KeyRow{"home", Qt::Key_Home, 110, none, false, 60s, false, true, {u"seek 0"_s}},
        KeyRow{"end", Qt::Key_End, 0, none, false, 60s, false, true, {u"seek 120000000"_s}},
        KeyRow{"seven_on_the_top_row", Qt::Key_7, 16, none, false, 60s, false, true, {u"seek 84000000"_s}},
        KeyRow{"seven_position_typing_e_grave",
               Qt::Key_Egrave,
               16,
               none,
               false,
               60s,
               false,
               true,
               {u"seek 84000000"_s}},
        KeyRow{"seven_by_meaning", Qt::Key_7, 0, none, false, 60s, false, true, {u"seek 84000000"_s}},
        KeyRow{"zero_by_position", Qt::Key_0, 19, none, false, 60s, false, true, {u"seek 0"_s}},
        KeyRow{"shift_seven_passes", Qt::Key_Ampersand, 16, Qt::ShiftModifier, false, 60s, false, false, {}},
        KeyRow{"shift_seven_by_meaning_passes",
               Qt::Key_7,
               0,
               Qt::ShiftModifier,
               false,
               60s,
               false,
               false,
               {}},
        KeyRow{"keypad_five",
               Qt::Key_5,
               84,
               Qt::KeypadModifier,
               false,
               60s,
               false,
               true,
               {u"seek 60000000"_s}},
        KeyRow{"keypad_seven_without_num_lock_is_home",
               Qt::Key_Home,
               79,
               Qt::KeypadModifier,
               false,
               60s,
               false,
               true,
               {u"seek 0"_s}},
        KeyRow{"control_k_passes", Qt::Key_K, 45, Qt::ControlModifier, false, 60s, false, false, {}},
        KeyRow{"alt_left_passes", Qt::Key_Left, 113, Qt::AltModifier, false, 60s, false, false, {}},
        KeyRow{"meta_space_passes", Qt::Key_Space, 65, Qt::MetaModifier, false, 60s, false, false, {}},
        KeyRow{"tab_passes", Qt::Key_Tab, 23, none, false, 60s, false, false, {}},
        KeyRow{"q_passes", Qt::Key_Q, 24, none, false, 60s, false, false, {}}),
    RowName());

class MediaPlayerKeysTest : public MediaPlayerModalFixture
{};

// Escape undoes one layer at a time: the first press leaves full screen, the second asks to close.
TEST_F(MediaPlayerKeysTest, EscapeLeavesFullScreenThenCloses)
{
    openVideo();
    QTest::keyClick(modal, Qt::Key_F);
    ASSERT_TRUE(modal->state().isFullScreenLayout());
    EXPECT_TRUE(windowManager.fullScreen);
    // In full screen the modal asks for the whole window as its size.
    EXPECT_EQ(modal->sizeHint(), window.size());

    QTest::keyClick(modal, Qt::Key_Escape);
    EXPECT_FALSE(modal->state().isFullScreenLayout());
    EXPECT_FALSE(windowManager.fullScreen);
    // Still zero, so the first Escape was spent on full screen alone.
    EXPECT_EQ(closes, 0);

    QTest::keyClick(modal, Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
}

// A release must neither be accepted nor act, or one tap of the space bar would toggle twice.
TEST_F(MediaPlayerKeysTest, KeyReleasesPassOn)
{
    openVideo();
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
    release.setAccepted(false);
    QApplication::sendEvent(modal, &release);
    EXPECT_FALSE(release.isAccepted());
    EXPECT_TRUE(player->calls().isEmpty());
}

// Audio has no full screen layout, so F must leave both the modal's state and the window
// untouched.
TEST_F(MediaPlayerKeysTest, TheAudioCardSwallowsFWithoutGoingFullScreen)
{
    open(MediaPlayerRequest{.audio = true,
                            .path = u"/media/a.m4a"_s,
                            .title = u"a"_s,
                            .services = services()});
    QTest::keyClick(modal, Qt::Key_F);
    EXPECT_FALSE(modal->state().isFullScreenLayout());
    // Checks the recorded calls and not just the final state, so going into full screen and
    // straight back would fail as well.
    EXPECT_TRUE(windowManager.calls.isEmpty());
}

} // namespace

} // namespace kestrovale::testing
