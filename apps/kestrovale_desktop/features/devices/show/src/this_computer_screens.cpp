/*
 * Makes and holds what this computer needs to show reads on its own screens: the local screens,
 * the strip here and, when there is a connectivity service, the strip of a cast. The ticks and the
 * local screens are handed out as shares and can be held elsewhere for longer. dispose() shuts
 * down the strips and the screens, and the destructor calls it for owners that did not.
 */
#include "kestrovale/show/this_computer_screens.h"

#include "kestrovale/connectivity/desktop_connectivity.h"
#include "kestrovale/connectivity/standing_ticks.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/platform/desktop_windows.h"
#include "kestrovale/read/cast_strip.h"
#include "kestrovale/read/local_screens.h"
#include "kestrovale/read/strip_here.h"

namespace kestrovale {

/// Declared in the order they are made: each stands on the ones above.
struct ThisComputerScreens::Parts {
    // The screens and strips are made over a reference to these, so they stand first and go last.
    std::shared_ptr<DesktopWindows> windows;
    /// Held so that the cast strip's hub outlives it.
    std::shared_ptr<DesktopConnectivity> connectivity;
    std::shared_ptr<StandingTicks> ticks;
    // Shared, because a show's wiring may keep the object after it was disposed here.
    std::shared_ptr<LocalScreens> localScreens;
    std::unique_ptr<StripHere> stripHere;
    /// The strip of a cast to this computer; none without a hub.
    std::unique_ptr<CastStrip> castStrip;
    bool disposed = false;
};

std::unique_ptr<ThisComputerScreens> ThisComputerScreens::make(AppEngine &engine,
                                                               const l10n::AppLocalizations &words,
                                                               std::shared_ptr<StandingTicks> ticks)
{
    ServiceLocator &services = engine.services();
    const std::shared_ptr<DesktopWindows> windows = services.find<DesktopWindows>();
    // Without windows there is nothing to show on, so the caller gets null and must test for it.
    if (!windows)
        return nullptr;
    auto parts = std::make_unique<Parts>();
    parts->windows = windows;
    // Ticks that were handed in win over registered ones; new ones over the preferences are the
    // last resort.
    parts->ticks = ticks ? std::move(ticks) : services.find<StandingTicks>();
    if (!parts->ticks)
        parts->ticks = std::make_shared<StandingTicks>(engine.preferences());
    // Both names are read once, here, so they keep the language that words has now.
    parts->localScreens = std::make_shared<LocalScreens>(
        engine, *windows,
        LocalScreens::Names{.unnamedDisplay = words.showDisplayUnnamed(),
                            .separateWindow = words.showSeparateWindow()});
    parts->stripHere = std::make_unique<StripHere>(engine, *parts->ticks, *windows);
    const std::shared_ptr<DesktopConnectivity> connectivity = services.find<DesktopConnectivity>();
    parts->connectivity = connectivity;
    if (connectivity)
        parts->castStrip = std::make_unique<CastStrip>(engine, *connectivity, *windows);
    return std::unique_ptr<ThisComputerScreens>(new ThisComputerScreens(std::move(parts)));
}

ThisComputerScreens::ThisComputerScreens(std::unique_ptr<Parts> parts) : d(std::move(parts)) {}

ThisComputerScreens::~ThisComputerScreens()
{
    dispose();
}

const std::shared_ptr<LocalScreens> &ThisComputerScreens::localScreens() const
{
    return d->localScreens;
}

const std::shared_ptr<StandingTicks> &ThisComputerScreens::ticks() const
{
    return d->ticks;
}

void ThisComputerScreens::dispose()
{
    // The destructor comes here again after an explicit dispose(). The flag is set before the
    // work, so a call that comes back in from one of the steps below returns as well.
    if (d->disposed)
        return;
    d->disposed = true;
    // Taken down in the opposite order to make(), while the windows, the connectivity and the
    // ticks are still held by Parts.
    if (d->castStrip)
        d->castStrip->dispose();
    d->stripHere->dispose();
    d->localScreens->dispose();
}

} // namespace kestrovale
