/*
 * Picks an engine for a text or translation request, gets consent where that engine is a cloud
 * one, runs it, and can hand a failed cloud request to a device engine. runText and runTranslation
 * both end in the template route, which reaches engines and consents through TextKind or
 * TranslationKind. A request passes the same gates in order: engine, consent, start callback, run,
 * possible switch, then a check of the answer. Both kinds share one cloud-out mark, so a used-up
 * allowance met by one also steers later requests of the other to the device where they permit it.
 */
#include "kestrovale/ai/ai_router.h"

#include "kestrovale/core/white_space.h"

#include <QSet>

#include <exception>

namespace kestrovale {

struct AiRouter::Private {
    std::shared_ptr<AiConsent> consent;
    // The same object as consent when no separate one was given, which is why revokeConsent
    // compares the two pointers.
    std::shared_ptr<AiConsent> textConsent;
    // List order is preference: firstAvailable takes the first match and skips null entries.
    QList<std::shared_ptr<TranslationEngine>> translationEngines;
    QList<std::shared_ptr<TextEngine>> textEngines;
    std::shared_ptr<WallClock> wallClock;
    /// Never stored and never cleared: it passes by itself.
    std::optional<DateTime> cloudOutUntil;
};

namespace {

template <typename Engine>
std::shared_ptr<Engine> firstAvailable(const QList<std::shared_ptr<Engine>> &engines, bool cloud)
{
    for (const auto &engine : engines) {
        if (engine && engine->isCloud() == cloud && engine->available())
            return engine;
    }
    return nullptr;
}

// Parameters are taken by value because the coroutine frame must own them while the question is
// open. A refusal is not recorded here, so a later cloud request can ask again.
QCoro::Task<bool> mayGo(bool cloud, std::shared_ptr<AiConsent> consent, AiAsk ask)
{
    // Device engines need no consent, so route can switch to its fallback without a second
    // question.
    if (!cloud)
        co_return true;
    if (consent->allowed())
        co_return true;
    if (!ask)
        co_return false;
    std::optional<AiConsentAnswer> answer;
    try {
        auto asking = ask();
        answer = co_await asking;
    } catch (...) {
        // A question that broke down is no consent.
        co_return false;
    }
    if (!answer || !answer->allow)
        co_return false;
    consent->allow(answer->remember);
    co_return true;
}

// Lets mayUse and mayUseText, which are plain functions and no coroutines, answer a null engine
// with a task that yields false.
QCoro::Task<bool> refused()
{
    co_return false;
}

// The two kinds of request, for the one protocol below.
struct TextKind {
    using Engine = TextEngine;
    using Value = QString;
    using Input = TextTask;
    using Progress = TextPartial;

    static std::shared_ptr<Engine> device(const AiRouter &router) { return router.textDevice(); }
    static std::shared_ptr<Engine> cloud(const AiRouter &router) { return router.textCloud(); }
    static QCoro::Task<bool> mayUse(AiRouter &router, std::shared_ptr<Engine> engine, AiAsk ask)
    {
        return router.mayUseText(std::move(engine), std::move(ask));
    }
    static QCoro::Task<AiResult<Value>> start(Engine &engine, Input input, Progress progress)
    {
        return engine.run(std::move(input), std::move(progress));
    }
    /// The on-device text engine may have lost its model while the cloud tried.
    static bool mayTakeOver(const Engine &fallback) { return fallback.available(); }
    /// Callers write the answer over the passage: an empty one is no answer.
    static AiResult<Value> kept(const Input &, const Value &value)
    {
        // Checked after route's possible switch to the device, so an empty cloud answer ends as a
        // failure without a second try.
        if (value.isEmpty())
            return AiFailure(AiUnwritten{});
        return value;
    }
};

struct TranslationKind {
    using Engine = TranslationEngine;
    using Value = TranslationMap;
    using Input = TranslationRequest;
    using Progress = TranslationProgress;

