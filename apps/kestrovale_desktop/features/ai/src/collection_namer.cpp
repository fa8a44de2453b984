/*
 * Names automatically named collections in the background and, through nameNow, at the user's
 * request, one at a time. Feeds, observers, the script stream and timers lead into evaluate, which
 * waits for a quiet spell and then lets quietHeld start run. That coroutine asks the engine for a
 * name, applies it if the membership is still the same, and ends in finish, which evaluates again.
 * The naming held in current is the shared state that keeps two runs apart, and the remembered
 * marks keep a membership already dealt with from being taken up again in the background.
 */
#include "kestrovale/desktop_ai/collection_namer.h"

#include "collection_asks.h"
#include "kestrovale/ai/group_name_request.h"
#include "kestrovale/core/one_shot.h"
#include "kestrovale/desktop_ai/group_named_record.h"
#include "kestrovale/engine/detach.h"

#include <QMap>

#include <algorithm>
#include <exception>
#include <vector>

using namespace Qt::StringLiterals;

namespace kestrovale {

using collection_asks::CollectionAsk;

namespace {

/// One naming in progress.
struct Naming {
    QString id;
    /// The user waits for it.
    bool asked = false;
    /// The model turn was asked to stop, or the result is being applied:
    /// either way it is not stopped again.
    bool interrupted = false;
    /// `stop` was called for this collection.
    bool stopped = false;
    // Completed by finish, whatever the outcome, so that nameNow can wait for this naming to leave
    // before starting its own.
    std::shared_ptr<InlineOneShot<bool>> ended = InlineOneShot<bool>::make();
};

/// A collection to name in the background.
struct Candidate {
    QString id;
    CollectionAsk ask;
};

} // namespace

// Kept in a shared pointer of its own because a running coroutine holds it beyond the life of the
// namer. Timers hold it weakly. The owner is a plain pointer and may be used only until dispose
// has run, which the owner's destructor calls.
struct CollectionNamer::Private : std::enable_shared_from_this<Private> {
    CollectionNamerInputs inputs;
    CollectionNamer *owner = nullptr;
    bool started = false;
    bool disposed = false;
    // Without a quiet input the device counts as free at all times.
    std::function<bool()> free = [] { return true; };

    QList<Script> scripts;
    // The placing of the last list heard, compared with the next one to tell a move from a mere
    // change of title.
    QString placing;
    /// Read from the preferences on first use.
    std::optional<QMap<QString, QString>> named;
    // Collections left alone for a while after a failed attempt, each with the timer that ends its
    // rest.
    QMap<QString, TimerId> resting;
    std::shared_ptr<Naming> current;
    std::optional<TimerId> quietTimer;
    std::optional<TimerId> pollTimer;

    std::vector<ScopedConnection> connections;
    ScopedConnection lifecycle;
    std::unique_ptr<ScriptStream> stream;

    void notify()
    {
        if (!disposed)
            Q_EMIT owner->changed();
    }

    QString appLanguage() const { return inputs.appLanguage ? inputs.appLanguage() : u"en"_s; }
    // A missing callback means no here and for ready, so a namer without these inputs does not
    // start anything by itself.
    bool enabled() const { return inputs.enabled && inputs.enabled(); }
    bool ready() const { return inputs.ready && inputs.ready(); }
    bool titlesBusy() const { return inputs.titlesBusy && inputs.titlesBusy(); }

    CollectionAsk askOf(const QString &id) const
    {
        return collection_asks::askOf(scripts, id, appLanguage());
    }

    const QMap<QString, QString> &namedMarks()
    {
        if (!named)
            named = GroupNamedRecord::read(inputs.readNamed ? inputs.readNamed() : std::nullopt);
        return *named;
    }

