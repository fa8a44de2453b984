/*
 * Keeps the one read shown in the main window, and its screen, apart from the hosts that display
 * it. show() takes a surface hold on the session, watches for its end and for a change of page,
 * and returns a task that finishes when the read is let go. Each MainWindowReadHost rebuilds on
 * changed() and asks surfaceFor() for the screen, so one widget can move from host to host.
 * close(), a show() of another read and the departure of the last host lead to letGo(), which
 * gives the hold back and wakes the waiters.
 */
#include "kestrovale/prompter_screen/main_window/main_window_read.h"

#include "next_frame.h"

#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/prompter_screen/main_window/prompt_window.h"
#include "kestrovale/prompter_screen/main_window/prompter_full_screen.h"
#include "kestrovale/prompter_screen/main_window/prompter_keys.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/shell/desktop_app_state.h"
#include "kestrovale/shell/operator_door.h"

#include <QCoroSignal>
#include <QPalette>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// The door of the studio's page while one lives; none in reading mode.
OperatorDoor *operatorDoorOf(AppEngine &engine)
{
    const auto slot = engine.services().find<OperatorDoorSlot>();
    return slot ? slot->current() : nullptr;
}

/// Fires once, when the shown read is let go; late waiters see it done.
struct Completion {
    bool done = false;
    Observable fired;
};

QCoro::Task<void> awaitCompletion(std::shared_ptr<Completion> completion)
{
    if (completion->done)
        co_return;
    auto firing = qCoro(&completion->fired, &Observable::changed);
    co_await firing;
}

void complete(const std::shared_ptr<Completion> &completion)
{
    if (completion->done)
        return;
    // Set before the delayed signal, so a caller that starts waiting in between returns at once.
    // The timer's lambda shares the completion, which keeps the signal's sender alive until it
    // fires.
    completion->done = true;
    // Waiters resume on a later turn, never inside the let-go that ended them.
    QTimer::singleShot(0, &completion->fired, [completion] { Q_EMIT completion->fired.changed(); });
}

QCoro::Task<void> leaveFullScreen(std::shared_ptr<PrompterFullScreen> fullScreen)
{
    // The by-value parameter lives in the coroutine frame and keeps the switch alive until leaving
    // is done, though letGo() drops its own share earlier.
    const auto leaving = fullScreen->leave();
    co_await leaving;
}

/// The screen hosts show while no prompter surface was installed: dark, and
/// the read's keys work on it.
QWidget *bareReadScreen(const MainWindowReadSurfaceInputs &inputs, QWidget *host)
{
    auto *screen = new QWidget(host);
    QPalette palette = screen->palette();
    palette.setColor(QPalette::Window, QColor(0xFF0B0B0F));
    screen->setPalette(palette);
    screen->setAutoFillBackground(true);
    new PrompterKeyFocus(
        screen,
        {.session = inputs.session.get(), .fullScreen = inputs.fullScreen.get(), .close = inputs.onClose});
    return screen;
}

} // namespace

struct MainWindowRead::Private {
    struct Shown {
        std::shared_ptr<PrompterSession> session;
        std::shared_ptr<PrompterFullScreen> fullScreen;
        bool touch = true;
        std::shared_ptr<Completion> completion = std::make_shared<Completion>();
        QPointer<QWidget> surface;
        ScopedConnection fullScreenWatch;
        ScopedConnection sessionWatch;
    };

    AppEngine &engine;
    MainWindowReadSettings settings;
    MainWindowReadSurfaceFactory factory;
    std::unique_ptr<Shown> shown;
    int hosts = 0;
    ScopedConnection readsWatch;
    std::shared_ptr<DesktopAppState> appState;
    ScopedConnection appStateWatch;
    ShellPlace place;

    void afterNextFrame(std::function<void()> action) const
    {
        if (!action)
            return;
        // A hook in the settings replaces the wait for the window's frame.
        if (settings.afterNextFrame)
            settings.afterNextFrame(std::move(action));
        else
            afterNextFrameOf(engine.window(), std::move(action));
    }

