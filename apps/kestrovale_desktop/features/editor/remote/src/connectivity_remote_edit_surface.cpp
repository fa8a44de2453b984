/*
 * Forwards the remote editor's calls to the shared hub and relays the hub's signals, holding no
 * pen or draft state of its own. Pen requests, releases, draft clears and copies are coroutines
 * that take their own reference to the hub before they wait, so they do not touch the surface
 * afterwards. Draft saves run detached, so their outcome does not come back to the editor.
 */
#include "kestrovale/editor_remote/connectivity_remote_edit_surface.h"

#include "kestrovale/connectivity/hub_texts.h"
#include "kestrovale/engine/detach.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

ConnectivityRemoteEditSurface::ConnectivityRemoteEditSurface(std::shared_ptr<DesktopConnectivity> hub,
                                                             QObject *parent)
    : RemoteEditSurface(parent), m_hub(std::move(hub))
{
    // Signals are chained to signals without a filter: they arrive for every device, and a
    // listener such as `RemoteEditModel` compares the device id itself.
    connect(m_hub.get(), &DesktopConnectivity::penStates, this, &RemoteEditSurface::penStates);
    connect(m_hub.get(), &DesktopConnectivity::editorsElsewhere, this, &RemoteEditSurface::editorsElsewhere);
    connect(m_hub.get(), &DesktopConnectivity::changed, this, &RemoteEditSurface::changed);
    // Looked up once, at construction; without kept texts `draftConflicts` has no source here and
    // is not emitted.
    if (HubTexts *texts = m_hub->texts())
        connect(texts, &HubTexts::conflicts, this, &RemoteEditSurface::draftConflicts);
}

EditLeaseState ConnectivityRemoteEditSurface::penState(const QString &deviceId, const QString &scriptId) const
{
    return m_hub->penState(deviceId, scriptId);
}

std::optional<QString> ConnectivityRemoteEditSurface::editorElsewhere(const QString &deviceId,
                                                                      const QString &scriptId) const
{
    return m_hub->editorElsewhere(deviceId, scriptId);
}

// The hub is held across the wait: the editor may let the surface go while
// an answer is on its way.
QCoro::Task<EditLeaseState> ConnectivityRemoteEditSurface::acquire(QString deviceId, QString scriptId)
{
    const std::shared_ptr<DesktopConnectivity> hub = m_hub;
    auto taking = hub->takePen(std::move(deviceId), std::move(scriptId));
    co_return co_await taking;
}

// The ids are taken by value, so they live in the coroutine's frame and the caller's strings may
// go away during the wait.
QCoro::Task<void> ConnectivityRemoteEditSurface::release(QString deviceId, QString scriptId)
{
    const std::shared_ptr<DesktopConnectivity> hub = m_hub;
    auto releasing = hub->releasePen(std::move(deviceId), std::move(scriptId));
    co_await releasing;
}

void ConnectivityRemoteEditSurface::pushScriptEdit(const QString &deviceId, const Script &script)
{
    m_hub->pushScriptEdit(deviceId, script);
}

bool ConnectivityRemoteEditSurface::isDeviceOnline(const QString &deviceId) const
{
    // The first source with this id decides. False therefore means either mounted but offline or
    // not mounted at all.
    for (const MountedSource &source : m_hub->sources()) {
        if (source.deviceId == deviceId)
            return source.online;
    }
    return false;
}

bool ConnectivityRemoteEditSurface::canFormat(const QString &deviceId) const
{
    return m_hub->canFormat(deviceId);
}

void ConnectivityRemoteEditSurface::saveDraft(const QString &deviceId, const Script &script,
                                              qint64 baseRevision)
{
    // The caller goes on before the draft is stored, so a read right after this call should not
    // count on finding it.
    if (HubTexts *texts = m_hub->texts())
        detach(texts->saveDraft(deviceId, script, baseRevision), u"remote draft save"_s);
}

QCoro::Task<void> ConnectivityRemoteEditSurface::clearDraft(QString deviceId, QString scriptId)
{
    const std::shared_ptr<DesktopConnectivity> hub = m_hub;
    HubTexts *texts = hub->texts();
    // Without kept texts the task completes at once, so awaiting it is still valid.
    if (!texts)
        co_return;
    auto clearing = texts->clearDraft(std::move(deviceId), std::move(scriptId));
    co_await clearing;
}

std::optional<QString> ConnectivityRemoteEditSurface::draftText(const QString &deviceId,
                                                                const QString &scriptId) const
{
    const HubTexts *texts = m_hub->texts();
    // None covers both a hub without kept texts and a missing draft; the caller cannot tell them
    // apart.
    return texts ? texts->draftText(deviceId, scriptId) : std::nullopt;
}

QCoro::Task<std::optional<Script>> ConnectivityRemoteEditSurface::copyToThisComputer(Script script)
{
    const std::shared_ptr<DesktopConnectivity> hub = m_hub;
    auto copying = hub->copyToLibrary(std::move(script));
    co_return co_await copying;
}

} // namespace kestrovale
