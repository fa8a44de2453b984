#pragma once

#include "kestrovale/connectivity/unlink_debts.h"
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/host_control.h"
#include "kestrovale/connectivity/lazy_pairing.h"
#include "kestrovale/connectivity/local_network_watch.h"
#include "kestrovale/connectivity/media_path.h"
#include "kestrovale/connectivity/member_script_versions.h"
#include "kestrovale/connectivity/member_channel.h"
#include "kestrovale/connectivity/proxy_pulls.h"
#include "kestrovale/connectivity/screen_choices.h"
#include "kestrovale/core/one_shot.h"
#include "kestrovale/core/ordered_map.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/session/composite_host_transport.h"
#include "kestrovale/session/device_kind.h"
#include "kestrovale/session/host_session.h"
#include "kestrovale/session/link_engine.h"
#include "kestrovale/session/link_result.h"
#include "kestrovale/session/link_seeker.h"
#include "kestrovale/session/services/edit_lease_registry.h"
#include "kestrovale/session/services/text_move_caller.h"
#include "kestrovale/session/services/text_move_desk.h"
#include "kestrovale/session/services/text_mover.h"
#include "kestrovale/session/screen_rig_state.h"
#include "kestrovale/session/session_invite.h"
#include "kestrovale/session/voice_inputs.h"
#include "kestrovale/session/reverse_dial_outcome.h"
#include "kestrovale/session/screen_call.h"
#include "kestrovale/connectivity/desktop_invite_inbox.h"
#include "kestrovale/session/sealed_dial_replay_guard.h"
#include "kestrovale/session/transport_member_session.h"
#include "kestrovale/connectivity/fresh_hosting_window.h"
#include "kestrovale/session/invite_dialer.h"
#include "kestrovale/session/presence_dialer.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kestrovale {

/// Everything the hub holds. The hub's files each add one concern's
/// operations: construction and state, hosting, admission, channels,
/// dispatch of member messages and fan-out.
struct ConnectivityHub::State {
    State(ConnectivityHub *hub, ConnectivityHubSettings settings);

    ConnectivityHub *q;
    ConnectivityHubSettings settings;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    // Hooks.
    std::function<bool()> readOpen;
    CastVoiceFactory castVoiceFactory;

    // Construction.
    LocalNetworkWatch localNetwork;
    /// What the session's and the inbox's TXT records announce.
    const DeviceCapabilities desktopCaps{DeviceCapability::display, DeviceCapability::control,
                                         DeviceCapability::media,   DeviceCapability::cloud,
                                         DeviceCapability::meshPen, DeviceCapability::textVersions};
    /// What linked members are told in "peerCaps".
    const DeviceCapabilities saidToLinked{DeviceCapability::meshPen, DeviceCapability::textMoves};
    std::shared_ptr<LazyPairing> pairing;

    /// This computer steering another host's show as its operator.
    HostControl control;
    /// The name of the host the latest join went to, stored with its
    /// pairing token.
    QString joiningHostName;

    // Hosting.
    std::unique_ptr<HostSession> hostSession;
    std::optional<LanHostLeg> lanHost;
    std::optional<int> relayLeg;
    /// Connection-id prefix ("1:") of each relay leg -> the binding its
    /// members prove their credential to.
    QHash<QString, QString> relayBindings;
    /// Rooms stood up for one device (key: its id, or id "|" secret), with
    /// the invite that leads there; they live as long as the hosting run.
    QHash<QString, SessionInvite> reconnectRooms;
    QSet<int> reconnectLegs;
    /// The last reconnect room failed on the relay server's side.
    bool roomRelayDown = false;
    QString lanPrefix;
    QString pin;
    QString sessionId;
    std::optional<SessionInvite> invite;
    QList<HostMember> members;
    /// Connection id -> the member id it was admitted as.
    QHash<QString, QString> admittedAs;
    QSet<QString> saidGoodbye;
    QList<QMetaObject::Connection> hostSubscriptions;
    /// A start under way: later starts wait for it instead of starting a
    /// second host; a stop waits for it before it tears down.
    std::shared_ptr<InlineOneShot<bool>> starting;
    /// A stop under way: a start waits for it, so that the next host never
    /// overlaps the teardown of the last.
    std::shared_ptr<InlineOneShot<bool>> stopping;
    /// Counts hosting runs, so that a channel of an earlier run sends nothing.
    quint64 hostingRun = 0;

