// Downloads and digests a 1 GiB pack file from a server on 127.0.0.1 through
// the pack store, as the app does: 100 MiB range requests appended to the
// staging file, then the SHA-256 in a background job. Reports the throughput
// and the longest stall of the event loop meanwhile (a 5 ms ticker on it).

#include "kestrovale/core/clock.h"
#include "kestrovale/speech/speech_model_store.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

using namespace kestrovale;

// 1,073,741,824 bytes, an exact multiple of `blockBytes`, so `digestOfServedFile` can walk the
// file in 1,024 whole blocks with no shorter one at the end.
constexpr qint64 fileBytes = qint64(1) << 30;
constexpr qint64 blockBytes = 1 << 20;

// Built on the first call and kept for the process. `argc` and `argv` are static too, since
// QCoreApplication holds on to both for as long as it lives.
QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "speech_download_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

/// The file's bytes at any offset, made on the fly: the served file is
/// never held in memory.
QByteArray blockAt(qint64 offset, qint64 count)
{
    // Left uninitialized because the loop below writes every byte.
    QByteArray bytes(qsizetype(count), Qt::Uninitialized);
    for (qsizetype index = 0; index < bytes.size(); ++index) {
        const qint64 at = offset + index;
        // The value depends on the offset alone, so the digest pass and the server agree however
        // they cut the file. The first term repeats every 256 bytes; the shift makes each 4 KiB
        // page differ from the one before: offset 0 gives 0, offset 4096 gives 0 + 1 = 1.
        bytes[index] = char((at * 31 + (at >> 12)) & 0xff);
    }
    return bytes;
}

// Feeds the hash one block at a time from the same `blockAt` the server sends from, so the result
// is the checksum a complete, ordered download must have. It comes back as 64 lowercase hex
// digits.
QString digestOfServedFile()
{
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr);
    for (qint64 offset = 0; offset < fileBytes; offset += blockBytes) {
        const QByteArray block = blockAt(offset, blockBytes);
        EVP_DigestUpdate(context.get(), block.constData(), size_t(block.size()));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), digest, &length);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex());
}

/// The machine's file layer, timing the calls made on the event loop.
class TimedFileSystem final : public FileSystem
{
public:
    std::shared_ptr<FileSystem> real = FileSystem::system();
    // Read by the benchmark body once the install has ended; in microseconds, over the whole life
    // of this object.
    std::atomic<qint64> longestMicroseconds = 0;

    // Runs the call on whichever thread it came in on and hands its result back unchanged. The
    // clock is read around the call alone, so the forwarding costs next to nothing in the figure.
    template <typename Call>
    auto timed(Call &&call)
    {
        const qint64 started = monotonicMicroseconds();
        auto result = call();
        const qint64 spent = monotonicMicroseconds() - started;
        // Only calls on the application's thread can hold up the loop; those from other threads
        // pass uncounted. It also leaves a single writer, so the separate load and store of the
        // maximum cannot lose an update.
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            longestMicroseconds = std::max<qint64>(longestMicroseconds, spent);
        return result;
    }

