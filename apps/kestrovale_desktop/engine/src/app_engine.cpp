#include "kestrovale/desktop_engine/app_engine.h"

#include <QDebug>
#include <QPointer>
#include <QVariant>

namespace kestrovale {

namespace {

// The property on the engine's window that points back at the engine.
constexpr const char *engineProperty = "_kestrovaleAppEngine";

} // namespace

struct AppEngine::Private {
    EngineInit init;
    std::shared_ptr<EngineScope> scope;
    std::shared_ptr<MonotonicClock> clock;
    std::shared_ptr<TimerSource> timers;
    std::function<void(const QString &)> diagnostics;
    std::shared_ptr<PreferenceStore> preferences;
    std::shared_ptr<Navigator> navigator;
    mutable ServiceLocator services;
    QPointer<QWidget> window;
};

AppEngine::AppEngine(EngineInit init, std::shared_ptr<EngineScope> scope,
                     std::shared_ptr<PreferenceBackend> preferences, AppEngineSettings settings)
    : d(std::make_unique<Private>())
{
    d->init = std::move(init);
    if (!d->init.endpoint)
        d->init.endpoint = std::make_shared<ChannelEndpoint>(); // alone: every call answers missing
    d->scope = std::move(scope);
    d->clock = settings.clock ? settings.clock : MonotonicClock::system();
    d->timers = settings.timers ? settings.timers : TimerSource::system();
    d->diagnostics = std::move(settings.diagnostics);
    d->preferences = std::make_shared<PreferenceStore>(std::move(preferences));
    d->navigator = std::make_shared<Navigator>();
    d->services.add(d->preferences);
    d->services.add(d->navigator);
    d->window = d->init.window;
    if (d->window)
        d->window->setProperty(engineProperty, QVariant::fromValue(static_cast<QObject *>(this)));
}

AppEngine::~AppEngine()
{
    if (d->window)
        d->window->setProperty(engineProperty, QVariant());
}

AppEngine *AppEngine::of(const QObject *object)
{
    for (const QObject *at = object; at; at = at->parent()) {
        if (auto *engine = qobject_cast<AppEngine *>(const_cast<QObject *>(at)))
            return engine;
        const QVariant marked = at->property(engineProperty);
        if (marked.isValid())
            return qobject_cast<AppEngine *>(marked.value<QObject *>());
    }
    return nullptr;
}

const QStringList &AppEngine::arguments() const
{
    return d->init.arguments;
}

const std::shared_ptr<ChannelEndpoint> &AppEngine::endpoint() const
{
    return d->init.endpoint;
}

MethodChannel AppEngine::channel(const QString &name) const
{
    return MethodChannel(d->init.endpoint, name);
}

const HostPlugins &AppEngine::plugins() const
{
    return d->init.plugins;
}

QWidget *AppEngine::window() const
{
    return d->window.data();
}

EngineScope &AppEngine::scope() const
{
    return *d->scope;
}

ServiceLocator &AppEngine::services() const
{
    return d->services;
}

PreferenceStore &AppEngine::preferences() const
{
    return *d->preferences;
}

Navigator &AppEngine::navigator() const
{
    return *d->navigator;
}

MonotonicClock &AppEngine::clock() const
{
    return *d->clock;
}

TimerSource &AppEngine::timers() const
{
    return *d->timers;
}

const std::shared_ptr<TimerSource> &AppEngine::sharedTimers() const
{
    return d->timers;
}

void AppEngine::diagnostic(const QString &line) const
{
    if (d->diagnostics)
        d->diagnostics(line);
    else
        qDebug().noquote() << line;
}

} // namespace kestrovale
