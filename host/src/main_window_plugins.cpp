#include "kestrovale/host/main_window_plugins.h"

#include "kestrovale/host/host_displays.h"

#include <QDesktopServices>
#include <QScreen>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace kestrovale::host {

MainWindowManagement::MainWindowManagement(QWidget *window)
    : m_window(window), m_widget(WindowManagement::overWidget(window))
{
    connect(m_widget.get(), &WindowManagement::moved, this, &WindowManagement::moved);
    connect(m_widget.get(), &WindowManagement::resized, this, &WindowManagement::resized);
    connect(m_widget.get(), &WindowManagement::maximized, this, &WindowManagement::maximized);
    connect(m_widget.get(), &WindowManagement::unmaximized, this, &WindowManagement::unmaximized);
}

MainWindowManagement::~MainWindowManagement() = default;

std::optional<QRectF> MainWindowManagement::bounds() const
{
    return m_widget->bounds();
}
std::optional<bool> MainWindowManagement::isMinimized() const
{
    return m_widget->isMinimized();
}
std::optional<bool> MainWindowManagement::isMaximized() const
{
    return m_widget->isMaximized();
}
std::optional<bool> MainWindowManagement::isFullScreen() const
{
    return m_widget->isFullScreen();
}
std::optional<bool> MainWindowManagement::isVisible() const
{
    return m_widget->isVisible();
}
void MainWindowManagement::setBounds(const QRectF &bounds)
{
    m_widget->setBounds(bounds);
}
void MainWindowManagement::setMinimumSize(const QSizeF &size)
{
    m_widget->setMinimumSize(size);
}
void MainWindowManagement::show()
{
    m_widget->show();
}
void MainWindowManagement::maximize()
{
    m_widget->maximize();
}
void MainWindowManagement::focus()
{
    m_widget->focus();
}
void MainWindowManagement::setFullScreen(bool on)
{
    m_widget->setFullScreen(on);
}

void MainWindowManagement::setTitle(const QString &title)
{
    if (m_window)
        m_window->setWindowTitle(title);
}

void MainWindowManagement::setTitleBarHidden(bool hidden)
{
    if (!m_window || m_window->windowFlags().testFlag(Qt::FramelessWindowHint) == hidden)
        return;
    // New flags hide a shown window; it comes back where it was.
    const bool visible = m_window->isVisible();
    m_window->setWindowFlag(Qt::FramelessWindowHint, hidden);
    if (visible)
        m_window->show();
}

void MainWindowManagement::center()
{
    if (!m_window)
        return;
    const QScreen *screen = screenNearest(m_window.data());
    if (!screen)
        return;
    QRect frame = m_window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    m_window->move(frame.topLeft());
}

void MainWindowManagement::minimize()
{
    if (m_window)
        m_window->showMinimized();
}

void MainWindowManagement::restore()
{
    if (!m_window)
        return;
    m_window->setWindowState(m_window->windowState()
                             & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

void MainWindowManagement::close()
{
    if (m_window)
        m_window->close();
}

bool MainWindowManagement::startSystemMove()
{
    QWindow *handle = m_window ? m_window->windowHandle() : nullptr;
    return handle && handle->startSystemMove();
}

bool MainWindowManagement::startSystemResize(Qt::Edges edges)
{
    QWindow *handle = m_window ? m_window->windowHandle() : nullptr;
    return handle && handle->startSystemResize(edges);
}

bool HostUrlLauncher::canLaunch(const QUrl &url) const
{
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"mailto")
        return !url.path().isEmpty();
    return (scheme == u"https" || scheme == u"http") && !url.host().isEmpty();
}

bool HostUrlLauncher::launch(const QUrl &url)
{
    return canLaunch(url) && QDesktopServices::openUrl(url);
}

void HostWindowToFront::bringToFront()
{
    if (!m_window)
        return;
    if (m_window->isMinimized())
        m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace kestrovale::host