    Result<void, FileError> createFolders(const QString &path) override
    {
        return timed([&] { return real->createFolders(path); });
    }
    Result<QList<FolderEntry>, FileError> list(const QString &folder) override
    {
        return timed([&] { return real->list(folder); });
    }
    Result<QByteArray, FileError> read(const QString &path) override
    {
        return timed([&] { return real->read(path); });
    }
    Result<void, FileError> write(const QString &path, const QByteArray &bytes) override
    {
        return timed([&] { return real->write(path, bytes); });
    }
    Result<void, FileError> flushToDisk(const QString &path) override
    {
        return timed([&] { return real->flushToDisk(path); });
    }
    Result<void, FileError> rename(const QString &from, const QString &to, RenameMode mode) override
    {
        return timed([&] { return real->rename(from, to, mode); });
    }
    Result<void, FileError> remove(const QString &path) override
    {
        return timed([&] { return real->remove(path); });
    }
    Result<void, FileError> syncFolder(const QString &folder) override
    {
        return timed([&] { return real->syncFolder(folder); });
    }
    Result<void, FileError> append(const QString &path, const QByteArray &bytes) override
    {
        return timed([&] { return real->append(path, bytes); });
    }
    Result<qint64, FileError> length(const QString &path) override
    {
        return timed([&] { return real->length(path); });
    }
    Result<QByteArray, FileError> readRange(const QString &path, qint64 offset, qint64 count) override
    {
        // Forwarded without timing, so reads of a range never enter `longestMicroseconds`,
        // whichever thread makes them.
        return real->readRange(path, offset, count);
    }
    Result<void, FileError> removeFolder(const QString &path) override
    {
        return timed([&] { return real->removeFolder(path); });
    }
    Result<FileIdentity, FileError> identify(const QString &path) override
    {
        return timed([&] { return real->identify(path); });
    }
};

/// A range server in a thread of its own, so that its writing does not
/// count as the client's stall.
class RangeServer : public QObject
{
public:
    // Returns the port once the server listens. The thread has to run before the blocking call,
    // which waits for that thread's event loop to take the lambda; this wait is also what makes
    // capturing the local `port` by reference valid.
    quint16 start()
    {
        m_thread.start();
        moveToThread(&m_thread);
        std::atomic<quint16> port = 0;
        QMetaObject::invokeMethod(
            this,
            [this, &port] {
                // Created inside the lambda so that the server, and the sockets it hands out,
                // belong to the server thread. Port 0 lets the system pick a free one.
                m_server = new QTcpServer(this);
                m_server->listen(QHostAddress::LocalHost, 0);
                connect(m_server, &QTcpServer::newConnection, this, [this] {
                    while (QTcpSocket *socket = m_server->nextPendingConnection())
                        serve(socket);
                });
                port = m_server->serverPort();
            },
            Qt::BlockingQueuedConnection);
        return port;
    }

