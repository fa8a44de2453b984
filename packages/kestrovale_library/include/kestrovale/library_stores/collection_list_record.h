#pragma once

#include "kestrovale/domain/collection.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrovale {

/// The collections as "collections.v1" holds them: a JSON array of the
/// collections' objects (`Collection::toJson`), in the list's order.
QString encodeCollectionList(const QList<Collection> &collections);

/// Reads what `encodeCollectionList` writes, tolerantly: no text, a text that
/// is not JSON or not an array gives an empty list; an entry that is not a
/// collection (`Collection::fromJson`) is skipped, the others kept in order.
QList<Collection> decodeCollectionList(const std::optional<QString> &text);

} // namespace kestrovale
