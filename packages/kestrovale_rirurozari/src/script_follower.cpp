/*
 * Follows a reader through a script by laying the latest heard words onto the script's folded
 * words. Each result goes through process, which cuts a window of recent words, lets findAlignment
 * score the possible places, and moves the place only if the best one passes isReliable.
 * m_position is the last word matched, while searches and penalties are measured from m_anchor;
 * partial results can move the first ahead of the second. placeAt and restartAt set a new place
 * and remember the one left, so that late words from there can be turned down.
 */
#include "kestrovale/rirurozari/script_follower.h"

#include "kestrovale/rirurozari/number_forms.h"
#include "kestrovale/rirurozari/word_matcher.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kestrovale {
namespace {

// Fixed by design whatever the configuration says.
constexpr int recentWordCount = 10;
constexpr double ambiguityFactor = 1.4;
// How close to the place left an alignment must be to count as the old passage.
constexpr int leftFromReach = 10;
constexpr int restartBudget = 10;
// Words past the top of the script after which a restart is settled.
constexpr int restartSettled = 10;

bool beginsWithDigit(const QString &word)
{
    return !word.isEmpty() && word[0] >= u'0' && word[0] <= u'9';
}

// The folded words of the last ten distinct heard words, in order.
QStringList recentWindow(const QList<FoldedWord> &folded)
{
    // Walks backwards and stops at the eleventh change of word number. A heard word that folds
    // into several entries is thus kept whole and counted once, and the window can hold more than
    // ten texts.
    qsizetype begin = folded.size();
    int distinct = 0;
    int lastWord = -1;
    while (begin > 0) {
        const int word = folded[begin - 1].word;
        if (word != lastWord) {
            if (distinct == recentWordCount)
                break;
            ++distinct;
            lastWord = word;
        }
        --begin;
    }
    QStringList window;
    window.reserve(folded.size() - begin);
    for (qsizetype i = begin; i < folded.size(); ++i)
        window.append(folded[i].text);
    return window;
}

} // namespace

class ScriptFollower::Private
{
public:
    Private(const TokenizedScript &script, const FollowerConfiguration &configuration);

    FollowerUpdate process(const TranscriptionResult &result);
    void reset(int token);
    void placeAt(int token);
    void restartAt();
    FollowerStatus status() const { return m_status; }
    std::optional<int> token() const;

private:
    // first and last are script positions, both matched. count is the number of heard words laid,
    // score the sum of their weights, and one matched word from a repeated phrase makes the whole
    // alignment ambiguous.
    struct Alignment {
        int first = -1;
        int last = -1;
        int count = 0;
        double score = 0;
        bool ambiguous = false;
    };
    /// Where in the search range each heard word of the window matches.
    struct WindowMatches {
        int rangeStart = 0;
        std::vector<size_t> slotOf;                        ///< per heard word; equal words share a slot
        std::vector<std::vector<int>> positions;           ///< per slot, ascending
        std::vector<std::vector<unsigned char>> matchesAt; ///< per slot, by position - rangeStart
        std::vector<double> heaviest;                      ///< per slot, the largest weight of its positions
    };
    /// The first match of a laying: the heard word and its script position.
    struct FirstMatch {
        qsizetype heard = 0;
        int position = 0;
    };

    std::optional<Alignment> findAlignment(const QStringList &window) const;
    WindowMatches matchesInRange(const QStringList &window, int start, int end) const;
    static std::optional<FirstMatch> firstMatch(const WindowMatches &matches, qsizetype from, qsizetype to,
                                                int start);
    Alignment lay(const QStringList &window, const WindowMatches &matches, FirstMatch first, int end) const;
    double distancePenalty(int first) const;
    bool leadsBack(const Alignment &alignment) const;
    bool isReliable(const Alignment &alignment, qsizetype windowLength) const;
    void trackRestart(const QStringList &heardWords);
    void leavePlacement();
    int referencePlace() const;
    FollowerUpdate update() const;

    // Fixed at construction.
    QStringList m_words;
    // The token of each entry in m_words, at the same index. It must ascend, since reset finds its
    // place by binary search.
    std::vector<int> m_wordTokens;
    QHash<char16_t, std::vector<int>> m_byFirstUnit;
    // The same words once each: a search of the whole script compares a
    // heard word with each different script word once, not with every place.
    QStringList m_distinctWords;
    // Per distinct word, its positions in script order; matchesInRange relies on that order for
    // its binary search.
    std::vector<std::vector<int>> m_placesOfDistinct;
    QHash<char16_t, std::vector<int>> m_distinctByFirstUnit;
    std::vector<double> m_idf;
    std::vector<bool> m_ambiguous;
    FollowerConfiguration m_config;

