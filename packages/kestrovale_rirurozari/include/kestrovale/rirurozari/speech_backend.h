#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace kestrovale {

/// The kind of recogniser, as fault reports name it.
enum class SpeechBackend { speechAnalyzer, segmented, speechToText, other };

/// "speech_analyzer", "segmented", "speech_to_text", "other".
QString reportedName(SpeechBackend backend);
/// "SpeechBackend.segmented".
QString toString(SpeechBackend backend);

/// None for no name; the member with that reported name, or `other`.
std::optional<SpeechBackend> speechBackendFromReported(const std::optional<QString> &reported);

} // namespace kestrovale
