/*
 * Runs one read of a script: it holds the place, play state, speed and mode, and keeps the follow
 * controller, the hub, the windows and an optional voice drive in step with them. start() ends a
 * running read of another script, then builds the session and makes it the engine's current read.
 * Changes come from local calls, remote commands, the follow controller and the drive; a typical
 * one updates the state, then the controller, then emits changed() and publishes a snapshot. end()
 * reports how far the read got and lets go of the session, after which late callbacks find `ended`
 * set.
 */
#include "kestrovale/read/prompter_session.h"

#include "kestrovale/analytics/desktop_measurement.h"
#include "kestrovale/desktop_engine/read_priority_guard.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/prompter/position_remap.h"
#include "kestrovale/prompter/script_wire.h"
#include "kestrovale/read/prompter_display_store.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace kestrovale {

using namespace Qt::StringLiterals;

namespace {

SnapshotLook snapshotLookOf(const PrompterDisplaySettings &look)
{
    return {.readingMode = enumName(look.readingMode()),
            .highlightLead = look.highlightLead(),
            .readingLineVisible = look.readingLineVisible(),
            .readingLine = look.readingLine(),
            .themeId = look.themeId()};
}

// Any mode other than rirurOzari goes out as autoScroll; onRemoteCommand maps incoming modes back
// by the same rule.
SessionMode sessionModeOf(FollowMode mode)
{
    return mode == FollowMode::rirurOzari ? SessionMode::rirurOzari : SessionMode::autoScroll;
}

/// Where a read that starts at a script paragraph begins: the first word of
/// the non-empty paragraph it names, one past the last word beyond them.
int startWordOf(const Script &script, const PrompterScript &prompterScript, int startParagraph)
{
    // With paragraphs "a b", "" and "c d e", a startParagraph of 2 counts one non-empty paragraph
    // before it and gives word 2, the start of "c d e". A startParagraph of 3 counts two, which is
    // past the last start, and gives 5, the total.
    if (startParagraph < 1)
        return 0;
    const QList<ScriptParagraph> &paragraphs = script.paragraphs();
    int nonEmpty = 0;
    for (int i = 0; i < std::min<qsizetype>(startParagraph, paragraphs.size()); ++i)
        if (!paragraphs[i].text.trimmed().isEmpty())
            ++nonEmpty;
    if (nonEmpty < prompterScript.paragraphStarts().size())
        return prompterScript.paragraphStarts()[nonEmpty];
    return prompterScript.totalWords();
}

} // namespace

struct PrompterSession::Private {
    PrompterSession *q;
    // A weak pointer, since the engine can be destroyed while end() is suspended or before it is
    // called; uses after construction check it first.
    QPointer<AppEngine> engine;
    Script sourceScript;
    QPointer<DesktopConnectivity> connectivity;
    std::function<void(const ReadEndReport &)> onReadReport;
    // Microseconds on the engine's clock; end() subtracts it to get the duration of the read.
    qint64 startedAt = 0;
    QString id;
    std::function<void(double)> onReadEnded;

    PrompterScript script;
    int position = 0;
    // Highest word reached by following or hearing. onFollowWord and heard raise it, while the
    // seek methods and reset write only the position, so going back does not lower the fraction
    // that end() reports.
    int furthestWord = 0;
    bool playing = false;
    double speed = 1.0;
    FollowMode mode = FollowMode::rirurOzari;
    FollowMode initialMode = FollowMode::rirurOzari;
    double fontSize = PrompterPlayback::baseFontSize;
    // Goes up by one on each reset. onRemoteCommand compares the values before and after a command
    // to tell a restart from a plain seek to word 0.
    int resetNonce = 0;
    // Empty until the stored settings load or setLook is called; snapshots carry no look until
    // then.
    std::optional<PrompterDisplaySettings> look;
    bool ledFromEditor = false;
    bool controlsInEditor = false;
    // Not owned: nothing here deletes it. It is called whenever the mode follows the voice, so
    // whoever sets it must set null before the drive goes away.
    ReadVoiceDrive *voiceDrive = nullptr;
    bool ended = false;
    // The subscription to the hub's commands. Whether it is connected also tells hostForWindows if
    // this read is already attached.
    ScopedConnection commands;
    // True when this read started the hosting itself; only then does end() stop it, so a hub that
    // was already hosting is left running.
    bool ownsHosting = false;
    // While set, publish and pushScript send nothing to the hub. Cleared by restore, or when
    // windows get present targets again.
    bool withdrawn = false;
    bool replacing = false;
    // Phase and cause of the latest snapshot built, kept so that a change in the controller or
    // drive is published only when one of them differs.
    SessionPhase publishedPhase = SessionPhase::paused;
    std::optional<QString> publishedCause;
    /// Keeps the read alive until it ends, whoever else holds it.
    std::shared_ptr<PrompterSession> self;