    // The reading state.
    int m_anchor = 0;
    // The last matched word, or after a reset the word before the anchor; empty when there is
    // none.
    std::optional<int> m_position;
    int m_misses = 0;
    FollowerStatus m_status = FollowerStatus::waitingForSpeech;
    bool m_placed = false;
    // The position held before the last placement, from which leadsBack measures. It outlives the
    // placement itself.
    std::optional<int> m_leftFrom;
    // How many newly heard words a restart may still spend without a match. Empty for a plain
    // placeAt, which ends by the number of misses instead.
    std::optional<int> m_placementBudget;
    // The place of the restart until the reader is settled past it; while set, findAlignment also
    // tries later starts in the window.
    std::optional<int> m_restartMark;
    // True while the utterance being heard may still be the one that was running at the restart.
    bool m_restartOpen = false;
    std::optional<QString> m_restartFirstWord;
    qsizetype m_restartWordCount = 0;
    // Word count of the last partial result and 0 after a final one, so that process can tell how
    // many words are new.
    qsizetype m_partialLength = 0;
};

ScriptFollower::Private::Private(const TokenizedScript &script, const FollowerConfiguration &configuration)
    : m_config(configuration)
{
    NumberForms::ScriptWords scriptWords = NumberForms::ofScript(script);
    m_words = std::move(scriptWords.words);
    m_wordTokens.assign(scriptWords.tokens.cbegin(), scriptWords.tokens.cend());
    const qsizetype count = m_words.size();

    std::vector<int> distinctOf;
    distinctOf.reserve(size_t(count));
    QHash<QString, int> distinctIds;
    for (int position = 0; position < count; ++position) {
        const QString &word = m_words[position];
        // Needs every folded word to be non-empty, as its first unit is the index key.
        const char16_t firstUnit = word[0].unicode();
        m_byFirstUnit[firstUnit].push_back(position);
        auto id = distinctIds.constFind(word);
        if (id == distinctIds.cend()) {
            id = distinctIds.insert(word, int(m_distinctWords.size()));
            m_distinctByFirstUnit[firstUnit].push_back(int(m_distinctWords.size()));
            m_distinctWords.append(word);
            m_placesOfDistinct.emplace_back();
        }
        m_placesOfDistinct[size_t(*id)].push_back(position);
        distinctOf.push_back(*id);
    }

    // Rare words weigh more than frequent ones.
    m_idf.reserve(size_t(count));
    for (const int id : distinctOf) {
        const double frequency = double(m_placesOfDistinct[size_t(id)].size());
        // In a script of 99 words, a word found once weighs ln(100/2) + 1, about 4.9, and one
        // found nine times ln(100/10) + 1, about 3.3. The weight never falls below 1, since no
        // word occurs more often than there are words.
        m_idf.push_back(std::log(double(count + 1) / (frequency + 1)) + 1);
    }

    // A phrase of three words that occurs twice cannot tell its places apart.
    // Folded words hold no space, so equal triples are equal joined texts.
    m_ambiguous.assign(size_t(count), false);
    const auto distinctCount = std::uint64_t(m_distinctWords.size());
    // Reads three word ids as the digits of one number in base distinctCount: with 10 distinct
    // words, the ids 3, 7, 2 give 372. Different triples therefore get different keys, as long as
    // the number fits 64 bits, which holds up to about 2.6 million distinct words. The position
    // needs two more words after it.
    auto tripleAt = [&](int position) {
        return (std::uint64_t(distinctOf[size_t(position)]) * distinctCount
                + std::uint64_t(distinctOf[size_t(position + 1)]))
            * distinctCount
            + std::uint64_t(distinctOf[size_t(position + 2)]);
    };
    std::unordered_map<std::uint64_t, int> triples;
    for (int position = 0; position + 2 < count; ++position)
        ++triples[tripleAt(position)];
    // Needs a second pass, as the counts are complete only after the first. In "a b c x a b c" the
    // positions 0 to 2 and 4 to 6 are marked, and x is not.
    for (int position = 0; position + 2 < count; ++position) {
        if (triples[tripleAt(position)] > 1) {
            m_ambiguous[size_t(position)] = true;
            m_ambiguous[size_t(position + 1)] = true;
            m_ambiguous[size_t(position + 2)] = true;
        }
    }
}

