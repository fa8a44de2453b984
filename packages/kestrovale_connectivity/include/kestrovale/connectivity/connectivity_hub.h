#pragma once

#include "kestrovale/connectivity/addable_device.h"
#include "kestrovale/connectivity/cast_voice_source.h"
#include "kestrovale/connectivity/connectivity_hub_settings.h"
#include "kestrovale/connectivity/desktop_connectivity.h"
#include "kestrovale/connectivity/device_call_outcome.h"
#include "kestrovale/connectivity/host_control.h"
#include "kestrovale/connectivity/joined_host_media.h"
#include "kestrovale/connectivity/local_network_watch.h"
#include "kestrovale/connectivity/media_reference.h"
#include "kestrovale/connectivity/member_channel.h"
#include "kestrovale/connectivity/proxy_pulls.h"
#include "kestrovale/connectivity/screen_choices.h"
#include "kestrovale/domain/script.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/session/host_session.h"
#include "kestrovale/session/link_engine.h"
#include "kestrovale/session/link_result.h"
#include "kestrovale/session/screen_call.h"
#include "kestrovale/session/session_invite.h"
#include "kestrovale/session/reverse_dial_outcome.h"
#include "kestrovale/session/session_media_messages.h"
#include "kestrovale/session/session_screen_messages.h"
#include "kestrovale/session/services/media_transfer_receiver.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class DeviceRegistry;
class EditLeaseRegistry;
class SecureKnownDevicesStore;
class MemberSession;
class TransportMemberSession;

/// Makes this computer the voice source of a joined member session that
/// asks for it; the object lives as long as that session wants it. Null:
/// this computer cannot listen.
using CastVoiceFactory = std::function<std::unique_ptr<CastVoiceSource>(MemberSession &session)>;

/// This computer among the devices of a show: it hosts this computer's
/// session (the LAN leg, a relay leg unless "LAN only", the invite and the
/// advert), admits members, gives each member a channel of session
/// services and fans the prompter's snapshots and scripts out to them.
/// One lives per main engine, from start-up until the process ends;
/// construction starts nothing on the network. Everything runs on the main
/// engine's loop; asynchronous operations recheck their state after each
/// wait.
class ConnectivityHub final : public DesktopConnectivity
{
    Q_OBJECT

public:
    explicit ConnectivityHub(ConnectivityHubSettings settings, QObject *parent = nullptr);
    ~ConnectivityHub() override;

    // Hooks, set after construction; an unset one answers "no".
    /// A prompter read is open in this window.
    void setReadOpen(std::function<bool()> readOpen);
    void setCastVoiceFactory(CastVoiceFactory factory);
    const CastVoiceFactory &castVoiceFactory() const;

    // Hosting and admission.
    bool isHosting() const override;
    QCoro::Task<void> forgetDevice(QString deviceId) override;
    QCoro::Task<void> demoteToScreen(QString deviceId) override;
    void disconnectDevice(const QString &deviceId) override;
    /// Binds the LAN leg, attaches a relay leg when hosting over the
    /// internet is allowed, builds the host session, the invite and the
    /// advert. Ends at once while hosting runs; a call made while another
    /// start is under way ends with that start, never starting a second
    /// host. Fails (leaving the hub not hosting) only when the LAN leg
    /// cannot bind; a start overtaken by `stopHosting` ends not hosting.
    QCoro::Task<void> startHosting() override;
    /// Tells every member "host closed", closes every channel and the
    /// transport, and stops the advert.
    QCoro::Task<void> stopHosting() override;
    /// Stops, then starts again: members joined before must join anew.
    QCoro::Task<void> restartHosting();
    /// The LAN leg's port; none while not hosting.
    std::optional<int> hostPort() const override;
    /// The session's PIN; empty while not hosting.
    QString hostSecret() const override;
    /// The same as `hostSecret`.
    QString pin() const;
    /// The hosted session's invite; none while not hosting or when no LAN
    /// address was found.
    const std::optional<SessionInvite> &invite() const;
    /// The host session's latest member list; empty while not hosting.
    const QList<HostMember> &members() const;
    /// The host session while hosting, else null.
    HostSession *hostSession() const;
    /// This build's internet relay; empty when none is configured.
    const RelayConfig &relay() const;
    /// A relay is configured and "LAN only" is off.
    bool mayHostOverInternet() const;
    /// The index of the relay leg while one is attached.
    std::optional<int> relayLeg() const;
    /// Whether the hub takes a screen call from the caller now.
    bool takesCalls(const QString &callerId) const;