    // Relies on `start()` having run, as the blocking call needs another thread to answer it. The
    // server is deleted on its own thread while that loop still turns, taking its remaining
    // sockets along; only then is the loop told to quit, and the thread is waited for because a
    // QThread must not be destroyed while running.
    ~RangeServer() override
    {
        QMetaObject::invokeMethod(
            this, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

private:
    // What one connection still has to send, as the half-open range [next, end), and the request
    // bytes not yet parsed. Both ends start at 0, so `pump` sends nothing before the first
    // request.
    struct Sending {
        qint64 next = 0;
        qint64 end = 0;
        QByteArray buffer;
    };

    void serve(QTcpSocket *socket)
    {
        // Shared by the two handlers below, and freed with them when the socket goes.
        auto sending = std::make_shared<Sending>();
        const auto pump = [socket, sending] {
            // Tops up the socket's queue instead of writing the range at once: a block is added
            // only while less than 4 MiB waits, so under 5 MiB is ever queued. Each `bytesWritten`
            // calls it again until the range is used up.
            while (sending->next < sending->end && socket->bytesToWrite() < 4 * blockBytes) {
                const qint64 count = std::min(blockBytes, sending->end - sending->next);
                socket->write(blockAt(sending->next, count));
                sending->next += count;
            }
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, pump);
        connect(socket, &QTcpSocket::readyRead, socket, [socket, sending, pump] {
            sending->buffer += socket->readAll();
            // A request head may arrive in pieces; without its closing blank line the bytes stay
            // in the buffer until the next `readyRead`.
            const qsizetype headEnd = sending->buffer.indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            // Lowercased since header names may come in any case.
            const QByteArray head = sending->buffer.left(headEnd).toLower();
            sending->buffer.remove(0, headEnd + 4);
            const qsizetype range = head.indexOf("range: bytes=");
            qint64 from = 0;
            qint64 to = fileBytes - 1;
            if (range >= 0) {
                // 13 is the length of "range: bytes=". For "range: bytes=0-104857599" this leaves
                // "0-104857599", so `from` is 0, `to` is 104857599 and the announced length is
                // 104857600. When the header is the last one no '\r' follows, the length turns
                // negative and `mid` takes the rest.
                const QByteArray spec = head.mid(range + 13, head.indexOf('\r', range) - range - 13);
                from = spec.split('-').value(0).toLongLong();
                to = std::min(spec.split('-').value(1).toLongLong(), fileBytes - 1);
            }
            sending->next = from;
            // HTTP ranges include their last byte, while `end` is one past it.
            sending->end = to + 1;
            socket->write("HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + QByteArray::number(from)
                          + '-' + QByteArray::number(to) + '/' + QByteArray::number(fileBytes)
                          + "\r\nContent-Length: " + QByteArray::number(to - from + 1) + "\r\n\r\n");
            // Called after the head is written, so the body follows it; later blocks come through
            // `bytesWritten`.
            pump();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QThread m_thread;
    QTcpServer *m_server = nullptr;
};

void BM_DownloadAndDigestOneGibibyte(benchmark::State &state)
{
    // Comes first: the timers, the sockets and `TimedFileSystem::timed` all need the application
    // object.
    application();
    // Hashing a whole GiB is slow, so it is done once per process and before the timed loop.
    static const QString digest = digestOfServedFile();
    RangeServer server;
    const quint16 port = server.start();

    double longestStallMs = 0;
    double longestFileCallMs = 0; // file calls made on the event loop
    qint64 downloaded = 0;
    for (auto _ : state) {
        // A new empty folder each time, so nothing is installed yet and each run has the file to
        // fetch. It is declared before the store and therefore outlives it.
        QTemporaryDir base;
        auto files = std::make_shared<TimedFileSystem>();
        SpeechModelStore store(base.path(), SpeechModelStoreSettings{.files = files});
        const SpeechModelSpec pack{
            .id = QStringLiteral("bench"),
            .releases = {ModelRelease{
                .version = QStringLiteral("2026-01-01"),
                .files = {RemoteModelFile{.name = QStringLiteral("model.onnx"),
                                          .url = QStringLiteral("http://127.0.0.1:%1/model.onnx").arg(port),
                                          .bytes = fileBytes,
                                          .sha256 = digest}}}}};

        qint64 lastTick = monotonicMicroseconds();
        qint64 longest = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        // Measures the gap between ticks, the 5 ms interval included: an idle loop reads about 5
        // ms, and a 30 ms block shows up as a gap of at least 30 ms.
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = monotonicMicroseconds();
            longest = std::max(longest, now - lastTick);
            lastTick = now;
        });
        ticker.start(5);

        auto task = store.ensureInstalled(pack, {}, [] { return false; });
        QEventLoop loop;
        // Sleeps until an event comes instead of spinning. The ticker wakes it every few
        // milliseconds, so `isReady` is looked at again even when nothing else happens.
        while (!task.isReady())
            loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        ticker.stop();
        // Success is judged by what the store finds installed, not by the task's value.
        if (!store.isInstalled(pack)) {
            state.SkipWithError("the download failed");
            return;
        }
        // The worst of all runs is kept, not an average, and turned from microseconds into
        // milliseconds.
        longestStallMs = std::max(longestStallMs, double(longest) / 1000.0);
        longestFileCallMs = std::max(longestFileCallMs, double(files->longestMicroseconds.load()) / 1000.0);
        downloaded += fileBytes;
    }
    state.SetBytesProcessed(downloaded);
    state.counters["longest_stall_ms"] = longestStallMs;
    state.counters["longest_loop_file_call_ms"] = longestFileCallMs;
    // A long stall marks the whole benchmark as failed, even when the downloads succeeded.
    if (longestStallMs > 50)
        state.SkipWithError("the event loop stalled for more than 50 ms");
}

// Wall-clock time, because much of the work and the waiting lies outside the benchmark thread's
// own CPU time.
BENCHMARK(BM_DownloadAndDigestOneGibibyte)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
