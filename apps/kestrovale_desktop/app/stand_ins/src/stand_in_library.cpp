/*
 * Gives media files a place in one folder, finding a path there that no file holds yet. A wished
 * file name is first reduced to a permitted one, then the disk is searched on a worker thread
 * while the coroutine waits. The worker tasks take copies of what they need and do not touch the
 * library object.
 */
#include "kestrovale/stand_ins/stand_in_library.h"

#include "kestrovale/stand_ins/media_file_name.h"

#include <QDir>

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
    // The captured copies keep the file system and the path valid for the worker even if the
    // library goes first.
    const auto creating = QtConcurrent::run([files = m_files, folder = m_media] {
        return files->createFolders(folder);
    });
    co_return co_await creating;
}

namespace {

/// Whether a file holds the path; an error other than its absence counts
/// as a failure.
Result<bool, FileError> taken(FileSystem &files, const QString &path)
{
    const auto length = files.length(path);
    if (length.ok())
        return true;
    if (length.error().isMissing())
        return false;
    return length.error();
}

Result<QString, MediaDestinationError> freeFileIn(FileSystem &files, const QString &folder,
                                                  const QString &name)
{
    if (const auto made = files.createFolders(folder); !made.ok())
        return MediaDestinationError{made.error().message()};
    const QDir in(folder);
    // A bound, so that a folder full of numbered copies ends the search.
    constexpr int lastNumber = 10'000;
    for (int number = 1; number <= lastNumber; ++number) {
        const QString path = in.filePath(number == 1 ? name : numberedMediaFileName(name, number));
        bool held = false;
        // A name is free only if its .part companion is too: with clip.mp4.part there, clip.mp4 is
        // passed over and clip-2.mp4 tried next.
        for (const QString &candidate : {path, QString(path + u".part"_qs)}) {
            const auto holds = taken(files, candidate);
            // An error on either path ends the search, as whether the name is free cannot be told.
            if (!holds.ok())
                return MediaDestinationError{holds.error().message()};
            held = held || *holds;
        }
        if (!held)
            return path;
    }
    return MediaDestinationError{u"no free name for "_qs + name + u" in the media folder"_qs};
}

} // namespace

QCoro::Task<Result<QString, MediaDestinationError>> StandInLocalMediaLibrary::destinationFor(QString fileName)
{
    const std::optional<QString> name = mediaFileName(fileName);
    // A name with nothing left after cleaning, such as one made of dots alone, is refused before
    // the disk is touched.
    if (!name)
        co_return MediaDestinationError{u"no file name in \""_qs + fileName + u"\""_qs};
    const auto finding = QtConcurrent::run([files = m_files, folder = m_media, name = *name] {
        return freeFileIn(*files, folder, name);
    });
    co_return co_await finding;
}

} // namespace kestrovale