    // Member channels and fan-out.
    void publish(const SessionSnapshot &snapshot) override;
    void setScript(const SessionScriptMessage &message) override;
    void withdrawScript() override;
    /// Offers the script to the member; the offer's id, none when the member
    /// has no channel or nothing was offered. The answer comes as
    /// `pushResponse`.
    std::optional<QString> pushScript(const QString &memberKey, const Script &script);
    /// Sends the script as an edit under the pen this computer holds on the
    /// member's channel; nothing without a channel or a held pen.
    void pushScriptEdit(const QString &memberKey, const Script &script) override;
    /// The channel of a member key, or null.
    const MemberChannel *channelOf(const QString &memberKey) const;
    /// The member keys that have a channel, in the order they were made.
    QStringList channelKeys() const;
    /// The member key of a connection that has a channel.
    std::optional<QString> memberOfConnection(const QString &connectionId) const;
    /// Some member has the key and the controller role.
    bool isControllerMember(const QString &memberKey) const;
    /// A show runs: a read is open, or the last snapshot presents to
    /// someone, plays, or is running or preparing.
    bool showIsOn() const;

    // Steering another computer's show as its operator.
    bool isJoined() const override;
    QCoro::Task<bool> joinSession(QString address, QString hostName, QString pin) override;
    void leaveSession() override;
    void sendCommand(const SessionCommand &command) override;
    std::optional<SessionScriptMessage> currentRemoteScript() const override;
    std::optional<SessionSnapshot> currentRemoteSnapshot() const override;
    /// The one join routine (casts join through it too): waits for the
    /// known devices, leaves any joined show, then joins; a pairing token in
    /// the host's welcome is kept under `hostName`.
    QCoro::Task<bool> join(HostControl::Join request, QString hostName);
    /// The joined host's session, or null.
    TransportMemberSession *joinedSession() const;
    /// How the joined host's media travels; `unknown` while not joined.
    MediaTransportKind joinedMediaKind() const;
    /// The linked phone or tablet whose show this computer sits in while
    /// connected; none for a computer, an unlinked device, a member of this
    /// computer's own show, or this computer itself.
    std::optional<QString> joinedHostId() const;
    /// This computer's services on the joined show (the host's media and,
    /// for a linked host, its library); null while not joined.
    JoinedHostMedia *joinedHostMedia() const;

    // Casts to this computer.
    /// Opens the cast inbox: the LAN inbox (advertised with an empty
    /// session id) and, unless "LAN only", the presence mailbox; each
    /// retries until it opens. Ends at once while the inbox is open.
    QCoro::Task<void> startCastInbox();
    /// Closes the cast inbox; dials arriving afterwards are not opened.
    QCoro::Task<void> stopCastInbox();
    /// The cast inbox's LAN port while it is open.
    std::optional<int> castInboxPort() const;
    std::optional<QString> castingDeviceId() const override;
    bool acceptingCast() const override;
    std::optional<QDateTime> castLostDeadline() const override;
    QString castSourceName() const override;
    void castLostElapsed() override;
    /// Turns the cast down: leaves it, and forgets the caster when its
    /// pairing came with this cast.
    QCoro::Task<void> declineCast();

