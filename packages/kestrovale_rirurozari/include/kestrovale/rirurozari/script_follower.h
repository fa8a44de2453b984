#pragma once

#include "kestrovale/rirurozari/follower_configuration.h"
#include "kestrovale/rirurozari/recognition_event.h"
#include "kestrovale/rirurozari/tokenized_script.h"

#include <memory>
#include <optional>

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
    explicit ScriptFollower(const TokenizedScript &script, const FollowerConfiguration &configuration = {});
    /// A copy follows on its own from the same place. A follower moved
    /// from may only be assigned to or destroyed.
    ScriptFollower(const ScriptFollower &other);
    ScriptFollower(ScriptFollower &&other) noexcept;
    ScriptFollower &operator=(const ScriptFollower &other);
    ScriptFollower &operator=(ScriptFollower &&other) noexcept;
    ~ScriptFollower();

    FollowerUpdate process(const TranscriptionResult &result);

    /// Puts the reader just before token t, forgetting any placement; for a
    /// new script and the start of a read.
    void reset(int token);
    /// The reader moved to token t by hand: speech near the place left is
    /// ignored until the reader speaks at the new place.
    void placeAt(int token);
    /// The read starts again from the top.
    void restartAt();

    FollowerStatus status() const;
    /// The token of the reader's place, none when no place is known.
    std::optional<int> token() const;

private:
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