    /// Undoes exactly what `show` did for the read shown.
    void letGo()
    {
        if (!shown)
            return;
        // Emptied first, so a close() that comes back during the steps below finds no read and
        // returns. The local owner keeps session and switch alive until the end of the function.
        const std::unique_ptr<Shown> gone = std::move(shown);
        readsWatch.disconnect();
        appStateWatch.disconnect();
        appState.reset();
        gone->sessionWatch.disconnect();
        if (gone->fullScreen) {
            // Cut before leaving, so that the switch's own changes no longer raise changed() for a
            // read that is gone.
            gone->fullScreenWatch.disconnect();
            detach(leaveFullScreen(gone->fullScreen), u"main window read full screen"_s);
        }
        if (gone->surface) {
            // The screen may be what asked to close: it goes once its event is done.
            gone->surface->hide();
            gone->surface->deleteLater();
        }
        gone->session->windows().releaseSurface();
        complete(gone->completion);
    }
};

MainWindowRead::MainWindowRead(AppEngine &engine, MainWindowReadSettings settings)
    : d(new Private{.engine = engine, .settings = std::move(settings)})
{
}

MainWindowRead::~MainWindowRead()
{
    // The engine is going: the read goes with it, so only the waiters are told.
    if (!d->shown)
        return;
    // A surface without a parent stands between two hosts and has no widget to delete it; one with
    // a parent is left to that parent.
    if (d->shown->surface && !d->shown->surface->parent())
        delete d->shown->surface.data();
    complete(d->shown->completion);
}

MainWindowRead &MainWindowRead::of(AppEngine &engine)
{
    // Made at first use and registered, so later calls with the same engine find the same
    // instance.
    if (const auto found = engine.services().find<MainWindowRead>())
        return *found;
    auto made = std::make_shared<MainWindowRead>(engine);
    engine.services().add(made);
    return *made;
}

QCoro::Task<void> MainWindowRead::show(std::shared_ptr<PrompterSession> session,
                                       std::shared_ptr<PrompterFullScreen> fullScreen, bool touch,
                                       std::function<void()> onShown)
{
    // Showing the same read again only adds a waiter: the new fullScreen and touch are not taken
    // over, onShown still runs, and the completion is shared with the earlier caller.
    if (d->shown && session && d->shown->session == session) {
        d->afterNextFrame(std::move(onShown));
        return awaitCompletion(d->shown->completion);
    }
    if (d->shown) {
        d->letGo();
        Q_EMIT changed();
    }
    // By now a previous read has been let go, even when the new session is null or ended. onShown
    // is not called on this path.
    if (!session || session->ended()) {
        // An ended read does nothing and would never be let go again.
        auto completion = std::make_shared<Completion>();
        completion->done = true;
        return awaitCompletion(completion);
    }

    // Paired with releaseSurface() in letGo(); each read shown takes one hold and gives one back.
    session->windows().acquireSurface();
    d->shown = std::make_unique<Private::Shown>(
        Private::Shown{.session = session, .fullScreen = std::move(fullScreen), .touch = touch});
    if (d->shown->fullScreen)
        d->shown->fullScreenWatch = d->shown->fullScreen->observe([this] { Q_EMIT changed(); });
    // Two signals run this one check. Whichever comes first after the end closes the read, and
    // d->shown is then empty for the other.
    const auto endedWatch = [this] {
        if (d->shown && d->shown->session->ended())
            close();
    };
    d->readsWatch = connect(&d->engine.scope(), &EngineScope::readsChanged, this, endedWatch);
    d->shown->sessionWatch = connect(session.get(), &PrompterSession::changed, this, endedWatch);
    d->appState = d->engine.services().find<DesktopAppState>();
    if (d->appState) {
        // The place at the time of showing is the reference, so app state changes that leave the
        // place alone do not close the read.
        d->place = d->appState->place();
        d->appStateWatch = d->appState->observe([this] {
            // Another page of the main window: the read does not follow it there.
            if (d->appState && d->appState->place() != d->place)
                close();
        });
    }
    // Copied before the signal: a listener of changed() may call close(), which empties d->shown,
    // and the task returned below still needs the completion.
    const std::shared_ptr<Completion> completion = d->shown->completion;
    Q_EMIT changed();
    d->afterNextFrame(std::move(onShown));
    return awaitCompletion(completion);
}

void MainWindowRead::close()
{
    if (!d->shown)
        return;
    d->letGo();
    Q_EMIT changed();
}

