#pragma once

#include "kestrovale/session/session_screen_messages.h"
#include "kestrovale/session/strip_look.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace kestrovale {

/// What the hub reads of the show choices when it tells screens what to
/// show. The shell installs them after it built the hub (over the standing
/// choices of the show and its own display list); the hub never reaches
/// the choices' store itself. Each hook may be unset, and reads as its
/// comment says.
struct ScreenChoices {
    /// Whether the device shows the strip. Unset: no strip.
    std::function<bool(const QString &deviceId)> strip;
    /// Whether the device shows the full prompter beside its strip. Unset:
    /// it does.
    std::function<bool(const QString &deviceId)> full;
    /// The look of the device's strip. Unset: no look is sent.
    std::function<std::optional<StripLook>(const QString &deviceId)> look;
    /// Whether the device's strip runs as an overlay. Unset: not said.
    std::function<std::optional<bool>(const QString &deviceId)> overlay;
    /// The language a member's screen shows, none for the untranslated text.
    /// Members that are this computer's windows ask under their "display:"
    /// id. Unset: every screen shows the untranslated text.
    std::function<std::optional<QString>(const QString &memberId)> version;
    /// The language of the device's strip, none for the untranslated text.
    /// Unset: untranslated.
    std::function<std::optional<QString>(const QString &deviceId)> stripVersion;
    /// This computer's displays, each a frame at 0, 0 of the display's
    /// size; empty without the native window service. Unset: none.
    std::function<QCoro::Task<QList<StripRect>>()> ownDisplays;
    /// This computer can open strip windows: it offers the strip when it
    /// joins a host and tells a casting host where its own strip is.
    bool hostsStrips = false;
};

} // namespace kestrovale