    // Channels.
    std::map<QString, std::shared_ptr<MemberChannel>> channels;
    /// Owed unlink notices being paid; none without known devices or notices.
    std::unique_ptr<UnlinkDebts> unlinkDebts;
    void makeUnlinkDebts();
    /// Sends the member's owed unlink notice when one is due.
    void settleDebtsOf(const QString &key);
    /// Awaits the known devices' load; false without a store or when the
    /// hub went meanwhile.
    QCoro::Task<bool> knownDevicesLoaded();
    /// Member keys in the order their channels were made.
    QStringList channelOrder;
    QHash<QString, QString> memberOfConnection;
    std::optional<SessionSnapshot> lastSnapshot;
    std::optional<SessionScriptMessage> lastScript;
    QHash<QString, VoiceInputs> voiceInputs;
    QHash<QString, ScreenRigState> screenRigs;
    /// Members that said they take part in text moves.
    QSet<QString> movesTexts;

    // Screens: by member id, except what was sent, which is by connection
    // id, so that a member back on a new connection is told anew.
    ScreenChoices screenChoices;
    /// Members that announced `strip`, `stripSubtitles`, `textVersions`.
    QSet<QString> stripScreens;
    QSet<QString> stripApart;
    QSet<QString> versionScreens;
    QHash<QString, ScreenFormSet> formSent;
    QHash<QString, StripState> stripStates;
    QHash<QString, ScriptVersionMessage> versionSent;
    QHash<QString, ScriptVersionMessage> stripVersionSent;
    /// Where this computer's own strip window is, as it last said.
    LiveValue<std::optional<StripState>> ownStrip;
    /// Counts the own strip's reports and closes: a report still waiting
    /// for the display list when a newer one came (or the strip closed)
    /// sets nothing.
    quint64 ownStripTurn = 0;

    // hub_hosting.cpp
    QCoro::Task<void> start();
    QCoro::Task<void> stop();
    QCoro::Task<void> runStart();
    void subscribe(HostSession &session);
    void renewPin();
    QCoro::Task<void> advertise(QString sessionId, int port);

    // hub_admission.cpp
    HostSessionDecisions decisions();
    bool admits(SessionRole role, const QString &memberId, const QString &connectionId);
    bool mayPair(SessionRole role, const QString &connectionId) const;
    bool takesCalls(const QString &callerId) const;
    void allowBackInByCode(const QList<HostMember> &previous, const QList<HostMember> &next);
    std::optional<QHostAddress> remoteAddressOf(const QString &connectionId) const;

    // hub_channels.cpp
    void takeMembers(const QList<HostMember> &list);
    void synchronise(const QList<HostMember> &list);
    std::shared_ptr<MemberChannel> makeChannel(const HostMember &member);
    void retire(const QString &key, std::shared_ptr<MemberChannel> channel);
    void removeChannel(const QString &key);
    QCoro::Task<void> clearChannels();
    void takeLibrary(const QString &key, const QList<LibraryEntry> &entries);
    void forgetMemberState(const QString &key);

    // hub_dispatch.cpp
    void dispatch(const SessionEnvelope &envelope);

    // hub_screens.cpp
    bool isOwnScreenMember(const HostMember &member) const;
    const HostMember *memberOn(const QString &connectionId) const;
    void sendTo(const QString &connectionId, const SessionMessage &message);
    void syncStrips();
    void takeScreenCapabilities(const QString &id, DeviceCapabilities caps);
    void takeStripState(const HostMember &member, const StripState &state);
    QCoro::Task<void> ownStripSaid(StripState said);
    void sayOwnStrip();

    // hub_versions.cpp
    void syncVersions();
    void forgetDepartedScreenMembers(const QList<HostMember> &list);
    void clearScreens();
    // hub_joining.cpp
    void rememberJoinedHost(const QString &hostId, const QString &token);

    // hub_calls.cpp
    bool lanOnly() const { return settings.lanOnly && settings.lanOnly(); }
    /// The refusal of a peer's protocol version, logged under the tag; none
    /// when the version is 0 (not said) or can be talked to.
    std::optional<DeviceCallOutcome> versionGate(qint64 version, const QString &tag,
                                                 const QString &label) const;
    /// Hosting with an invite to hand over, starting to host when needed.
    QCoro::Task<bool> hostForCall(QString tag, QString label);

