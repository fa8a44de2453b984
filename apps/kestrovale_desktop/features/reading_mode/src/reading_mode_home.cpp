/*
 * Builds the reading page and connects it to its data and to the main window's read. Scripts flow
 * from the repository's stream into the grid, and a tapped tile starts a detached coroutine that
 * shows the prompt window over the page. The page also observes the read, so that the title bar
 * hides while a read fills the screen and returns afterwards.
 */
#include "kestrovale/reading_mode/reading_mode_home.h"

#include "reading_top_bar.h"

#include "kestrovale/data/script_repository.h"
#include "kestrovale/data/script_stream.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/prompter_screen/main_window/main_window_read.h"
#include "kestrovale/prompter_screen/main_window/prompt_window.h"
#include "kestrovale/prompter_screen/main_window/prompter_full_screen.h"
#include "kestrovale/reading_mode/reading_grid.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

ReadingModeHome::ReadingModeHome(AppEngine &engine, ReadingModeHomeInputs inputs, QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs)), m_read(&MainWindowRead::of(engine))
{
    setObjectName(u"reading-mode-home"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The cast host wraps the content only when there is a hub; otherwise the content goes
    // straight into the page.
    if (m_inputs.hub) {
        m_castHost = new CastScreenHost(engine, *m_inputs.hub, content, m_inputs.castScreen, this);
        outer->addWidget(m_castHost);
    } else {
        outer->addWidget(content);
    }
    MainWindowRead &read = *m_read;
    m_topBar = new ReadingTopBar(m_inputs.windowManager, m_inputs.toStudio, content);
    column->addWidget(m_topBar);

    auto *scroller = new QScrollArea(content);
    scroller->setObjectName(u"reading-mode-scroller"_s);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The coroutine gets a guarded pointer, which becomes null if the page is destroyed.
    QPointer<QWidget> page(this);
    DesktopConnectivity *hub = m_inputs.hub;
    m_grid = new ReadingGrid(
        [page, hub](const Script &script) {
            detach(readInMainWindow(page, script, hub), u"reading mode read"_s);
        },
        scroller);
    scroller->setWidget(m_grid);
    auto *host = new MainWindowReadHost(read, scroller, content);
    column->addWidget(host, 1);

    if (m_inputs.repository) {
        m_scripts = m_inputs.repository->watchScripts();
        // Connected before listen(), so that no list sent from then on is missed.
        connect(m_scripts.get(), &ScriptStream::scriptsChanged, m_grid, &ReadingGrid::setScripts);
        m_scripts->listen();
    }
    m_readWatch = read.observe([this] { followRead(); });
    // Sets the bar for a read that may already be running; the observer reports only later
    // changes.
    followRead();
}

// Defined here because the header only declares ScriptStream, and unique_ptr needs the full type
// to delete it.
ReadingModeHome::~ReadingModeHome() = default;

void ReadingModeHome::followRead()
{
    // The title bar gives the whole window to a read in full screen.
    PrompterFullScreen *fullScreen = m_read ? m_read->fullScreenSwitch() : nullptr;
    // Taken anew on each call, since the switch can differ or be absent from one read to the next.
    m_fullScreenWatch = fullScreen ? fullScreen->observe([this] { followRead(); }) : ScopedConnection();
    m_topBar->setVisible(!(m_read && m_read->fullScreen()));
}

void ReadingModeHome::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(desk(this).window));
}

// The script is taken by value because the tile that holds the original is deleted when the grid
// gets a new list.
QCoro::Task<void> readInMainWindow(QPointer<QWidget> page, Script script, DesktopConnectivity *hub)
{
    auto shown = showPromptWindow(page, std::move(script), PromptWindowOptions{.connectivity = hub});
    co_await shown;
}

} // namespace kestrovale
