/*
 * Hosts a show for windows on this computer over a loopback web socket, and joins or leaves other
 * hosts through a separate control. The latest snapshot and script are kept here whether or not a
 * host runs: publishing passes them on to a running host, and starting one replays them to it. The
 * host session owns the transport, while a plain pointer to it stays behind for the port and peer
 * address lookups, so the two are set and cleared together.
 */
#include "kestrovale/stand_ins/stand_in_connectivity.h"

#include "kestrovale/connectivity/own_screens.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/session/random_url_secret.h"

#include <QDebug>
#include <QHostAddress>
#include <QPointer>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// A PIN of four decimal digits from the system's secure random source.
QString freshPin()
{
    // Drawn from 0 to 9999 and padded with zeros, so 42 becomes 0042.
    return u"%1"_s.arg(QRandomGenerator::system()->bounded(10000), 4, 10, QChar(u'0'));
}

} // namespace

// The control is built from the identity in m_inputs, so m_inputs has to be declared before it in
// the class.
StandInDesktopConnectivity::StandInDesktopConnectivity(StandInConnectivityInputs inputs, QObject *parent)
    : m_inputs(std::move(inputs)),
      m_control(HostControl::Settings{.deviceId = m_inputs.identity.id, .deviceName = m_inputs.identity.name})
{
    setParent(parent);
    connect(&m_control, &HostControl::changed, this, &DesktopConnectivity::changed);
    connect(&m_control, &HostControl::scriptReceived, this, &DesktopConnectivity::remoteScript);
    connect(&m_control, &HostControl::snapshotReceived, this, &DesktopConnectivity::remoteSnapshot);
}

StandInDesktopConnectivity::~StandInDesktopConnectivity() = default;

QCoro::Task<void> StandInDesktopConnectivity::startHosting()
{
    if (m_host || m_starting)
        co_return;
    // Only this computer's windows are to join: the server listens on the
    // loopback address alone.
    auto bound = WebSocketHostTransport::bind(QHostAddress::LocalHost);
    if (!bound.ok()) {
        qWarning().noquote() << u"[hub] the loopback show cannot be hosted: "_s + bound.error();
        co_return;
    }
    std::unique_ptr<WebSocketHostTransport> server = std::move(bound).value();
    // Taken before the move below, after which the session owns the server.
    m_server = server.get();
    m_pin = freshPin();
    m_host = std::make_unique<HostSession>(std::move(server),
                                           HostSessionSettings{.hostId = m_inputs.identity.id,
                                                               .hostName = m_inputs.identity.name,
                                                               .pin = m_pin,
                                                               .sessionId = randomUrlSecret(9)});
    connect(m_host.get(), &HostSession::members, this, [this] { Q_EMIT changed(); });
    connect(m_host.get(), &HostSession::commands, this, &DesktopConnectivity::hostCommand);
    // Only a loopback peer can guess at it; the windows already in stay.
    connect(m_host.get(), &HostSession::pinRetired, this,
            [] { qWarning().noquote() << u"[hub] the show's PIN took too many wrong proofs"_s; });
    // A host started after setScript or publish gets what was last set, the script before the
    // snapshot.
    if (m_script)
        m_host->setScript(*m_script);
    if (m_latest)
        m_host->publish(*m_latest);
    Q_EMIT changed();
    co_return;
}

QCoro::Task<void> StandInDesktopConnectivity::stopHosting()
{
    if (!m_host)
        co_return;
    // Moved out first, so that during the wait below other calls find no host and a new one may be
    // started; the local keeps the session alive until it has closed.
    std::unique_ptr<HostSession> host = std::move(m_host);
    m_server = nullptr;
    m_pin.clear();
    // From here the closing session's signals no longer reach this object.
    host->disconnect(this);
    Q_EMIT changed();
    const auto closing = host->close();
    co_await closing;
}

void StandInDesktopConnectivity::publish(const SessionSnapshot &snapshot)
{
    m_latest = snapshot;
    if (m_host)
        m_host->publish(snapshot);
}

void StandInDesktopConnectivity::setScript(const SessionScriptMessage &message)
{
    m_script = message;
    if (m_host)
        m_host->setScript(message);
}

void StandInDesktopConnectivity::withdrawScript()
{
    // An empty message is kept instead of no message, so that a host started later is given the
    // empty script too.
    m_script = SessionScriptMessage{};
    if (m_host)
        m_host->setScript(*m_script);
}

std::optional<int> StandInDesktopConnectivity::hostPort() const
{
    if (!m_server)
        return std::nullopt;
    return int(m_server->port());
}

QStringList StandInDesktopConnectivity::localDisplayWindowIds() const
{
    if (!m_host || !m_server)
        return {};
    const WebSocketHostTransport *server = m_server;
    return kestrovale::localDisplayWindowIds(
        m_host->currentMembers(), [server](const QString &peer) -> std::optional<QHostAddress> {
            const std::optional<QString> address = server->remoteAddressOf(peer);
            // No address is reported for a peer the transport has none for.
            if (!address)
                return std::nullopt;
            return QHostAddress(*address);
        });
}

QCoro::Task<bool> StandInDesktopConnectivity::joinSession(QString address, QString hostName, QString pin)
{
    Q_UNUSED(hostName);
    return m_control.join(std::move(address), std::move(pin));
}

void StandInDesktopConnectivity::leaveSession()
{
    detach(m_control.leave(), u"leaving a host"_s);
}

QCoro::Task<Result<void, QString>> StandInHubTexts::migrateLegacyDrafts(PreferenceStore preferences)
{
    Q_UNUSED(preferences);
    co_return Result<void, QString>{};
}

} // namespace kestrovale