    // hub_television.cpp
    QCoro::Task<std::optional<SessionInvite>> ensureReconnectRoom(QString deviceId,
                                                                  std::optional<QString> secret);

    // Shared by the links, the sources and the hang-ups.
    /// Devices this computer hung up on during this run; never stored.
    QSet<QString> hungUp;

    // hub_links.cpp
    /// Link engines by device id: a member channel's, or the one a link
    /// through the device's own session lends it for a moment.
    std::map<QString, std::shared_ptr<LinkEngine>> linkEngines;
    /// Link requests waiting for their answer.
    QHash<QString, std::shared_ptr<QueuedOneShot<LinkResult>>> pendingLinks;
    /// Devices that hold a host token only for the offer in progress.
    QSet<QString> speculativeLinkIds;
    bool trustLoadStarted = false;
    std::shared_ptr<LinkEngine> makeLinkEngine(const QString &peerName, const QString &peerId,
                                               std::function<void(const SessionMessage &message)> send);
    void dropLinkEngine(const QString &peerId);
    void teardownLinkEngines();
    void linkSucceeded(const QString &deviceId);
    void completeLinkRequest(const QString &deviceId, LinkResult result);
    /// Starts the known devices' load once; the seeker hears when it ends.
    void kickTrustLoad();
    QCoro::Task<void> tellSeekerOnceLoaded();

    // hub_link_seeker.cpp
    struct RelayMisses {
        qint64 firstMs = 0;
        qint64 lastMs = 0;
    };
    std::unique_ptr<LinkSeeker> linkSeeker;
    /// The last reverse dial of each device, ms since the epoch.
    QHash<QString, qint64> lastDialAt;
    QHash<QString, RelayMisses> relayMisses;
    /// Member ids the seeker was last told are up.
    QSet<QString> toldSeeker;
    /// Devices asked to call back, until when (ms since the epoch); none
    /// until casts in ask for it.
    QHash<QString, qint64> callBackHolds;
    LinkSeeker &seeker();
    QStringList soughtDevices();
    void reachLinked(const QString &deviceId);
    bool relayLegDue(const QString &deviceId);
    void tellLinkSeeker();
    void activateSeeker(bool active);

    // hub_sharing.cpp
    /// Brings what each member is shared and told in step with its tier in
    /// the known devices.
    void reevaluateLibrarySharing();

    /// Brings the channel's trust link in place (only for a member that
    /// proved a stored token) and sends what it owes.
    void attachTrustLink(MemberChannel &channel, const QString &key);
    /// This computer's library as linked members may see it.
    QList<LibraryEntry> libraryEntries;
    /// The subscription to the shared library while hosting.
    std::optional<int> libraryFeed;
    void startLibraryFeed();
    void stopLibraryFeed();
    /// Gives the channel's publisher the library when the member may see it,
    /// else the empty list.
    void publishTo(MemberChannel &channel) const;

    // hub_sources.cpp
    /// Member key -> that member's live source, in the order first seen.
    OrderedMap<MountedSource> liveSources;
    /// The sources of the kept libraries; none when they must be composed
    /// again.
    std::optional<OrderedMap<MountedSource>> keptSources;
    /// Device id "/" script id -> the kept JSON and what it decoded to.
    QHash<QString, std::pair<QString, std::optional<Script>>> keptDecoded;
    /// Forgets the device's live and kept sources as the hub lists them.
    void dropSource(const QString &deviceId);
    void upsertSource(const HostMember &member);
    void markOffline(const QString &key);
    /// Feeds a linked member's library messages into the kept texts.
    void keep(const QString &key, MemberChannel &channel, const SessionMessage &message);
    const OrderedMap<MountedSource> &composedKept();
    std::optional<KnownDevice> knownDevice(const QString &deviceId) const;
    bool removedOutright(const QString &deviceId) const;
    DeviceTier tierOf(const QString &deviceId) const;
    MountedSource withKept(const MountedSource &source);
    void overlayJoinedHost(OrderedMap<MountedSource> &sources);
    QList<Script> scriptsOf(const QString &deviceId);

    // hub_hang_up.cpp
    /// Drops every member the user removed whose notices are paid.
    void hangUpOnRemoved();
    /// Says "removed" to every member with the key the host session still
    /// holds, takes it out of the members and closes its connection.
    void dismissMembers(const QString &key);

