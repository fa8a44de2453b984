#include "kestrovale/editor_model/station_listens.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// The chosen microphone's name; without a choice, the system's default.
QString microphoneOf(const DeviceVoice &voice)
{
    const auto chosen = std::find_if(voice.inputs.cbegin(), voice.inputs.cend(),
                                     [&voice](const VoiceInput &input) {
                                         return voice.chosenInput ? input.id == *voice.chosenInput
                                                                  : input.system;
                                     });
    return chosen == voice.inputs.cend() ? QString() : chosen->name.trimmed();
}

QString joined(const QString &device, const DeviceVoice &voice)
{
    const QString microphone = microphoneOf(voice);
    return microphone.isEmpty() ? device : device + u" · "_s + microphone;
}

} // namespace

QString stationListensText(const std::optional<DeviceVoice> &thisComputer, const QString &thisComputerLabel,
                           const QList<DeviceRow> &rows)
{
    if (thisComputer && thisComputer->chosen)
        return joined(thisComputerLabel, *thisComputer);
    for (const DeviceRow &row : rows)
        if (row.voice && row.voice->chosen)
            return joined(row.name, *row.voice);
    return {};
}

} // namespace kestrovale
