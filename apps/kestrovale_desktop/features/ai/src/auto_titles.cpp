#include "kestrovale/desktop_ai/auto_titles.h"

#include "auto_title_landings.h"

#include "kestrovale/engine/detach.h"

#include <QScopeGuard>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace kestrovale {

namespace {

const QString onKey = u"desk.autoTitle.on"_s;
const QString queueKey = u"desk.autoTitle.queue"_s;
const QString inFlightKey = u"desk.autoTitle.inFlight"_s;

/// The wait before a start, and between looks while a translation runs.
constexpr std::chrono::seconds settleDelay{3};

/// Where a written title went.
enum class TitleLanding {
    /// Into the script, or into its open editor.
    landed,
    /// Nowhere: the script has a title, cannot take one, or its editor refused it.
    named,
    /// Nowhere: another device holds the script for editing.
    blocked,
    /// The direct save failed.
    failed,
};

/// What an attempt does to its queue entry.
enum class AttemptEnd { drop, tried, keep };

} // namespace

struct AutoTitles::State : std::enable_shared_from_this<State> {
    explicit State(AutoTitlesInputs inputs) : in(std::move(inputs))
    {
        if (!in.timers)
            in.timers = TimerSource::system();
        if (!in.wallClock)
            in.wallClock = WallClock::system();
    }

    AutoTitlesInputs in;
    QList<AutoTitleEntry> queue;
    std::optional<QString> inFlight;
    std::optional<TimerId> timer;
    bool disposed = false;
    /// The attempt in flight was cancelled because the computer became busy.
    bool preEmpted = false;
    /// The user asked to stop the script in flight.
    bool stopAsked = false;
    /// The switch went off while the script was in flight.
    bool switchedOff = false;
    /// The attempt in flight is on the model, where a cancel reaches it.
    bool onModel = false;
    std::vector<ScopedConnection> listening;
    /// Emits the owner's `changed`; empty once disposed.
    std::function<void()> notify;

    bool enabled() const { return in.preferences.getBool(onKey).value_or(true); }
    bool ready() const { return !in.ready || in.ready(); }
    bool quiet() const { return !in.quiet || in.quiet(); }
    /// Quiet, and no translation holds the model either.
    bool isQuiet() const { return quiet() && in.engine->translating() < 1; }
    bool canStart() const { return !queue.isEmpty() && enabled() && ready() && isQuiet(); }
    std::optional<QString> remoteEditorOf(const QString &id) const
    {
        return in.remoteEditorOf ? in.remoteEditorOf(id) : std::nullopt;
    }
    bool isQueued(const QString &id) const
    {
        return std::any_of(queue.cbegin(), queue.cend(),
                           [&](const AutoTitleEntry &entry) { return entry.id == id; });
    }

    void notifyListeners() const
    {
        if (notify)
            notify();
    }

    void read()
    {
        if (const std::optional<QString> stored = in.preferences.getText(queueKey))
            queue = AutoTitleQueueRecord::read(*stored);
        // The app ended during that attempt: the script is not tried again.
        if (in.preferences.contains(inFlightKey)) {
            if (const std::optional<QString> interrupted = in.preferences.getText(inFlightKey))
                queue.removeIf([&](const AutoTitleEntry &entry) { return entry.id == *interrupted; });
            detach(in.preferences.remove(inFlightKey), u"auto title recovery"_s);
            persist();
        }
    }

    void listen()
    {
        for (const ChangeFeed &feed : std::as_const(in.changes)) {
            if (!feed)
                continue;
            listening.push_back(feed([weak = weak_from_this()] {
                if (const auto self = weak.lock())
                    self->evaluate();
            }));
        }
    }

    void persist()
    {
        detach(in.preferences.setText(queueKey, AutoTitleQueueRecord::write(queue)), u"auto title queue"_s);
    }

    void startTimer(void (State::*step)())
    {
        timer = in.timers->singleShot(settleDelay, [weak = weak_from_this(), step] {
            if (const auto self = weak.lock()) {
                self->timer.reset();
                (self.get()->*step)();
            }
        });
    }
    void cancelTimer()
    {
        if (timer)
            in.timers->cancel(*std::exchange(timer, std::nullopt));
    }

