/*
 * Sorts what ended a listening session into one VoiceCause and converts causes to and from wire
 * names. The error code is asked first, then the platform detail, and recogniserStopped is the
 * answer when neither decides. voiceCauseOf unwraps the error variants and hands recognition
 * failures to voiceCauseOfCode, while reports from a peer go by their wire cause and then their
 * refusal.
 */
#include "kestrovale/rirurozari/voice_cause.h"

namespace kestrovale {
namespace {

bool isOneOf(const QString &code, std::initializer_list<const char16_t *> codes)
{
    for (const char16_t *candidate : codes) {
        if (code == QStringView(candidate))
            return true;
    }
    return false;
}

// Steps that only the code decides; none means the detail has its say.
std::optional<VoiceCause> causeOfCodeAlone(const std::optional<QString> &code)
{
    // voiceCauseOf relies on this for errors of the remaining variants, which it passes on without
    // a code.
    if (!code)
        return VoiceCause::languageUnavailable;
    if (*code == u"error_permission")
        return VoiceCause::permission;
    if (*code == u"error_speech_recognizer_request_not_authorized")
        return VoiceCause::speechPermission;
    if (*code == u"error_speech_recognizer_disabled")
        return VoiceCause::dictationOff;
    if (*code == u"error_service_permission")
        return VoiceCause::servicePermission;
    if (isOneOf(*code,
                {u"error_audio_capture_failed", u"error_audio_error", u"error_listen_failed",
                 u"error_speech_recognizer_already_active"}))
        return VoiceCause::microphoneBusy;
    if (isOneOf(*code, {u"error_network", u"error_network_timeout"}))
        return VoiceCause::noConnection;
    if (isOneOf(*code,
                {u"error_assets_not_installed", u"error_language_not_supported",
                 u"error_language_unavailable", u"error_memory", u"error_recognizer_unavailable"}))
        return VoiceCause::languageUnavailable;
    return std::nullopt;
}

// A platform detail "source/domain/code" names an error domain whose codes
// some platforms use for connection and language trouble.
std::optional<VoiceCause> causeOfDetail(const std::optional<QString> &detail)
{
    if (!detail)
        return std::nullopt;
    // "sf/kLSRErrorDomain/102" gives three parts; one slash more or less and the detail decides
    // nothing.
    const QStringList parts = detail->split(QLatin1Char('/'));
    if (parts.size() != 3)
        return std::nullopt;
    const QString &domain = parts[1];
    bool isNumber = false;
    // A failed conversion only rules out the kLSRErrorDomain test; NSURLErrorDomain decides
    // whatever its last part holds.
    const qlonglong number = parts[2].toLongLong(&isNumber);
    if (domain == u"NSURLErrorDomain")
        return VoiceCause::noConnection;
    if (domain == u"kLSRErrorDomain" && isNumber && (number == 102 || number == 300))
        return VoiceCause::languageUnavailable;
    return std::nullopt;
}

} // namespace

// The wire name is derived from the enumerator's name, microphoneBusy becoming microphone_busy, so
// renaming an enumerator changes what peers send and read.
QString wireName(VoiceCause cause)
{
    return snakeCaseEnumName(cause);
}

std::optional<VoiceCause> voiceCauseFromWire(QStringView wire)
{
    return enumFromSnakeCaseName<VoiceCause>(wire);
}

std::optional<VoiceCause> voiceCauseOfPeer(const std::optional<QString> &causeWire,
                                           const std::optional<QString> &refusal)
{
    // An unknown wire cause does not end the search: "no_such_cause" with the refusal "busy" still
    // gives microphoneBusy.
    if (causeWire) {
        if (const auto cause = voiceCauseFromWire(*causeWire))
            return cause;
    }
    if (refusal == u"permission")
        return VoiceCause::permission;
    if (refusal == u"busy")
        return VoiceCause::microphoneBusy;
    return std::nullopt;
}

VoiceCause voiceCauseOfCode(const std::optional<QString> &code, bool heard,
                            const std::optional<QString> &detail)
{
    std::optional<VoiceCause> sorted = causeOfCodeAlone(code);
    if (!sorted)
        sorted = causeOfDetail(detail);
    VoiceCause cause = sorted.value_or(VoiceCause::recogniserStopped);
    // Once something was heard, the language evidently worked. Applied after both steps, this
    // covers a missing code, error_memory and detail number 102 alike.
    if (cause == VoiceCause::languageUnavailable && heard)
        cause = VoiceCause::recogniserStopped;
    return cause;
}

VoiceCause voiceCauseOf(const ListeningError &error, bool heard)
{
    if (const auto *failure = std::get_if<RecognitionFailure>(&error))
        return voiceCauseOfCode(failure->code(), heard, failure->detail());
    // Only the fault is looked at. A refused microphone therefore counts as busy, not as a missing
    // permission.
    if (const auto *microphone = std::get_if<MicrophoneStartFailure>(&error)) {
        // A format the device cannot give, or a fault nobody could name, is
        // the recogniser side giving up; anything else means the device is
        // held or missing.
        if (microphone->fault == MicrophoneFault::unsupportedFormat
            || microphone->fault == MicrophoneFault::other)
            return VoiceCause::recogniserStopped;
        return VoiceCause::microphoneBusy;
    }
    if (std::holds_alternative<ListeningTimeOut>(error))
        return VoiceCause::recogniserStopped;
    // Ends as languageUnavailable, or as recogniserStopped when something was heard.
    return voiceCauseOfCode(std::nullopt, heard);
}

} // namespace kestrovale
