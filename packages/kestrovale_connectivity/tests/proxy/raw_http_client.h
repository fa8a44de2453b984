#pragma once

#include <QByteArray>
#include <QMap>
#include <QTcpSocket>
#include <QUrl>

#include <memory>
#include <optional>

namespace kestrovale::testing {

/// One HTTP request on a socket of its own and what came back, read as it
/// arrives: the status, the head's fields (names in lower case) and the
/// body so far.
class RawHttpClient final
{
public:
    /// Sends GET for `url`, with a "Range" field of `range` when given.
    RawHttpClient(const QUrl &url, std::optional<QByteArray> range = std::nullopt)
    {
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { m_received += m_socket.readAll(); });
        QObject::connect(&m_socket, &QTcpSocket::disconnected, [this] { m_closed = true; });
        // A refused connection never connects, so it never disconnects.
        QObject::connect(&m_socket, &QTcpSocket::errorOccurred, [this] { m_closed = true; });
        m_socket.connectToHost(url.host(), url.port());
        QByteArray request = "GET " + url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority)
            + " HTTP/1.1\r\nHost: " + url.host().toLatin1() + "\r\n";
        if (range)
            request += "Range: " + *range + "\r\n";
        request += "\r\n";
        m_socket.write(request);
    }

    bool closed() const { return m_closed; }
    bool headComplete() const { return m_received.contains("\r\n\r\n"); }
    int status() const
    {
        const QByteArray line = m_received.left(m_received.indexOf("\r\n"));
        return line.split(' ').value(1).toInt();
    }
    std::optional<QByteArray> field(const QByteArray &name) const
    {
        const QByteArray head = m_received.left(m_received.indexOf("\r\n\r\n"));
        for (const QByteArray &line : head.split('\n').mid(1)) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == name)
                return line.mid(colon + 1).trimmed();
        }
        return std::nullopt;
    }
    QByteArray body() const
    {
        const qsizetype end = m_received.indexOf("\r\n\r\n");
        return end < 0 ? QByteArray() : m_received.mid(end + 4);
    }
    /// The whole answer is in: its head and as many body bytes as it said.
    bool answered() const
    {
        const std::optional<QByteArray> length = field("content-length");
        return headComplete() && length && body().size() >= length->toLongLong();
    }

private:
    QTcpSocket m_socket;
    QByteArray m_received;
    bool m_closed = false;
};

} // namespace kestrovale::testing
