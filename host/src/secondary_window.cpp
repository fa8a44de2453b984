#include "secondary_window.h"

#include "kestrovale/host/color_scheme.h"

#include <QChildEvent>
#include <QCloseEvent>
#include <QEvent>
#include <QTimer>

#include <algorithm>

namespace kestrovale::host {

SecondaryWindow::SecondaryWindow(QString id, bool fillsDisplay)
    : m_id(std::move(id)), m_fillsDisplay(fillsDisplay)
{
    std::tie(hostEnd, engineEnd) = ChannelEndpoint::makePair();
    // Black until the engine paints, as every display window starts.
    QPalette ground = palette();
    ground.setColor(QPalette::Window, Qt::black);
    setPalette(ground);
    setAutoFillBackground(true);
}

SecondaryWindow::~SecondaryWindow()
{
    endEngine();
}

void SecondaryWindow::adoptEngine(std::unique_ptr<QObject> engine)
{
    m_engine = std::move(engine);
}

void SecondaryWindow::endEngine()
{
    m_engine.reset();
    engineEnd.reset();
}

void SecondaryWindow::setMinimumInForce(const QSize &minimum)
{
    m_minimum = minimum;
    if (!m_fullScreen)
        setMinimumSize(minimum);
}

void SecondaryWindow::setFullScreen(bool on)
{
    if (on == m_fullScreen)
        return;
    m_fullScreen = on;
    if (on) {
        m_savedGeometry = geometry();
        m_savedStates = windowState();
        // A full screen smaller than the minimum must still fit.
        setMinimumSize(0, 0);
        setWindowState(windowState() | Qt::WindowFullScreen);
        return;
    }
    setWindowState(m_savedStates & ~Qt::WindowFullScreen);
    setGeometry(m_savedGeometry);
    setMinimumSize(m_minimum);
}

void SecondaryWindow::makeTranslucent()
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

void SecondaryWindow::setOverlayAlpha(int alpha, bool groundKeyed)
{
    m_alpha = std::clamp(alpha, 0, 255);
    m_groundKeyed = groundKeyed;
    // Without a compositor the window stays opaque; with one it is _NET_WM_WINDOW_OPACITY.
    setWindowOpacity(m_alpha / 255.0);
}

void SecondaryWindow::showWhenBuilt()
{
    for (QObject *child : children()) {
        if (auto *root = qobject_cast<QWidget *>(child); root && !root->isWindow()) {
            root->setGeometry(rect());
            QTimer::singleShot(0, this, [this] { showNow(); });
            return;
        }
    }
    // The engine builds its root later: show with its first widget.
    m_waitingForRoot = true;
}

void SecondaryWindow::showNow()
{
    if (m_shown || !m_engine)
        return;
    m_shown = true;
    if (m_fillsDisplay) {
        show();
        return;
    }
    show();
    raise();
    activateWindow();
}

bool SecondaryWindow::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::WinIdChange:
    case QEvent::Show:
        // Display windows are dark whatever the desktop's choice.
        applyFrameTheme(this, ColorScheme::dark);
        break;
    case QEvent::Close:
        // Only the main engine closes a window; the window system asks.
        event->ignore();
        Q_EMIT closeRequested(m_id);
        return true;
    case QEvent::ChildAdded:
        if (m_waitingForRoot && static_cast<QChildEvent *>(event)->child()->isWidgetType()) {
            m_waitingForRoot = false;
            if (auto *root = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
                root->setGeometry(rect());
            QTimer::singleShot(0, this, [this] { showNow(); });
        }
        break;
    case QEvent::Resize: {
        ++m_sizeNesting;
        // The engine's root fills the window, as the view fills the client
        // area; its resize runs inside this count.
        for (QObject *child : children()) {
            if (auto *root = qobject_cast<QWidget *>(child); root && !root->isWindow())
                root->setGeometry(rect());
        }
        const bool handled = QWidget::event(event);
        --m_sizeNesting;
        if (m_sizeNesting == 0)
            Q_EMIT resizeEnded(m_id);
        return handled;
    }
    default:
        break;
    }
    return QWidget::event(event);
}

} // namespace kestrovale::host
