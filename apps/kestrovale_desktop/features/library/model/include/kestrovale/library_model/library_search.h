#pragma once

#include "kestrovale/library_model/library_card.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

namespace kestrovale {

/// The search rule of the card grid: the query trimmed and lower-cased; an
/// empty one keeps every text, else a text is kept when its title, a line
/// break and its text, joined and lower-cased, contain it.
QString normalizedLibraryQuery(const QString &query);
bool matchesLibraryQuery(const Script &script, const QString &query);

/// The cards a page shows: with `pinnedOnly` only pinned texts, then those
/// the query keeps, in their order. Keeps up with typing: each text's
/// lower-cased search text is made once per script value, and a query that
/// extends the last one (same cards, same filter) searches only the last
/// hits.
class LibrarySearch
{
public:
    QList<LibraryCard> visible(const QList<LibraryCard> &cards, bool pinnedOnly, const QString &query);

private:
    struct Entry {
        std::weak_ptr<const void> identity;
        QString haystack;
    };
    const QString &haystackOf(const Script &script);
    bool sameCardsAsLast(const QList<LibraryCard> &cards) const;

    QHash<QString, Entry> m_haystacks;
    QList<LibraryCard> m_lastCards;
    bool m_lastPinnedOnly = false;
    QString m_lastQuery;
    /// Indexes into `m_lastCards` of the last hits.
    QList<qsizetype> m_lastHits;
    bool m_hasLast = false;
};

} // namespace kestrovale
