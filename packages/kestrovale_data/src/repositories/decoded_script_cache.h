#pragma once

#include "kestrovale/core/file_system.h"
#include "kestrovale/domain/script.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>

#include <optional>

namespace kestrovale {

/// The scripts last decoded from a folder's files, by file name and the
/// file's identity, so that a listing after one save reads one file and
/// hands on the very same values, with whatever they have derived (their
/// paragraphs and languages), for the rest.
///
/// Readers on several threads use it at once. They only copy the script
/// handles and read their stored fields; derived data stays with the event
/// loop that asks for it.
class DecodedScriptCache
{
public:
    struct Entry {
        FileIdentity identity;
        std::optional<Script> script; ///< none: the file did not decode
    };

    /// The entry of that file when it was decoded from the same identity.
    std::optional<Entry> find(const QString &fileName, const FileIdentity &identity) const;
    void store(const QString &fileName, const FileIdentity &identity, const std::optional<Script> &script);
    /// Forgets the files that are no longer listed.
    void keepOnly(const QSet<QString> &fileNames);

private:
    mutable QMutex m_mutex;
    QHash<QString, Entry> m_entries;
};

} // namespace kestrovale
