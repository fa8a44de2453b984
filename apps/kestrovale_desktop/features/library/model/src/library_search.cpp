#include "kestrovale/library_model/library_search.h"

namespace kestrovale {

namespace {

QString haystackFor(const Script &script)
{
    return (script.title() + u'\n' + script.text()).toLower();
}

bool sameValue(const std::weak_ptr<const void> &a, const std::weak_ptr<const void> &b)
{
    return !a.owner_before(b) && !b.owner_before(a);
}

} // namespace

QString normalizedLibraryQuery(const QString &query)
{
    return query.trimmed().toLower();
}

bool matchesLibraryQuery(const Script &script, const QString &query)
{
    const QString needle = normalizedLibraryQuery(query);
    return needle.isEmpty() || haystackFor(script).contains(needle);
}

const QString &LibrarySearch::haystackOf(const Script &script)
{
    Entry &entry = m_haystacks[script.id()];
    const std::weak_ptr<const void> identity = script.valueIdentity();
    if (entry.identity.expired() || !sameValue(entry.identity, identity)) {
        entry.identity = identity;
        entry.haystack = haystackFor(script);
    }
    return entry.haystack;
}

bool LibrarySearch::sameCardsAsLast(const QList<LibraryCard> &cards) const
{
    if (cards.size() != m_lastCards.size())
        return false;
    for (qsizetype i = 0; i < cards.size(); ++i) {
        const LibraryCard &now = cards.at(i);
        const LibraryCard &before = m_lastCards.at(i);
        if (!now.script.isSameValue(before.script) || now.source.id != before.source.id)
            return false;
    }
    return true;
}

QList<LibraryCard> LibrarySearch::visible(const QList<LibraryCard> &cards, bool pinnedOnly,
                                          const QString &query)
{
    const QString needle = normalizedLibraryQuery(query);
    QList<qsizetype> candidates;
    const bool refines = m_hasLast && pinnedOnly == m_lastPinnedOnly && !m_lastQuery.isEmpty()
        && needle.startsWith(m_lastQuery) && sameCardsAsLast(cards);
    if (refines) {
        candidates = m_lastHits;
    } else {
        candidates.reserve(cards.size());
        for (qsizetype i = 0; i < cards.size(); ++i)
            if (!pinnedOnly || cards.at(i).script.pinned())
                candidates.append(i);
    }

    QList<qsizetype> hits;
    if (needle.isEmpty()) {
        hits = std::move(candidates);
    } else {
        hits.reserve(candidates.size());
        for (const qsizetype i : candidates)
            if (haystackOf(cards.at(i).script).contains(needle))
                hits.append(i);
    }

    m_lastCards = cards;
    m_lastPinnedOnly = pinnedOnly;
    m_lastQuery = needle;
    m_lastHits = hits;
    m_hasLast = true;

    // Texts gone from the list take their search text with them.
    if (m_haystacks.size() > 2 * cards.size() + 64) {
        QHash<QString, Entry> kept;
        for (const LibraryCard &card : cards)
            if (const auto found = m_haystacks.constFind(card.script.id()); found != m_haystacks.cend())
                kept.insert(found.key(), found.value());
        m_haystacks = std::move(kept);
    }

    QList<LibraryCard> shown;
    shown.reserve(hits.size());
    for (const qsizetype i : hits)
        shown.append(cards.at(i));
    return shown;
}

} // namespace kestrovale
