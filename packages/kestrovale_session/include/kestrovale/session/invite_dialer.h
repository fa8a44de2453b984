#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/enum_names.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/session/session_invite.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>

namespace kestrovale {

/// How one sealed dial to a LAN invite inbox went.
enum class InviteDialResult {
    /// The inbox answered that it accepted the envelope.
    connected,
    /// No WebSocket connection opened within `InviteDialer::connectLimit`.
    unreachable,
    /// Connected, but the answer was missing, late, malformed or negative.
    rejected,
};
constexpr auto enumNamesOf(InviteDialResult)
{
    return enumNameList(u"InviteDialResult", {u"connected", u"unreachable", u"rejected"});
}

/// Delivers one sealed dial to a peer's invite inbox and reads its answer.
/// A caller tries an inbox's addresses in order and moves on while the
/// result is `unreachable`. Never throws.
class InviteDialer
{
public:
    static constexpr std::chrono::seconds connectLimit{5};
    static constexpr std::chrono::seconds answerLimit{5};

    struct Options {
        std::shared_ptr<TimerSource> timers = TimerSource::system();
        std::shared_ptr<WallClock> clock = WallClock::system();
    };

    InviteDialer() : InviteDialer(Options{}) {}
    explicit InviteDialer(Options options) : m_options(std::move(options)) {}

    /// Seals the invite for the token as `from` and delivers it.
    QCoro::Task<InviteDialResult> sendDiagnosed(QUrl inbox, SessionInvite invite, QString from,
                                                QString token);
    /// Delivers an envelope sealed already (a cast, see `sealCast`).
    QCoro::Task<InviteDialResult> deliver(QUrl inbox, QString envelope);

private:
    Options m_options;
};

} // namespace kestrovale
