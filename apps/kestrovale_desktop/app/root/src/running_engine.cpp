#include "kestrovale/root/running_engine.h"

#include "kestrovale/engine/channel_hang_up.h"

#include <QLayout>
#include <QWidget>

namespace kestrovale {

RunningEngine::RunningEngine(std::unique_ptr<AppEngine> engine)
    : m_engine(std::move(engine)), m_window(m_engine->window())
{
}

RunningEngine::~RunningEngine()
{
    if (m_window) {
        // The host's own children of the window are none: everything in it
        // is the app's.
        qDeleteAll(m_window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        delete m_window->layout();
    }
    // No answer comes once the engine ends, and a waiter left waiting would
    // keep its frame for ever: the calls in flight between the engine and
    // the host end now, with none. What the widgets owned is disposed, so
    // its waiters return at once instead of starting more work; the
    // services are still there for theirs.
    hangUp(*m_engine->endpoint());
    m_engine.reset();
}

} // namespace kestrovale
