#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/core/timer_source.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>

namespace kestrovale {

/// How one drop into a presence mailbox went.
enum class PresenceDialResult {
    /// The relay answered that the owner received the body.
    delivered,
    /// The relay was reached but the owner did not receive the body, or it
    /// refused the upgrade with a status below 500.
    offline,
    /// No connection to the relay at all (no route, no name, late), or the
    /// base names no relay address.
    noNetwork,
    /// The relay refused the upgrade with a status of 500 or more, or
    /// without a status.
    serverDown,
};
constexpr auto enumNamesOf(PresenceDialResult)
{
    return enumNameList(u"PresenceDialResult", {u"delivered", u"offline", u"noNetwork", u"serverDown"});
}

/// Drops one text (a sealed dial) into another device's presence mailbox
/// and reads the relay's answer. Never throws.
class PresenceDialer
{
public:
    static constexpr std::chrono::seconds connectLimit{6};
    static constexpr std::chrono::seconds answerLimit{6};

    struct Options {
        std::shared_ptr<TimerSource> timers = TimerSource::system();
    };

    PresenceDialer() : PresenceDialer(Options{}) {}
    explicit PresenceDialer(Options options) : m_options(std::move(options)) {}

    QCoro::Task<PresenceDialResult> sendDiagnosed(QUrl base, QString body, QString fromDeviceId,
                                                  QString targetDeviceId);
    /// True exactly when `sendDiagnosed` gives `delivered`.
    QCoro::Task<bool> send(QUrl base, QString body, QString fromDeviceId, QString targetDeviceId);

private:
    Options m_options;
};

} // namespace kestrovale
