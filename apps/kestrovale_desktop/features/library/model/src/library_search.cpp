/*
 * Filters library cards by pin and query, fast enough to run again as a query grows. LibrarySearch
 * keeps two caches: the lowercased search text of scripts, checked against the identity of the
 * script value, and the hits of recent queries as positions in the last card list. visible ties
 * them together, narrowing earlier hits where it can and scanning the rest through searchIn.
 * prepare makes a search text without touching the caches, adopt stores such results, and
 * unprepared tells which cards still need one.
 */
#include "kestrovale/library_model/library_search.h"

#include <QStringMatcher>
#include <QtConcurrent>

#include <vector>

namespace kestrovale {

namespace {

QString haystackFor(const Script &script)
{
    // The line break keeps the end of the title and the start of the text from forming a match
    // together: title "ab" and text "cd" do not match "bc".
    return (script.title() + u'\n' + script.text()).toLower();
}

// Two weak pointers are the same when neither orders before the other by owner. This needs no lock
// and works on expired pointers too, so callers test expired separately.
bool sameValue(const std::weak_ptr<const void> &a, const std::weak_ptr<const void> &b)
{
    return !a.owner_before(b) && !b.owner_before(a);
}

} // namespace

LibrarySearch::Prepared LibrarySearch::prepare(const Script &script)
{
    return {.id = script.id(), .identity = script.valueIdentity(), .haystack = haystackFor(script)};
}

void LibrarySearch::adopt(const QList<Prepared> &prepared)
{
    for (const Prepared &each : prepared)
        m_haystacks.insert(each.id, Entry{.identity = each.identity, .haystack = each.haystack});
}

QList<Script> LibrarySearch::unprepared(const QList<LibraryCard> &cards) const
{
    QList<Script> missing;
    for (const LibraryCard &card : cards) {
        const auto found = m_haystacks.constFind(card.script.id());
        if (found == m_haystacks.cend() || found->identity.expired()
            || !sameValue(found->identity, card.script.valueIdentity()))
            missing.append(card.script);
    }
    return missing;
}

QString normalizedLibraryQuery(const QString &query)
{
    return query.trimmed().toLower();
}

bool matchesLibraryQuery(const Script &script, const QString &query)
{
    const QString needle = normalizedLibraryQuery(query);
    return needle.isEmpty() || haystackFor(script).contains(needle);
}

// The entry is made again when the script's value has changed or the stored one is gone. A new
// entry starts with an empty identity, which counts as expired, so it is filled here as well. The
// reference holds until the table next changes.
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

// Cards are compared position by position, since the kept hits are indexes: the same cards in
// another order count as a different list.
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

QList<qsizetype> LibrarySearch::searchIn(const QList<LibraryCard> &cards, const QList<qsizetype> &candidates,
                                         const QString &needle)
{
    // The search texts are looked up (and made) here, on the caller's
    // thread; only the reading of them is shared out.
    // Copies, not references: making one search text may grow the table
    // and move the others.
    std::vector<QString> haystacks;
    haystacks.reserve(candidates.size());
    for (const qsizetype i : candidates)
        haystacks.push_back(haystackOf(cards.at(i).script));
    // One char per text, not vector<bool>, whose packed bits would make neighbouring chunks write
    // to the same byte from different threads.
    std::vector<char> found(haystacks.size(), 0);
    constexpr qsizetype chunk = 512;
    const auto scan = [&](qsizetype from) {
        // A matcher per chunk: its skip table is made once for 512 texts.
        const QStringMatcher matcher(needle);
        const qsizetype to = std::min<qsizetype>(from + chunk, qsizetype(haystacks.size()));
        for (qsizetype k = from; k < to; ++k)
            found[size_t(k)] = matcher.indexIn(haystacks[size_t(k)]) >= 0;
    };
    // 1200 texts give the starts 0, 512 and 1024, the last chunk ending at 1200. Up to 1024 texts
    // make two chunks at most and stay on the caller's thread.
    QList<qsizetype> starts;
    for (qsizetype from = 0; from < qsizetype(haystacks.size()); from += chunk)
        starts.append(from);
    // A large library is read by the pool's threads, the caller waiting:
    // the pass ends before the caller goes on, as a plain loop would.
    if (starts.size() > 2)
        QtConcurrent::blockingMap(starts, scan);
    else
        for (const qsizetype from : starts)
            scan(from);
    // Hits are gathered in the order of the candidates, so the cards keep their order.
    QList<qsizetype> hits;
    for (size_t k = 0; k < found.size(); ++k)
        if (found[k])
            hits.append(candidates.at(qsizetype(k)));
    return hits;
}

QList<LibraryCard> LibrarySearch::visible(const QList<LibraryCard> &cards, bool pinnedOnly,
                                          const QString &query)
{
    constexpr qsizetype keptQueries = 64;
    const QString needle = normalizedLibraryQuery(query);
    // The kept hits mean something for the same cards and the same pin filter alone; a change in
    // either drops them all.
    const bool same = m_hasLast && pinnedOnly == m_lastPinnedOnly && sameCardsAsLast(cards);
    if (!same || m_hitsByQuery.size() > keptQueries)
        m_hitsByQuery.clear();

    QList<qsizetype> hits;
    if (const auto known = m_hitsByQuery.constFind(needle); known != m_hitsByQuery.cend()) {
        hits = *known;
    } else {
        // The hits of the longest recent query this one extends; every
        // text, filtered, when there is none.
        const QList<qsizetype> *narrowest = nullptr;
        // Starting at -1 lets the empty query, of length 0, serve as the narrowest when nothing
        // longer fits.
        qsizetype narrowestLength = -1;
        for (auto it = m_hitsByQuery.cbegin(); it != m_hitsByQuery.cend(); ++it)
            if (it.key().size() > narrowestLength && needle.startsWith(it.key())) {
                // A text that contains "note" also contains "not", so with "no" and "not" known,
                // "note" is searched in the hits of "not".
                narrowest = &it.value();
                narrowestLength = it.key().size();
            }
        QList<qsizetype> candidates;
        if (narrowest) {
            // The list is copied, because the insert below may move what the pointer refers to.
            candidates = *narrowest;
        } else {
            candidates.reserve(cards.size());
            for (qsizetype i = 0; i < cards.size(); ++i)
                if (!pinnedOnly || cards.at(i).script.pinned())
                    candidates.append(i);
        }
        if (needle.isEmpty()) {
            hits = std::move(candidates);
        } else {
            hits = searchIn(cards, candidates, needle);
        }
        m_hitsByQuery.insert(needle, hits);
    }

    if (!same)
        m_lastCards = cards;
    m_lastPinnedOnly = pinnedOnly;
    m_hasLast = true;

    // Texts gone from the list take their search text with them.
    if (m_haystacks.size() > 2 * cards.size() + 64) {
        // The table may hold about twice what is shown before it is rebuilt: with 100 cards that
        // happens above 264 entries.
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
