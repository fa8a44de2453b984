#pragma once

#include "kestrovale/core/json.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace kestrovale {

/// What the scrubber must keep out of a report beyond the shapes it knows:
/// the names and folders of this computer, and the hosts of our own services,
/// the only ones an address may still name.
struct RedactionFacts {
    QString homeFolder;      ///< "/home/ann"; empty when unknown
    QString temporaryFolder; ///< "/tmp"; empty when unknown
    QString loginName;
    QString hostName;
    /// Hosts an address keeps ("relay.example.org"); any other becomes "<host>".
    QStringList serviceHosts;

    /// This computer's, read once, with the service hosts of the build.
    static const RedactionFacts &ofThisComputer();
};

/// The longest text `redact` gives back before it cuts and appends
/// `truncationMarker`.
inline constexpr qsizetype redactedTextLimit = 500;
inline constexpr char16_t truncationMarker[] = u"… <truncated>";

/// One free text with nothing left that names the user, their files, their
/// machine or their network: file URIs and paths become "<path>" (keeping a
/// file's extension: "<path>.md"), addresses keep their scheme and one of our
/// hosts only ("https://<host>/<path>"), e-mail addresses become "<email>",
/// IP addresses "<ip>", the login and host names "<user>" and "<machine>".
/// A result longer than 500 UTF-16 units is cut there and marked.
QString redact(const QString &text, const RedactionFacts &facts = RedactionFacts::ofThisComputer());

/// A breadcrumb of a report: a message and a map of data.
struct CrashBreadcrumb {
    /// When it was left, in UTC as ISO 8601 ("2024-05-01T10:00:00.000Z").
    QString timestamp;
    std::optional<QString> message;
    /// An object, or null when the breadcrumb carries no data.
    OrderedJson data;
};

/// The message and every text value of the data redacted; the keys, their
/// order and every other value kept.
void scrubBreadcrumb(CrashBreadcrumb &breadcrumb,
                     const RedactionFacts &facts = RedactionFacts::ofThisComputer());

} // namespace kestrovale
