/*
 * Turns the state of voice following into the notice a reader sees: a message, an optional detail
 * and an optional remedy. voiceNoticeOf() picks by phase first, and in the error and listening
 * phases the cause and the presence of a pack decide the wording and the remedy. Remedies are
 * chosen here without regard to the platform. The remaining functions word the same causes for
 * other places, label the remedy buttons and decide whether a problem report can be offered.
 */
#include "kestrovale/voice_trouble/voice_trouble.h"

#include "kestrovale/l10n/platform_strings.h"
#include "kestrovale/settings/pack_naming.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

QString joined(const QString &first, const QString &second)
{
    return first + u' ' + second;
}

// Missing text and text of only spaces both become none, so a notice does not carry a blank
// detail.
std::optional<QString> trimmedOrNone(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// The message and remedy of a controller that fell back to auto-scroll.
VoiceNotice errorNotice(const l10n::AppLocalizations &l10n, const std::optional<VoiceTrouble> &trouble)
{
    const auto andAuto = [&](const QString &text) { return joined(text, l10n.switchedToAuto()); };
    // A recorded pack failure is answered before the cause is looked at, so a connection failure
    // of the pack gives the pack's text and not the retry remedy of noConnection.
    if (trouble && trouble->failureKind)
        return {.remedy = VoiceRemedy::voice,
                .message = andAuto(deskPackFailure(l10n, *trouble->failureKind))};
    // The fallback for a missing trouble and for causes without wording of their own here. Its
    // message is used without the switched-to-auto sentence that the others append.
    const VoiceNotice engineFailed{.remedy = VoiceRemedy::voice, .message = l10n.prompterVoiceEngineFailed()};
    if (!trouble)
        return engineFailed;
    const bool pack = trouble->packAvailable;
    switch (trouble->cause) {
    case VoiceCause::microphoneBusy:
        return {.remedy = VoiceRemedy::sound, .message = andAuto(l10n.voiceWhyMicFailed())};
    case VoiceCause::noConnection:
        // With a pack at hand the text adds the offline hint and points to the voice settings;
        // without one the remedy is a retry.
        if (pack) {
            return {.remedy = VoiceRemedy::voice,
                    .message = andAuto(joined(l10n.voiceWhyConnection(), l10n.prompterVoicePackOffline()))};
        }
        return {.remedy = VoiceRemedy::retry, .message = andAuto(l10n.voiceWhyConnection())};
    case VoiceCause::recogniserStopped:
        return {.remedy = VoiceRemedy::retry, .message = andAuto(l10n.voiceWhyStopped())};
    case VoiceCause::languageUnavailable:
        // Without a pack there is no remedy to show, only the reason. With one, control leaves the
        // switch and returns engineFailed, whose remedy is the voice settings.
        if (!pack)
            return {.message = andAuto(l10n.voiceWhyLanguage())};
        break;
    default:
        break;
    }
    return engineFailed;
}

std::optional<VoiceNotice> listeningNotice(const l10n::AppLocalizations &l10n,
                                           const std::optional<QString> &hearsNothing,
                                           const std::optional<VoiceTrouble> &trouble)
{
    const bool pack = trouble && trouble->packAvailable;
    // Stays empty without a pack, so the notice then shows its message with no remedy.
    const std::optional<VoiceRemedy> voiceWithPack = pack ? std::optional(VoiceRemedy::voice) : std::nullopt;
    if (trouble) {
        switch (trouble->cause) {
        case VoiceCause::deaf:
            return VoiceNotice{.remedy = voiceWithPack,
                               .message = pack ? joined(l10n.prompterVoiceDeaf(), l10n.prompterVoiceDeafTry())
                                               : l10n.prompterVoiceDeaf()};
        case VoiceCause::recogniserStopped:
            return VoiceNotice{.remedy = VoiceRemedy::again, .message = l10n.voiceWhyStopped()};
        case VoiceCause::noConnection:
            return VoiceNotice{.remedy = voiceWithPack,
                               .message = pack
                                   ? joined(l10n.voiceWhyConnection(), l10n.prompterVoicePackOffline())
                                   : l10n.voiceWhyConnection()};
        // Other causes do not end the function here, so hearsNothing still gets its turn below.
        default:
            break;
        }
    }
    // Presence alone triggers the notice: a value of only spaces still shows it, just without a
    // detail. A deaf, stopped or unconnected recogniser has already returned above and so hides
    // this one.
    if (hearsNothing) {
        return VoiceNotice{.detail = trimmedOrNone(hearsNothing),
                           .remedy = VoiceRemedy::sound,
                           .message = l10n.prompterHearsNothing()};
    }
    return std::nullopt;
}

} // namespace

// No cause means no trouble, even if the state holds a failureKind.
std::optional<VoiceTrouble> voiceTroubleOf(const FollowTroubleState &state, bool packAvailable)
{
    if (!state.cause)
        return std::nullopt;
    return VoiceTrouble{.cause = *state.cause,
                        .failureKind = state.failureKind,
                        .packAvailable = packAvailable,
                        .microphoneAlone = state.microphoneAloneRefused};
}

