// A faststart MP4 made by ffmpeg arrives slowly from a device played by
// the test, and is read over the loopback range server by curl and ffprobe
// while it still arrives. Skipped only when one of the programs is missing.
#include "kestrovale/connectivity/proxy_pulls.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/session/services/media_transfer_receiver.h"
#include "kestrovale/session/services/media_transfer_sender.h"
#include "kestrovale/session/services/proxy_transfer_receiver.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace kestrovale {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using testing::waitUntil;

/// The device's one file, handed out in small pieces a few milliseconds
/// apart; past `holdAt` bytes it waits until the test opens the gate.
class SlowFileSource final : public SessionMediaSource
{
public:
    SlowFileSource(QByteArray bytes, qint64 holdAt) : m_bytes(std::move(bytes)), m_holdAt(holdAt) {}

    void open() { m_gate->complete(true); }
    qint64 handedOut() const { return m_handedOut; }

    QCoro::Task<QList<SessionMediaItem>> list() override { co_return {}; }
    QCoro::Task<Result<void, SessionMediaReadFailure>> read(QString, qint64 offset, PieceSink piece) override
    {
        const std::shared_ptr<TimerSource> timers = TimerSource::system();
        for (qint64 at = offset; at < m_bytes.size(); at += pieceBytes) {
            if (at >= m_holdAt) {
                auto gate = m_gate->wait();
                co_await gate;
            }
            auto pause = delay(*timers, 5ms);
            co_await pause;
            const QByteArray next = m_bytes.mid(at, pieceBytes);
            m_handedOut = at + next.size();
            if (!piece(next))
                break;
        }
        co_return {};
    }

private:
    static constexpr qint64 pieceBytes = 32 * 1024;
    QByteArray m_bytes;
    qint64 m_holdAt;
    qint64 m_handedOut = 0;
    std::shared_ptr<InlineOneShot<bool>> m_gate = InlineOneShot<bool>::make();
};

class ProxyStreamingEndToEndTest : public testing::TestFixture
{
protected:
    QTemporaryDir folder;

    static QString program(const QString &name) { return QStandardPaths::findExecutable(name); }

    /// Runs a program to its end, the event loop turning meanwhile.
    static std::pair<int, QByteArray> run(const QString &path, const QStringList &arguments,
                                          std::chrono::milliseconds limit = 60s)
    {
        QProcess process;
        process.setProgram(path);
        process.setArguments(arguments);
        process.start();
        if (!waitUntil([&] { return process.state() == QProcess::NotRunning; }, limit)) {
            process.kill();
            process.waitForFinished();
            return {-1, {}};
        }
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardOutput()};
    }
};

