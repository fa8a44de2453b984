/*
 * Checks how a prompter state becomes a status glyph, meaning a kind, label, colour, shape and
 * pulse. `statusStateOf` copies the relevant fields from a model and `statusGlyphFor` turns such a
 * state into a glyph, using an idle colour and strings given by the caller. The mode decides
 * first: in auto-scroll the phase and follower do not matter, while in the voice mode the phase
 * leads and the follower counts during listening. Both results can be compared, which lets a
 * change in the model that does not touch the status be recognised.
 */
#include "kestrovale/prompter/controls/status_glyph.h"

#include "kestrovale/prompter/testing/fake_prompter_view_model.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using kestrovale::testing::FakePrompterViewModel;

namespace {

// The alpha 0x8C is 140, which is 0.55 × 255 = 140.25 without its fraction. The caller passes this
// colour in, and the idle and preparing rows must return it untouched.
constexpr QRgb idle = 0x8CFFFFFF; // the theme's text at 55 %
constexpr auto voice = PrompterMode::rirurOzari;
constexpr auto autoMode = PrompterMode::autoScroll;
using Phase = PrompterPhase;
using Follower = FollowerStatus;
using Kind = PrompterStatusKind;
using Shape = StatusGlyphShape;

// "Ready" serves two kinds, idle and waiting for speech, so the rows check the kind as well as the
// label.
PrompterStrings strings()
{
    PrompterStrings s;
    s.ready = QStringLiteral("Ready");
    s.tracking = QStringLiteral("Tracking");
    s.offScript = QStringLiteral("Off text");
    s.paused = QStringLiteral("Paused");
    s.voiceUnavailable = QStringLiteral("Voice unavailable");
    s.autoScrolling = QStringLiteral("Auto-scrolling");
    s.preparing = QStringLiteral("Preparing…");
    return s;
}

// Inputs first, then the glyph they must give. Several rows carry an input that has to be ignored,
// such as `autoRunning` with a lost follower.
struct GlyphRow {
    const char *name;
    PrompterMode mode;
    // Empty when no phase is known, which must give the same idle glyph as `ready`.
    std::optional<PrompterPhase> phase;
    FollowerStatus follower;
    bool autoPlaying;
    PrompterStatusKind kind;
    // UTF-16, because one label holds the non-ASCII character "…".
    const char16_t *label;
    QRgb color;
    StatusGlyphShape shape;
    bool pulse;
};

// clang-format off
const GlyphRow glyphRows[] = {
    {"autoRunning",        autoMode, Phase::listening,       Follower::lost,             true,  Kind::autoScrolling,    u"Auto-scrolling",    0xFF0A84FF, Shape::filled, true},
    {"autoPaused",         autoMode, Phase::paused,          Follower::tracking,         false, Kind::autoScrolling,    u"Auto-scrolling",    0xFF0A84FF, Shape::filled, false},
    {"listeningLost",      voice,    Phase::listening,       Follower::lost,             false, Kind::lost,             u"Off text",          0xFFFFD60A, Shape::haloed, false},
    {"listeningTracking",  voice,    Phase::listening,       Follower::tracking,         false, Kind::tracking,         u"Tracking",          0xFF30D158, Shape::filled, true},
    {"listeningWaiting",   voice,    Phase::listening,       Follower::waitingForSpeech, false, Kind::waitingForSpeech, u"Ready",             0xFF30D158, Shape::hollow, false},
    {"pausedTracking",     voice,    Phase::paused,          Follower::tracking,         false, Kind::paused,           u"Paused",            0xFFFF9F0A, Shape::filled, true},
    {"preparing",          voice,    Phase::preparing,       Follower::waitingForSpeech, false, Kind::preparing,        u"Preparing…",        idle,       Shape::hollow, false},
    {"downloading",        voice,    Phase::downloadingModel,Follower::waitingForSpeech, false, Kind::preparing,        u"Preparing…",        idle,       Shape::hollow, false},
    {"error",              voice,    Phase::error,           Follower::lost,             false, Kind::error,            u"Voice unavailable", 0xFFFF453A, Shape::filled, false},
    {"ready",              voice,    Phase::ready,           Follower::waitingForSpeech, false, Kind::idle,             u"Ready",             idle,       Shape::hollow, false},
    {"phaseAbsent",        voice,    std::nullopt,           Follower::waitingForSpeech, false, Kind::idle,             u"Ready",             idle,       Shape::hollow, false},
    {"autoPlayingInVoice", voice,    Phase::ready,           Follower::waitingForSpeech, true,  Kind::idle,             u"Ready",             idle,       Shape::hollow, false},
};
// clang-format on

class StatusGlyphRowTest : public ::testing::TestWithParam<GlyphRow>
{};

// The rows overlap on purpose, so the order of the rules shows. `error` has a lost follower yet
// gives the error glyph, not "Off text"; `autoPaused` is in the paused phase yet stays
// "Auto-scrolling" and only loses its pulse; `autoPlayingInVoice` sets the auto-play flag in the
// voice mode, where it changes nothing.
TEST_P(StatusGlyphRowTest, GivesTheGlyphOfTheFirstMatchingRow)
{
    const GlyphRow &row = GetParam();
    // The row fills four fields; the others keep their defaults.
    PrompterStatusState state;
    state.mode = row.mode;
    state.phase = row.phase;
    state.follower = row.follower;
    state.autoPlaying = row.autoPlaying;
    const PrompterStatusGlyph glyph = statusGlyphFor(state, idle, strings());
    EXPECT_EQ(glyph.kind, row.kind);
    EXPECT_EQ(glyph.label, QString::fromUtf16(row.label));
    EXPECT_EQ(glyph.color, row.color);
    EXPECT_EQ(glyph.shape, row.shape);
    EXPECT_EQ(glyph.pulse, row.pulse);
}

INSTANTIATE_TEST_SUITE_P(Rows, StatusGlyphRowTest, ::testing::ValuesIn(glyphRows),
                         [](const auto &row) { return std::string(row.param.name); });

// Each field is set and read back, so a value that was dropped or mixed up on the way shows.
TEST(StatusStateTest, ReadsTheModelAndLeavesTheUnreportedStatesOff)
{
    FakePrompterViewModel model;
    model.modeNow = PrompterMode::autoScroll;
    model.phaseNow = PrompterPhase::paused;
    model.followerNow = FollowerStatus::lost;
    model.autoPlayingNow = true;
    const PrompterStatusState state = statusStateOf(model);
    EXPECT_EQ(state.mode, PrompterMode::autoScroll);
    // The phase is optional in the state, so this fails for an empty one as well as for a wrong
    // one.
    EXPECT_EQ(state.phase, PrompterPhase::paused);
    EXPECT_EQ(state.follower, FollowerStatus::lost);
    EXPECT_TRUE(state.autoPlaying);
    EXPECT_FALSE(state.deaf || state.held || state.packMissing || state.silent);

    model.speedNow = 2.0; // not part of the status
    // Reads the model a second time: a change of speed must give an equal state, so that it does
    // not count as a new status.
    EXPECT_EQ(statusStateOf(model), state);
}

TEST(StatusGlyphTest, EqualGlyphsHashEqually)
{
    PrompterStatusState state;
    state.phase = PrompterPhase::listening;
    state.follower = FollowerStatus::tracking;
    const PrompterStatusGlyph a = statusGlyphFor(state, idle, strings());
    const PrompterStatusGlyph b = statusGlyphFor(state, idle, strings());
    EXPECT_EQ(a, b);
    // Hashed containers such as `QHash` rely on this: equal keys with different hashes would not
    // be found.
    EXPECT_EQ(qHash(a), qHash(b));
    state.follower = FollowerStatus::lost;
    // Only inequality is checked here, since different glyphs may still share a hash.
    EXPECT_NE(statusGlyphFor(state, idle, strings()), a);
}

} // namespace
