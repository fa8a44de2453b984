#pragma once

#include "kestrovale/core/file_system.h"
#include "kestrovale/core/result.h"

#include <QString>
#include <QStringView>

#include <QCoroTask>

#include <memory>

namespace kestrovale {

/// Why the media folder gives no file for a name.
struct MediaDestinationError {
    QString message;
    friend bool operator==(const MediaDestinationError &, const MediaDestinationError &) = default;
};

/// What the send and receive sheet pulls media into, over the media
/// library's folders until the sheet goes through the library itself: it
/// makes sure the media folder exists and gives pulled media files there
/// that nothing holds yet. Not registered; the library is.
class StandInLocalMediaLibrary
{
public:
    static constexpr QStringView serviceKey = u"LocalMediaLibrary";

    StandInLocalMediaLibrary(QString mediaFolder, QString cacheFolder, std::shared_ptr<FileSystem> files);

    /// Creates the media folder (in a background job).
    QCoro::Task<Result<void, FileError>> ensureReady();
    /// The file of the media folder (made first, with its parents) that a
    /// pulled item of that name is written to: the name as
    /// `mediaFileName` cleans it, with "-2", "-3", ... before its
    /// extension while a file, or a pull under way ("<name>.part"), holds
    /// it, so that no pull replaces a file. An empty or dots-only name is
    /// refused. Runs in a background job.
    QCoro::Task<Result<QString, MediaDestinationError>> destinationFor(QString fileName);
    /// No play cache is ever written, so nothing is pruned.
    QCoro::Task<void> prunePlayCache() { co_return; }

    const QString &mediaFolder() const { return m_media; }
    const QString &cacheFolder() const { return m_cache; }

private:
    QString m_media;
    QString m_cache;
    std::shared_ptr<FileSystem> m_files;
};

} // namespace kestrovale
