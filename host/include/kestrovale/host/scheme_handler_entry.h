#pragma once

#include "kestrovale/core/file_system.h"
#include "kestrovale/core/result.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale::host {

/// The desktop entry's file name in the user's applications folder.
inline constexpr QStringView kDesktopEntryName = u"kestrovale.desktop";

struct SchemeHandlerEntrySettings {
    /// The user's data folder: `XDG_DATA_HOME`, else "~/.local/share",
    /// when empty.
    QString dataHome;
    /// The program a callback address starts.
    QString program;
    /// The URL schemes the entry claims.
    QStringList schemes;
    /// The machine's own when not given.
    std::shared_ptr<FileSystem> files;
    /// The path of a helper program on `PATH`, empty when it is not there.
    std::function<QString(const QString &name)> findProgram;
    /// Starts a helper without waiting for it.
    std::function<void(const QString &program, const QStringList &arguments)> runDetached;
};

enum class SchemeHandlerEntryWrite { written, unchanged };

/// The text of the program's desktop entry: hidden from the menus, it only
/// makes the program the handler of the schemes, with the callback address
/// as its argument. None when the program's path cannot stand in one
/// (a line break or another control character).
std::optional<QByteArray> schemeHandlerEntryText(const QString &program, const QStringList &schemes);

/// Writes the entry into "<data home>/applications" when it is missing or
/// differs, atomically, then lets the desktop's database and default
/// handlers know through `update-desktop-database` and `xdg-mime` where
/// those are installed. The error, when the folder cannot be made or the
/// file not written, names the step and the path.
Result<SchemeHandlerEntryWrite, QString> writeSchemeHandlerEntry(const SchemeHandlerEntrySettings &settings);

} // namespace kestrovale::host
