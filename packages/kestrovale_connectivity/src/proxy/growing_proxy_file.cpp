#include "kestrovale/connectivity/growing_proxy_file.h"

#include "kestrovale/connectivity/progressive_proxy_server.h"

#include <utility>

namespace kestrovale {

GrowingProxyFile::GrowingProxyFile(QString path, qint64 expectedBytes)
    : m_path(std::move(path)), m_expectedBytes(expectedBytes)
{
}

GrowingProxyFile::~GrowingProxyFile()
{
    release();
}

void GrowingProxyFile::noteWritten(qint64 bytes)
{
    if (m_complete || m_failure)
        return;
    m_writtenBytes = bytes;
    wake();
}

void GrowingProxyFile::markComplete(const QString &finalPath)
{
    m_complete = true;
    m_writtenBytes = m_expectedBytes;
    m_path = finalPath;
    wake();
}

void GrowingProxyFile::markFailed(const QString &reason)
{
    m_failure = reason;
    wake();
}

void GrowingProxyFile::wake()
{
    // Replaced before anyone resumes: a waiter that checks again and still
    // needs more bytes waits on the new signal.
    const std::shared_ptr<InlineOneShot<bool>> fired = std::exchange(m_changed, InlineOneShot<bool>::make());
    fired->complete(true);
}

QCoro::Task<Result<void, QString>> GrowingProxyFile::waitForBytes(qint64 bytes, std::function<bool()> givenUp)
{
    for (;;) {
        if (givenUp && givenUp())
            co_return QStringLiteral("stopped waiting");
        if (m_failure)
            co_return QString(QStringLiteral("proxy transfer failed: ") + *m_failure);
        if (m_writtenBytes >= bytes || m_complete)
            co_return {};
        auto waiting = m_changed->wait();
        co_await waiting;
    }
}

void GrowingProxyFile::setServer(std::unique_ptr<ProgressiveProxyServer> server)
{
    release();
    m_server = std::move(server);
}

void GrowingProxyFile::release()
{
    // Moved out first: closing wakes the server's answers, which may look
    // at this file again.
    if (std::unique_ptr<ProgressiveProxyServer> server = std::move(m_server))
        server->close();
}

} // namespace kestrovale