PrompterSession *MainWindowRead::session() const
{
    return d->shown ? d->shown->session.get() : nullptr;
}

std::shared_ptr<PrompterSession> MainWindowRead::sharedSession() const
{
    return d->shown ? d->shown->session : nullptr;
}

PrompterFullScreen *MainWindowRead::fullScreenSwitch() const
{
    return d->shown ? d->shown->fullScreen.get() : nullptr;
}

bool MainWindowRead::fullScreen() const
{
    return d->shown && d->shown->fullScreen && d->shown->fullScreen->isFullScreen();
}

bool MainWindowRead::touch() const
{
    return d->shown ? d->shown->touch : true;
}

int MainWindowRead::hosts() const
{
    return d->hosts;
}

void MainWindowRead::setSurfaceFactory(MainWindowReadSurfaceFactory factory)
{
    d->factory = std::move(factory);
}

void MainWindowRead::hostEntered()
{
    ++d->hosts;
}

void MainWindowRead::hostLeft()
{
    d->hosts = std::max(0, d->hosts - 1);
    if (d->hosts > 0 || !d->shown)
        return;
    // A host that is only moved leaves and enters again within this event.
    QTimer::singleShot(0, this, [this] {
        // Counted again on the later turn. A move takes hosts from 1 to 0 and back to 1, so the
        // read stays; if it is still 0, the read closes.
        if (d->hosts == 0)
            close();
    });
}

QWidget *MainWindowRead::surfaceFor(QWidget *host)
{
    if (!d->shown)
        return nullptr;
    // Built when a host first asks and then handed out again. The QPointer turns null if the
    // widget is deleted with a host, and the next request builds a new one for the same read.
    if (!d->shown->surface) {
        AppEngine &engine = d->engine;
        // The local engine is a reference to the AppEngine itself, so the onOpenEditor lambda
        // stays usable after this function returns.
        const MainWindowReadSurfaceInputs inputs{
            .session = d->shown->session,
            .onClose = [this] { close(); },
            .fullScreen = d->shown->fullScreen,
            .onOpenEditor = [&engine](PrompterSession &session) { openEditorBesideRead(engine, session); },
            .operatorDoor = operatorDoorOf(engine),
            .touch = d->shown->touch};
        d->shown->surface = d->factory ? d->factory(inputs, host) : bareReadScreen(inputs, host);
        if (d->shown->surface)
            d->shown->surface->setObjectName(surfaceKey.toString());
    }
    return d->shown->surface;
}

MainWindowReadHost::MainWindowReadHost(MainWindowRead &read, QWidget *child, QWidget *parent)
    : QWidget(parent), m_read(&read), m_child(child)
{
    if (m_child)
        m_child->setParent(this);
    read.hostEntered();
    m_watch = read.observe([this] { rebuild(); });
    // The watch reports later changes only; a read that is already shown is picked up here.
    rebuild();
}

MainWindowReadHost::~MainWindowReadHost()
{
    // The read's screen outlives its host: the next host takes it over.
    if (m_surface && m_surface->parentWidget() == this) {
        m_surface->hide();
        // A parent deletes its children, so the surface must be detached before the base
        // destructor runs. The parent test above leaves alone a surface that another host has
        // taken over.
        m_surface->setParent(nullptr);
    }
    if (m_read)
        m_read->hostLeft();
}

void MainWindowReadHost::rebuild()
{
    QWidget *surface = m_read ? m_read->surfaceFor(this) : nullptr;
    if (!surface) {
        if (m_surface && m_surface->parentWidget() == this)
            m_surface->hide();
        m_surface = nullptr;
        if (m_child)
            m_child->show();
        return;
    }
    // With several hosts alive, the last one to rebuild gets the surface. Changing the parent of a
    // widget hides it, which is why show() has to follow below.
    if (surface->parentWidget() != this)
        surface->setParent(this);
    m_surface = surface;
    surface->setGeometry(rect());
    if (m_child)
        m_child->hide();
    surface->raise();
    surface->show();
}

void MainWindowReadHost::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_child)
        m_child->setGeometry(rect());
    if (m_surface && m_surface->parentWidget() == this)
        m_surface->setGeometry(rect());
}

} // namespace kestrovale