std::optional<int> ScriptFollower::Private::token() const
{
    if (!m_position)
        return std::nullopt;
    return m_wordTokens[size_t(*m_position)];
}

FollowerUpdate ScriptFollower::Private::update() const
{
    return {token(), m_status};
}

int ScriptFollower::Private::referencePlace() const
{
    // Without a position this is the place before the anchor. An anchor of 0 gives -1, which
    // isReliable takes as having no place yet.
    return m_position.value_or(m_anchor - 1);
}

void ScriptFollower::Private::reset(int token)
{
    // The anchor becomes the first word whose token is not below the given one. With word tokens
    // 0, 1, 1, 2, reset(2) sets the anchor to 3 and the position to 2, so token() reports 1. A
    // token past the end puts the anchor one past the last word.
    m_anchor = int(std::lower_bound(m_wordTokens.cbegin(), m_wordTokens.cend(), token)
                   - m_wordTokens.cbegin());
    m_position = m_anchor > 0 ? std::optional<int>(m_anchor - 1) : std::nullopt;
    m_misses = 0;
    m_status = FollowerStatus::waitingForSpeech;
    m_placed = false;
    m_leftFrom.reset();
    m_placementBudget.reset();
    m_restartMark.reset();
    m_restartOpen = false;
    m_restartFirstWord.reset();
    m_restartWordCount = 0;
    m_partialLength = 0;
}

void ScriptFollower::Private::placeAt(int token)
{
    // Must be read before reset, which overwrites m_position.
    const std::optional<int> leftFrom = m_position;
    reset(token);
    m_placed = true;
    m_leftFrom = leftFrom;
}

void ScriptFollower::Private::restartAt()
{
    // Has to come first, since the reset inside it clears the three fields set below.
    placeAt(0);
    m_placementBudget = restartBudget;
    m_restartMark = m_anchor;
    m_restartOpen = true;
}

void ScriptFollower::Private::leavePlacement()
{
    m_placed = false;
    m_placementBudget.reset();
}

// A recogniser that begins a new utterance sends a shorter result with
// another first word; only then is the restart no longer the one being heard.
void ScriptFollower::Private::trackRestart(const QStringList &heardWords)
{
    if (!m_restartOpen || heardWords.isEmpty())
        return;
    const QString first = heardWords.first().toLower();
    // Both signs are needed. After six words beginning with "once", two words beginning with "the"
    // close the restart, but two words beginning with "once" are only a shortened result of the
    // same utterance.
    if (m_restartFirstWord && heardWords.size() < m_restartWordCount && first != *m_restartFirstWord) {
        m_restartOpen = false;
        return;
    }
    m_restartFirstWord = first;
    m_restartWordCount = heardWords.size();
}

FollowerUpdate ScriptFollower::Private::process(const TranscriptionResult &result)
{
    if (m_words.isEmpty())
        return {std::nullopt, FollowerStatus::waitingForSpeech};

    const QStringList window = recentWindow(NumberForms::fold(result.words));
    const qsizetype previousPartialLength = m_partialLength;
    m_partialLength = result.isFinal ? 0 : result.words.size();
    trackRestart(result.words);
    if (window.isEmpty())
        return update();

    const FollowerStatus statusBefore = m_status;
    // Runs before any state changes, because the search range, leadsBack and isReliable all depend
    // on the status and placement held until now.
    const std::optional<Alignment> alignment = findAlignment(window);
    if (!alignment) {
        ++m_misses;
        if (m_placed && m_placementBudget) {
            // Charges only the growth of the result, as each partial repeats the words before it:
            // partials of 3, 5 and 4 words cost 3, 2 and 0, leaving 5 of a budget of 10.
            const qsizetype added = std::max<qsizetype>(0, result.words.size() - previousPartialLength);
            *m_placementBudget -= int(added);
            // With the placement gone and the status still waiting, the next search covers the
            // whole script instead of the range around the anchor.
            if (*m_placementBudget < 1)
                leavePlacement();
        } else if (m_misses >= m_config.missesBeforeLost) {
            // Only a follower that was tracking can become lost; one still waiting for speech goes
            // on waiting.
            if (m_status == FollowerStatus::tracking)
                m_status = FollowerStatus::lost;
            leavePlacement();
        }
    } else {
        m_misses = 0;
        m_status = FollowerStatus::tracking;
        leavePlacement();
        // A first match, a return after being lost or a step backwards sets the anchor at once,
        // even on a partial result; the old anchor says nothing useful about the new place.
        if (statusBefore != FollowerStatus::tracking || !m_position || alignment->last < *m_position) {
            m_position = alignment->last;
            m_anchor = alignment->last + 1;
        } else {
            // Partial results move the place; only a final one commits the anchor.
            m_position = alignment->last;
            // With the anchor at 5, a partial ending at 8 moves only the position, and a final one
            // ending there moves the anchor to 9. The maximum keeps this commit from pulling the
            // anchor back.
            if (result.isFinal)
                m_anchor = std::max(m_anchor, alignment->last + 1);
        }
    }
    if (result.isFinal)
        m_restartOpen = false;
    if (m_restartMark && m_position.value_or(-1) >= *m_restartMark + restartSettled)
        m_restartMark.reset();
    return update();
}

