// The caster's read on this computer's own screens while a cast is on,
// and this computer's own read put back afterwards.
#include "kestrovale/session/member_session.h"
#include "connectivity_log.h"
#include "hub_state.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

bool ConnectivityHub::castFull() const
{
    return d->castFullScreen;
}

bool ConnectivityHub::castWantsStrip() const
{
    return d->castWantsStrip;
}

std::optional<ScreenFormSet> ConnectivityHub::castScreenForm() const
{
    return d->castScreenForm;
}

// Connects to the session first and then replays its last script and snapshot, so the screens do
// not wait for the caster's next message.
void ConnectivityHub::State::startCastBridge(MemberSession &session)
{
    // An earlier bridge ends without restoring, so this computer's own read is not put on the
    // screens between two casts.
    stopCastBridge(false);
    // Delivered in the order the cast session received them.
    bridgeSubscriptions.emplace_back(QObject::connect(&session, &MemberSession::scriptReceived, q,
                                                      [this](const SessionScriptMessage &message) {
                                                          takeCastScript(message);
                                                      }));
    bridgeSubscriptions.emplace_back(QObject::connect(&session, &MemberSession::snapshotReceived, q,
                                                      [this](const SessionSnapshot &snapshot) {
                                                          takeCastSnapshot(snapshot);
                                                      }));
    // Held apart from bridgeSubscriptions, which alone decides whether bridging() is true.
    castMessages = QObject::connect(&session, &MemberSession::messageReceived, q,
                                    [this](const SessionMessage &message) { takeCastMessage(message); });
    qCInfo(connectivityLog).noquote() << u"[cast-in] bridging the caster's read to this computer's screens"_s;
    // What came before the bridge started.
    if (const std::optional<SessionScriptMessage> script = session.lastScript())
        takeCastScript(*script);
    if (const std::optional<SessionSnapshot> snapshot = session.lastSnapshot())
        takeCastSnapshot(*snapshot);
}

// The script is kept even when no host session is open; only passing it on needs one.
void ConnectivityHub::State::takeCastScript(const SessionScriptMessage &message)
{
    castScript = message;
    syncVersions();
    if (hostSession)
        hostSession->setScript(message);
}

void ConnectivityHub::State::takeCastSnapshot(const SessionSnapshot &snapshot)
{
    castSnapshot = snapshot;
    publishCastSnapshot();
}

// Handles the screen form, strip places and script versions; other messages are ignored here.
void ConnectivityHub::State::takeCastMessage(const SessionMessage &message)
{
    if (const auto *form = std::get_if<ScreenFormSet>(&message)) {
        // Both comparisons have to come before the new form is stored, or they would find no
        // change.
        const bool formChanged = castScreenForm != *form;
        const bool wantsChanged = castWantsStrip != form->strip;
        castScreenForm = *form;
        castWantsStrip = form->strip;
        // A form that does not say whether it is full counts as full, which is also the state
        // without a cast.
        setCastFullScreen(form->full.value_or(true));
        if (wantsChanged)
            Q_EMIT q->castWantsStripChanged(castWantsStrip);
        if (formChanged) {
            Q_EMIT q->castScreenFormChanged();
            Q_EMIT q->changed();
        }
    } else if (const auto *place = std::get_if<StripPlace>(&message)) {
        Q_EMIT q->castStripPlaces(place->rect);
    } else if (const auto *version = std::get_if<ScriptVersionMessage>(&message)) {
        // Strip versions are tracked apart from those of the main script, and the flag remembers
        // that the caster has sent one at all.
        if (version->strip) {
            castSaidStripVersion = true;
            castStripVersions.take(*version);
        } else {
            castVersions.take(*version);
        }
        syncVersions();
    }
}

void ConnectivityHub::State::setCastFullScreen(bool full)
{
    if (castFullScreen == full)
        return;
    castFullScreen = full;
    Q_EMIT q->castFullChanged(full);
}

// Runs for each snapshot of the caster and again when the voice source reports a change, so the
// kept snapshot can go out several times with a newer position.
void ConnectivityHub::State::publishCastSnapshot()
{
    if (!castSnapshot || !hostSession)
        return;
    // Changes are made to a copy; castSnapshot stays as the caster sent it. With a caster position
    // of 120 and a heard one of 140, the screens get 140 and the kept snapshot still says 120.
    SessionSnapshot bridged = *castSnapshot;
    // Whom the caster presents to means nothing among this computer's own
    // screens.
    bridged.presentTo.clear();
    if (castVoice && castVoice->madeVoiceSource()) {
        // The caster hears this computer's progress only after a round
        // trip; the screens beside the reader follow it at once.
        if (const std::optional<qint64> heard = castVoice->heardPosition())
            bridged.position = *heard;
    }
    hostSession->publish(bridged);
}

// Clears all that the caster set, whether or not a bridge was running. With restore set, it then
// gives the screens back this computer's own read.
void ConnectivityHub::State::stopCastBridge(bool restore)
{
    // Remembered before the reset, since the signals below go out only for what was really set.
    const bool wantedStrip = castWantsStrip;
    const bool hadForm = castScreenForm.has_value();
    castSnapshot.reset();
    castScript.reset();
    castWantsStrip = false;
    castScreenForm.reset();
    setCastFullScreen(true);
    castMessages.disconnect();
    castVersions.clear();
    castStripVersions.clear();
    castSaidStripVersion = false;
    // The strip and form signals wait until everything is cleared, so a slot that asks the hub
    // already sees the state without a cast.
    if (wantedStrip)
        Q_EMIT q->castWantsStripChanged(false);
    if (hadForm)
        Q_EMIT q->castScreenFormChanged();
    if (wantedStrip || hadForm)
        Q_EMIT q->changed();
    // Without a running bridge the screens never left this computer's own read, and there is
    // nothing to put back.
    if (bridgeSubscriptions.empty())
        return;
    // From here on bridging() is false, so a later voice change no longer publishes the cast.
    bridgeSubscriptions.clear();
    qCInfo(connectivityLog).noquote() << u"[cast-in] bridge stopped"_s;
    if (!restore)
        return;
    if (!lastScript) {
        // This computer had no read of its own: its screens are left empty
        // rather than on the caster's last words.
        if (hostSession) {
            hostSession->publish(withdrawnSnapshot(hostSession->lastSnapshot().value_or(SessionSnapshot{})));
            hostSession->setScript(SessionScriptMessage{});
        }
        syncVersions();
        return;
    }
    syncVersions();
    if (!hostSession)
        return;
    // The script goes first, then the snapshot that belongs to it, as when a bridge starts.
    hostSession->setScript(*lastScript);
    if (lastSnapshot)
        hostSession->publish(*lastSnapshot);
}

bool ConnectivityHub::State::bridging() const
{
    return !bridgeSubscriptions.empty();
}

} // namespace kestrovale
