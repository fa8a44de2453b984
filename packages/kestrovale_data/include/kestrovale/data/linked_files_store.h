#pragma once

#include <QObject>
#include <QString>
#include <QStringView>

#include <optional>

namespace kestrovale {

/// The record of a file the user linked into the library.
struct LinkedFileRef {
    QString id;
    /// The name the user linked.
    QString displayName;
    /// The name of the file the link resolves to now, when known.
    std::optional<QString> resolvedName;
    friend bool operator==(const LinkedFileRef &, const LinkedFileRef &) = default;
};

/// The records of the linked files; tells its listeners when they change.
class LinkedFilesStore : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~LinkedFilesStore() override = default;

    /// The record of that ref id, or none.
    virtual std::optional<LinkedFileRef> byId(const QString &refId) const = 0;

Q_SIGNALS:
    void changed();
};

/// The ref id of a linked file's script id ("file_" and the ref id), else none.
std::optional<QString> linkedFileRefIdOf(QStringView scriptId);

/// The resolved name is a sync service's conflicted copy of the linked
/// name, with the same extension: Dropbox's «notes (Ana's conflicted copy
/// 2024-05-01).md» or OneDrive's «notes-LAPTOP.md» for «notes.md». Equal
/// names are not.
bool isConflictedCopyName(const QString &displayName, const QString &resolvedName);

} // namespace kestrovale
