/*
 * Runs the dictation panel around one text: loads the script, takes its pen, writes the dictated
 * text back and decides how the panel ends. Writes to a loaded script go through writeOf, which
 * queues them, and writeNow, which compares the stored text with the one last loaded or written
 * before it saves. save and leave first stop the sitting, so that its last words are in the view
 * when the text is read, and share one busy mark. The coroutines hold the Private by shared
 * pointer and may outlive the cubit; once it is closed, the state no longer changes.
 */
#include "kestrovale/dictation/dictation_cubit.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/core/white_space.h"
#include "kestrovale/data/script_repository.h"
#include "kestrovale/dictation/dictation_characters.h"
#include "kestrovale/dictation/dictation_pen.h"
#include "kestrovale/dictation/dictation_sitting.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/observable.h"

#include <QPointer>

#include <exception>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

using Signal = std::shared_ptr<InlineOneShot<bool>>;

/// The new text as the script keeps it: a linked file with its own text
/// takes it as that text, from which the spoken one is derived.
Script withDictatedText(const Script &script, const QString &text)
{
    if (script.source() == ScriptSource::file && script.sourceText())
        return script.withSourceText(text);
    return script.withText(text);
}

/// Ends when the signal completes; QCoro needs a task to detach.
QCoro::Task<> completeAfter(QCoro::Task<> task, Signal signal)
{
    // An error only means that the task is over, so it is dropped; let through, it would leave the
    // waiter to its time limit.
    try {
        co_await task;
    } catch (...) {
    }
    signal->complete(true);
}

} // namespace

// The running coroutines keep this alive as well as the cubit does, hence the QPointers, which
// turn null when their objects go. The pen, repository and view are not owned and must outlive the
// coroutines that still use them.
struct DictationCubit::Private {
    QPointer<DictationCubit> owner;
    DictationPen *pen = nullptr;
    ScriptRepository *repository = nullptr;
    DictationView *view = nullptr;
    QPointer<DictationSittingCubit> sitting;
    std::optional<QString> scriptId;
    bool titleMode = false;
    DictationCubitSettings settings;

    DictationState state;
    bool closed = false;

    bool penTaken = false; ///< the pen was asked for once; never again
    bool penHeld = false;
    std::optional<TimerId> renewal;
    ScopedConnection penWatch;
    /// Completes when the most recent write has; none once it has.
    Signal lastWrite;
    // Set by hidden and paused, cleared by resumed alone; mayListen refuses while it is set.
    bool away = false;
    // The last write saved its text without the reseed. The next write that is not quick then
    // saves even an unchanged text, to make up for it.
    bool reseedOwed = false;

    // Title mode with an id still loads the script, but takes no pen and writes nothing to it.
    bool scriptMode() const { return scriptId && !titleMode; }
    bool newTextMode() const { return !scriptId; }

    // An equal state is not announced, and a closed cubit keeps its last one. The new state is
    // stored before the signal, so a slot that asks state() sees it.
    void change(const DictationStateChanges &changes)
    {
        const DictationState next = state.copyWith(changes);
        if (closed || next == state)
            return;
        state = next;
        if (owner)
            Q_EMIT owner->changed(state);
    }

    // Starts the stop without waiting for it; the words it still yields go to the view as usual.
    void stopSitting()
    {
        if (sitting && !sitting->closed())
            detach(sitting->stop(), u"[dictation] stop of the sitting"_s);
    }
};

