#pragma once

#include "kestrovale/connectivity/media_reference.h"
#include "kestrovale/connectivity/mounted_source.h"
#include "kestrovale/connectivity/proxy_pull_events.h"
#include "kestrovale/connectivity/taken_text.h"
#include "kestrovale/data/script_stream.h"
#include "kestrovale/session/edit_lease_state.h"
#include "kestrovale/session/known_device.h"
#include "kestrovale/session/reverse_dial_outcome.h"
#include "kestrovale/session/screen_rig_state.h"
#include "kestrovale/session/services/media_transfer_events.h"
#include "kestrovale/session/services/media_transfer_receiver.h"
#include "kestrovale/session/services/edit_lease_client.h"
#include "kestrovale/session/services/text_move_outcome.h"
#include "kestrovale/session/session_screen_messages.h"
#include "kestrovale/session/session_script_message.h"
#include "kestrovale/session/session_snapshot.h"
#include "kestrovale/session/voice_inputs.h"
#include "kestrovale/session/voice_source_messages.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <QCoroTask>
#include <QStringView>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class HubTexts;

/// The listener of a media pull gives it up; see `DesktopConnectivity::pull`.
struct MediaPullStop {
    bool requested = false;
};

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

    // Casts to this computer: the hub joins a caster's show as a display and
    // bridges it into the local show. A hub that takes no casts has none.
    /// A member of the local show has role display, connects from a loopback
    /// address and has a device id beginning "display:".
    virtual bool hasLocalDisplay() const { return false; }
    /// The id of the device whose cast this computer shows; none while no cast is on.
    virtual std::optional<QString> castingDeviceId() const { return std::nullopt; }
    /// True while the hub joins a caster's session.
    virtual bool acceptingCast() const { return false; }
    /// When a lost cast is given up; none while the cast is fine.
    virtual std::optional<QDateTime> castLostDeadline() const { return std::nullopt; }
    /// The caster's name as this computer shows it.
    virtual QString castSourceName() const { return {}; }
    /// False while the caster shows this screen in the strip form rather
    /// than the full prompter; true by default and once the cast's bridge
    /// stops. Changes come as `castFullChanged`.
    virtual bool castFull() const { return true; }
    /// The casting device's screen form asks for a strip; false by default
    /// and once the cast's bridge stops. Changes come as
    /// `castWantsStripChanged`.
    virtual bool castWantsStrip() const { return false; }
    /// The casting device's last screen form; none before one came and once
    /// the cast's bridge stops. Changes come as `castScreenFormChanged`.
    virtual std::optional<ScreenFormSet> castScreenForm() const { return std::nullopt; }
    /// Gives a lost cast up once its deadline passed (ending the cast).
    virtual void castLostElapsed() {}
    /// Leaves the joined show: the cast state cleared, its voice and bridge
    /// stopped, the member session closed.
    virtual void leaveSession() {}

    // Steering another computer's show as its operator. A hub that joins no
    // shows is never joined.
    /// The hub holds a member session of another host.
    virtual bool isJoined() const { return false; }
    /// Leaves any joined show, dials the "ws://" address on the local network
    /// and joins as a controller with the PIN; true once welcomed.
    virtual QCoro::Task<bool> joinSession(QString address, QString hostName, QString pin)
    {
        Q_UNUSED(address);
        Q_UNUSED(hostName);
        Q_UNUSED(pin);
        co_return false;
    }
    /// Sends the command to the joined host, not awaited; nothing when not joined.
    virtual void sendCommand(const SessionCommand &command) { Q_UNUSED(command); }
    /// The joined host's last script message and snapshot.
    virtual std::optional<SessionScriptMessage> currentRemoteScript() const { return std::nullopt; }
    virtual std::optional<SessionSnapshot> currentRemoteSnapshot() const { return std::nullopt; }

    // The libraries and devices the library lists. A hub that links no
    // devices has none: no libraries, no devices, nothing pending.
    /// The mounted libraries of devices, live ones and the kept ones of
    /// linked devices that are away, in the hub's order.
    virtual QList<MountedSource> sources() const { return {}; }
    /// The device's list of texts, a new list on every change; a stream
    /// that never sends when the hub has neither a mounted source nor a
    /// channel for the id.
    virtual std::unique_ptr<ScriptStream> mountedLibrary(const QString &deviceId)
    {
        Q_UNUSED(deviceId);
        return std::make_unique<ScriptStream>(ScriptStream::Producer{.onListen = {}, .onCancel = {}});
    }
    /// The devices of the device registry, in its order (this device's own
    /// entry among them, when it has one).
    virtual QList<KnownDevice> knownDevices() const { return {}; }
    /// This device's own id, as the registry and peers know it.
    virtual QString thisDeviceId() const { return {}; }
    /// The user removed the device from the known devices.
    virtual bool removedByUser(const QString &deviceId) const
    {
        Q_UNUSED(deviceId);
        return false;
    }
    /// The name the user gave the device, or none.
    virtual std::optional<QString> aliasFor(const QString &deviceId) const
    {
        Q_UNUSED(deviceId);
        return std::nullopt;
    }
    /// Forgets the device: a linked or owed one keeps its tokens only to
    /// sign the unlink notices it is owed.
    /// Ends once the known devices have loaded and changed.
    virtual QCoro::Task<void> forgetDevice(QString deviceId)
    {
        Q_UNUSED(deviceId);
        co_return;
    }
    /// A linked device becomes a screen again and is told so.
    virtual QCoro::Task<void> demoteToScreen(QString deviceId)
    {
        Q_UNUSED(deviceId);
        co_return;
    }
    /// Hangs up on the device now: dropped from the hosted show and not
    /// sought again while the program runs.
    virtual void disconnectDevice(const QString &deviceId) { Q_UNUSED(deviceId); }
    /// A request to link the device waits for its answer.
    virtual bool isLinkPending(const QString &deviceId) const
    {
        Q_UNUSED(deviceId);
        return false;
    }
    /// The hub tries to reconnect to the device.
    virtual bool isReconnecting(const QString &deviceId) const
    {
        Q_UNUSED(deviceId);
        return false;
    }
    /// Dials the device back into this computer's show on the user's
    /// behalf. A hub that hosts no show brings nobody back.
    virtual QCoro::Task<ReverseDialOutcome> reconnectDiagnosed(QString deviceId)
    {
        Q_UNUSED(deviceId);
        co_return ReverseDialOutcome::notHosting;
    }
    /// The device stands by: disconnected by the user, it said goodbye, or
    /// it hosts the cast this computer shows.
    virtual bool isStandingBy(const QString &deviceId) const
    {
        Q_UNUSED(deviceId);
        return false;
    }
    /// The rig the screen reported last, or none.
    virtual std::optional<ScreenRigState> screenRigOf(const QString &deviceId) const
    {
        Q_UNUSED(deviceId);
        return std::nullopt;
    }
    /// Asks the screen to change its mirroring and text scale, none keeping
    /// a value. A hub without the screen's channel drops the ask.
    virtual void setScreenRig(const QString &deviceId, std::optional<bool> mirrorH,
                              std::optional<bool> mirrorV, std::optional<double> textScale)
    {
        Q_UNUSED(deviceId);
        Q_UNUSED(mirrorH);
        Q_UNUSED(mirrorV);
        Q_UNUSED(textScale);
    }
    /// The pen of the device's text on this computer's channel to it;
    /// `EditLeaseIdle` without a channel.
    virtual EditLeaseState penState(const QString &deviceId, const QString &scriptId) const
    {
        Q_UNUSED(deviceId);
        Q_UNUSED(scriptId);
        return EditLeaseIdle{};
    }

    /// Marks the script as edited on this computer by `by`; false when the
    /// edit lease was refused. Without leases: granted, nothing kept.
    virtual bool noteLocalEdit(const QString &scriptId, const QString &by = QStringLiteral("editor"))
    {
        Q_UNUSED(scriptId);
        Q_UNUSED(by);
        return true;
    }
    /// Ends the mark of `by`; the lease goes with the last holder.
    virtual void endLocalEdit(const QString &scriptId, const QString &by = QStringLiteral("editor"))
    {
        Q_UNUSED(scriptId);
        Q_UNUSED(by);
    }
    /// The device that edits the script elsewhere, if any; none while this
    /// computer holds its lease.
    virtual std::optional<QString> remoteEditorOf(const QString &scriptId) const
    {
        Q_UNUSED(scriptId);
        return std::nullopt;
    }

    // Pens on the texts of linked members, by device key. A hub without
    // member channels holds none: idle, nobody elsewhere, nothing to format.
    /// Asks the member for the pen of its text; idle without a channel.
    virtual QCoro::Task<EditLeaseState> takePen(QString deviceKey, QString scriptId)
    {
        Q_UNUSED(deviceKey);
        Q_UNUSED(scriptId);
        co_return EditLeaseIdle{};
    }
    /// Gives the pen back; nothing without a channel.
    virtual QCoro::Task<void> releasePen(QString deviceKey, QString scriptId)
    {
        Q_UNUSED(deviceKey);
        Q_UNUSED(scriptId);
        co_return;
    }
    /// Sends the whole text home as an edit under the pen this computer
    /// holds on it; dropped without a channel or a held pen.
    virtual void pushScriptEdit(const QString &deviceKey, const Script &script)
    {
        Q_UNUSED(deviceKey);
        Q_UNUSED(script);
    }
    /// Who edits the member's text on another device, if anyone.
    virtual std::optional<QString> editorElsewhere(const QString &deviceKey, const QString &scriptId) const
    {
        Q_UNUSED(deviceKey);
        Q_UNUSED(scriptId);
        return std::nullopt;
    }
    /// The member's library holds a text with formatting (script schema 8
    /// or later).
    virtual bool canFormat(const QString &deviceKey) const
    {
        Q_UNUSED(deviceKey);
        return false;
    }
    /// A change to the member's texts can go out now: its channel is
    /// linked, it answered with its library and this computer exchanges
    /// texts with it.
    virtual bool canDeliverTo(const QString &deviceKey) const
    {
        Q_UNUSED(deviceKey);
        return false;
    }

    // Texts moving between this computer and its linked devices. A hub that
    // links no devices moves nothing: refused, and nobody reached.
    /// The device is linked and said it takes part in text moves.
    virtual bool movesTextsWith(const QString &deviceKey) const
    {
        Q_UNUSED(deviceKey);
        return false;
    }
    /// True once the device has a member channel, dialling it back when it
    /// has none; false after `within`.
    virtual QCoro::Task<bool> reach(QString deviceKey,
                                    std::chrono::milliseconds within = std::chrono::seconds(8))
    {
        Q_UNUSED(deviceKey);
        Q_UNUSED(within);
        co_return false;
    }
    /// Copies the device's text here as a new local text and has the device
    /// delete its own; the copy goes again when the device will not.
    virtual QCoro::Task<TakenText> takeText(QString deviceKey, Script script)
    {
        Q_UNUSED(deviceKey);
        Q_UNUSED(script);
        co_return TakenText{};
    }
    /// Hands a local text nobody edits to the device and deletes it here
    /// once the device kept it unchanged.
    virtual QCoro::Task<TextMoveOutcome> giveText(QString deviceKey, Script script)
    {
        Q_UNUSED(deviceKey);
        Q_UNUSED(script);
        co_return TextMoveOutcome::refused;
    }
    /// Stores a copy of the text as a new local text; none when it could
    /// not be stored.
    virtual QCoro::Task<std::optional<Script>> copyToLibrary(Script script)
    {
        Q_UNUSED(script);
        co_return std::nullopt;
    }
    /// The drafts of linked devices' texts and their conflicts; null when
    /// none are kept.
    virtual HubTexts *texts() const { return nullptr; }

    // Media of linked devices. A hub that links no devices reaches none:
    // empty lists, no posters, and every pull failing at once.
    using DeviceMediaAnswer = Result<QList<MediaReference>, MediaRequestFailure>;
    using MediaPullSink = std::function<void(const MediaTransferEvent &event)>;
    using ProxyPullSink = std::function<void(const ProxyPullProgress &event)>;
    using ProxyPlayableSink = std::function<void(const ProxyPlayableProgress &event)>;
    /// Names one listener of a proxy pull, for `cancelProxyListening`.
    using ProxySubscription = quint64;

    /// Every item of the device but its scripts; empty without a direct
    /// LAN path.
    virtual QCoro::Task<DeviceMediaAnswer> deviceMedia(QString deviceId)
    {
        Q_UNUSED(deviceId);
        co_return QList<MediaReference>{};
    }
    /// The item's poster, or none.
    virtual QCoro::Task<std::optional<QByteArray>> posterFor(QString deviceId, SessionMediaItem item)
    {
        Q_UNUSED(deviceId);
        Q_UNUSED(item);
        co_return std::nullopt;
    }
    /// The item's filmstrip frames; empty when there are none.
    virtual QCoro::Task<QList<QByteArray>> filmstripFor(QString deviceId, SessionMediaItem item)
    {
        Q_UNUSED(deviceId);
        Q_UNUSED(item);
        co_return QList<QByteArray>{};
    }
    /// Pulls the device's item into `file`, reporting to `events` until
    /// exactly one done or failed. Without a path to the device it fails
    /// at once with "member <id> is not connected".
    virtual void pull(const QString &deviceId, const SessionMediaItem &item, const QString &file,
                      MediaPullSink events, std::shared_ptr<const MediaPullStop> stop = nullptr)
    {
        Q_UNUSED(item);
        Q_UNUSED(file);
        Q_UNUSED(stop);
        events(MediaTransferFailed{QStringLiteral("member %1 is not connected").arg(deviceId)});
    }
    /// The item's proxy video; without a direct LAN path it fails at once.
    virtual ProxySubscription ensureProxy(const QString &deviceId, const SessionMediaItem &item,
                                          ProxyPullSink events)
    {
        Q_UNUSED(deviceId);
        Q_UNUSED(item);
        events(ProxyPullFailed{QStringLiteral("proxy pull needs a direct LAN connection to this device")});
        return 0;
    }
    /// The proxy and an address to play it from while it arrives; without
    /// a direct LAN path it fails at once.
    virtual ProxySubscription ensureProxyPlayable(const QString &deviceId, const SessionMediaItem &item,
                                                  ProxyPlayableSink events)
    {
        Q_UNUSED(deviceId);
        Q_UNUSED(item);
        events(ProxyPlayableFailed{});
        return 0;
    }
    /// The listener of a pull or playable pull gives up; the pull goes on.
    virtual void cancelProxyListening(ProxySubscription subscription) { Q_UNUSED(subscription); }
    /// Stops streaming the item's growing proxy, if it is streamed.
    virtual void releasePlayableProxy(const QString &deviceId, const SessionMediaItem &item)
    {
        Q_UNUSED(deviceId);
        Q_UNUSED(item);
    }