    // The caster's read on this computer's own screens.
    bool castFull() const override;
    bool castWantsStrip() const override;
    std::optional<ScreenFormSet> castScreenForm() const override;
    /// The voice-source member of the current cast, or null.
    CastVoiceSource *castVoice() const;

    // Bringing paired devices back into this computer's show.
    /// True when the reverse dial connected.
    QCoro::Task<bool> reconnect(QString deviceId);
    /// A reverse dial on the user's behalf: also spaces the automatic ones.
    QCoro::Task<ReverseDialOutcome> reconnectDiagnosed(QString deviceId) override;
    /// Dials the device back into this computer's show: its LAN inbox when
    /// it is sighted there, else its presence mailbox with a room made for
    /// it. A background dial asks the device to come back by itself.
    QCoro::Task<ReverseDialOutcome> reverseDialDiagnosed(QString deviceId, bool background = false);
    bool isReconnecting(const QString &deviceId) const override;
    bool isStandingBy(const QString &deviceId) const override;
    /// The device said goodbye during this run.
    bool saidGoodbye(const QString &deviceId) const;
    /// The device is not paired and the user removed it.
    bool isDismissed(const KnownDevice &device) const;
    /// The member came in over a relay rather than directly on the LAN.
    bool isInOverRelay(const QString &deviceId) const;
    /// Moves a controller member that came in over the relay to a direct
    /// LAN path; true when its inbox took the dial.
    QCoro::Task<bool> connectDirectly(QString deviceId);
    /// Adds a relay leg to the running hosted session once hosting over the
    /// internet became possible; true when the invite has one afterwards.
    QCoro::Task<bool> addRelayLeg();

    // Media of linked devices: a member's channel, else the joined host's
    // services, lead to a device. Media, posters and filmstrips move only
    // over a direct LAN path (loopback or a private address).
    /// A script pull takes at most this many bytes; a larger item is
    /// refused before anything is fetched.
    static constexpr qint64 scriptPullLimit = 16 * 1024 * 1024;
    /// The imported text; none when no member channel leads to the device.
    using ScriptPull = Result<std::optional<Script>, MediaRequestFailure>;
    /// The items the device lists, over any path; fails with "member <id>
    /// is not connected" when no path leads to it.
    QCoro::Task<MediaTransferReceiver::ListAnswer> listMedia(QString deviceId);
    /// Every item of the device but its scripts, in its order; empty
    /// without a direct LAN path. A list that times out fails.
    QCoro::Task<DeviceMediaAnswer> deviceMedia(QString deviceId) override;
    /// The item's poster, asked once per device and item until the member
    /// channels are cleared (a "none" is kept as an answer); asks made
    /// while one waits share it. None for a script or without a direct LAN
    /// path.
    QCoro::Task<std::optional<QByteArray>> posterFor(QString deviceId, SessionMediaItem item) override;
    /// The item's filmstrip, asked once per device and item for the hub's
    /// life (an empty one is kept too); shared like posters. Empty for a
    /// script or without a direct LAN path. An answer cut short by the path
    /// closing is not kept.
    QCoro::Task<QList<QByteArray>> filmstripFor(QString deviceId, SessionMediaItem item) override;
    /// Pulls the device's item into `file`, reporting to `events` until
    /// exactly one done or failed. The bytes go to "<file>.part", which
    /// becomes `file` only after the last chunk matched the sender's digest
    /// and the bytes are on the disk; a file of that name is never
    /// replaced (the pull fails instead), and a failed pull leaves no part
    /// file. Fails at once without a path ("member <id> is not
    /// connected") or without a direct LAN one; fails when the path closes
    /// ("connection lost") or 30 s pass without a chunk.
    /// Once `stop` is requested, the pull ends at its next event without
    /// telling it: the transfer is cancelled (the device is told
    /// "cancelled") and the part file goes.
    void pull(const QString &deviceId, const SessionMediaItem &item, const QString &file,
              MediaPullSink events, std::shared_ptr<const MediaPullStop> stop = nullptr) override;
    /// Fetches a member's script (over any path of its channel, the relay
    /// too) and imports it as a new local text into the `scripts`
    /// repository. Fails with "script pull failed: " and the reason when
    /// the transfer fails or the item is announced above
    /// `scriptPullLimit`, and with the import's error when the text is no
    /// script.
    QCoro::Task<ScriptPull> pullScript(QString memberId, SessionMediaItem item);

