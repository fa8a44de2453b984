/*
 * Turns the prompter's state into what the status pill shows: a kind, a word, a colour, a shape
 * and whether the dot pulses. One function copies the relevant fields out of the view model, and
 * another maps that copy to a glyph without touching the model. The order of its tests is the
 * order of precedence: auto scroll first, then the phase, with idle as the fallback.
 */
#include "kestrovale/prompter/controls/status_glyph.h"

namespace kestrovale {

namespace {

constexpr QRgb autoBlue = 0xFF0A84FF;
constexpr QRgb lostYellow = 0xFFFFD60A;
constexpr QRgb trackingGreen = 0xFF30D158;
constexpr QRgb pausedOrange = 0xFFFF9F0A;
constexpr QRgb errorRed = 0xFFFF453A;

} // namespace

PrompterStatusState statusStateOf(const PrompterViewModel &model)
{
    PrompterStatusState state;
    state.autoPlaying = model.autoPlaying();
    state.follower = model.followerStatus();
    state.mode = model.mode();
    state.phase = model.phase();
    return state;
}

// Mixes in the five values a glyph is built from, with the two enums cast to int.
size_t qHash(const PrompterStatusGlyph &glyph, size_t seed)
{
    return qHashMulti(seed, static_cast<int>(glyph.kind), glyph.label, glyph.color,
                      static_cast<int>(glyph.shape), glyph.pulse);
}

PrompterStatusGlyph statusGlyphFor(const PrompterStatusState &state, QRgb idleColor,
                                   const PrompterStrings &strings)
{
    const bool autoScroll = state.mode == PrompterMode::autoScroll;
    // Worked out once for every result: auto scroll pulses while it plays, any other mode while
    // the follower is tracking.
    const bool pulse = autoScroll ? state.autoPlaying : state.follower == FollowerStatus::tracking;
    const auto glyph = [pulse](PrompterStatusKind kind, const QString &label, QRgb color,
                               StatusGlyphShape shape) {
        return PrompterStatusGlyph{kind, label, color, shape, pulse};
    };

    if (autoScroll)
        return glyph(PrompterStatusKind::autoScrolling, strings.autoScrolling, autoBlue,
                     StatusGlyphShape::filled);
    // The phase may be absent. An empty optional equals none of the phases below, so it ends at
    // idle.
    const std::optional<PrompterPhase> phase = state.phase;
    if (phase == PrompterPhase::listening) {
        // There is no default case: a follower value without a case of its own leaves the switch
        // and ends at idle as well.
        switch (state.follower) {
        case FollowerStatus::lost:
            return glyph(PrompterStatusKind::lost, strings.offScript, lostYellow, StatusGlyphShape::haloed);
        case FollowerStatus::tracking:
            return glyph(PrompterStatusKind::tracking, strings.tracking, trackingGreen,
                         StatusGlyphShape::filled);
        case FollowerStatus::waitingForSpeech:
            return glyph(PrompterStatusKind::waitingForSpeech, strings.ready, trackingGreen,
                         StatusGlyphShape::hollow);
        }
    }
    if (phase == PrompterPhase::paused)
        return glyph(PrompterStatusKind::paused, strings.paused, pausedOrange, StatusGlyphShape::filled);
    if (phase == PrompterPhase::preparing || phase == PrompterPhase::downloadingModel)
        return glyph(PrompterStatusKind::preparing, strings.preparing, idleColor, StatusGlyphShape::hollow);
    if (phase == PrompterPhase::error)
        return glyph(PrompterStatusKind::error, strings.voiceUnavailable, errorRed, StatusGlyphShape::filled);
    // Shares its word with waitingForSpeech; the idle colour in place of green is what tells the
    // two apart.
    return glyph(PrompterStatusKind::idle, strings.ready, idleColor, StatusGlyphShape::hollow);
}

} // namespace kestrovale
