/*
 * Carries paragraph identifiers over from an old list of paragraphs to a new one, so that a
 * paragraph keeps its identifier through edits and moves. The surest matches go first: equal
 * paragraphs at both ends, then a common run of equal hashes in the middle, then edited paragraphs
 * in the gaps between. What is still unmatched looks for its hash among unused old identifiers,
 * then among the orphans, and otherwise gets a fresh identifier. All passes write to the same two
 * records, the identifiers given so far and the old paragraphs still free.
 */
#include "kestrovale/domain/script_blocks.h"

#include "sequence_alignment.h"

#include "kestrovale/core/fnv1a.h"
#include "kestrovale/core/white_space.h"
#include "kestrovale/core/word_characters.h"

#include <QRandomGenerator>

#include <algorithm>
#include <optional>
#include <vector>

namespace kestrovale {
namespace {

// Compared with the product of both lengths: 2000 by 2000 paragraphs still use the table, one more
// on either side switches to the greedy pass.
constexpr qsizetype kCommonRunTableCells = 4000000;
constexpr qsizetype kGapComparisons = 200000;

// How a paragraph's words are spread: compared to recognise a paragraph
// that was edited but not rewritten.
struct WordProfile {
    QHash<QString, int> counts;
    int total = 0;
};

WordProfile wordsOf(const QString &text)
{
    WordProfile profile;
    // Lower case makes a change of capitals alone leave the profile as it was.
    const QString lower = text.toLower();
    const qsizetype size = lower.size();
    qsizetype i = 0;
    while (i < size) {
        qsizetype wordStart = -1;
        while (i < size) {
            const auto [codePoint, length] = codePointAt(lower, i);
            const bool inWord = isWordCharacter(codePoint, WordCharacters::written);
            if (inWord && wordStart < 0)
                wordStart = i;
            // This leaves i just past the word, on a character that the next round skips. Stepping
            // by the length of the code point keeps surrogate pairs whole.
            if (!inWord && wordStart >= 0)
                break;
            i += length;
        }
        if (wordStart >= 0) {
            ++profile.counts[lower.sliced(wordStart, i - wordStart)];
            ++profile.total;
        }
    }
    return profile;
}

// Two paragraphs are alike when they share at least half the words of the shorter one, repeats
// included. With 4 and 10 words, 2 shared words are enough.
bool alike(const WordProfile &a, const WordProfile &b)
{
    // Without this, a paragraph with no words would have nothing to compare; it is alike only to
    // another one with no words.
    if (a.total == 0 || b.total == 0)
        return a.total == 0 && b.total == 0;
    const int smallerTotal = std::min(a.total, b.total);
    const WordProfile &fewer = a.counts.size() <= b.counts.size() ? a : b;
    const WordProfile &more = &fewer == &a ? b : a;
    int shared = 0;
    for (auto it = fewer.counts.cbegin(); it != fewer.counts.cend(); ++it) {
        const auto other = more.counts.constFind(it.key());
        if (other == more.counts.cend())
            continue;
        // A word found three times on one side and once on the other counts as shared once.
        shared += std::min(it.value(), other.value());
        if (2 * shared >= smallerTotal)
            return true;
    }
    return false;
}

// Pairs of equal hashes, increasing on both sides: a longest common
// subsequence while its table stays small, else a greedy linear pass.
QList<std::pair<qsizetype, qsizetype>> commonRun(const QStringList &a, const QStringList &b)
{
    const qsizetype m = a.size();
    const qsizetype n = b.size();
    if (m * n > kCommonRunTableCells) {
        QHash<QString, std::vector<qsizetype>> positions;
        for (qsizetype p = 0; p < n; ++p)
            positions[b[p]].push_back(p);
        QList<std::pair<qsizetype, qsizetype>> pairs;
        // floor is the first position in b still open, and each entry of a takes the earliest
        // equal one from there on. That keeps pairs increasing but can miss longer runs: for C A B
        // against A B C, C takes position 2 and leaves nothing for A and B.
        qsizetype floor = 0;
        for (qsizetype x = 0; x < m; ++x) {
            const auto found = positions.constFind(a[x]);
            if (found == positions.cend())
                continue;
            const auto p = std::lower_bound(found->cbegin(), found->cend(), floor);
            if (p == found->cend())
                continue;
            pairs.append({x, *p});
            floor = *p + 1;
        }
        return pairs;
    }
    // Numbering the hashes lets the table compare integers instead of strings. Numbers start at 0,
    // so the -1 given to a hash that a lacks matches nothing.
    QHash<QString, int> ids;
    std::vector<int> aIds(static_cast<size_t>(m));
    std::vector<int> bIds(static_cast<size_t>(n));
    for (qsizetype x = 0; x < m; ++x) {
        auto found = ids.constFind(a[x]);
        if (found == ids.cend())
            found = ids.insert(a[x], int(ids.size()));
        aIds[size_t(x)] = *found;
    }
    for (qsizetype y = 0; y < n; ++y) {
        const auto found = ids.constFind(b[y]);
        bIds[size_t(y)] = found == ids.cend() ? -1 : *found;
    }
    return longestCommonSubsequence(aIds, bIds);
}

// Works on references to the caller's lists, which must outlive it. oldIds needs one identifier
// for each old paragraph, in the same order, since both are read by the same index.
class Realignment
{
public:
    Realignment(const QList<ScriptParagraph> &newParagraphs, const QList<ScriptParagraph> &oldParagraphs,
                const QStringList &oldIds)
        : m_new(newParagraphs), m_old(oldParagraphs), m_oldIds(oldIds), m_given(size_t(newParagraphs.size())),
          m_oldFree(size_t(oldParagraphs.size()), true), m_oldOneSpaced(size_t(oldParagraphs.size())),
          m_newOneSpaced(size_t(newParagraphs.size()))
    {
    }

