#pragma once

#include <QString>

namespace kestrovale {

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

} // namespace kestrovale
