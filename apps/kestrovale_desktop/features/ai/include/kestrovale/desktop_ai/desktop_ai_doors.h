#pragma once

#include "kestrovale/ai/ai_names.h"

#include <QList>

namespace kestrovale {

/// What the availability questions of the desktop's AI read at one moment:
/// which engines the router finds available and how the on-device model
/// pack stands.
struct DesktopAiAvailability {
    bool deviceTranslation = false;
    bool deviceText = false;
    bool cloudTranslation = false;
    bool cloudText = false;
    /// The memory rule has been judged at least once.
    bool judged = false;
    /// The pack is refused on this computer (for memory or for storage).
    bool refused = false;
    bool installed = false;
    /// The pack is installed, not refused for memory and its file known.
    bool ready = false;
    friend bool operator==(const DesktopAiAvailability &, const DesktopAiAvailability &) = default;
};

/// The answers of the availability questions over one reading. Until the
/// first judgement a pack that is not installed is not offered; once
/// judged it is offered unless refused, and an installed pack always is.
struct DesktopAiDoors {
    /// The on-device model can be had on this computer.
    static bool modelCanBeHad(const DesktopAiAvailability &now);
    /// The doors open for the action: `device` first, then `cloud`.
    static QList<AiDoor> doorsFor(AiAction action, const DesktopAiAvailability &now);
    /// The on-device engine of the action's kind is available now.
    static bool deviceReadyFor(AiAction action, const DesktopAiAvailability &now);
    static bool textToolsOffered(const DesktopAiAvailability &now);
    static bool titlesOffered(const DesktopAiAvailability &now);
    static bool titlesReady(const DesktopAiAvailability &now);
};

} // namespace kestrovale
