#pragma once

#include "kestrovale/core/file_system.h"
#include "kestrovale/core/ordered_map.h"
#include "kestrovale/devices/kept_records.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace kestrovale::kept_detail {

/// One device folder as it was read.
struct ReadDevice {
    KeptDevice record;
    OrderedMap<LibraryEntry> texts;
    OrderedMap<KeptDraft> drafts;
};

/// One file operation of a job.
struct FileStep {
    enum class Kind { write, remove, removeTree };
    Kind kind = Kind::write;
    QString path;
    /// What a write puts in the file, made in the background job.
    std::function<QByteArray()> content;
};

/// The folder "KeptTexts" and the blocking work on it, done in background
/// jobs. Names below it are joined with "/"; every name that comes from a
/// device is a safe file name before it gets here.
class KeptTextsFolder
{
public:
    KeptTextsFolder(std::shared_ptr<FileSystem> files, QString root)
        : m_files(std::move(files)), m_root(std::move(root))
    {
    }

    const QString &root() const { return m_root; }
    QString deviceFolder(const QString &deviceId) const { return m_root + u'/' + deviceId; }
    QString devicePath(const QString &deviceId) const;
    QString textPath(const QString &deviceId, const QString &scriptId) const;
    QString draftPath(const QString &deviceId, const QString &scriptId) const;

    /// Every device folder worth keeping, in name order; a missing root
    /// holds none. Only a root that is there and cannot be listed fails.
    /// Unreadable files are skipped, and leftovers of interrupted writes in
    /// "texts" and "drafts" deleted. Folders reached through a link are
    /// not entered.
    Result<QList<ReadDevice>, FileError> readAll() const;

    /// Runs every step, each whatever became of the ones before it: the
    /// errors of those that failed. A missing file needs no removal.
    QList<FileError> run(const QList<FileStep> &steps) const;

private:
    std::optional<ReadDevice> readDevice(const QString &canonicalRoot, const QString &name) const;
    template <typename Value, typename Read, typename IdOf>
    OrderedMap<Value> readFiles(const QString &folder, const QString &canonicalFolder, Read read,
                                IdOf idOf) const;
    bool isOwnFolder(const QString &path, const QString &canonical) const;
    Result<void, FileError> removeOwnTree(const QString &path, const QString &canonical) const;
    Result<void, FileError> removeTree(const QString &path) const;

    std::shared_ptr<FileSystem> m_files;
    QString m_root;
};

} // namespace kestrovale::kept_detail