std::optional<ScriptFollower::Private::Alignment> ScriptFollower::Private::findAlignment(
    const QStringList &window) const
{
    const int wordCount = int(m_words.size());
    int rangeStart = 0;
    int rangeEnd = wordCount;
    if (m_status == FollowerStatus::tracking || m_placed) {
        rangeStart = std::max(0, m_anchor - m_config.lookBack);
        // The second term keeps script ahead of the reader in range when long partials outrun the
        // anchor. With lookAhead 40, anchor 10 and position 35, the range ends at 56 rather than
        // 50.
        const int searchEnd = std::max(m_anchor + m_config.lookAhead,
                                       m_position.value_or(-1) + m_config.lookAhead / 2 + 1);
        rangeEnd = std::min(wordCount, searchEnd);
    }
    if (rangeStart >= rangeEnd)
        return std::nullopt;

    // Every heard list is a suffix of the window, given by where it starts.
    const qsizetype windowSize = window.size();
    qsizetype firstNonDigit = 0;
    while (firstNonDigit < windowSize && beginsWithDigit(window[firstNonDigit]))
        ++firstNonDigit;
    // The whole window comes first, then the window without its leading digits. During a restart
    // each later start is added too, because the earliest heard word with a match opens a laying,
    // and words of the old passage at the front could otherwise hide the new beginning.
    std::vector<qsizetype> listStarts = {0};
    if (firstNonDigit > 0 && firstNonDigit < windowSize)
        listStarts.push_back(firstNonDigit);
    if (m_restartMark) {
        for (qsizetype from = firstNonDigit < windowSize ? firstNonDigit + 1 : 1; from < windowSize; ++from)
            listStarts.push_back(from);
    }

    const WindowMatches matches = matchesInRange(window, rangeStart, rangeEnd);
    std::optional<Alignment> best;
    double bestValue = 0;
    for (const qsizetype listStart : listStarts) {
        // No laying of this list can weigh more than its heaviest matches.
        // Summed in the order a laying sums, this bound is never below a
        // laying's score, so a laying it rules out could not have won.
        double bound = 0;
        for (qsizetype heard = listStart; heard < windowSize; ++heard)
            bound += matches.heaviest[matches.slotOf[size_t(heard)]];
        int start = rangeStart;
        while (start < rangeEnd) {
            const std::optional<FirstMatch> first = firstMatch(matches, listStart, windowSize, start);
            if (!first)
                break;
            // Moves strictly forward, so each laying opens at a new script position and the loop
            // ends.
            start = first->position + 1;
            const double penalty = distancePenalty(first->position);
            if (best && bound - penalty <= bestValue) {
                // Ahead of the anchor the penalty only grows.
                if (first->position >= m_anchor && m_config.forwardPenalty >= 0)
                    break;
                // Behind the anchor a positive backward penalty shrinks with each later start, so
                // one of those may still win.
                continue;
            }
            const Alignment candidate = lay(window, matches, *first, rangeEnd);
            // Dropped before the comparison, so that a passage being left cannot beat a weaker
            // match at the new place.
            if (leadsBack(candidate))
                continue;
            const double value = candidate.score - penalty;
            // A tie keeps the earlier candidate, which is why the bound above may also discard
            // equal values.
            if (!best || value > bestValue) {
                best = candidate;
                bestValue = value;
            }
        }
    }
    // Only the winner is tested; if it is not reliable, no runner-up takes its place. The length
    // passed is that of the full window, even when a shorter suffix won.
    if (best && isReliable(*best, windowSize))
        return best;
    return std::nullopt;
}

