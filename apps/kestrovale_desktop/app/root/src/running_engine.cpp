#include "kestrovale/root/running_engine.h"

#include <QLayout>
#include <QWidget>

#include <vector>

namespace kestrovale {

namespace {

// Engines kept to the end of the process, still reachable from here. The
// list itself is never destroyed, so the engines stay reachable to the very
// end (a leak checker at exit does not take them for lost).
std::vector<AppEngine *> &keptEngines()
{
    static auto *kept = new std::vector<AppEngine *>;
    return *kept;
}

} // namespace

RunningEngine::RunningEngine(std::unique_ptr<AppEngine> engine, AtEnd atEnd)
    : m_engine(std::move(engine)), m_window(m_engine->window()), m_atEnd(atEnd)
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
    if (m_atEnd == AtEnd::kept)
        keptEngines().push_back(m_engine.release());
    else
        m_engine.reset();
}

} // namespace kestrovale
