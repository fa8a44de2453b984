#include "kestrovale/update/desk_update_host.h"

#include "desk_update_wall.h"
#include "kestrovale/desktop_engine/desktop_activity.h"
#include "kestrovale/desktop_engine/engine_lifecycle.h"
#include "kestrovale/engine/detach.h"

#include <QMetaObject>
#include <QResizeEvent>

using namespace Qt::StringLiterals;

namespace kestrovale {

DeskUpdateRouteObserver &DeskUpdateRouteObserver::of(AppEngine &engine)
{
    ServiceLocator &services = engine.services();
    if (const auto found = services.find<DeskUpdateRouteObserver>())
        return *found;
    auto made = std::make_shared<DeskUpdateRouteObserver>(engine.navigator());
    services.add(made);
    return *made;
}

DeskUpdateRouteObserver::DeskUpdateRouteObserver(Navigator &navigator)
{
    connect(&navigator, &Navigator::pagesChanged, this, &DeskUpdateRouteObserver::schedule);
    connect(&navigator, &Navigator::overlaysChanged, this, &DeskUpdateRouteObserver::schedule);
}

void DeskUpdateRouteObserver::schedule()
{
    // The route's widgets settle in the same turn; listeners look after it.
    if (m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_scheduled = false;
            Q_EMIT changed();
        },
        Qt::QueuedConnection);
}

DeskUpdateWindowShowing &DeskUpdateWindowShowing::of(AppEngine &engine)
{
    ServiceLocator &services = engine.services();
    if (const auto found = services.find<DeskUpdateWindowShowing>())
        return *found;
    auto made = std::make_shared<DeskUpdateWindowShowing>();
    services.add(made);
    return *made;
}

void DeskUpdateWindowShowing::set(bool value)
{
    if (value == m_value)
        return;
    m_value = value;
    Q_EMIT changed();
}

void openDeskUpdatePage(const DeskUpdateGate &gate, const DeskUpdateLaunch &launch)
{
    const std::optional<QUrl> page = gate.updateUrl();
    if (!page || !launch)
        return;
    if (launch(*page))
        return;
    const auto channel = gate.channel();
    if (!channel)
        return;
    const QUrl web = deskWebPage(*channel);
    if (web != *page)
        launch(web);
}

struct DeskUpdateHost::Private {
    /// A window's widgets may outlive its engine at the very end.
    QPointer<AppEngine> engine;
    DeskUpdateGate *gate = nullptr;
    DeskUpdateBusy busy;
    DeskUpdateHostSettings settings;
    QWidget *child = nullptr;
    QPointer<DeskUpdateWall> wall;
    std::optional<TimerId> postponeTimer;
    bool wasReading = false;
    bool showing = false;
    bool foreground = true;
    ScopedConnection gateChanged;
    ScopedConnection busyChanged;
    ScopedConnection readsChanged;
    ScopedConnection activityChanged;
    ScopedConnection routesChanged;
    ScopedConnection lifecycleChanged;

    void cancelTimer()
    {
        if (postponeTimer && engine) {
            engine->timers().cancel(*postponeTimer);
            postponeTimer.reset();
        }
    }
    bool readRunning() const { return settings.readRunning(); }
};

DeskUpdateLaunch DeskUpdateHost::hostLaunch(AppEngine &engine)
{
    return [launcher = engine.plugins().urlLauncher](const QUrl &url) {
        return launcher && launcher->launch(url);
    };
}