ScriptFollower::Private::WindowMatches ScriptFollower::Private::matchesInRange(const QStringList &window,
                                                                               int start, int end) const
{
    WindowMatches matches;
    matches.rangeStart = start;
    matches.slotOf.reserve(size_t(window.size()));
    QHash<QString, size_t> slots;
    for (const QString &heardWord : window) {
        if (const auto same = slots.constFind(heardWord); same != slots.cend()) {
            matches.slotOf.push_back(*same);
            continue;
        }
        const size_t slot = matches.positions.size();
        slots.insert(heardWord, slot);
        matches.slotOf.push_back(slot);
        // These references hold only for this round, since the next new heard word may make the
        // vectors grow and move their elements.
        std::vector<int> &found = matches.positions.emplace_back();
        std::vector<unsigned char> &at = matches.matchesAt.emplace_back(size_t(end - start), 0);
        double &heaviest = matches.heaviest.emplace_back(0);
        // Matching words always share their first unit.
        const char16_t firstUnit = heardWord[0].unicode();
        const auto places = m_byFirstUnit.constFind(firstUnit);
        if (places == m_byFirstUnit.cend())
            continue;
        const auto first = std::lower_bound(places->cbegin(), places->cend(), start);
        const auto last = std::lower_bound(first, places->cend(), end);
        const std::vector<int> &words = m_distinctByFirstUnit[firstUnit];
        // Takes whichever way needs fewer comparisons. If 200 places in range share the first unit
        // but only 30 different words do, the 30 words are compared.
        if (last - first <= qsizetype(words.size())) {
            // A small range: compare at each place.
            for (auto place = first; place != last; ++place) {
                if (WordMatcher::matches(m_words[*place], heardWord))
                    found.push_back(*place);
            }
        } else {
            // A large one: compare with each different word, then take its places.
            int matchingWords = 0;
            for (const int word : words) {
                if (!WordMatcher::matches(m_distinctWords[word], heardWord))
                    continue;
                ++matchingWords;
                const std::vector<int> &wordPlaces = m_placesOfDistinct[size_t(word)];
                for (auto place = std::lower_bound(wordPlaces.cbegin(), wordPlaces.cend(), start);
                     place != wordPlaces.cend() && *place < end; ++place)
                    found.push_back(*place);
            }
            // Each word's places ascend on their own, but two words can give 4, 9, 6, and
            // firstMatch needs ascending positions for its binary search.
            if (matchingWords > 1)
                std::sort(found.begin(), found.end());
        }
        for (const int place : found) {
            at[size_t(place - start)] = 1;
            heaviest = std::max(heaviest, m_idf[size_t(place)]);
        }
    }
    return matches;
}

double ScriptFollower::Private::distancePenalty(int first) const
{
    // Measured from the anchor, not from the position, so partial results that move only the
    // position do not shift the costs. An opening at the anchor itself costs nothing.
    const int distance = first - m_anchor;
    return distance >= 0 ? m_config.forwardPenalty * distance : m_config.backwardPenalty * -distance;
}

// Before the first match a heard word may match anywhere ahead of the start;
// the first heard word that does so opens the laying.
std::optional<ScriptFollower::Private::FirstMatch> ScriptFollower::Private::firstMatch(
    const WindowMatches &matches, qsizetype from, qsizetype to, int start)
{
    for (qsizetype heard = from; heard < to; ++heard) {
        const std::vector<int> &positions = matches.positions[matches.slotOf[size_t(heard)]];
        const auto found = std::lower_bound(positions.cbegin(), positions.cend(), start);
        if (found != positions.cend())
            return FirstMatch{heard, *found};
    }
    return std::nullopt;
}

// A greedy, monotone laying of the heard words onto the script, from its
// first match on.
ScriptFollower::Private::Alignment ScriptFollower::Private::lay(const QStringList &window,
                                                                const WindowMatches &matches,
                                                                FirstMatch first, int end) const
{
    Alignment alignment;
    alignment.first = first.position;
    bool insideNumber = false;
    int match = first.position;
    for (qsizetype heard = first.heard; heard < window.size(); ++heard) {
        const bool digit = beginsWithDigit(window[heard]);
        if (!digit)
            insideNumber = false;
        if (heard > first.heard) {
            // After a match only the next few words may follow.
            const std::vector<unsigned char> &at = matches.matchesAt[matches.slotOf[size_t(heard)]];
            const int next = alignment.last + 1;
            // Up to maxGap script words may be passed over: with maxGap 2 and a last match at 10,
            // the positions 11, 12 and 13 are tried and the nearest match is taken.
            const int limit = std::min(end, next + m_config.maxGap + 1);
            match = -1;
            for (int position = next; position < limit; ++position) {
                // The tokens of one number are not split by other words.
                if (insideNumber && !beginsWithDigit(m_words[position]))
                    break;
                if (at[size_t(position - matches.rangeStart)]) {
                    match = position;
                    break;
                }
            }
            // An unmatched heard word is passed over without moving the place, so one misheard
            // word does not end the laying.
            if (match < 0)
                continue;
        }
        ++alignment.count;
        alignment.score += m_idf[size_t(match)];
        alignment.last = match;
        alignment.ambiguous = alignment.ambiguous || m_ambiguous[size_t(match)];
        if (digit)
            insideNumber = true;
    }
    return alignment;
}

