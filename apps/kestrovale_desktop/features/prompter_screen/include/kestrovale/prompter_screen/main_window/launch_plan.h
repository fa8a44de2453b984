#pragma once

#include "kestrovale/domain/script.h"

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace kestrovale {

class DesktopConnectivity;
class PrompterSession;

/// Where a read the user starts goes: nowhere, here in the main window, the
/// running read presented on other devices, or a read led from the editor
/// shown on them.
struct LaunchPlan {
    /// Do nothing.
    bool cancel = false;
    /// Start the hub's hosting before anything else.
    bool startHosting = false;
    /// The device ids the read is presented on.
    QStringList targets;
    /// Show the read in the main window.
    bool openHere = false;
    /// Present the running read on the targets and make it play.
    bool reuseRead = false;
    /// Start a read led from the editor, shown on the targets.
    bool ledFromEditor = false;
    friend bool operator==(const LaunchPlan &, const LaunchPlan &) = default;
};

/// The devices the user chose in the target picker.
struct LaunchTargetSelection {
    QStringList targets;
    bool isEmpty() const { return targets.isEmpty(); }
};

/// The plan for the user's choice: `deviceCount` devices could show the
/// read, `readingHere` says the script is read here already in a window of
/// its own, and `selection` is what the picker gave (none when it was not
/// shown or was dismissed).
LaunchPlan resolveLaunchPlan(int deviceCount, bool readingHere,
                             const std::optional<LaunchTargetSelection> &selection);

/// The target picker is shown whatever the plan would be while either Alt
/// key is held (the right one may come as AltGr).
bool launchPickerForced(const QSet<Qt::Key> &pressed);
/// The keys held now, from the keyboard's modifiers.
QSet<Qt::Key> pressedKeysNow();

/// Carries the plan out from the page that asked (`page`); steps after a
/// wait are skipped once the page is gone. `session` is the running read
/// when the plan reuses it. Opening here ends once the read is shown (its
/// first frame) or its opening ended, whichever comes first.
QCoro::Task<void> runLaunchPlan(QPointer<QWidget> page, DesktopConnectivity *hub,
                                std::shared_ptr<PrompterSession> session, LaunchPlan plan, Script script,
                                int startParagraph);

} // namespace kestrovale