    // Made first, so that a snapshot the voice causes finds the targets.
    std::unique_ptr<ReadWindows> windows;
    std::unique_ptr<ReadVoice> voice;

    // An empty script gives 0 rather than -1, so clampWord has a valid range for it. With 10 words
    // the maximum is 9, and clampWord(12) gives 9.
    int maxWord() const { return std::max(script.totalWords() - 1, 0); }
    int clampWord(int word) const { return std::clamp(word, 0, maxWord()); }
    bool isHosting() const { return connectivity && connectivity->isHosting(); }
    void notify() { Q_EMIT q->changed(); }
    PrompterFollow &follow() const { return voice->follow(); }

    PrompterPlayback playback() const { return {position, playing, speed, fontSize, resetNonce}; }

    void publish()
    {
        if (!isHosting())
            return;
        // Reads both the voice and the windows, so it must not run before the constructor has made
        // them.
        const SessionSnapshot snapshot = desktopSnapshotOf(
            playback(), sourceScript, look ? std::optional(snapshotLookOf(*look)) : std::nullopt,
            sessionModeOf(mode), voice->wirePhase(), windows->presentTargets(), voice->wireCause(), script);
        // Recorded even while withdrawn, so that later comparisons are made against the current
        // state and not against the last snapshot sent.
        publishedPhase = snapshot.phase;
        publishedCause = snapshot.voiceCause;
        if (!withdrawn)
            connectivity->publish(snapshot);
    }

    void pushScript()
    {
        if (isHosting() && !withdrawn)
            connectivity->setScript(desktopScriptOf(sourceScript));
    }

    void attachToHost(bool owns)
    {
        ownsHosting = owns;
        // Drops any earlier subscription first; the new one is made only after the hub has the
        // script and a first snapshot, so no command is handled before then.
        commands = ScopedConnection();
        connectivity->setScript(desktopScriptOf(sourceScript));
        publish();
        commands = QObject::connect(connectivity.data(), &DesktopConnectivity::hostCommand, q,
                                    [this](const SessionCommand &command) { onRemoteCommand(command); });
    }

    void restore()
    {
        if (ended || !withdrawn)
            return;
        // Must be cleared before the two calls below, which send nothing while it is set. The
        // script goes ahead of the snapshot whose position refers to it.
        withdrawn = false;
        pushScript();
        publish();
    }

    /// A read that follows the voice starts only when its drive agrees.
    bool mayStart() const { return mode != FollowMode::rirurOzari || !voiceDrive || voiceDrive->start(); }

    bool voiceElsewhere() const
    {
        return mode == FollowMode::rirurOzari && voiceDrive && voiceDrive->elsewhere();
    }

    /// The follow controller listens only while the read plays and no other
    /// device's voice drives it.
    void syncDrive()
    {
        // Reached after each change to playing, mode or drive. Comparing with isRunning() makes
        // repeated calls harmless: play and pause are called only on a real transition.
        const bool shouldRun = playing && !voiceElsewhere();
        if (shouldRun && !follow().isRunning())
            follow().play();
        else if (!shouldRun && follow().isRunning())
            follow().pause();
    }

    void setMode(FollowMode next)
    {
        if (next == mode)
            return;
        // Set before mayStart and voiceElsewhere, which both read it, and before the controller is
        // told, so that onFollowChanged sees no difference if the controller reports back.
        mode = next;
        // Switching to the voice in the middle of playing needs the drive's consent, just as
        // starting does; a refusal leaves the read paused in the new mode.
        if (playing && mode == FollowMode::rirurOzari && !mayStart())
            playing = false;
        // Pauses the controller before it takes the new mode, so it does not go on running in
        // voice mode while another device's voice drives the read.
        if (voiceElsewhere() && follow().isRunning())
            follow().pause();
        follow().setMode(mode);
        syncDrive();
        notify();
        publish();
    }

