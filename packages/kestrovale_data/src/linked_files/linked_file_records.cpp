/*
 * Strips "file_" from a script id; the bare prefix gives none, never an empty id.
 */
#include "kestrovale/data/linked_file_records.h"

namespace kestrovale {

std::optional<QString> linkedFileRefIdOf(QStringView scriptId)
{
    if (!scriptId.startsWith(u"file_") || scriptId.size() == 5)
        return std::nullopt;
    return scriptId.mid(5).toString();
}

} // namespace kestrovale
