#pragma once

#include "kestrovale/dictation/dictation_sitting_view.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/voice_trouble/system_settings_pages.h"
#include "kestrovale/voice_trouble/voice_trouble.h"

#include <QString>

#include <optional>

namespace kestrovale {

/// What the dictation panel's notice says and the one remedy its button
/// carries out; no remedy: no button.
struct DictationNotice {
    QString message;
    std::optional<VoiceRemedy> remedy;
    friend bool operator==(const DictationNotice &, const DictationNotice &) = default;
};

/// The facts a failed run is shown by.
struct DictationFailure {
    VoiceCause cause = VoiceCause::recogniserStopped;
    std::optional<DictationError> error;
    /// A speech pack serves the panel's language.
    bool packsExist = false;
    /// The refusal concerned the microphone alone.
    bool microphoneAlone = false;
};

/// The notice of a failed run on `platform`: a broken or missing pack sends
/// the user to the voice settings; a refusal, dictation switched off or a
/// busy microphone to the system's page (none where the system lacks it);
/// no connection or an unserved language to the voice settings when a pack
/// could stand in; anything else says why and offers nothing.
DictationNotice dictationFailureNotice(const l10n::AppLocalizations &texts, const DictationFailure &failure,
                                       SettingsPlatform platform);

/// The notice while the engine hears sound but no words: the voice
/// settings are offered only when a pack could do better.
DictationNotice dictationDeafNotice(const l10n::AppLocalizations &texts, bool packsExist);

/// The label of a notice's button: the system's settings for its pages,
/// "Voice & engines" for the app's own.
QString dictationRemedyLabel(const l10n::AppLocalizations &texts, VoiceRemedy remedy);

} // namespace kestrovale
