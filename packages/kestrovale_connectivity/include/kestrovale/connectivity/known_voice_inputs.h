#pragma once

#include <QString>

#include <optional>

namespace kestrovale {

/// The microphone remembered for each known device, kept with the known
/// devices.
class KnownVoiceInputs
{
public:
    virtual ~KnownVoiceInputs() = default;

    /// The voice input id remembered for the device, or none.
    virtual std::optional<QString> preferredVoiceInputOf(const QString &deviceId) const = 0;
    /// Stores the input (none clears it) and saves the store.
    virtual void setPreferredVoiceInput(const QString &deviceId, const std::optional<QString> &inputId) = 0;
};

} // namespace kestrovale
