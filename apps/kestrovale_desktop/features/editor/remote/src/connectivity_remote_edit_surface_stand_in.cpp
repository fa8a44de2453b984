/*
 * Answers pen, presence and formatting questions from the hub and relays its pen, editor and
 * change signals, while script content handed over is discarded. Draft reads and copies answer
 * none, so the editor's model takes its paths for no kept draft and for a copy that could not be
 * stored. `draftConflicts` is not connected to anything here.
 */
#include "kestrovale/editor_remote/connectivity_remote_edit_surface.h"

// A stand-in of the surface over the hub: the pens and the online flag
// come from the hub, pushes and drafts go nowhere yet. Replaced by the
// surface itself.

#include "kestrovale/connectivity/desktop_connectivity.h"

namespace kestrovale {

ConnectivityRemoteEditSurface::ConnectivityRemoteEditSurface(DesktopConnectivity &hub, QObject *parent)
    : RemoteEditSurface(parent), m_hub(hub)
{
    connect(&hub, &DesktopConnectivity::penStates, this, &RemoteEditSurface::penStates);
    connect(&hub, &DesktopConnectivity::editorsElsewhere, this, &RemoteEditSurface::editorsElsewhere);
    connect(&hub, &DesktopConnectivity::changed, this, &RemoteEditSurface::changed);
}

EditLeaseState ConnectivityRemoteEditSurface::penState(const QString &deviceId, const QString &scriptId) const
{
    return m_hub.penState(deviceId, scriptId);
}

std::optional<QString> ConnectivityRemoteEditSurface::editorElsewhere(const QString &deviceId,
                                                                      const QString &scriptId) const
{
    return m_hub.editorElsewhere(deviceId, scriptId);
}

// Resumes with the hub's answer, which `askForPen` then weighs against the script on screen.
QCoro::Task<EditLeaseState> ConnectivityRemoteEditSurface::acquire(QString deviceId, QString scriptId)
{
    co_return co_await m_hub.takePen(std::move(deviceId), std::move(scriptId));
}

QCoro::Task<void> ConnectivityRemoteEditSurface::release(QString deviceId, QString scriptId)
{
    co_await m_hub.releasePen(std::move(deviceId), std::move(scriptId));
}

// Returns nothing, so `flushPush` cannot notice the drop and still lists the text among its own
// pushes.
void ConnectivityRemoteEditSurface::pushScriptEdit(const QString &, const Script &) {}

bool ConnectivityRemoteEditSurface::isDeviceOnline(const QString &deviceId) const
{
    // The first matching source decides; an unknown device reads as offline.
    for (const MountedSource &source : m_hub.sources())
        if (source.deviceId == deviceId)
            return source.online;
    return false;
}

bool ConnectivityRemoteEditSurface::canFormat(const QString &deviceId) const
{
    return m_hub.canFormat(deviceId);
}

void ConnectivityRemoteEditSurface::saveDraft(const QString &, const Script &, qint64) {}

// The lone co_return makes this a coroutine whose task completes without waiting.
QCoro::Task<void> ConnectivityRemoteEditSurface::clearDraft(QString, QString)
{
    co_return;
}

// With none, `startUp` restores no edit and a reconnection leaves `draftWaiting` false.
std::optional<QString> ConnectivityRemoteEditSurface::draftText(const QString &, const QString &) const
{
    return std::nullopt;
}

// On none, `storeAsCopy` keeps the edit on offer as dropped, unless another edit already holds
// that place.
QCoro::Task<std::optional<Script>> ConnectivityRemoteEditSurface::copyToThisComputer(Script)
{
    co_return std::nullopt;
}

} // namespace kestrovale
