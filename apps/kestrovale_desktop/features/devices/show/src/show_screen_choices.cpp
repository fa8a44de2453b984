/*
 * Turns the stored ticks, this computer's screens and its windows into the hooks that answer what
 * was chosen for a screen. The hooks share the ticks and the windows, so they may outlive the
 * caller, but they just watch the screens. They look things up when called, so a later choice is
 * seen.
 */
#include "kestrovale/show/show_screen_choices.h"

#include "kestrovale/connectivity/standing_ticks.h"
#include "kestrovale/platform/desktop_windows.h"
#include "kestrovale/read/local_screens.h"
#include "kestrovale/windows/screen_version_choice.h"

#include <QPointer>

namespace kestrovale {

namespace {

// Takes the share by value, so the windows stay alive in the coroutine's frame while the listing
// is awaited.
QCoro::Task<QList<StripRect>> displayFramesOf(std::shared_ptr<DesktopWindows> windows)
{
    // A strip is placed on a display by a frame at 0, 0 of its size.
    if (!windows)
        co_return QList<StripRect>();
    auto listing = windows->listDisplays();
    const auto listed = co_await listing;
    QList<StripRect> frames;
    // A listing that failed and one that holds no value both give an empty list, as missing
    // windows do; the caller cannot tell these from having no displays.
    if (!listed || !listed.value())
        co_return frames;
    // The display's own offset is dropped: bounds of 1920 by 1080 that start at 1920, 0 become a
    // frame at 0, 0 of 1920 by 1080.
    for (const DesktopDisplay &display : *listed.value())
        frames.append(StripRect{.display = display.id,
                                .x = 0,
                                .y = 0,
                                .width = display.bounds.width(),
                                .height = display.bounds.height()});
    co_return frames;
}

} // namespace

ScreenChoices showScreenChoices(std::shared_ptr<const StandingTicks> ticks, const LocalScreens *screens,
                                std::shared_ptr<DesktopWindows> windows)
{
    const QPointer<const LocalScreens> held = screens;
    ScreenOfWindow screenOf;
    // Without screens the function itself stays empty. With screens that go away later it is still
    // callable and answers none.
    if (screens)
        screenOf = [held](const QString &windowId) -> std::optional<QString> {
            return held ? held->rowOfWindow(windowId) : std::nullopt;
        };
    ScreenChoices choices{
        .strip = [ticks](const QString &id) { return ticks->stripOf(id); },
        .full = [ticks](const QString &id) { return ticks->fullOf(id); },
        .look = [ticks](const QString &id) -> std::optional<StripLook> { return ticks->lookOf(id); },
        .overlay = [ticks](const QString &id) -> std::optional<bool> { return ticks->overlayOf(id); },
        // The choice reads the ticks by reference; the hook holds them.
        .version = [ticks, version = screenVersionChoice(*ticks, std::move(screenOf))](
                       const QString &memberId) { return version(memberId); },
        .stripVersion = [ticks](const QString &id) { return ticks->stripVersionOf(id); },
    };
    // Set even without windows, when it gives an empty list.
    choices.ownDisplays = [windows] { return displayFramesOf(windows); };
    choices.hostsStrips = windows != nullptr;
    return choices;
}

} // namespace kestrovale