    void onRemoteCommand(const SessionCommand &command)
    {
        if (ended)
            return;
        // Handled apart from the rest because PrompterPlayback, which applyCommand works on,
        // carries no mode.
        if (const auto *setModeCommand = std::get_if<SetMode>(&command)) {
            setMode(setModeCommand->mode == SessionMode::rirurOzari ? FollowMode::rirurOzari
                                                                    : FollowMode::autoScroll);
            return;
        }
        const PrompterPlayback before = playback();
        PrompterPlayback after = applyCommand(command, before, script.totalWords(), script);
        // The drive is asked only when the command turns a paused read into a playing one. If it
        // refuses, the other changes in the command still apply.
        if (after.playing && !before.playing && !mayStart())
            after.playing = false;
        position = after.position;
        playing = after.playing;
        speed = after.speed;
        fontSize = after.fontSize;
        resetNonce = after.resetNonce;
        if (before.speed != after.speed)
            follow().setSpeed(after.speed);
        // A restart also changes the position, so the seek is left out when the nonce moved and
        // restart() below does the work alone.
        if (before.resetNonce == after.resetNonce && before.position != after.position)
            follow().seekToWord(after.position, true);
        if (before.resetNonce != after.resetNonce)
            follow().restart();
        if (before.playing != after.playing)
            syncDrive();
        notify();
        publish();
        if (before.position != after.position || before.resetNonce != after.resetNonce)
            moved();
    }

    /// Tells the drive that the reader's place was set by other means than
    /// the voice, so a device that listens follows to the new place.
    void moved(bool sameWord = false)
    {
        if (mode == FollowMode::rirurOzari && voiceDrive)
            voiceDrive->moved(sameWord);
    }

    void onFollowChanged()
    {
        // The controller may change mode by itself; its mode then wins and is copied here without
        // calling setMode, which would send it back.
        const bool modeChanged = follow().mode() != mode;
        if (modeChanged)
            mode = follow().mode();
        notify();
        // Local listeners hear of each controller change, but the hub gets a snapshot only when
        // mode, phase or cause differ from what was last published.
        if (modeChanged || voice->wirePhase() != publishedPhase || voice->wireCause() != publishedCause)
            publish();
    }

    void onFollowWord(int word)
    {
        if (ended)
            return;
        // Clamped because the reported word may lie outside the script. The controller is not
        // told, since the word came from it.
        position = clampWord(word);
        furthestWord = std::max(furthestWord, position);
        notify();
        publish();
    }

    void onFollowReachedEnd()
    {
        if (ended)
            return;
        playing = false;
        notify();
        publish();
    }

    /// Makes sure the hub hosts the read's show and gives its port; none when
    /// there is no hub or no port, or the read ended meanwhile.
    QCoro::Task<std::optional<HostedShow>> hostForWindows()
    {
        if (!connectivity || ended)
            co_return std::nullopt;
        if (!connectivity->isHosting()) {
            const auto starting = connectivity->startHosting();
            co_await starting;
            // Both can change during the wait: the read may have ended or the hub may have been
            // destroyed, so the check above is made again.
            if (ended || !connectivity)
                co_return std::nullopt;
            attachToHost(true);
        } else if (!commands.connected()) {
            // The hub was already hosting for someone else, so this read joins it without taking
            // on the duty to stop it.
            attachToHost(false);
        }
        // Hosting a show for a window undoes an earlier withdrawal.
        restore();
        const std::optional<int> port = connectivity->hostPort();
        if (!port)
            co_return std::nullopt;
        co_return HostedShow{.port = *port, .secret = connectivity->hostSecret()};
    }

    void onTargetsChanged()
    {
        if (ended)
            return;
        // Presenting to someone again cancels a withdrawal. With no targets the read stays
        // withdrawn, and publish only records the state.
        if (withdrawn && !windows->presentTargets().isEmpty()) {
            withdrawn = false;
            pushScript();
        }
        publish();
    }
};

