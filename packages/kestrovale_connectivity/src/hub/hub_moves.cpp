// Texts moving between this computer and its linked devices: reaching a
// device first, giving and taking through one mover, copying, and the desk
// that answers the moves linked members ask of this computer.
#include "kestrovale/connectivity/hub_texts.h"
#include "kestrovale/data/script_json.h"
#include "kestrovale/data/script_repository.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/session/services/edit_lease_registry.h"
#include "connectivity_log.h"
#include "hub_state.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// How often reach looks for the channel: within one second that makes about ten looks.
constexpr std::chrono::milliseconds reachPoll{100};
constexpr std::chrono::milliseconds movesPoll{50};
// How long a device may take to say that it moves texts. At one look every 50 ms that is about 40
// pauses.
constexpr std::chrono::milliseconds movesPatience{2'000};

void logMove(const QString &line)
{
    qCDebug(connectivityLog).noquote() << u"[move] "_s + line;
}

} // namespace

// Made at the first ask. takeMoveAnswer relies on this: as long as there is no caller, nothing was
// asked and no answer is due.
TextMoveCaller &ConnectivityHub::State::textMoveCaller()
{
    if (!moveCaller)
        moveCaller = std::make_unique<TextMoveCaller>(settings.timers);
    return *moveCaller;
}

// Built once, at first use. Its callbacks may run after a wait, when the hub is already gone, so
// each tests the flag before it uses `this` and answers with false or an empty reply.
TextMover &ConnectivityHub::State::textMover()
{
    if (mover)
        return *mover;
    const std::shared_ptr<bool> living = alive;
    mover = std::make_unique<TextMover>(TextMoverSettings{
        .reach = [this, living](QString key, std::chrono::microseconds within) -> QCoro::Task<bool> {
            if (!*living)
                co_return false;
            // Cut down to whole milliseconds: 1500 microseconds become 1 ms.
            auto reaching = q->reach(std::move(key),
                                     std::chrono::duration_cast<std::chrono::milliseconds>(within));
            co_return co_await reaching;
        },
        .ask = [this, living](QString key, TextMoveAsk ask) -> QCoro::Task<TextMoveReply> {
            if (!*living)
                co_return TextMoveReply{};
            auto asking = askMove(std::move(key), std::move(ask));
            co_return co_await asking;
        },
        .log = logMove,
        .clock = settings.clock,
    });
    return *mover;
}

QCoro::Task<TextMoveReply> ConnectivityHub::State::askMove(QString key, TextMoveAsk ask)
{
    const auto found = channels.find(key);
    if (found == channels.end())
        co_return TextMoveReply{};
    // Held weakly, so that an ask still waiting does not keep a dropped channel alive. If the
    // channel is gone when a message is due, the message is not sent.
    const std::weak_ptr<MemberChannel> channel = found->second;
    const std::shared_ptr<bool> living = alive;
    const QString request = ask.req;
    // Noted before the ask goes out, because takeMoveAnswer lets an answer through only when its
    // request is listed here for that device.
    moveAsks.insert(request, key);
    auto asking = textMoveCaller().ask(
        key,
        [channel](const SessionMessage &message) {
            if (const std::shared_ptr<MemberChannel> open = channel.lock())
                open->send(message);
        },
        ask);
    const TextMoveReply reply = co_await asking;
    // From here a late answer to this request no longer matches and is dropped.
    if (*living)
        moveAsks.remove(request);
    co_return reply;
}

void ConnectivityHub::State::takeMoveAnswer(const QString &key, const TextMoveAnswer &answer)
{
    // Only the device asked may answer: a verdict from anyone else could
    // make a give delete a text that never arrived.
    if (!moveCaller || moveAsks.value(answer.req) != key)
        return;
    moveCaller->handle(answer);
}