    // Proxy video of linked devices (see `ProxyPulls`): pulled into the
    // proxy cache over a direct LAN path, and played while it arrives.
    ProxyPulls::Subscription ensureProxy(const QString &deviceId, const SessionMediaItem &item,
                                         ProxyPulls::PullSink events) override;
    ProxyPulls::Subscription ensureProxyPlayable(const QString &deviceId, const SessionMediaItem &item,
                                                 ProxyPulls::PlayableSink events) override;
    /// The listener of a pull or playable pull gives up; the pull goes on.
    void cancelProxyListening(ProxyPulls::Subscription subscription) override;
    void releasePlayableProxy(const QString &deviceId, const SessionMediaItem &item) override;

    // Calling devices to be screens of this computer's show.
    /// Everything one call may take, carriers and screen call together.
    static constexpr std::chrono::microseconds callBudget{12'000'000};
    /// Calls the device of `invite` to join this computer's show as a
    /// screen, starting to host when needed: over its LAN address, then its
    /// relay room (the room alone when it asks for the relay first; never
    /// with "LAN only" on), all within `callBudget`. `assumeCalls`: the
    /// invite was made here from a typed address and PIN, so it cannot say
    /// whether the device takes calls. Never fails but by its outcome.
    QCoro::Task<DeviceCallOutcome> callDevice(SessionInvite invite, bool assumeCalls);
    /// Calls the television of `offer`: a sealed dial into its LAN inbox
    /// (the typed code, else the offer's, in its normal form; sealed with
    /// the offer's secret whenever it has one), and when no inbox answers,
    /// into its presence mailbox with a relay room stood up for it. An
    /// inbox that turns the dial down is `codeRefused`, without the mailbox.
    QCoro::Task<DeviceCallOutcome> callTelevision(ScreenOffer offer, QString typedCode);
    /// The offer behind a typed television code (normalised first), asked
    /// of the relay's code registry; none when no relay is configured or
    /// "LAN only" is on.
    QCoro::Task<std::optional<TvCodeResolution>> resolveTvCode(QString code);
    /// The invite with its room key replaced by the marker that tells the
    /// receiver to derive the key itself, and the reconnect and relay-first
    /// flags off: the key never travels. Unchanged without a relay part.
    static SessionInvite keyless(const SessionInvite &invite);
    /// Adds the member to the read's presentation list and publishes that,
    /// only while hosting; nothing when it is presented already.
    void presentToPeer(const QString &memberId);
    /// Tells every member of that key "removed" and drops its connection;
    /// nothing is marked as hung up. Only while hosting.
    void releaseCalledDevice(const QString &memberKey);
    /// The session another device hosts at a typed address (trimmed, any
    /// case) as sighted over mDNS; none when nothing there is sighted.
    std::optional<SightedSession> sessionAt(const QString &typedAddress) const;
    /// The registry's devices, in its order, that can be added to this
    /// computer's show now: sighted and reachable on the LAN, and neither
    /// this computer, a member, the host of a joined cast nor a television
    /// that was never paired. Each carries the session it hosts, if any.
    QList<AddableDevice> addableNearby() const;

    // This computer's own screens.
    /// A display member "display:" + window id on loopback is in the show.
    bool hasLocalDisplay() const override;
    QStringList localDisplayWindowIds() const;
    /// The connection's LAN remote address; none for a relay connection.
    std::optional<QHostAddress> remoteAddressOf(const QString &connectionId) const;

