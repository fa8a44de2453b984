#pragma once

#include "kestrovale/desktop_engine/app_engine.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace kestrovale {

/// What the host holds of one engine: deleting it ends the engine. The
/// widgets the app put in the engine's window go first, while the services
/// they stand on are still there; then the engine, unless its services are
/// kept to the end of the process.
class RunningEngine final : public QObject
{
    Q_OBJECT

public:
    /// What becomes of the engine when it ends.
    enum class AtEnd {
        /// Deleted with its services (a secondary window's engine).
        deleted,
        /// Kept, with every service registered, until the process ends:
        /// the main engine's services are never disposed, since the host
        /// ends the process right after it.
        kept,
    };

    RunningEngine(std::unique_ptr<AppEngine> engine, AtEnd atEnd);
    ~RunningEngine() override;

    AppEngine &engine() const { return *m_engine; }

private:
    std::unique_ptr<AppEngine> m_engine;
    QPointer<QWidget> m_window;
    AtEnd m_atEnd;
};

} // namespace kestrovale
