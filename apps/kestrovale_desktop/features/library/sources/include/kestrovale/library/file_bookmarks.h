#pragma once

#include "kestrovale/engine/channel_endpoint.h"
#include "kestrovale/engine/method_channel.h"
#include "kestrovale/files/file_models.h"
#include "kestrovale/files/linked_file_access.h"
#include "kestrovale/files/same_file.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace kestrovale {

/// A picked file as a link: the bookmark (on this system the file's
/// absolute path) and whether edits may be written back.
struct MacBookmark {
    QString bookmark;
    bool writable = false;
    friend bool operator==(const MacBookmark &, const MacBookmark &) = default;
};

/// The app's service for linked files: the sources hub links, reads,
/// writes and watches through it, the gateway reads and writes through it,
/// and the store asks it for the provider of a path. The platform's
/// subclass does the work.
///
/// It also listens on "kestrovale/file_bookmarks" for a host that reports
/// file events ("event" with "token" and "kind"); such events go to
/// `channelEvent`. Every call is answered with null. The app never calls
/// this channel, and a host that does not serve it leaves it silent.
class FileBookmarks : public QObject, public LinkedFileIdentifier, public LinkedFileAccess
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"FileBookmarks";
    static constexpr QStringView channelName = u"kestrovale/file_bookmarks";

    explicit FileBookmarks(std::shared_ptr<ChannelEndpoint> endpoint, QObject *parent = nullptr);
    ~FileBookmarks() override;

    QCoro::Task<LinkedFileResult<LinkedFileRead>> read(QString location) override = 0;
    /// Answers the file's new modification time (UTC).
    QCoro::Task<LinkedFileResult<DateTime>> write(QString location, QByteArray bytes) override = 0;
    /// Replaces the set of watched files; changes arrive on `fileChanged`.
    virtual QCoro::Task<> watch(QStringList locations) = 0;
    /// None for a missing file or any failure.
    virtual QCoro::Task<std::optional<MacBookmark>> bookmarkForPath(QString path) = 0;
    /// Blocks on the disk (it may look at the file, its folders and the
    /// mounts): safe on any thread, and called from the event loop only
    /// through `providersOfPaths`.
    virtual LinkedFileProvider providerOfPath(const QString &path) = 0;

Q_SIGNALS:
    /// A watched file changed: the events callers act on.
    void fileChanged(const kestrovale::LinkedFileEvent &event);
    /// A file event the host reported on the channel.
    void channelEvent(const kestrovale::LinkedFileEvent &event);

private:
    QCoro::Task<MethodResult> onCall(MethodCall call);

    MethodChannel m_channel;
};

/// `providerOfPath` of every path, in a background job, so that the event
/// loop never waits for the disk.
QCoro::Task<QHash<QString, LinkedFileProvider>> providersOfPaths(std::shared_ptr<FileBookmarks> service,
                                                                 QStringList paths);

} // namespace kestrovale
