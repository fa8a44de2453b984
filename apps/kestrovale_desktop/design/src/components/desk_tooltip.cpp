#include "kestrovale/desk/components/desk_tooltip.h"

#include "tooltip_bubble.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace kestrovale {

namespace {

class QtTooltipTimer final : public DeskTooltipTimer
{
public:
    QtTooltipTimer() { m_timer.setSingleShot(true); }

    void start(int delayMs, std::function<void()> fire) override
    {
        m_timer.disconnect();
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(fire));
        m_timer.start(delayMs);
    }
    void stop() override { m_timer.stop(); }

private:
    QTimer m_timer;
};

} // namespace

DeskTooltip::DeskTooltip(QWidget *child, QString message, DeskTooltipSettings settings)
    : QObject(child), m_child(child), m_message(std::move(message)),
      m_timer(settings.makeTimer ? settings.makeTimer() : std::make_unique<QtTooltipTimer>())
{
    child->installEventFilter(this);
}

DeskTooltip *DeskTooltip::attach(QWidget *child, const QString &message, DeskTooltipSettings settings)
{
    if (!child || message.isEmpty())
        return nullptr;
    return new DeskTooltip(child, message, std::move(settings));
}

DeskTooltip::~DeskTooltip()
{
    m_timer->stop();
    delete m_bubble.data();
}

void DeskTooltip::setMessage(const QString &message)
{
    m_message = message;
    if (m_message.isEmpty()) {
        hide();
        return;
    }
    if (m_bubble)
        static_cast<TooltipBubble *>(m_bubble.data())->setMessage(m_message);
}

bool DeskTooltip::isShowing() const
{
    return m_bubble && m_bubble->isVisible();
}

QWidget *DeskTooltip::bubble() const
{
    return m_bubble.data();
}

void DeskTooltip::showNow()
{
    m_timer->stop();
    if (m_message.isEmpty() || !m_child->isVisible())
        return;
    if (!m_bubble)
        m_bubble = new TooltipBubble(m_child, m_message);
    auto *bubble = static_cast<TooltipBubble *>(m_bubble.data());
    bubble->setMessage(m_message);
    const QRect anchor(m_child->mapToGlobal(QPoint(0, 0)), m_child->size());
    const QScreen *screen = m_child->screen() ? m_child->screen() : QGuiApplication::primaryScreen();
    bubble->placeAt(anchor,
                    screen ? screen->availableGeometry() : QRect(anchor.topLeft(), QSize(1 << 14, 1 << 14)));
    bubble->show();
}

void DeskTooltip::hide()
{
    m_timer->stop();
    if (m_bubble)
        m_bubble->hide();
}

bool DeskTooltip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_child) {
        switch (event->type()) {
        case QEvent::Enter:
            if (!m_message.isEmpty() && !isShowing())
                m_timer->start(waitMs, [this] { showNow(); });
            break;
        case QEvent::Leave:
        case QEvent::Hide:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
            hide();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kestrovale
