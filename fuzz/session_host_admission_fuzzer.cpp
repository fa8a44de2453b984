// Peers of a host session playing any sequence of joins, leaves, time and
// session messages, mixed with genuine proofs of the PIN or a stored token.
// Properties: nobody becomes a member without a proof that matched for the
// device id it named, and nobody receives a pairing token it did not prove
// (the token itself, or the PIN for a device that had none).
//
// Input: lines. "<peer><op>[ <message JSON>]", peer a digit (0-3 on the
// LAN leg, 4-7 on the relay leg); ops: "c" connect, "l" leave, "m" the
// JSON message, "p" a true PIN proof as a new device, "k" a true PIN proof
// under the known device's id, "s" a true proof of the known device's
// token, "w" a wrong PIN proof; a line "t" lets 16 s pass.
#include "fuzz_check.h"
#include "kestrovale/session/composite_host_transport.h"
#include "kestrovale/session/host_session.h"
#include "kestrovale/session/lan_join_auth.h"
#include "kestrovale/session/lan_join_proof.h"
#include "kestrovale/session/session_message.h"
#include "kestrovale/session/testing/fake_host_leg.h"
#include "kestrovale/session/testing/fake_pairing_store.h"
#include "kestrovale/session/testing/fake_version_memory.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QLoggingCategory>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <map>

using namespace kestrovale;
using namespace std::chrono_literals;

namespace {

// The host is given this PIN, and the wrong-PIN operation sends "0000", so the two must differ. It
// must also differ from the known token, because prove() picks its rule by comparing the
// credential with that token.
const QString pin = QStringLiteral("4821");
const QString knownDevice = QStringLiteral("known");
const QString knownToken = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef");

/// Timers that fire only when the harness lets time pass.
class ManualTimers final : public TimerSource, public MonotonicClock
{
public:
    TimerId singleShot(std::chrono::microseconds delay, Callback callback) override
    {
        // The deadline is stored as an absolute time in microseconds: at m_now = 1'000'000 a 5 s
        // delay is due at 6'000'000. Ids start at 1 and rise, so the map's order is the order of
        // creation.
        m_timers.emplace(++m_last, Timer{m_now + delay.count(), std::move(callback)});
        return m_last;
    }
    // The callback is dropped, so a periodic timer never fires here. Its id is still unique, and
    // cancelling it erases nothing.
    TimerId periodic(std::chrono::microseconds, Callback) override { return ++m_last; }
    void cancel(TimerId id) override { m_timers.erase(id); }
    qint64 nowMicroseconds() const override { return m_now; }

    // Time jumps to its final value first, so each callback reads the end of the step as now.
    // Timers due in one step fire by id, not by deadline: with delays of 5 s and then 3 s, a 16 s
    // step runs the 5 s one first.
    void advance(std::chrono::microseconds step)
    {
        m_now += step.count();
        for (auto due = m_timers.begin(); due != m_timers.end();) {
            if (due->second.at > m_now) {
                ++due;
                continue;
            }
            // The entry is moved out and erased before the call, so a callback may cancel its own
            // id or add timers without touching a live entry. The callback may also erase other
            // entries, hence the scan starts again from the beginning.
            Callback callback = std::move(due->second.callback);
            m_timers.erase(due);
            callback();
            due = m_timers.begin();
        }
    }

private:
    struct Timer {
        qint64 at;
        Callback callback;
    };
    std::map<TimerId, Timer> m_timers;
    TimerId m_last = 0;
    qint64 m_now = 1'000'000;
};

/// What a peer proved since it connected: the device id and the place.
struct Proven {
    QString deviceId;
    LanCredentialPlace place;
    /// The device had a token when it said hello.
    bool hadToken = false;
};

// Drives one host session through two fake legs and keeps its own record, `proven`, of what each
// peer has shown. Each operation updates that record, lets the host react, then compares the
// host's members and the tokens it sent with the record.
class Harness
{
public:
    Harness()
    {
        pairing->store(knownDevice, knownToken);
        // The position in this list must agree with the "0:" and "1:" prefixes that line() puts
        // before a leg's peer id, since members are looked up in `proven` by that composite id.
        auto transport = std::make_unique<CompositeHostTransport>(
            std::vector<CompositeHostTransport::Leg>{lan, relay});
        session = std::make_unique<HostSession>(
            std::move(transport),
            HostSessionSettings{
                .decisions = {.callDecision = [](const ScreenCallRequest &) { return true; },
                              .roomDecision = [](SessionRole, const QString &,
                                                 const QString &) { return true; },
                              .pairingDecision = [](SessionRole, const QString &) { return true; }},
                .hostId = QStringLiteral("host"),
                .hostName = QStringLiteral("Host"),
                .pairing = pairing,
                .pin = pin,
                .sessionId = QStringLiteral("abcdefabcdef"),
                .versions = versions,
                .relayBindingFor = [](const QString &peer) -> std::optional<QString> {
                    // Must name the same peers and value as bindingOf(): relay peers 6 and 7 have
                    // a binding and run the share exchange, while 4 and 5 have none and send the
                    // credential itself.
                    if (peer.endsWith(u'6') || peer.endsWith(u'7'))
                        return QString(64, u'r');
                    return std::nullopt;
                },
                .timers = timers,
                .clock = timers,
            });
    }
    // Closing is waited for while the legs, timers and stores still exist.
    ~Harness() { QCoro::waitFor(session->close()); }

