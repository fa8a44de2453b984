/*
 * Races the opening of a transport against a timer; whichever completes the shared one-shot first
 * decides the result.
 */
#include "carrier_opening.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/engine/detach.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace kestrovale {

const QString carrierTimeout = u"carrier"_s;

QCoro::Task<void> closeTransport(std::unique_ptr<SessionTransport> transport)
{
    const auto closing = transport->close();
    co_await closing;
}

QCoro::Task<OpenedTransport> openWithin(QCoro::Task<OpenedTransport> opening, std::chrono::microseconds limit,
                                        std::shared_ptr<TimerSource> timers)
{
    struct Race {
        std::optional<OpenedTransport> opened;
    };
    // Shared with the runner, which is detached and outlives this coroutine when the limit passes
    // first.
    const auto race = std::make_shared<Race>();
    const auto done = InlineOneShot<bool>::make();
    // Everything the runner needs is a parameter, kept in its coroutine frame; captures would
    // vanish with the lambda when openWithin returns.
    auto runner = [](QCoro::Task<OpenedTransport> inner, std::shared_ptr<Race> into,
                     std::shared_ptr<InlineOneShot<bool>> finished) -> QCoro::Task<void> {
        OpenedTransport opened = co_await inner;
        if (finished->isCompleted()) {
            if (opened.ok())
                co_await closeTransport(std::move(opened).value());
            co_return;
        }
        // Stored before completing, because the waiter reads race->opened once it resumes. A
        // failed opening in time is passed on as its own error.
        into->opened.emplace(std::move(opened));
        finished->complete(true);
    };
    detach(runner(std::move(opening), race, done), u"opening a carrier"_s);
    const TimerId late = timers->singleShot(limit, [done] { done->complete(false); });
    auto waiting = done->wait();
    const bool inTime = co_await waiting;
    timers->cancel(late);
    if (!inTime || !race->opened)
        co_return carrierTimeout;
    co_return std::move(*race->opened);
}

} // namespace kestrovale
