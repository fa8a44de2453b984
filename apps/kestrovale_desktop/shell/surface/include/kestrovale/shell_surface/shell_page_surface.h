#pragma once

#include "kestrovale/clip_studio/project_bound_clip_studio.h"
#include "kestrovale/domain/script.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/projects/projects_view.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QStackedWidget;

namespace kestrovale {

class AppEngine;
class DesktopAppState;
class DesktopScriptSources;
class DesktopShowWiring;
class MainWindowRead;
class NavSpine;
class ProjectRepository;
class ShellPageState;
class ShellTitlebar;
class ShellBreadcrumb;
class ShellEditorHost;
class SourcedLibrary;
class TitlebarCastIcon;

/// What the studio's page shows: the studio's
/// title bar (`ShellTitlebar`) over the navigation rail (`NavSpine`, while
/// the montage lab is on) beside the view the app state names: the library
/// (`SourcedLibrary` over the page's `libraryParams`), the editor (`ShellEditorHost`) under a
/// breadcrumb back to the library (a text of this computer, of an outside
/// source or of a linked device), the projects (`ProjectsView`), or an
/// opened project's breadcrumb back to them. A read shown over the main
/// window covers the views; one that fills the window covers the bar and
/// the rail too.
class ShellPageSurface final : public QWidget
{
    Q_OBJECT

public:
    /// `page` holds the show and the live reading, plays the library's and
    /// the editor's texts, and outlives this surface. Made under the main
    /// window's root, which carries the app state's scope.
    ShellPageSurface(AppEngine &engine, ShellPageState &page, QWidget *parent);
    ~ShellPageSurface() override;

    /// This computer's texts the library shows, newest first.
    const QList<Script> &scripts() const;
    SourcedLibrary *library() const { return m_library; }
    ShellEditorHost *editorHost() const { return m_editor; }
    /// The breadcrumb over the editor.
    ShellBreadcrumb *editorCrumb() const { return m_editorCrumb; }
    /// The view beside the rail now: the library, the editor's page under
    /// its breadcrumb, the projects' page or the opened project's.
    QWidget *shownView() const;
    ShellTitlebar *titlebar() const { return m_titlebar; }
    NavSpine *rail() const { return m_rail; }
    /// The video editor of the opened project once it is read, else null.
    ProjectBoundClipStudio *studio() const { return m_studio; }
    /// The projects page while the projects are shown, else null.
    ProjectsView *projects() const { return m_projects; }
    /// The show of this window; null without a hub or a known-devices store.
    DesktopShowWiring *show() const;
    /// The title bar's cast icon; null without a show.
    TitlebarCastIcon *castIcon() const { return m_cast; }

private:
    void followPlace();
    void followRead();
    void showProjects();
    void showProject(const QString &projectId);
    /// The video editor on the page's project, once it is loaded.
    void followProject();
    /// The video editor on the opened project, with the clips waiting for it.
    void openStudio(const ProjectDoc &doc);
    /// The shown video editor leaves (saving what is left) and goes.
    void closeStudio();
    /// The editor's breadcrumb names the open script.
    void nameOpenScript();
    void retranslate();
    /// The script the editor shows, from where it lives; none outside the editor.
    std::optional<Script> editorScript() const;
    /// What the show list presents: the read over the main window, else the
    /// editor's script.
    std::optional<Script> listText() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    AppEngine &m_engine;
    std::shared_ptr<DesktopAppState> m_state;
    std::shared_ptr<ProjectRepository> m_projectStore;
    std::shared_ptr<DesktopScriptSources> m_sources;
    MainWindowRead &m_read;
    ScopedConnection m_readWatch;
    ShellTitlebar *m_titlebar = nullptr;
    NavSpine *m_rail = nullptr;
    QStackedWidget *m_pages = nullptr;
    SourcedLibrary *m_library = nullptr;
    ShellEditorHost *m_editor = nullptr;
    ShellBreadcrumb *m_editorCrumb = nullptr;
    QWidget *m_projectsPage = nullptr;
    QPointer<ProjectsView> m_projects;
    QWidget *m_projectPage = nullptr;
    ShellBreadcrumb *m_projectCrumb = nullptr;
    QWidget *m_projectBody = nullptr;
    QPointer<ProjectBoundClipStudio> m_studio;
    /// The project the video editor shows.
    QString m_shownProject;
    QPointer<ShellPageState> m_page;
    TitlebarCastIcon *m_cast = nullptr;
};

} // namespace kestrovale
