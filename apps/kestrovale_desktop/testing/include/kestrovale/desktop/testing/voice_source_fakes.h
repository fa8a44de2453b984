/*
 * Plays the parties around a voice source without a network: a member session that receives
 * orders, a hub that sends them, and a read led from the editor. Tests set public fields or call
 * small helpers, and look at the recorded lists and counters afterwards. Helpers that change held
 * state store it first and emit the signal second, so a slot that reads back sees the new value.
 * Nothing is cleared between steps, so the records cover the whole life of a fake.
 */
#pragma once

#include "kestrovale/session/member_session.h"
#include "kestrovale/session/session_hash.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrovale::testing {

/// This computer's side of a joined show, played by the test: it delivers
/// what the leader sends and keeps what is sent back.
class FakeMemberSession final : public MemberSession
{
public:
    SessionConnectionState state = SessionConnectionState::connected;
    QString leader = QStringLiteral("Studio Desk");
    std::optional<SessionScriptMessage> script;
    QList<SessionMessage> sent;

    SessionConnectionState connectionState() const override { return state; }
    QString leaderName() const override { return leader; }
    std::optional<SessionScriptMessage> lastScript() const override { return script; }
    std::optional<SessionSnapshot> lastSnapshot() const override { return std::nullopt; }
    // Messages sent while not connected are dropped, so `sent` holds just what would have left
    // this computer.
    void sendMedia(const SessionMessage &message) override
    {
        if (state == SessionConnectionState::connected)
            sent.append(message);
    }

    // Emits even when the state is unchanged, which lets a test repeat a notification.
    void setState(SessionConnectionState next)
    {
        state = next;
        Q_EMIT connectionChanged(next);
    }
    void order(const VoiceSourceSet &order) { Q_EMIT messageReceived(order); }
    void deliver(const SessionScriptMessage &message)
    {
        script = message;
        Q_EMIT scriptReceived(message);
    }
    // Only the signal carries the snapshot: `lastSnapshot()` still returns nothing afterwards.
    void snapshot(bool playing)
    {
        SessionSnapshot snap;
        snap.playing = playing;
        Q_EMIT snapshotReceived(snap);
    }

    // Picks the messages of one type out of the mixed list and keeps the order in which they were
    // sent.
    template <typename T>
    QList<T> sentOf() const
    {
        QList<T> found;
        for (const SessionMessage &message : sent) {
            if (const auto *held = std::get_if<T>(&message))
                found.append(*held);
        }
        return found;
    }
    // The newest report counts even when other kinds of message followed it. Nothing is returned
    // if none was sent.
    std::optional<VoiceInputs> lastInputs() const
    {
        const QList<VoiceInputs> all = sentOf<VoiceInputs>();
        return all.isEmpty() ? std::nullopt : std::optional(all.last());
    }
};

/// A script message as the leader sends it.
inline SessionScriptMessage scriptMessage(const QString &text, const QString &lang = QStringLiteral("de"))
{
    SessionScriptMessage message;
    message.id = QStringLiteral("s1");
    message.title = QStringLiteral("Read");
    message.lang = lang;
    message.text = text;
    // The hash is computed from the text while the id stays "s1", so messages with different texts
    // stand for new content of the same script.
    message.hash = sessionScriptHash(text, std::nullopt);
    return message;
}

} // namespace kestrovale::testing

#include "kestrovale/connectivity/desktop_connectivity.h"
#include "kestrovale/prompter/script_wire.h"
#include "kestrovale/voice_source/editor_voice_source.h"

#include <QHash>
#include <QSet>

namespace kestrovale::testing {

/// The hub as the editor's voice source uses it: each linked device's last
/// report, the devices with a channel, and the orders sent.
class FakeVoiceHub final : public DesktopConnectivity
{
public:
    // Reports and channels are kept apart, so a test can have a device that has reported but
    // cannot be reached, or the reverse.
    QHash<QString, VoiceInputs> reports;
    QSet<QString> channels;
    QList<std::pair<QString, VoiceSourceSet>> orders;

