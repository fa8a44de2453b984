/*
 * Decides whose microphone leads a voice-following read, this computer's or a linked device's, and
 * keeps that device in step with the read. User choices, hub reports, candidate changes and the
 * read's own changes come in here; orders go out through the hub, and the bound read is moved,
 * paused or told that something changed. source() is worked out afresh from the stored choice and
 * the reports, while activeSource is what start() last settled on, so the two can differ until the
 * next start(). bind() has to come before start() for an order to be sent, and dispose() unbinds
 * the read and drops the subscriptions.
 */
#include "kestrovale/voice_source/editor_voice_source.h"

#include "kestrovale/engine/detach.h"
#include "kestrovale/prompter/script_wire.h"
#include "kestrovale/read/prompter_follow_controller.h"
#include "kestrovale/voice_settings/desktop_voice_microphones.h"

#include <QHash>
#include <QPointer>

#include <algorithm>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// An empty source counts as no device, so activeSource can be passed in unchecked.
bool isDevice(const std::optional<QString> &source)
{
    return source && *source != EditorVoiceSource::thisDevice;
}

} // namespace

struct EditorVoiceSource::Private {
    EditorVoiceSource *q;
    EditorVoiceSourceSettings settings;

    // Not owned: the pointer turns null when the read is destroyed, so it is checked before use.
    QPointer<EditorVoiceRead> session;
    ScopedConnection sessionChanges;
    // The mode at the last change, kept so that onSessionChanged() can tell entering voice from
    // leaving it.
    FollowMode mode = FollowMode::autoScroll;
    std::optional<QString> activeSource;
    // Set once a device's progress has been accepted. The next order then starts after the current
    // word instead of on it.
    bool progressSeen = false;
    // Stays set after a loss or a failed start until it is dismissed, or until the next start(),
    // choose() or bind() clears it.
    std::optional<QString> troubleSource;
    std::optional<VoiceCause> troubleCause;
    bool fellBack = false;
    // The inputs chosen here for devices, before their remembered ones.
    QHash<QString, QString> chosenInputs;
    // The cause at the last hub or microphone change, so that such changes call
    // voiceDriveChanged() only when the cause differs.
    std::optional<VoiceCause> reportedCause;
    bool disposed = false;
    std::vector<ScopedConnection> subscriptions;

    void notify()
    {
        if (!disposed)
            Q_EMIT q->changed();
    }

    QStringList candidates() const { return settings.candidates ? settings.candidates() : QStringList(); }

    std::optional<VoiceInputs> reportOf(const QString &device) const
    {
        return settings.hub ? settings.hub->voiceInputsOf(device) : std::nullopt;
    }

    // A device that has sent no report counts as unable to listen.
    bool canListen(const QString &device) const
    {
        const std::optional<VoiceInputs> report = reportOf(device);
        return report && report->ok;
    }

    bool usable() const { return session && !session->closed() && session->ledFromEditor(); }
    bool followingVoice() const { return session && session->mode() == FollowMode::rirurOzari; }
    bool runningVoice() const { return usable() && followingVoice() && session->playing(); }

    int tokenCount() const { return int(readerTokenizationOf(session->script()).tokenToWord().size()); }

    // The token the device should listen for next. With the read on token 20 this gives 20 after a
    // seek by hand, and 21 once progress has been seen, because the device has already heard token
    // 20.
    qint64 nextPosition() const
    {
        if (!session)
            return 0;
        const int count = tokenCount();
        if (count == 0)
            return 0;
        const int token = wirePositionOf(session->script(), session->position()) + (progressSeen ? 1 : 0);
        // One past the last token still places the device's reader on it.
        return std::clamp(token, 0, count);
    }

