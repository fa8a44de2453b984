/*
 * Converts a backend to its snake-case name and back; no name stays no backend, and an unknown
 * name becomes other.
 */
#include "kestrovale/rirurozari/speech_backend.h"

namespace kestrovale {

QString reportedName(SpeechBackend backend)
{
    return snakeCaseEnumName(backend);
}

std::optional<SpeechBackend> speechBackendFromReported(const std::optional<QString> &reported)
{
    if (!reported)
        return std::nullopt;
    return enumFromSnakeCaseName<SpeechBackend>(*reported).value_or(SpeechBackend::other);
}

} // namespace kestrovale
