// A connectivity hub in a process of its own, driven by JSON lines on
// stdin, one answer line on stdout for each, so that a test can show two
// processes over loopback:
//
//   {"op":"host"}                  -> {"op":"host","hosting":true,"port":P,"pin":"1234","deviceId":...}
//   {"op":"stop"}                  -> {"op":"stop","hosting":false}
//   {"op":"invite"}                -> {"op":"invite","invite":{"host","port","version","sessionId","hasPin",
//                                                              "takesCalls"},"uri":...}
//   {"op":"members"}               -> {"op":"members","members":[{"deviceId","name","role"}]}
//   {"op":"join","port":P,"pin":"1234"}
//                                  -> {"op":"join","state":"connected","paired":true,"hostId":...}
//   {"op":"join","port":P,"hostId":H}
//                                  -> the same, joined with the pairing token kept for H
//   {"op":"pull","deviceId":D,"itemId":I,"file":F}
//                                  -> {"op":"pull","result":"done","size":N}: D's item I (as D lists it)
//                                     pulled into the file F; {"result":"failed","reason":R} otherwise
//   {"op":"call","uri":U}          -> {"op":"call","outcome":"delivered"}
//   {"op":"publish","scriptId":S,"position":N}
//                                  -> {"op":"publish","hosting":true}
//   {"op":"present","memberId":M}  -> {"op":"present"}
//   {"op":"remote"}                -> {"op":"remote","joined":true,"hostId":...,
//                                      "snapshot":{"scriptId","rev","position","presentTo"}}
//   {"op":"leave"}                 -> {"op":"leave","joined":false}
//   {"op":"link","deviceId":D}     -> {"op":"link","result":"linked"}  (D a member of this probe's show)
//   {"op":"link","deviceId":D,"uri":U,"name":N}
//                                  -> {"op":"link","result":"linked"}  (through the show D hosts at U;
//                                     "result":"unreachable" when no session of D was reached)
//   {"op":"accept-link","accept":true}
//                                  -> {"op":"accept-link","answered":N}: answers the N offers waiting and
//                                     every later one so
//   {"op":"forget","deviceId":D}   -> {"op":"forget","tier":"screen","listed":false}
//   {"op":"known"}                 -> {"op":"known","devices":[{"deviceId","tier","tokenLength","tokenSha256",
//                                                                "memberTokenLength","memberTokenSha256"}]}
//   {"op":"cast-inbox"}            -> {"op":"cast-inbox","port":P}: the cast inbox open, on loopback
//   {"op":"cast","uri":U,"deviceId":D}
//                                  -> {"op":"cast","result":"connected"}: a sealed dial with this probe's
//                                     live invite into the inbox at U, sealed with the token kept for D
//   {"op":"reconnect","deviceId":D}
//                                  -> {"op":"reconnect","outcome":"notPaired"}
//   {"op":"ensure-proxy","deviceId":D,"itemId":I}
//                                  -> {"op":"ensure-proxy","events":[{"kind":"failed","reason":...}]}: the
//                                     events of the proxy pull so far; later ones come as event lines
//   {"op":"classify","text":T}     -> {"op":"classify","kind":"AddressEntry","host":H,"port":P}: what the
//                                     add-device field makes of T: "PinEntry" with "pin", "AddressEntry",
//                                     "BareAddressEntry" with "address", "InviteEntry" with "invite" (its
//                                     URI), "TelevisionCode" with "code" and, for a screen link, "offer"
//                                     {"deviceId","address","port","claimCode"}, or "NotACode"
//   {"op":"play-texts","id":S,"title":T,"text":X}
//                                  -> {"op":"play-texts","playing":true}: on the session this probe
//                                     joined, plays a linked phone's side of its own texts, holding
//                                     the one text S: the pens the host asks for, each change under a
//                                     pen saved as its next revision, the whole library told to the
//                                     host now, on each "libSub" and after each saved change
//   {"op":"text","id":S}           -> {"op":"text","rev":N,"text":X}: that text as played now
//   {"op":"quit"}                  -> {"op":"quit"}, then the process ends
//
// Besides the answers, events come as lines of their own whenever they
// happen: {"event":"cast","hostId":...,"hostName":...} when a cast to this
// probe shows, {"event":"proxy","itemId":I,"kind":...} for each event of a
// proxy pull after its answer. The hub's diagnostic lines go to stderr.
//
// Tokens never leave the process: `known` gives their lengths and SHA-256
// digests only. The invite's URI carries the PIN, as a QR code does, since
// a call hands it to the other probe. Joins and calls go through the hub,
// as the app's do. Preferences go to $XDG_CONFIG_HOME and the secrets to a
// 0600 file in $XDG_DATA_HOME, so each probe keeps its own; its library,
// which linked devices may read, is the folder "hubprobe/scripts" there.
#include "file_secret_store.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/device_identity_store.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/connectivity/shared_library.h"
#include "kestrovale/connectivity/testing/member_texts_side.h"
#include "kestrovale/data/testing/memory_script_repository.h"
#include "kestrovale/data/file_script_repository.h"
#include "kestrovale/core/enum_names.h"
#include "kestrovale/core/one_shot.h"
#include "kestrovale/devices/device_entry.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/session/invite_dialer.h"
#include "kestrovale/session/session_library_messages.h"
#include "kestrovale/session/transport_member_session.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QUrl>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <unistd.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

