#include "next_frame.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace kestrovale {

namespace {

// A window that is shown but draws nothing (minimised, covered) must not
// hold the action back for long.
constexpr int longestWaitMs = 250;

/// Waits for the window's next update, then runs the action once.
class NextFrame final : public QObject
{
public:
    NextFrame(QWidget *window, std::function<void()> action) : QObject(window), m_action(std::move(action))
    {
        window->installEventFilter(this);
        QTimer::singleShot(longestWaitMs, this, [this] { fire(); });
        window->update();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest)
            // The frame is drawn while this event is handled: run after it.
            QTimer::singleShot(0, this, [this] { fire(); });
        return false;
    }

private:
    void fire()
    {
        if (!m_action)
            return;
        const auto action = std::exchange(m_action, {});
        deleteLater();
        action();
    }

    std::function<void()> m_action;
};

} // namespace

void afterNextFrameOf(QWidget *window, std::function<void()> action)
{
    if (!action)
        return;
    if (!window || !window->isVisible()) {
        QTimer::singleShot(0, [action = std::move(action)] { action(); });
        return;
    }
    new NextFrame(window, std::move(action));
}

} // namespace kestrovale