    // The input is the first one found of the argument, the one chosen here and the remembered
    // one; with none, the order names no input. Returns false without a read or a hub, since the
    // order needs the script's hash and a way out.
    bool sendOrder(const QString &device, bool on, const std::optional<QString> &inputId = std::nullopt)
    {
        if (!session || !settings.hub)
            return false;
        // Every order names the input: a device uses a leader's input for
        // that session only and goes back to its own user's choice after, so
        // the remembered one is kept and goes again with every order.
        std::optional<QString> input = inputId;
        if (!input && chosenInputs.contains(device))
            input = chosenInputs.value(device);
        if (!input && settings.preferredInputs.of)
            input = settings.preferredInputs.of(device);
        const VoiceSourceSet order{.on = on,
                                   .in = input,
                                   .rev = desktopScriptHashOf(session->sourceScript()),
                                   .pos = nextPosition()};
        return settings.hub->sendVoiceSource(device, order);
    }

    void release()
    {
        // Cleared before the order goes out, so that anything reacting to the order finds no
        // active source and cannot release it a second time.
        const std::optional<QString> was = std::exchange(activeSource, std::nullopt);
        fellBack = false;
        if (isDevice(was))
            sendOrder(*was, false);
    }

    // By value: callers pass the active source, which releasing clears.
    void lose(QString source, std::optional<VoiceCause> cause)
    {
        // A loss reported for a source that is no longer active must not pause a read that has
        // moved on.
        if (activeSource != source)
            return;
        release();
        troubleSource = source;
        troubleCause = cause;
        // The trouble is recorded before the pause, so whoever reacts to the pause can already ask
        // for it.
        if (session)
            session->pauseForVoice();
        notify();
    }

    // Notifies only when the flag flips. For this computer a missing microphone counts as a
    // fallback too; a device says so in its report.
    void noteFallBack()
    {
        bool fell = false;
        if (activeSource == thisDevice) {
            fell = settings.microphones
                && (settings.microphones->fellBack() || settings.microphones->isMissing());
        } else if (isDevice(activeSource)) {
            const std::optional<VoiceInputs> report = reportOf(*activeSource);
            fell = report && report->fellBack;
        }
        if (fell == fellBack)
            return;
        fellBack = fell;
        notify();
    }

    void startOrPause()
    {
        // start() fails only when a device could not be given its order. Without the pause the
        // read would go on playing with nobody listening.
        if (runningVoice() && !q->start())
            session->pauseForVoice();
    }

    void onHubOrMicrophones()
    {
        if (disposed)
            return;
        noteFallBack();
        if (isDevice(activeSource)) {
            const std::optional<VoiceInputs> report = reportOf(*activeSource);
            if (!report || !report->ok) {
                // A report that has vanished gives no cause; one that says it cannot listen has
                // its cause translated.
                lose(*activeSource, report ? voiceCauseOfPeer(report->vc, report->why) : std::nullopt);
            }
        }
        // Asked after lose(), which may just have set the trouble, so the read hears of the new
        // cause in this same pass.
        const std::optional<VoiceCause> cause = q->voiceCause();
        if (cause != reportedCause) {
            reportedCause = cause;
            if (session)
                session->voiceDriveChanged();
        }
        notify();
    }

    void onProgress(const QString &device, const VoiceProgress &progress)
    {
        if (disposed || !usable() || !followingVoice() || activeSource != device)
            return;
        // Token positions mean something only in the script they were counted in, so the hashes
        // must match. A paused read is not moved by late progress.
        if (progress.rev != desktopScriptHashOf(session->sourceScript()) || !session->playing())
            return;
        progressSeen = true;
        // Limited before narrowing: a position of 3000000000 becomes 2147483647 instead of
        // wrapping to a negative number.
        const int token = int(std::min<qint64>(progress.pos, std::numeric_limits<int>::max()));
        session->heard(wordOfWirePosition(session->script(), token));
    }

    void onCandidates()
    {
        if (disposed)
            return;
        // Done here because a paused read would otherwise keep its device: startOrPause() does
        // nothing unless voice is running.
        if (isDevice(activeSource) && !candidates().contains(*activeSource))
            release();
        startOrPause();
        if (session)
            session->voiceDriveChanged();
        notify();
    }

