/*
 * Turns many signals into at most one waiting review request. Changes in the prompt, app activity,
 * consent questions and reads, and a return to the foreground, all lead to evaluate(), which
 * starts, keeps or cancels a single timer. When the timer runs out, fire() checks the conditions
 * once more and hands over to the prompt's requestNow(). Leaving the foreground cancels the timer
 * directly.
 */
#include "kestrovale/review/desktop_review_host.h"

#include "kestrovale/desktop_engine/desktop_activity.h"
#include "kestrovale/desktop_engine/engine_lifecycle.h"
#include "kestrovale/engine/detach.h"

#include <QMetaObject>
#include <QResizeEvent>

using namespace Qt::StringLiterals;

namespace kestrovale {

struct DesktopReviewHost::Private {
    QPointer<AppEngine> engine;
    // Not owned and not guarded, so the prompt must outlive the host.
    DesktopReviewPrompt *prompt = nullptr;
    DesktopReviewHostSettings settings;
    QWidget *child = nullptr;
    std::optional<TimerId> timer;
    bool foreground = true;
    bool recheckScheduled = false;
    std::vector<ScopedConnection> connections;

    // Forgets the id even when the engine, and its timers with it, is already gone.
    void cancelTimer()
    {
        if (timer && engine)
            engine->timers().cancel(*timer);
        timer.reset();
    }
};

DesktopReviewHost::DesktopReviewHost(AppEngine &engine, DesktopReviewPrompt &prompt, QWidget *child,
                                     DesktopReviewHostSettings settings, QWidget *parent)
    : QWidget(parent), d(std::make_unique<Private>())
{
    d->engine = &engine;
    d->prompt = &prompt;
    d->settings = std::move(settings);
    if (!d->settings.readRunning)
        d->settings.readRunning = [scope = &engine.scope()] { return scope->currentRead() != nullptr; };
    d->child = child;
    if (child) {
        child->setParent(this);
        child->show();
    }
    EngineLifecycle &lifecycle = EngineLifecycle::of(engine);
    d->foreground = lifecycle.foreground();
    d->connections.emplace_back(lifecycle.observe([this, &lifecycle] {
        // The old value is kept so that only a real return from the background notes a day of use;
        // a repeated foreground signal does nothing.
        const bool was = std::exchange(d->foreground, lifecycle.foreground());
        if (d->foreground && !was) {
            d->prompt->noteActiveDay();
            evaluate();
        } else if (!d->foreground) {
            d->cancelTimer();
        }
    }));
    const auto listen = [this](Observable *observable) {
        if (observable)
            d->connections.emplace_back(observable->observe([this] { evaluate(); }));
    };
    listen(d->prompt);
    listen(&DesktopActivity::of(engine));
    for (ReadEndQuestion *question : {static_cast<ReadEndQuestion *>(d->settings.measurement.data()),
                                      static_cast<ReadEndQuestion *>(d->settings.crashConsent.data())}) {
        if (question)
            d->connections.emplace_back(connect(question, &ReadEndQuestion::askDueChanged, this,
                                                [this] { evaluate(); }));
    }
    d->connections.emplace_back(connect(&engine.scope(), &EngineScope::readsChanged, this,
                                        [this] { evaluate(); }));
    // The prompt may have been armed before the host existed, and then no signal would follow.
    evaluate();
}

DesktopReviewHost::~DesktopReviewHost()
{
    // The timer's callback captures this host, so it must not outlive it.
    d->cancelTimer();
}

QWidget *DesktopReviewHost::child() const
{
    return d->child;
}

bool DesktopReviewHost::waiting() const
{
    return d->timer.has_value();
}

// One page is the home screen alone; a second page or any overlay covers it.
bool DesktopReviewHost::covered() const
{
    const Navigator &navigator = d->engine->navigator();
    return navigator.pages().size() > 1 || !navigator.overlays().isEmpty();
}

bool DesktopReviewHost::otherPromptDue() const
{
    return (d->settings.measurement && d->settings.measurement->askDue())
        || (d->settings.crashConsent && d->settings.crashConsent->askDue());
}

bool DesktopReviewHost::calm() const
{
    return d->foreground && !DesktopActivity::of(*d->engine).busy() && !d->settings.readRunning()
        && !covered() && !otherPromptDue();
}

// The order of the checks matters: a due consent question drops the armed request for good, while
// activity or a running read only stops the timer and leaves it armed for later.
void DesktopReviewHost::evaluate()
{
    if (!d->engine)
        return;
    if (!d->prompt->pending()) {
        d->cancelTimer();
        return;
    }
    if (otherPromptDue()) {
        // The consent questions come first; this chance is given up.
        d->cancelTimer();
        d->prompt->clearPending();
        return;
    }
    // With no read running, a covered home screen gets one more turn of the event loop, so a page
    // that is just closing can leave. If it is still covered then, the chance is dropped. The flag
    // keeps several signals from queuing several rechecks.
    if (covered() && !d->settings.readRunning()) {
        d->cancelTimer();
        if (!d->recheckScheduled) {
            d->recheckScheduled = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    d->recheckScheduled = false;
                    // The state may have changed while the call was queued.
                    if (!d->prompt->armed() || !d->prompt->isEligible())
                        return;
                    if (covered())
                        d->prompt->clearPending();
                    else
                        evaluate();
                },
                Qt::QueuedConnection);
        }
        return;
    }
    if (!calm()) {
        d->cancelTimer();
        return;
    }
    // A running timer is kept, not restarted: with the default 900 ms, a signal at 300 ms still
    // lets it fire at 900.
    if (!d->timer)
        d->timer = d->engine->timers().singleShot(d->settings.delay, [this] { fire(); });
}

void DesktopReviewHost::fire()
{
    // Cleared first, because the id is spent and waiting() must no longer report it.
    d->timer.reset();
    if (d->prompt->armed() && d->prompt->isEligible() && calm())
        detach(d->prompt->requestNow(), u"review request"_s);
}

void DesktopReviewHost::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (d->child)
        d->child->setGeometry(rect());
}

} // namespace kestrovale
