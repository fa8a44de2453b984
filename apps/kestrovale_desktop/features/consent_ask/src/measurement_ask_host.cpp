/*
 * Wraps a child widget and asks the crash and measurement questions over it once they fall due. A
 * change signal leads to maybeAsk(), which queues ask() on the event loop; ask() shows the crash
 * card first and the measurement card after it, or sets a retry timer when something covers the
 * window. Two flags keep this to one run at a time: frameAwaited while a run is queued, busy while
 * cards are up. The work belongs to the thread of the event loop.
 */
#include "kestrovale/consent_ask/measurement_ask_host.h"

#include "kestrovale/consent_ask/crash_ask.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/navigator.h"
#include "kestrovale/engine/observable.h"

#include <QMetaObject>
#include <QPointer>
#include <QResizeEvent>

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// A desk modal card lies over the window and is not on its way out.
bool modalOpenOver(QWidget *window)
{
    // Without a window there is nothing to lie over it, so the answer is no.
    if (!window)
        return false;
    for (QObject *child : window->children()) {
        if (const auto *modal = dynamic_cast<DeskModalOverlay *>(child);
            modal && modal->isVisible() && !modal->isClosing())
            return true;
    }
    return false;
}

} // namespace

// The state shared by the signal handlers, the queued call, the retry timer and the coroutine. It
// dies with the host, so code resuming after a wait has to check the host before it touches any of
// this.
struct MeasurementAskHost::Private {
    QPointer<AppEngine> engine;
    std::shared_ptr<DesktopMeasurement> measurement;
    std::shared_ptr<DesktopCrashConsent> crashConsent;
    MeasurementAskHostSettings settings;
    QWidget *child = nullptr;
    bool busy = false;
    bool frameAwaited = false;
    // Set while a retry timer is running; the timer clears it when it fires, and retryPending()
    // reads it.
    std::optional<TimerId> retry;
    std::vector<ScopedConnection> connections;

    void cancelRetry()
    {
        // The engine may already be gone, for it is held by a QPointer; the id is then just
        // forgotten.
        if (retry && engine)
            engine->timers().cancel(*retry);
        retry.reset();
    }
};

MeasurementAskHost::MeasurementAskHost(AppEngine &engine, std::shared_ptr<DesktopMeasurement> measurement,
                                       std::shared_ptr<DesktopCrashConsent> crashConsent, QWidget *child,
                                       MeasurementAskHostSettings settings, QWidget *parent)
    : QWidget(parent), d(std::make_unique<Private>())
{
    d->engine = &engine;
    d->measurement = std::move(measurement);
    d->crashConsent = std::move(crashConsent);
    d->settings = std::move(settings);
    // A caller may bring its own test. The default finds the window covered when there is a second
    // page, an overlay or an open modal; one page with neither of the others counts as free.
    if (!d->settings.covered) {
        d->settings.covered = [this] {
            const Navigator &navigator = d->engine->navigator();
            return navigator.pages().size() > 1 || !navigator.overlays().isEmpty()
                || modalOpenOver(deskModalHost(this));
        };
    }
    d->child = child;
    if (child) {
        child->setParent(this);
        child->show();
    }
    const auto onChange = [this] { maybeAsk(); };
    if (d->measurement)
        d->connections.emplace_back(connect(d->measurement.get(), &ReadEndQuestion::askDueChanged, this,
                                            onChange));
    if (d->crashConsent) {
        d->connections.emplace_back(connect(d->crashConsent.get(), &ReadEndQuestion::askDueChanged, this,
                                            onChange));
        d->connections.emplace_back(connect(d->crashConsent.get(), &DesktopCrashConsent::answerChanged, this,
                                            onChange));
    }
    // A question may be due already at construction, in which case no change signal would announce
    // it.
    maybeAsk();
}

MeasurementAskHost::~MeasurementAskHost()
{
    d->cancelRetry();
}

QWidget *MeasurementAskHost::child() const
{
    return d->child;
}

bool MeasurementAskHost::busy() const
{
    return d->busy;
}

bool MeasurementAskHost::retryPending() const
{
    return d->retry.has_value();
}

bool MeasurementAskHost::crashDue() const
{
    return d->crashConsent && d->crashConsent->askDue();
}

bool MeasurementAskHost::measurementDue() const
{
    // Without its card the measurement question is not this host's to ask.
    return d->measurement && d->settings.askMeasurement && d->measurement->askDue();
}

void MeasurementAskHost::maybeAsk()
{
    // Several signals may arrive in one turn of the event loop. The first sets frameAwaited and
    // the others end here, so one call is queued, not one for each signal.
    if (d->busy || d->frameAwaited || !(crashDue() || measurementDue()))
        return;
    // After the frame under way: the change that made a question due may
    // be one step of a screen that is still closing.
    d->frameAwaited = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before ask() starts, so that a change during the run is held back by busy
            // alone and not by a flag left standing.
            d->frameAwaited = false;
            detach(ask(), u"[consent] the questions after a read"_s);
        },
        Qt::QueuedConnection);
}

QCoro::Task<void> MeasurementAskHost::ask()
{
    // Checked again because the answer, the host's visibility or another run may have changed
    // since the call was queued.
    if (d->busy || !isVisible() || !(crashDue() || measurementDue()))
        co_return;
    if (d->settings.covered()) {
        // The old timer goes first, for d->retry holds one id and the earlier timer could no
        // longer be cancelled once that is overwritten.
        d->cancelRetry();
        if (d->engine)
            d->retry = d->engine->timers().singleShot(retryDelay,
                                                      [self = QPointer<MeasurementAskHost>(this)] {
                                                          if (!self)
                                                              return;
                                                          // The id is spent once the timer has fired; clearing
                                                          // it keeps retryPending() true to the facts. The
                                                          // retry then takes the usual way through maybeAsk(),
                                                          // and a window still covered sets the next timer.
                                                          self->d->retry.reset();
                                                          self->maybeAsk();
                                                      });
        co_return;
    }
    // The host can be destroyed while a card is up. After each wait this pointer is tested before
    // any member is read, and the coroutine leaves without even resetting busy, since d is gone
    // too.
    const QPointer<MeasurementAskHost> self(this);
    d->busy = true;
    if (crashDue()) {
        d->crashConsent->askShown();
        const auto asking = showCrashAsk(this, d->crashConsent);
        co_await asking;
        if (!self)
            co_return;
    }
    // Evaluated after the crash card has gone, not beforehand: time has passed, and the host may
    // be hidden or the question no longer due.
    if (measurementDue() && isVisible()) {
        d->measurement->askShown();
        const auto asking = d->settings.askMeasurement(this);
        co_await asking;
        if (!self)
            co_return;
    }
    d->busy = false;
}

void MeasurementAskHost::resizeEvent(QResizeEvent *event)
{
    // No layout manages the child, so it is stretched here over the whole host at every resize.
    if (d->child)
        d->child->setGeometry(QRect(QPoint(0, 0), event->size()));
}

} // namespace kestrovale
