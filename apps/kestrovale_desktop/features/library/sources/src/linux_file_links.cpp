#include "kestrovale/library/linux_file_links.h"

namespace kestrovale {

LinuxFileBookmarks::LinuxFileBookmarks(std::shared_ptr<ChannelEndpoint> endpoint,
                                       std::shared_ptr<LinkedFilePlatform> platform, QObject *parent)
    : FileBookmarks(std::move(endpoint), parent), m_platform(std::move(platform))
{
    connect(m_platform.get(), &LinkedFilePlatform::fileChanged, this, &FileBookmarks::fileChanged);
}

QCoro::Task<LinkedFileResult<LinkedFileRead>> LinuxFileBookmarks::read(QString location)
{
    return m_platform->read(std::move(location));
}

QCoro::Task<LinkedFileResult<DateTime>> LinuxFileBookmarks::write(QString location, QByteArray bytes)
{
    return m_platform->write(std::move(location), std::move(bytes));
}

QCoro::Task<> LinuxFileBookmarks::watch(QStringList locations)
{
    return m_platform->watch(std::move(locations));
}

QCoro::Task<std::optional<QString>> LinuxFileBookmarks::identify(QString location)
{
    return m_platform->identify(std::move(location));
}

QCoro::Task<std::optional<MacBookmark>> LinuxFileBookmarks::bookmarkForPath(QString path)
{
    auto linking = m_platform->linkForPath(std::move(path)); // named: g++ 12 and awaited temporaries
    const std::optional<LocalFileLink> link = co_await linking;
    if (!link)
        co_return std::nullopt;
    co_return MacBookmark{link->path, link->writable};
}

LinkedFileProvider LinuxFileBookmarks::providerOfPath(const QString &path)
{
    return m_platform->providerOf(path);
}

} // namespace kestrovale
