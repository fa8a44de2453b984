#include "kestrovale/root/running_engine.h"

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
    m_engine.reset();
}

} // namespace kestrovale
