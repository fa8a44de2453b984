/*
 * Keeps a device's presence mailbox open at the relay and emits dialReceived for each dial frame
 * that arrives. open() builds the address with presenceUri, which the dialer uses too, so both
 * sides meet at the same path; the connection then feeds its frames to take() until close().
 */
#include "kestrovale/session/presence_mailbox.h"

#include "kestrovale/session/presence_frame.h"
#include "kestrovale/session/relay_config.h"
#include "relay_connection.h"

#include <QNetworkRequest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace kestrovale {

std::optional<QUrl> presenceUri(const QUrl &base, const QString &deviceId)
{
    // As path segments, "." and ".." would be resolved away and the address would name another
    // place.
    if (deviceId.isEmpty() || deviceId == u"."_s || deviceId == u".."_s)
        return std::nullopt;
    // The same rule as the rooms: only wss, or ws to a loopback address.
    const std::optional<QUrl> checked = RelayConfig::parse(base.toString(QUrl::FullyEncoded)).base();
    if (!checked)
        return std::nullopt;
    QUrl url = *checked;
    QString path = url.path(QUrl::FullyEncoded);
    if (!path.endsWith(u'/'))
        path += u'/';
    // The id is percent-encoded, so it stays one segment: path "/p" and id "a/b" give "/p/a%2Fb".
    // Strict mode takes the path as already encoded; the default mode would encode the % signs
    // again.
    url.setPath(path + QString::fromLatin1(QUrl::toPercentEncoding(deviceId)), QUrl::StrictMode);
    QUrlQuery query(url);
    // Replaces a pv that the base may carry, while its other query items stay.
    query.removeAllQueryItems(u"pv"_s);
    query.addQueryItem(u"pv"_s, u"4"_s);
    url.setQuery(query);
    url.setFragment(QString());
    return url;
}

QCoro::Task<Result<std::unique_ptr<PresenceMailbox>, QString>> PresenceMailbox::open(
    QUrl base, QString deviceId, QString presenceKey, RelayLegOptions options)
{
    const std::optional<QUrl> address = presenceUri(base, deviceId);
    if (!address)
        co_return u"the presence base is no relay address (wss, or ws to a loopback address), or the device id "
                  "names no mailbox"_s;
    QNetworkRequest request(*address);
    request.setRawHeader("x-kestrovale-role", "owner");
    request.setRawHeader("x-kestrovale-presence-key", presenceKey.toUtf8());
    std::unique_ptr<PresenceMailbox> mailbox(new PresenceMailbox());
    // The callbacks may hold the bare pointer because the mailbox owns the connection that holds
    // them.
    PresenceMailbox *self = mailbox.get();
    mailbox->m_connection = std::make_unique<RelayConnection>(
        std::move(request), options.timers, options.random,
        RelayConnection::Events{
            .frame = [self](const QString &text) { self->take(text); },
            .adopted = {},
            .dropped = [self](std::optional<RelayVerdict> verdict) { self->m_verdict = verdict; },
        },
        maxFrameBytes);
    QCoro::Task<Result<void, QString>> opening = mailbox->m_connection->open();
    Result<void, QString> opened = co_await opening;
    if (!opened)
        co_return opened.error();
    co_return std::move(mailbox);
}

// Defined here, where RelayConnection is a complete type that can be deleted.
PresenceMailbox::~PresenceMailbox() = default;

bool PresenceMailbox::isConnected() const
{
    return m_connection && m_connection->hasSocket();
}

void PresenceMailbox::take(const QString &text)
{
    if (m_closed)
        return;
    // Frames that are no valid dial are dropped silently.
    if (std::optional<ReceivedDial> dial = readPresenceDial(text))
        Q_EMIT dialReceived(*dial);
}

QCoro::Task<> PresenceMailbox::close()
{
    if (m_closed)
        co_return;
    // Set before the wait, so that dials arriving during the close are not emitted and a second
    // close() returns at once.
    m_closed = true;
    QCoro::Task<> closing = m_connection->close();
    co_await closing;
}

} // namespace kestrovale
