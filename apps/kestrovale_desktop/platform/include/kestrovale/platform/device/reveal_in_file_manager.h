#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <functional>

namespace kestrovale {

/// How a file is shown in the file manager; the desktop's own ways when not given.
struct RevealSettings {
    /// Asks the file manager to show and select the items (`file://`
    /// addresses, one per item); false when no file manager answered.
    /// `org.freedesktop.FileManager1.ShowItems` on the session bus when not given.
    std::function<QCoro::Task<bool>(QStringList itemUris)> showItems;
    /// Opens a folder in the user's file manager; false when nothing could.
    /// `QDesktopServices::openUrl`, then "xdg-open" with the folder as its
    /// one argument, when not given.
    std::function<bool(const QUrl &folder)> openFolder;
};

/// Shows the file selected in the file manager, or, when no file manager
/// answers that request, opens the folder that holds it. The path always
/// travels as one argument, never through a shell. Completes once the
/// request was handed over; failures are ignored.
QCoro::Task<void> revealInFileManager(QString path, RevealSettings settings = {});

} // namespace kestrovale
