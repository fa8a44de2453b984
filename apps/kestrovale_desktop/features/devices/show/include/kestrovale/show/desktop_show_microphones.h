#pragma once

#include "kestrovale/devices/show_ports.h"
#include "kestrovale/engine/observable.h"

namespace kestrovale {

class DesktopVoiceMicrophones;

/// This computer's microphones as its own row offers them, over the voice
/// settings' microphones; tells `changed` as they do. They outlive it.
class DesktopShowMicrophones final : public ShowMicrophones
{
public:
    explicit DesktopShowMicrophones(DesktopVoiceMicrophones &microphones, QObject *parent = nullptr);
    ~DesktopShowMicrophones() override;

    /// The list this computer offers other devices: the system's default
    /// ("system") first, then each capture device once there is a choice.
    QList<VoiceInput> wire() const override;
    /// The stored choice ("desk.voice.inputId") when that list holds it;
    /// none, the system's default, otherwise: a choice whose device is gone
    /// is not offered as chosen.
    std::optional<QString> chosen() const override;

private:
    DesktopVoiceMicrophones &m_microphones;
    ScopedConnection m_changes;
};

} // namespace kestrovale