namespace {

using Self = std::shared_ptr<DictationCubit::Private>;

/// The stored script; a failure of the store counts as none.
QCoro::Task<std::optional<Script>> readOrNone(Self self, QString id)
{
    try {
        auto read = self->repository->getScript(id);
        RepositoryResult<std::optional<Script>> found = co_await read;
        if (found)
            co_return std::move(found).value();
    } catch (...) {
    }
    co_return std::nullopt;
}

// The stored script is kept beside the panel's text instead of replacing it, so that leaving can
// hand back the stored one together with a copy of the dictated text.
void markStale(const Self &self, const Script &onDisk)
{
    if (self->closed)
        return;
    self->change({.stale = true, .onDisk = Replace<Script>::with(onDisk)});
    self->stopSitting();
}

/// After the pen came back: another device may have written meanwhile.
QCoro::Task<> checkStale(Self self)
{
    if (!self->scriptId || !self->state.script || self->state.stale)
        co_return;
    // Copied, because a write may put another script into the state during the read. The
    // comparison then no longer holds, and the panel's own write could pass for one from another
    // device.
    const Script examined = *self->state.script;
    const auto reading = readOrNone(self, *self->scriptId);
    const std::optional<Script> stored = co_await reading;
    if (self->closed || !stored || self->state.script != examined)
        co_return;
    if (dictationStoredText(*stored) != dictationStoredText(examined))
        markStale(self, *stored);
}

// Brings heldBy into line with the pen. When a holder B appears, heldBy and lastHolder become B
// and the sitting stops; when B lets go, heldBy is cleared, lastHolder stays B and the stored
// script is checked. The pen's observer, the renewal timer and heldElsewhere all call this, so an
// unchanged holder ends it early.
void checkPen(const Self &self)
{
    if (self->closed || !self->scriptId || !self->pen)
        return;
    const std::optional<QString> holder = self->pen->holderElsewhere(*self->scriptId);
    if (holder == self->state.heldBy)
        return;
    const bool cameBack = self->state.heldBy && !holder;
    DictationStateChanges changes{.heldBy = Replace<QString>{holder}};
    if (holder)
        changes.lastHolder = Replace<QString>::with(*holder);
    self->change(changes);
    if (holder)
        self->stopSitting();
    else if (cameBack)
        detach(checkStale(self), u"[dictation] check of the stored script"_s);
}

// Asks the pen afresh instead of relying on heldBy, which is updated on the way. Without a pen or
// an id nothing counts as held.
bool heldElsewhere(const Self &self)
{
    if (!self->pen || !self->scriptId)
        return false;
    const bool held = self->pen->holderElsewhere(*self->scriptId).has_value();
    checkPen(self);
    return held;
}

void holdPen(const Self &self)
{
    if (self->penTaken || !self->pen || !self->scriptId)
        return;
    self->penTaken = true;
    self->penHeld = true;
    const QString id = *self->scriptId;
    self->pen->take(id);
    // Weak, so that the callbacks registered with the pen and the timers do not keep the state
    // alive.
    const std::weak_ptr<DictationCubit::Private> weak = self;
    self->penWatch = self->pen->observe([weak] {
        if (const Self alive = weak.lock())
            checkPen(alive);
    });
    // Asking again renews the lease, and brings the pen back within one
    // period once the other device lets go.
    self->renewal = self->settings.timers->periodic(DictationCubit::penRenewal, [weak, id] {
        const Self alive = weak.lock();
        // A closed panel has given the pen back and must not take it again.
        if (!alive || alive->closed)
            return;
        alive->pen->take(id);
        checkPen(alive);
    });
}

void givePenBack(const Self &self)
{
    // The renewal ends first, since one more take would undo the giving back.
    if (self->renewal)
        self->settings.timers->cancel(*std::exchange(self->renewal, std::nullopt));
    if (!self->penHeld || !self->scriptId || !self->pen)
        return;
    self->penHeld = false;
    // The watch ends before the pen is given back, so that this change does not come round to
    // checkPen.
    self->penWatch.disconnect();
    self->pen->giveBack(*self->scriptId);
}

// Saves the view's text over the stored script. The pen is asked before and after the store is
// read, and a refusal at these checks leaves the store untouched. A quick write skips the warming
// of languages and does not run for an owed reseed alone.
QCoro::Task<DictationWrite> writeNow(Self self, bool quick)
{
    if (!self->state.script || !self->scriptMode())
        co_return DictationWrite::unchanged;
    const QString id = *self->scriptId;
    // Clamped before the comparison, so that the text compared is exactly the one that would be
    // saved.
    const QString newText = Script::clampText(self->view->text());
    const Script current = *self->state.script;
    if (newText == dictationStoredText(current) && (quick || !self->reseedOwed))
        co_return DictationWrite::unchanged;
    if (heldElsewhere(self))
        co_return DictationWrite::blocked;

    // The state's script stays as it was, so the next write starts from the same comparison and
    // tries again.
    const auto failed = [&self] {
        if (!self->closed)
            self->change({.writeFailed = true});
        return DictationWrite::failed;
    };
    try {
        if (!quick) {
            // Off the event loop for a long new text, so that the reseed
            // below need not be put off.
            const auto warming = warmScriptLanguages({withDictatedText(current, newText)},
                                                     self->settings.languageWork);
            co_await warming;
        }
        const auto reading = self->repository->getScript(id);
        const RepositoryResult<std::optional<Script>> found = co_await reading;
        if (!found)
            co_return failed();
        const std::optional<Script> &stored = *found;
        // Another device may have taken the pen during the read.
        if (heldElsewhere(self))
            co_return DictationWrite::blocked;
        // The script may have gone stale earlier or during the waits above. What was read just now
        // replaces the older onDisk.
        if (self->state.stale) {
            if (stored)
                markStale(self, *stored);
            co_return DictationWrite::stale;
        }
        // The store must still hold the text this panel last loaded or wrote. If it loaded "A",
        // shows "A b" and finds "C" stored, C is kept as onDisk and nothing is overwritten.
        if (stored && dictationStoredText(*stored) != dictationStoredText(current)) {
            markStale(self, *stored);
            co_return DictationWrite::stale;
        }

        // Built on the stored script, so that changes made there to fields other than the text
        // survive. A script gone from the store is written again from the state's copy.
        Script next = withDictatedText(stored.value_or(current), newText);
        // With the primary language pinned, or with languagesNewToRead below the threshold, the
        // reseed happens now; at the threshold itself it is put off and stays owed.
        const bool reseedNow = next.primaryLanguagePinned()
            || languagesNewToRead(next) < languageWorkThreshold;
        if (reseedNow)
            next = reseedFromDominant(next);
        const auto saving = self->repository->saveScript(next);
        const RepositoryResult<void> saved = co_await saving;
        if (!saved)
            co_return failed();
        // Set after a successful save only, so a failed one keeps the earlier debt.
        self->reseedOwed = !reseedNow;
        // The saved script becomes the one later writes compare the store with.
        if (!self->closed)
            self->change({.script = Replace<Script>::with(next), .writeFailed = false, .wrote = true});
        co_return DictationWrite::written;
    } catch (...) {
        co_return failed();
    }
}

/// Writes run one after another, each after the one started before it.
QCoro::Task<DictationWrite> writeOf(Self self, bool quick)
{
    // The signal goes into lastWrite before the first wait, which makes a chain: of the writes A,
    // B and C, B waits for A and C waits for B.
    const Signal previous = self->lastWrite;
    const Signal mine = InlineOneShot<bool>::make();
    self->lastWrite = mine;
    if (previous) {
        auto waiting = previous->wait();
        co_await waiting;
    }
    const auto writing = writeNow(self, quick);
    const DictationWrite result = co_await writing;
    // Cleared only if no later write has queued behind this one; otherwise a fourth write would
    // find no signal and run beside the third.
    if (self->lastWrite == mine)
        self->lastWrite.reset();
    mine->complete(true);
    co_return result;
}

/// Stops the sitting, waiting for it at most `leavingStopLimit`.
QCoro::Task<> stopForLeaving(Self self)
{
    if (!self->sitting || self->sitting->closed())
        co_return;
    // The sitting's stop and the timer both complete this signal, and the first of them lets the
    // leave go on. After a timeout the stop keeps running detached.
    const Signal stopped = InlineOneShot<bool>::make();
    const std::shared_ptr<TimerSource> timers = self->settings.timers;
    const TimerId late = timers->singleShot(DictationCubit::leavingStopLimit,
                                            [stopped] { stopped->complete(false); });
    detach(completeAfter(self->sitting->stop(), stopped), u"[dictation] stop for leaving"_s);
    auto waiting = stopped->wait();
    co_await waiting;
    timers->cancel(late);
}

/// The stored script's text, or none when the text is blank or unchanged.
DictationExit leaveWithCopy(const Self &self, std::optional<Script> script)
{
    // The copy is taken from the view, not from the script argument, which is passed on as it is.
    const QString text = self->view->text();
    std::optional<QString> copied;
    if (self->state.unsaved(text) && !isDictationBlank(text))
        copied = text;
    return DictationLeftWithCopy{.text = copied, .script = std::move(script)};
}

// Turns the result of a full write into an exit. With leaving set, a blocked or stale write still
// ends the panel, with a copy of the text; without it the panel stays and names the trouble.
QCoro::Task<std::optional<DictationExit>> saveIntoScript(Self self, bool leaving)
{
    if (!self->state.script)
        co_return DictationBack{};
    // Read before the write, which changes it. A first failure keeps the panel open even on
    // leaving; when the next leave fails too, this is true and the panel ends with a copy.
    const bool failedBefore = self->state.writeFailed;
    const auto writing = writeOf(self, false);
    const DictationWrite result = co_await writing;
    if (self->closed)
        co_return std::nullopt;
    switch (result) {
    case DictationWrite::written:
        co_return DictationBack{self->state.script};
    case DictationWrite::unchanged: {
        // Nothing was written, so the store may be ahead of the state in other fields. If it gives
        // no script, the state's own is returned.
        const auto reading = readOrNone(self, *self->scriptId);
        const std::optional<Script> stored = co_await reading;
        if (self->closed)
            co_return std::nullopt;
        co_return DictationBack{stored ? stored : self->state.script};
    }
    case DictationWrite::blocked:
    case DictationWrite::stale:
        if (leaving)
            co_return leaveWithCopy(self, self->state.stale ? self->state.onDisk : std::nullopt);
        co_return DictationStay{DictationTrouble::locked};
    case DictationWrite::failed:
        if (leaving && failedBefore)
            co_return leaveWithCopy(self, std::nullopt);
        co_return DictationStay{DictationTrouble::writeFailed};
    }
    co_return std::nullopt;
}

/// "local-" and the milliseconds, with "-2", "-3"... when another text
/// took that id within the same millisecond; none when the store cannot say.
QCoro::Task<std::optional<QString>> freeNewTextId(Self self, qint64 milliseconds)
{
    const QString base = u"local-"_s + QString::number(milliseconds);
    QString candidate = base;
    // Starts at 2 because the bare id counts as the first.
    for (int next = 2;; ++next) {
        const auto reading = self->repository->getScript(candidate);
        const RepositoryResult<std::optional<Script>> found = co_await reading;
        if (!found)
            co_return std::nullopt;
        if (!*found)
            co_return candidate;
        candidate = base + u'-' + QString::number(next);
    }
}

// Stores the trimmed text as a new local script; a text with nothing left after trimming ends the
// panel without saving.
QCoro::Task<std::optional<DictationExit>> saveNewText(Self self)
{
    const QString text = trimText(self->view->text());
    if (text.isEmpty())
        co_return DictationBack{};
    // One reading of the clock serves both the id and updatedAt.
    const DateTime now = self->settings.wallClock->currentUtc();
    try {
        const auto naming = freeNewTextId(self, now.millisecondsSinceEpoch());
        const std::optional<QString> id = co_await naming;
        if (!id)
            co_return DictationStay{DictationTrouble::saveFailed};
        const Script made(ScriptFields{.id = *id,
                                       .title = {},
                                       .source = ScriptSource::local,
                                       .languageCode = self->view->languageCode(),
                                       .text = text,
                                       .updatedAt = now,
                                       .coverColor = DictationCubit::newTextCoverColor});
        const auto saving = self->repository->saveScript(made);
        const RepositoryResult<void> saved = co_await saving;
        if (!saved)
            co_return DictationStay{DictationTrouble::saveFailed};
        if (self->closed)
            co_return std::nullopt;
        co_return DictationSaved{*id};
    } catch (...) {
        co_return DictationStay{DictationTrouble::saveFailed};
    }
}

/// `stopped`: the leave this save is part of has waited for the sitting
/// already, and leaving waits for it only once.
QCoro::Task<std::optional<DictationExit>> saveOf(Self self, bool leaving, bool stopped = false)
{
    if (!stopped) {
        const auto stopping = stopForLeaving(self);
        co_await stopping;
    }
    if (self->closed)
        co_return std::nullopt;
    // A title is handed to the caller and not stored here; a blank one goes back as none.
    if (self->titleMode && self->scriptId) {
        const QString text = self->view->text();
        co_return DictationTitleBack{isDictationBlank(text) ? std::nullopt : std::optional(text)};
    }
    if (self->scriptId) {
        const auto saving = saveIntoScript(self, leaving);
        co_return co_await saving;
    }
    const auto saving = saveNewText(self);
    co_return co_await saving;
}

// A text with an id is saved without a question. A new one that is not blank is put to the user:
// remove drops it, no answer keeps the panel open, and another answer saves it.
QCoro::Task<std::optional<DictationExit>> leaveOf(Self self)
{
    const auto stopping = stopForLeaving(self);
    co_await stopping;
    if (self->closed)
        co_return std::nullopt;
    if (self->scriptId) {
        const auto saving = saveOf(self, true, true);
        co_return co_await saving;
    }
    if (isDictationBlank(self->view->text()))
        co_return DictationBack{};
    const auto asking = self->view->ask();
    const std::optional<DictationAnswer> answer = co_await asking;
    if (self->closed || !answer)
        co_return std::nullopt;
    if (*answer == DictationAnswer::remove)
        co_return DictationBack{};
    const auto saving = saveOf(self, false, true);
    co_return co_await saving;
}

/// At most one save or leave at a time; `busy` stays set after an exit
/// that ends the panel.
QCoro::Task<std::optional<DictationExit>> once(
    Self self, std::function<QCoro::Task<std::optional<DictationExit>>()> action)
{
    // busy also makes mayListen false, so no new run can begin while the panel is ending.
    if (self->state.busy || self->closed)
        co_return std::nullopt;
    self->change({.busy = true});
    std::optional<DictationExit> result;
    try {
        auto running = action();
        result = co_await running;
    } catch (...) {
        // Cleared before the error goes on, or the panel would refuse every later save and leave.
        if (!self->closed)
            self->change({.busy = false});
        throw;
    }
    if (self->closed)
        co_return result;
    if (!result || std::holds_alternative<DictationStay>(*result))
        self->change({.busy = false});
    co_return result;
}

// Yields none once the script is open in the view, and DictationBack when it is missing, a
// read-only mirror or held elsewhere. The pen is taken before the read and asked about again after
// it, so a holder that appeared meanwhile still ends the load.
QCoro::Task<std::optional<DictationExit>> loadOf(Self self)
{
    if (!self->scriptId)
        co_return std::nullopt;
    if (self->scriptMode())
        holdPen(self);
    const auto reading = readOrNone(self, *self->scriptId);
    const std::optional<Script> found = co_await reading;
    if (self->closed)
        co_return std::nullopt;
    if (found && !found->isReadOnlyMirror() && !heldElsewhere(self)) {
        self->view->open(*found);
        self->change({.loading = false, .script = Replace<Script>::with(*found)});
        co_return std::nullopt;
    }
    // A save or leave already running gives its own exit. Otherwise busy is set here and stays
    // set, since the panel is ending.
    if (self->state.busy)
        co_return std::nullopt;
    self->change({.busy = true});
    co_return DictationBack{};
}

/// Hiding the app stops listening; what was heard is written after the stop.
QCoro::Task<> stopForAway(Self self)
{
    if (self->sitting) {
        const auto stopping = self->sitting->stop();
        co_await stopping;
    }
    if (self->scriptMode() && !self->closed) {
        const auto writing = writeOf(self, true);
        co_await writing;
    }
}

} // namespace

