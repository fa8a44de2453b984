#pragma once

#include "kestrovale/core/enum_names.h"

#include <QString>

namespace kestrovale {

/// The sources outside this computer's library whose texts it mirrors:
/// linked files, Notion pages and Google documents.
enum class ExternalSourceKind { files, notion, gdocs };
constexpr auto enumNamesOf(ExternalSourceKind)
{
    return enumNameList(u"ExternalSourceKind", {u"files", u"notion", u"gdocs"});
}

/// The id the library's rail and the shell know the source by: "source:"
/// and the kind's name ("source:files", "source:notion", "source:gdocs").
inline QString sourceRailId(ExternalSourceKind kind)
{
    return QStringLiteral("source:") + enumName(kind);
}

} // namespace kestrovale