// Answers the asks of linked devices. Once the hub is gone a given text is not taken and a release
// is refused, so no asker is told of a move that did not happen here.
TextMoveDesk &ConnectivityHub::State::textMoveDesk()
{
    if (moveDesk)
        return *moveDesk;
    const std::shared_ptr<bool> living = alive;
    moveDesk = std::make_unique<TextMoveDesk>(TextMoveDeskSettings{
        .give = [this, living](QString key, QString json) -> QCoro::Task<std::optional<TextMoveKept>> {
            if (!*living)
                co_return std::nullopt;
            auto keeping = textGiven(std::move(key), std::move(json));
            co_return co_await keeping;
        },
        .release = [this, living](QString key, QString id, qint64 rev) -> QCoro::Task<TextMoveVerdict> {
            if (!*living)
                co_return TextMoveVerdict::refused;
            auto releasing = releaseAsked(std::move(key), std::move(id), rev);
            co_return co_await releasing;
        },
        .remembered = 128,
    });
    return *moveDesk;
}

void ConnectivityHub::State::answerMove(const std::shared_ptr<MemberChannel> &channel, const TextMoveAsk &ask)
{
    const QString key = channel->key();
    const std::weak_ptr<MemberChannel> askedOn = channel;
    textMoveDesk().handle(key, ask, [this, living = alive, key, askedOn](const TextMoveAnswer &answer) {
        // The device may be back on a new connection by now.
        std::shared_ptr<MemberChannel> through = askedOn.lock();
        // The channel the device has now goes first. The one it asked on serves only when the map
        // has none or the hub is gone; if that one is gone too, the answer is dropped.
        if (*living) {
            const auto now = channels.find(key);
            if (now != channels.end())
                through = now->second;
        }
        if (through)
            through->send(answer);
    });
}

QCoro::Task<std::optional<TextMoveKept>> ConnectivityHub::State::textGiven(QString key, QString json)
{
    if (!exchangesWith(key))
        co_return std::nullopt;
    const std::shared_ptr<bool> living = alive;
    auto importing = importText(std::move(json));
    const std::optional<Script> kept = co_await importing;
    // A text counts as kept only if the import worked and the hub is still there; the giver is
    // told of a kept text only in that case.
    if (!kept || !*living)
        co_return std::nullopt;
    logMove(u"kept a text given by "_s + key + u" as "_s + kept->id());
    co_return TextMoveKept{.id = kept->id(), .rev = kept->rev()};
}

// Decides whether a text may leave for the device and deletes it here if so. Released is answered
// only after the deletion succeeded; with any other verdict nothing was deleted by a successful
// call.
QCoro::Task<TextMoveVerdict> ConnectivityHub::State::releaseAsked(QString key, QString id, qint64 rev)
{
    if (!exchangesWith(key))
        co_return TextMoveVerdict::refused;
    const std::shared_ptr<bool> living = alive;
    const std::shared_ptr<ScriptRepository> repository = settings.scripts;
    // Captures by reference, which holds because the lambda and all it uses live in this frame,
    // and the frame waits for its task below. It is a lambda so that each verdict passes through
    // the one log line.
    const auto decide = [&]() -> QCoro::Task<TextMoveVerdict> {
        if (!repository)
            co_return TextMoveVerdict::missing;
        auto reading = repository->getScript(id);
        const RepositoryResult<std::optional<Script>> stored = co_await reading;
        if (!stored.ok())
            co_return TextMoveVerdict::refused;
        if (!*stored)
            co_return TextMoveVerdict::missing;
        // Linked files and cloud mirrors never move.
        if ((*stored)->source() != ScriptSource::local)
            co_return TextMoveVerdict::refused;
        // The device names the revision it has seen. If it asks for 4 and 5 is stored, the answer
        // is changed and the newer text stays.
        if ((*stored)->rev() != rev)
            co_return TextMoveVerdict::changed;
        // Tested again after the read, since penRegistry belongs to this state.
        if (!*living)
            co_return TextMoveVerdict::refused;
        // The last check before the deletion, with no wait in between, so on the event loop nobody
        // can start editing after this look and before the deletion is begun.
        if (penRegistry()->currentEditors().contains(id))
            co_return TextMoveVerdict::held;
        auto deleting = repository->deleteScript(id);
        const RepositoryResult<void> deleted = co_await deleting;
        co_return deleted.ok() ? TextMoveVerdict::released : TextMoveVerdict::refused;
    };
    auto deciding = decide();
    const TextMoveVerdict verdict = co_await deciding;
    logMove(key + u" asked to take "_s + id + u"@"_s + QString::number(rev) + u": "_s + enumName(verdict));
    co_return verdict;
}

