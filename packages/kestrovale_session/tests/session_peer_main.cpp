// A test-only peer in a process of its own, so that a test can pair two
// processes over loopback:
//
//   session_peer host --pin 4821
//       hosts a show at 127.0.0.1 with that PIN, a script and one snapshot;
//       prints "port <P>" and runs until it is stopped.
//   session_peer join ws://127.0.0.1:<P> --pin 4821 [--version <v>]
//       joins as a member and prints what it received, one item a line:
//       "state <state>", "script <hash>", "snap <revision>", "bye <reason>".
//       Another version than this build's sends a bare hello of it instead.
#include "kestrovale/core/enum_names.h"
#include "kestrovale/session/composite_host_transport.h"
#include "kestrovale/session/host_session.h"
#include "kestrovale/session/reconnecting_client_transport.h"
#include "kestrovale/session/session_hash.h"
#include "kestrovale/session/testing/fake_pairing_store.h"
#include "kestrovale/session/testing/fake_version_memory.h"
#include "kestrovale/session/transport_member_session.h"
#include "kestrovale/session/websocket_client_transport.h"
#include "kestrovale/session/websocket_host_transport.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QHostAddress>
#include <QLoggingCategory>

#include <cstdio>

using namespace kestrovale;

namespace {

const QString scriptText = QStringLiteral("Good evening, and welcome.");
const std::shared_ptr<TimerSource> timers = TimerSource::system();

void say(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QString optionAfter(const QStringList &arguments, const QString &name)
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : QString();
}

int host(QCoreApplication &app, const QString &pin)
{
    auto lan = WebSocketHostTransport::bind(QHostAddress::LocalHost);
    if (!lan.ok()) {
        std::fprintf(stderr, "bind failed: %s\n", qPrintable(lan.error()));
        return 2;
    }
    const quint16 port = lan.value()->port();
    auto composite = std::make_unique<CompositeHostTransport>(std::vector<CompositeHostTransport::Leg>{
        std::shared_ptr<SessionTransport>(std::move(lan).value())});
    HostSession session(
        std::move(composite),
        HostSessionSettings{
            .decisions = {.pairingDecision = [](SessionRole, const QString &) { return true; }},
            .hostId = QStringLiteral("peer-host"),
            .hostName = QStringLiteral("Peer host"),
            .pairing = std::make_shared<testing::FakePairingStore>(),
            .pin = pin,
            .sessionId = QStringLiteral("peersession1"),
            .versions = std::make_shared<testing::FakeVersionMemory>(),
        });
    session.setScript(SessionScriptMessage{.id = QStringLiteral("s1"),
                                           .title = QStringLiteral("Welcome"),
                                           .text = scriptText,
                                           .hash = sessionScriptHash(scriptText, std::nullopt)});
    session.publish(SessionSnapshot{.scriptId = QStringLiteral("s1"), .position = 3});
    say(QStringLiteral("port %1").arg(port));
    return app.exec();
}

QCoro::Task<int> joinAsMember(QUrl url, QString pin)
{
    auto dialing = ReconnectingClientTransport::connect(url, {.timeout = std::chrono::seconds(5)});
    auto dialed = co_await dialing;
    if (!dialed.ok()) {
        say(QStringLiteral("unreachable"));
        co_return 3;
    }
    TransportMemberSession member(std::move(dialed).value(),
                                  MemberSessionSettings{.deviceId = QStringLiteral("peer-member"),
                                                        .deviceName = QStringLiteral("Peer member"),
                                                        .credential = pin});
    bool done = false;
    QObject::connect(&member, &MemberSession::scriptReceived,
                     [](const SessionScriptMessage &script) { say(u"script "_qs + script.hash); });
    QObject::connect(&member, &MemberSession::snapshotReceived, [&done](const SessionSnapshot &snapshot) {
        say(u"snap "_qs + QString::number(snapshot.rev));
        done = true;
    });
    QObject::connect(&member, &MemberSession::connectionChanged, [&](SessionConnectionState state) {
        say(u"state "_qs + enumName(state));
        if (state != SessionConnectionState::connecting && state != SessionConnectionState::connected
            && state != SessionConnectionState::disconnected) {
            if (const std::optional<QString> reason = member.byeReason())
                say(u"bye "_qs + *reason);
            done = true;
        }
    });
    for (int waited = 0; !done && waited < 100; ++waited) {
        auto ticking = delay(*timers, std::chrono::milliseconds(100));
        co_await ticking;
    }
    auto closing = member.close();
    co_await closing;
    co_return done ? 0 : 4;
}

QCoro::Task<int> sayBareHello(QUrl url, qint64 version)
{
    auto dialing = WebSocketClientTransport::connect(url);
    auto dialed = co_await dialing;
    if (!dialed.ok()) {
        say(QStringLiteral("unreachable"));
        co_return 3;
    }
    std::unique_ptr<WebSocketClientTransport> transport = std::move(dialed).value();
    std::optional<QString> reason;
    QObject::connect(transport.get(), &SessionTransport::incoming,
                     [&reason](const SessionEnvelope &envelope) {
                         if (const auto *bye = std::get_if<SessionBye>(&envelope.body))
                             reason = bye->reason.value_or(QString());
                     });
    auto sending = transport->send(SessionHello{.version = version,
                                                .id = QStringLiteral("peer-future"),
                                                .name = QStringLiteral("Future"),
                                                .role = SessionRole::controller});
    co_await sending;
    for (int waited = 0; !reason && waited < 100; ++waited) {
        auto ticking = delay(*timers, std::chrono::milliseconds(100));
        co_await ticking;
    }
    if (reason)
        say(u"bye "_qs + *reason);
    auto closing = transport->close();
    co_await closing;
    co_return reason ? 0 : 4;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("kestrovale.session.info=false"));
    const QStringList arguments = app.arguments();
    const QString pin = optionAfter(arguments, QStringLiteral("--pin"));
    if (arguments.size() >= 2 && arguments[1] == u"host")
        return host(app, pin);
    if (arguments.size() >= 3 && arguments[1] == u"join") {
        const QUrl url(arguments[2]);
        const QString versionText = optionAfter(arguments, QStringLiteral("--version"));
        const qint64 version = versionText.isEmpty() ? sessionProtocolVersion : versionText.toLongLong();
        int code = 1;
        auto running = [&]() -> QCoro::Task<> {
            auto joining = version == sessionProtocolVersion ? joinAsMember(url, pin)
                                                             : sayBareHello(url, version);
            code = co_await joining;
            QCoreApplication::exit(code);
        };
        auto task = running();
        app.exec();
        return code;
    }
    std::fprintf(stderr,
                 "usage: session_peer host --pin <pin> | join <ws url> --pin <pin> [--version <v>]\n");
    return 1;
}
