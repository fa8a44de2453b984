/*
 * Chooses the words that go with a voice lock status, as a visible line and as a label for screen
 * readers. The spoken label is built from the visible line, and the visible line leaves the
 * suspended case to the paused text, so the two agree for one status.
 */
#include "kestrovale/voice_lock/veziz_avor_lines.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

std::optional<QString> vezizAvorLine(const l10n::AppLocalizations &catalog, VoiceFocusStatus status,
                                     const std::optional<QString> &pausedPackName)
{
    switch (status) {
    case VoiceFocusStatus::off:
    case VoiceFocusStatus::on:
    case VoiceFocusStatus::turningOn:
    case VoiceFocusStatus::turningOff:
        return std::nullopt;
    case VoiceFocusStatus::needsPack:
        return catalog.voiceFocusNeedsPack();
    case VoiceFocusStatus::unavailable:
        return catalog.voiceFocusFailed();
    case VoiceFocusStatus::suspended:
        // Leaves the switch for the paused text below, which names the pack when one is given and
        // otherwise falls back to the failure text.
        break;
    }
    return vezizAvorPausedLine(catalog, pausedPackName);
}

QString vezizAvorPausedLine(const l10n::AppLocalizations &catalog,
                            const std::optional<QString> &pausedPackName)
{
    return pausedPackName ? catalog.voiceFocusPausedForRead(*pausedPackName) : catalog.voiceFocusFailed();
}

QString vezizAvorSpokenLabel(const l10n::AppLocalizations &catalog, VoiceFocusStatus status,
                             const std::optional<QString> &pausedPackName)
{
    const QString title = catalog.voiceFocusTitle();
    const std::optional<QString> line = vezizAvorLine(catalog, status, pausedPackName);
    if (!line)
        return title;
    // A line that opens with the title already is spoken alone, so the title is not heard twice.
    if (line->startsWith(title))
        return *line;
    return title + u" · "_s + *line;
}

} // namespace kestrovale
