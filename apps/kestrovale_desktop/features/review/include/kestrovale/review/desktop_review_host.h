#pragma once

#include "kestrovale/analytics/desktop_measurement.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/review/desktop_review_prompt.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

namespace kestrovale {

struct DesktopReviewHostSettings {
    /// The consent questions, which come first; none when not registered.
    QPointer<DesktopMeasurement> measurement;
    QPointer<DesktopCrashConsent> crashConsent;
    /// Whether a read is running (a current read that has not ended); the
    /// engine scope's current read when not given.
    std::function<bool()> readRunning;
    /// How long the app must stay calm before the request.
    std::chrono::milliseconds delay{900};
};

/// The outermost wrapper of the main window: shows its child and, once the
/// review prompt is armed and the app has stayed calm for the delay (in the
/// foreground, nothing busy, no read, nothing open over the home screen, no
/// consent question due), asks the store for its review dialog. It draws
/// nothing of its own.
class DesktopReviewHost final : public QWidget
{
    Q_OBJECT

public:
    DesktopReviewHost(AppEngine &engine, DesktopReviewPrompt &prompt, QWidget *child,
                      DesktopReviewHostSettings settings = {}, QWidget *parent = nullptr);
    ~DesktopReviewHost() override;

    QWidget *child() const;
    bool calm() const;
    /// The calm timer runs.
    bool waiting() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void evaluate();
    void fire();
    bool covered() const;
    bool otherPromptDue() const;

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
