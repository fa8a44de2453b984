/*
 * Stands in for a member session with no connection behind it. A test pushes events in through
 * `setState`, `order`, `deliver` and `snapshot`, which emit the session's signals, and the code
 * under test answers through `sendMedia`. Answers collect in `sent`, in order, and are read back
 * by type. `scriptMessage` builds a script to deliver, with a hash that fits its text.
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
    void sendMedia(const SessionMessage &message) override
    {
        // A message sent while not connected is dropped without a sign, so a test can check that
        // nothing went out.
        if (state == SessionConnectionState::connected)
            sent.append(message);
    }

    void setState(SessionConnectionState next)
    {
        // Stored before the signal, so a slot that asks `connectionState()` sees the new state.
        // Assigning `state` directly changes it without telling listeners.
        state = next;
        Q_EMIT connectionChanged(next);
    }
    void order(const VoiceSourceSet &order) { Q_EMIT messageReceived(order); }
    void deliver(const SessionScriptMessage &message)
    {
        // Kept before the signal, so `lastScript()` already agrees with what listeners receive.
        script = message;
        Q_EMIT scriptReceived(message);
    }
    void snapshot(bool playing)
    {
        SessionSnapshot snap;
        snap.playing = playing;
        Q_EMIT snapshotReceived(snap);
    }

    template <typename T>
    QList<T> sentOf() const
    {
        QList<T> found;
        for (const SessionMessage &message : sent) {
            // `get_if` gives null for a message of another type, which is skipped: of inputs,
            // another message, inputs, `sentOf<VoiceInputs>()` returns two.
            if (const auto *held = std::get_if<T>(&message))
                found.append(*held);
        }
        return found;
    }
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
    // Computed from this `text`; a test that alters the text afterwards must set the hash again.
    // The id is fixed, so two messages with different texts differ by hash, not by id.
    message.hash = sessionScriptHash(text, std::nullopt);
    return message;
}

} // namespace kestrovale::testing
