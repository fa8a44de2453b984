/*
 * Builds the window's page, with the title bar above and the rail beside a stack of library,
 * editor, projects and video editor, and keeps it in step with the app state. A change of the
 * state goes through followPlace, which picks the stacked page and closes the screens that no
 * longer belong to the place. Project documents arrive separately through the page state's
 * rebuildWanted signal, so followProject is reached from both sides. A read is laid over the stack
 * and followRead hides the bars around it. The breadcrumb's title is worked out anew whenever the
 * place, the texts or the language change.
 */
#include "kestrovale/shell_surface/shell_page_surface.h"

#include "handoff_opener.h"

#include "kestrovale/clip_studio/project_bound_clip_studio.h"
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/devices/titlebar_cast_icon.h"
#include "kestrovale/desktop_engine/desktop_activity.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/hotkeys/hotkey_registry.h"
#include "kestrovale/library/desktop_script_sources.h"
#include "kestrovale/library_model/library_item_key.h"
#include "kestrovale/library_model/library_selection.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/library_view/sourced_library.h"
#include "kestrovale/platform/desktop_windows.h"
#include "kestrovale/project_store/project_repository.h"
#include "kestrovale/projects/projects_view.h"
#include "kestrovale/prompter_screen/main_window/main_window_read.h"
#include "kestrovale/settings/settings_modal.h"
#include "kestrovale/shell/desktop_app_state.h"
#include "kestrovale/shell_page/shell_page_state.h"
#include "kestrovale/show/desktop_show_wiring.h"
#include "kestrovale/shell_frame/nav_spine.h"
#include "kestrovale/shell_frame/shell_titlebar.h"
#include "kestrovale/shell_surface/shell_breadcrumb.h"
#include "kestrovale/shell_surface/shell_editor_host.h"
#include "kestrovale/update/desk_update_gate.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// A page of one column: `top` over `body`, which takes the rest.
QWidget *columnPage(QWidget *top, QWidget *body, QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // A null `top` is allowed and leaves the body alone in the column.
    if (top) {
        top->setParent(page);
        column->addWidget(top);
    }
    body->setParent(page);
    // The stretch of 1 gives the body the height that the top does not use.
    column->addWidget(body, 1);
    return page;
}

/// The owner waits for the editor's last save before the screen goes.
QCoro::Task<void> retire(QPointer<ProjectBoundClipStudio> studio)
{
    // Works on a QPointer because the studio can be destroyed with its parent while leave() is
    // awaited. In that case data() is null at the end, and deleting null does nothing.
    if (!studio)
        co_return;
    // Hidden first, so the old editor is out of sight while its save is still running and a new
    // one may already stand in the same body.
    studio->hide();
    const auto leaving = studio->leave();
    co_await leaving;
    delete studio.data();
}

} // namespace