DictationCubit::DictationCubit(DictationPen *pen, ScriptRepository &repository, DictationView &view,
                               std::optional<QString> scriptId, DictationSittingCubit &sitting,
                               bool titleMode, DictationCubitSettings settings, QObject *parent)
    : QObject(parent), d(std::make_shared<Private>())
{
    if (!settings.timers)
        settings.timers = TimerSource::system();
    if (!settings.wallClock)
        settings.wallClock = WallClock::system();
    d->owner = this;
    // A new text has no id that could be held elsewhere, so it gets no pen and the pen functions
    // return at once.
    d->pen = scriptId ? pen : nullptr;
    d->repository = &repository;
    d->view = &view;
    d->sitting = &sitting;
    d->scriptId = std::move(scriptId);
    d->titleMode = titleMode;
    d->settings = std::move(settings);
    // A new text is ready at once; one with an id refuses to listen until load has opened it.
    d->state.loading = d->scriptId.has_value();
}

DictationCubit::~DictationCubit()
{
    close();
}

const DictationState &DictationCubit::state() const
{
    return d->state;
}

bool DictationCubit::closed() const
{
    return d->closed;
}

QCoro::Task<std::optional<DictationExit>> DictationCubit::load()
{
    return loadOf(d);
}

// Handed to the sitting as a question rather than an answer, because a start may wait and must ask
// again afterwards.
bool DictationCubit::mayListen() const
{
    const DictationState &state = d->state;
    return !d->closed && !state.loading && !state.heldBy && !state.stale && !state.busy && !d->away;
}

