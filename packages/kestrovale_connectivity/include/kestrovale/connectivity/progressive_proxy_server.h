#pragma once

#include "kestrovale/connectivity/random_bytes.h"
#include "kestrovale/core/timer_source.h"

#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>

namespace kestrovale {

class GrowingProxyFile;

struct ProgressiveProxyServerSettings {
    /// Paces the re-reads of a file whose written bytes have not reached
    /// the disk yet.
    std::shared_ptr<TimerSource> timers = TimerSource::system();
    /// Makes the address's secret.
    RandomBytes random = secureRandomBytesSource();
    /// How long to wait before reading again after a read gave nothing.
    std::chrono::microseconds stallPause = std::chrono::milliseconds(2);
    /// More empty reads in a row than this cut the answer short.
    int stallLimit = 500;
};

/// Streams one growing proxy file over HTTP on the IPv4 loopback address
/// while its transfer still writes it: byte ranges, slices of at most
/// 64 KiB, each sent once the transfer has written it. The address
/// carries a random 128-bit token: a request without it, or for another
/// path, is answered 404, so that another local process or a web page
/// that finds the port reads nothing. Runs on the event loop of the
/// thread that made it.
class ProgressiveProxyServer final
{
public:
    /// Binds a port the system chooses; none when it cannot bind or no
    /// token can be made. The server keeps only a weak hold on the file.
    static std::unique_ptr<ProgressiveProxyServer> serve(std::shared_ptr<GrowingProxyFile> file,
                                                         ProgressiveProxyServerSettings settings = {});
    /// Closes (see `close`).
    ~ProgressiveProxyServer();
    ProgressiveProxyServer(const ProgressiveProxyServer &) = delete;
    ProgressiveProxyServer &operator=(const ProgressiveProxyServer &) = delete;

    /// "http://127.0.0.1:<port>/proxy.mp4?token=<32 hex digits>".
    QUrl url() const;
    /// Stops listening and cuts every open answer. Final.
    void close();
    /// Answers still being written.
    int openAnswerCount() const;

private:
    struct State;
    explicit ProgressiveProxyServer(std::shared_ptr<State> state);

    std::shared_ptr<State> m_state;
};

} // namespace kestrovale