    void evaluate()
    {
        if (disposed)
            return;
        if (inFlight) {
            if (!isQuiet()) {
                preEmpted = true;
                cancelInFlight();
            }
            return;
        }
        if (!canStart()) {
            cancelTimer();
            // Only a translation holds back: it tells nobody when it ends, so look again.
            if (!queue.isEmpty() && enabled() && ready() && quiet())
                startTimer(&State::evaluate);
            return;
        }
        if (!timer)
            startTimer(&State::go);
    }

    void go()
    {
        timer.reset();
        if (disposed || inFlight)
            return;
        if (canStart())
            detach(write(shared_from_this(), queue.first().id), u"auto title"_s);
        else
            evaluate();
    }

    void tried(const QString &id)
    {
        const qsizetype at = std::find_if(queue.cbegin(), queue.cend(),
                                          [&](const AutoTitleEntry &entry) { return entry.id == id; })
            - queue.cbegin();
        // Gone already: the switch went off or the user took the title over.
        if (at == queue.size())
            return;
        const int tries = queue.at(at).tries + 1;
        queue.removeAt(at);
        if (tries < AutoTitleQueueRecord::attempts)
            queue.append(AutoTitleEntry{.id = id, .tries = tries});
        persist();
    }

    void drop(const QString &id)
    {
        queue.removeIf([&](const AutoTitleEntry &entry) { return entry.id == id; });
        persist();
    }

    /// Cancels the title on the model only while it is ours: the engine
    /// stops whatever title turn holds the model, a title the user asked
    /// for in the editor too.
    void cancelInFlight()
    {
        if (inFlight && onModel)
            in.engine->cancelTitle();
    }
    /// The attempt in flight is to end without a title.
    bool abandoned() const { return stopAsked || switchedOff; }

    static QCoro::Task<void> write(std::shared_ptr<State> self, QString id);
    static QCoro::Task<AttemptEnd> attempt(std::shared_ptr<State> self, QString id);
    static QCoro::Task<TitleLanding> land(std::shared_ptr<State> self, QString id, QString title);
};

QCoro::Task<void> AutoTitles::State::write(std::shared_ptr<State> self, QString id)
{
    self->inFlight = id;
    self->preEmpted = false;
    self->stopAsked = false;
    self->switchedOff = false;
    co_await self->in.preferences.setText(inFlightKey, id);
    self->notifyListeners();
    AttemptEnd end = AttemptEnd::tried;
    try {
        end = co_await attempt(self, id);
    } catch (...) {
        end = AttemptEnd::tried;
    }
    switch (end) {
    case AttemptEnd::drop:
        self->drop(id);
        break;
    case AttemptEnd::tried:
        self->tried(id);
        break;
    case AttemptEnd::keep:
        break;
    }
    self->inFlight.reset();
    if (self->disposed)
        co_return;
    co_await self->in.preferences.remove(inFlightKey);
    self->notifyListeners();
    self->evaluate();
}

QCoro::Task<AttemptEnd> AutoTitles::State::attempt(std::shared_ptr<State> self, QString id)
{
    const RepositoryResult<std::optional<Script>> read = co_await self->in.scripts->getScript(id);
    const std::optional<Script> script = read.ok() ? *read : std::nullopt;
    if (!script || script->source() == ScriptSource::file || script->isReadOnlyMirror()
        || !TitleRequest::worthTitling(*script))
        co_return AttemptEnd::drop;
    if (self->remoteEditorOf(id))
        co_return AttemptEnd::tried;
    // What came while the store and the script were read: the model was
    // not running yet, so no cancel reached it.
    if (self->abandoned())
        co_return AttemptEnd::drop;
    if (self->preEmpted)
        co_return AttemptEnd::keep;

    self->onModel = true;
    const auto leaving = qScopeGuard([&] { self->onModel = false; });
    const TitleResult result = co_await self->in.engine->writeTitle(TitleRequest::of(*script));
    self->onModel = false;
    switch (result.status()) {
    case TitleStatus::written:
        // The user took the title over, or switched the titles off, as the answer came.
        if (self->abandoned())
            co_return AttemptEnd::drop;
        switch (co_await land(self, id, *result.title())) {
        case TitleLanding::landed:
        case TitleLanding::named:
            co_return AttemptEnd::drop;
        case TitleLanding::blocked:
        case TitleLanding::failed:
            co_return AttemptEnd::tried;
        }
        co_return AttemptEnd::tried;
    case TitleStatus::refused:
        co_return AttemptEnd::drop;
    case TitleStatus::cancelled:
        if (self->abandoned())
            co_return AttemptEnd::drop;
        co_return self->preEmpted ? AttemptEnd::keep : AttemptEnd::tried;
    case TitleStatus::busy:
    case TitleStatus::unavailable:
        co_return AttemptEnd::tried;
    }
    co_return AttemptEnd::tried;
}

