#pragma once

#include "kestrovale/desktop_engine/app_engine.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace kestrovale {

/// What the host holds of one engine: deleting it ends the engine. The
/// widgets the app put in the engine's window go first, while the services
/// they stand on are still there; then its line to the host is hung up, so
/// that every call in flight either way ends while the services still live;
/// then the engine with its services, each going in the reverse order of
/// its registration. The main engine ends so
/// too, when the host closes its window, before the program returns.
class RunningEngine final : public QObject
{
    Q_OBJECT

public:
    explicit RunningEngine(std::unique_ptr<AppEngine> engine);
    ~RunningEngine() override;

    AppEngine &engine() const { return *m_engine; }

private:
    std::unique_ptr<AppEngine> m_engine;
    QPointer<QWidget> m_window;
};

} // namespace kestrovale