// True means that the toggle was passed on, not that listening begins. busy and away are left to
// mayListen, which only a start asks, so a toggle that stops a run goes through in spite of them.
bool DictationCubit::toggleListening()
{
    if (d->closed || d->state.loading || heldElsewhere(d) || d->state.stale || !d->sitting)
        return false;
    const std::weak_ptr<Private> weak = d;
    detach(d->sitting->toggle([weak] {
        const Self alive = weak.lock();
        return alive && alive->owner && alive->owner->mayListen();
    }),
           u"[dictation] toggle of the sitting"_s);
    return true;
}

QCoro::Task<DictationWrite> DictationCubit::write(bool quick)
{
    return writeOf(d, quick);
}

QCoro::Task<std::optional<DictationExit>> DictationCubit::save()
{
    const Self self = d;
    return once(self, [self] { return saveOf(self, false); });
}

QCoro::Task<std::optional<DictationExit>> DictationCubit::leave()
{
    const Self self = d;
    return once(self, [self] { return leaveOf(self); });
}

// Whether the panel may go without a call to leave. An earlier write forbids it even when nothing
// is unsaved, because the written script is handed back through the exit of save or leave.
bool DictationCubit::mayPopNow(const QString &fieldText) const
{
    if (d->sitting && d->sitting->hasEngine())
        return false;
    if (d->scriptMode())
        return !d->state.unsaved(fieldText) && !d->state.wrote;
    return isDictationBlank(fieldText);
}

void DictationCubit::appStateChanged(DictationAppState appState)
{
    const bool goesAway = appState == DictationAppState::hidden || appState == DictationAppState::paused;
    if (goesAway)
        d->away = true;
    else if (appState == DictationAppState::resumed)
        d->away = false;
    if (appState == DictationAppState::resumed || appState == DictationAppState::detached)
        return;
    // This write does not wait for the stop below. Words that only the stop brings in are written
    // by stopForAway, queued behind this one.
    if (d->scriptMode())
        detach(writeOf(d, true), u"[dictation] write on leaving the foreground"_s);
    if (goesAway && d->sitting && d->sitting->hasEngine())
        detach(stopForAway(d), u"[dictation] stop when hidden"_s);
}

void DictationCubit::close()
{
    if (d->closed)
        return;
    // Set before the pen is given back, so that whatever this triggers finds the cubit closed.
    d->closed = true;
    givePenBack(d);
}

} // namespace kestrovale
