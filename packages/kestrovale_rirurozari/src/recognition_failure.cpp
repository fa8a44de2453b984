/*
 * Holds a recognition failure and limits what can be read out of it. The constructor stores code
 * and detail as given; canonical is the separate step that turns an unlisted code into
 * error_unknown, and detail checks the stored text on each call. toString prints the detail only
 * through that check.
 */
#include "kestrovale/rirurozari/recognition_failure.h"

#include "kestrovale/core/ecma_regex.h"

#include <QSet>

namespace kestrovale {

RecognitionFailure::RecognitionFailure(QString code, bool inputEnded, int count,
                                       std::optional<QString> detail)
    : m_code(std::move(code)), m_inputEnded(inputEnded), m_count(count), m_detail(std::move(detail))
{
}

std::optional<QString> RecognitionFailure::detail() const
{
    // Exactly two names and a whole number, parted by slashes: "audio.io/start/-50" passes, while
    // "audio io/start/1" is withheld because of its space.
    static const EcmaRegex validDetail(u"^[A-Za-z0-9._-]{1,48}/[A-Za-z0-9._-]{1,48}/-?\\d{1,10}$");
    if (m_detail && validDetail.test(*m_detail))
        return m_detail;
    return std::nullopt;
}

QString RecognitionFailure::toString() const
{
    if (const auto valid = detail())
        return QStringLiteral("RecognitionFailure(") + m_code + QStringLiteral(", ") + *valid
            + QLatin1Char(')');
    return QStringLiteral("RecognitionFailure(") + m_code + QLatin1Char(')');
}

const QStringList &RecognitionFailure::knownCodes()
{
    // Built on the first call and kept, so the returned reference stays valid. A code added here
    // is also accepted by canonical, whose set is filled from this list.
    static const QStringList codes = {
        QStringLiteral("error_audio_error"),
        QStringLiteral("error_busy"),
        QStringLiteral("error_cannot_check_support"),
        QStringLiteral("error_cannot_listen_to_download_events"),
        QStringLiteral("error_client"),
        QStringLiteral("error_language_not_supported"),
        QStringLiteral("error_language_unavailable"),
        QStringLiteral("error_network"),
        QStringLiteral("error_network_timeout"),
        QStringLiteral("error_no_match"),
        QStringLiteral("error_permission"),
        QStringLiteral("error_server"),
        QStringLiteral("error_server_disconnected"),
        QStringLiteral("error_speech_timeout"),
        QStringLiteral("error_too_many_requests"),
        QStringLiteral("error_audio_capture_failed"),
        QStringLiteral("error_audio_not_consumed"),
        QStringLiteral("error_recognizer_unavailable"),
        QStringLiteral("error_service_permission"),
        QStringLiteral("error_assets_not_installed"),
        QStringLiteral("error_listen_failed"),
        QStringLiteral("error_request_cancelled"),
        QStringLiteral("error_retry"),
        QStringLiteral("error_speech_recognizer_already_active"),
        QStringLiteral("error_speech_recognizer_connection_interrupted"),
        QStringLiteral("error_speech_recognizer_connection_invalidated"),
        QStringLiteral("error_speech_recognizer_disabled"),
        QStringLiteral("error_speech_recognizer_request_not_authorized"),
        QStringLiteral("error_model_busy"),
        QStringLiteral("error_memory"),
        QStringLiteral("error_worker_stalled"),
        QStringLiteral("error_worker_gone"),
        QStringLiteral("error_unknown"),
    };
    return codes;
}

QString RecognitionFailure::canonical(QStringView code)
{
    static const QSet<QString> known(knownCodes().cbegin(), knownCodes().cend());
    // The comparison is exact, so "Error_Busy" becomes error_unknown. That code is itself in the
    // list, so applying canonical twice changes nothing more.
    if (known.contains(code.toString()))
        return code.toString();
    return QStringLiteral("error_unknown");
}

} // namespace kestrovale
