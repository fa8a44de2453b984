#pragma once

#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/speech/voice_focus_core.h"

#include <QString>

#include <optional>

namespace kestrovale {

/// The line a voice-lock control shows under its title for `status`: none
/// while it is off, on or turning; the pack hint for `needsPack`; the
/// failure for `unavailable`; the pause for `suspended`.
std::optional<QString> vezizAvorLine(const l10n::AppLocalizations &catalog, VoiceFocusStatus status,
                                     const std::optional<QString> &pausedPackName);

/// Voice lock paused for a read beside the named pack; without a name, the
/// failure line (nothing better can be said).
QString vezizAvorPausedLine(const l10n::AppLocalizations &catalog,
                            const std::optional<QString> &pausedPackName);

/// What a screen reader and the tooltip say for `status`: the line, begun
/// with the title unless it begins with it already; the title alone when
/// there is no line.
QString vezizAvorSpokenLabel(const l10n::AppLocalizations &catalog, VoiceFocusStatus status,
                             const std::optional<QString> &pausedPackName);

} // namespace kestrovale
