#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/data/external_source_kind.h"

#include <QString>
#include <QtGlobal>

namespace kestrovale {

/// Why an external source is not connected, when it is not.
enum class SourceIssue { none, notConfigured, cancelled, failed };
constexpr auto enumNamesOf(SourceIssue)
{
    return enumNameList(u"SourceIssue", {u"none", u"notConfigured", u"cancelled", u"failed"});
}

/// What the library shows of one external source: in its rail row and on
/// its page.
struct ExternalSourceState {
    ExternalSourceKind kind = ExternalSourceKind::files;
    /// Linked files always are.
    bool connected = false;
    qint64 count = 0; ///< mirrored scripts
    /// Connecting or syncing.
    bool busy = false;
    QString account; ///< the signed-in account's label; empty for files
    SourceIssue issue = SourceIssue::none;
    friend bool operator==(const ExternalSourceState &, const ExternalSourceState &) = default;
};

} // namespace kestrovale
