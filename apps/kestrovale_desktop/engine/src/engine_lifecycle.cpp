#include "kestrovale/desktop_engine/engine_lifecycle.h"

#include <QEvent>
#include <QGuiApplication>

namespace kestrovale {

EngineLifecycle &EngineLifecycle::of(AppEngine &engine)
{
    ServiceLocator &services = engine.services();
    if (const auto found = services.find<EngineLifecycle>())
        return *found;
    auto made = std::make_shared<EngineLifecycle>(engine.window());
    services.add(made);
    return *made;
}

EngineLifecycle::EngineLifecycle(QWidget *window, QObject *parent) : Observable(parent), m_window(window)
{
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this,
                &EngineLifecycle::applicationStateChanged);
        const Qt::ApplicationState state = QGuiApplication::applicationState();
        m_applicationShown = state != Qt::ApplicationHidden && state != Qt::ApplicationSuspended;
    }
    if (m_window)
        m_window->installEventFilter(this);
    m_foreground = m_applicationShown && (!m_window || (m_window->isVisible() && !m_window->isMinimized()));
}

EngineLifecycle::~EngineLifecycle()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

void EngineLifecycle::applicationStateChanged(Qt::ApplicationState state)
{
    // Inactive (another window has the focus) is still in the foreground.
    m_applicationShown = state != Qt::ApplicationHidden && state != Qt::ApplicationSuspended;
    evaluate();
}

bool EngineLifecycle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
            evaluate();
            break;
        default:
            break;
        }
    }
    return false;
}

void EngineLifecycle::evaluate()
{
    const bool windowShown = !m_window || (m_window->isVisible() && !m_window->isMinimized());
    const bool foreground = m_applicationShown && windowShown;
    if (foreground == m_foreground)
        return;
    m_foreground = foreground;
    Q_EMIT changed();
}

} // namespace kestrovale
