#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/file_system.h"
#include "kestrovale/core/one_shot.h"
#include "kestrovale/core/result.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/editor/video_pipeline.h"
#include "kestrovale/media_library/media_index.h"
#include "kestrovale/session/session_media_messages.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringView>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// How long a media file plays and whether it shows a picture.
struct MediaFacts {
    std::chrono::microseconds duration{0};
    bool hasVideo = false;
    friend bool operator==(const MediaFacts &, const MediaFacts &) = default;
};

enum class MediaImportResult {
    ok,
    /// The file already lies in the media folder.
    alreadyHere,
    /// Not a media file by its extension.
    unsupported,
    /// A file-system error.
    failed,
};

struct LocalMediaLibrarySettings {
    std::shared_ptr<FileSystem> files = FileSystem::system();
    /// The deadline of the library's tool jobs.
    std::shared_ptr<TimerSource> timers = TimerSource::system();
    /// What "7 days old" of the play copies is measured against.
    std::shared_ptr<WallClock> wallClock = WallClock::system();
    /// A probe, still or level job that has not ended by then gives none,
    /// and the next job starts: one file that hangs a tool must not stop
    /// every later request. The pipeline's own deadline kills the child.
    std::chrono::milliseconds jobDeadline = std::chrono::minutes(5);
};

/// The app's own folder of media files and the facts, stills and audio
/// levels it keeps of them beside it, in the cache folder: "index.json" and
/// cache files named by key, size and time, so that a grid of files runs no
/// tool twice. Its tool jobs run one at a time, first come first served.
/// Lives on the engine's event loop; the index is read on first use and
/// held in memory.
class LocalMediaLibrary : public QObject
{
    Q_OBJECT
public:
    static constexpr QStringView serviceKey = u"LocalMediaLibrary";

    LocalMediaLibrary(QString mediaFolder, QString cacheFolder, std::shared_ptr<VideoPipeline> pipeline,
                      LocalMediaLibrarySettings settings = {});
    ~LocalMediaLibrary() override;

    const QString &mediaFolder() const { return m_media; }
    const QString &cacheFolder() const { return m_cache; }

    /// Makes the media folder with its parents, and the cache folder when
    /// it can: a cache folder that cannot be made fails nothing.
    QCoro::Task<Result<void, FileError>> ensureReady();
    /// The file of the media folder for a name another device chose: its
    /// peer form (`peerMediaFileName`, the name itself hashed when nothing
    /// safe is left). An existing file of that name is not avoided.
    QString destinationFor(const QString &name) const;
    /// The file of the media folder with that name unchanged.
    QString fileFor(const QString &fileName) const;
    /// Every regular file of the media folder whose name does not begin
    /// with ".", newest first; reads no file contents.
    QCoro::Task<QList<SessionMediaItem>> list();
    QCoro::Task<std::optional<MediaFacts>> factsFor(QString fileName);
    QCoro::Task<std::optional<QByteArray>> stillFor(QString fileName);
    /// 240 levels from 0 to 1 of a file of any folder.
    QCoro::Task<std::optional<QList<double>>> waveformOf(QString path);

    /// The library file that holds the item of that device: an index entry
    /// with the device, the item's id as origin and its size as originSize,
    /// whose file has exactly that size. A file that merely shares the
    /// name is never taken for it.
    std::optional<QString> savedCopyOf(const SessionMediaItem &item, const QString &deviceId);
    /// The hidden part file to write the item into: the media folder's
    /// path, "/.", the peer name of the item and ".part", numbered like a
    /// free name while another save holds that one. A part file an earlier
    /// run left there is deleted. `commitSave` or `abandonSave` lets go of it.
    Result<QString, FileError> beginSave(const SessionMediaItem &item, const QString &deviceId);
    /// Moves the part file onto the saved copy (replaced) or onto a free
    /// name, stamps it with the item's time, records where it came from and
    /// keeps the still; gives the file.
    Result<QString, FileError> commitSave(const QString &partFile, const SessionMediaItem &item,
                                          const QString &deviceId, const std::optional<QByteArray> &still);
    /// Deletes the part file when it is there.
    void abandonSave(const QString &partFile);
    /// Where the play copy of a device's item goes: the cache folder's
    /// "play" folder, a hash of device and media id, "-" and the peer name,
    /// so that same-named items of two devices never share a copy.
    QString playCacheFileFor(const SessionMediaItem &item, const QString &deviceId) const;
    /// Deletes the play copies last modified more than 7 days ago.
    QCoro::Task<void> prunePlayCache();
    /// Drops the index entry and the remembered still and levels; the file
    /// itself stays.
    void forget(const QString &fileName);
    /// The file under its new name (the clean form of what the user typed,
    /// with the old extension kept), the unchanged file, or none.
    std::optional<QString> rename(const QString &fileName, const QString &typedName);
    /// Copies a media file into the folder under a free name.
    QCoro::Task<MediaImportResult> importFile(QString path, std::optional<QString> name = std::nullopt);
    static bool isMediaFile(QStringView fileName);

    /// The index as it is in memory (read on first use).
    const MediaIndex &index();

Q_SIGNALS:
    /// After every change of the folder's contents made through the library.
    void changes();

private:
    template <typename T>
    using Reading = std::shared_ptr<InlineOneShot<std::optional<T>>>;
    /// The size and the time in milliseconds of a regular file; none for
    /// anything else or on an error.
    struct Version {
        qint64 size = 0;
        qint64 mtime = 0;
    };
    std::optional<Version> regularFile(const QString &path) const;
    void writeIndex();
    void writeCacheFile(const QString &name, const QByteArray &bytes);
    bool isMediaFolder(const QString &folder) const;
    /// Runs the job after every job queued before it, and gives its value,
    /// or none on a failure or past the deadline.
    template <typename T>
    QCoro::Task<std::optional<T>> queued(std::function<QCoro::Task<VideoPipelineResult<T>>()> job);
    QCoro::Task<std::optional<MediaFacts>> readFacts(QString fileName);
    QCoro::Task<std::optional<QByteArray>> readStill(QString fileName);
    QCoro::Task<std::optional<QList<double>>> readLevels(QString key, QString path);

    QString m_media;
    QString m_cache;
    std::shared_ptr<VideoPipeline> m_pipeline;
    LocalMediaLibrarySettings m_settings;
    std::optional<MediaIndex> m_index;
    QHash<QString, std::optional<QByteArray>> m_stills;
    QHash<QString, std::optional<QList<double>>> m_levels;
    QHash<QString, Reading<MediaFacts>> m_factsReading;
    QHash<QString, Reading<QByteArray>> m_stillsReading;
    /// The part files of saves under way.
    QSet<QString> m_savingParts;
    QHash<QString, Reading<QList<double>>> m_levelsReading;
    /// Completes when the last queued job has ended.
    std::shared_ptr<InlineOneShot<bool>> m_queueTail;
};

} // namespace kestrovale
