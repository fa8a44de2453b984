#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/session/reverse_dial_outcome.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale::l10n {
class AppLocalizations;
}

namespace kestrovale {

/// What the strip over an offline device's content is given.
struct OfflineBannerInputs {
    QString deviceName;
    /// The hub is reconnecting to the device on its own.
    bool reconnecting = false;
    /// Asks the hub to reconnect; without it "Reconnect" pairs again.
    std::function<QCoro::Task<ReverseDialOutcome>()> onReconnect;
    /// Starts adding a device.
    std::function<void()> onPairAgain;
    /// The text of the plain offline case; the catalog's when none.
    std::optional<QString> note;
};

/// Which of its cases the strip shows; the first that applies.
enum class OfflineBannerCase {
    reconnecting, ///< the hub or the strip's own attempt is reconnecting
    stalled,      ///< that has gone on for 15 seconds: suggest pairing again
    serverDown,   ///< the last attempt found the relay down
    unreachable,  ///< the last attempt did not reach the device
    offline,      ///< no attempt, or it connected
};
constexpr auto enumNamesOf(OfflineBannerCase)
{
    return enumNameList(u"OfflineBannerCase",
                        {u"reconnecting", u"stalled", u"serverDown", u"unreachable", u"offline"});
}

/// What the strip shows for its case.
struct OfflineBannerLook {
    OfflineBannerCase bannerCase = OfflineBannerCase::offline;
    /// The accent while reconnecting, else amber.
    bool accentTone = false;
    /// The icon; empty for the spinning ring.
    QString icon;
    QString text;
    bool reconnectButton = false;
    bool pairAgainButton = false;
};

/// The state of the strip over an offline device: its own reconnect
/// attempt, that attempt's outcome, and the stall timer that, once a
/// reconnect (the hub's or its own) has been under way without a break for
/// 15 seconds, suggests pairing again.
class OfflineBannerModel final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds stallDelay{15};

    OfflineBannerModel(OfflineBannerInputs inputs, std::shared_ptr<TimerSource> timers,
                       QObject *parent = nullptr);
    ~OfflineBannerModel() override;

    /// New inputs. When the hub starts reconnecting, the strip forgets its
    /// last outcome and its own attempt, whose answer is then dropped.
    void setInputs(OfflineBannerInputs inputs);
    const OfflineBannerInputs &inputs() const { return m_inputs; }

    /// The "Reconnect" button: asks the hub and follows the attempt; any
    /// failure counts as unreachable. Pairs again when there is no way to
    /// reconnect, and does nothing while an attempt runs.
    void reconnect();
    /// The "Pair again" button.
    void pairAgain();

    bool busy() const { return m_busy; }
    std::optional<ReverseDialOutcome> outcome() const { return m_outcome; }
    bool stalled() const { return m_stalled; }

    OfflineBannerCase bannerCase() const;
    OfflineBannerLook look(const l10n::AppLocalizations &texts) const;

Q_SIGNALS:
    /// After every change of what the strip shows.
    void changed();

private:
    QCoro::Task<void> attempt(std::function<QCoro::Task<ReverseDialOutcome>()> onReconnect, quint64 serial);
    void syncStallTimer();
    bool underWay() const { return m_inputs.reconnecting || m_busy; }

    OfflineBannerInputs m_inputs;
    std::shared_ptr<TimerSource> m_timers;
    bool m_busy = false;
    /// Numbers the attempts; only the one still followed may end it.
    quint64 m_attemptSerial = 0;
    std::optional<ReverseDialOutcome> m_outcome;
    bool m_stalled = false;
    /// Kept after it fires, so that it is not started again while the
    /// reconnect stays under way.
    std::optional<TimerId> m_stallTimer;
    /// Lets an attempt that ends after the strip went find out.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace kestrovale