    void line(QStringView text)
    {
        if (text == u"t") {
            timers->advance(16s);
            check();
            return;
        }
        // Operations need a peer and a letter, so empty lines end here. The upper bound also
        // rejects digits of other scripts, which isDigit() accepts, leaving 0 to 7.
        if (text.size() < 2 || !text[0].isDigit() || text[0] > u'7')
            return;
        const int number = text[0].digitValue();
        const QString legPeer = QStringLiteral("p%1").arg(number);
        testing::FakeHostLeg &leg = number < 4 ? static_cast<testing::FakeHostLeg &>(*lan) : *relay;
        const QString peer = (number < 4 ? QStringLiteral("0:") : QStringLiteral("1:")) + legPeer;
        // Marks where this line's messages begin, so checkTokens() doesn't judge an earlier
        // welcome by a later proof.
        const qsizetype before = leg.sent.value(legPeer).size();
        // Read before the operation, so a PIN is judged by whether the host took PINs when the
        // line began, whatever handling it changes.
        const bool pinTaken = session->takesPin();
        switch (text[1].unicode()) {
        case 'c':
            // A "t" line returns before the erase further down, so a peer that went away during it
            // may still have an entry. Connecting again while already connected keeps the proof.
            if (!leg.isConnected(legPeer))
                proven.erase(peer);
            leg.connectPeer(legPeer);
            break;
        case 'l':
            leg.leave(legPeer);
            break;
        case 'm':
            if (const auto message = SessionCodec::decode(text.mid(2))) {
                // The record is made before delivery, because admission may store a token and
                // hadToken must describe the time of the hello.
                note(peer, legPeer, number, *message, pinTaken);
                leg.receive(legPeer, *message);
            }
            break;
        case 'p':
            prove(leg, peer, legPeer, number, QStringLiteral("new-%1").arg(number), pin,
                  LanCredentialPlace::pin, pinTaken);
            break;
        case 'k':
            // The known device already has a token, so this proof may admit it but a welcome
            // carrying a token fails checkTokens().
            prove(leg, peer, legPeer, number, knownDevice, pin, LanCredentialPlace::pin, pinTaken);
            break;
        case 's':
            prove(leg, peer, legPeer, number, knownDevice, knownToken, LanCredentialPlace::storedToken,
                  pinTaken);
            break;
        case 'w':
            prove(leg, peer, legPeer, number, QStringLiteral("new-%1").arg(number), QStringLiteral("0000"),
                  LanCredentialPlace::pin, pinTaken);
            break;
        default:
            return;
        }
        // A message from an unconnected peer can leave an entry through note(), which must not
        // count after a later connect. Erasing before the checks also means that a peer now gone
        // may not still be listed as a member.
        if (!leg.isConnected(legPeer))
            proven.erase(peer);
        checkTokens(leg, legPeer, peer, before);
        check();
    }

private:
    std::optional<QString> bindingOf(int number, const QString &legPeer) const
    {
        if (number < 4)
            return lan->bindingFor(legPeer);
        if (number >= 6)
            return QString(64, u'r');
        return std::nullopt;
    }

    /// The oracle for a hello the input sends: which credential its "sec"
    /// proves, if any. A SPAKE2 share from the input proves nothing.
    void note(const QString &peer, const QString &legPeer, int number, const SessionMessage &message,
              bool pinTaken)
    {
        const auto *hello = std::get_if<SessionHello>(&message);
        if (!hello)
            return;
        if (hello->call || hello->sec.isEmpty())
            return;
        const QString token = pairing->storedToken(hello->id).value_or(QString());
        const bool hadToken = !token.isEmpty();
        // On the relay leg the credential is compared as plain text. A hello that matches nothing
        // leaves an earlier entry in place.
        if (number >= 4) {
            if (pinTaken && hello->sec == pin)
                proven[peer] = {hello->id, LanCredentialPlace::pin, hadToken};
            else if (hadToken && hello->sec == token)
                proven[peer] = {hello->id, LanCredentialPlace::storedToken, hadToken};
            return;
        }
        const std::optional<QString> binding = lan->bindingFor(legPeer);
        // On the LAN the bare PIN or token proves nothing; "sec" must be the proof computed from
        // the token and this connection's binding. Without the hadToken test, a proof computed
        // from an empty token would count for an unknown device.
        if (hadToken && binding && hello->sec == lanJoinProof(token, *binding))
            proven[peer] = {hello->id, LanCredentialPlace::storedToken, hadToken};
    }

