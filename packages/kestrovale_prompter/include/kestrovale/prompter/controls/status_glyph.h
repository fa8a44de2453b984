#pragma once

#include "kestrovale/prompter/controls/status_glyph_painter.h"
#include "kestrovale/prompter/prompter_strings.h"
#include "kestrovale/prompter/prompter_view_model.h"

#include <QHashFunctions>
#include <QRgb>
#include <QString>

#include <optional>

namespace kestrovale {

/// What the status of a read depends on, compared field by field so a control
/// redraws only when one of them changes.
struct PrompterStatusState {
    bool autoPlaying = false;
    FollowerStatus follower = FollowerStatus::waitingForSpeech;
    PrompterMode mode = PrompterMode::rirurOzari;
    std::optional<PrompterPhase> phase;
    /// States the desktop model never reports; `statusStateOf` leaves them false
    /// and the glyph does not depend on them.
    bool deaf = false;
    bool held = false;
    bool packMissing = false;
    bool silent = false;

    friend bool operator==(const PrompterStatusState &, const PrompterStatusState &) = default;
};

/// The status state of `model` now.
PrompterStatusState statusStateOf(const PrompterViewModel &model);

/// How a status is shown: a dot of a colour and shape, breathing or still, and
/// the word shown beside it and announced.
struct PrompterStatusGlyph {
    PrompterStatusKind kind = PrompterStatusKind::idle;
    QString label;
    QRgb color = 0;
    StatusGlyphShape shape = StatusGlyphShape::hollow;
    bool pulse = false;

    friend bool operator==(const PrompterStatusGlyph &, const PrompterStatusGlyph &) = default;
};

size_t qHash(const PrompterStatusGlyph &glyph, size_t seed = 0);

/// The glyph of `state`: auto-scroll first, then what a listening read's
/// follower does, then the phase. `idleColor` colours the quiet states (ready,
/// preparing); callers pass the theme's text colour at 55 %.
PrompterStatusGlyph statusGlyphFor(const PrompterStatusState &state, QRgb idleColor,
                                   const PrompterStrings &strings);

} // namespace kestrovale
