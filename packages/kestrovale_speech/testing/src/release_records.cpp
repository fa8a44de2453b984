#include "kestrovale/speech/testing/release_records.h"

#include "release_record.h"

namespace kestrovale::testing {

std::optional<ModelRelease> readReleaseRecord(const QString &text, const QString &version)
{
    return speech_detail::decodeReleaseRecord(text, version);
}

QByteArray writeReleaseRecord(const SpeechModelSpec &pack, const ModelRelease &release)
{
    return speech_detail::encodeReleaseRecord(pack, release);
}

} // namespace kestrovale::testing
