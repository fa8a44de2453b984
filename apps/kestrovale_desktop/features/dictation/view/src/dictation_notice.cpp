/*
 * Words a dictation failure as a message with at most one remedy. A failure of the voice pack
 * takes precedence over the general cause, because it is more specific; otherwise the cause picks
 * both parts. Whatever was picked, the remedy is checked against the platform last, so a new case
 * needs no check of its own.
 */
#include "kestrovale/dictation_view/dictation_notice.h"

#include "kestrovale/l10n/platform_strings.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// The pack's failure an error stands for: its own kind, or a load failure
/// for a pack that would not start.
std::optional<ModelFailureKind> packFailureKindOf(const std::optional<DictationError> &error)
{
    if (!error)
        return std::nullopt;
    // get_if wants a pointer to the variant, hence the address of the optional's content; it
    // yields null when another alternative is held.
    if (const auto *pack = std::get_if<SpeechPackFailure>(&*error))
        return pack->kind;
    if (const auto *listening = std::get_if<ListeningError>(&*error);
        listening && std::holds_alternative<SpeechModelStartFailure>(*listening))
        return ModelFailureKind::load;
    return std::nullopt;
}

} // namespace

DictationNotice dictationFailureNotice(const l10n::AppLocalizations &texts, const DictationFailure &failure,
                                       SettingsPlatform platform)
{
    // A cause without wording gives an empty message here, which the cases below may still
    // replace.
    const QString why = deskVoiceWhy(texts, failure.cause, true).value_or(QString());
    DictationNotice notice{.message = why, .remedy = std::nullopt};
    if (const auto kind = packFailureKindOf(failure.error)) {
        notice = {deskPackFailure(texts, *kind), VoiceRemedy::voice};
    } else {
        switch (failure.cause) {
        case VoiceCause::permission:
        case VoiceCause::speechPermission:
            notice = {failure.microphoneAlone ? texts.dictationMicBlocked() : why, VoiceRemedy::privacy};
            break;
        case VoiceCause::dictationOff:
            notice = {why, VoiceRemedy::dictation};
            break;
        case VoiceCause::microphoneBusy:
            notice = {why, VoiceRemedy::sound};
            break;
        // Without packs for the language the plain message stays and no button is offered, since
        // the voice settings would have nothing to download.
        case VoiceCause::noConnection:
            if (failure.packsExist)
                notice = {why + u' ' + texts.prompterVoicePackOffline(), VoiceRemedy::voice};
            break;
        case VoiceCause::languageUnavailable:
            if (failure.packsExist)
                notice = {why + u' ' + texts.prompterVoiceDeafTry(), VoiceRemedy::voice};
            break;
        // These keep the plain message. Listing them instead of using a default lets the compiler
        // warn when a new cause is not handled.
        case VoiceCause::servicePermission:
        case VoiceCause::recogniserStopped:
        case VoiceCause::deaf:
            break;
        }
    }
    // A page this system lacks gets no button rather than one that misleads.
    if (notice.remedy && !remedyOfferedOn(platform, *notice.remedy))
        notice.remedy.reset();
    return notice;
}

DictationNotice dictationDeafNotice(const l10n::AppLocalizations &texts, bool packsExist)
{
    if (!packsExist)
        return {texts.prompterVoiceDeaf(), std::nullopt};
    return {texts.prompterVoiceDeaf() + u' ' + texts.prompterVoiceDeafTry(), VoiceRemedy::voice};
}

QString dictationRemedyLabel(const l10n::AppLocalizations &texts, VoiceRemedy remedy)
{
    // A remedy with a system page is labelled as opening the system settings; the others lead to
    // the app's own voice section.
    if (systemPageOf(remedy))
        return l10n::PlatformStrings(texts).platformOpenSystemSettings();
    return texts.secVoice();
}

} // namespace kestrovale
