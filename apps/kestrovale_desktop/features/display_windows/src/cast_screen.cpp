/*
 * Shows a cast over the main window and waits until it is over. CastScreenHost listens to the hub
 * and runs one showCastScreen at a time, which pushes a CastScreen on the navigator and stays
 * suspended until its closed signal. The screen reads the show through a member model made from
 * the hub's port and secret. The end of the cast, the full form going off and the user leaving all
 * lead to close(), which m_closed lets run once; the destructor emits closed itself if close() has
 * not run.
 */
#include "kestrovale/display_windows/cast_screen.h"

#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/devices/add_device_sheets.h"
#include "kestrovale/display_windows/cast_lost_overlay.h"
#include "kestrovale/display_windows/display_surface.h"
#include "kestrovale/display_windows/member_display_model.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/navigator.h"
#include "kestrovale/engine/window_management.h"
#include "kestrovale/read/prompter_session.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QTimer>

#include <coroutine>

namespace kestrovale {

using namespace Qt::StringLiterals;

namespace {

constexpr int fadeMs = 220;

/// The main window's own full-screen switch, through its window-management plug-in.
FullScreenCall mainWindowSwitch(AppEngine &engine)
{
    return windowManagementFullScreen(engine.plugins().windowManager);
}

/// Keeps a page the size of the window it covers.
class FillParent : public QObject
{
public:
    // The filter is a child of the page and goes with it. The first geometry is set here because
    // the filter sees only later resizes.
    explicit FillParent(QWidget *page) : QObject(page), m_page(page)
    {
        if (QWidget *parent = page->parentWidget()) {
            parent->installEventFilter(this);
            page->setGeometry(parent->rect());
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && watched == m_page->parentWidget())
            m_page->setGeometry(m_page->parentWidget()->rect());
        // False lets the parent handle its own resize as well.
        return false;
    }

private:
    QWidget *m_page;
};

/// Waits until the cast screen has closed (or at once when it has).
struct ClosedScreen {
    QPointer<CastScreen> screen;
    QMetaObject::Connection connection;

    bool await_ready() const noexcept { return !screen || screen->isClosed(); }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        // The slot keeps a pointer to this awaiter, so the awaiter must stay in place while
        // suspended; showCastScreen holds it as a local of its coroutine. Disconnecting comes
        // before resume because resuming can run that coroutine to its end and destroy the
        // awaiter, connection included.
        connection = QObject::connect(screen, &CastScreen::closed, [this, waiting] {
            QObject::disconnect(connection);
            waiting.resume();
        });
    }
    void await_resume() const noexcept {}
};

} // namespace

CastScreenPlan castScreenPlan(const DesktopConnectivity &hub)
{
    return hub.hasLocalDisplay() ? CastScreenPlan::reuseDisplay : CastScreenPlan::mainWindow;
}

CastScreen::CastScreen(AppEngine &engine, DesktopConnectivity &hub, int port, CastScreenSettings settings,
                       QWidget *parent)
    : QWidget(parent), m_engine(engine), m_hub(&hub),
      m_model(settings.memberModel(port, u"display:cast"_s, u"Screen"_s, hub.hostSecret())),
      m_fullScreen(settings.setFullScreen ? settings.setFullScreen : mainWindowSwitch(engine))
{
    setObjectName(u"cast-screen"_s);
    std::shared_ptr<WallClock> wallClock = settings.wallClock ? settings.wallClock : WallClock::system();
    // The surface is made inside this screen first, where it finds the
    // window's texts; the overlay then takes it.
    m_surface = new DisplaySurface(engine,
                                   {.model = m_model.get(),
                                    .displayScope = std::nullopt,
                                    .onClose = [this] { leave(); },
                                    .fullScreen = &m_fullScreen},
                                   this);
    m_overlay = new CastLostOverlay(engine, std::move(wallClock), m_surface, this);
    const QPointer<DesktopConnectivity> watched = m_hub;
    m_overlay->onElapsed = [watched] {
        if (watched)
            watched->castLostElapsed();
    };
    m_overlay->setLost(hub.castLostDeadline(), hub.castSourceName());
    m_hubWatch = connect(&hub, &DesktopConnectivity::changed, this, [this] { closeWhenCastEnds(); });
    m_fullWatch = connect(&hub, &DesktopConnectivity::castFullChanged, this, [this] { closeWhenFullOff(); });
    // The form may have changed before the screen was up.
    QTimer::singleShot(0, this, [this] { closeWhenFullOff(); });
}

CastScreen::~CastScreen()
{
    disconnect(m_hubWatch);
    disconnect(m_fullWatch);
    // Taken down with the window: whoever waits for the screen is let go.
    if (!m_closed) {
        // Set before the signal, so that a slot that calls back into close() returns at once.
        m_closed = true;
        Q_EMIT closed();
    }
    // The surface reads the model until it goes: let it go first.
    delete m_overlay;
    m_overlay = nullptr;
    m_surface = nullptr;
    if (m_model)
        m_model->dispose();
}

void CastScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_overlay->setGeometry(rect());
}

void CastScreen::closeWhenCastEnds()
{
    if (m_closed || !m_hub)
        return;
    // The hub also reports changes while the cast goes on. As long as a device is casting or a
    // cast is being accepted, only the banner's deadline and name are brought up to date.
    if (m_hub->castingDeviceId() || m_hub->acceptingCast()) {
        m_overlay->setLost(m_hub->castLostDeadline(), m_hub->castSourceName());
        return;
    }
    close();
}

