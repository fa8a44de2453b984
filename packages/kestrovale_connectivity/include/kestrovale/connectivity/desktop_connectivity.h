#pragma once

#include "kestrovale/session/session_script_message.h"
#include "kestrovale/session/session_snapshot.h"
#include "kestrovale/session/voice_inputs.h"
#include "kestrovale/session/voice_source_messages.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace kestrovale {

/// The connectivity hub as a read sees it: hosting the local show,
/// publishing the read's snapshots and script to its members, and the
/// commands members send back. Everything runs on the main engine's loop.
class DesktopConnectivity : public QObject
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"DesktopConnectivity";

    ~DesktopConnectivity() override = default;

    /// A host session exists.
    virtual bool isHosting() const = 0;
    /// Binds the local host and advertises it; ends once hosting runs, at
    /// once when it already does.
    virtual QCoro::Task<void> startHosting() = 0;
    virtual QCoro::Task<void> stopHosting() = 0;
    /// Remembers the snapshot as the latest and hands it to the host session,
    /// which numbers and sends it.
    virtual void publish(const SessionSnapshot &snapshot) = 0;
    virtual void setScript(const SessionScriptMessage &message) = 0;
    /// Publishes the latest snapshot emptied of its script (phase closed, not
    /// playing, nothing presented) and an empty script message.
    virtual void withdrawScript() = 0;
    /// The port of the local show, none while not hosting.
    virtual std::optional<int> hostPort() const = 0;
    /// The credential local display members join with; empty while not hosting.
    virtual QString hostSecret() const = 0;

    // The voice sources of the show. A hub without linked devices has none:
    // no reports, and no channel to order.
    /// The last "voiceInputs" report of a linked device, or none.
    virtual std::optional<VoiceInputs> voiceInputsOf(const QString &deviceId) const
    {
        Q_UNUSED(deviceId);
        return std::nullopt;
    }
    /// Sends a voice-source order over the device's channel; false when the
    /// device has no channel.
    virtual bool sendVoiceSource(const QString &deviceId, const VoiceSourceSet &order)
    {
        Q_UNUSED(deviceId);
        Q_UNUSED(order);
        return false;
    }

Q_SIGNALS:
    /// A command a member sent.
    void hostCommand(const kestrovale::SessionCommand &command);
    /// A linked device reported how far its voice source heard.
    void voiceProgress(const QString &deviceId, const kestrovale::VoiceProgress &progress);
    void changed();
};

} // namespace kestrovale
