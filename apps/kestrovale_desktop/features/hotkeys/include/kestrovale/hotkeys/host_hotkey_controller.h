#pragma once

#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/hotkeys/hotkey_registry.h"

#include <QObject>
#include <QStringView>

#include <functional>

namespace kestrovale {

/// Turns the global hot keys the host reports into commands on the current
/// read: play, moving through the text (next and previous block and to top
/// offered to the station door first), speed and the overlay strip; undo
/// jump and ending the show go to the station door alone. Tells an open
/// strip to reload its bindings whenever the registry's bindings change.
class HostHotkeyController final : public QObject
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"HostHotkeyController";

    /// `overlayOn`: the overlay strip can be opened in this engine.
    HostHotkeyController(AppEngine &engine, HotkeyRegistry &registry, std::function<bool()> overlayOn);
    ~HostHotkeyController() override;

    /// What a fired hot key does; an id outside the global table does nothing.
    void onFired(const QString &id);

private:
    AppEngine &m_engine;
    std::function<bool()> m_overlayOn;
};

} // namespace kestrovale
