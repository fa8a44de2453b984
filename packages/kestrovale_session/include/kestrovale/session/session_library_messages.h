#pragma once

#include "kestrovale/core/enum_names.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace kestrovale {

/// One script of a published library. "json" is the script's stored JSON
/// as text, carried verbatim: the library's reader is the caller's.
struct LibraryEntry {
    QString id;
    qint64 rev = 0;
    QString json;
    friend bool operator==(const LibraryEntry &, const LibraryEntry &) = default;
};

/// One collection of a published library.
struct CollectionEntry {
    /// Never empty.
    QString id;
    QString name;
    /// 32-bit ARGB; kept only when sent as a JSON integer.
    std::optional<qint64> color;
    friend bool operator==(const CollectionEntry &, const CollectionEntry &) = default;
};

/// "libSub": the mirror wants the publisher's library.
struct LibrarySubscribe {
    static constexpr QStringView tag = u"libSub";
    friend bool operator==(const LibrarySubscribe &, const LibrarySubscribe &) = default;
};

/// "libUnsub": the mirror no longer wants it.
struct LibraryUnsubscribe {
    static constexpr QStringView tag = u"libUnsub";
    friend bool operator==(const LibraryUnsubscribe &, const LibraryUnsubscribe &) = default;
};

/// "libSnap": the first batch of entries, which replace the mirror's copy.
/// Entries that do not read (a "rev" that is no JSON integer) are dropped.
struct LibrarySnapshot {
    static constexpr QStringView tag = u"libSnap";
    QList<LibraryEntry> entries;
    friend bool operator==(const LibrarySnapshot &, const LibrarySnapshot &) = default;
};

/// "libCollections": the publisher's collections; unreadable ones dropped.
struct LibraryCollections {
    static constexpr QStringView tag = u"libCollections";
    QList<CollectionEntry> items;
    friend bool operator==(const LibraryCollections &, const LibraryCollections &) = default;
};

/// "libChanged": one entry added or changed; an unreadable entry gives no
/// message.
struct LibraryScriptChanged {
    static constexpr QStringView tag = u"libChanged";
    LibraryEntry entry;
    friend bool operator==(const LibraryScriptChanged &, const LibraryScriptChanged &) = default;
};

/// "libRemoved": script "id" was removed.
struct LibraryScriptRemoved {
    static constexpr QStringView tag = u"libRemoved";
    QString id;
    friend bool operator==(const LibraryScriptRemoved &, const LibraryScriptRemoved &) = default;
};

// The pen: exclusive editing of one script, granted by the device that
// holds it. Every key is a required text.

/// "leaseReq": the editor asks for the pen of script "id".
struct EditLeaseRequest {
    static constexpr QStringView tag = u"leaseReq";
    QString id;
    friend bool operator==(const EditLeaseRequest &, const EditLeaseRequest &) = default;
};

/// "leaseGrant": granted; the editor quotes "lease" from now on.
struct EditLeaseGranted {
    static constexpr QStringView tag = u"leaseGrant";
    QString id;
    QString lease;
    friend bool operator==(const EditLeaseGranted &, const EditLeaseGranted &) = default;
};

/// "leaseDeny": refused; "by" names the editor holding the pen, empty when
/// the host refuses this peer altogether.
struct EditLeaseDenied {
    static constexpr QStringView tag = u"leaseDeny";
    QString id;
    QString by;
    friend bool operator==(const EditLeaseDenied &, const EditLeaseDenied &) = default;
};

/// "leaseUpdate": the edited script's stored JSON, applied only while the
/// lease holds.
struct EditLeaseUpdate {
    static constexpr QStringView tag = u"leaseUpdate";
    QString id;
    QString lease;
    QString json;
    friend bool operator==(const EditLeaseUpdate &, const EditLeaseUpdate &) = default;
};

/// "leaseBeat": the editor is still at work.
struct EditLeaseHeartbeat {
    static constexpr QStringView tag = u"leaseBeat";
    QString id;
    QString lease;
    friend bool operator==(const EditLeaseHeartbeat &, const EditLeaseHeartbeat &) = default;
};

/// "leaseRelease": the editor gives the pen back.
struct EditLeaseRelease {
    static constexpr QStringView tag = u"leaseRelease";
    QString id;
    QString lease;
    friend bool operator==(const EditLeaseRelease &, const EditLeaseRelease &) = default;
};

/// "leaseRevoke": the host takes the pen back ("timeout" here).
struct EditLeaseRevoked {
    static constexpr QStringView tag = u"leaseRevoke";
    QString id;
    QString reason;
    friend bool operator==(const EditLeaseRevoked &, const EditLeaseRevoked &) = default;
};

/// "leaseEditors": who edits which script, script id to editor name.
/// "editors" must be an object; entries whose value is no text are dropped.
struct EditLeaseEditors {
    static constexpr QStringView tag = u"leaseEditors";
    QMap<QString, QString> editors;
    friend bool operator==(const EditLeaseEditors &, const EditLeaseEditors &) = default;
};

enum class TextMoveKind {
    /// The asker hands a script to the peer.
    give,
    /// The asker has taken the script and asks the peer to delete its copy.
    release,
};
constexpr auto enumNamesOf(TextMoveKind)
{
    return enumNameList(u"TextMoveKind", {u"give", u"release"});
}

enum class TextMoveVerdict {
    /// The peer stored the given script, under the answer's id and revision.
    kept,
    /// The peer deleted its copy.
    released,
    /// The peer's copy has another revision than the asker named.
    changed,
    /// Someone holds the pen on the peer's copy.
    held,
    /// The peer has no such script.
    missing,
    /// The peer will not do it; also what an unknown verdict reads as.
    refused,
};
constexpr auto enumNamesOf(TextMoveVerdict)
{
    return enumNameList(u"TextMoveVerdict",
                        {u"kept", u"released", u"changed", u"held", u"missing", u"refused"});
}

/// "textMove": give a script, or ask the peer to release its copy. A give
/// carries "json"; a release carries a non-empty "id"; anything else gives
/// no message.
struct TextMoveAsk {
    static constexpr QStringView tag = u"textMove";
    /// Never empty.
    QString req;
    TextMoveKind kind = TextMoveKind::give;
    QString id;
    /// A finite number truncated; anything else reads 0.
    qint64 rev = 0;
    std::optional<QString> json;
    friend bool operator==(const TextMoveAsk &, const TextMoveAsk &) = default;
};

/// "textMoveAns": the peer's verdict on a move.
struct TextMoveAnswer {
    static constexpr QStringView tag = u"textMoveAns";
    /// Never empty.
    QString req;
    TextMoveVerdict verdict = TextMoveVerdict::refused;
    QString id;
    qint64 rev = 0;
    friend bool operator==(const TextMoveAnswer &, const TextMoveAnswer &) = default;
};

} // namespace kestrovale
