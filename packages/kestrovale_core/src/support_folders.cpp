#include "kestrovale/core/support_folders.h"

#include <QFile>
#include <QStandardPaths>

#include <filesystem>
#include <system_error>

namespace kestrovale {

QString applicationSupportFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Kestrovale";
}

std::optional<qint64> desktopFreeDiskBytes(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    std::filesystem::path at(QFile::encodeName(path).toStdString());
    std::error_code error;
    // A folder about to be created: ask about the disk of its nearest parent.
    while (!std::filesystem::exists(at, error)) {
        if (error || !at.has_parent_path() || at.parent_path() == at)
            return std::nullopt;
        at = at.parent_path();
    }
    if (error)
        return std::nullopt;
    const std::filesystem::space_info space = std::filesystem::space(at, error);
    if (error || space.available == static_cast<std::uintmax_t>(-1))
        return std::nullopt;
    return qint64(space.available);
}

} // namespace kestrovale
