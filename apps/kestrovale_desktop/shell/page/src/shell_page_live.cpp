// The editor's live reading follows the current read only while the editor
// shows that read's script: the page binds it on every change of the app
// state, the reads and the hub.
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

#include <algorithm>

namespace kestrovale {

namespace {

/// The hub's display members and the devices the read is presented on; a
/// read that shows on none of them still shows in its own window here.
int screensOf(const ConnectivityHub *hub, const PrompterSession &read)
{
    const QList<HostMember> members = hub ? hub->members() : QList<HostMember>();
    return std::max(1, liveScreenCount(members, read.windows().presentTargets()));
}

} // namespace

void ShellPageState::syncLiveReading()
{
    if (m_disposed)
        return;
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
