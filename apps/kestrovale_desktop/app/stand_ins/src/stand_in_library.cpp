#include "kestrovale/stand_ins/stand_in_library.h"

#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

namespace kestrovale {

StandInLocalMediaLibrary::StandInLocalMediaLibrary(QString mediaFolder, QString cacheFolder,
                                                   std::shared_ptr<FileSystem> files)
    : m_media(std::move(mediaFolder)), m_cache(std::move(cacheFolder)),
      m_files(files ? std::move(files) : FileSystem::system())
{
}

QCoro::Task<Result<void, FileError>> StandInLocalMediaLibrary::ensureReady()
{
    const auto creating = QtConcurrent::run([files = m_files, folder = m_media] {
        return files->createFolders(folder);
    });
    co_return co_await creating;
}

} // namespace kestrovale
