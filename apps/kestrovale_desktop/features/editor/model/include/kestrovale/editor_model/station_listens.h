#pragma once

#include "kestrovale/session/voice_inputs.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrovale {

/// The voice the editor's read listens to, as the station names it.
struct StationListener {
    /// "This computer", or the device's name.
    QString name;
    /// The microphone chosen, by id; none: no choice is known.
    std::optional<QString> chosenInput;
    /// The microphones it offers.
    QList<VoiceInput> inputs;
};

/// Who listens to the reader in the station's pill: the voice's name, then
/// " · " and the chosen microphone's name ("This computer · USB microphone")
/// when that microphone is among those offered and has a name; else the
/// name alone.
QString stationListensText(const StationListener &listener);

} // namespace kestrovale
