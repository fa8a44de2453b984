/*
 * Shows the stored projects as a grid of cards, or the empty state when there are none, and runs
 * the tasks that list, create and delete them. Each task is a free coroutine that holds the store
 * itself and reaches the view through a whileAlive callback or a QPointer, because the view may be
 * destroyed while the task waits. refresh() numbers its listing and showListing() rebuilds the
 * cards from the latest one only. A successful delete ends in another refresh(), a successful
 * creation in onOpen.
 */
#include "kestrovale/projects/projects_view.h"

#include "empty_projects.h"
#include "ink_label.h"
#include "new_project_card.h"
#include "project_card.h"

#include "kestrovale/core/while_alive.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/design/painting/shadow_painter.h"
#include "kestrovale/desk/components/flow_layout.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/project_store/project_repository.h"
#include "kestrovale/projects/delete_project_dialog.h"
#include "kestrovale/projects/keys.h"
#include "kestrovale/projects/project_grid_shape.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale {

/// The scroll area's content. It draws the raised shadow of the card under
/// the pointer: the shadow reaches past the card into the gaps and the
/// page's margins, where the card itself cannot paint.
class ProjectsView::Page final : public QWidget
{
public:
    explicit Page(ProjectsView *view) : QWidget(view), m_view(view) { setAutoFillBackground(false); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A widget paints before its children, so the shadow lands beneath the cards.
        for (ProjectCard *card : m_view->cards()) {
            if (!card->isVisible() || !card->isRaised())
                continue;
            // The card's box is in its own coordinates; mapTo() carries it through the grid and
            // the column into the page's.
            const QRectF box = card->box().translated(card->mapTo(this, QPoint(0, 0)));
            paintBoxShadows(painter, box, ProjectCard::cornerRadius, desk(this).cardShadow());
        }
    }

private:
    // Kept as a pointer of its own, since setWidget() gives the page a new parent and
    // parentWidget() no longer leads to the view.
    ProjectsView *m_view;
};

namespace {

// The parameters are taken by value so that the coroutine's frame owns them across the wait.
// References to the view's members would dangle if the view went first.
QCoro::Task<void> listing(std::shared_ptr<ProjectRepository> store,
                          std::function<void(QList<ProjectDoc>)> showWhileAlive)
{
    const auto listed = store->list();
    QList<ProjectDoc> projects = co_await listed;
    showWhileAlive(std::move(projects));
}

/// The system's words for a file error, without its path.
QString reasonOf(const FileError &error)
{
    return QString::fromStdString(error.code.message());
}

// The log gets the error's full message, the failure callback the error itself, from which the
// view words its notice. Success passes on only the new project's id and leaves the grid as it
// was.
QCoro::Task<void> creating(std::shared_ptr<ProjectRepository> store,
                           std::function<void(QString)> openWhileAlive,
                           std::function<void(FileError)> failedWhileAlive)
{
    const auto making = store->create();
    const Result<ProjectDoc, FileError> made = co_await making;
    if (!made) {
        qWarning().noquote() << u"[projects] a new project could not be made: "_s + made.error().message();
        failedWhileAlive(made.error());
        co_return;
    }
    openWhileAlive(made->id);
}

// The view can vanish during either wait, so the pointer is tested after both. If it goes while
// the question is open, nothing is deleted. Once the removal has been started it is awaited
// regardless, and only the notice or the refresh is dropped. The copy of the document keeps its
// name at hand for the failure notice.
QCoro::Task<void> deleting(QPointer<ProjectsView> view, std::shared_ptr<ProjectRepository> store,
                           ProjectDoc doc)
{
    const auto asking = showDeleteProjectDialog(view, doc.name);
    const bool confirmed = co_await asking;
    if (!confirmed || !view)
        co_return;
    const auto removing = store->remove(doc.id);
    const Result<void, FileError> removed = co_await removing;
    if (!removed) {
        qWarning().noquote() << u"[projects] a project could not be deleted: "_s + removed.error().message();
        if (view)
            showKestrovaleNotice(view,
                                 l10n::l10n(view).projectDeleteFailed(doc.name, reasonOf(removed.error())),
                                 NoticeTone::error);
        co_return;
    }
    if (view)
        view->refresh();
}

} // namespace

