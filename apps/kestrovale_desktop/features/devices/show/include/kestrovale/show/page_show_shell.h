#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/devices/show_ports.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace kestrovale {

/// What the shell does for a show from its page.
struct PageShowShellInputs {
    /// Where the notices show and whose language the texts speak; once it
    /// is gone nothing is shown and times read as empty.
    QPointer<QWidget> page;
    /// The computer's clock when not given.
    std::shared_ptr<WallClock> wallClock;
    /// Each may be empty: nothing happens then.
    std::function<void()> openShowList;
    std::function<void()> showVoiceHelp;
    std::function<void()> addDevice;
    /// Nothing opens a device's actions or the help on leading the read
    /// from the editor yet: left empty, they do nothing.
    std::function<void(const QString &deviceId)> manageDevice;
    std::function<void()> explainThisDevice;
};

/// The show's callbacks over the page: "The show has stopped." as a success
/// notice, an unreachable device as an error notice, times as long
/// relative times of the page's language.
ShowShell pageShowShell(PageShowShellInputs inputs);

} // namespace kestrovale