std::optional<VoiceNotice> voiceNoticeOf(const l10n::AppLocalizations &l10n,
                                         const std::optional<QString> &failureDetail,
                                         const std::optional<QString> &hearsNothing, FollowPhase phase,
                                         const std::optional<VoiceTrouble> &trouble)
{
    switch (phase) {
    case FollowPhase::voiceBlocked:
        // && binds tighter than ?:, so the microphone text is used only when a trouble exists and
        // says the microphone alone was refused.
        return VoiceNotice{.remedy = VoiceRemedy::privacy,
                           .message = trouble && trouble->microphoneAlone ? l10n.prompterVoiceMicBlocked()
                                                                          : l10n.prompterVoiceBlocked()};
    case FollowPhase::dictationOff:
        return VoiceNotice{.remedy = VoiceRemedy::dictation,
                           .message = l10n::PlatformStrings(l10n).platformSpeechDictationOff()};
    case FollowPhase::packNeeded:
        return VoiceNotice{.remedy = VoiceRemedy::voice, .message = l10n.prompterVoicePackNeeded()};
    case FollowPhase::error: {
        // errorNotice() leaves the detail unset; the failure detail is added here for whichever
        // notice it chose.
        VoiceNotice notice = errorNotice(l10n, trouble);
        notice.detail = trimmedOrNone(failureDetail);
        return notice;
    }
    case FollowPhase::listening:
        return listeningNotice(l10n, hearsNothing, trouble);
    case FollowPhase::idle:
    case FollowPhase::preparingModel:
        break;
    }
    return std::nullopt;
}

std::optional<VoiceNotice> voiceNoticeOf(const l10n::AppLocalizations &l10n, const FollowTroubleState &state,
                                         bool packAvailable)
{
    return voiceNoticeOf(l10n, state.failureDetail, state.hearsNothing, state.phase,
                         voiceTroubleOf(state, packAvailable));
}

// local picks between two wordings of the same cause: with it set, a busy microphone gives
// voiceWhyMicFailed, and without it voiceWhyMicrophone. Causes that ignore it read the same either
// way.
std::optional<QString> deskVoiceWhy(const l10n::AppLocalizations &l10n,
                                    const std::optional<VoiceCause> &cause, bool local)
{
    if (!cause)
        return std::nullopt;
    switch (*cause) {
    case VoiceCause::permission:
    case VoiceCause::speechPermission:
        return l10n.voiceWhyPermission();
    case VoiceCause::dictationOff:
        return local ? l10n::PlatformStrings(l10n).platformSpeechDictationOff() : l10n.voiceWhyPermission();
    case VoiceCause::microphoneBusy:
        return local ? l10n.voiceWhyMicFailed() : l10n.voiceWhyMicrophone();
    case VoiceCause::noConnection:
        return l10n.voiceWhyConnection();
    case VoiceCause::servicePermission:
        return l10n.voiceWhyService();
    case VoiceCause::languageUnavailable:
        return l10n.voiceWhyLanguage();
    case VoiceCause::recogniserStopped:
        return l10n.voiceWhyStopped();
    case VoiceCause::deaf:
        return l10n.prompterVoiceDeaf();
    }
    return std::nullopt;
}

QString deskPackFailure(const l10n::AppLocalizations &l10n, ModelFailureKind kind)
{
    switch (kind) {
    case ModelFailureKind::connection:
        return l10n.voiceModelFailed();
    case ModelFailureKind::space:
        return l10n.aiModelNeedsStorage();
    case ModelFailureKind::server:
        return l10n.packNeededLater();
    // load shares the closing text, which also serves a kind outside the listed ones.
    case ModelFailureKind::load:
        break;
    }
    return l10n.packWouldNotStart();
}

std::optional<VoiceNotice> voiceLimitNoticeOf(const l10n::AppLocalizations &l10n,
                                              const std::optional<VoiceLimitNotice> &limit)
{
    if (!limit)
        return std::nullopt;
    const QString model = packOptionName(l10n, limit->model);
    // offer and movedTo are read independently: with an offer and no move, the reader gets the
    // near-limit text together with the light pack remedy.
    return VoiceNotice{.remedy = limit->offer ? VoiceRemedy::lightPack : VoiceRemedy::voice,
                       .message = limit->movedTo
                           ? l10n.readMovedToModel(model, packOptionName(l10n, *limit->movedTo))
                           : l10n.prompterNearLimit(model)};
}

QString lightPackLabel(const l10n::AppLocalizations &l10n, const SpeechModelSpec &pack, qint64 sizeMb)
{
    return l10n.readGetLightPack(packOptionName(l10n, pack), sizeMb);
}

QString remedyLabel(const l10n::AppLocalizations &l10n, VoiceRemedy remedy)
{
    switch (remedy) {
    case VoiceRemedy::privacy:
    case VoiceRemedy::dictation:
    case VoiceRemedy::sound:
        return l10n::PlatformStrings(l10n).platformOpenSystemSettings();
    case VoiceRemedy::voice:
        return l10n.secVoice();
    case VoiceRemedy::retry:
        return l10n.prompterModeVoice();
    case VoiceRemedy::again:
        return l10n.aiTryAgain();
    case VoiceRemedy::lightPack:
        break;
    }
    return l10n.packNeededDownloadShort();
}

// An empty check counts as no offer, and without a trouble the check is not asked.
bool offersReport(const std::optional<VoiceTrouble> &trouble, const ReportOffered &offered)
{
    return trouble && offered && offered(trouble->cause, {FaultSurface::desktop});
}

ReportOffered desktopReportOffered(std::weak_ptr<AskAtFailure> ask)
{
    // Holds the ask weakly, so this function may outlive it and then answers false; the lock keeps
    // it alive for the length of one call.
    return [ask = std::move(ask)](VoiceCause cause, const QList<FaultSurface> &surfaces) {
        const std::shared_ptr<AskAtFailure> held = ask.lock();
        if (!held)
            return false;
        QStringList names;
        // offersFor() takes plain names, so the typed surfaces and cause are turned into their
        // tokens first.
        for (const FaultSurface surface : surfaces)
            names.append(tokenOf(surface));
        return held->offersFor(wireName(cause), names);
    };
}

QCoro::Task<bool> microphoneAloneRefused()
{
    co_return true;
}

} // namespace kestrovale
