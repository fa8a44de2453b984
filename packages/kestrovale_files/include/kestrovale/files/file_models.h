#pragma once

#include "kestrovale/core/date_time.h"
#include "kestrovale/core/enum_names.h"
#include "kestrovale/core/json.h"
#include "kestrovale/core/result.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

namespace kestrovale {

/// How the `location` of a link is read.
enum class LinkedFileKind {
    path,       ///< a file path used directly; read straight from the disk, never written back
    bookmark,   ///< an opaque platform bookmark; on this system the file's absolute path
    contentUri, ///< a document of another device's file provider, "content://..."
};
constexpr auto enumNamesOf(LinkedFileKind)
{
    return enumNameList(u"LinkedFileKind", {u"path", u"bookmark", u"contentUri"});
}

/// Where a linked file lives. `unknownCloud`: a network or cloud location
/// whose service is not recognised. Stored by these names.
enum class LinkedFileProvider { local, icloud, dropbox, onedrive, googleDrive, unknownCloud };
constexpr auto enumNamesOf(LinkedFileProvider)
{
    return enumNameList(u"LinkedFileProvider",
                        {u"local", u"icloud", u"dropbox", u"onedrive", u"googleDrive", u"unknownCloud"});
}

enum class LinkedFileError {
    gone,        ///< the file or its folder is no longer there
    denied,      ///< the system refused to read it
    unavailable, ///< any other failure, a file above the read limit included
    timeout,     ///< no answer in time, or the same file is being read already
    readOnly,    ///< not writable: the link, the file's type or the system refuses
};
constexpr auto enumNamesOf(LinkedFileError)
{
    return enumNameList(u"LinkedFileError", {u"gone", u"denied", u"unavailable", u"timeout", u"readOnly"});
}

/// The outcome of refreshing one linked file.
enum class LinkedFileStatus { updated, unchanged, gone, unavailable, denied, held };
constexpr auto enumNamesOf(LinkedFileStatus)
{
    return enumNameList(u"LinkedFileStatus",
                        {u"updated", u"unchanged", u"gone", u"unavailable", u"denied", u"held"});
}

/// The outcome of linking a file.
enum class FileLinkResult { ok, unsupported, empty, failed };
constexpr auto enumNamesOf(FileLinkResult)
{
    return enumNameList(u"FileLinkResult", {u"ok", u"unsupported", u"empty", u"failed"});
}

/// The kinds of file event the bookmarks channel may report.
enum class LinkedFileEventKind { changed, moved, gone };
constexpr auto enumNamesOf(LinkedFileEventKind)
{
    return enumNameList(u"LinkedFileEventKind", {u"changed", u"moved", u"gone"});
}

/// A failed access of a linked file, as a value. `detail` is "busy",
/// "large" or the system's message.
struct LinkedFileException {
    LinkedFileError error = LinkedFileError::unavailable;
    std::optional<QString> detail;

    /// "LinkedFileException(gone)": the detail is not part of it.
    QString text() const;
    friend bool operator==(const LinkedFileException &, const LinkedFileException &) = default;
};

template <typename T>
using LinkedFileResult = Result<T, LinkedFileException>;

/// The stored description of one link. Immutable: change it through
/// `copyWith`. Equality and the hash take all ten fields.
struct LinkedFileRef {
    QString id;
    QString displayName; ///< shown to the user; its extension decides the format
    QString location;    ///< read according to `kind`
    LinkedFileKind kind = LinkedFileKind::path;
    bool writable = false;     ///< edits may be written back into the file
    bool bom = false;          ///< the text began with a UTF-8 byte-order mark
    bool crlf = false;         ///< every line of the text ended in CR LF
    bool writePending = false; ///< an edit waits to be written into the file
    /// The name the file carries now, when a platform that follows renamed
    /// files saw it differ from `displayName`.
    std::optional<QString> resolvedName;
    std::optional<LinkedFileProvider> provider;

    /// The values `copyWith` replaces; an unset one keeps the old value.
    /// `resolvedName` holds the replacement, which may itself be none.
    struct Changes {
        std::optional<QString> location;
        std::optional<LinkedFileKind> kind;
        std::optional<bool> writable;
        std::optional<bool> bom;
        std::optional<bool> crlf;
        std::optional<bool> writePending;
        std::optional<std::optional<QString>> resolvedName;
        std::optional<LinkedFileProvider> provider;
    };
    /// `id` and `displayName` stay; a provider cannot be cleared this way.
    LinkedFileRef copyWith(const Changes &changes) const;
    LinkedFileRef withId(QString newId) const;

    /// "id", "displayName", "location", "kind", then each flag only when
    /// true, "resolvedName" and "provider" only when present.
    OrderedJson toJson() const;
    /// None when "id" or "location" is missing, or when "id", "location",
    /// "displayName" or "resolvedName" is present with another type. A
    /// missing or unknown "kind" is inferred from the location; a flag is
    /// true only for the JSON value true; the provider is the merge of the
    /// stored one and the one the location tells.
    static std::optional<LinkedFileRef> fromJson(const OrderedJson &map);

    friend bool operator==(const LinkedFileRef &, const LinkedFileRef &) = default;
};

size_t qHash(const LinkedFileRef &ref, size_t seed = 0);

/// "/..." is a path, "content://..." a content URI, anything else a bookmark.
LinkedFileKind inferLinkedFileKind(QStringView location);

/// A linked file as read: all its bytes, its modification time (UTC), its
/// provider and whether it can be written (none when that is unknown).
struct LinkedFileRead {
    QByteArray bytes;
    DateTime lastModified;
    LinkedFileProvider provider = LinkedFileProvider::local;
    std::optional<bool> writable;
    friend bool operator==(const LinkedFileRead &, const LinkedFileRead &) = default;
};

/// A watched file changed; `token` is its location exactly as watched.
struct LinkedFileEvent {
    QString token;
    friend bool operator==(const LinkedFileEvent &, const LinkedFileEvent &) = default;
};

/// A picked file turned into a link: its absolute path and writability.
struct LocalFileLink {
    QString path;
    bool writable = false;
    friend bool operator==(const LocalFileLink &, const LocalFileLink &) = default;
};

} // namespace kestrovale
