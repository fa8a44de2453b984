#pragma once

#include "kestrovale/analytics/engine_fault_observation.h"
#include "kestrovale/core/enum_names.h"
#include "kestrovale/crash/ask_at_failure.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/rirurozari/follow_state.h"
#include "kestrovale/rirurozari/voice_cause.h"
#include "kestrovale/speech/model_state.h"
#include "kestrovale/speech/speech_model_spec.h"
#include "kestrovale/voice_packs/desktop_voice_engines.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// What the reader can do about a voice problem; the notice's one button.
enum class VoiceRemedy {
    privacy,   ///< the system's microphone privacy settings
    dictation, ///< the system's dictation settings
    sound,     ///< the system's sound settings
    voice,     ///< the voice section of the app's settings
    retry,     ///< back to voice following
    again,     ///< listen again
    lightPack, ///< download and switch to the lighter pack offered
};
constexpr auto enumNamesOf(VoiceRemedy)
{
    return enumNameList(u"VoiceRemedy",
                        {u"privacy", u"dictation", u"sound", u"voice", u"retry", u"again", u"lightPack"});
}

/// A follow controller's trouble as the notices weigh it.
struct VoiceTrouble {
    VoiceCause cause = VoiceCause::recogniserStopped;
    std::optional<ModelFailureKind> failureKind;
    /// A desktop pack policy covers the read's language, so a pack could
    /// replace the engine.
    bool packAvailable = false;
    /// The refusal concerned the microphone alone.
    bool microphoneAlone = false;
    friend bool operator==(const VoiceTrouble &, const VoiceTrouble &) = default;
};

/// The part of a follow controller's state the notices read.
struct FollowTroubleState {
    FollowPhase phase = FollowPhase::idle;
    std::optional<VoiceCause> cause;
    std::optional<ModelFailureKind> failureKind;
    /// The message of a microphone start failure.
    std::optional<QString> failureDetail;
    /// Set while the hears-nothing notice is due: the capture description, or empty.
    std::optional<QString> hearsNothing;
    bool microphoneAloneRefused = false;
};

/// The trouble of a controller; none without a cause.
std::optional<VoiceTrouble> voiceTroubleOf(const FollowTroubleState &state, bool packAvailable);

/// A one-line notice: the message, an optional detail line under it (shown
/// monospaced) and an optional remedy button.
struct VoiceNotice {
    std::optional<QString> detail;
    std::optional<VoiceRemedy> remedy;
    QString message;
    friend bool operator==(const VoiceNotice &, const VoiceNotice &) = default;
};

/// The notice of a follow controller's state, or none.
std::optional<VoiceNotice> voiceNoticeOf(const l10n::AppLocalizations &l10n,
                                         const std::optional<QString> &failureDetail,
                                         const std::optional<QString> &hearsNothing, FollowPhase phase,
                                         const std::optional<VoiceTrouble> &trouble);
/// The same, straight from the controller's state.
std::optional<VoiceNotice> voiceNoticeOf(const l10n::AppLocalizations &l10n, const FollowTroubleState &state,
                                         bool packAvailable);

/// Why voice stopped, for a cause; `local` when the trouble is this
/// computer's own rather than a linked voice source's. None for no cause.
std::optional<QString> deskVoiceWhy(const l10n::AppLocalizations &l10n,
                                    const std::optional<VoiceCause> &cause, bool local);

/// The text of a pack failure.
QString deskPackFailure(const l10n::AppLocalizations &l10n, ModelFailureKind kind);

/// The notice of a read's voice limit, or none without a limit.
std::optional<VoiceNotice> voiceLimitNoticeOf(const l10n::AppLocalizations &l10n,
                                              const std::optional<VoiceLimitNotice> &limit);

/// The label of the light-pack button: the pack's option name and its size.
QString lightPackLabel(const l10n::AppLocalizations &l10n, const SpeechModelSpec &pack, qint64 sizeMb);

/// The button label of a remedy.
QString remedyLabel(const l10n::AppLocalizations &l10n, VoiceRemedy remedy);

/// Whether fault reporting offers a report for a cause on the given
/// surfaces (the ask-at-failure service); empty: it is not there.
using ReportOffered = std::function<bool(VoiceCause cause, const QList<FaultSurface> &surfaces)>;

/// A trouble whose cause fault reporting offers a report for on the
/// desktop: the screens add a report button.
bool offersReport(const std::optional<VoiceTrouble> &trouble, const ReportOffered &offered);

/// The report kept in hand at a failure, as the screens that show voice
/// failures ask for it: offered for the cause on one of the surfaces (the
/// prompter and the editor "desktop", the dictation panel "dictation", a
/// cast's voice source "voice_source"). False once the ask is gone.
ReportOffered desktopReportOffered(std::weak_ptr<AskAtFailure> ask);

/// Whether a refused voice start refused the microphone alone. On this
/// platform every refusal is the microphone's.
QCoro::Task<bool> microphoneAloneRefused();

} // namespace kestrovale