    // hub_joining.cpp, hub_media.cpp
    /// The services of the joined show; made after each join, closed on
    /// leaving and before the next join.
    std::unique_ptr<JoinedHostMedia> joinedHostMedia;
    /// The device's member channel, else the joined host's services when
    /// they lead to the device; none when nothing leads there.
    std::optional<MediaPath> mediaPathTo(const QString &deviceId) const;
    /// The receiver is still the one on the device's path: what it answered
    /// is the device's, not the end of a closed path.
    bool holdsPath(const QString &deviceId, const MediaTransferReceiver *receiver) const;
    /// Posters by (device id, item id), none included as an answer, and the
    /// asks under way; both emptied when the channels are cleared.
    std::map<std::pair<QString, QString>, std::optional<QByteArray>> posters;
    std::map<std::pair<QString, QString>, std::shared_ptr<InlineOneShot<std::optional<QByteArray>>>>
        posterRequests;
    /// Filmstrips by (device id, item id), empty ones included, and the
    /// asks under way; kept while the hub lives.
    std::map<std::pair<QString, QString>, QList<QByteArray>> filmstrips;
    std::map<std::pair<QString, QString>, std::shared_ptr<InlineOneShot<QList<QByteArray>>>>
        filmstripRequests;

    // hub_cast_inbox.cpp, hub_casts.cpp, hub_call_backs.cpp: the cast inbox,
    // casts in and calling a lost caster back.
    std::unique_ptr<DesktopInviteInbox> inbox;
    /// The guard of every dial the hub opens when start-up gave none; made
    /// once, so that a reopened inbox still knows what it opened.
    std::shared_ptr<SealedDialReplayGuard> ownDialGuard;
    /// The device casting to this computer; set when a cast is accepted.
    std::optional<QString> castHostId;
    QString castHostName;
    bool acceptingCast = false;
    std::optional<QDateTime> castLostDeadline;
    /// The joined session of the cast; null before the join ends.
    QPointer<TransportMemberSession> castSession;
    /// The caster's session id, from its invite.
    std::optional<QString> castSessionId;
    /// The cast reached `connected` once and its bridge runs.
    bool castShowing = false;
    /// One of this computer's display windows shows the cast.
    bool castShownHere = false;
    /// The caster held a token before this cast.
    bool castWasPaired = false;
    TimerId castLostTimer = 0;
    /// Casts ended, by caster: their session ids.
    QHash<QString, QSet<QString>> endedSessions;
    /// The end of the cast step queued last: steps of casts run one at a
    /// time, in order, and a failed one does not stop the next.
    std::shared_ptr<QueuedOneShot<bool>> castQueueTail;
    QHash<QString, TimerId> callBackTimers;
    QHash<QString, int> callBackCounts;
    std::shared_ptr<SealedDialReplayGuard> dialGuard();
    /// What a sender's dial may be sealed with: none for a removed device,
    /// else the token it issued, then the one this computer issued.
    QStringList castInboxTokensFor(const QString &deviceId) const;
    /// Hands a dial the inbox opened to the cast queue.
    void onCastInvite(const SessionInvite &dialled, const QString &senderId, const QString &callerName = {});
    /// Joins the caller's show as its screen (a screen call on the hosted
    /// session).
    void answerScreenCall(const ScreenCallRequest &request);
    /// Appends a step to the cast queue; its failure is logged.
    void queueCastStep(const QString &what, std::function<QCoro::Task<void>()> step);
    QCoro::Task<void> acceptCast(QString senderId, SessionInvite invite, QString callerName);
    QCoro::Task<void> acceptCastImpl(QString senderId, SessionInvite invite, QString callerName);
    /// The state the cast session reported: connected, terminal or dropped.
    void castSessionState(TransportMemberSession *session, SessionConnectionState state);
    void onCastConnected(TransportMemberSession &session);
    QCoro::Task<void> onCastEnded(QPointer<TransportMemberSession> session, bool lost = false);
    /// Forgets the cast: host, session, flags, lost timer, voice and bridge.
    void clearCast();
    void cancelCastLostTimer();
    /// The member list changed: the cast is left once no own display
    /// window shows it any more.
    void checkCastScreens();
    void holdCallBack(const QString &deviceId);
    void callBackOffLan(const QString &deviceId);
    bool owedCallBack(const QString &deviceId) const;
    /// Sighted on the LAN with an address to dial.
    bool reachableOnLan(const QString &deviceId) const;
    qint64 wallNowMs() const;

