/*
 * Finds the engine of a widget and wraps its launcher in a function, which is empty when either is
 * missing.
 */
#include "kestrovale/consent_ask/browser_opener.h"

#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/url_launcher.h"

#include <QPointer>

namespace kestrovale {

std::function<void(const QUrl &page)> browserOpener(QWidget *context)
{
    const AppEngine *engine = AppEngine::of(context);
    UrlLauncher *launcher = engine ? engine->plugins().urlLauncher : nullptr;
    if (!launcher)
        return {};
    // The launcher is a plain pointer obtained from the engine, so the guarded engine pointer is
    // checked at each call; once the engine has gone, a call does nothing.
    return [launcher, engine = QPointer<const AppEngine>(engine)](const QUrl &page) {
        if (engine)
            launcher->launch(page);
    };
}

} // namespace kestrovale
