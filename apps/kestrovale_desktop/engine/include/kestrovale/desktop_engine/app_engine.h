#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/desktop_engine/engine_scope.h"
#include "kestrovale/engine/engine_init.h"
#include "kestrovale/engine/method_channel.h"
#include "kestrovale/engine/navigator.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/engine/service_locator.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

namespace kestrovale {

struct AppEngineSettings {
    /// The process's clock and timers when not given.
    std::shared_ptr<MonotonicClock> clock;
    std::shared_ptr<TimerSource> timers;
    /// Where diagnostic lines go ("[read-priority] ..."); the debug log
    /// when not given.
    std::function<void(const QString &line)> diagnostics;
};

/// One window's engine: its arguments, its end of the host channel, its
/// services (the preference store and the navigator among them), its clock
/// and timers, and the scope it shares with the other engines of the
/// process. Widgets find it with `AppEngine::of`.
class AppEngine final : public QObject
{
    Q_OBJECT

public:
    AppEngine(EngineInit init, std::shared_ptr<EngineScope> scope,
              std::shared_ptr<PreferenceBackend> preferences, AppEngineSettings settings = {});
    ~AppEngine() override;

    /// The engine of the window the object belongs to: the nearest engine
    /// up its parents; null when it belongs to none.
    static AppEngine *of(const QObject *object);

    const QStringList &arguments() const;
    const std::shared_ptr<ChannelEndpoint> &endpoint() const;
    MethodChannel channel(const QString &name) const;
    const HostPlugins &plugins() const;
    QWidget *window() const;

    EngineScope &scope() const;
    ServiceLocator &services() const;
    PreferenceStore &preferences() const;
    Navigator &navigator() const;
    MonotonicClock &clock() const;
    TimerSource &timers() const;
    const std::shared_ptr<TimerSource> &sharedTimers() const;

    void diagnostic(const QString &line) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
