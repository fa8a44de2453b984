#pragma once

#include "kestrovale/core/one_shot.h"
#include "kestrovale/session/session_message.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace kestrovale {

/// Where a given text was stored: its new id and revision.
struct TextMoveKept {
    QString id;
    qint64 rev = 0;
};

struct TextMoveDeskSettings {
    /// Stores a text a device gives (device key, script JSON); none when
    /// it is not taken.
    std::function<QCoro::Task<std::optional<TextMoveKept>>(QString deviceKey, QString json)> give;
    /// Deletes a text a device took (device key, script id, revision), or
    /// says why not.
    std::function<QCoro::Task<TextMoveVerdict>(QString deviceKey, QString scriptId, qint64 rev)> release;
    /// How many answers are remembered for retries.
    int remembered = 128;
};

/// Answers the move asks of linked devices, each request id of a device
/// once: a retried ask, while its answer is still being made or after,
/// gets the same answer without storing or deleting anything again. Runs
/// on the owner's event loop.
class TextMoveDesk final
{
public:
    explicit TextMoveDesk(TextMoveDeskSettings settings);

    /// Answers `ask` of `deviceKey` through `reply`, once, when the answer
    /// is ready. Always true.
    bool handle(const QString &deviceKey, const TextMoveAsk &ask,
                std::function<void(const TextMoveAnswer &answer)> reply);

private:
    using Answer = InlineOneShot<TextMoveAnswer>;

    std::shared_ptr<Answer> answerOf(const TextMoveAsk &ask, const QString &deviceKey);

    TextMoveDeskSettings m_settings;
    /// Oldest first.
    QList<std::pair<QString, std::shared_ptr<Answer>>> m_answers;
};

} // namespace kestrovale