    /// Keeps the mark of `id`, and forgets collections that are gone.
    void remember(const QString &id, const QString &mark)
    {
        // The map is built anew from the collections that still exist, so the stored record does
        // not grow with deleted ones. The new mark goes in last and replaces an older one for the
        // same id.
        QMap<QString, QString> fresh;
        const QList<Collection> collections = inputs.collections->collections();
        const QMap<QString, QString> &marks = namedMarks();
        for (auto entry = marks.cbegin(); entry != marks.cend(); ++entry) {
            const bool exists = std::any_of(collections.begin(), collections.end(),
                                            [&](const Collection &collection) {
                                                return collection.id == entry.key();
                                            });
            if (exists)
                fresh.insert(entry.key(), entry.value());
        }
        fresh.insert(id, mark);
        named = fresh;
        if (inputs.writeNamed)
            inputs.writeNamed(GroupNamedRecord::write(fresh));
    }

    // Finds the first collection, in repository order, that still needs a name. A remembered mark
    // beginning with "3:" stops matching once a fourth title joins, because the new mark begins
    // with "4:", and the collection comes up again.
    std::optional<Candidate> next()
    {
        for (const Collection &collection : inputs.collections->collections()) {
            if (!collection.nameIsAuto || resting.contains(collection.id))
                continue;
            CollectionAsk ask = askOf(collection.id);
            // One title is too little for a name in the background, though nameNow accepts it when
            // the user asks.
            if (ask.titles.size() < 2)
                continue;
            const auto known = namedMarks().constFind(collection.id);
            if (known != namedMarks().cend() && *known == ask.mark)
                continue;
            return Candidate{collection.id, std::move(ask)};
        }
        return std::nullopt;
    }

    void cancelQuietHold()
    {
        if (quietTimer)
            inputs.timers->cancel(*std::exchange(quietTimer, std::nullopt));
    }

    void setPolling(bool on)
    {
        // Repeated calls with the same value change nothing, so evaluate can call this on each
        // pass without restarting the period. Polling notices changes in the free and busy tests
        // that no feed announces.
        if (on && !pollTimer) {
            pollTimer = inputs.timers->periodic(pollInterval, [weak = weak_from_this()] {
                if (const auto self = weak.lock())
                    self->evaluate();
            });
        } else if (!on && pollTimer) {
            inputs.timers->cancel(*std::exchange(pollTimer, std::nullopt));
        }
    }

    // Asks the engine to stop at most once per naming. The naming stays current until run has
    // resumed and called finish.
    void interrupt(Naming &naming)
    {
        if (naming.interrupted)
            return;
        naming.interrupted = true;
        inputs.engine->cancelGroupName();
    }

    // Decides what should happen now and may be called at any time. With no naming running it arms
    // the quiet hold, or drops it when something is in the way; a hold already armed keeps its
    // time. With one running it only checks whether to interrupt it.
    void evaluate()
    {
        if (!started || disposed)
            return;
        const bool busy = !free();
        if (!current) {
            const bool candidate = enabled() && ready() && next().has_value();
            // Polling goes on while the device is busy, as long as there is a candidate, so the
            // end of the busy time is noticed.
            setPolling(candidate);
            if (!candidate || busy || titlesBusy()) {
                cancelQuietHold();
            } else if (!quietTimer) {
                quietTimer = inputs.timers->singleShot(quietHold, [weak = weak_from_this()] {
                    if (const auto self = weak.lock())
                        self->quietHeld();
                });
            }
            return;
        }
        // A naming the user asked for runs on through activity and through switching the feature
        // off.
        if (!current->asked && (busy || !enabled()))
            interrupt(*current);
        cancelQuietHold();
        setPolling(true);
    }

    void quietHeld()
    {
        // The timer has fired, so its handle is dropped; left in place, it would keep evaluate
        // from arming another hold.
        quietTimer.reset();
        if (disposed || current)
            return;
        std::optional<Candidate> candidate = next();
        // The conditions are tested afresh, since they may have changed during the hold without a
        // feed telling. If one fails, evaluate decides whether to hold again.
        if (enabled() && ready() && candidate && !titlesBusy() && free()) {
            detach(run(shared_from_this(), candidate->id, candidate->ask, false), u"collection naming"_s);
            return;
        }
        evaluate();
    }

    void rest(const QString &id)
    {
        // A collection already resting starts its rest over; the old timer would otherwise end the
        // new rest early.
        if (const auto running = resting.constFind(id); running != resting.cend())
            inputs.timers->cancel(*running);
        resting.insert(id, inputs.timers->singleShot(restTime, [weak = weak_from_this(), id] {
            if (const auto self = weak.lock()) {
                self->resting.remove(id);
                self->evaluate();
            }
        }));
    }

