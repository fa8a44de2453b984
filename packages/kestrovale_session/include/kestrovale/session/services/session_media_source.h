#pragma once

#include "kestrovale/core/result.h"
#include "kestrovale/session/session_media_messages.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <functional>

namespace kestrovale {

/// Why a media source could not give an item; the message goes to the
/// asker as the abort's reason.
struct SessionMediaReadFailure {
    QString message;
};

/// What a device serves to the members of its session.
class SessionMediaSource
{
public:
    /// Takes the next piece of an item; false stops the read.
    using PieceSink = std::function<bool(const QByteArray &piece)>;

    virtual ~SessionMediaSource() = default;
    virtual QCoro::Task<QList<SessionMediaItem>> list() = 0;
    /// Hands the item's bytes from `offset` to the end to `piece`, in order,
    /// until it answers false. An offset beyond the end fails.
    virtual QCoro::Task<Result<void, SessionMediaReadFailure>> read(QString itemId, qint64 offset,
                                                                    PieceSink piece)
        = 0;
};

} // namespace kestrovale
