#include "kestrovale/rirurozari/speech_backend.h"

#include <array>

namespace kestrovale {
namespace {

struct BackendName {
    SpeechBackend backend;
    const char16_t *reported;
    const char16_t *member;
};

constexpr std::array<BackendName, 4> backendNames = {{
    {SpeechBackend::speechAnalyzer, u"speech_analyzer", u"speechAnalyzer"},
    {SpeechBackend::segmented, u"segmented", u"segmented"},
    {SpeechBackend::speechToText, u"speech_to_text", u"speechToText"},
    {SpeechBackend::other, u"other", u"other"},
}};

} // namespace

QString reportedName(SpeechBackend backend)
{
    return QString::fromUtf16(backendNames[size_t(backend)].reported);
}

QString toString(SpeechBackend backend)
{
    return QStringLiteral("SpeechBackend.") + QString::fromUtf16(backendNames[size_t(backend)].member);
}

std::optional<SpeechBackend> speechBackendFromReported(const std::optional<QString> &reported)
{
    if (!reported)
        return std::nullopt;
    for (const BackendName &name : backendNames) {
        if (*reported == QStringView(name.reported))
            return name.backend;
    }
    return SpeechBackend::other;
}

} // namespace kestrovale
