#pragma once

#include "kestrovale/domain/script.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kestrovale::collection_asks {

// What the collection namer asks of the model for one collection, read
// from the latest script list: pure functions, so that the namer's
// decisions can be checked without a model.

/// The member titles in script order, their language and the membership's
/// fingerprint.
struct CollectionAsk {
    QString language;
    QString mark;
    QStringList titles;
    friend bool operator==(const CollectionAsk &, const CollectionAsk &) = default;
};

/// The ask of collection `id`: its members' titles (or openings), leaving
/// out blank ones, and the language most of them share, else `fallback`.
CollectionAsk askOf(const QList<Script> &scripts, const QString &id, const QString &fallback);

/// The number of titles, ":" and the 32-bit FNV-1a in hexadecimal of the
/// language and the sorted titles: any change of a title, of the count or
/// of the language gives another mark.
QString markOf(const QStringList &titles, const QString &language);

/// Which script sits in which collections, as one text: two lists with the
/// same placing differ only in what the namer does not watch for moves.
QString placingOf(const QList<Script> &scripts);

} // namespace kestrovale::collection_asks
