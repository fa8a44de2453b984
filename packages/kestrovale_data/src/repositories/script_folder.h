#pragma once

#include "decoded_script_cache.h"

#include "kestrovale/core/file_system.h"
#include "kestrovale/core/result.h"
#include "kestrovale/domain/script.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kestrovale {

/// The result of preparing a folder for use.
struct FolderPreparation {
    Result<void, FileError> result;
    qint64 temporariesUsed = 0; ///< temporary numbers the seed writes took
};

/// The files of one script folder: "<id>.json" each, written through
/// "<id>.json.<n>.tmp". Every operation blocks; the repository runs them
/// in background jobs. Copies share the file layer and may be used from
/// several threads at once.
class ScriptFolder
{
public:
    ScriptFolder(std::shared_ptr<FileSystem> files, QString path);

    const QString &path() const { return m_path; }
    QString pathOf(const QString &id) const;

    /// Creates the folder, sweeps stale temporaries and, when the folder
    /// holds no script file, writes the seeds with the temporary numbers
    /// from `firstTemporary` on.
    FolderPreparation prepare(const QList<Script> &seeds, qint64 firstTemporary) const;

    /// The names of the script files: files (not folders) directly in the
    /// folder whose names end with ".json", exact case. Empty when the
    /// folder cannot be listed.
    QStringList scriptFileNames() const;
    /// The script of a listed file, or none when it cannot be read (not
    /// UTF-8 included) or decoded. With a cache, a file whose identity has
    /// not changed since it was last decoded gives the same value again.
    std::optional<Script> readListed(const QString &fileName, DecodedScriptCache *cache = nullptr) const;

    /// The stored script, none when there is no such file or it does not
    /// decode; other read failures are errors.
    Result<std::optional<Script>, FileError> readScript(const QString &id) const;
    /// As `readScript`, but a file that is not valid UTF-8 counts as
    /// undecodable rather than as an error, so that saving can replace it.
    Result<std::optional<Script>, FileError> readStoredCopy(const QString &id) const;

    /// Writes the script atomically and returns it as stored.
    Result<Script, FileError> write(const Script &script, qint64 temporary, RenameMode mode) const;
    /// Writes a new local script, never over an existing file: when the id
    /// is taken it moves on to the next local id.
    Result<Script, FileError> create(const Script &script, qint64 temporary) const;
    /// Deletes the script's file, retried while shared; no file (or a
    /// folder in its place) is fine.
    Result<void, FileError> remove(const QString &id) const;

private:
    std::shared_ptr<FileSystem> m_files;
    QString m_path;
};

} // namespace kestrovale
