#pragma once

#include "kestrovale/core/result.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>
#include <system_error>

class QSocketNotifier;

namespace kestrovale {

/// Changes of the direct entries of folders: names, not file contents, so
/// that a save by renaming a temporary over the file is seen as a change of
/// the file's name.
class FolderWatcher : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// Starts watching; a folder watched already is fine.
    virtual Result<void, std::error_code> watch(const QString &folder) = 0;
    virtual void unwatch(const QString &folder) = 0;

Q_SIGNALS:
    /// An entry was written and closed, changed its attributes, appeared,
    /// went, or was moved away or in: each end of a move is one entry.
    void entryChanged(const QString &folder, const QString &name);
    /// The folder itself went or moved; it is no longer watched.
    void folderGone(const QString &folder);
    /// The system dropped events: anything may have changed.
    void eventsLost();
};

/// Linux's inotify, read from the event loop through a socket notifier.
/// `QFileSystemWatcher` names neither the entry that changed nor the
/// destination of a move, which is why this exists.
class InotifyFolderWatcher final : public FolderWatcher
{
    Q_OBJECT

public:
    explicit InotifyFolderWatcher(QObject *parent = nullptr);
    ~InotifyFolderWatcher() override;

    /// Fails with the system's error: `no_space_on_device` at the limit of
    /// watches, `no_such_file_or_directory` for a missing folder.
    Result<void, std::error_code> watch(const QString &folder) override;
    void unwatch(const QString &folder) override;

private:
    void readEvents();

    int m_descriptor = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QHash<int, QString> m_folders;
    QHash<QString, int> m_watches;
};

} // namespace kestrovale