ShellPageSurface::ShellPageSurface(AppEngine &engine, ShellPageState &page, QWidget *parent)
    : QWidget(parent), m_engine(engine), m_state(engine.services().find<DesktopAppState>()),
      m_projectStore(engine.services().find<ProjectRepository>()),
      m_sources(engine.services().find<DesktopScriptSources>()), m_read(MainWindowRead::of(engine)),
      m_page(&page)
{
    Q_ASSERT(m_state);
    const ServiceLocator &services = engine.services();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Gives back a callback bound to one section, so the general and the voice entry share the
    // code that opens the settings.
    const auto settingsAt = [this](SettingsSection section) {
        return [this, section] { showSettingsModal(&m_engine, this, section); };
    };
    // The cast icon exists only when the page has a show model; m_cast is tested for null wherever
    // it is used later.
    if (DesktopShowModel *show = page.show())
        m_cast = new TitlebarCastIcon(
            show, [this] { m_page->onCastIcon(editorScript()); }, this);
    m_titlebar = new ShellTitlebar(
        engine,
        ShellTitlebarInputs{.updateGate = services.find<DeskUpdateGate>().get(),
                            .readShown = m_read.session() != nullptr,
                            .onReceive = handoffReceiveOpener(services, this),
                            .onDevices =
                                [this] {
                                    if (m_page)
                                        m_page->openList(listText());
                                },
                            .castIcon = m_cast,
                            // The strip mark only where this computer keeps strips.
                            .desktopWindows = page.localScreens() ? services.find<DesktopWindows>().get()
                                                                  : nullptr,
                            .onSettings = settingsAt(SettingsSection::general),
                            .onVoiceDownloads = settingsAt(SettingsSection::voice)},
        this);
    column->addWidget(m_titlebar);

    auto *body = new QWidget(this);
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_rail = new NavSpine(body);
    row->addWidget(m_rail);

    // Every view shares the place beside the rail; a read opened from one is
    // shown over them while they stay alive underneath. All are made under
    // the window's root, where their texts, palette and app state are.
    m_pages = new QStackedWidget(body);
    m_library = new SourcedLibrary(page.libraryParams(), m_pages);
    m_pages->addWidget(m_library);
    m_editorCrumb = new ShellBreadcrumb([state = m_state] { state->openLibrary(); }, m_pages);
    // The callbacks hold the page state through a QPointer, since the editor host may still call
    // them when the page state is gone.
    m_editor = new ShellEditorHost(
        engine, page.liveReading(), page.stationParts(),
        [pageState = QPointer<ShellPageState>(&page)](const Script &draft, int startParagraph) {
            if (pageState)
                pageState->launchPrompter(draft, startParagraph);
        },
        m_pages);
    // The conflict banner of a linked file's text picks the file again for
    // the same link, so the text keeps its id.
    m_editor->setRelink([pageState = QPointer<ShellPageState>(&page)](const QString &refId) {
        if (pageState)
            detach(pageState->linkFile(refId), u"a linked file picked again"_s);
    });
    // The host sits inside this column page, and the page is what the stack holds. followPlace
    // therefore switches to the host's parent widget, not to the host.
    m_pages->addWidget(columnPage(m_editorCrumb, m_editor, m_pages));
    m_projectsPage = new QWidget(m_pages);
    new QVBoxLayout(m_projectsPage);
    m_projectsPage->layout()->setContentsMargins(0, 0, 0, 0);
    m_pages->addWidget(m_projectsPage);
    // An opened project shows its breadcrumb over its video editor.
    m_projectCrumb = new ShellBreadcrumb([state = m_state] { state->openProjects(); }, m_pages);
    m_projectCrumb->setGlyph(u"scissors"_s);
    // Made without a parent, because columnPage gives it one a few lines below.
    m_projectBody = new QWidget;
    new QVBoxLayout(m_projectBody);
    m_projectBody->layout()->setContentsMargins(0, 0, 0, 0);
    m_projectPage = columnPage(m_projectCrumb, m_projectBody, m_pages);
    m_pages->addWidget(m_projectPage);
    row->addWidget(new MainWindowReadHost(m_read, m_pages, body), 1);
    column->addWidget(body, 1);

    // The page's texts, search and sources, and the app state's content
    // type and labs, reach the library on every rebuild.
    const auto rebuildLibrary = [this] {
        if (m_page)
            m_library->setParams(m_page->libraryParams());
    };
    connect(&page, &ShellPageState::rebuildWanted, this, rebuildLibrary);
    // Connected before followPlace. Qt calls slots in the order of connection, so on a state
    // change the library has its new parameters before the shown page is switched.
    connect(m_state.get(), &Observable::changed, this, rebuildLibrary);
    connect(&page, &ShellPageState::rebuildWanted, this, &ShellPageSurface::nameOpenScript);
    connect(m_editor, &ShellEditorHost::remoteScriptChanged, this, &ShellPageSurface::nameOpenScript);
    if (m_sources)
        connect(m_sources.get(), &Observable::changed, this, &ShellPageSurface::nameOpenScript);
    connect(m_state.get(), &Observable::changed, this, &ShellPageSurface::followPlace);
    m_readWatch = m_read.observe([this] { followRead(); });
    connect(&page, &ShellPageState::rebuildWanted, this, &ShellPageSurface::followProject);
    retranslate();
    // The connections report later changes only, so the place the state already holds is applied
    // once by hand.
    followPlace();
}

ShellPageSurface::~ShellPageSurface() = default;