    static std::shared_ptr<Engine> device(const AiRouter &router) { return router.device(); }
    static std::shared_ptr<Engine> cloud(const AiRouter &router) { return router.cloud(); }
    static QCoro::Task<bool> mayUse(AiRouter &router, std::shared_ptr<Engine> engine, AiAsk ask)
    {
        return router.mayUse(std::move(engine), std::move(ask));
    }
    static QCoro::Task<AiResult<Value>> start(Engine &engine, Input input, Progress progress)
    {
        return engine.translate(std::move(input), std::move(progress));
    }
    static bool mayTakeOver(const Engine &) { return true; }
    /// Callers rely on the map holding only what they asked for.
    static AiResult<Value> kept(const Input &request, const Value &value)
    {
        // With a and b asked for, a map holding a = "x", b = " " and c = "y" is cut down to a =
        // "x". If nothing is left, the empty map still counts as a success.
        const QSet<QString> asked(request.ids.begin(), request.ids.end());
        Value kept;
        for (auto it = value.cbegin(); it != value.cend(); ++it) {
            if (asked.contains(it.key()) && !isBlankText(it.value()))
                kept.insert(it.key(), it.value());
        }
        return kept;
    }
};

/// An engine that throws instead of answering still answers `failed`.
template <typename Kind>
QCoro::Task<AiResult<typename Kind::Value>> runGuarded(std::shared_ptr<typename Kind::Engine> engine,
                                                       typename Kind::Input input,
                                                       typename Kind::Progress progress)
{
    // Starting lies inside the try too, since an engine may throw before it returns its task. The
    // shared pointer parameter keeps the engine alive while start works on a bare reference. A
    // cloud engine that throws does not lead to the device, because cloudCannot answers false for
    // this kind of failure.
    try {
        auto running = Kind::start(*engine, std::move(input), std::move(progress));
        AiResult<typename Kind::Value> result = co_await running;
        co_return result;
    } catch (...) {
        co_return AiResult<typename Kind::Value>(AiFailure(AiFailureKind::failed));
    }
}

// Called with an engine just before it starts; false withdraws it. route can call it twice, first
// for the cloud engine and then for the fallback.
template <typename Kind>
using Starting = std::function<bool(const std::shared_ptr<typename Kind::Engine> &)>;

// The router is used again after the awaits through a bare pointer, so it must outlive the
// returned task.
template <typename Kind>
QCoro::Task<AiRouted<typename Kind::Value>> route(AiRouter *router, AiWay way, typename Kind::Input input,
                                                  AiAsk ask, typename Kind::Progress progress,
                                                  Starting<Kind> onStart)
{
    using Routed = AiRouted<typename Kind::Value>;

    std::shared_ptr<typename Kind::Engine> engine;
    std::shared_ptr<typename Kind::Engine> fallback;
    if (way.door == AiDoor::device) {
        engine = Kind::device(*router);
    } else {
        if (way.orDevice)
            fallback = Kind::device(*router);
        // The mark only matters when a device engine can step in: without one the cloud is tried
        // even while marked out. The exchange empties fallback, so a device engine is never its
        // own fallback.
        if (fallback && router->cloudOut())
            engine = std::exchange(fallback, nullptr);
        else
            engine = Kind::cloud(*router);
    }
    if (!engine)
        co_return Routed{.skipped = AiSkip::noEngine};

    auto asking = Kind::mayUse(*router, engine, std::move(ask));
    const bool allowed = co_await asking;
    if (!allowed)
        co_return Routed{.skipped = AiSkip::notAllowed};
    if (onStart && !onStart(engine))
        co_return Routed{.skipped = AiSkip::withdrawn};

    // input and progress are copied, not moved: the fallback run and kept still need input, and
    // both runs report to the same progress callback.
    auto running = runGuarded<Kind>(engine, input, progress);
    AiResult<typename Kind::Value> result = co_await running;
    if (!result && engine->isCloud() && !result.error().cancelled()) {
        // Asked for every cloud failure, so that a used-up allowance marks
        // the cloud out for later requests even when this one cannot switch.
        const bool cannot = router->cloudCannot(result.error());
        // onStart comes last so that it hears of the fallback only when the switch is otherwise
        // settled. If it refuses, the cloud failure stays the result and engine still names the
        // cloud.
        if (cannot && fallback && Kind::mayTakeOver(*fallback) && (!onStart || onStart(fallback))) {
            engine = fallback;
            auto again = runGuarded<Kind>(engine, input, progress);
            result = co_await again;
        }
    }
    if (result)
        result = Kind::kept(input, *result);
    co_return Routed{.result = std::move(result), .engineId = engine->id(), .cloud = engine->isCloud()};
}

} // namespace

// consent is copied rather than moved because the next initializer may read it again, and
// designated initializers run in the order written. After a move, textConsent could end up null.
AiRouter::AiRouter(AiRouterParts parts)
    : d(std::make_unique<Private>(Private{
        .consent = parts.consent,
        .textConsent = parts.textConsent ? parts.textConsent : parts.consent,
        .translationEngines = std::move(parts.translationEngines),
        .textEngines = std::move(parts.textEngines),
        .wallClock = parts.wallClock ? std::move(parts.wallClock) : WallClock::system(),
    }))
{
    Q_ASSERT(d->consent);
}

AiRouter::~AiRouter() = default;

AiConsent &AiRouter::consent() const
{
    return *d->consent;
}

AiConsent &AiRouter::textConsent() const
{
    return *d->textConsent;
}

std::shared_ptr<TextEngine> AiRouter::textDevice() const
{
    return firstAvailable(d->textEngines, false);
}

std::shared_ptr<TextEngine> AiRouter::textCloud() const
{
    return firstAvailable(d->textEngines, true);
}

std::shared_ptr<TranslationEngine> AiRouter::device() const
{
    return firstAvailable(d->translationEngines, false);
}

std::shared_ptr<TranslationEngine> AiRouter::cloud() const
{
    return firstAvailable(d->translationEngines, true);
}

QCoro::Task<bool> AiRouter::mayUse(std::shared_ptr<TranslationEngine> engine, AiAsk ask)
{
    if (!engine)
        return refused();
    return mayGo(engine->isCloud(), d->consent, std::move(ask));
}

QCoro::Task<bool> AiRouter::mayUseText(std::shared_ptr<TextEngine> engine, AiAsk ask)
{
    if (!engine)
        return refused();
    return mayGo(engine->isCloud(), d->textConsent, std::move(ask));
}

// True means that another engine is worth a try. Only a limit sets the mark: one that resets at
// 12:00 keeps cloudOut true until then, and without a reset time the pause is counted from now.
bool AiRouter::cloudCannot(const AiFailure &failure)
{
    // The refinements are all of the kind `failed`.
    switch (failure.kind()) {
    case AiFailureKind::limit:
        // Marking the cloud out only helps while there is somewhere else to go.
        if (device() || textDevice()) {
            const DateTime until = failure.resetsAt().value_or(
                d->wallClock->currentUtc().addMicroseconds(std::chrono::microseconds(limitPause).count()));
            // A repeated failure with the same reset time emits nothing.
            if (until != d->cloudOutUntil) {
                d->cloudOutUntil = until;
                Q_EMIT changed();
            }
        }
        return true;
    case AiFailureKind::offline:
        return true;
    case AiFailureKind::busy:
    case AiFailureKind::failed:
        return false;
    }
    return false;
}

bool AiRouter::cloudOut() const
{
    // Strictly before: at the stored moment itself the cloud is in use again.
    return d->cloudOutUntil && d->wallClock->currentUtc().isBefore(*d->cloudOutUntil);
}

void AiRouter::revokeConsent()
{
    d->consent->revoke();
    // Avoids a second revoke on the same object when both kinds share one consent.
    if (d->textConsent != d->consent)
        d->textConsent->revoke();
}

QCoro::Task<AiRouted<QString>> AiRouter::runText(AiWay way, TextTask task, AiAsk ask, TextPartial onPartial,
                                                 AiTextStarting onStart)
{
    return route<TextKind>(this, way, std::move(task), std::move(ask), std::move(onPartial),
                           std::move(onStart));
}

QCoro::Task<AiRouted<TranslationMap>> AiRouter::runTranslation(AiWay way, TranslationRequest request,
                                                               AiAsk ask, TranslationProgress onBlock)
{
    // The empty onStart makes route pass over both start checks.
    return route<TranslationKind>(this, way, std::move(request), std::move(ask), std::move(onBlock), {});
}

} // namespace kestrovale
