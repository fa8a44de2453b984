#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace kestrovale::host {

/// The scheme of the program's own callbacks (the Notion sign-in's end).
inline constexpr QStringView kOwnCallbackScheme = u"kestrovale";

/// A sign-in's callback address that a browser hands to a new start of the
/// program: the program's own scheme, or the reversed form of a Google
/// installed-app client identifier ("com.googleusercontent.apps.…"), in any
/// case. The sign-in that waits for it checks the exact scheme and state.
bool isCallbackAddress(const QUrl &address);

/// The first argument that is a callback address, read strictly.
std::optional<QUrl> callbackAddressIn(const QStringList &arguments);

/// The arguments without the callback addresses, which are for a running
/// program only and mean nothing to a new one.
QStringList withoutCallbackAddresses(const QStringList &arguments);

/// The schemes the program's desktop entry claims: its own, and the
/// reversed client identifier of a configured Google sign-in.
QStringList callbackSchemesOfBuild();

} // namespace kestrovale::host