// Runs on every change of the app state, not just when the place moves, so its steps must bear
// repeating: the same place again must not rebuild what is open.
void ShellPageSurface::followPlace()
{
    const ShellPlace &place = m_state->place();
    // An editor place with an empty script id does not count as editing. The library is shown in
    // its stead, and any open screen is closed below.
    const bool editing = place.view == ShellView::editor && !place.scriptId.isEmpty();
    if (m_cast)
        m_cast->setEditorOpen(editing);
    switch (place.view) {
    case ShellView::library:
        m_pages->setCurrentWidget(m_library);
        break;
    case ShellView::editor:
        if (editing) {
            // The text is handed over before the page is raised, and the title follows last,
            // because it depends on what the host now shows.
            m_editor->showScript(place.scriptId, m_state->editorSourceId());
            m_pages->setCurrentWidget(m_editor->parentWidget());
            nameOpenScript();
        } else {
            m_pages->setCurrentWidget(m_library);
        }
        break;
    case ShellView::projects:
        showProjects();
        break;
    case ShellView::clipStudio:
        showProject(place.projectId);
        break;
    }
    if (!editing)
        m_editor->closeScreen();
    // Removed on leaving, so that showProjects finds no page at the next visit and builds a new
    // one.
    if (place.view != ShellView::projects)
        delete m_projects;
    if (place.view != ShellView::clipStudio) {
        // The id is forgotten together with the studio; followProject skips opening only when both
        // still match.
        m_shownProject.clear();
        closeStudio();
    }
    // The rail also depends on a lab setting in the app state, so it is checked here and not just
    // when the read changes.
    followRead();
}

void ShellPageSurface::followRead()
{
    // A read that fills the window leaves no room for the bar and the rail.
    const bool filling = m_read.fullScreen();
    m_titlebar->setVisible(!filling);
    m_titlebar->setReadShown(m_read.session() != nullptr);
    m_rail->setVisible(!filling && m_state->labsMontage());
}

DesktopShowWiring *ShellPageSurface::show() const
{
    return m_page ? m_page->showWiring() : nullptr;
}

// The source id decides where to look: empty or this computer's id means the local list, an
// outside source's rail id means that source's mirror, and anything else is taken for a linked
// device. The result is empty if the place is not the editor or the text is not found there.
std::optional<Script> ShellPageSurface::editorScript() const
{
    if (m_state->view() != ShellView::editor || m_state->editorScriptId().isEmpty())
        return std::nullopt;
    const QString id = m_state->editorScriptId();
    const QString &sourceId = m_state->editorSourceId();
    const auto in = [&id](const QList<Script> &list) -> std::optional<Script> {
        const auto open = std::find_if(list.cbegin(), list.cend(),
                                       [&id](const Script &shown) { return shown.id() == id; });
        return open == list.cend() ? std::nullopt : std::optional(*open);
    };
    if (sourceId.isEmpty() || sourceId == LibraryItemKey::thisMac)
        return in(scripts());
    if (const std::optional<ExternalSourceKind> kind = externalKindOfRailId(sourceId))
        return m_sources ? in(m_sources->scriptsFor(*kind)) : std::nullopt;
    // A linked device's text, as the remote editor shows it now.
    const std::optional<Script> &remote = m_editor->remoteScript();
    // The host may have no remote text yet, or one with another id, so the id is compared before
    // it is used.
    return remote && remote->id() == id ? remote : std::nullopt;
}

std::optional<Script> ShellPageSurface::listText() const
{
    // A read in progress wins over the editor. With text A being read and text B open in the
    // editor, the list gets A.
    if (const PrompterSession *shown = m_read.session())
        return shown->sourceScript();
    return editorScript();
}

void ShellPageSurface::showProjects()
{
    // The check keeps the present page while the place stays on the projects, since followPlace
    // comes through here on each state change. Without a store the page stays empty.
    if (!m_projects && m_projectStore) {
        // A fresh page for every visit lists the store as it is now.
        m_projects = new ProjectsView(
            ProjectsViewOptions{.store = m_projectStore,
                                .onOpen = [state = m_state](const QString &id) { state->openProject(id); },
                                // Clips come from a phone through the send and receive sheet.
                                .onRecord = handoffReceiveOpener(m_engine.services(), this, true),
                                .wallClock = {}},
            m_projectsPage);
        m_projectsPage->layout()->addWidget(m_projects);
    }
    m_pages->setCurrentWidget(m_projectsPage);
}

void ShellPageSurface::showProject(const QString &projectId)
{
    if (projectId.isEmpty() || !m_projectStore) {
        m_pages->setCurrentWidget(m_library);
        return;
    }
    // The page is raised even if the document has not arrived; followProject then leaves it empty
    // and fills it on a later rebuildWanted.
    m_pages->setCurrentWidget(m_projectPage);
    followProject();
}