PrompterSession::PrompterSession(AppEngine &engine, Script script, PrompterReadServices services,
                                 PrompterStartOptions options)
    : d(std::make_unique<Private>(Private{.q = this, .engine = &engine, .sourceScript = std::move(script)}))
{
    d->connectivity = services.connectivity;
    d->onReadReport = std::move(services.onReadReport);
    d->onReadEnded = std::move(options.onReadEnded);
    d->startedAt = engine.clock().nowMicroseconds();
    // For a script "abc" and sequence number 7 this gives "prompter:abc:7", so two reads of one
    // script have different ids. ReadPriorityGuard gets the same id at the beginning and at the
    // end.
    d->id = u"prompter:"_s + d->sourceScript.id() + u':' + QString::number(engine.scope().nextReadSequence());

    d->script = PrompterScript::of(d->sourceScript);
    d->mode = options.initialMode;
    d->initialMode = options.initialMode;
    d->playing = !options.startPaused;
    // Text, mode, play state and position are set before the windows and the voice are made, since
    // both receive this session.
    d->position = startWordOf(d->sourceScript, d->script, options.startParagraph);

    d->windows.reset(new ReadWindows(*this, engine, services.windows, std::move(options.presentTargets),
                                     {.hostShow = [this] { return d->hostForWindows(); },
                                      .targetsChanged = [this] { d->onTargetsChanged(); }}));
    d->voice.reset(new ReadVoice(*this, engine, services, options,
                                 {.onWord = [this](int word) { d->onFollowWord(word); },
                                  .onReachedEnd = [this] { d->onFollowReachedEnd(); },
                                  .onFollowChanged = [this] { d->onFollowChanged(); },
                                  .notify = [this] { d->notify(); }}));
    // No drive can be set yet, so there is nobody to ask for consent and the controller is started
    // directly.
    if (d->playing)
        d->follow().play();
    // Comes after the voice and windows exist, because attaching publishes a snapshot that reads
    // both.
    if (d->isHosting())
        d->attachToHost(false);
    ReadPriorityGuard::begin(engine, d->id);
}

PrompterSession::~PrompterSession()
{
    // The voice's callbacks reach the rest of the read: it goes first.
    d->voice.reset();
}

QCoro::Task<std::shared_ptr<PrompterSession>> PrompterSession::start(AppEngine &engine, Script script,
                                                                     PrompterReadServices services,
                                                                     PrompterStartOptions options)
{
    ServiceLocator &registered = engine.services();
    if (!options.analytics)
        options.analytics = registered.find<Analytics>();
    // A callback given by the caller takes the place of this one; otherwise the fraction goes to
    // whichever of the two registered services exist.
    if (!options.onReadEnded) {
        auto measurement = registered.find<DesktopMeasurement>();
        auto crashConsent = registered.find<DesktopCrashConsent>();
        if (measurement || crashConsent)
            options.onReadEnded = [measurement, crashConsent](double fraction) {
                if (measurement)
                    measurement->noteReadEnded(fraction);
                if (crashConsent)
                    crashConsent->noteReadEnded(fraction);
            };
    }
    const QPointer<AppEngine> alive(&engine);
    // A loop, because another read may have become current while the previous one was ending.
    while (PrompterSession *running = current(engine)) {
        if (running->ended())
            break;
        const std::shared_ptr<PrompterSession> keep = running->shared_from_this();
        // Asking for the script already being read keeps that read and its place; only the present
        // targets are taken from the new options.
        if (running->sourceScript().id() == script.id()) {
            running->windows().setPresentTargets(options.presentTargets);
            co_return keep;
        }
        const auto ending = running->end();
        co_await ending;
        // The engine may have been destroyed during the wait. Callers must expect a null session
        // in that case.
        if (!alive)
            co_return std::shared_ptr<PrompterSession>();
    }
    std::shared_ptr<PrompterSession> session(new PrompterSession(engine, std::move(script),
                                                                 std::move(services), std::move(options)));
    // A deliberate cycle: the session owns itself until end() moves this pointer out. A started
    // read that is never ended is therefore not freed.
    session->d->self = session;
    engine.scope().setCurrentRead(session.get());

    const QPointer<PrompterSession> weak(session.get());
    // Captures nothing and takes its values as parameters, which are copied into the coroutine's
    // frame; captures would dangle once this function returned and the lambda was gone. The weak
    // pointer lets the read go while settings load, and a look set meanwhile is kept.
    const auto seedLook = [](PrompterDisplayStore store,
                             QPointer<PrompterSession> read) -> QCoro::Task<void> {
        const auto loading = store.load();
        const PrompterDisplaySettings settings = co_await loading;
        if (read && !read->ended() && !read->look())
            read->setLook(settings);
    };
    detach(seedLook(PrompterDisplayStore(&engine), weak), QStringLiteral("PrompterSession.seedLook"));
    co_return session;
}