void say(const QJsonObject &answer)
{
    const QByteArray line = QJsonDocument(answer).toJson(QJsonDocument::Compact);
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

/// The kind of a typed entry and its fields, as `classify` answers.
QJsonObject entryFields(const DeviceEntryKind &kind)
{
    struct Fields {
        QJsonObject operator()(const PinEntry &entry) const
        {
            return {{u"kind"_s, u"PinEntry"_s}, {u"pin"_s, entry.pin}};
        }
        QJsonObject operator()(const AddressEntry &entry) const
        {
            return {{u"kind"_s, u"AddressEntry"_s}, {u"host"_s, entry.host}, {u"port"_s, entry.port}};
        }
        QJsonObject operator()(const BareAddressEntry &entry) const
        {
            return {{u"kind"_s, u"BareAddressEntry"_s}, {u"address"_s, entry.address}};
        }
        QJsonObject operator()(const InviteEntry &entry) const
        {
            return {{u"kind"_s, u"InviteEntry"_s}, {u"invite"_s, entry.invite.encode()}};
        }
        QJsonObject operator()(const TelevisionCode &entry) const
        {
            QJsonObject fields{{u"kind"_s, u"TelevisionCode"_s}, {u"code"_s, entry.code}};
            if (entry.offer)
                fields.insert(u"offer"_s,
                              QJsonObject{{u"deviceId"_s, entry.offer->deviceId},
                                          {u"address"_s, entry.offer->address},
                                          {u"port"_s, entry.offer->port},
                                          {u"claimCode"_s, entry.offer->claimCode}});
            return fields;
        }
        QJsonObject operator()(const NotACode &) const { return {{u"kind"_s, u"NotACode"_s}}; }
    };
    return std::visit(Fields{}, kind);
}

QString digestOf(const QString &token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

/// The identity's record in the probe's own preference file.
class PreferenceKeyStore final : public DeviceIdentityKeyStore
{
public:
    explicit PreferenceKeyStore(PreferenceStore preferences) : m_preferences(std::move(preferences)) {}

    std::optional<QString> read() const override
    {
        return m_preferences.getText(DeviceIdentityStore::recordKey.toString());
    }

    QCoro::Task<Result<void, QString>> write(QString text) override
    {
        const auto writing = m_preferences.setText(DeviceIdentityStore::recordKey.toString(), text);
        const auto written = co_await writing;
        if (!written)
            co_return written.error().message();
        co_return Result<void, QString>{};
    }

private:
    PreferenceStore m_preferences;
};

class Probe
{
public:
    explicit Probe(QString name) : m_name(std::move(name)) {}

    QCoro::Task<bool> start()
    {
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        m_preferences = std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
            .file = config + u"/Kestrovale/preferences.json"_s});
        DeviceIdentityStore identities(std::make_shared<PreferenceKeyStore>(PreferenceStore(m_preferences)));
        const auto loading = identities.load(m_name, {});
        const auto loaded = co_await loading;
        if (!loaded) {
            std::fprintf(stderr, "no identity: %s\n", qPrintable(loaded.error()));
            co_return false;
        }
        m_knownDevices = std::make_shared<SecureKnownDevicesStore>(
            std::make_shared<FileSecretStore>(data + u"/hubprobe/secrets.json"_s),
            [](const QString &deviceId) { return deviceId.startsWith(u"display:"); });
        const auto reading = m_knownDevices->load();
        co_await reading;
        const auto library = std::make_shared<FileScriptRepository>(
            data + u"/hubprobe/scripts"_s, FileScriptRepositorySettings{.seedDemoContent = false});
        m_hub = std::make_unique<ConnectivityHub>(ConnectivityHubSettings{
            .identity = loaded.value(),
            .knownDevices = m_knownDevices,
            .sharedLibrary = std::make_shared<SharedLibrary>(library),
            .scripts = library,
            .networkFolders = [] { return true; },
            .interfaces =
                [] {
                    return std::optional(QList<AddressCandidate>{{u"probe0"_s, u"127.0.0.1"_s}});
                },
            .bindLan = webSocketLanHost(QHostAddress::LocalHost)});
        QObject::connect(m_hub.get(), &ConnectivityHub::linkRequests, m_hub.get(),
                         [this](const IncomingLinkOffer &offer) { takeOffer(offer); });
        QObject::connect(
            m_hub.get(), &ConnectivityHub::castArrived, m_hub.get(),
            [](const QString &hostId, const QString &hostName) {
                say(QJsonObject{{u"event"_s, u"cast"_s}, {u"hostId"_s, hostId}, {u"hostName"_s, hostName}});
            });
        co_return true;
    }

    /// Runs the commands one after another, each answered before the next.
    void take(QByteArray line)
    {
        m_queue.push_back(std::move(line));
        if (!m_running)
            detach(pump(), u"probe"_s);
    }

private:
    QCoro::Task<void> pump()
    {
        m_running = true;
        while (!m_queue.empty()) {
            const QJsonObject command = QJsonDocument::fromJson(m_queue.front()).object();
            m_queue.pop_front();
            const auto running = run(command);
            const QJsonObject answer = co_await running;
            say(answer);
            if (command.value(u"op"_s).toString() == u"quit")
                QCoreApplication::quit();
        }
        m_running = false;
    }

    QCoro::Task<QJsonObject> run(QJsonObject command)
    {
        const QString op = command.value(u"op"_s).toString();
        if (op == u"host") {
            const auto starting = m_hub->startHosting();
            co_await starting;
            co_return QJsonObject{{u"op"_s, op},
                                  {u"hosting"_s, m_hub->isHosting()},
                                  {u"port"_s, m_hub->hostPort().value_or(0)},
                                  {u"pin"_s, m_hub->pin()},
                                  {u"deviceId"_s, m_hub->thisDeviceId()}};
        }
        if (op == u"stop") {
            const auto stopping = m_hub->stopHosting();
            co_await stopping;
            co_return QJsonObject{{u"op"_s, op}, {u"hosting"_s, m_hub->isHosting()}};
        }
        if (op == u"invite")
            co_return inviteAnswer();
        if (op == u"members") {
            QJsonArray members;
            for (const HostMember &member : m_hub->members())
                members.append(QJsonObject{{u"deviceId"_s, member.deviceId},
                                           {u"name"_s, member.name},
                                           {u"role"_s, enumName(member.role)}});
            co_return QJsonObject{{u"op"_s, op}, {u"members"_s, members}};
        }
        if (op == u"join") {
            const auto joining = join(command.value(u"port"_s).toInt(), command.value(u"pin"_s).toString(),
                                      command.value(u"hostId"_s).toString());
            co_return co_await joining;
        }
        if (op == u"pull") {
            const auto pulling = pull(command.value(u"deviceId"_s).toString(),
                                      command.value(u"itemId"_s).toString(),
                                      command.value(u"file"_s).toString());
            co_return co_await pulling;
        }
        if (op == u"call") {
            const std::optional<SessionInvite> invite = SessionInvite::parse(
                command.value(u"uri"_s).toString());
            if (!invite)
                co_return QJsonObject{{u"op"_s, op}, {u"error"_s, u"not an invite"_s}};
            const auto calling = m_hub->callDevice(*invite, false);
            const DeviceCallOutcome outcome = co_await calling;
            co_return QJsonObject{{u"op"_s, op}, {u"outcome"_s, enumName(outcome)}};
        }
        if (op == u"publish") {
            SessionSnapshot snapshot = m_hub->lastSnapshot().value_or(SessionSnapshot{});
            snapshot.scriptId = command.value(u"scriptId"_s).toString();
            snapshot.position = command.value(u"position"_s).toInteger();
            m_hub->publish(snapshot);
            co_return QJsonObject{{u"op"_s, op}, {u"hosting"_s, m_hub->isHosting()}};
        }
        if (op == u"present") {
            m_hub->presentToPeer(command.value(u"memberId"_s).toString());
            co_return QJsonObject{{u"op"_s, op}};
        }
        if (op == u"remote")
            co_return remote();
        if (op == u"known")
            co_return QJsonObject{{u"op"_s, op}, {u"devices"_s, known()}};
        if (op == u"leave") {
            m_hub->leaveSession();
            co_return QJsonObject{{u"op"_s, op}, {u"joined"_s, m_hub->isJoined()}};
        }
        if (op == u"link") {
            const auto linking = link(command);
            co_return co_await linking;
        }
        if (op == u"accept-link") {
            m_answer = command.value(u"accept"_s).toBool(true);
            int answered = 0;
            for (const IncomingLinkOffer &offer : std::exchange(m_offers, {})) {
                if (m_hub->canAnswerLink(offer)) {
                    m_hub->respondToLink(offer, *m_answer);
                    ++answered;
                }
            }
            co_return QJsonObject{{u"op"_s, op}, {u"answered"_s, answered}};
        }
        if (op == u"forget") {
            const QString deviceId = command.value(u"deviceId"_s).toString();
            const auto forgetting = m_hub->forgetDevice(deviceId);
            co_await forgetting;
            co_return QJsonObject{{u"op"_s, op},
                                  {u"tier"_s, enumName(m_knownDevices->tierFor(deviceId))},
                                  {u"listed"_s, m_knownDevices->record(deviceId).has_value()}};
        }
        if (op == u"cast-inbox") {
            const auto opening = m_hub->startCastInbox();
            co_await opening;
            co_return QJsonObject{{u"op"_s, op}, {u"port"_s, m_hub->castInboxPort().value_or(0)}};
        }
        if (op == u"cast") {
            const auto casting = cast(QUrl(command.value(u"uri"_s).toString()),
                                      command.value(u"deviceId"_s).toString());
            const QString result = co_await casting;
            co_return QJsonObject{{u"op"_s, op}, {u"result"_s, result}};
        }
        if (op == u"reconnect") {
            const auto dialling = m_hub->reconnectDiagnosed(command.value(u"deviceId"_s).toString());
            const ReverseDialOutcome outcome = co_await dialling;
            co_return QJsonObject{{u"op"_s, op}, {u"outcome"_s, enumName(outcome)}};
        }
        if (op == u"ensure-proxy")
            co_return ensureProxy(command.value(u"deviceId"_s).toString(),
                                  command.value(u"itemId"_s).toString());
        if (op == u"classify") {
            QJsonObject answer = entryFields(DeviceEntry::classify(command.value(u"text"_s).toString()));
            answer.insert(u"op"_s, op);
            co_return answer;
        }
        if (op == u"play-texts")
            co_return playTexts(command);
        if (op == u"text") {
            const std::optional<Script> text = m_side ? m_side->textOf(command.value(u"id"_s).toString())
                                                      : std::nullopt;
            if (!text)
                co_return QJsonObject{{u"op"_s, op}, {u"error"_s, u"no such text"_s}};
            co_return QJsonObject{{u"op"_s, op}, {u"rev"_s, text->rev()}, {u"text"_s, text->text()}};
        }
        if (op == u"quit") {
            QObject::disconnect(m_librarySubscribed);
            m_side.reset();
            m_hub->leaveSession();
            const auto closing = m_hub->stopCastInbox();
            co_await closing;
            const auto stopping = m_hub->stopHosting();
            co_await stopping;
            co_return QJsonObject{{u"op"_s, op}};
        }
        co_return QJsonObject{{u"op"_s, op}, {u"error"_s, u"unknown command"_s}};
    }

    static QJsonObject proxyEvent(const ProxyPullProgress &event)
    {
        if (const auto *encoding = std::get_if<ProxyPullEncoding>(&event))
            return {{u"kind"_s, u"encoding"_s}, {u"fraction"_s, encoding->fraction}};
        if (const auto *transferring = std::get_if<ProxyPullTransferring>(&event))
            return {{u"kind"_s, u"transferring"_s}, {u"fraction"_s, transferring->fraction}};
        if (const auto *ready = std::get_if<ProxyPullReady>(&event))
            return {{u"kind"_s, u"ready"_s}, {u"path"_s, ready->path}, {u"original"_s, ready->original}};
        return {{u"kind"_s, u"failed"_s}, {u"reason"_s, std::get<ProxyPullFailed>(event).reason}};
    }

    /// Starts a proxy pull of a video; what it reports before the answer
    /// goes in the answer, the rest as event lines.
    QJsonObject ensureProxy(const QString &deviceId, const QString &itemId)
    {
        auto early = std::make_shared<QJsonArray>();
        auto answered = std::make_shared<bool>(false);
        const SessionMediaItem item{.id = itemId, .name = itemId, .size = 0, .kind = u"video"_s};
        m_hub->ensureProxy(deviceId, item, [early, answered, itemId](const ProxyPullProgress &event) {
            QJsonObject line = proxyEvent(event);
            if (!*answered) {
                early->append(line);
                return;
            }
            line.insert(u"event"_s, u"proxy"_s);
            line.insert(u"itemId"_s, itemId);
            say(line);
        });
        *answered = true;
        return QJsonObject{{u"op"_s, u"ensure-proxy"_s}, {u"events"_s, *early}};
    }

    QJsonObject inviteAnswer() const
    {
        const std::optional<SessionInvite> &invite = m_hub->invite();
        if (!invite)
            return QJsonObject{{u"op"_s, u"invite"_s}, {u"invite"_s, QJsonValue::Null}};
        return QJsonObject{{u"op"_s, u"invite"_s},
                           {u"invite"_s,
                            QJsonObject{{u"host"_s, invite->host},
                                        {u"port"_s, invite->port},
                                        {u"version"_s, invite->version},
                                        {u"sessionId"_s, invite->sessionId.value_or(QString())},
                                        {u"hasPin"_s, !invite->pin.isEmpty()},
                                        {u"takesCalls"_s, invite->takesCalls}}},
                           {u"uri"_s, invite->uri().toString()}};
    }

    /// What this computer follows of the host it joined.
    QJsonObject remote() const
    {
        const TransportMemberSession *joined = m_hub->joinedSession();
        QJsonObject answer{{u"op"_s, u"remote"_s},
                           {u"joined"_s, m_hub->isJoined()},
                           {u"hostId"_s, joined ? joined->hostId().value_or(QString()) : QString()}};
        if (const std::optional<SessionSnapshot> snapshot = m_hub->currentRemoteSnapshot()) {
            QJsonArray presentTo;
            for (const QString &id : snapshot->presentTo)
                presentTo.append(id);
            answer.insert(u"snapshot"_s,
                          QJsonObject{{u"scriptId"_s, snapshot->scriptId},
                                      {u"rev"_s, snapshot->rev},
                                      {u"position"_s, snapshot->position.value_or(-1)},
                                      {u"presentTo"_s, presentTo}});
        }
        return answer;
    }

    QJsonArray known() const
    {
        QJsonArray devices;
        for (const KnownDeviceRecord &record : m_knownDevices->records()) {
            QJsonObject device{{u"deviceId"_s, record.deviceId}, {u"tier"_s, enumName(record.tier)}};
            if (const std::optional<QString> token = m_knownDevices->tokenFor(record.deviceId)) {
                device.insert(u"tokenLength"_s, token->size());
                device.insert(u"tokenSha256"_s, digestOf(*token));
            }
            if (const std::optional<QString> token = m_knownDevices->memberTokenFor(record.deviceId)) {
                device.insert(u"memberTokenLength"_s, token->size());
                device.insert(u"memberTokenSha256"_s, digestOf(*token));
            }
            devices.append(device);
        }
        return devices;
    }

    /// With the PIN, or without one with the token kept for `hostId`.
    QCoro::Task<QJsonObject> join(int port, QString pin, QString hostId)
    {
        const QString address = u"ws://127.0.0.1:%1"_s.arg(port);
        const std::optional<QString> token = m_knownDevices->memberTokenFor(hostId);
        auto joining = pin.isEmpty() && token
            ? m_hub->join(HostControl::Join{.address = address,
                                            .credential = *token,
                                            .credentialPlace = LanCredentialPlace::storedToken},
                          QString())
            : m_hub->joinSession(address, QString(), pin);
        if (!co_await joining)
            co_return QJsonObject{{u"op"_s, u"join"_s}, {u"state"_s, u"unreachable"_s}};
        const TransportMemberSession *joined = m_hub->joinedSession();
        hostId = joined->hostId().value_or(QString());
        co_return QJsonObject{{u"op"_s, u"join"_s},
                              {u"state"_s, enumName(joined->connectionState())},
                              {u"paired"_s,
                               !hostId.isEmpty() && m_knownDevices->memberTokenFor(hostId).has_value()},
                              {u"hostId"_s, hostId}};
    }

    QCoro::Task<QJsonObject> pull(QString deviceId, QString itemId, QString file)
    {
        const auto failed = [](const QString &reason) {
            return QJsonObject{{u"op"_s, u"pull"_s}, {u"result"_s, u"failed"_s}, {u"reason"_s, reason}};
        };
        const auto listing = m_hub->listMedia(deviceId);
        const auto listed = co_await listing;
        if (!listed.ok())
            co_return failed(listed.error().message);
        const auto item = std::find_if(listed->cbegin(), listed->cend(),
                                       [&](const SessionMediaItem &one) { return one.id == itemId; });
        if (item == listed->cend())
            co_return failed(u"no item "_s + itemId);
        const auto ended = InlineOneShot<std::optional<QString>>::make();
        m_hub->pull(deviceId, *item, file, [ended](const MediaTransferEvent &event) {
            if (const auto *failure = std::get_if<MediaTransferFailed>(&event))
                ended->complete(failure->reason);
            else if (std::holds_alternative<MediaTransferDone>(event))
                ended->complete(std::nullopt);
        });
        auto ending = ended->wait();
        if (const std::optional<QString> failure = co_await ending)
            co_return failed(*failure);
        co_return QJsonObject{{u"op"_s, u"pull"_s}, {u"result"_s, u"done"_s}, {u"size"_s, item->size}};
    }

    /// Casts this probe's show to the device whose inbox is at `inbox`, as
    /// a phone does: its live invite sealed with the pairing token this
    /// probe issued to the device. The hub's own reverse dial finds a
    /// computer's inbox by its mDNS sighting, which a probe has none of.
    QCoro::Task<QString> cast(QUrl inbox, QString deviceId)
    {
        const std::optional<SessionInvite> &invite = m_hub->invite();
        if (!invite)
            co_return u"notHosting"_s;
        const std::optional<QString> token = m_knownDevices->tokenFor(deviceId);
        if (!token || token->isEmpty())
            co_return u"notPaired"_s;
        InviteDialer dialer;
        const auto sending = dialer.sendDiagnosed(std::move(inbox), *invite, m_hub->thisDeviceId(), *token);
        const InviteDialResult result = co_await sending;
        co_return enumName(result);
    }

    /// Links with a member of this probe's show, or through the show the
    /// device hosts, proving the token it gave this probe when it has one.
    QCoro::Task<QJsonObject> link(QJsonObject command)
    {
        const QString deviceId = command.value(u"deviceId"_s).toString();
        if (!command.contains(u"uri"_s)) {
            const auto requesting = m_hub->requestLink(deviceId);
            const LinkResult result = co_await requesting;
            co_return QJsonObject{{u"op"_s, u"link"_s}, {u"result"_s, enumName(result)}};
        }
        std::optional<SessionInvite> invite = SessionInvite::parse(command.value(u"uri"_s).toString());
        if (!invite)
            co_return QJsonObject{{u"op"_s, u"link"_s}, {u"error"_s, u"not an invite"_s}};
        if (const std::optional<QString> token = m_knownDevices->memberTokenFor(deviceId))
            invite->storedKey = *token;
        const auto linking = m_hub->linkThroughItsSession(*invite, command.value(u"name"_s).toString(),
                                                          deviceId);
        const std::optional<LinkResult> result = co_await linking;
        co_return QJsonObject{{u"op"_s, u"link"_s},
                              {u"result"_s, result ? enumName(*result) : u"unreachable"_s}};
    }

    /// A linked phone's side of its texts on the joined session.
    QJsonObject playTexts(const QJsonObject &command)
    {
        TransportMemberSession *joined = m_hub->joinedSession();
        if (!joined)
            return QJsonObject{{u"op"_s, u"play-texts"_s}, {u"error"_s, u"not joined"_s}};
        const QString hostId = joined->hostId().value_or(QString());
        const std::optional<KnownDeviceRecord> host = m_knownDevices->record(hostId);
        QObject::disconnect(m_librarySubscribed);
        m_side = std::make_unique<testing::MemberTextsSide>(WallClock::system(), TimerSource::system(),
                                                            hostId, host ? host->name : hostId);
        m_side->play(joined);
        m_side->library->put(testing::MemoryScriptRepository::script(command.value(u"id"_s).toString(),
                                                                     command.value(u"title"_s).toString(),
                                                                     command.value(u"text"_s).toString()));
        testing::MemberTextsSide *side = m_side.get();
        side->onSaved = [side] { side->reportLibrary(); };
        m_librarySubscribed = QObject::connect(joined, &MemberSession::messageReceived, joined,
                                               [side](const SessionMessage &message) {
                                                   if (std::holds_alternative<LibrarySubscribe>(message))
                                                       side->reportLibrary();
                                               });
        side->reportLibrary();
        return QJsonObject{{u"op"_s, u"play-texts"_s}, {u"playing"_s, true}};
    }

    /// An offer waits for `accept-link`, unless one said already how to answer.
    void takeOffer(const IncomingLinkOffer &offer)
    {
        if (!m_answer) {
            m_offers.append(offer);
            return;
        }
        // Answered from the loop, not from inside the hub's own report.
        QMetaObject::invokeMethod(
            m_hub.get(),
            [this, offer] {
                if (m_hub->canAnswerLink(offer))
                    m_hub->respondToLink(offer, *m_answer);
            },
            Qt::QueuedConnection);
    }

    QString m_name;
    QList<IncomingLinkOffer> m_offers;
    /// How offers are answered once `accept-link` said so.
    std::optional<bool> m_answer;
    std::shared_ptr<PreferenceBackend> m_preferences;
    std::shared_ptr<SecureKnownDevicesStore> m_knownDevices;
    std::unique_ptr<ConnectivityHub> m_hub;
    std::unique_ptr<testing::MemberTextsSide> m_side;
    QMetaObject::Connection m_librarySubscribed;
    std::deque<QByteArray> m_queue;
    bool m_running = false;
};

/// Reads commands only once the hub is built.
QCoro::Task<void> startProbe(Probe &probe, QSocketNotifier &input)
{
    const auto started = probe.start();
    if (!co_await started) {
        QCoreApplication::exit(2);
        co_return;
    }
    input.setEnabled(true);
    say(QJsonObject{{u"op"_s, u"ready"_s}});
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The hub's diagnostic lines, for a test to read on stderr.
    QLoggingCategory::setFilterRules(u"kestrovale.connectivity.debug=true"_s);
    const QStringList arguments = app.arguments();
    Probe probe(arguments.size() > 1 ? arguments[1] : u"Probe"_s);
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            // The test went away: end as if told to.
            input.setEnabled(false);
            probe.take(R"({"op":"quit"})");
            return;
        }
        pending.append(buffer, got);
        qsizetype end = 0;
        while ((end = pending.indexOf('\n')) >= 0) {
            probe.take(pending.left(end));
            pending.remove(0, end + 1);
        }
    });
    input.setEnabled(false);
    detach(startProbe(probe, input), u"probe start"_s);
    return app.exec();
}