QCoro::Task<TitleLanding> AutoTitles::State::land(std::shared_ptr<State> self, QString id, QString title)
{
    if (const std::optional<Landing> editor = autoTitleLandingFor(id))
        co_return (*editor)(title) ? TitleLanding::landed : TitleLanding::named;

    const RepositoryResult<std::optional<Script>> read = co_await self->in.scripts->getScript(id);
    if (!read.ok())
        co_return TitleLanding::failed;
    const std::optional<Script> &script = *read;
    if (!script || !script->title().trimmed().isEmpty() || script->source() == ScriptSource::file
        || script->isReadOnlyMirror())
        co_return TitleLanding::named;
    if (self->remoteEditorOf(id))
        co_return TitleLanding::blocked;

    // The lease is held for the save, so no other device takes the script meanwhile.
    if (self->in.noteEdit)
        self->in.noteEdit(id);
    const auto endEdit = [&] {
        if (self->in.endEdit)
            self->in.endEdit(id);
    };
    const Script titled = script->copyWith({.title = title,
                                            .updatedAt = self->in.wallClock->currentUtc().toLocal()});
    bool saved = false;
    try {
        saved = (co_await self->in.scripts->saveScript(titled)).ok();
    } catch (...) {
        endEdit();
        throw;
    }
    endEdit();
    co_return saved ? TitleLanding::landed : TitleLanding::failed;
}

AutoTitles::AutoTitles(AutoTitlesInputs inputs) : m_state(std::make_shared<State>(std::move(inputs)))
{
    m_state->notify = [this] { Q_EMIT changed(); };
    m_state->read();
    m_state->listen();
    m_state->evaluate();
}

AutoTitles::~AutoTitles()
{
    dispose();
}

bool AutoTitles::enabled() const
{
    return m_state->enabled();
}

void AutoTitles::setEnabled(bool on)
{
    State &state = *m_state;
    if (on == state.enabled())
        return;
    detach(state.in.preferences.setBool(onKey, on), u"auto title switch"_s);
    if (!on) {
        state.queue.clear();
        state.persist();
        state.cancelTimer();
        if (state.inFlight)
            state.switchedOff = true;
        state.cancelInFlight();
    }
    state.notifyListeners();
    state.evaluate();
}

void AutoTitles::enqueue(const QString &scriptId)
{
    State &state = *m_state;
    if (!state.enabled() || state.isQueued(scriptId))
        return;
    state.queue.append(AutoTitleEntry{.id = scriptId, .tries = 0});
    while (state.queue.size() > AutoTitleQueueRecord::capacity)
        state.queue.removeFirst();
    state.persist();
    state.notifyListeners();
    state.evaluate();
}

void AutoTitles::stop(const QString &scriptId)
{
    State &state = *m_state;
    if (state.inFlight == scriptId) {
        state.stopAsked = true;
        state.cancelInFlight();
    }
    if (state.isQueued(scriptId)) {
        state.drop(scriptId);
        state.notifyListeners();
    }
}

QStringList AutoTitles::queued() const
{
    QStringList ids;
    for (const AutoTitleEntry &entry : std::as_const(m_state->queue))
        ids.append(entry.id);
    return ids;
}

std::optional<QString> AutoTitles::inFlight() const
{
    return m_state->inFlight;
}

bool AutoTitles::pending() const
{
    return !m_state->queue.isEmpty() || m_state->inFlight.has_value();
}

void AutoTitles::dispose()
{
    State &state = *m_state;
    if (state.disposed)
        return;
    state.disposed = true;
    state.cancelTimer();
    state.listening.clear();
    state.notify = nullptr;
}

} // namespace kestrovale
