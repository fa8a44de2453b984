#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/desktop_engine/app_engine.h"

#include <QDateTime>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace kestrovale {

class LostLeaderBanner;

/// Lays the lost-leader banner over a cast while its connection is lost:
/// "Connection lost", the caster's name and a countdown to the moment the
/// cast is given up, which then calls `onElapsed` once per deadline. While nothing is lost it
/// shows the child alone. The banner is at most 420 px wide, 24 px from the
/// sides and 32 px from the bottom.
class CastLostOverlay : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maxBannerWidth = 420;
    static constexpr int sideInset = 24;
    static constexpr int bottomInset = 32;

    /// The countdown runs to the deadline's date by `wallClock`; the overlay
    /// ticks on the engine's timers. Owns `child`.
    CastLostOverlay(AppEngine &engine, std::shared_ptr<WallClock> wallClock, QWidget *child,
                    QWidget *parent = nullptr);
    ~CastLostOverlay() override;

    /// When the cast is given up (none while it is fine), and whose cast it is.
    void setLost(std::optional<QDateTime> deadline, const QString &name);

    QWidget *child() const { return m_child; }
    /// The banner while it shows; else null.
    QWidget *banner() const;
    /// Whole seconds left, shown on the banner; none while nothing is lost.
    std::optional<qint64> secondsLeft() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    AppEngine &m_engine;
    std::shared_ptr<WallClock> m_wallClock;
    QWidget *m_child;
    /// Only while a deadline runs: a hidden one would still count down.
    LostLeaderBanner *m_banner = nullptr;

public:
    std::function<void()> onElapsed;
};

} // namespace kestrovale