    // What the screens of the show are told to show.
    /// The show choices the screens' forms and versions are read from.
    void setScreenChoices(ScreenChoices choices);
    /// The screen choices installed last; they stay until replaced.
    const ScreenChoices &screenChoices() const;
    /// Sends every strip screen its form and every screen its versions
    /// where a choice changed them; nothing where nothing changed.
    void stripChoiceChanged();
    /// Sends every screen that shows versions the one it is to read now,
    /// and every strip set apart its own; only where the frame changed.
    void syncVersions();
    /// Moves the strip of a member that sets its strip apart; nothing for
    /// any other member or while not hosting.
    void placeStrip(const QString &memberId, const StripRect &rect);
    /// The strip state a member reported last, or none.
    std::optional<StripState> stripStateOf(const QString &memberId) const;
    /// The member announced that it shows a strip.
    bool showsStrip(const QString &memberId) const;
    /// The member announced that it sets its strip apart from the full text.
    bool setsStripApart(const QString &memberId) const;
    /// The member announced that it shows language versions.
    bool showsVersions(const QString &memberId) const;
    /// Where this computer's own strip window is, with this computer's
    /// displays; none until a window said so. Only this computer's own
    /// display windows, on loopback, change it.
    LiveValue<std::optional<StripState>> &ownStrip();
    /// Every strip window of this computer closed: the own strip keeps the
    /// displays and loses its frame.
    void ownStripClosed();
    /// Asks a member to change its mirroring and text scale, none keeping a
    /// value; sent only to a member that reported a rig and has a channel.
    void setScreenRig(const QString &memberId, std::optional<bool> mirrorH, std::optional<bool> mirrorV,
                      std::optional<double> textScale) override;

    /// The last "voiceInputs" report of the member, or none.
    std::optional<VoiceInputs> voiceInputsOf(const QString &deviceId) const override;
    /// The rig the member reported last, or none.
    std::optional<ScreenRigState> screenRigOf(const QString &deviceId) const override;
    /// Sends the order over the member's channel; false without one.
    bool sendVoiceSource(const QString &deviceId, const VoiceSourceSet &order) override;

    // Linked devices: their libraries, links and hang-ups.
    /// Every member's live source in the order members came, then the kept
    /// libraries of linked devices that are away, then the host whose show
    /// this computer sits in. A linked device's texts are its kept ones.
    QList<MountedSource> sources() const override;
    /// The device's source as `sources` lists it, or none.
    std::optional<MountedSource> sourceFor(const QString &deviceId) const;
    /// The device's texts now and after every change that gives other
    /// texts (the same values in the same order are not sent again).
    std::unique_ptr<ScriptStream> mountedLibrary(const QString &deviceId) override;
    /// This computer hung up on the device during this run.
    bool isHungUp(const QString &deviceId) const;

