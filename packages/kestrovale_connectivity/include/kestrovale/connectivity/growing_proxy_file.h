#pragma once

#include "kestrovale/core/one_shot.h"
#include "kestrovale/core/result.h"

#include <QString>
#include <QtGlobal>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class ProgressiveProxyServer;

/// A proxy's cache file while its transfer writes it: how much of it is
/// written, whether it is whole or failed, and the server that streams it.
/// Readers wait on it for bytes that are not there yet; every change wakes
/// them all, and each checks its own condition again.
class GrowingProxyFile final
{
public:
    /// `path` is where the bytes are written now; `expectedBytes` the size
    /// the device announced.
    GrowingProxyFile(QString path, qint64 expectedBytes);
    /// Releases (see `release`).
    ~GrowingProxyFile();
    GrowingProxyFile(const GrowingProxyFile &) = delete;
    GrowingProxyFile &operator=(const GrowingProxyFile &) = delete;

    /// Where to read the bytes: the file being written, then, once whole,
    /// the finished file.
    const QString &path() const { return m_path; }
    qint64 expectedBytes() const { return m_expectedBytes; }
    /// Bytes handed to the file writer so far; they may reach the disk a
    /// little later.
    qint64 writtenBytes() const { return m_writtenBytes; }
    bool complete() const { return m_complete; }
    const std::optional<QString> &failure() const { return m_failure; }

    /// The transfer has handed `bytes` to the writer; ignored once the
    /// file is whole or failed.
    void noteWritten(qint64 bytes);
    /// Every byte is written; from now on the bytes are read at `finalPath`.
    void markComplete(const QString &finalPath);
    void markFailed(const QString &reason);

    /// Done when at least `bytes` are written or the file is whole; fails
    /// with "proxy transfer failed: " and the reason once the transfer
    /// failed, and with "stopped waiting" when `givenUp`, asked at every
    /// wake, says the waiter is no longer wanted. Keep a shared hold on the
    /// file while waiting.
    QCoro::Task<Result<void, QString>> waitForBytes(qint64 bytes, std::function<bool()> givenUp = {});
    /// Wakes every waiter so that it checks again.
    void wake();

    /// Set once streaming has been started or ruled out for this file.
    bool streamDecided = false;
    /// Set while the head of the file is being examined.
    bool probing = false;

    ProgressiveProxyServer *server() const { return m_server.get(); }
    void setServer(std::unique_ptr<ProgressiveProxyServer> server);
    /// Closes the server, if any, and forgets it; waiters wake.
    void release();

private:
    QString m_path;
    qint64 m_expectedBytes = 0;
    qint64 m_writtenBytes = 0;
    bool m_complete = false;
    std::optional<QString> m_failure;
    std::shared_ptr<InlineOneShot<bool>> m_changed = InlineOneShot<bool>::make();
    std::unique_ptr<ProgressiveProxyServer> m_server;
};

} // namespace kestrovale