    QStringList run(const QHash<QString, QString> &orphans)
    {
        const qsizetype m = m_old.size();
        const qsizetype n = m_new.size();
        qsizetype head = 0;
        while (head < m && head < n && sameText(head, head)) {
            give(head, head);
            ++head;
        }
        qsizetype tail = 0;
        // Stopping at what the head left over keeps a paragraph from being matched twice. For old
        // A A and new A, the head takes the one new paragraph and the tail gets none.
        while (tail < m - head && tail < n - head && sameText(m - 1 - tail, n - 1 - tail)) {
            give(m - 1 - tail, n - 1 - tail);
            ++tail;
        }
        pairMiddle(head, m - head - tail, n - head - tail);

        // Every old identifier is reserved, even those of paragraphs that are gone, and so are the
        // orphans' below, so a fresh identifier cannot take over one with a past.
        QSet<QString> taken(m_oldIds.cbegin(), m_oldIds.cend());
        QSet<QString> givenIds;
        for (const std::optional<QString> &id : m_given) {
            if (id) {
                taken.insert(*id);
                givenIds.insert(*id);
            }
        }
        for (auto it = orphans.cbegin(); it != orphans.cend(); ++it)
            taken.insert(it.value());

        QHash<QString, QList<QString>> freeByHash;
        // This catches paragraphs that moved, which the ordered passes cannot pair. From A B C to
        // C A B, the common run pairs A and B, and C finds its identifier here. Equal paragraphs
        // queue up in their old order.
        for (qsizetype i = 0; i < m; ++i) {
            if (m_oldFree[size_t(i)])
                freeByHash[blockHash(m_old[i].text)].append(m_oldIds[i]);
        }

        QStringList result;
        result.reserve(n);
        for (qsizetype j = 0; j < n; ++j) {
            std::optional<QString> &id = m_given[size_t(j)];
            if (!id) {
                const QString hash = blockHash(m_new[j].text);
                auto freeIds = freeByHash.find(hash);
                const auto orphan = orphans.constFind(hash);
                if (freeIds != freeByHash.end() && !freeIds->isEmpty()) {
                    // Taking it off the queue leaves the next equal paragraph to find another
                    // identifier.
                    id = freeIds->takeFirst();
                } else if (orphan != orphans.cend() && !givenIds.contains(orphan.value())) {
                    // An orphan's identifier is used once: a second new paragraph with the same
                    // hash gets a fresh one.
                    id = orphan.value();
                } else {
                    id = BlockIds::mint(taken);
                }
                givenIds.insert(*id);
            }
            result.append(*id);
        }
        return result;
    }

private:
    const QString &oneSpacedOld(qsizetype i)
    {
        std::optional<QString> &cached = m_oldOneSpaced[size_t(i)];
        if (!cached)
            cached = oneSpaced(m_old[i].text);
        return *cached;
    }
    const QString &oneSpacedNew(qsizetype j)
    {
        std::optional<QString> &cached = m_newOneSpaced[size_t(j)];
        if (!cached)
            cached = oneSpaced(m_new[j].text);
        return *cached;
    }
    bool sameText(qsizetype oldIndex, qsizetype newIndex)
    {
        // The plain comparison comes first because it spares most unchanged text the work of
        // spacing, which is then done at most once per paragraph.
        return m_old[oldIndex].text == m_new[newIndex].text
            || oneSpacedOld(oldIndex) == oneSpacedNew(newIndex);
    }
    void give(qsizetype oldIndex, qsizetype newIndex)
    {
        // Both records must change together; an old paragraph still marked free could have its
        // identifier handed out again by hash.
        m_given[size_t(newIndex)] = m_oldIds[oldIndex];
        m_oldFree[size_t(oldIndex)] = false;
    }

