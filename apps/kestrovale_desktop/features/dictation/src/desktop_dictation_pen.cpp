/*
 * Passes the taking and giving back of a script on to the hub and relays the hub's change signal
 * as the pen's own. It keeps no lease state, so each question about another holder is answered by
 * the hub.
 */
#include "kestrovale/desktop_dictation/desktop_dictation_pen.h"

#include "kestrovale/connectivity/desktop_connectivity.h"

namespace kestrovale {

DesktopDictationPen::DesktopDictationPen(std::shared_ptr<DesktopConnectivity> hub, QObject *parent)
    : DictationPen(parent), m_hub(std::move(hub))
{
    // With the pen as receiver, Qt drops the connection when the pen is destroyed, though the hub
    // may live on.
    connect(m_hub.get(), &DesktopConnectivity::changed, this, &DesktopDictationPen::changed);
}

DesktopDictationPen::~DesktopDictationPen() = default;

void DesktopDictationPen::take(const QString &scriptId)
{
    // A refusal shows in `holderElsewhere`, which the writer asks before
    // every write.
    m_hub->noteLocalEdit(scriptId, holderName.toString());
}

void DesktopDictationPen::giveBack(const QString &scriptId)
{
    m_hub->endLocalEdit(scriptId, holderName.toString());
}

std::optional<QString> DesktopDictationPen::holderElsewhere(const QString &scriptId) const
{
    return m_hub->remoteEditorOf(scriptId);
}

} // namespace kestrovale