DeskUpdateHost::DeskUpdateHost(AppEngine &engine, DeskUpdateGate &gate, QWidget *child, DeskUpdateBusy busy,
                               DeskUpdateHostSettings settings, QWidget *parent)
    : QWidget(parent), d(std::make_unique<Private>())
{
    d->engine = &engine;
    d->gate = &gate;
    d->busy = std::move(busy);
    d->settings = std::move(settings);
    if (!d->settings.readRunning)
        d->settings.readRunning = [scope = &engine.scope()] { return scope->currentRead() != nullptr; };
    if (!d->settings.launch)
        d->settings.launch = hostLaunch(engine);
    d->child = child;
    if (child) {
        child->setParent(this);
        child->show();
    }

    EngineLifecycle &lifecycle = EngineLifecycle::of(engine);
    d->foreground = lifecycle.foreground();
    d->lifecycleChanged = lifecycle.observe([this, &lifecycle] {
        const bool wasForeground = std::exchange(d->foreground, lifecycle.foreground());
        if (!wasForeground && d->foreground)
            d->gate->endPostpone();
    });
    d->wasReading = d->readRunning();
    attach();
    d->readsChanged = connect(&engine.scope(), &EngineScope::readsChanged, this, [this] { onRead(); });
    d->activityChanged = DesktopActivity::of(engine).observe([this] { evaluate(); });
    d->routesChanged = DeskUpdateRouteObserver::of(engine).observe([this] { evaluate(); });
    QMetaObject::invokeMethod(
        this, [this] { evaluate(); }, Qt::QueuedConnection);
}

DeskUpdateHost::~DeskUpdateHost()
{
    d->cancelTimer();
    if (d->engine)
        DeskUpdateWindowShowing::of(*d->engine).set(false);
}

QWidget *DeskUpdateHost::child() const
{
    return d->child;
}

QWidget *DeskUpdateHost::wall() const
{
    return d->wall.data();
}

bool DeskUpdateHost::showing() const
{
    return d->showing;
}

void DeskUpdateHost::attach()
{
    d->gateChanged = d->gate->observe([this] { evaluate(); });
    d->busyChanged = d->busy.changes ? d->busy.changes->observe([this] { evaluate(); }) : ScopedConnection();
}

void DeskUpdateHost::setGate(DeskUpdateGate &gate)
{
    if (&gate == d->gate)
        return;
    d->gate = &gate;
    attach();
    evaluate();
}

void DeskUpdateHost::setBusy(DeskUpdateBusy busy)
{
    d->busy = std::move(busy);
    attach();
    evaluate();
}

bool DeskUpdateHost::calm() const
{
    if (d->readRunning())
        return false;
    if (DesktopActivity::of(*d->engine).busy())
        return false;
    const Navigator &navigator = d->engine->navigator();
    if (navigator.pages().size() > 1 || !navigator.overlays().isEmpty())
        return false;
    return !(d->busy.isBusy && d->busy.isBusy());
}

void DeskUpdateHost::evaluate()
{
    d->cancelTimer();
    DeskUpdateGate &gate = *d->gate;
    if (const auto left = gate.postponementLeft()) {
        d->postponeTimer = d->engine->timers().singleShot(*left, [this] {
            d->postponeTimer.reset();
            d->gate->endPostpone();
        });
    }
    const bool show = gate.policy() && gate.policy()->state == DeskUpdateState::required && !gate.postponed()
        && calm();
    if (show != d->showing) {
        d->showing = show;
        if (show) {
            d->wall = new DeskUpdateWall(
                gate, [this] { openDeskUpdatePage(*d->gate, d->settings.launch); },
                [this] { d->gate->postpone(); }, this);
            placeWall();
            d->wall->show();
            d->wall->raise();
            d->wall->setFocus(Qt::OtherFocusReason);
        } else if (d->wall) {
            d->wall->hide();
            d->wall->deleteLater();
            d->wall = nullptr;
        }
    }
    DeskUpdateWindowShowing::of(*d->engine).set(show);
}

void DeskUpdateHost::onRead()
{
    const bool reading = d->readRunning();
    if (d->wasReading && !reading) {
        d->gate->endPostpone();
        detach(d->gate->refresh(false), u"update check after a read"_s);
    }
    d->wasReading = reading;
    evaluate();
}

void DeskUpdateHost::placeWall()
{
    if (d->wall)
        d->wall->setGeometry(rect());
}

void DeskUpdateHost::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (d->child)
        d->child->setGeometry(rect());
    placeWall();
}

} // namespace kestrovale
