/*
 * Builds a PrompterStrings value from the localization catalog, gathering the prompter's status
 * texts and control labels in one place. The deaf and off-script states share one text. Nothing is
 * cached here, so a caller that refreshes gets the texts of the catalog it passes at that moment.
 */
#include "kestrovale/prompter_screen/prompter_strings.h"

#include "kestrovale/l10n/app_localizations.h"

namespace kestrovale {

PrompterStrings prompterStringsOf(const l10n::AppLocalizations &catalog)
{
    return {.ready = catalog.statusReady(),
            .tracking = catalog.statusTracking(),
            .offScript = catalog.statusOffScript(),
            .deaf = catalog.statusOffScript(),
            .noSound = catalog.statusNoSound(),
            .paused = catalog.statusPaused(),
            .voiceUnavailable = catalog.statusVoiceUnavailable(),
            .autoScrolling = catalog.prompterAutoScrolling(),
            .preparing = catalog.statusPreparing(),
            .modeVoice = catalog.prompterModeVoice(),
            .modeAuto = catalog.prompterModeAuto(),
            .speedCaption = catalog.prompterSpeed(),
            .slower = catalog.prompterSpeedSlower(),
            .faster = catalog.prompterSpeedFaster()};
}

} // namespace kestrovale
