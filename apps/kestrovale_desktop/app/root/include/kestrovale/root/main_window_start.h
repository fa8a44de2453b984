#pragma once

#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/shell/window_placement.h"

#include <QCoroTask>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace kestrovale {

/// The main window's placement as start-up found it: the record decoded from
/// the preferences and the bounds it restores on the displays present.
struct RestoredPlacement {
    std::optional<WindowPlacement> placement;
    std::optional<QRectF> bounds;
};

/// Decodes "desk.window.placement.v1" and places it on the work areas of the
/// displays (the host's display list, else the screens' available
/// geometry). Never fails: an error keeps what was decoded so far, restores
/// no bounds and writes "window placement not restored: " and the error.
RestoredPlacement restoreMainWindowPlacement(AppEngine &engine);

/// What the window-management facility is asked to show the main window with.
struct MainWindowOptions {
    QSizeF size{WindowPlacement::defaultWidth, WindowPlacement::defaultHeight};
    /// Exactly when no bounds were restored.
    bool center = true;
    QSizeF minimumSize{WindowPlacement::minimumWidth, WindowPlacement::minimumHeight};
    QString title = QStringLiteral("Kestrovale");
    /// The app draws its own title bar with the window buttons.
    bool titleBarHidden = true;

    static MainWindowOptions from(const std::optional<QRectF> &restored);
};

/// Readies, places, shows, maximises (when the record says so) and focuses
/// the main window, then starts the recorder of its placement. Without the
/// window-management facility nothing is shown and nothing recorded.
QCoro::Task<void> runMainWindowSequence(AppEngine &engine, MainWindowOptions options,
                                        RestoredPlacement restored);

} // namespace kestrovale
