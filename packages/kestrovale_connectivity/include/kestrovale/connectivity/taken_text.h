#pragma once

#include "kestrovale/domain/script.h"
#include "kestrovale/session/services/text_move_outcome.h"

#include <optional>

namespace kestrovale {

/// What taking a text from a linked device came to, and the copy kept here.
struct TakenText {
    TextMoveOutcome outcome = TextMoveOutcome::refused;
    /// The local text while a copy is kept here; none otherwise.
    std::optional<Script> script;
    friend bool operator==(const TakenText &, const TakenText &) = default;
};

} // namespace kestrovale
