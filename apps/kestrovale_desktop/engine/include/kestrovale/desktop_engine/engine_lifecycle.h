#pragma once

#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/observable.h"

#include <QPointer>
#include <QStringView>
#include <QWidget>

namespace kestrovale {

/// Whether an engine's window is in the foreground: the application is not
/// hidden or suspended, and the window is shown and not minimised. Each
/// engine has its own, since each window is hidden and minimised on its own.
/// Notifies when the answer changes.
class EngineLifecycle final : public Observable
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"EngineLifecycle";

    /// The engine's lifecycle, made on first use over its window.
    static EngineLifecycle &of(AppEngine &engine);

    /// Follows the application's state and the window's show, hide and
    /// minimise; without a window only the application's state counts.
    explicit EngineLifecycle(QWidget *window, QObject *parent = nullptr);
    ~EngineLifecycle() override;

    bool foreground() const { return m_foreground; }

    /// What the application's state changes tell (connected to the
    /// application's signal; tests call it directly).
    void applicationStateChanged(Qt::ApplicationState state);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void evaluate();

    QPointer<QWidget> m_window;
    bool m_applicationShown = true;
    bool m_foreground = false;
};

} // namespace kestrovale