TEST_F(ProxyStreamingEndToEndTest, AFaststartMovieIsReadByCurlAndFfprobeWhileItArrives)
{
    const QString ffmpeg = program(u"ffmpeg"_s);
    const QString ffprobe = program(u"ffprobe"_s);
    const QString curl = program(u"curl"_s);
    if (ffmpeg.isEmpty() || ffprobe.isEmpty() || curl.isEmpty())
        GTEST_SKIP() << "needs ffmpeg, ffprobe and curl";

    const QString moviePath = folder.filePath(u"take.mp4"_s);
    const auto [made, madeOutput] = run(ffmpeg,
                                        {u"-v"_s, u"error"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                                         u"testsrc=duration=6:size=640x360:rate=25,noise=alls=30:allf=t+u"_s,
                                         u"-c:v"_s, u"mpeg4"_s, u"-q:v"_s, u"4"_s, u"-movflags"_s,
                                         u"+faststart"_s, moviePath});
    ASSERT_EQ(made, 0);
    QFile movieFile(moviePath);
    ASSERT_TRUE(movieFile.open(QIODevice::ReadOnly));
    const QByteArray movie = movieFile.readAll();
    ASSERT_GT(movie.size(), 400'000);

    // The device: answers the proxy request with its file and sends it
    // through a media sender, held at 60 % until the test lets it go.
    const auto source = std::make_shared<SlowFileSource>(movie, movie.size() * 6 / 10);
    std::unique_ptr<ProxyTransferReceiver> proxies;
    std::unique_ptr<MediaTransferReceiver> media;
    // Ends the device's answers still queued when the test ends.
    QObject deviceContext;
    MediaTransferSender sender([&](const SessionMessage &message) { media->handle(message); }, source);
    const auto device = [&](const SessionMessage &message) {
        QTimer::singleShot(0, &deviceContext, [&, message] {
            if (const auto *asked = std::get_if<ProxyRequest>(&message)) {
                proxies->handle(ProxyProgressMessage{asked->req, 0.5});
                proxies->handle(ProxyReadyMessage{asked->req, u"take-proxy.mp4"_s, movie.size(), false});
            } else {
                detach(sender.handle(message), u"device media"_s);
            }
        });
    };
    proxies = std::make_unique<ProxyTransferReceiver>(ProxyTransferReceiverSettings{.send = device});
    media = std::make_unique<MediaTransferReceiver>(MediaTransferReceiverSettings{.send = device});
    // Before the pulls: a pull left running by a failed check ends as they go.
    std::vector<ProxyPlayableProgress> events;
    ProxyPulls pulls(ProxyPullsSettings{
        .cacheFolder = folder.filePath(u"proxy_cache"_s),
        .pathTo = [&](const QString &) -> std::optional<MediaPath> {
            return MediaPath{.receiver = media.get(),
                             .proxyReceiver = proxies.get(),
                             .mediaKind = MediaTransportKind::lanDirect};
        },
    });

    const SessionMediaItem item{.id = u"IMG_0042.MOV"_s,
                                .name = u"IMG_0042.MOV"_s,
                                .size = 90'000'000,
                                .kind = u"video"_s,
                                .durationMs = 6000,
                                .createdMs = {}};
    pulls.ensureProxyPlayable(u"phone-1"_s, item,
                              [&](const ProxyPlayableProgress &event) { events.push_back(event); });
    const auto streamable = [&]() -> std::optional<QString> {
        for (const ProxyPlayableProgress &event : events)
            if (const auto *offered = std::get_if<ProxyPlayableStreamable>(&event))
                return offered->url;
        return std::nullopt;
    };
    ASSERT_TRUE(waitUntil([&] { return streamable().has_value(); }, 30s));
    const QString url = *streamable();
    ASSERT_TRUE(waitUntil([&] { return source->handedOut() >= movie.size() * 6 / 10; }, 30s));

    // ffprobe reads the index at the front while the rest is held back.
    const auto [probed, probeOutput] = run(ffprobe,
                                           {u"-v"_s, u"error"_s, u"-show_entries"_s,
                                            u"stream=codec_name,width,height:format=duration"_s, u"-of"_s,
                                            u"default=noprint_wrappers=1"_s, url});
    EXPECT_EQ(probed, 0);
    EXPECT_TRUE(probeOutput.contains("codec_name=mpeg4")) << probeOutput.toStdString();
    EXPECT_TRUE(probeOutput.contains("width=640")) << probeOutput.toStdString();
    EXPECT_TRUE(probeOutput.contains("duration=6.0")) << probeOutput.toStdString();
    EXPECT_FALSE(pulls.finished({u"phone-1"_s, item.id}));

    // curl starts on the growing file and gets the rest once it arrives.
    const QString copyPath = folder.filePath(u"copy.mp4"_s);
    QProcess reading;
    reading.start(curl, {u"-s"_s, u"-f"_s, u"-o"_s, copyPath, url});
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(copyPath).size() >= movie.size() * 4 / 10; }, 30s));
    EXPECT_EQ(reading.state(), QProcess::Running);
    source->open();
    ASSERT_TRUE(waitUntil([&] { return reading.state() == QProcess::NotRunning; }, 60s));
    EXPECT_EQ(reading.exitCode(), 0);
    QFile copy(copyPath);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copy.readAll() == movie);

    ASSERT_TRUE(waitUntil([&] { return !events.empty() && endsProxyPlayable(events.back()); }, 30s));
    const auto *ready = std::get_if<ProxyPlayableReady>(&events.back());
    ASSERT_TRUE(ready);
    QFile cached(ready->path);
    ASSERT_TRUE(cached.open(QIODevice::ReadOnly));
    EXPECT_TRUE(cached.readAll() == movie);

    // A range read of the finished file, and the address without its token.
    const auto [ranged, tail] = run(curl, {u"-s"_s, u"-f"_s, u"-r"_s, u"-1000"_s, url});
    EXPECT_EQ(ranged, 0);
    EXPECT_TRUE(tail == movie.right(1000));
    QUrl open(url);
    open.setQuery(QString());
    const auto [refused, refusedOutput] = run(
        curl, {u"-s"_s, u"-o"_s, u"/dev/null"_s, u"-w"_s, u"%{http_code}"_s, open.toString()});
    EXPECT_EQ(refusedOutput, "404");
    pulls.releasePlayableProxy(u"phone-1"_s, item);
}

} // namespace
} // namespace kestrovale