// Both a missing repository and a failed import give nullopt; the reason for the failure is not
// passed on.
QCoro::Task<std::optional<Script>> ConnectivityHub::State::importText(QString json)
{
    const std::shared_ptr<ScriptRepository> repository = settings.scripts;
    if (!repository)
        co_return std::nullopt;
    auto importing = repository->importScriptJson(std::move(json));
    RepositoryResult<Script> imported = co_await importing;
    if (!imported.ok())
        co_return std::nullopt;
    co_return std::move(imported).value();
}

QCoro::Task<bool> ConnectivityHub::State::saidItMoves(QString key)
{
    const std::shared_ptr<bool> living = alive;
    const std::shared_ptr<TimerSource> timers = settings.timers;
    const qint64 deadline = nowMs() + movesPatience.count();
    // The set is looked at before the deadline, so a device that spoke just in time still counts.
    // If it speaks after 120 ms, the look at about 150 ms finds it.
    while (*living && !movesTexts.contains(key)) {
        if (nowMs() >= deadline)
            co_return false;
        co_await delay(*timers, movesPoll);
    }
    // False as well when the hub went away during the wait.
    co_return *living;
}

// Both are needed: this computer exchanges with the device, and the device has said that it moves
// texts.
bool ConnectivityHub::movesTextsWith(const QString &deviceKey) const
{
    return d->exchangesWith(deviceKey) && d->movesTexts.contains(deviceKey);
}

// True once the device has a channel, at once if it has one already. False means that the time ran
// out or that the hub went away.
QCoro::Task<bool> ConnectivityHub::reach(QString deviceKey, std::chrono::milliseconds within)
{
    if (d->channels.contains(deviceKey))
        co_return true;
    qCDebug(connectivityLog).noquote() << u"[reach] "_s + deviceKey + u": calling"_s;
    // Nobody waits for this call's result: the loop below watches for the channel itself, which
    // may also come up by another way. The reconnect is not called off when the time is over.
    detach(reconnect(deviceKey), u"reach reconnect"_s);
    const std::shared_ptr<bool> living = d->alive;
    const std::shared_ptr<TimerSource> timers = d->settings.timers;
    const std::shared_ptr<MonotonicClock> clock = d->settings.clock;
    const qint64 deadline = clock->nowMicroseconds() + std::chrono::microseconds(within).count();
    while (*living) {
        if (d->channels.contains(deviceKey)) {
            qCDebug(connectivityLog).noquote() << u"[reach] "_s + deviceKey + u": up"_s;
            co_return true;
        }
        // Comes after the look at the channels, so there is at least one look even when `within`
        // is zero.
        if (clock->nowMicroseconds() >= deadline)
            break;
        co_await delay(*timers, reachPoll);
    }
    if (*living)
        qCDebug(connectivityLog).noquote() << u"[reach] "_s + deviceKey + u": not reached"_s;
    co_return false;
}

