// Any sequence of host messages into a member session: the first byte
// chooses the path (0: LAN, 1: relay leg to a host that proves itself, 2: relay
// leg to an older host), then each line is "+" (the host comes up), "-"
// (it goes) or a message's JSON text. Properties: where a proof runs, no
// welcome connects without the host's confirmation and no token is taken;
// the credential never leaves in "sec" there; a final state never changes
// and nothing is said after it; snapshots are emitted with rising
// revisions only; the member says nothing but its hello and its answer.
#include "fuzz_check.h"
#include "kestrovale/session/session_message.h"
#include "kestrovale/session/transport_member_session.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace kestrovale;

namespace {

const QString hostPeer = QStringLiteral("host");
const QString pin = QStringLiteral("4821");

/// The member's transport: what the fuzzer says arrives, what the member
/// sends is kept.
class ScriptedTransport : public SessionTransport
{
public:
    QList<SessionMessage> sent;
    QCoro::Task<> send(SessionMessage message) override
    {
        sent.append(std::move(message));
        co_return;
    }
    QCoro::Task<> sendTo(QString, SessionMessage message) override
    {
        sent.append(std::move(message));
        co_return;
    }
    QCoro::Task<> close() override
    {
        closeStreams();
        co_return;
    }
    void up(bool connected) { announce({.id = hostPeer, .connected = connected}); }
    void receive(const SessionMessage &message) { deliver({.from = hostPeer, .body = message}); }
};

class LanTransport final : public ScriptedTransport, public ChannelBinding
{
public:
    std::optional<QString> bindingFor(const QString &) const override { return QString(64, u'e'); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int path = data[0] % 3;
    const bool proved = path != 2;
    std::unique_ptr<ScriptedTransport> made = path == 0 ? std::make_unique<LanTransport>()
                                                        : std::make_unique<ScriptedTransport>();
    ScriptedTransport *transport = made.get();
    int tokens = 0;
    MemberSessionSettings settings{.deviceId = QStringLiteral("phone-7"),
                                   .deviceName = QStringLiteral("Phone"),
                                   .credential = pin,
                                   .onPaired = [&tokens](const QString &, const QString &) { ++tokens; }};
    if (path == 1)
        settings.relayBinding = QString(64, u'f');
    TransportMemberSession session(std::move(made), std::move(settings));
    qint64 lastRevision = -1;
    QObject::connect(&session, &MemberSession::snapshotReceived,
                     [&lastRevision](const SessionSnapshot &snapshot) {
                         KESTROVALE_FUZZ_CHECK(snapshot.rev > lastRevision, QString::number(snapshot.rev));
                         lastRevision = snapshot.rev;
                     });

    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    // Each time the host comes up the member starts a new pairing proof, an
    // elliptic-curve share of about a millisecond here; a real transport
    // comes back only after its backoff. Past this many changes of the
    // host's presence an input shows no new sequence, only more time (a
    // megabyte of "+" and "-" took minutes), so the rest are skipped.
    constexpr int presenceChanges = 64;
    int changes = 0;
    for (const QStringView line : QStringView(text).split(u'\n')) {
        const SessionConnectionState before = session.connectionState();
        const qsizetype sentBefore = transport->sent.size();
        if (line == u"+" || line == u"-") {
            if (++changes <= presenceChanges)
                transport->up(line == u"+");
        } else if (const std::optional<SessionMessage> message = SessionCodec::decode(line)) {
            transport->receive(*message);
        }
        if (isTerminal(before)) {
            KESTROVALE_FUZZ_CHECK(session.connectionState() == before, line.toString());
            KESTROVALE_FUZZ_CHECK(transport->sent.size() == sentBefore, line.toString());
        }
        if (proved) {
            KESTROVALE_FUZZ_CHECK(session.connectionState() != SessionConnectionState::connected,
                                  line.toString());
            KESTROVALE_FUZZ_CHECK(tokens == 0, line.toString());
        }
    }
    for (const SessionMessage &message : std::as_const(transport->sent)) {
        const auto *hello = std::get_if<SessionHello>(&message);
        KESTROVALE_FUZZ_CHECK(hello || std::holds_alternative<SessionAuthConfirm>(message),
                              SessionCodec::encode(message));
        if (hello && proved)
            KESTROVALE_FUZZ_CHECK(hello->sec.isEmpty() && !hello->pk.isEmpty(), hello->sec);
    }
    auto closing = session.close();
    return 0;
}
