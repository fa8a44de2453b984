#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/devices/desktop_devices_strings.h"

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QLabel;

namespace kestrovale {

/// The whole seconds from `nowMs` until `deadlineMs`, rounded up; 0 once the
/// deadline has come.
qint64 lostLeaderSecondsLeft(qint64 deadlineMs, qint64 nowMs);

/// Counts down the grace period of a screen whose leading device is gone: a
/// rounded box with the title, the detail when there is one and "The text
/// goes in N s". The seconds are read from `wallClock` and refreshed once a
/// second on `timers`, at the moments they change, so that 0 shows at the
/// deadline itself; then `onExpired` runs once, from a timer of its own on a
/// later turn (after the 0 is drawn), never from inside a call to the banner. Only a new deadline counts down again.
/// `timers` must outlive the banner.
class LostLeaderBanner final : public QWidget
{
public:
    LostLeaderBanner(QString title, std::optional<QString> detail, QDateTime deadline,
                     DesktopDevicesStrings strings, std::function<void()> onExpired,
                     std::shared_ptr<WallClock> wallClock, TimerSource &timers, QWidget *parent = nullptr);
    ~LostLeaderBanner() override;

    /// An equal deadline changes nothing; another one counts down afresh.
    void setDeadline(QDateTime deadline);
    void setDetail(std::optional<QString> detail);

    qint64 secondsLeft() const { return m_secondsLeft; }
    QDateTime deadline() const { return m_deadline; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void arm();
    void cancelTimer();
    void applyInks();

    DesktopDevicesStrings m_strings;
    std::function<void()> m_onExpired;
    std::shared_ptr<WallClock> m_wallClock;
    TimerSource &m_timers;
    QDateTime m_deadline;
    qint64 m_restMs = 0;
    qint64 m_secondsLeft = 0;
    bool m_expired = false;
    std::optional<TimerId> m_timer;
    QLabel *m_title;
    QLabel *m_detail;
    QLabel *m_countdown;
    std::optional<std::pair<QRgb, QRgb>> m_inkedWith;
};

/// The object names of the countdown line and of the detail line.
inline constexpr QStringView lostLeaderCountdownKey = u"lost-leader-countdown";
inline constexpr QStringView lostLeaderDetailKey = u"lost-leader-detail";

} // namespace kestrovale