QCoro::Task<TextMoveOutcome> ConnectivityHub::giveText(QString deviceKey, Script script)
{
    // Nobody, here or on a member, may be editing a text that leaves.
    const std::shared_ptr<ScriptRepository> repository = d->settings.scripts;
    if (!repository || script.source() != ScriptSource::local || !d->exchangesWith(deviceKey)
        || d->penRegistry()->currentEditors().contains(script.id()))
        co_return TextMoveOutcome::refused;
    const std::shared_ptr<bool> living = d->alive;
    // The checks above come first, so no device is called for a text that may not leave.
    auto reaching = reach(deviceKey);
    if (!co_await reaching)
        co_return TextMoveOutcome::unreachable;
    if (!*living)
        co_return TextMoveOutcome::refused;
    // A channel that has just come up may not have heard yet what the device can do, so this waits
    // a moment for it to say so.
    auto hearing = d->saidItMoves(deviceKey);
    if (!co_await hearing || !*living)
        co_return TextMoveOutcome::refused;
    const QString id = script.id();
    // The mover gets functions instead of the script, and they hold the repository but not the
    // hub. The text is read from the library when the mover asks for it, so the revision and the
    // JSON belong to what is stored then, not to the `script` passed in.
    auto giving = d->textMover().give(
        deviceKey,
        [repository, id]() -> QCoro::Task<std::optional<LibraryEntry>> {
            auto reading = repository->getScript(id);
            const RepositoryResult<std::optional<Script>> stored = co_await reading;
            // A text that was deleted in the meantime, or cannot be read, leaves nothing to give.
            if (!stored.ok() || !*stored)
                co_return std::nullopt;
            co_return LibraryEntry{.id = id, .rev = (*stored)->rev(), .json = ScriptJson::encode(**stored)};
        },
        [repository](QString scriptId) -> QCoro::Task<> {
            auto deleting = repository->deleteScript(std::move(scriptId));
            co_await deleting;
        });
    co_return co_await giving;
}

QCoro::Task<TakenText> ConnectivityHub::takeText(QString deviceKey, Script script)
{
    const std::shared_ptr<ScriptRepository> repository = d->settings.scripts;
    if (!repository || !d->exchangesWith(deviceKey))
        co_return TakenText{};
    // The draft waits to go home to the device's text; taken away, that
    // text would leave the draft nowhere to settle.
    if (d->texts && d->texts->draftOf(deviceKey, script.id()))
        co_return TakenText{};
    const std::shared_ptr<bool> living = d->alive;
    auto reaching = reach(deviceKey);
    // Reported apart from the refusals, so a caller can tell a device that did not come up from a
    // text that may not be taken.
    if (!co_await reaching)
        co_return TakenText{.outcome = TextMoveOutcome::unreachable};
    if (!*living)
        co_return TakenText{};
    auto hearing = d->saidItMoves(deviceKey);
    if (!co_await hearing || !*living)
        co_return TakenText{};
    // The device's freshest copy: the last of its library with that id.
    for (const Script &listed : d->scriptsOf(deviceKey)) {
        // No break, since a later match replaces an earlier one. If the library lists no such
        // text, the script passed in is used as it is.
        if (listed.id() == script.id())
            script = listed;
    }
    // The revision and the JSON come from the same copy. The device compares that revision with
    // its own, so it lets go only of the version that is kept here.
    auto taking = d->textMover().take(
        deviceKey, script.id(), script.rev(), ScriptJson::encode(script),
        [living, this](QString json) -> QCoro::Task<std::optional<QString>> {
            if (!*living)
                co_return std::nullopt;
            auto importing = d->importText(std::move(json));
            const std::optional<Script> kept = co_await importing;
            co_return kept ? std::optional<QString>(kept->id()) : std::nullopt;
        },
        [repository](QString scriptId) -> QCoro::Task<> {
            auto deleting = repository->deleteScript(std::move(scriptId));
            co_await deleting;
        });
    const TextTakeResult taken = co_await taking;
    TakenText result{.outcome = taken.outcome};
    // The text is read back from the library, so the caller gets it as stored, under its local id.
    // If that read fails, the outcome still stands and the script stays empty.
    if (taken.localId) {
        auto reading = repository->getScript(*taken.localId);
        const RepositoryResult<std::optional<Script>> stored = co_await reading;
        if (stored.ok())
            result.script = *stored;
    }
    co_return result;
}

// Imports a copy and leaves the original where it is, so neither the device nor an open editor is
// asked. Empty when the library takes no imports or the import failed.
QCoro::Task<std::optional<Script>> ConnectivityHub::copyToLibrary(Script script)
{
    auto importing = d->importText(ScriptJson::encode(script));
    co_return co_await importing;
}

} // namespace kestrovale
