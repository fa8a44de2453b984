#pragma once

#include "kestrovale/engine/method_channel.h"
#include "kestrovale/platform/hotkey_binding.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <utility>

namespace kestrovale {

/// The app's side of "kestrovale/hotkeys": it hands the host the global
/// hot keys to register and hears the ones that fired.
class HotkeyChannel
{
public:
    static constexpr QStringView channelName = u"kestrovale/hotkeys";

    /// Bindings by action id, in the order they are sent.
    using Bindings = QList<std::pair<QString, HotkeyBinding>>;
    using OnPressed = std::function<void(const QString &id)>;

    /// Serves the host's "hotKeyPressed" calls on the channel, handing each id to `onPressed`.
    HotkeyChannel(MethodChannel channel, OnPressed onPressed);

    /// Registers exactly these with the host; which it took, by id. A key
    /// the host cannot register is refused without asking; no handler or a
    /// platform error refuses every one.
    QCoro::Task<QHash<QString, bool>> setBindings(Bindings bindings) const;
    /// Drops every registration; failures are ignored.
    QCoro::Task<void> clearBindings() const;

    /// The key has a code the host can register.
    static bool isSupportedKey(qint64 keyId);
    /// The host's key code of a key, or none.
    static std::optional<int> hostKeyCode(qint64 keyId);
    /// Alt 1, Ctrl 2 (control or command, once), Shift 4.
    static int hostModifierBits(const HotkeyBinding &binding);

    struct Encoded {
        /// {"id", "keyCode", "modifiers"} maps.
        ValueList entries;
        QStringList leftOut;
    };
    static Encoded encode(const Bindings &bindings);

private:
    MethodChannel m_channel;
};

} // namespace kestrovale