    /// A collection or a placement changed: a background naming may be
    /// naming a membership that is no more.
    void moved()
    {
        if (!started || disposed)
            return;
        // Dropping the hold makes evaluate arm a new one, so the full quiet time counts from the
        // latest move.
        cancelQuietHold();
        if (current && !current->asked)
            interrupt(*current);
        evaluate();
    }

    void heard(const QList<Script> &list)
    {
        QString placed = collection_asks::placingOf(list);
        // The new list must be in place before moved or evaluate runs, because both look for
        // candidates in it.
        scripts = list;
        if (placed != placing) {
            placing = std::move(placed);
            moved();
        } else {
            evaluate();
        }
    }

    void finish(const std::shared_ptr<Naming> &naming)
    {
        // Cleared before ended completes, so a nameNow that waited finds the place empty instead
        // of answering busy.
        if (current == naming)
            current.reset();
        naming->ended->complete(true);
        if (!disposed) {
            notify();
            evaluate();
        }
    }

    static QCoro::Task<TitleResult> run(std::shared_ptr<Private> self, QString id, CollectionAsk ask,
                                        bool asked);
    static QCoro::Task<std::optional<TitleResult>> nameNow(std::shared_ptr<Private> self, QString id);

    void dispose()
    {
        if (disposed)
            return;
        // Set first, so that evaluate, moved and notify do nothing if they are reached during the
        // teardown or later.
        disposed = true;
        cancelQuietHold();
        setPolling(false);
        for (const TimerId timer : std::as_const(resting))
            inputs.timers->cancel(timer);
        resting.clear();
        connections.clear();
        stream.reset();
        lifecycle.disconnect();
        // The coroutine still resumes after this, finds the namer disposed and leaves the
        // collection as it is.
        if (current)
            interrupt(*current);
        QObject::disconnect(owner, &Observable::changed, nullptr, nullptr);
    }
};

// Carries out one naming from the ask it was given. QCoro tasks start at once, so current is set
// before the caller gets the task back, and no second naming can slip in between. The self
// parameter keeps the state alive across each wait.
QCoro::Task<TitleResult> CollectionNamer::Private::run(std::shared_ptr<Private> self, QString id,
                                                       CollectionAsk ask, bool asked)
{
    const auto naming = std::make_shared<Naming>(Naming{.id = id, .asked = asked});
    self->current = naming;
    self->notify();
    TitleResult result = TitleResult::without(TitleStatus::cancelled);
    try {
        auto writing = self->inputs.engine->writeGroupName(
            GroupNameRequest(GroupNameRequest::within(ask.titles), ask.language), asked);
        result = co_await writing;
        if (self->disposed) {
            // Nothing of a disposed namer is touched any more.
        } else if (naming->stopped) {
            // Stopping a background naming settles this membership, so it is not tried again until
            // its mark changes. Stopping one the user asked for leaves no record.
            if (!asked)
                self->remember(id, ask.mark);
            result = TitleResult::without(TitleStatus::cancelled);
        } else {
            switch (result.status()) {
            case TitleStatus::written:
                // A name for a membership that changed meanwhile is dropped,
                // and the collection comes up again.
                if (self->askOf(id).mark == ask.mark) {
                    // Applying the name can set off the collections observer and so moved, which
                    // would otherwise ask the engine to cancel a turn that is already over.
                    naming->interrupted = true;
                    auto applying = self->inputs.collections->autoName(id, *result.title());
                    co_await applying;
                    self->remember(id, ask.mark);
                }
                break;
            case TitleStatus::refused:
                // The same titles would meet the same request again, so a refusal is remembered
                // like a name.
                self->remember(id, ask.mark);
                break;
            case TitleStatus::busy:
            case TitleStatus::unavailable:
                // The membership is not at fault here, so no mark is kept; the collection only
                // rests before another background attempt.
                if (!asked)
                    self->rest(id);
                break;
            case TitleStatus::cancelled:
                break;
            }
        }
    } catch (...) {
        // A failure also has to free current and complete ended, or later namings would be blocked
        // and a waiter would hang.
        self->finish(naming);
        throw;
    }
    self->finish(naming);
    co_return result;
}

// Starts a naming for the user, displacing whichever other one is running, even one the user asked
// for. An empty result means that nothing was started: the namer is disposed, this collection is
// already being named or it has no titles.
QCoro::Task<std::optional<TitleResult>> CollectionNamer::Private::nameNow(std::shared_ptr<Private> self,
                                                                          QString id)
{
    if (self->disposed || (self->current && self->current->id == id))
        co_return std::nullopt;
    if (const std::shared_ptr<Naming> other = self->current) {
        self->interrupt(*other);
        auto ending = other->ended->wait();
        co_await ending;
    }
    // Several callers may have waited for the same naming; the first to resume takes the place and
    // the others get busy.
    if (self->disposed || self->current)
        co_return TitleResult::without(TitleStatus::busy);
    // Read after the wait, so the ask reflects the latest script list.
    CollectionAsk ask = self->askOf(id);
    if (ask.titles.isEmpty())
        co_return std::nullopt;
    self->cancelQuietHold();
    auto naming = run(self, id, std::move(ask), true);
    co_return co_await naming;
}

CollectionNamer::CollectionNamer(CollectionNamerInputs inputs) : d(std::make_shared<Private>())
{
    d->inputs = std::move(inputs);
    if (!d->inputs.timers)
        d->inputs.timers = TimerSource::system();
    d->owner = this;
}

CollectionNamer::~CollectionNamer()
{
    dispose();
}

void CollectionNamer::start()
{
    if (d->started || d->disposed)
        return;
    d->started = true;
    // A plain pointer is enough for these callbacks, because dispose drops the connections and the
    // stream that hold them.
    Private *self = d.get();
    const auto evaluate = [self] { self->evaluate(); };
    if (d->inputs.quiet) {
        CollectionNamerQuiet quiet = d->inputs.quiet();
        if (quiet.free)
            d->free = std::move(quiet.free);
        for (const ChangeFeed &feed : std::as_const(quiet.changes))
            d->connections.push_back(feed(evaluate));
    }
    for (const ChangeFeed &feed : std::as_const(d->inputs.changes))
        d->connections.push_back(feed(evaluate));
    const auto moved = [self] { self->moved(); };
    d->connections.push_back(d->inputs.collections->observe(moved));
    if (d->inputs.layout)
        d->connections.push_back(d->inputs.layout->observe(moved));
    if (d->inputs.lifecycle)
        d->lifecycle = d->inputs.lifecycle(evaluate);
    try {
        if (const std::shared_ptr<ScriptRepository> repository = d->inputs.scripts ? d->inputs.scripts()
                                                                                   : nullptr) {
            d->stream = repository->watchScripts();
            QObject::connect(d->stream.get(), &ScriptStream::scriptsChanged, d->stream.get(),
                             [self](const QList<Script> &list) { self->heard(list); });
            // Listening starts after the connection is made, so a list delivered at once still
            // reaches heard.
            d->stream->listen();
        }
    } catch (...) {
        // Without the script list no collection has members to name.
        d->stream.reset();
    }
    d->evaluate();
}

void CollectionNamer::dispose()
{
    d->dispose();
}

QCoro::Task<std::optional<TitleResult>> CollectionNamer::nameNow(QString collectionId)
{
    return Private::nameNow(d, std::move(collectionId));
}

// One title that is not blank is enough. Before the first script list arrives the answer is false.
bool CollectionNamer::canName(const QString &collectionId) const
{
    return !d->askOf(collectionId).titles.isEmpty();
}

void CollectionNamer::stop(const QString &collectionId)
{
    if (d->current && d->current->id == collectionId) {
        // Marked even if the naming was interrupted before, so that a name arriving in spite of
        // the cancel is dropped in run.
        d->current->stopped = true;
        d->interrupt(*d->current);
    }
}

std::optional<QString> CollectionNamer::naming() const
{
    if (d->current)
        return d->current->id;
    return std::nullopt;
}

} // namespace kestrovale