    // Links: a member, or a device whose session this computer joins for
    // the purpose, agrees to be linked.
    /// How long a link request waits for the peer's answer.
    static constexpr std::chrono::seconds linkRequestTimeout{120};
    /// Everything a link through the device's own session may take.
    static constexpr std::chrono::milliseconds linkThereBudget{8'000};
    /// The LAN carrier's share of it.
    static constexpr std::chrono::milliseconds linkThereLanTimeout{3'000};
    /// Asks the device to link; a second call while one waits shares its
    /// answer. `noAnswer` without a channel to the device, when it leaves,
    /// or after `linkRequestTimeout`; the exchange itself goes on, so a
    /// late agreement still links and a late refusal still takes back the
    /// token offered.
    QCoro::Task<LinkResult> requestLink(QString deviceId);
    /// Answers an offer from `linkRequests`; nothing when it can no longer
    /// be answered.
    void respondToLink(const IncomingLinkOffer &offer, bool accept);
    /// The offer's device still waits for this computer's answer.
    bool canAnswerLink(const IncomingLinkOffer &offer) const;
    /// Fewer than five devices are linked.
    bool canLinkMoreDevices() const;
    bool isLinkPending(const QString &deviceId) const override;
    /// The device was hung up on, or its library is no longer mounted: a
    /// `noAnswer` from it is not worth reporting.
    bool linkCalledOff(const QString &deviceId) const;
    /// Joins the session the device hosts (`invite`) for a moment, links
    /// there and leaves, all within `linkThereBudget`; none when no session
    /// whose host is `hostId` could be reached.
    QCoro::Task<std::optional<LinkResult>> linkThroughItsSession(SessionInvite invite, QString deviceName,
                                                                 QString hostId);
    /// How long a device missing for `missingFor` over the relay alone is
    /// left before the next relay try.
    static std::chrono::seconds relayGapAfterMisses(std::chrono::seconds missingFor);

    /// The drafts of linked devices' texts; null without kept texts.
    HubTexts *texts() const override;

    QString thisDeviceId() const override;
    const DeviceIdentity &identity() const;
    LocalNetworkWatch &localNetwork();
    /// The paired and linked devices the hub pairs and links with; null when
    /// it keeps none.
    SecureKnownDevicesStore *knownDeviceStore() const;
    /// The devices sighted nearby or paired; null when the hub has none.
    DeviceRegistry *deviceRegistry() const;
    /// The registry's current list; empty without one.
    QList<KnownDevice> knownDevices() const override;
    /// What the prompter last published, or none.
    const std::optional<SessionSnapshot> &lastSnapshot() const;
    const std::optional<SessionScriptMessage> &lastScript() const;

    // Edit pens: this computer's editors hold one lease per text as
    // "__local__", whatever the number of editor kinds on it ("editor",
    // "dictation", "titles"); members hold theirs in the same registry.
    /// The registry of this computer's texts, shared by every channel.
    std::shared_ptr<EditLeaseRegistry> penRegistry();
    bool noteLocalEdit(const QString &scriptId, const QString &by = QStringLiteral("editor")) override;
    void endLocalEdit(const QString &scriptId, const QString &by = QStringLiteral("editor")) override;
    std::optional<QString> remoteEditorOf(const QString &scriptId) const override;
    QCoro::Task<EditLeaseState> takePen(QString deviceKey, QString scriptId) override;
    QCoro::Task<void> releasePen(QString deviceKey, QString scriptId) override;
    EditLeaseState penState(const QString &deviceKey, const QString &scriptId) const override;
    std::optional<QString> editorElsewhere(const QString &deviceKey, const QString &scriptId) const override;
    bool canFormat(const QString &deviceKey) const override;
    bool canDeliverTo(const QString &deviceKey) const override;

    // Text moves with linked devices; diagnostic lines "[move] " and
    // "[reach] ".
    bool movesTextsWith(const QString &deviceKey) const override;
    /// Polls every 100 ms while the automatic reconnect dials the device.
    QCoro::Task<bool> reach(QString deviceKey,
                            std::chrono::milliseconds within = std::chrono::seconds(8)) override;
    /// Refused while anyone edits the text, for a text that is not local,
    /// or a device that is not linked or did not say it moves texts within
    /// 2 s; unreachable when the device cannot be reached within 8 s.
    QCoro::Task<TextMoveOutcome> giveText(QString deviceKey, Script script) override;
    /// Takes the device's freshest copy of the text (the last of its
    /// library with that id); refused as `giveText` for the device.
    QCoro::Task<TakenText> takeText(QString deviceKey, Script script) override;
    QCoro::Task<std::optional<Script>> copyToLibrary(Script script) override;

Q_SIGNALS:
    /// A member answered a transfer offer.
    void pushResponse(const QString &memberKey, const kestrovale::TransferOfferResponse &response);
    /// A device asks to be linked; answer with `respondToLink`.
    void linkRequests(const kestrovale::IncomingLinkOffer &offer);
    /// The device's offer can no longer be answered.
    void linkOffersWithdrawn(const QString &deviceId);

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace kestrovale
