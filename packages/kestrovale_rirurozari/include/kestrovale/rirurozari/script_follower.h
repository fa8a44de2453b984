#pragma once

#include "kestrovale/rirurozari/follower_configuration.h"
#include "kestrovale/rirurozari/recognition_event.h"
#include "kestrovale/rirurozari/tokenized_script.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kestrovale {

/// Decides, for every partial or final recognised text, where in the script
/// the reader is. The place is a position in the folded words of the script;
/// the last heard words are laid onto a window of the script around the
/// expected place, candidates are weighed by how rare their words are and
/// how far they lie from it, and one is taken only when it is reliable
/// enough for the situation (continuing, jumping, going back, just placed by
/// hand, restarting). Pure computation; one follower per read.
class ScriptFollower
{
public:
    explicit ScriptFollower(const TokenizedScript &script,
                            const FollowerConfiguration &configuration = {});

    FollowerUpdate process(const TranscriptionResult &result);

    /// Puts the reader just before token t, forgetting any placement; for a
    /// new script and the start of a read.
    void reset(int token);
    /// The reader moved to token t by hand: speech near the place left is
    /// ignored until the reader speaks at the new place.
    void placeAt(int token);
    /// The read starts again from the top.
    void restartAt();

    FollowerStatus status() const { return m_status; }
    /// The token of the reader's place, none when no place is known.
    std::optional<int> token() const;

private:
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
        std::vector<size_t> slotOf; ///< per heard word; equal words share a slot
        std::vector<std::vector<int>> positions; ///< per slot, ascending
        std::vector<std::vector<unsigned char>> matchesAt; ///< per slot, by position - rangeStart
        std::vector<double> heaviest; ///< per slot, the largest weight of its positions
    };
    /// The first match of a laying: the heard word and its script position.
    struct FirstMatch {
        qsizetype heard = 0;
        int position = 0;
    };

    std::optional<Alignment> findAlignment(const QStringList &window) const;
    WindowMatches matchesInRange(const QStringList &window, int start, int end) const;
    static std::optional<FirstMatch> firstMatch(const WindowMatches &matches, qsizetype from,
                                                qsizetype to, int start);
    Alignment lay(const QStringList &window, const WindowMatches &matches, FirstMatch first,
                  int end) const;
    double distancePenalty(int first) const;
    bool leadsBack(const Alignment &alignment) const;
    bool isReliable(const Alignment &alignment, qsizetype windowLength) const;
    void trackRestart(const QStringList &heardWords);
    void leavePlacement();
    int referencePlace() const;
    FollowerUpdate update() const;

    // Fixed at construction.
    QStringList m_words;
    std::vector<int> m_wordTokens;
    QHash<char16_t, std::vector<int>> m_byFirstUnit;
    // The same words once each: a search of the whole script compares a
    // heard word with each different script word once, not with every place.
    QStringList m_distinctWords;
    std::vector<std::vector<int>> m_placesOfDistinct;
    QHash<char16_t, std::vector<int>> m_distinctByFirstUnit;
    std::vector<double> m_idf;
    std::vector<bool> m_ambiguous;
    FollowerConfiguration m_config;

    // The reading state.
    int m_anchor = 0;
    std::optional<int> m_position;
    int m_misses = 0;
    FollowerStatus m_status = FollowerStatus::waitingForSpeech;
    bool m_placed = false;
    std::optional<int> m_leftFrom;
    std::optional<int> m_placementBudget;
    std::optional<int> m_restartMark;
    bool m_restartOpen = false;
    std::optional<QString> m_restartFirstWord;
    qsizetype m_restartWordCount = 0;
    qsizetype m_partialLength = 0;
};

} // namespace kestrovale