    // Plays an honest joiner: it connects, says hello and, if the peer has a binding, answers the
    // host's challenge. A wrong credential goes the same way but leaves no entry in `proven`.
    void prove(testing::FakeHostLeg &leg, const QString &peer, const QString &legPeer, int number,
               const QString &deviceId, const QString &credential, LanCredentialPlace place, bool pinTaken)
    {
        leg.connectPeer(legPeer);
        const std::optional<QString> binding = bindingOf(number, legPeer);
        // The token counts while the store still holds it for that device, the PIN while the host
        // takes it. "0000" fails both branches.
        const bool right = credential == knownToken ? pairing->storedToken(deviceId) == knownToken
                                                    : credential == pin && pinTaken;
        SessionHello hello{.version = 4,
                           .id = deviceId,
                           .name = QStringLiteral("n"),
                           .role = SessionRole::controller};
        std::optional<LanJoinAuth> proof;
        if (binding) {
            proof = LanJoinAuth::start(*binding, credential, place, deviceId);
            if (!proof)
                return;
            // With a binding, just the share goes out and "sec" stays empty; the credential takes
            // part through the confirmations sent later.
            hello.pk = proof->share();
        } else {
            hello.sec = credential;
        }
        // Recorded before the hello is delivered, since the host may admit the peer and store a
        // token for it during the calls below.
        if (right)
            proven[peer] = {deviceId, place, pairing->storedToken(deviceId).has_value()};
        const qsizetype before = leg.sent.value(legPeer).size();
        leg.receive(legPeer, hello);
        if (!proof)
            return;
        // A copy of the list, so the challenge stays valid while receive() makes the host append
        // more messages to the leg. The search starts after anything sent on connecting, and the
        // first challenge ends it.
        const QList<SessionMessage> sent = leg.sent.value(legPeer);
        for (qsizetype i = before; i < sent.size(); ++i) {
            if (const auto *challenge = std::get_if<SessionAuthChallenge>(&sent[i])) {
                if (const std::optional<QStringList> macs = proof->confirm(challenge->shares))
                    leg.receive(legPeer, SessionAuthConfirm{.confirmations = *macs});
                return;
            }
        }
    }

    void checkTokens(const testing::FakeHostLeg &leg, const QString &legPeer, const QString &peer,
                     qsizetype before)
    {
        const QList<SessionMessage> sent = leg.sent.value(legPeer);
        for (qsizetype i = before; i < sent.size(); ++i) {
            const auto *welcome = std::get_if<SessionWelcome>(&sent[i]);
            if (!welcome || !welcome->pairingToken)
                continue;
            const auto found = proven.find(peer);
            KESTROVALE_FUZZ_CHECK(found != proven.end(), peer);
            const Proven &proof = found->second;
            KESTROVALE_FUZZ_CHECK(pairing->storedToken(proof.deviceId) == welcome->pairingToken,
                                  proof.deviceId);
            // A PIN may earn a token just for a device that had none: "p" from peer 2 as "new-2"
            // may receive one the first time, but not once a token for "new-2" is stored.
            if (proof.place == LanCredentialPlace::pin)
                KESTROVALE_FUZZ_CHECK(!proof.hadToken, proof.deviceId);
        }
    }

    // The check runs one way: each member needs a matching entry, while a proven peer the host did
    // not admit is no failure.
    void check() const
    {
        for (const HostMember &member : session->currentMembers()) {
            const auto found = proven.find(member.peerId);
            KESTROVALE_FUZZ_CHECK(found != proven.end(), member.peerId);
            KESTROVALE_FUZZ_CHECK(found->second.deviceId == member.deviceId,
                                  member.peerId + u' ' + member.deviceId);
        }
    }

    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    std::shared_ptr<testing::FakeLanHostLeg> lan = std::make_shared<testing::FakeLanHostLeg>();
    std::shared_ptr<testing::FakeRelayHostLeg> relay = std::make_shared<testing::FakeRelayHostLeg>();
    std::shared_ptr<testing::FakePairingStore> pairing = std::make_shared<testing::FakePairingStore>();
    std::shared_ptr<testing::FakeVersionMemory> versions = std::make_shared<testing::FakeVersionMemory>();
    // Declared after the doubles it shares, so it is destroyed before them, and built in the
    // constructor body once the known token is stored.
    std::unique_ptr<HostSession> session;
    std::map<QString, Proven> proven;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Closing waits on the event loop, which needs an application object.
    static QCoreApplication application(*argc, *argv);
    // Rules are separated by newlines; refused joins would otherwise log on nearly any input.
    QLoggingCategory::setFilterRules(
        QStringLiteral("kestrovale.session.info=false\nkestrovale.session.warning=false"));
    SessionCodec::decode(u"{}");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 8192)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    // A fresh harness for each input keeps members, tokens and time from carrying over, so a
    // failing input replays by itself.
    Harness harness;
    for (const QStringView line : QStringView(text).split(u'\n'))
        harness.line(line);
    return 0;
}
