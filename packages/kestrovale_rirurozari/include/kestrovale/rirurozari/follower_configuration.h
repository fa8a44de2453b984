#pragma once

#include <optional>

namespace kestrovale {

/// The thirteen numbers that tune the script follower. The default is the
/// "standard" engine preset. `recentWords` and `ambiguityFactor` are fixed
/// constants of the follower itself: the record carries them unchanged from
/// the engine presets through the voice settings and the prompter session,
/// which hand the whole record on, and the follower does not read them.
struct FollowerConfiguration {
    int lookAhead = 48;   ///< how far ahead of the anchor a local search reaches
    int lookBack = 30;    ///< how far behind the anchor a local search reaches
    int recentWords = 10; ///< heard words compared; always 10, carried only
    int maxGap = 5;       ///< script words a match may skip; the largest plain step forward
    int farJump = 25;     ///< beyond it, a jump from an untracked state needs `farJumpMinWords`
    int farJumpMinWords = 5;
    int missesBeforeLost = 3;      ///< results without a reliable alignment before tracking is lost
    double forwardPenalty = 0.06;  ///< per word a candidate starts ahead of the anchor
    double backwardPenalty = 0.02; ///< per word a candidate starts behind the anchor
    double minScore = 6.0;         ///< weight a jump needs
    int minWords = 2;              ///< matched words a jump needs
    int minWordsBack = 3;          ///< for a jump back while tracking, or any jump after a placement
    double ambiguityFactor = 1.4;  ///< on `minScore` near a repeated phrase; always 1.4, carried only

    friend bool operator==(const FollowerConfiguration &, const FollowerConfiguration &) = default;
};

enum class FollowerStatus { waitingForSpeech, tracking, lost };

/// The result of one follower step.
struct FollowerUpdate {
    std::optional<int> token; ///< the token of the reader's place; none when unknown
    FollowerStatus status = FollowerStatus::waitingForSpeech;
    friend bool operator==(const FollowerUpdate &, const FollowerUpdate &) = default;
};

} // namespace kestrovale