    // This hub never hosts: starting and stopping finish at once and change nothing.
    bool isHosting() const override { return false; }
    QCoro::Task<void> startHosting() override { co_return; }
    QCoro::Task<void> stopHosting() override { co_return; }
    void publish(const SessionSnapshot &) override {}
    void setScript(const SessionScriptMessage &) override {}
    void withdrawScript() override {}
    std::optional<int> hostPort() const override { return std::nullopt; }
    QString hostSecret() const override { return {}; }

    std::optional<VoiceInputs> voiceInputsOf(const QString &deviceId) const override
    {
        // A device that never reported gives no value, which differs from one that reported it
        // cannot listen.
        const auto found = reports.constFind(deviceId);
        return found == reports.cend() ? std::nullopt : std::optional(*found);
    }
    bool sendVoiceSource(const QString &deviceId, const VoiceSourceSet &order) override
    {
        // An order to a device without a channel is refused and not recorded, so `orders` lists
        // accepted ones only.
        if (!channels.contains(deviceId))
            return false;
        orders.append({deviceId, order});
        return true;
    }

    /// A device joins with a report and a channel.
    void link(const QString &deviceId, bool canListen)
    {
        // Channel and report are both in place before the single signal, so a listener never sees
        // a half-joined device.
        channels.insert(deviceId);
        reports.insert(deviceId, VoiceInputs{.ok = canListen});
        Q_EMIT changed();
    }
    // Replaces the last report but opens no channel; `link` does that.
    void report(const QString &deviceId, VoiceInputs inputs)
    {
        reports.insert(deviceId, std::move(inputs));
        Q_EMIT changed();
    }
    // Passed on by signal alone; the hub keeps no progress to ask for later.
    void progress(const QString &deviceId, const QString &rev, qint64 pos)
    {
        Q_EMIT voiceProgress(deviceId, VoiceProgress{rev, pos});
    }
};

/// The prompter session of a read led from the editor, played by fields.
class FakeEditorRead final : public EditorVoiceRead
{
public:
    // Both forms of the script come from the same message, so the prompter's script and the source
    // script describe one text.
    explicit FakeEditorRead(const SessionScriptMessage &message)
        : m_script(prompterScriptOfWire(message)), m_source(scriptOfWire(message))
    {
    }

    // The defaults describe a read in full swing: open, led from the editor, playing and listening
    // at word 0. A test changes just what its case needs and calls `change()` to announce it.
    bool isClosed = false;
    bool led = true;
    FollowMode followMode = FollowMode::rirurOzari;
    bool isPlaying = true;
    int word = 0;
    FollowPhase phase = FollowPhase::listening;
    std::optional<VoiceCause> cause;
    QList<int> heardWords;
    int pausesForVoice = 0;
    int driveChanges = 0;
    // Borrowed, not owned. Setting it neither emits a signal nor counts as a drive change.
    EditorVoiceSource *drive = nullptr;

    bool closed() const override { return isClosed; }
    bool ledFromEditor() const override { return led; }
    FollowMode mode() const override { return followMode; }
    bool playing() const override { return isPlaying; }
    int position() const override { return word; }
    const PrompterScript &script() const override { return m_script; }
    const Script &sourceScript() const override { return m_source; }
    FollowPhase followPhase() const override { return phase; }
    std::optional<VoiceCause> followCause() const override { return cause; }
    // The position follows the last call, even backwards: `heard(5)` and then `heard(3)` leave
    // `word` at 3 and `heardWords` as [5, 3]. No signal is emitted.
    void heard(int reached) override
    {
        heardWords.append(reached);
        word = reached;
    }
    // Playing is already false when `changed()` goes out, so a listener that reacts to it finds
    // the read paused.
    void pauseForVoice() override
    {
        ++pausesForVoice;
        isPlaying = false;
        Q_EMIT changed();
    }
    void voiceDriveChanged() override { ++driveChanges; }
    EditorVoiceSource *voiceDrive() const override { return drive; }
    void setVoiceDrive(EditorVoiceSource *next) override { drive = next; }

    QString hash() const { return desktopScriptHashOf(m_source); }
    void change() { Q_EMIT changed(); }

private:
    PrompterScript m_script;
    Script m_source;
};

} // namespace kestrovale::testing
