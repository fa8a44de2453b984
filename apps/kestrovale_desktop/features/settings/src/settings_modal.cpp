/*
 * Passes a request for the settings window on to the opener registered in the engine's services,
 * and reports whether there was one.
 */
#include "kestrovale/settings/settings_modal.h"

#include "kestrovale/desktop_engine/app_engine.h"

#include <QWidget>

using namespace Qt::StringLiterals;

namespace kestrovale {

bool showSettingsModal(QWidget *context, SettingsSection section)
{
    return showSettingsModal(AppEngine::of(context), context, section);
}

bool showSettingsModal(AppEngine *engine, QWidget *context, SettingsSection section)
{
    // Without an engine there is nowhere to write a diagnostic line, so this case returns
    // silently.
    if (!engine)
        return false;
    const auto opener = engine->services().find<SettingsWindowOpener>();
    // An opener may be registered with an empty function, and calling that would throw.
    if (!opener || !opener->open) {
        engine->diagnostic(u"[settings] no settings window for the section "_s + enumName(section));
        return false;
    }
    opener->open(context, section);
    return true;
}

} // namespace kestrovale