Q_SIGNALS:
    /// A command a member sent.
    void hostCommand(const kestrovale::SessionCommand &command);
    /// A linked device reported how far its voice source heard.
    void voiceProgress(const QString &deviceId, const kestrovale::VoiceProgress &progress);
    /// Something the hub holds changed: among others a device's mounted
    /// library (its `online` flag when it leaves or returns).
    void changed();
    /// A cast to this computer was established.
    void castArrived(const QString &hostId, const QString &hostName);
    void castFullChanged(bool full);
    void castWantsStripChanged(bool wants);
    /// A screen form unlike the last came, or the form went with the cast.
    void castScreenFormChanged();
    /// The casting device placed the strip of this computer's screens; every
    /// "stripPlace", in order, the same place again too.
    void castStripPlaces(const kestrovale::StripRect &rect);
    /// The joined host's script messages and snapshots, as they come.
    void remoteScript(const kestrovale::SessionScriptMessage &message);
    void remoteSnapshot(const kestrovale::SessionSnapshot &snapshot);
    /// Every change of a pen this computer holds or asks for on a member's
    /// text.
    void penStates(const QString &deviceKey, const kestrovale::EditLeaseStatus &status);
    /// Who edits the member's texts on other devices, after every change.
    void editorsElsewhere(const QString &deviceKey, const QMap<QString, QString> &editors);
};

} // namespace kestrovale
