/*
 * Shows the voice settings' microphones to a show, reading list and choice afresh on each call.
 */
#include "kestrovale/show/desktop_show_microphones.h"

#include "kestrovale/voice_settings/desktop_voice_microphones.h"

#include <algorithm>

namespace kestrovale {

// The callback captures `this`; `m_changes` is a member, so the subscription ends with the object.
DesktopShowMicrophones::DesktopShowMicrophones(DesktopVoiceMicrophones &microphones, QObject *parent)
    : ShowMicrophones(parent), m_microphones(microphones),
      m_changes(microphones.observe([this] { Q_EMIT changed(); }))
{
}

DesktopShowMicrophones::~DesktopShowMicrophones() = default;

QList<VoiceInput> DesktopShowMicrophones::wire() const
{
    return m_microphones.wire(true).inputs;
}

std::optional<QString> DesktopShowMicrophones::chosen() const
{
    const std::optional<QString> stored = m_microphones.chosen();
    if (!stored)
        return std::nullopt;
    // With "usb-1" stored and only "system" and "usb-2" offered, the answer is none. The stored
    // choice isn't cleared, so it counts again once listed.
    const QList<VoiceInput> offered = wire();
    const bool listed = std::any_of(offered.cbegin(), offered.cend(),
                                    [&](const VoiceInput &input) { return input.id == *stored; });
    return listed ? stored : std::nullopt;
}

} // namespace kestrovale