    // One offset serves both sides because the matched head has the same length in each. The
    // anchors count from that offset, not from the start of the lists.
    void pairMiddle(qsizetype offset, qsizetype oldCount, qsizetype newCount)
    {
        if (oldCount <= 0 || newCount <= 0)
            return;
        QStringList oldHashes, newHashes;
        oldHashes.reserve(oldCount);
        newHashes.reserve(newCount);
        for (qsizetype i = 0; i < oldCount; ++i)
            oldHashes.append(blockHash(m_old[offset + i].text));
        for (qsizetype j = 0; j < newCount; ++j)
            newHashes.append(blockHash(m_new[offset + j].text));
        QList<std::pair<qsizetype, qsizetype>> anchors = commonRun(oldHashes, newHashes);
        // An extra anchor past both ends makes the loop treat the stretch after the last real
        // anchor as one more gap. It stands for no paragraph, so the loop gives it no identifier.
        anchors.append({oldCount, newCount});

        qsizetype oldStart = 0;
        qsizetype newStart = 0;
        for (const auto &[oldAnchor, newAnchor] : anchors) {
            pairGap(offset + newStart, offset + newAnchor, offset + oldStart, offset + oldAnchor);
            if (oldAnchor < oldCount)
                give(offset + oldAnchor, offset + newAnchor);
            oldStart = oldAnchor + 1;
            newStart = newAnchor + 1;
        }
    }

    // Within a gap, an edited paragraph keeps the identifier of the first
    // old paragraph still ahead whose words it mostly shares. Comparisons
    // are bounded so that a wholesale rewrite stays cheap.
    void pairGap(qsizetype newFrom, qsizetype newTo, qsizetype oldFrom, qsizetype oldTo)
    {
        qsizetype comparisons = 0;
        std::vector<std::optional<WordProfile>> oldProfiles(size_t(std::max<qsizetype>(oldTo - oldFrom, 0)));
        qsizetype s = oldFrom;
        for (qsizetype j = newFrom; j < newTo && s < oldTo; ++j) {
            const WordProfile profile = wordsOf(m_new[j].text);
            // Once the budget is spent, each new paragraph is compared only with the next old one,
            // so the work left grows with the number of paragraphs and not with their product.
            const qsizetype scanEnd = comparisons < kGapComparisons ? oldTo : s + 1;
            for (qsizetype i = s; i < scanEnd; ++i) {
                ++comparisons;
                if (comparisons > kGapComparisons && i > s)
                    break;
                std::optional<WordProfile> &oldProfile = oldProfiles[size_t(i - oldFrom)];
                if (!oldProfile)
                    oldProfile = wordsOf(m_old[i].text);
                if (alike(profile, *oldProfile)) {
                    give(i, j);
                    // Moving past the match keeps pairs in order. A new paragraph without a match
                    // leaves s alone, so the next one can still try the same old paragraphs.
                    s = i + 1;
                    break;
                }
            }
        }
    }

    const QList<ScriptParagraph> &m_new;
    const QList<ScriptParagraph> &m_old;
    const QStringList &m_oldIds;
    std::vector<std::optional<QString>> m_given;
    std::vector<bool> m_oldFree;
    std::vector<std::optional<QString>> m_oldOneSpaced;
    std::vector<std::optional<QString>> m_newOneSpaced;
};

} // namespace

QString oneSpaced(QStringView text)
{
    return trimText(collapseEcmaSpace(trimTextView(text)));
}

// Paragraphs that differ only in the amount of white space get the same hash. The orphans are
// looked up by this value, so a change to it would stop hashes made earlier from matching.
QString blockHash(QStringView text)
{
    const QString spaced = oneSpaced(text);
    Fnv1a64 hash;
    for (const QChar unit : spaced)
        hash.feedWord(unit.unicode());
    return hex16(hash.value());
}

// Draws until an identifier is not in taken and adds it there, so repeated calls with one set
// return different identifiers.
QString BlockIds::mint(QSet<QString> &taken)
{
    static constexpr char16_t alphabet[] = u"0123456789abcdefghijklmnopqrstuvwxyz";
    QRandomGenerator *random = QRandomGenerator::global();
    while (true) {
        QString id(length, Qt::Uninitialized);
        // bounded(36) yields 0 to 35, so the terminating zero of the alphabet is not picked.
        for (int i = 0; i < length; ++i)
            id[i] = QChar(alphabet[random->bounded(36)]);
        if (!taken.contains(id)) {
            taken.insert(id);
            return id;
        }
    }
}

QStringList BlockIds::realign(const QList<ScriptParagraph> &newParagraphs,
                              const QList<ScriptParagraph> &oldParagraphs, const QStringList &oldIds,
                              const QHash<QString, QString> &orphans)
{
    return Realignment(newParagraphs, oldParagraphs, oldIds).run(orphans);
}

} // namespace kestrovale
