// The app library's C entry points, which the host program resolves by name.

#include "kestrovale/engine/app_entry.h"
#include "kestrovale/engine/error_hooks.h"
#include "kestrovale/root/main_engine.h"
#include "kestrovale/root/process_engine_scope.h"
#include "kestrovale/root/window_engine.h"

#include <QDebug>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

// Keeps exceptions from crossing the C boundary: a throw while the engine is made is logged and
// becomes a null result. The name passed in serves only that log line.
template <typename Start>
QObject *startEngine(const char *which, Start start)
{
    try {
        // From here the host owns the object; deleting it ends the engine.
        return start().release();
    } catch (...) {
        qWarning().noquote() << u"[start] the %1 engine could not be made: "_s.arg(QLatin1StringView(which))
                + describeCurrentException();
        return nullptr;
    }
}

} // namespace

KESTROVALE_APP_ENTRY int kestrovale_hostApiVersion()
{
    return kHostApiVersion;
}

KESTROVALE_APP_ENTRY QObject *kestrovale_main(const EngineInit *init)
{
    // The scope is fetched inside the lambda, so a throw from there is caught too.
    return startEngine("main", [init] { return startMainEngine(*init, processEngineScope()); });
}

KESTROVALE_APP_ENTRY QObject *kestrovale_desktopWindowMain(const EngineInit *init)
{
    return startEngine("window", [init] { return startWindowEngine(*init, processEngineScope()); });
}
