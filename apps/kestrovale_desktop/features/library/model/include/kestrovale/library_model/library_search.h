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
/// lower-cased search text is made once per script value; a query that
/// extends a recent one (same cards, same filter) searches only its hits,
/// and a recent query comes back at once.
class LibrarySearch
{
public:
    QList<LibraryCard> visible(const QList<LibraryCard> &cards, bool pinnedOnly, const QString &query);

    /// One text's search text, made ahead.
    struct Prepared {
        QString id;
        std::weak_ptr<const void> identity;
        QString haystack;
    };
    /// Makes the search text of a script. It reads only the stored title
    /// and text, never derived data, so it may run in a background job on
    /// the very values the page shows.
    static Prepared prepare(const Script &script);
    /// Takes search texts made ahead; an entry of a value no longer shown
    /// is never found again, since its identity differs.
    void adopt(const QList<Prepared> &prepared);
    /// The texts of `cards` whose search text is not made yet.
    QList<Script> unprepared(const QList<LibraryCard> &cards) const;

private:
    struct Entry {
        std::weak_ptr<const void> identity;
        QString haystack;
    };
    const QString &haystackOf(const Script &script);
    QList<qsizetype> searchIn(const QList<LibraryCard> &cards, const QList<qsizetype> &candidates,
                              const QString &needle);
    bool sameCardsAsLast(const QList<LibraryCard> &cards) const;

    QHash<QString, Entry> m_haystacks;
    QList<LibraryCard> m_lastCards;
    bool m_lastPinnedOnly = false;
    bool m_hasLast = false;
    /// For the last cards and filter: the hits of recent queries, as
    /// indexes into `m_lastCards`, so that erasing a letter finds the
    /// query typed before it.
    QHash<QString, QList<qsizetype>> m_hitsByQuery;
};

} // namespace kestrovale
