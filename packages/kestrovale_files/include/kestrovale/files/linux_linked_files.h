#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/file_system.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/files/folder_watcher.h"
#include "kestrovale/files/linked_file_platform.h"
#include "kestrovale/files/posix_paths.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace kestrovale {

struct LinuxLinkedFilePlatformSettings {
    /// The machine's file system when not given.
    std::shared_ptr<FileSystem> files;
    /// Qt's timers when not given: the time limits, the debounce, polling.
    std::shared_ptr<TimerSource> timers;
    /// inotify when not given.
    std::shared_ptr<FolderWatcher> watcher;
    /// The user's home folder, where the sync clients keep their folders and
    /// settings; `QDir::homePath()` when empty.
    QString home;
    /// The mounted volumes; `QStorageInfo::mountedVolumes()` when not given.
    std::function<QList<LinuxVolume>()> mounts;
    /// The computer's clock when not given: the age of a leftover temporary.
    std::shared_ptr<WallClock> wallClock;
};

/// The linked files of this computer, on its own file system. Reads and
/// writes run in background jobs bounded by `ioTimeLimit`; a file is read
/// by one job at a time, and written by one at a time. A write never
/// truncates the user's file in place: the new bytes go to a temporary
/// beside the real file (a symbolic link is followed, never replaced),
/// which takes the file's mode and, where the system allows, its owners,
/// and is renamed over it. Watching uses the parent folders of the real
/// files, one subscription per folder, and names each changed location
/// `debounceDelay` after the last change of a burst; a folder the system
/// will not watch is polled every `pollInterval` instead.
class LinuxLinkedFilePlatform final : public LinkedFilePlatform
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds ioTimeLimit{20};
    static constexpr std::chrono::milliseconds debounceDelay{500};
    /// A temporary of a file older than this was left by an interrupted
    /// write: far above `ioTimeLimit`, so no running write's is ever as old.
    static constexpr std::chrono::minutes leftoverAge{10};
    static constexpr std::chrono::seconds pollInterval{2};
    static constexpr qint64 readLimitBytes = 52'428'800;

    explicit LinuxLinkedFilePlatform(LinuxLinkedFilePlatformSettings settings = {},
                                     QObject *parent = nullptr);
    ~LinuxLinkedFilePlatform() override;

    QCoro::Task<LinkedFileResult<LinkedFileRead>> read(QString location) override;
    QCoro::Task<LinkedFileResult<DateTime>> write(QString location, QByteArray bytes) override;
    QCoro::Task<> watch(QStringList locations) override;
    QCoro::Task<std::optional<LocalFileLink>> linkForPath(QString path) override;
    QCoro::Task<std::optional<QString>> identify(QString location) override;
    LinkedFileProvider providerOf(const QString &path) override;

    /// The folders watched now, by subscription and by polling.
    QStringList watchedFolders() const;
    QStringList polledFolders() const;

    struct Shared;

private:
    template <typename T, typename Job>
    QCoro::Task<LinkedFileResult<T>> runLimited(QSet<QString> *inFlight, QString key, Job job);
    void onEntryChanged(const QString &path);
    void onFolderGone(const QString &folder);
    void onEventsLost();
    void debounce(const QString &location);
    void poll();

    std::shared_ptr<Shared> d;
    std::shared_ptr<TimerSource> m_timers;
    std::shared_ptr<FolderWatcher> m_watcher;
    QSet<QString> m_reading;
    QSet<QString> m_writing;
    /// Identity of a watched file → the locations watched under it.
    QHash<QString, QStringList> m_watched;
    QSet<QString> m_subscribed;
    /// Counts watch calls, so that an older one finishing late leaves the newer set alone.
    quint64 m_watchCalls = 0;
    /// Polled folder → identity of each watched file in it → its state.
    QHash<QString, QHash<QString, std::optional<FileIdentity>>> m_polled;
    QSet<QString> m_reported;
    QHash<QString, TimerId> m_debounce;
    std::optional<TimerId> m_pollTimer;
    bool m_polling = false;
};

} // namespace kestrovale