    void onSessionChanged()
    {
        if (disposed || !session)
            return;
        if (session->closed()) {
            // Must come before the session is let go, since the order to stop takes its hash from
            // that read.
            release();
            sessionChanges.disconnect();
            // Another source may have taken over the read meanwhile; its drive is left alone.
            if (session->voiceDrive() == q)
                session->setVoiceDrive(nullptr);
            session = nullptr;
            notify();
            return;
        }
        const FollowMode now = session->mode();
        if (now != mode) {
            if (now == FollowMode::rirurOzari) {
                progressSeen = false;
            } else if (mode == FollowMode::rirurOzari) {
                // Leaving voice through a failure on this computer is kept as trouble with its
                // cause. Leaving it in another way just releases the source.
                if (activeSource == thisDevice
                    && PrompterFollowController::isFailurePhase(session->followPhase())) {
                    lose(thisDevice.toString(), session->followCause());
                } else if (activeSource) {
                    release();
                }
            }
            mode = now;
        }
        notify();
    }
};

EditorVoiceSource::EditorVoiceSource(EditorVoiceSourceSettings settings, QObject *parent)
    : Observable(parent), d(std::make_unique<Private>(Private{.q = this, .settings = std::move(settings)}))
{
    auto &subscriptions = d->subscriptions;
    if (DesktopConnectivity *hub = d->settings.hub) {
        subscriptions.emplace_back(connect(hub, &DesktopConnectivity::voiceProgress, this,
                                           [this](const QString &device, const VoiceProgress &progress) {
                                               d->onProgress(device, progress);
                                           }));
        subscriptions.emplace_back(connect(hub, &DesktopConnectivity::changed, this,
                                           [this] { d->onHubOrMicrophones(); }));
    }
    if (d->settings.microphones) {
        subscriptions.emplace_back(connect(d->settings.microphones, &Observable::changed, this,
                                           [this] { d->onHubOrMicrophones(); }));
    }
    if (d->settings.candidatesChanged) {
        subscriptions.emplace_back(connect(d->settings.candidatesChanged, &Observable::changed, this,
                                           [this] { d->onCandidates(); }));
    }
}

EditorVoiceSource::~EditorVoiceSource()
{
    dispose();
}

std::optional<QString> EditorVoiceSource::chosen() const
{
    return d->settings.preferences.getText(choiceKey.toString());
}

// The stored choice wins while it is a candidate that can listen, then the first candidate that
// can, then this computer. With tablet, phone and television listed, television chosen and only
// phone able, the answer is phone. The stored choice is not changed, so television returns once it
// can listen.
QString EditorVoiceSource::source() const
{
    const std::optional<QString> choice = chosen();
    if (choice == thisDevice)
        return thisDevice.toString();
    const QStringList candidates = d->candidates();
    if (choice && candidates.contains(*choice) && d->canListen(*choice))
        return *choice;
    for (const QString &candidate : candidates) {
        if (d->canListen(candidate))
            return candidate;
    }
    return thisDevice.toString();
}

// While voice plays, the source in use is shown even if source() would now pick another.
QString EditorVoiceSource::shown() const
{
    if (d->session && d->followingVoice() && d->session->playing() && d->activeSource)
        return *d->activeSource;
    return source();
}

EditorVoiceRead *EditorVoiceSource::session() const
{
    return d->usable() ? d->session.data() : nullptr;
}

bool EditorVoiceSource::elsewhere() const
{
    if (!d->usable())
        return false;
    return isDevice(d->activeSource ? d->activeSource : std::optional(source()));
}

std::optional<QString> EditorVoiceSource::deafOn() const
{
    if (!isDevice(d->activeSource) || !d->followingVoice())
        return std::nullopt;
    const std::optional<VoiceInputs> report = d->reportOf(*d->activeSource);
    if (!report || voiceCauseOfPeer(report->vc, report->why) != VoiceCause::deaf)
        return std::nullopt;
    return d->activeSource;
}

// Trouble with a device outranks deafness, and its cause may be empty, as after an order that
// could not be sent. Trouble on this computer gives no cause here.
std::optional<VoiceCause> EditorVoiceSource::voiceCause() const
{
    if (!d->usable())
        return std::nullopt;
    if (isDevice(d->troubleSource))
        return d->troubleCause;
    if (deafOn())
        return VoiceCause::deaf;
    return std::nullopt;
}

