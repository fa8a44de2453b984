#include "policy_opener.h"

#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/url_launcher.h"

#include <QPointer>

namespace kestrovale {

std::function<void()> policyOpener(QWidget *context, std::optional<QUrl> page)
{
    const AppEngine *engine = AppEngine::of(context);
    UrlLauncher *launcher = engine ? engine->plugins().urlLauncher : nullptr;
    if (!page || !launcher)
        return {};
    return [launcher, page = *page, engine = QPointer<const AppEngine>(engine)] {
        if (engine)
            launcher->launch(page);
    };
}

} // namespace kestrovale
