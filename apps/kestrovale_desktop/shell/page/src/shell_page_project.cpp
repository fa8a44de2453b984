// The project the video editor shows follows the app state: the page loads
// the project asked for and keeps it only while it is still the one asked
// for, so a project chosen while another loads is the one shown.
#include "kestrovale/shell_page/shell_page_state.h"

#include "shell_page_parts.h"

#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/project_store/project_repository.h"
#include "kestrovale/shell/desktop_app_state.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

void ShellPageState::syncProject()
{
    if (m_disposed || !d->appState)
        return;
    const DesktopAppState &state = *d->appState;
    std::optional<QString> wanted;
    if (state.view() == ShellView::clipStudio && !state.projectId().isEmpty())
        wanted = state.projectId();
    if (wanted == d->shownProjectId)
        return;
    d->shownProjectId = wanted;
    d->project.reset();
    askRebuild();
    if (!wanted || !d->projects)
        return;
    detach(
        [](QPointer<ShellPageState> self, std::shared_ptr<ProjectRepository> projects,
           QString id) -> QCoro::Task<void> {
            auto loading = projects->load(id);
            std::optional<ProjectDoc> doc = co_await loading;
            if (!self || !self->m_page || self->m_disposed || self->d->shownProjectId != id)
                co_return;
            if (!doc) {
                // Deleted meanwhile, or unreadable: back to the projects.
                self->d->appState->openProjects();
                co_return;
            }
            self->d->project = std::move(doc);
            self->askRebuild();
        }(this, d->projects, *wanted),
        u"the shown project"_s);
}

const std::optional<ProjectDoc> &ShellPageState::project() const
{
    return d->project;
}

} // namespace kestrovale