std::optional<int> EditorVoiceSource::nextWord() const
{
    if (!d->usable() || !d->followingVoice())
        return std::nullopt;
    return wordOfWirePosition(d->session->script(), int(d->nextPosition()));
}

std::optional<QString> EditorVoiceSource::troubleSource() const
{
    return d->troubleSource;
}

bool EditorVoiceSource::fellBack() const
{
    return d->fellBack;
}

void EditorVoiceSource::bind(EditorVoiceRead *session)
{
    // A null session still passes after disposal, because dispose() sets the flag first and then
    // unbinds through this method.
    if (d->disposed && session)
        return;
    if (session == d->session)
        return;
    if (EditorVoiceRead *old = d->session) {
        // The old read is still in d->session here, so the order to stop carries the hash of the
        // script the device was following.
        d->release();
        d->sessionChanges.disconnect();
        if (old->voiceDrive() == this)
            old->setVoiceDrive(nullptr);
    }
    d->session = session;
    d->troubleSource.reset();
    d->progressSeen = false;
    if (session && !session->closed()) {
        // Copied at once, so that the read's first change is not taken for a switch of mode.
        d->mode = session->mode();
        session->setVoiceDrive(this);
        d->sessionChanges = connect(session, &EditorVoiceRead::changed, this,
                                    [this] { d->onSessionChanged(); });
    }
    d->notify();
}

bool EditorVoiceSource::start()
{
    // With no read to lead there is nothing to order, and true keeps callers from treating that as
    // a failure.
    if (!d->usable())
        return true;
    const QString next = source();
    d->troubleSource.reset();
    // The old device is told to stop before the new one is told to listen.
    if (d->activeSource && *d->activeSource != next)
        d->release();
    if (next == thisDevice) {
        d->activeSource = next;
    } else if (d->activeSource == next) {
        d->sendOrder(next, true);
        return true;
    } else if (!d->sendOrder(next, true)) {
        // activeSource stays empty after a failed order, so later progress from that device is
        // ignored.
        d->troubleSource = next;
        d->troubleCause.reset();
        d->notify();
        return false;
    } else {
        d->activeSource = next;
        d->noteFallBack();
    }
    d->notify();
    return true;
}

void EditorVoiceSource::choose(const QString &source, const std::optional<QString> &inputId)
{
    if (d->disposed)
        return;
    detach(d->settings.preferences.setText(choiceKey.toString(), source), u"storing the voice source"_s);
    const bool device = source != thisDevice;
    if (!device && inputId && d->settings.microphones)
        detach(d->settings.microphones->choose(*inputId), u"choosing the microphone"_s);
    // Stored before any order below, so that sendOrder() finds it, and kept for later orders to
    // this device.
    if (device && inputId)
        d->chosenInputs.insert(source, *inputId);
    if (d->activeSource && *d->activeSource != source)
        d->release();
    d->troubleSource.reset();
    if (d->runningVoice()) {
        if (!start())
            d->session->pauseForVoice();
    } else if (device && inputId) {
        // The device switches microphone without becoming the source.
        d->sendOrder(source, false, inputId);
    }
    if (d->session)
        d->session->voiceDriveChanged();
    d->notify();
}

void EditorVoiceSource::moved(bool sameWord)
{
    if (d->disposed)
        return;
    // After a move to another word the device has not heard the new one yet, so its order must
    // start on that word.
    if (!sameWord)
        d->progressSeen = false;
    if (isDevice(d->activeSource) && d->followingVoice())
        d->sendOrder(*d->activeSource, true);
    d->notify();
}

void EditorVoiceSource::dismissTrouble()
{
    d->troubleSource.reset();
    d->notify();
}

void EditorVoiceSource::dispose()
{
    if (d->disposed)
        return;
    // Set first, so that unbinding below emits no changed() from an object that may be in its
    // destructor.
    d->disposed = true;
    bind(nullptr);
    d->subscriptions.clear();
}

} // namespace kestrovale