PrompterSession *PrompterSession::current(const AppEngine &engine)
{
    // Null both when there is no current read and when the current one is not a PrompterSession.
    return qobject_cast<PrompterSession *>(engine.scope().currentRead());
}

bool PrompterSession::isScriptBeingRead(const AppEngine &engine, const QString &scriptId)
{
    const PrompterSession *read = current(engine);
    return read && !read->ended() && read->sourceScript().id() == scriptId;
}

QCoro::Task<void> PrompterSession::end()
{
    if (d->ended)
        co_return;
    // Holds the session through the waits below, even if every other owner lets go.
    const std::shared_ptr<PrompterSession> keep = shared_from_this();
    if (d->engine)
        ReadPriorityGuard::end(*d->engine, d->id);
    // Members hear that nothing is presented any more.
    d->windows->setPresentTargets({});
    // Must precede setting `ended`, because withdraw does nothing on an ended read.
    withdraw();
    // Set before the first wait, so a second call to end() returns at once and late callbacks are
    // ignored. Clearing the current read in the same stretch lets start() go on to the next one.
    d->ended = true;
    if (d->engine && d->engine->scope().currentRead() == this)
        d->engine->scope().setCurrentRead(nullptr);
    if (d->script.totalWords() > 1) {
        // Word indices start at 0, hence the one added: with 49 as the furthest of 200 words the
        // fraction is 50 / 200 = 0.25. Scripts of one word or none are not reported.
        const double fraction = double(d->furthestWord + 1) / double(d->script.totalWords());
        if (d->onReadEnded)
            d->onReadEnded(fraction);
        if (d->onReadReport) {
            // Without an engine there is no clock, and the duration comes out as zero.
            const qint64 now = d->engine ? d->engine->clock().nowMicroseconds() : d->startedAt;
            d->onReadReport({.duration = std::chrono::microseconds(now - d->startedAt),
                             .hadVoiceTrouble = d->voice->hadTrouble(),
                             .fraction = fraction});
        }
    }
    d->windows->stopWatching();
    d->voice->end();
    d->commands = ScopedConnection();
    if (d->ownsHosting && d->connectivity) {
        const auto stopping = d->connectivity->stopHosting();
        co_await stopping;
        d->ownsHosting = false;
    }
    const auto closing = d->windows->closeAll();
    co_await closing;
    // Let go of the read on a later turn, never inside its own call.
    QTimer::singleShot(0, [self = std::move(d->self)] {});
}

void PrompterSession::withdraw()
{
    if (d->ended || d->withdrawn)
        return;
    // Set even when nothing is hosted, so hosting that begins later does not publish until restore
    // or new targets clear it.
    d->withdrawn = true;
    if (d->isHosting())
        d->connectivity->withdrawScript();
}

void PrompterSession::seekTo(int word)
{
    if (d->ended)
        return;
    d->position = d->clampWord(word);
    d->follow().seekToWord(d->position, true);
    d->notify();
    d->publish();
    d->moved();
}

void PrompterSession::seekWords(int delta)
{
    // A relative seek counts from the current position and stops at either end: from word 3, a
    // delta of -10 lands on 0.
    if (d->ended)
        return;
    d->position = d->clampWord(d->position + delta);
    d->follow().seekToWord(d->position, false);
    d->notify();
    d->publish();
    d->moved();
}