    // hub_joining.cpp: the one join routine; `castFrom` makes it a cast in.
    QCoro::Task<bool> joinAs(HostControl::Join request, QString hostName, std::optional<QString> castFrom);
    /// Leaves the joined session and, when it is the cast's, the cast
    /// (its host then stands by).
    QCoro::Task<void> leave();

    // hub_reconnect.cpp, hub_direct_paths.cpp: reverse dials, the automatic
    // reconnect and direct paths.
    /// Runs after every discovery update, member-list sync, known-devices
    /// load, a cast's failed join or end, a call-back hold and its own timer.
    void maybeAutoReconnect();
    /// The presence route of a reverse dial: the device's mailbox, with a
    /// reconnect room made for it.
    QCoro::Task<ReverseDialOutcome> reverseDialViaPresenceHosted(QString deviceId, bool background);
    /// A member channel was made for the device: its dial counts clear.
    void clearDialCounts(const QString &deviceId);
    /// Runs after each member-list sync and discovery update.
    void seekDirectPaths();
    /// Reverse dials of one device are at least this far apart, whoever asks.
    static constexpr qint64 dialSpacingMs = 4'000;
    /// Reverse dials running now, by device; no entry at 0.
    QHash<QString, int> dialsInFlight;
    /// Dials in a row that did not bring the device in.
    QHash<QString, int> missedDials;
    /// Dials the device took, still waiting for it to arrive.
    QHash<QString, int> answeredDials;
    /// One arrival timer per device after a dial it took.
    QHash<QString, TimerId> arrivalTimers;
    std::optional<TimerId> autoReconnectTimer;
    /// Cancels the timers above, for the hub's end.
    void cancelOwnTimers();
    /// Devices whose session was sighted lately: they are not dialled back
    /// while they may be gathering a show of their own.
    std::unique_ptr<FreshHostingWindow> freshHosting;
    struct DirectTry {
        QString uri;
        qint64 atMs = 0;
        int tries = 0;
    };
    QHash<QString, DirectTry> directTries;
    struct LanDial {
        QString at;
        InviteDialResult result = InviteDialResult::unreachable;
    };
    QCoro::Task<ReverseDialOutcome> reverseDial(QString deviceId, bool background);
    QCoro::Task<LanDial> dialEach(LanReachable reach, SessionInvite invite, QString token);
    QCoro::Task<PresenceDialResult> reverseDialViaPresenceDiagnosed(QString deviceId, bool background,
                                                                    QUrl base, SessionInvite invite);
    void noteDialOutcome(const QString &deviceId, ReverseDialOutcome outcome);
    /// A computer's cast inbox as the browser sights it.
    std::optional<LanReachable> computerInboxOf(const QString &deviceId) const;
    /// The registry's LAN addresses of the device while it is sighted.
    std::optional<LanReachable> lanReachabilityOf(const QString &deviceId) const;
    QList<KnownDevice> reconnectCandidates();
    bool isHostingNow(const QString &deviceId) const;
    /// The device is in this computer's show now.
    bool connectedNow(const QString &deviceId) const;
    /// The milliseconds of the monotonic clock that the dial spacing uses.
    qint64 nowMs() const { return settings.clock->nowMicroseconds() / 1000; }

