#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/session/services/session_id_source.h"
#include "kestrovale/session/services/text_move_caller.h"
#include "kestrovale/session/services/text_move_outcome.h"
#include "kestrovale/session/session_message.h"

#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace kestrovale {

struct TextMoverSettings {
    /// Whether the device can be reached within the time (dialling it when
    /// it is not connected).
    std::function<QCoro::Task<bool>(QString deviceKey, std::chrono::microseconds within)> reach;
    /// Sends one ask to the device and waits for its answer.
    std::function<QCoro::Task<TextMoveReply>(QString deviceKey, TextMoveAsk ask)> ask;
    /// One diagnostic line of each move's result.
    std::function<void(const QString &line)> log;
    std::shared_ptr<MonotonicClock> clock = MonotonicClock::system();
    std::shared_ptr<SessionIdSource> ids = SessionIdSource::processMoves();
    /// How long one move goes on asking, and how many times at most.
    std::chrono::microseconds patience = std::chrono::seconds(20);
    int tries = 4;
    std::chrono::microseconds reachWithin = std::chrono::seconds(8);
};

/// The result of taking a text: its local id while a copy is kept here.
struct TextTakeResult {
    TextMoveOutcome outcome = TextMoveOutcome::refused;
    std::optional<QString> localId;
    friend bool operator==(const TextTakeResult &, const TextTakeResult &) = default;
};

/// Gives texts to linked devices and takes texts from them, so that
/// afterwards exactly one device has each: every step waits for a verdict,
/// an ask is retried under its request id (which the other side answers
/// once), nothing is deleted without a confirming verdict, and a copy is
/// rolled back when the move does not go through. Runs on the owner's
/// event loop; a move keeps what it needs, so it may outlive the mover.
class TextMover final
{
public:
    /// The current entry of a local text; none once it is gone.
    using ReadLocal = std::function<QCoro::Task<std::optional<LibraryEntry>>()>;
    using DeleteLocal = std::function<QCoro::Task<>(QString scriptId)>;
    /// Stores script JSON as a new local text; its id, none when it failed.
    using ImportLocal = std::function<QCoro::Task<std::optional<QString>>(QString json)>;

    explicit TextMover(TextMoverSettings settings);

    /// Hands a local text to the device and deletes it here once the device
    /// kept it unchanged.
    QCoro::Task<TextMoveOutcome> give(QString deviceKey, ReadLocal read, DeleteLocal remove);
    /// Copies the device's text `scriptId` at `rev` here and asks the device
    /// to delete its own; rolls the copy back when it will not.
    QCoro::Task<TextTakeResult> take(QString deviceKey, QString scriptId, qint64 rev, QString json,
                                     ImportLocal import, DeleteLocal remove);

private:
    std::shared_ptr<const TextMoverSettings> m_settings;
};

} // namespace kestrovale