// While a placement holds, words that still fit the passage the reader left
// are the recogniser finishing the old utterance, not the reader.
bool ScriptFollower::Private::leadsBack(const Alignment &alignment) const
{
    if (!m_leftFrom || !(m_placed || (m_restartMark && m_restartOpen)))
        return false;
    // Only alignments ending within ten words of the place left can belong to the old passage.
    if (std::abs(alignment.last - *m_leftFrom) > leftFromReach)
        return false;
    // For a plain placement, an ending at the new place or up to maxGap words past it is kept,
    // even when the old passage is near too.
    if (!m_placementBudget && !m_restartMark) {
        const int reference = referencePlace();
        return alignment.last < reference || alignment.last > reference + m_config.maxGap;
    }
    // For a restart the beginning decides. With the anchor at 0, maxGap 3 and the old place at 12,
    // an alignment from 2 to 11 is kept and one from 8 to 11 is refused.
    return alignment.first > m_anchor + m_config.maxGap;
}

bool ScriptFollower::Private::isReliable(const Alignment &alignment, qsizetype windowLength) const
{
    const bool tracking = m_status == FollowerStatus::tracking;
    const int reference = referencePlace();
    const int distance = alignment.last - reference;
    // A step back while tracking, or any move during a placement, is held to minWordsBack instead
    // of minWords.
    const int wordsNeeded = (tracking && distance < 0) || m_placed ? m_config.minWordsBack
                                                                   : m_config.minWords;
    // A repeated phrase needs more evidence: a minScore of 3 becomes 4.2.
    const double threshold = m_config.minScore * (alignment.ambiguous ? ambiguityFactor : 1.0);

    if ((tracking || m_placed) && distance >= 0 && distance <= m_config.maxGap) {
        // Reading on close ahead: enough words, whatever they weigh.
        return alignment.count >= 3 || (alignment.count == 2 && windowLength <= 6)
            || (alignment.count == 1 && windowLength == 1);
    }
    // When waiting or lost, a far jump from a known place needs extra words. A reference of -1
    // skips this, so a first match may lie anywhere in the script.
    if (!tracking && !m_placed && reference >= 0 && std::abs(distance) > m_config.farJump
        && alignment.count < m_config.farJumpMinWords)
        return false;
    return alignment.count >= wordsNeeded && alignment.score >= threshold;
}

ScriptFollower::ScriptFollower(const TokenizedScript &script, const FollowerConfiguration &configuration)
    : d(std::make_unique<Private>(script, configuration))
{
}

// Copies the whole state, so that both followers read on independently.
ScriptFollower::ScriptFollower(const ScriptFollower &other) : d(std::make_unique<Private>(*other.d)) {}
// Leaves the source without a Private, after which it may only be assigned to or destroyed.
ScriptFollower::ScriptFollower(ScriptFollower &&other) noexcept = default;
ScriptFollower &ScriptFollower::operator=(ScriptFollower &&other) noexcept = default;
// Defaulted here, where Private is complete, as unique_ptr needs the full type to delete it.
ScriptFollower::~ScriptFollower() = default;

ScriptFollower &ScriptFollower::operator=(const ScriptFollower &other)
{
    if (this != &other)
        d = std::make_unique<Private>(*other.d);
    return *this;
}

FollowerUpdate ScriptFollower::process(const TranscriptionResult &result)
{
    return d->process(result);
}
void ScriptFollower::reset(int token)
{
    d->reset(token);
}
void ScriptFollower::placeAt(int token)
{
    d->placeAt(token);
}
void ScriptFollower::restartAt()
{
    d->restartAt();
}
FollowerStatus ScriptFollower::status() const
{
    return d->status();
}
std::optional<int> ScriptFollower::token() const
{
    return d->token();
}

} // namespace kestrovale