    // hub_cast_bridge.cpp, hub_cast_voice.cpp: the caster's read on this
    // computer's own screens, and this computer as the cast's voice.
    // Declared after `control`, whose sessions they listen to, so that they
    // let go first.
    /// The cast session's script and snapshot subscriptions; the bridge runs
    /// while there are any.
    std::vector<ScopedConnection> bridgeSubscriptions;
    /// The cast session's other messages.
    ScopedConnection castMessages;
    /// The caster's latest script and snapshot.
    std::optional<SessionScriptMessage> castScript;
    std::optional<SessionSnapshot> castSnapshot;
    bool castWantsStrip = false;
    std::optional<ScreenFormSet> castScreenForm;
    /// `full` of the caster's latest form, true without one.
    bool castFullScreen = true;
    /// The versions the caster sends for screens and for the strip.
    MemberScriptVersions castVersions;
    MemberScriptVersions castStripVersions;
    /// The caster sent a version for the strip since the bridge started.
    bool castSaidStripVersion = false;
    std::unique_ptr<CastVoiceSource> castVoice;
    ScopedConnection castVoiceWatch;
    struct ToldVoice {
        bool listening = false;
        bool fellBack = false;
        friend bool operator==(const ToldVoice &, const ToldVoice &) = default;
    };
    /// What this computer's display windows were last told of its voice.
    std::optional<ToldVoice> toldVoice;
    void startCastBridge(MemberSession &session);
    void stopCastBridge(bool restore = true);
    /// The bridge runs: the own read is kept but not sent.
    bool bridging() const;
    void takeCastScript(const SessionScriptMessage &message);
    void takeCastSnapshot(const SessionSnapshot &snapshot);
    void takeCastMessage(const SessionMessage &message);
    void setCastFullScreen(bool full);
    /// Publishes the caster's snapshot on the hosted session, without its
    /// presentation list and at the heard place while this computer is its
    /// voice.
    void publishCastSnapshot();
    void startCastVoice(MemberSession &session);
    void stopCastVoice();
    void onCastVoice();
    /// Tells this computer's display windows whether this computer listens.
    void tellOwnScreensVoice(bool force = false);

    // hub_pens.cpp: the pens of this computer's texts and of members' texts.
    /// Made on first use and kept for the hub's life.
    std::shared_ptr<EditLeaseRegistry> pens;
    /// The registry's last editors: script id -> display name.
    EditorNames editors;
    /// This computer's own lease of each text it edits, and the editor
    /// kinds on it; the lease goes with the last kind.
    QHash<QString, QString> localLeaseIds;
    QHash<QString, QSet<QString>> localEditorKinds;
    std::shared_ptr<EditLeaseRegistry> penRegistry();
    /// The device is linked in the known devices.
    bool exchangesWith(const QString &key) const;
    /// The member may edit and move this computer's texts: its channel is
    /// linked and the device still is.
    bool tradesTextsWith(const MemberChannel &channel) const;
    ChannelLeaseClient *leaseClientOf(const QString &key) const;
    /// Passes the channel's pen states and editors on as the hub's signals.
    void attachPens(MemberChannel &channel, const QString &key);
    /// The member left: its leases go and its waiting move asks end.
    void penHolderLeft(const QString &key);

    // hub_moves.cpp: texts moving to and from linked devices.
    std::unique_ptr<TextMoveCaller> moveCaller;
    std::unique_ptr<TextMoveDesk> moveDesk;
    std::unique_ptr<TextMover> mover;
    /// Move asks waiting: request id -> the device asked, the only one
    /// whose answer counts.
    QHash<QString, QString> moveAsks;
    TextMoveCaller &textMoveCaller();
    TextMover &textMover();
    TextMoveDesk &textMoveDesk();
    QCoro::Task<TextMoveReply> askMove(QString key, TextMoveAsk ask);
    void takeMoveAnswer(const QString &key, const TextMoveAnswer &answer);
    /// Answers the member's ask through its channel of the moment.
    void answerMove(const std::shared_ptr<MemberChannel> &channel, const TextMoveAsk &ask);
    QCoro::Task<std::optional<TextMoveKept>> textGiven(QString key, QString json);
    QCoro::Task<TextMoveVerdict> releaseAsked(QString key, QString id, qint64 rev);
    QCoro::Task<std::optional<Script>> importText(QString json);
    /// Waits up to 2 s for the device to say that it moves texts.
    QCoro::Task<bool> saidItMoves(QString key);
    // Drafts of linked devices' texts; none without kept texts.
    std::unique_ptr<HubTexts> texts;

    // hub_fan_out.cpp
    void publish(const SessionSnapshot &snapshot);
    void setScript(const SessionScriptMessage &message);
    void withdrawScript();

    // hub_proxy.cpp: proxies of linked devices' videos. Last, so that the
    // pulls end before the paths they use.
    std::unique_ptr<ProxyPulls> proxyPulls;
    ProxyPulls &proxies();
    /// The path for proxies and their files to the device; the one place
    /// that knows where a device's receivers are.
};

/// Closes a channel that nobody waits for; it lives until its close ends.
void closeUnawaited(std::shared_ptr<MemberChannel> channel);

/// The snapshot with its script taken off: phase closed, not playing, no
/// position, nobody presented to.
SessionSnapshot withdrawnSnapshot(SessionSnapshot snapshot);

} // namespace kestrovale