ProjectsView::ProjectsView(ProjectsViewOptions options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(projects_keys::page.toString());
    // Settled before the first listing, so that the cards made later share one clock.
    if (!m_options.wallClock)
        m_options.wallClock = WallClock::system();
    const l10n::AppLocalizations &texts = l10n::l10n(this);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(m_scroll);

    // The column takes the width up to its most; the stretches either side
    // share what is left, which centres it.
    m_page = new Page(this);
    auto *row = new QHBoxLayout(m_page);
    row->setContentsMargins(sidePadding, 30, sidePadding, 60);
    row->setSpacing(0);
    row->addStretch(0);
    auto *column = new QWidget(m_page);
    column->setMaximumWidth(maximumColumnWidth);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(column, 1);
    row->addStretch(0);

    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    m_title = new InkLabel(texts.projectsTitle(), 26, QFont::Bold, ink::text, column);
    m_title->setObjectName(projects_keys::title.toString());
    // The label's own font is read back and altered, which keeps the size and weight that InkLabel
    // has set.
    QFont titleFont = m_title->font();
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.65);
    m_title->setFont(titleFont);
    stack->addWidget(m_title);
    stack->addSpacing(22);

    m_grid = new QWidget(column);
    m_grid->setObjectName(projects_keys::grid.toString());
    // Resting cards sit 2 below their cells' tops (the room they rise
    // into), so lines 2 closer keep the cards themselves a gap apart.
    m_flow = new FlowLayout(m_grid, ProjectGridShape::gap);
    m_flow->setLineSpacing(ProjectGridShape::gap - ProjectCard::rise);
    m_flow->setItemWidth([](int lineWidth) {
        // Rounded down so that a full line still fits. A line of 1181 gives four cards of 283.25,
        // cut to 283, and 4 * 283 + 3 * 16 = 1180. Rounded up, they would need 1184 and overflow
        // the line.
        return int(std::floor(projectGridShape(lineWidth).cardWidth));
    });
    m_newCard = new NewProjectCard([this] { createAndOpen(); }, m_grid);
    m_flow->addWidget(m_newCard);
    stack->addWidget(m_grid);

    // A placeholder that marks the spot in the column; buildEmptyState() swaps the real widget in,
    // so it has to be in the layout before that call.
    m_empty = new QWidget(column);
    stack->addWidget(m_empty);
    stack->addStretch(1);
    buildEmptyState();

    m_scroll->setWidget(m_page);
    // Comes last because showListing() works on the grid, the flow, the empty state and the page
    // made above.
    refresh();
}

ProjectsView::~ProjectsView() = default;

// Runs at construction and again on a change of language, replacing the widget whole so that its
// texts are made afresh. It needs m_empty to be in the column's layout already, since both the
// parent and the position are taken from it.
void ProjectsView::buildEmptyState()
{
    auto *made = new EmptyProjects([this] { createAndOpen(); },
                                   [this] {
                                       if (m_options.onRecord)
                                           m_options.onRecord();
                                   },
                                   m_empty->parentWidget());
    // The new widget takes over the current state: hidden before the first listing, and shown
    // after it only if that listing was empty.
    made->setVisible(showsEmptyState());
    // replaceWidget() returns the old layout item, which the caller then owns, hence the delete.
    // The old widget is not part of that item and is deleted separately.
    delete m_empty->parentWidget()->layout()->replaceWidget(m_empty, made);
    delete m_empty;
    m_empty = made;
}

void ProjectsView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The cards read their words as they paint; the labels and buttons
    // were given theirs.
    if (event->type() == QEvent::LanguageChange) {
        m_title->setText(l10n::l10n(this).projectsTitle());
        buildEmptyState();
        m_page->update();
    }
}

void ProjectsView::refresh()
{
    // With two refreshes under way, numbered 1 and 2, m_listing is 2. If the first result arrives
    // late, its captured 1 no longer matches and it is dropped, so old data cannot overwrite new.
    const quint64 started = ++m_listing;
    detach(listing(m_options.store,
                   whileAlive(this,
                              [started](ProjectsView &view, QList<ProjectDoc> projects) {
                                  view.showListing(started, std::move(projects));
                              })),
           u"projects listed"_s);
}

void ProjectsView::showListing(quint64 listing, QList<ProjectDoc> projects)
{
    // A listing that a later refresh replaced shows nothing.
    if (listing != m_listing)
        return;
    m_shownListing = listing;
    // Only project cards are taken out. The card for a new project stays in the flow, so it
    // remains first when the others are appended again.
    for (ProjectCard *card : std::as_const(m_cards)) {
        m_flow->removeWidget(card);
        delete card;
    }
    m_cards.clear();
    for (const ProjectDoc &doc : std::as_const(projects)) {
        auto *card = new ProjectCard(doc,
                                     ProjectCardActions{
                                         .onOpen =
                                             [this, id = doc.id] {
                                                 if (m_options.onOpen)
                                                     m_options.onOpen(id);
                                             },
                                         .onDelete = [this, doc] { confirmAndDelete(doc); },
                                         .onRaisedChanged = [this] { m_page->update(); },
                                     },
                                     m_options.wallClock, m_grid);
        m_flow->addWidget(card);
        // A child added to a parent that is already on screen stays hidden until it is shown.
        card->show();
        m_cards.append(card);
    }
    // Read before the move below, after which the list's content can no longer be relied on.
    const bool empty = projects.isEmpty();
    m_shown = std::move(projects);
    m_grid->setVisible(!empty);
    m_empty->setVisible(empty);
    m_page->update();
}

// Both the grid's first card and the empty state's button end here. The grid is not refreshed; the
// new project is handed to onOpen, and a failure becomes a notice.
void ProjectsView::createAndOpen()
{
    detach(creating(m_options.store,
                    whileAlive(this,
                               [](ProjectsView &view, const QString &id) {
                                   if (view.m_options.onOpen)
                                       view.m_options.onOpen(id);
                               }),
                    whileAlive(this,
                               [](ProjectsView &view, const FileError &error) {
                                   showKestrovaleNotice(
                                       &view, l10n::l10n(&view).projectCreateFailed(reasonOf(error)),
                                       NoticeTone::error);
                               })),
           u"a project made to open"_s);
}

void ProjectsView::confirmAndDelete(const ProjectDoc &doc)
{
    detach(deleting(QPointer<ProjectsView>(this), m_options.store, doc), u"a project deleted"_s);
}

// False until a listing has arrived, so a page that is still loading does not claim to have no
// projects.
bool ProjectsView::showsEmptyState() const
{
    return m_shown && m_shown->isEmpty();
}

int ProjectsView::gridWidth() const
{
    return m_grid->width();
}

} // namespace kestrovale
