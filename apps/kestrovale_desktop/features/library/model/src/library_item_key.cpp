/*
 * Builds and parses the string keys that name texts and collections.
 */
#include "kestrovale/library_model/library_item_key.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr QStringView collectionPrefix = u"collection:";

} // namespace

QString LibraryItemKey::text(const QString &scriptId, const std::optional<QString> &sourceId)
{
    // Script "s1" on source "d1" gives "d1/s1"; without a source the script id stands alone.
    return sourceId ? *sourceId + u'/' + scriptId : scriptId;
}

QString LibraryItemKey::collection(const QString &collectionId)
{
    return collectionPrefix + collectionId;
}

std::optional<QString> LibraryItemKey::collectionOf(const QString &railId)
{
    // "collection:abc" gives "abc"; an id without the prefix gives nullopt.
    if (!railId.startsWith(collectionPrefix))
        return std::nullopt;
    return railId.mid(collectionPrefix.size());
}

} // namespace kestrovale
