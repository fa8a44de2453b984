#include "kestrovale/engine/window_management.h"

#include <QEvent>
#include <QWidget>
#include <QWindowStateChangeEvent>

namespace kestrovale {

WindowManagement::~WindowManagement() = default;

void WindowManagement::setTitle(const QString &) {}
void WindowManagement::setTitleBarHidden(bool) {}
void WindowManagement::center() {}
void WindowManagement::minimize() {}
void WindowManagement::restore() {}
void WindowManagement::close() {}
bool WindowManagement::startSystemMove()
{
    return false;
}
bool WindowManagement::startSystemResize(Qt::Edges)
{
    return false;
}

namespace {

class WidgetWindowManagement final : public WindowManagement
{
public:
    explicit WidgetWindowManagement(QWidget *window) : m_window(window)
    {
        if (m_window)
            m_window->installEventFilter(this);
    }

    ~WidgetWindowManagement() override
    {
        if (m_window)
            m_window->removeEventFilter(this);
    }

    std::optional<QRectF> bounds() const override
    {
        if (!m_window)
            return std::nullopt;
        const bool stretched = m_window->isMaximized() || m_window->isFullScreen();
        return QRectF(stretched ? m_window->normalGeometry() : m_window->geometry());
    }
    std::optional<bool> isMinimized() const override { return state(Qt::WindowMinimized); }
    std::optional<bool> isMaximized() const override { return state(Qt::WindowMaximized); }
    std::optional<bool> isFullScreen() const override { return state(Qt::WindowFullScreen); }
    std::optional<bool> isVisible() const override
    {
        if (!m_window)
            return std::nullopt;
        return m_window->isVisible();
    }

    void setBounds(const QRectF &bounds) override
    {
        if (!m_window)
            return;
        const QRect rounded = bounds.toRect();
        // A widget that is not shown holds moves and resizes back until it
        // is; the window's own events say it changed, so tell them now.
        const bool shown = m_window->isVisible();
        m_window->setGeometry(rounded);
        if (!shown)
            announce(rounded);
    }
    void setMinimumSize(const QSizeF &size) override
    {
        if (m_window)
            m_window->setMinimumSize(size.toSize());
    }
    void show() override
    {
        if (m_window)
            m_window->show();
    }
    void maximize() override
    {
        if (m_window)
            m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);
    }
    void focus() override
    {
        if (!m_window)
            return;
        m_window->raise();
        m_window->activateWindow();
    }
    void setFullScreen(bool on) override
    {
        if (m_window)
            m_window->setWindowState(on ? m_window->windowState() | Qt::WindowFullScreen
                                        : m_window->windowState() & ~Qt::WindowFullScreen);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::Move:
            m_announced.moveTopLeft(m_window->pos());
            Q_EMIT moved();
            break;
        case QEvent::Resize:
            m_announced.setSize(m_window->size());
            Q_EMIT resized();
            break;
        case QEvent::WindowStateChange: {
            const auto *change = static_cast<QWindowStateChangeEvent *>(event);
            const bool was = change->oldState().testFlag(Qt::WindowMaximized);
            const bool is = m_window->windowState().testFlag(Qt::WindowMaximized);
            if (is && !was)
                Q_EMIT maximized();
            else if (was && !is)
                Q_EMIT unmaximized();
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    std::optional<bool> state(Qt::WindowState flag) const
    {
        if (!m_window)
            return std::nullopt;
        return m_window->windowState().testFlag(flag);
    }

    void announce(const QRect &geometry)
    {
        const bool moves = geometry.topLeft() != m_announced.topLeft();
        const bool resizes = geometry.size() != m_announced.size();
        m_announced = geometry;
        if (moves)
            Q_EMIT moved();
        if (resizes)
            Q_EMIT resized();
    }

    QPointer<QWidget> m_window;
    QRect m_announced;
};

} // namespace

std::unique_ptr<WindowManagement> WindowManagement::overWidget(QWidget *window)
{
    return std::make_unique<WidgetWindowManagement>(window);
}

} // namespace kestrovale
