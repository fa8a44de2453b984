#pragma once

#include "kestrovale/files/file_models.h"
#include "kestrovale/files/linked_file_access.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

namespace kestrovale {

/// Every access of a linked file on this computer: reading it with its
/// writability and provider, writing edited bytes back, watching files for
/// changes, turning a picked path into a link and telling a file's
/// identity. Lives on the event loop; the file work runs in background jobs.
class LinkedFilePlatform : public QObject, public LinkedFileAccess
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// The whole file; fails with `gone`, `denied`, `unavailable` ("large"
    /// above the read limit) or `timeout` ("busy" while the same file is
    /// being read).
    QCoro::Task<LinkedFileResult<LinkedFileRead>> read(QString location) override = 0;
    /// Replaces the file's bytes; answers its new modification time (UTC).
    /// A missing file fails with `gone` and is not created.
    QCoro::Task<LinkedFileResult<DateTime>> write(QString location, QByteArray bytes) override = 0;
    /// Replaces the whole set of watched files; `fileChanged` then names a
    /// location once after each burst of changes to its file.
    virtual QCoro::Task<> watch(QStringList locations) = 0;
    /// The link of an existing file, or none.
    virtual QCoro::Task<std::optional<LocalFileLink>> linkForPath(QString path) = 0;
    /// One text per file, or none when the location names no file path.
    virtual QCoro::Task<std::optional<QString>> identify(QString location) = 0;
    /// Where the file at the path lives: a cloud client's folder, a network
    /// mount or this computer.
    virtual LinkedFileProvider providerOf(const QString &path) = 0;

Q_SIGNALS:
    void fileChanged(const kestrovale::LinkedFileEvent &event);
    /// The system refused to watch the folder (the watch limit, a folder
    /// gone); its files are polled instead. Once per folder.
    void watchUnavailable(const QString &folder, const QString &reason);
};

} // namespace kestrovale
