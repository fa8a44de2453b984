#include "auto_title_landings.h"

#include <QHash>

namespace kestrovale {

namespace {

/// One map for the whole process: an editor of any window registers here,
/// and whichever engine's titles write for the script find it. Main thread only.
QHash<QString, std::shared_ptr<const AutoTitles::Landing>> &landings()
{
    static QHash<QString, std::shared_ptr<const AutoTitles::Landing>> map;
    return map;
}

} // namespace

std::function<void()> AutoTitles::registerLanding(const QString &scriptId, Landing landing)
{
    auto held = std::make_shared<const Landing>(std::move(landing));
    landings().insert(scriptId, held);
    // The entry is compared by identity: an editor opened again for the
    // script has replaced it, and the old editor's unregistering leaves the new one.
    return [scriptId, weak = std::weak_ptr<const Landing>(held)] {
        const auto found = landings().constFind(scriptId);
        if (found != landings().constEnd() && !weak.owner_before(*found) && !found->owner_before(weak))
            landings().remove(scriptId);
    };
}

std::optional<AutoTitles::Landing> autoTitleLandingFor(const QString &scriptId)
{
    const auto found = landings().constFind(scriptId);
    if (found == landings().constEnd() || !*found || !**found)
        return std::nullopt;
    return **found;
}

} // namespace kestrovale
