/*
 * Shows a title, an optional detail and a countdown to a wall-clock deadline, and calls back once
 * when it is reached. Refreshing reads the clock and stores the time left; arming then plans a
 * single timer from those stored values, so it must follow a refresh. Each wake repeats the pair
 * until the count is 0, when the last timer runs the callback.
 */
#include "kestrovale/devices/lost_leader_banner.h"

#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrovale {

namespace {

constexpr double cornerRadius = 14;
constexpr double groundOpacity = 0.96;

} // namespace

// Rounds up, so 0 appears only at the deadline: 1 ms left gives (1 + 999) / 1000 = 1, 1000 ms
// still gives 1, 1001 ms gives 2, and a deadline in the past gives 0.
qint64 lostLeaderSecondsLeft(qint64 deadlineMs, qint64 nowMs)
{
    const qint64 ms = std::max<qint64>(0, deadlineMs - nowMs);
    return (ms + 999) / 1000;
}

LostLeaderBanner::LostLeaderBanner(QString title, std::optional<QString> detail, QDateTime deadline,
                                   DesktopDevicesStrings strings, std::function<void()> onExpired,
                                   std::shared_ptr<WallClock> wallClock, TimerSource &timers, QWidget *parent)
    : QWidget(parent), m_strings(strings), m_onExpired(std::move(onExpired)),
      m_wallClock(std::move(wallClock)), m_timers(timers)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(2);
    m_title = deskTextLine(this, 15, QFont::DemiBold);
    m_title->setText(title);
    column->addWidget(m_title);
    m_detail = deskTextLine(this, 13);
    m_detail->setObjectName(lostLeaderDetailKey.toString());
    column->addWidget(m_detail);
    m_countdown = deskTextLine(this, 13);
    m_countdown->setObjectName(lostLeaderCountdownKey.toString());
    column->addWidget(m_countdown);
    setDetail(std::move(detail));
    m_deadline = deadline;
    refresh();
    arm();
}

LostLeaderBanner::~LostLeaderBanner()
{
    // Pending timers hold a bare pointer to the banner, so none may outlive it.
    cancelTimer();
}

void LostLeaderBanner::setDeadline(QDateTime deadline)
{
    // Setting the same deadline again must not clear m_expired, or the callback would run a second
    // time.
    if (deadline == m_deadline)
        return;
    m_deadline = deadline;
    m_expired = false;
    refresh();
    arm();
}

void LostLeaderBanner::setDetail(std::optional<QString> detail)
{
    // No value hides the line, while an empty string leaves it visible and blank.
    m_detail->setText(detail.value_or(QString()));
    m_detail->setVisible(detail.has_value());
}

void LostLeaderBanner::refresh()
{
    // Read from the clock at each wake instead of counted down, so a late timer does not add up to
    // a drift.
    m_restMs = std::max<qint64>(
        0, m_deadline.toMSecsSinceEpoch() - m_wallClock->currentUtc().millisecondsSinceEpoch());
    m_secondsLeft = lostLeaderSecondsLeft(m_restMs, 0);
    m_countdown->setText(m_strings.textGoesIn(m_secondsLeft));
}

void LostLeaderBanner::arm()
{
    cancelTimer();
    if (m_secondsLeft == 0) {
        if (m_expired)
            return;
        m_expired = true;
        // The callback may take the banner away: it runs on a turn of its
        // own, once the 0 has been drawn, never inside a call to the banner.
        m_timer = m_timers.singleShot(std::chrono::milliseconds(0), [this] {
            // This timer has fired, so its handle is dropped before the callback, after which no
            // member may be touched.
            m_timer.reset();
            if (m_onExpired)
                m_onExpired(); // last: the banner may be gone after it
        });
        return;
    }
    // The next wake is the moment the shown number must drop by one.
    const qint64 delay = std::max<qint64>(0, m_restMs - (m_secondsLeft - 1) * 1000);
    // With 2300 ms left the banner shows 3 and waits 2300 - 2 * 1000 = 300 ms; at 2000 ms left it
    // shows 2 and waits a full second.
    m_timer = m_timers.singleShot(std::chrono::milliseconds(delay), [this] {
        m_timer.reset();
        refresh();
        arm();
    });
}

void LostLeaderBanner::cancelTimer()
{
    if (m_timer)
        m_timers.cancel(*m_timer);
    m_timer.reset();
}

void LostLeaderBanner::applyInks()
{
    const DeskColors &colors = desk(this);
    // Inks are set while painting, and setting one may ask for another paint; the comparison ends
    // that after one round.
    if (m_inkedWith == std::pair(colors.text, colors.text2))
        return;
    m_inkedWith = std::pair(colors.text, colors.text2);
    setDeskInk(m_title, colors.text);
    setDeskInk(m_detail, colors.text2);
    setDeskInk(m_countdown, colors.text);
}

void LostLeaderBanner::paintEvent(QPaintEvent *)
{
    applyInks();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(withOpacity(desk(this).panel, groundOpacity)));
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
}

} // namespace kestrovale
