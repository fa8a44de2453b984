#pragma once

#include "kestrovale/connectivity/desktop_connectivity.h"
#include "kestrovale/core/file_system.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/media_library/local_media_library.h"
#include "kestrovale/media_library/media_file_actions.h"
#include "kestrovale/media_pool/media_save_job.h"
#include "kestrovale/session/session_media_messages.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace kestrovale {

struct ConnectivityMediaPoolSettings {
    std::shared_ptr<FileSystem> files = FileSystem::system();
    /// The wait for a saved item's poster.
    std::shared_ptr<TimerSource> timers = TimerSource::system();
    /// Shows a file in the file manager; the desktop's own way when not given.
    std::function<QCoro::Task<void>(QString path)> reveal;
    /// A save waits this long for the item's poster, then goes on without.
    std::chrono::milliseconds posterWait = std::chrono::seconds(2);
};

/// The desk's one way to media: this computer's media library and the
/// media linked devices offer through the hub. It adds the saves of device
/// items (one job per device and item), the fetch of a device item's
/// original into the play cache for playback (one per device and item) and
/// forwards everything else. Lives on the engine's event loop with the
/// shell page that made it.
class ConnectivityMediaPool : public QObject
{
    Q_OBJECT
public:
    using OriginalSink = DesktopConnectivity::ProxyPullSink;
    /// Names one listener of `ensureOriginal`, for `stopListening`.
    using OriginalSubscription = quint64;

    ConnectivityMediaPool(DesktopConnectivity &hub, LocalMediaLibrary &library, MediaFileActions fileActions,
                          ConnectivityMediaPoolSettings settings = {});
    ~ConnectivityMediaPool() override;

    // This computer's media.
    QCoro::Task<QList<SessionMediaItem>> localMedia();
    QString localMediaPath(const SessionMediaItem &item) const;
    QCoro::Task<std::optional<QByteArray>> localStill(SessionMediaItem item);
    QCoro::Task<std::optional<std::chrono::microseconds>> localDuration(SessionMediaItem item);
    QCoro::Task<std::optional<QList<double>>> waveformOf(QString path);
    /// One result per path, in order; each import ends before the next starts.
    QCoro::Task<QList<MediaImportResult>> importFiles(QStringList paths);
    /// True when the library gives a file (renamed or unchanged).
    QCoro::Task<bool> renameLocal(SessionMediaItem item, QString newName);
    /// The host's answer; only after a true is the item forgotten.
    QCoro::Task<bool> trashLocal(SessionMediaItem item);
    QCoro::Task<void> revealLocalMedia(SessionMediaItem item);
    QCoro::Task<bool> dragOut(QString path, std::optional<QByteArray> preview);

    // Media of linked devices.
    QCoro::Task<DesktopConnectivity::DeviceMediaAnswer> deviceMedia(QString deviceId);
    /// The library's saved copy of the device's item, if it holds one.
    std::optional<QString> savedPathOf(const QString &deviceId, const SessionMediaItem &item);
    /// The running save of that device's item, or null.
    std::shared_ptr<MediaSaveJob> saveInFlight(const QString &deviceId, const SessionMediaItem &item) const;
    /// Starts the save of the item, or joins the one running.
    std::shared_ptr<MediaSaveJob> saveMedia(const QString &deviceId, const SessionMediaItem &item);
    /// Saves (or joins the save) and gives the saved path, or none.
    QCoro::Task<std::optional<QString>> exportMedia(QString deviceId, SessionMediaItem item);
    /// The item's original file on this computer: its saved copy, a whole
    /// play-cache copy, or one fetched now; transferring, then one ready
    /// (original set) or failed. One fetch runs per item, shared by its
    /// listeners, and runs to its end even when they all stop listening.
    OriginalSubscription ensureOriginal(const QString &deviceId, const SessionMediaItem &item,
                                        OriginalSink events);
    void stopListening(OriginalSubscription subscription);
    DesktopConnectivity::ProxySubscription ensureProxy(const QString &deviceId, const SessionMediaItem &item,
                                                       DesktopConnectivity::ProxyPullSink events);
    DesktopConnectivity::ProxySubscription ensureProxyPlayable(const QString &deviceId,
                                                               const SessionMediaItem &item,
                                                               DesktopConnectivity::ProxyPlayableSink events);
    void cancelProxyListening(DesktopConnectivity::ProxySubscription subscription);
    void releasePlayableProxy(const QString &deviceId, const SessionMediaItem &item);
    QCoro::Task<std::optional<QByteArray>> posterFor(QString deviceId, SessionMediaItem item);
    QCoro::Task<QList<QByteArray>> filmstripFor(QString deviceId, SessionMediaItem item);

Q_SIGNALS:
    /// The library changed, or a save started or ended.
    void changes();
    /// Something of the hub changed: devices joining, leaving, linking.
    void hubChanged();

private:
    using Key = std::pair<QString, QString>;
    struct OriginalFetch;

    QCoro::Task<void> runSave(Key key, QString deviceId, SessionMediaItem item,
                              std::shared_ptr<MediaSaveJob> job);
    QCoro::Task<MediaSaveState> save(QString deviceId, SessionMediaItem item,
                                     std::shared_ptr<MediaSaveJob> job);
    QCoro::Task<void> runOriginal(Key key, QString deviceId, SessionMediaItem item, QString target);
    void tellOriginal(const Key &key, const ProxyPullProgress &event);
    QCoro::Task<std::optional<QByteArray>> posterWithin(QString deviceId, SessionMediaItem item);

    DesktopConnectivity &m_hub;
    LocalMediaLibrary &m_library;
    MediaFileActions m_fileActions;
    ConnectivityMediaPoolSettings m_settings;
    std::map<Key, std::shared_ptr<MediaSaveJob>> m_saves;
    std::map<Key, std::shared_ptr<OriginalFetch>> m_originals;
    OriginalSubscription m_lastSubscription = 0;
};

} // namespace kestrovale
