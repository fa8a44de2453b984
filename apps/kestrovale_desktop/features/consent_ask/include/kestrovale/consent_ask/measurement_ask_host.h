#pragma once

#include "kestrovale/analytics/desktop_measurement.h"

#include <QWidget>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

namespace kestrovale {

class AppEngine;

struct MeasurementAskHostSettings {
    /// Shows the measurement question over the host and ends when it is
    /// answered; without it the host asks the crash-report question alone.
    std::function<QCoro::Task<void>(QWidget *over)> askMeasurement;
    /// Something is open over the window (a pushed screen, an overlay, a
    /// modal card); the engine's navigator and the window's open modals
    /// when not given.
    std::function<bool()> covered;
};

/// Wraps the app's screens and asks the consent questions once a read has
/// made one due: first whether crash reports may be sent (the consent
/// card), then the measurement question. It waits for the end of the
/// current frame and for the window to be free: while something is open
/// over it, it looks again every 2 seconds on the engine's timers. It
/// shows its child unchanged and draws nothing of its own.
class MeasurementAskHost final : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds retryDelay{2};

    /// `crashConsent` may be null (no crash question).
    MeasurementAskHost(AppEngine &engine, std::shared_ptr<DesktopMeasurement> measurement,
                       std::shared_ptr<DesktopCrashConsent> crashConsent, QWidget *child,
                       MeasurementAskHostSettings settings = {}, QWidget *parent = nullptr);
    ~MeasurementAskHost() override;

    QWidget *child() const;
    /// A question is on screen.
    bool busy() const;
    /// A look after a covered window is pending.
    bool retryPending() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool crashDue() const;
    bool measurementDue() const;
    void maybeAsk();
    QCoro::Task<void> ask();

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
