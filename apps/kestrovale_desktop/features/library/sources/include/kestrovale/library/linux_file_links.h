#pragma once

#include "kestrovale/files/linked_file_platform.h"
#include "kestrovale/library/file_bookmarks.h"

#include <memory>

namespace kestrovale {

/// The file-bookmark service of this system: every operation goes to one
/// linked-file platform, and its changes are the events callers see.
class LinuxFileBookmarks final : public FileBookmarks
{
    Q_OBJECT

public:
    LinuxFileBookmarks(std::shared_ptr<ChannelEndpoint> endpoint,
                       std::shared_ptr<LinkedFilePlatform> platform, QObject *parent = nullptr);

    QCoro::Task<LinkedFileResult<LinkedFileRead>> read(QString location) override;
    QCoro::Task<LinkedFileResult<DateTime>> write(QString location, QByteArray bytes) override;
    QCoro::Task<> watch(QStringList locations) override;
    QCoro::Task<std::optional<QString>> identify(QString location) override;
    QCoro::Task<std::optional<MacBookmark>> bookmarkForPath(QString path) override;
    LinkedFileProvider providerOfPath(const QString &path) override;

private:
    std::shared_ptr<LinkedFilePlatform> m_platform;
};

} // namespace kestrovale