// Closes without leaving the session, unlike leave(): the cast may go on in its other form, and
// CastScreenHost::onFull shows the screen again when the full form returns.
void CastScreen::closeWhenFullOff()
{
    if (!m_closed && m_hub && !m_hub->castFull())
        close();
}

void CastScreen::leave()
{
    if (m_closed)
        return;
    // If leaving makes the hub report the end of the cast at once, closeWhenCastEnds has already
    // closed the screen, and the call below returns at m_closed.
    if (m_hub)
        m_hub->leaveSession();
    close();
}

void CastScreen::close()
{
    if (m_closed)
        return;
    // The flag and the disconnects come first, so that nothing set off by the steps below closes
    // the screen a second time.
    m_closed = true;
    disconnect(m_hubWatch);
    disconnect(m_fullWatch);
    detach(m_fullScreen.leave(), u"[cast] full screen"_s);
    if (m_model)
        m_model->dispose();
    Navigator &navigator = m_engine.navigator();
    // Popped only while on top, since pop would otherwise take away another page.
    if (navigator.top() == this)
        navigator.pop();
    hide();
    // Emitted while the screen is still whole, because waiters resume inside this call;
    // deleteLater puts the deletion off until control is back in the event loop.
    Q_EMIT closed();
    deleteLater();
}

// Returns at once, showing nothing, when a local display already serves the cast, the full form is
// off, the hub has no port or the settings have no model factory. Otherwise it finishes when the
// screen has closed.
QCoro::Task<void> showCastScreen(AppEngine &engine, DesktopConnectivity &hub, CastScreenSettings settings)
{
    if (castScreenPlan(hub) == CastScreenPlan::reuseDisplay || !hub.castFull())
        co_return;
    const std::optional<int> port = hub.hostPort();
    if (!port)
        co_return;
    if (!settings.memberModel) {
        engine.diagnostic(u"[cast] no member model to show the cast with"_s);
        co_return;
    }
    // togglePlay would start a paused read, so it is called only for one that is playing.
    if (PrompterSession *read = PrompterSession::current(engine); read && !read->ended() && read->playing())
        read->togglePlay();

    // Read before settings is moved into the screen on the next line.
    QWidget *over = settings.over ? settings.over.data() : engine.window();
    QPointer<CastScreen> screen = new CastScreen(engine, hub, *port, std::move(settings), over);
    new FillParent(screen);
    engine.navigator().push(screen);
    if (!KestrovaleMotion::reduced()) {
        auto *opacity = new QGraphicsOpacityEffect(screen);
        screen->setGraphicsEffect(opacity);
        auto *fade = new QPropertyAnimation(opacity, "opacity", screen);
        fade->setDuration(fadeMs);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        // Taking the effect off deletes it, and the screen paints directly again instead of
        // through an offscreen picture.
        QObject::connect(fade, &QPropertyAnimation::finished, screen, [screen] {
            if (screen)
                screen->setGraphicsEffect(nullptr);
        });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
    screen->show();
    screen->raise();
    screen->surface()->setFocus(Qt::OtherFocusReason);
    ClosedScreen closing{screen, {}};
    co_await closing;
}

CastScreenHost::CastScreenHost(AppEngine &engine, DesktopConnectivity &hub, QWidget *page,
                               CastScreenSettings settings, QWidget *parent)
    : QWidget(parent), m_engine(engine), m_hub(&hub), m_page(page), m_settings(std::move(settings))
{
    page->setParent(this);
    new FillParent(page);
    m_arrivals = connect(&hub, &DesktopConnectivity::castArrived, this, [this] { onArrival(); });
    m_full = connect(&hub, &DesktopConnectivity::castFullChanged, this, [this] { onFull(); });
    m_sheets = addDeviceSheetsOpen().observe([this] { onSheets(); });
}

CastScreenHost::~CastScreenHost()
{
    disconnect(m_arrivals);
    disconnect(m_full);
}

bool CastScreenHost::castOn() const
{
    return m_hub && (m_hub->castingDeviceId() || m_hub->acceptingCast());
}

void CastScreenHost::onArrival()
{
    // An arrival is dropped while a screen is up or an add-device sheet is open. onSheets makes up
    // for the second case once the last sheet has closed, if the cast is still on.
    if (m_showing || !m_hub || addDeviceSheetsOpen().value() > 0)
        return;
    m_showing = true;
    const QPointer<CastScreenHost> self = this;
    // The lambda captures nothing and takes its values as parameters: those are copied into the
    // coroutine's frame, while captures would die with the temporary lambda at the first
    // suspension.
    detach(
        [](QPointer<CastScreenHost> host, QPointer<DesktopConnectivity> hub,
           CastScreenSettings settings) -> QCoro::Task<void> {
            // Clears the flag on every way out of the coroutine, also when showCastScreen returns
            // without showing anything. The guarded pointer covers a host destroyed while the
            // screen was up.
            struct Clear {
                QPointer<CastScreenHost> host;
                ~Clear()
                {
                    if (host)
                        host->m_showing = false;
                }
            } clear{host};
            const auto showing = showCastScreen(host->m_engine, *hub, std::move(settings));
            co_await showing;
        }(self, m_hub, m_settings),
        u"CastScreenHost.show"_s);
}

void CastScreenHost::onSheets()
{
    if (addDeviceSheetsOpen().value() > 0)
        return;
    if (castOn())
        onArrival();
}

// Acts only when the full form comes on; its going off is handled by CastScreen::closeWhenFullOff.
void CastScreenHost::onFull()
{
    if (!m_hub || !m_hub->castFull())
        return;
    if (castOn())
        onArrival();
}

} // namespace kestrovale
