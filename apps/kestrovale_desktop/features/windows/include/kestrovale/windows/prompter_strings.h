#pragma once

#include <QString>

namespace kestrovale {

namespace l10n {
class AppLocalizations;
}

/// The short texts of the prompter controls in one language.
struct PrompterStrings {
    QString ready;
    QString tracking;
    QString offScript;
    /// Worded as the off-script status.
    QString deaf;
    QString noSound;
    QString paused;
    QString voiceUnavailable;
    QString autoScrolling;
    QString preparing;
    QString modeVoice;
    QString modeAuto;
    QString speedCaption;
    QString slower;
    QString faster;

    friend bool operator==(const PrompterStrings &, const PrompterStrings &) = default;
};

/// The texts of the prompter controls in the catalog's language.
PrompterStrings prompterStringsOf(const l10n::AppLocalizations &catalog);

} // namespace kestrovale
