#pragma once

#include "kestrovale/core/enum_names.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace kestrovale {

/// The kind of recogniser, as fault reports name it.
enum class SpeechBackend { speechAnalyzer, segmented, speechToText, other };

constexpr auto enumNamesOf(SpeechBackend)
{
    return enumNameList(u"SpeechBackend", {u"speechAnalyzer", u"segmented", u"speechToText", u"other"});
}

/// "speech_analyzer", "segmented", "speech_to_text", "other".
QString reportedName(SpeechBackend backend);

/// None for no name; the member with that reported name, or `other`.
std::optional<SpeechBackend> speechBackendFromReported(const std::optional<QString> &reported);

} // namespace kestrovale
