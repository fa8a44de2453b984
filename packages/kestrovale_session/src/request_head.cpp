/*
 * Sorts the first bytes of a connection into a WebSocket upgrade, a plain request or a head that
 * is still incomplete. It keeps no state: the caller passes everything received so far each time,
 * and the size and request-line checks run before the header scan.
 */
#include "kestrovale/session/request_head.h"

#include <QByteArray>
#include <QList>

namespace kestrovale {
namespace {

// Compares whole comma-separated items, so "keep-alive, Upgrade" names upgrade while
// "upgrade-extra" does not.
bool namesToken(QByteArrayView list, QByteArrayView token)
{
    for (const QByteArray &item : QByteArray(list.data(), list.size()).split(',')) {
        if (item.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

RequestHeadVerdict readRequestHead(QByteArrayView received)
{
    const qsizetype end = received.indexOf(QByteArrayView("\r\n\r\n"));
    // Without the blank line the head may still grow, but only until the limit is reached. A
    // caller that peeks at most that many bytes would otherwise get NeedMore for ever.
    if (end < 0)
        return received.size() >= maxRequestHeadBytes ? RequestHeadVerdict::Plain
                                                      : RequestHeadVerdict::NeedMore;
    // The four bytes of the blank line count towards the limit too.
    if (end + 4 > maxRequestHeadBytes)
        return RequestHeadVerdict::Plain;

    // Splitting at the line feed leaves a carriage return on each line, which the trims below
    // remove.
    const QList<QByteArray> lines = QByteArray(received.data(), end).split('\n');
    const QList<QByteArray> request = lines.front().trimmed().split(' ');
    if (request.size() != 3 || request[0] != "GET" || !request[2].startsWith("HTTP/1."))
        return RequestHeadVerdict::Plain;

    bool upgrade = false;
    bool connection = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArrayView name = QByteArrayView(line).first(colon).trimmed();
        const QByteArrayView value = QByteArrayView(line).sliced(colon + 1).trimmed();
        // Results are accumulated because a header may be repeated: "Connection: keep-alive"
        // followed by "Connection: Upgrade" still counts.
        if (name.compare(QByteArrayView("upgrade"), Qt::CaseInsensitive) == 0)
            upgrade = upgrade || namesToken(value, "websocket");
        else if (name.compare(QByteArrayView("connection"), Qt::CaseInsensitive) == 0)
            connection = connection || namesToken(value, "upgrade");
    }
    return upgrade && connection ? RequestHeadVerdict::Upgrade : RequestHeadVerdict::Plain;
}

} // namespace kestrovale