void ShellPageSurface::followProject()
{
    // The page loads the project the app state asks for and keeps only that one.
    const std::optional<ProjectDoc> &doc = m_page ? m_page->project() : std::nullopt;
    // Covers a document not loaded yet as well as a place that has moved on. Title, remembered id
    // and studio are cleared together, so that the next document opens from a clean start.
    if (!doc || m_state->view() != ShellView::clipStudio) {
        m_projectCrumb->setTitle(QString());
        m_shownProject.clear();
        closeStudio();
        return;
    }
    // rebuildWanted also comes for other reasons, such as changed texts. If project "a" is open
    // and the document is still "a", the running editor is kept; a document "b" replaces it.
    if (m_studio && m_shownProject == doc->id)
        return;
    m_shownProject = doc->id;
    m_projectCrumb->setTitle(doc->name);
    openStudio(*doc);
}

void ShellPageSurface::openStudio(const ProjectDoc &doc)
{
    // The old studio is let go first, as m_studio can hold just one.
    closeStudio();
    const ServiceLocator &services = m_engine.services();
    QList<PendingClip> seeds;
    // The seeds waiting in the app state are turned into the studio's own clip type and handed
    // over when it is built, so they go to the project being opened.
    for (const EditorSeed &seed : m_state->takePendingEditorSeeds())
        seeds.append(PendingClip{.path = seed.path, .origin = seed.origin});
    m_studio = new ProjectBoundClipStudio(
        ProjectBoundClipStudioSettings{
            .doc = doc,
            .repository = m_projectStore,
            .seeds = seeds,
            .onReceiveMedia = handoffReceiveOpener(services, this, true),
            .controller = desktopEditorControllerSettings(DesktopActivity::of(m_engine)),
            .hotkeys = services.find<HotkeyRegistry>(),
        },
        m_projectBody);
    m_projectBody->layout()->addWidget(m_studio);
}

void ShellPageSurface::closeStudio()
{
    // The detached task works on its own copy of the pointer. Clearing m_studio right after lets
    // openStudio put a new studio there while the old one is still saving, and a second close then
    // finds nothing to retire.
    if (m_studio)
        detach(retire(m_studio), u"the video editor's leave"_s);
    m_studio.clear();
}

QWidget *ShellPageSurface::shownView() const
{
    return m_pages->currentWidget();
}

const QList<Script> &ShellPageSurface::scripts() const
{
    // The method returns a reference, so the empty list must outlive the call; a local one would
    // leave the caller with a dangling reference.
    static const QList<Script> none;
    return m_page ? m_page->localScripts() : none;
}

// Looks for the title in the remote text first, then in the outside source's mirror, then in the
// local list. An id that is found nowhere gives an empty title.
void ShellPageSurface::nameOpenScript()
{
    const QString id = m_state->editorScriptId();
    const auto titleIn = [&id](const QList<Script> &list) {
        const auto open = std::find_if(list.cbegin(), list.cend(),
                                       [&id](const Script &script) { return script.id() == id; });
        return open == list.cend() ? QString() : open->title();
    };
    // A linked device's text is not in this computer's library, nor is an
    // outside source's mirror.
    const std::optional<Script> &remote = m_editor->remoteScript();
    QString title;
    // The ids must match, since the host may still hold another device text while the place
    // already names a new one.
    if (remote && remote->id() == id)
        title = remote->title().trimmed();
    else if (const std::optional<ExternalSourceKind> kind = externalKindOfRailId(m_state->editorSourceId()))
        title = m_sources ? titleIn(m_sources->scriptsFor(*kind)) : QString();
    else
        title = titleIn(scripts());
    // A blank title counts as none: "Opening" is shown as it is, while three spaces or a missing
    // text give the translated untitled label.
    m_editorCrumb->setTitle(title.trimmed().isEmpty() ? l10n::l10n(this).handoffUntitledScript() : title);
}

void ShellPageSurface::retranslate()
{
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    m_editorCrumb->setBackLabel(texts.navLibrary());
    m_projectCrumb->setBackLabel(texts.projectsTitle());
    // The untitled label is translated too, so the title is set again along with the back labels.
    nameOpenScript();
}

void ShellPageSurface::changeEvent(QEvent *event)
{
    // Qt sends this event when a translator is installed or removed. The base class still gets it
    // afterwards, as it does other events.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

} // namespace kestrovale