bool PrompterSession::stepBlock(int direction)
{
    if (d->ended || direction == 0 || d->script.paragraphs().isEmpty())
        return false;
    // Only the sign of direction counts. With paragraphs starting at 0, 12 and 30 and the place at
    // 15, forward goes to 30 and back goes to 0, not to 12, the start of the current paragraph.
    // Past either end nothing moves and false is returned.
    const int target = blockAt(d->position) + (direction < 0 ? -1 : 1);
    if (target < 0 || target >= blockCount())
        return false;
    seekTo(firstWordOfBlock(target));
    return true;
}

void PrompterSession::toTop()
{
    if (!d->ended)
        seekTo(0);
}

void PrompterSession::reset()
{
    if (d->ended)
        return;
    d->position = 0;
    // Marks a restart even when the place was already 0, where the position alone would show no
    // change.
    ++d->resetNonce;
    d->voice->restarted();
    d->follow().restart();
    d->notify();
    d->publish();
    d->moved();
}

int PrompterSession::blockAt(int word) const
{
    const QList<int> &starts = d->script.paragraphStarts();
    if (starts.isEmpty())
        return 0;
    // Finds the first start beyond the word and steps back one. With starts 0, 12 and 30, word 12
    // gives block 1 and word 11 gives block 0; a word before the first start gives 0.
    const auto after = std::upper_bound(starts.begin(), starts.end(), word);
    return after == starts.begin() ? 0 : int(std::distance(starts.begin(), after) - 1);
}

int PrompterSession::firstWordOfBlock(int index) const
{
    const QList<int> &starts = d->script.paragraphStarts();
    if (starts.isEmpty())
        return 0;
    // An index out of range is taken to the nearest block; an empty script gives 0 above.
    return starts[std::clamp<qsizetype>(index, 0, starts.size() - 1)];
}

int PrompterSession::blockCount() const
{
    return int(d->script.paragraphs().size());
}

void PrompterSession::togglePlay()
{
    if (d->ended)
        return;
    // Only starting needs consent, pausing does not. A refused start leaves the state as it was,
    // so changed() is emitted but no snapshot is published.
    if (!d->playing && !d->mayStart()) {
        d->notify();
        return;
    }
    d->playing = !d->playing;
    d->syncDrive();
    d->notify();
    d->publish();
}

void PrompterSession::ensurePlaying()
{
    if (!d->ended && !d->playing)
        togglePlay();
}

void PrompterSession::pauseForVoice()
{
    if (d->ended || !d->playing)
        return;
    d->playing = false;
    d->syncDrive();
    d->notify();
    d->publish();
}

void PrompterSession::changeSpeed(double delta)
{
    if (d->ended)
        return;
    // The controller and the hub both get the clamped value, so a step beyond a limit leaves them
    // in agreement.
    d->speed = std::clamp(d->speed + delta, PrompterPlayback::minSpeed, PrompterPlayback::maxSpeed);
    d->follow().setSpeed(d->speed);
    d->notify();
    d->publish();
}

void PrompterSession::toggleMode()
{
    if (!d->ended)
        d->setMode(d->mode == FollowMode::rirurOzari ? FollowMode::autoScroll : FollowMode::rirurOzari);
}

// Takes a word from outside the follow controller. Unlike a seek it tells neither the controller
// nor the drive, since the place was set by the voice and moved() is for other means; it also
// counts towards furthestWord. Ignored while paused.
void PrompterSession::heard(int word)
{
    if (d->ended || !d->playing)
        return;
    const int p = d->clampWord(word);
    if (p == d->position)
        return;
    d->position = p;
    d->furthestWord = std::max(d->furthestWord, p);
    d->notify();
    d->publish();
}

void PrompterSession::beginScrub()
{
    if (!d->ended)
        d->follow().beginScrub();
}

