// The editor's voice source drives whichever read is current; the editor's
// live reading follows that read only while the editor shows its script. The
// page binds both on every change of the app state, the reads and the hub.
#include "kestrovale/shell_page/shell_page_state.h"

#include "shell_page_parts.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/editor_live_read/prompter_live_read_session.h"
#include "kestrovale/editor_model/live_reading_signal.h"
#include "kestrovale/editor_model/live_screen_count.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/read/read_windows.h"
#include "kestrovale/shell/desktop_app_state.h"
#include "kestrovale/voice_source/prompter_voice_read.h"

namespace kestrovale {

namespace {

/// The hub's display members and the devices the read is presented on.
int screensOf(const ConnectivityHub *hub, const PrompterSession &read)
{
    const QList<HostMember> members = hub ? hub->members() : QList<HostMember>();
    return liveScreenCount(members, read.windows().presentTargets());
}

} // namespace

void ShellPageState::syncVoiceRead()
{
    EditorVoiceSource *source = voiceSource();
    PrompterSession *read = runningRead(m_engine);
    if (!source || (d->voiceRead && d->voiceRead->read() == read) || (!d->voiceRead && !read))
        return;
    // The source lets go of the old view before it goes.
    std::unique_ptr<PrompterVoiceRead> next = read ? std::make_unique<PrompterVoiceRead>(*read) : nullptr;
    source->bind(next.get());
    d->voiceRead = std::move(next);
}

void ShellPageState::syncLiveReading()
{
    if (m_disposed)
        return;
    syncVoiceRead();
    auto *read = qobject_cast<PrompterSession *>(m_engine.scope().currentRead());
    const DesktopAppState *state = d->appState.get();
    const bool shown = read && !read->ended() && state && state->view() == ShellView::editor
        && read->sourceScript().id() == state->editorScriptId();
    if (!shown) {
        disconnect(d->liveReadChanges);
        d->liveReading->bind(0, nullptr);
        d->liveRead.reset();
        return;
    }
    if (!d->liveRead || d->liveRead->read() != read) {
        // The new view is bound before the old one goes, so the signal
        // never holds a view that is gone.
        auto next = std::make_unique<PrompterLiveReadSession>(*read);
        disconnect(d->liveReadChanges);
        d->liveReadChanges = connect(read, &PrompterSession::changed, this, &ShellPageState::syncLiveReading);
        d->liveReading->bind(screensOf(d->hub, *read), next.get());
        d->liveRead = std::move(next);
        return;
    }
    d->liveReading->bind(screensOf(d->hub, *read), d->liveRead.get());
}

} // namespace kestrovale
