/*
 * Lists the ticked ids that can be voice candidates, leaving out those that begin with
 * "this-computer:".
 */
#include "kestrovale/show/show_voice_candidates.h"

#include "kestrovale/connectivity/standing_ticks.h"

namespace kestrovale {

QStringList showVoiceCandidates(const StandingTicks &ticks)
{
    QStringList ids = ticks.ticked();
    ids.removeIf([](const QString &id) { return id.startsWith(QStringLiteral("this-computer:")); });
    return ids;
}

} // namespace kestrovale
