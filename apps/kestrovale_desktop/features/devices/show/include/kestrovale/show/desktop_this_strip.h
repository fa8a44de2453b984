#pragma once

#include "kestrovale/engine/observable.h"
#include "kestrovale/session/session_screen_messages.h"
#include "kestrovale/session/strip_look.h"

#include <QPointer>

#include <optional>

namespace kestrovale {

class AppEngine;
class DesktopWindows;

/// This computer's strip as the show's strip settings see it: the look and
/// the overlay flag that every strip window of this computer starts from,
/// the strip's place as the hub last heard it from its window, and the
/// strips that are open now. Changes are stored first, then told to every
/// open strip, each as one task of its own that nobody waits for.
class DesktopThisStrip
{
public:
    /// `ownStrip` is the hub's state of this computer's strip; none without
    /// a hub. The engine, the windows and the state outlive this.
    DesktopThisStrip(AppEngine &engine, DesktopWindows &windows,
                     const LiveValue<std::optional<StripState>> *ownStrip);

    /// The stored look ("strip.look").
    StripLook look() const;
    void setLook(const StripLook &look);
    /// The flag of the strip on screen while one is shown, else the stored
    /// one ("strip.overlay"): a strip closed since keeps no flag of its own.
    bool overlay() const;
    void setOverlay(bool on);
    /// None until a strip window of this computer said where it is.
    std::optional<StripState> state() const;
    /// Moves every open strip onto the rectangle.
    void place(const StripRect &rect);

private:
    QPointer<AppEngine> m_engine;
    QPointer<DesktopWindows> m_windows;
    const LiveValue<std::optional<StripState>> *m_ownStrip;
};

} // namespace kestrovale
