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
class DesktopShowWiring;
class MainWindowRead;
class NavSpine;
class ProjectRepository;
class ShellPageState;
class ShellTitlebar;
class SourcedLibrary;
class StandInBreadcrumb;
class StandInEditorHost;
class TitlebarCastIcon;

/// The surface of the studio's page until its own surface lands: the studio's
/// title bar (`ShellTitlebar`) over the navigation rail (`NavSpine`, while
/// the montage lab is on) beside the view the app state names: the library
/// (`SourcedLibrary` over the page's `libraryParams`), the editor (`StandInEditorHost`) under a
/// breadcrumb back to the library, the projects (`ProjectsView`), or an
/// opened project's breadcrumb back to them. A read shown over the main
/// window covers the views; one that fills the window covers the bar and
/// the rail too.
class StandInDesktopMenuBar final : public QWidget
{
    Q_OBJECT

public:
    /// `page` holds the show and the live reading, plays the library's and
    /// the editor's texts, and outlives this surface. Made under the main
    /// window's root, which carries the app state's scope.
    StandInDesktopMenuBar(AppEngine &engine, ShellPageState &page, QWidget *parent);
    ~StandInDesktopMenuBar() override;

    /// This computer's texts the library shows, newest first.
    const QList<Script> &scripts() const;
    SourcedLibrary *library() const { return m_library; }
    StandInEditorHost *editorHost() const { return m_editor; }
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
    /// The script the editor shows, when it is one of the library's.
    std::optional<Script> editorScript() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    AppEngine &m_engine;
    std::shared_ptr<DesktopAppState> m_state;
    std::shared_ptr<ProjectRepository> m_projectStore;
    MainWindowRead &m_read;
    ScopedConnection m_readWatch;
    ShellTitlebar *m_titlebar = nullptr;
    NavSpine *m_rail = nullptr;
    QStackedWidget *m_pages = nullptr;
    SourcedLibrary *m_library = nullptr;
    StandInEditorHost *m_editor = nullptr;
    StandInBreadcrumb *m_editorCrumb = nullptr;
    QWidget *m_projectsPage = nullptr;
    QPointer<ProjectsView> m_projects;
    QWidget *m_projectPage = nullptr;
    StandInBreadcrumb *m_projectCrumb = nullptr;
    QWidget *m_projectBody = nullptr;
    QPointer<ProjectBoundClipStudio> m_studio;
    /// The project the video editor shows.
    QString m_shownProject;
    QPointer<ShellPageState> m_page;
    TitlebarCastIcon *m_cast = nullptr;
};

} // namespace kestrovale
