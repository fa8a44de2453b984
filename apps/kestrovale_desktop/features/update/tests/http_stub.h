#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace kestrovale::testing {

/// A small HTTP server on 127.0.0.1 (a free port) for the update client:
/// every request gets the status and body set now, or no answer at all
/// while `silent`. It keeps the request lines it read.
class HttpStub
{
public:
    HttpStub()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    QUrl url(const QString &path = QStringLiteral("/version")) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }

    void answer(int status, QByteArray body)
    {
        m_status = status;
        m_body = std::move(body);
    }
    void setSilent(bool silent) { m_silent = silent; }

    /// The targets of the requests read so far ("/version?p=...").
    const QList<QByteArray> &targets() const { return m_targets; }

private:
    void serve(QTcpSocket *socket)
    {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            m_pending[socket] += socket->readAll();
            const QByteArray &read = m_pending[socket];
            if (!read.contains("\r\n\r\n"))
                return;
            const QList<QByteArray> first = read.left(read.indexOf("\r\n")).split(' ');
            m_targets.append(first.value(1));
            m_pending.remove(socket);
            if (m_silent)
                return;
            QByteArray response = "HTTP/1.1 " + QByteArray::number(m_status) + " Stub\r\n";
            response += "Content-Type: application/json\r\nConnection: close\r\nContent-Length: "
                + QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body;
            socket->write(response);
            socket->disconnectFromHost();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_pending;
    QList<QByteArray> m_targets;
    int m_status = 200;
    QByteArray m_body = "{}";
    bool m_silent = false;
};

} // namespace kestrovale::testing
