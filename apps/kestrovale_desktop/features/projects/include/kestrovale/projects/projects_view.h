#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/project_store/project_doc.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QScrollArea;

namespace kestrovale {

class FlowLayout;
class NewProjectCard;
class ProjectCard;
class ProjectRepository;

struct ProjectsViewOptions {
    std::shared_ptr<ProjectRepository> store;
    /// Opens a project in the video editor by its id.
    std::function<void(const QString &projectId)> onOpen;
    /// Offers to pull clips over from a phone.
    std::function<void()> onRecord;
    /// How long ago a project was edited is told against it; the computer's
    /// clock when null.
    std::shared_ptr<WallClock> wallClock;
};

/// The projects page: in a vertical scroll area, a centred column at most
/// 1180 wide with the title "Projects" over the grid of cards (the card
/// that makes a project, then one card per stored project, newest first) or,
/// once a listing has found no project, the empty state with the record
/// signpost. While a listing runs the page keeps what it showed, so the
/// first one shows the new-project card alone, never the empty state.
///
/// A new project is opened once made; a failing make leaves the page as it
/// was and says why in an error notice. A project is deleted from its card's
/// menu only after its question was answered "Delete"; then the page lists
/// the store again (a failing delete says why and lists nothing). Work that
/// ends after the page went changes and opens nothing.
///
/// Made with its parent inside a window that carries the desk palette and
/// the catalog.
class ProjectsView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maximumColumnWidth = 1180;
    static constexpr int sidePadding = 40;

    explicit ProjectsView(ProjectsViewOptions options, QWidget *parent);
    ~ProjectsView() override;

    /// Lists the store anew; the page changes once the listing is in.
    void refresh();
    /// Makes a project and opens it (the new-project card and the empty
    /// state's button).
    void createAndOpen();
    /// Asks, then deletes the project and lists the store again (a card's
    /// menu).
    void confirmAndDelete(const ProjectDoc &doc);

    /// A listing is running.
    bool isListing() const { return m_listing > m_shownListing; }
    /// The projects of the last listing that came in, none before the first.
    const std::optional<QList<ProjectDoc>> &shownProjects() const { return m_shown; }
    bool showsEmptyState() const;
    QList<ProjectCard *> cards() const { return m_cards; }
    QScrollArea *scrollArea() const { return m_scroll; }
    /// The width the grid lays its cards out in.
    int gridWidth() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    class Page;

    /// The empty state in the catalog's words of now.
    void buildEmptyState();

    void showListing(quint64 listing, QList<ProjectDoc> projects);

    ProjectsViewOptions m_options;
    QScrollArea *m_scroll;
    Page *m_page;
    QLabel *m_title;
    QWidget *m_grid;
    FlowLayout *m_flow;
    NewProjectCard *m_newCard;
    QWidget *m_empty;
    QList<ProjectCard *> m_cards;
    std::optional<QList<ProjectDoc>> m_shown;
    quint64 m_listing = 0;
    quint64 m_shownListing = 0;
};

} // namespace kestrovale
