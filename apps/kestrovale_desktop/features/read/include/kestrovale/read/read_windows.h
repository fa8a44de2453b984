#pragma once

#include "kestrovale/platform/desktop_windows.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class AppEngine;
class PrompterSession;

/// Where a read's display windows join its show: the hub's loopback port
/// and the secret a member needs to join.
struct HostedShow {
    int port = 0;
    QString secret;
};

/// What a read is presented on: the screens that hold it, its display
/// windows and strip, and the devices it is presented to (its present
/// targets). Both kinds of window join the read as display members of the
/// hub's loopback show, which the read starts when it does not run. It
/// decides when the read ends by itself: once no screen holds it and no
/// display window is open; the strip alone keeps a read nothing else ever
/// held, until it closes.
///
/// Owned by its read (`PrompterSession::windows`). It has no `changed` of
/// its own: what a screen shows of it, it shows through the read's.
/// Once the read has ended, every operation does nothing.
class ReadWindows final : public QObject
{
    Q_OBJECT

public:
    ~ReadWindows() override;

    // Screens that show the read.
    /// A screen that shows the read holds it while it shows it.
    void acquireSurface();
    void releaseSurface();
    /// Ends the read unless a hold or a display window keeps it; the strip
    /// window does not keep it.
    void endUnlessHeld();

    // Windows.
    /// A display window; its id, or none when it could not open.
    QCoro::Task<std::optional<QString>> openDisplaySurface(QString memberName,
                                                           std::optional<QString> display = std::nullopt,
                                                           std::optional<QString> displayKey = std::nullopt);
    /// The strip window: the open one when there is one.
    QCoro::Task<std::optional<QString>> openStripSurface();
    QCoro::Task<void> closeStripSurface();
    /// The id of the read's strip window while it is open.
    std::optional<QString> openStripId() const;
    /// Closes every window of the read but the strip.
    QCoro::Task<void> closeDisplayWindows();
    void reloadOverlayBindings();
    void toggleOverlayAdjust();
    void toggleOverlayClickThrough();
    void collapseOverlay();
    void closeOverlay();
    /// False when the read was given no windows service.
    bool canOpenWindows() const;
    /// A window of the read (the strip included) is open.
    bool hasDetachedWindow() const;

    // Devices the read is presented to.
    /// Kept even once the read has ended; told to members while it has not.
    void setPresentTargets(const QStringList &targets);
    const QStringList &presentTargets() const;

private:
    friend class PrompterSession;

    /// What the windows ask of their read.
    struct Hooks {
        /// Makes sure the hub hosts the read's show; none when there is no
        /// hub or no port, or the read ended meanwhile.
        std::function<QCoro::Task<std::optional<HostedShow>>()> hostShow;
        /// The present targets changed.
        std::function<void()> targetsChanged;
    };

    ReadWindows(PrompterSession &read, AppEngine &engine, DesktopWindows *windows, QStringList presentTargets,
                Hooks hooks);
    /// From the read's end on, windows that close end nothing.
    void stopWatching();
    /// Closes every window of the read, the strip too.
    QCoro::Task<void> closeAll();

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