bool PrompterSession::replaceScript(const Script &script)
{
    if (d->ended || d->replacing)
        return false;
    // Equal hashes mean the text to read is treated as unchanged: if only versions or block ids
    // differ, the source is swapped and sent on while place and controller stay as they are.
    if (desktopScriptHashOf(script) == desktopScriptHashOf(d->sourceScript)) {
        if (script.versions() == d->sourceScript.versions()
            && script.blockIds() == d->sourceScript.blockIds())
            return false;
        d->sourceScript = script;
        d->pushScript();
        d->notify();
        return true;
    }
    // Refuses a nested call made by a listener or callback during the replacement. The guard below
    // clears the flag on every way out, exceptions included.
    d->replacing = true;
    struct ClearOnExit {
        bool &flag;
        ~ClearOnExit() { flag = false; }
    } clear{d->replacing};
    // Everything the new text gives is worked out before any of it is kept,
    // so a failure on the way leaves the read as it was.
    PrompterScript next = PrompterScript::of(script);
    // Needs the old text, so it runs before that is overwritten. The clamp covers a shorter text:
    // a remapped word 52 in a script of 40 words becomes 39.
    const int nextPosition = std::clamp(remapWordPosition(d->script, next, d->position), 0,
                                        std::max(next.totalWords() - 1, 0));
    d->script = std::move(next);
    d->position = nextPosition;
    d->sourceScript = script;
    // Called once the new source script is in place, and before the controller gets the new text.
    d->voice->readLanguages();
    d->follow().replaceScript(d->script, d->position);
    // The hub gets the text before the snapshot, whose position counts words in the new script.
    d->pushScript();
    d->publish();
    d->notify();
    // True says that the reader is still at the same word although its index may have changed.
    d->moved(true);
    return true;
}

void PrompterSession::setLook(const PrompterDisplaySettings &look)
{
    // An unset look equals no settings, so the first call always goes through.
    if (d->ended || d->look == look)
        return;
    d->look = look;
    d->publish();
}

void PrompterSession::setLedFromEditor(bool)
{
    if (d->ended || d->ledFromEditor)
        return;
    d->ledFromEditor = true;
    d->notify();
}

void PrompterSession::setVoiceDrive(ReadVoiceDrive *drive)
{
    if (drive == d->voiceDrive)
        return;
    d->voiceDrive = drive;
    // The new drive may have its voice on another device, or the old one may have, so whether the
    // controller should run is worked out again.
    if (!d->ended)
        d->syncDrive();
}

void PrompterSession::voiceDriveChanged()
{
    if (d->ended)
        return;
    d->syncDrive();
    d->notify();
    // Only a changed cause is worth a new snapshot here; local listeners have been told already.
    if (d->voice->wireCause() != d->publishedCause)
        d->publish();
}

void PrompterSession::setControlsInEditor(bool)
{
    if (d->ended || d->controlsInEditor)
        return;
    d->controlsInEditor = true;
    d->notify();
}

const QString &PrompterSession::id() const
{
    return d->id;
}
const Script &PrompterSession::sourceScript() const
{
    return d->sourceScript;
}
const PrompterScript &PrompterSession::script() const
{
    return d->script;
}
int PrompterSession::position() const
{
    return d->position;
}
int PrompterSession::furthestWord() const
{
    return d->furthestWord;
}
PrompterPlayback PrompterSession::playback() const
{
    return d->playback();
}
bool PrompterSession::playing() const
{
    return d->playing;
}
double PrompterSession::speed() const
{
    return d->speed;
}
FollowMode PrompterSession::mode() const
{
    return d->mode;
}
FollowMode PrompterSession::initialMode() const
{
    return d->initialMode;
}
double PrompterSession::fontSize() const
{
    return d->fontSize;
}
int PrompterSession::resetNonce() const
{
    return d->resetNonce;
}
const std::optional<PrompterDisplaySettings> &PrompterSession::look() const
{
    return d->look;
}
bool PrompterSession::ledFromEditor() const
{
    return d->ledFromEditor;
}
bool PrompterSession::controlsInEditor() const
{
    return d->controlsInEditor;
}
ReadVoiceDrive *PrompterSession::voiceDrive() const
{
    return d->voiceDrive;
}
bool PrompterSession::voiceElsewhere() const
{
    return d->voiceElsewhere();
}
bool PrompterSession::ended() const
{
    return d->ended;
}
bool PrompterSession::withdrawn() const
{
    return d->withdrawn;
}
bool PrompterSession::isHosting() const
{
    return d->isHosting();
}
ReadWindows &PrompterSession::windows() const
{
    return *d->windows;
}
ReadVoice &PrompterSession::voice() const
{
    return *d->voice;
}

bool PrompterSession::drivenFromEditor() const
{
    return d->windows->hasDetachedWindow() || d->ledFromEditor || d->controlsInEditor;
}

} // namespace kestrovale
