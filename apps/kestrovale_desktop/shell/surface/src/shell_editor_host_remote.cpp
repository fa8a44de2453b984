// The editor host's side for texts of a linked device: the remote editor
// over the device's mounted library.
#include "kestrovale/shell_surface/shell_editor_host.h"

#include "kestrovale/connectivity/desktop_connectivity.h"
#include "kestrovale/data/script_stream.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/editor_remote/connectivity_remote_edit_surface.h"
#include "kestrovale/editor_remote_view/remote_script_editor.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/shell/desktop_app_state.h"

#include <QLayout>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace kestrovale {

void ShellEditorHost::showRemote(const QString &scriptId, const QString &deviceId)
{
    // A repeated call for the text already mounted keeps the stream and the editor, instead of
    // closing the screen and mounting the library again.
    if (m_mounted && m_mountedDevice == deviceId && m_wanted == scriptId)
        return;
    closeScreen();
    const std::shared_ptr<DesktopConnectivity> hub = m_engine.services().find<DesktopConnectivity>();
    if (!hub) {
        goToLibrary();
        return;
    }
    m_wanted = scriptId;
    // followMounted reads the wanted id and the device, so both are set before the stream can send
    // a list.
    m_mountedDevice = deviceId;
    // The editor comes with the library's first list that holds the text.
    m_mounted = hub->mountedLibrary(deviceId);
    // Connected before listen(), so that a list sent straight away is not missed.
    connect(m_mounted.get(), &ScriptStream::scriptsChanged, this, &ShellEditorHost::followMounted);
    m_mounted->listen();
}

// Runs for each list the stream sends. The first one with the wanted text builds the editor, and
// later ones pass changes on to it. A list without the text closes the screen only once the device
// has answered; until then the host waits.
void ShellEditorHost::followMounted(const QList<Script> &scripts)
{
    const auto found = std::find_if(scripts.begin(), scripts.end(),
                                    [this](const Script &script) { return script.id() == m_wanted; });
    if (found == scripts.end()) {
        // A device still sending its library has not said the text is gone.
        if (libraryAnswered(m_mountedDevice)) {
            // Copied because closeRemote clears the field, and the way out still needs the device.
            const QString device = m_mountedDevice;
            closeScreen();
            leaveAfterFrame(device);
        }
        return;
    }
    if (!m_remote) {
        buildRemote(*found);
        return;
    }
    // A list can change because of other texts; if this one is equal to the last, neither the
    // editor nor the listeners are told.
    if (m_mountedScript && *m_mountedScript == *found)
        return;
    m_mountedScript = *found;
    m_remote->setScript(*found);
    Q_EMIT remoteScriptChanged();
}

void ShellEditorHost::buildRemote(const Script &script)
{
    const std::shared_ptr<DesktopConnectivity> hub = m_engine.services().find<DesktopConnectivity>();
    m_mountedScript = script;
    RemoteScriptEditorHooks hooks{
        .onRead = [this](qsizetype paragraph) { launchFrom(paragraph); },
        .liveEdit = liveEditHook(),
        .signal = m_liveSignal.data(),
        .liveViews = m_liveViews,
        .openLocalScript =
            [state = std::weak_ptr<DesktopAppState>(m_state)](const QString &scriptId) {
                if (const std::shared_ptr<DesktopAppState> alive = state.lock())
                    alive->openEditor(scriptId);
            },
    };
    m_remote = new RemoteScriptEditor({.surface = std::make_shared<ConnectivityRemoteEditSurface>(hub),
                                       .deviceId = m_mountedDevice,
                                       .script = script,
                                       .deviceName = deviceNameOf(m_mountedDevice),
                                       .timers = m_engine.sharedTimers(),
                                       .wallClock = WallClock::system()},
                                      std::move(hooks), this);
    layout()->addWidget(m_remote);
    m_remote->show();
    // The view belongs to the remote editor and is only borrowed here, so closeRemote clears this
    // pointer and deletes the remote editor alone.
    m_view = m_remote->view();
    m_view->setFocus();
    Q_EMIT remoteScriptChanged();
}

// Tries the alias, then the name the source gives, then the id. With an alias of two spaces and a
// source named "Studio" the result is "Studio"; if that name is blank too, the id is shown.
QString ShellEditorHost::deviceNameOf(const QString &deviceId) const
{
    const std::shared_ptr<DesktopConnectivity> hub = m_engine.services().find<DesktopConnectivity>();
    if (!hub)
        return deviceId;
    if (const std::optional<QString> alias = hub->aliasFor(deviceId); alias && !alias->trimmed().isEmpty())
        return *alias;
    for (const MountedSource &source : hub->sources())
        if (source.deviceId == deviceId && !source.name.trimmed().isEmpty())
            return source.name;
    return deviceId;
}

// An unknown device or a missing hub counts as not answered, so followMounted does not take the
// text for deleted.
bool ShellEditorHost::libraryAnswered(const QString &deviceId) const
{
    const std::shared_ptr<DesktopConnectivity> hub = m_engine.services().find<DesktopConnectivity>();
    if (!hub)
        return false;
    const QList<MountedSource> sources = hub->sources();
    return std::any_of(sources.begin(), sources.end(), [&deviceId](const MountedSource &source) {
        return source.deviceId == deviceId && source.libraryAnswered;
    });
}

void ShellEditorHost::closeRemote()
{
    if (m_mounted) {
        // The close may come from inside the stream's own list.
        m_mounted->cancel();
        // release() empties m_mounted at once, so showRemote sees no mount, while the stream
        // itself lives on until control is back in the event loop.
        m_mounted.release()->deleteLater();
    }
    m_mountedDevice.clear();
    // The exchange empties the field before the signal goes out and tells whether there was a text
    // at all; closing with none mounted stays silent.
    if (std::exchange(m_mountedScript, std::nullopt) && !m_ending)
        Q_EMIT remoteScriptChanged();
    if (m_remote) {
        // The screen's final save reaches the model, which gives the pen back.
        if (m_view)
            m_view->model().dispose();
        m_remote->hide();
        m_remote->deleteLater();
    }
    // deleteLater leaves the widget alive for a while, so the pointers are cleared by hand.
    // followMounted takes a set m_remote for an open editor and would send the next text to the
    // one being closed.
    m_remote.clear();
    m_view.clear();
}

} // namespace kestrovale
