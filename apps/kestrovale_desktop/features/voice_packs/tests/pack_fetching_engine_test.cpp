/*
 * Runs `PackFetchingEngine` against a loopback server, a store whose file operations can be made
 * to fail, and a virtual clock. An engine gets the manager, a pack and a factory; its stream
 * should report the pack's download and then carry what the factory's `FakeEngine` emits. The
 * fixture counts the factory's calls, `Seen` turns stream signals into comparable lines, and
 * `settle` drives the event loop and the clock together. Engines refer to the manager, so they are
 * destroyed before it.
 */
#include "kestrovale/speech/testing/store_test_fixture.h"

#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/voice_packs/pack_fetching_engine.h"

#include <gtest/gtest.h>

#include <QPointer>

namespace kestrovale::testing {
namespace {

/// The real engine the stand-in builds: it listens at once and ends when stopped.
class FakeEngine final : public SpeechRecognitionEngine
{
public:
    // The caller owns the returned stream; the fake keeps only a guarded pointer to it. Listening
    // is announced from the event loop, after this call has returned, so whoever receives the
    // stream has time to connect to it.
    std::unique_ptr<RecognitionStream> start(const QString &language, PcmAudioSource *) override
    {
        started.append(language);
        auto made = std::make_unique<RecognitionStream>(nullptr);
        stream = made.get();
        // The stream is the context object of the queued call, so Qt discards the call if the
        // stream is destroyed before its turn.
        QMetaObject::invokeMethod(
            made.get(),
            [open = QPointer<RecognitionStream>(made.get())] {
                if (open)
                    open->add(RecognitionListening{});
            },
            Qt::QueuedConnection);
        return made;
    }
    // The body never suspends, so the count and the closing have happened by the time the call
    // returns. The stream may already have been destroyed by its owner, hence the check.
    QCoro::Task<> stop() override
    {
        ++stops;
        if (stream)
            stream->close();
        co_return;
    }
    QCoro::Task<> reset() override
    {
        ++resets;
        co_return;
    }

    QStringList started;
    QPointer<RecognitionStream> stream;
    int stops = 0;
    int resets = 0;
};

/// What an output stream carried, in order: "progress 0", "listening",
/// "error SpeechPackFailure(server)", "closed".
struct Seen {
    // Events, errors and the closing share one list, so a test can check their order relative to
    // each other and not just their presence.
    QStringList lines;

    void listen(RecognitionStream *stream)
    {
        QObject::connect(stream, &RecognitionStream::eventArrived, [this](const RecognitionEvent &event) {
            if (const auto *progress = std::get_if<RecognitionModelDownloading>(&event))
                lines.append(u"progress "_qs + QString::number(progress->progress));
            else if (std::holds_alternative<RecognitionListening>(event))
                lines.append(u"listening"_qs);
            else
                lines.append(u"other"_qs);
        });
        QObject::connect(stream, &RecognitionStream::errorArrived, [this](const ListeningError &error) {
            // An error of another kind is still recorded, as "error ?", so a test that expects no
            // error or a certain message fails on it visibly.
            const auto *other = std::get_if<OtherListeningError>(&error);
            lines.append(u"error "_qs + (other ? other->message : u"?"_qs));
        });
        QObject::connect(stream, &RecognitionStream::closed, [this] { lines.append(u"closed"_qs); });
    }
    bool has(const QString &line) const { return lines.contains(line); }
    // False for an empty list, where `last()` must not be called.
    bool endsWith(const QString &line) const { return !lines.isEmpty() && lines.last() == line; }
};

class PackFetchingEngineTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        // The store outlives single downloads and is shared with the manager; the spec lists one
        // release with one file, so a complete download without retries is one request to the
        // server.
        sharedStore = makeStore({});
        pack = testPack(u"alpha"_qs,
                        {ModelRelease{.version = u"2026-01-01"_qs,
                                      .files = {served(u"2026-01-01"_qs, u"model.onnx"_qs, model)}}});
        manager = std::make_unique<SpeechModelManager>(QList<SpeechModelSpec>{pack}, sharedStore,
                                                       SpeechModelManagerSettings{.timers = clock});
    }

    void TearDown() override
    {
        // Let a download the test left running end before the manager goes.
        settle([this] { return !std::holds_alternative<ModelDownloading>(state()); });
        // Each engine was built with a reference to the manager, so the engines must go before it.
        engines.clear();
        manager.reset();
    }

    // Each engine sits behind its own pointer, so a returned reference stays valid when a later
    // call makes the vector grow. The factory runs only when an engine asks for the real one:
    // `built` counts those calls, and `real` points to the latest result without owning it.
    PackFetchingEngine &makeEngine()
    {
        engines.push_back(std::make_unique<PackFetchingEngine>(*manager, pack, u"de-AT"_qs, [this] {
            ++built;
            auto engine = std::make_unique<FakeEngine>();
            real = engine.get();
            return engine;
        }));
        return *engines.back();
    }

    ModelState state() const { return manager->stateOf(pack); }

    void fillTheDisk()
    {
        // Only appending fails; other operations go through as usual. The fault lasts until
        // `setFault({})` removes it.
        files->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
            if (operation == u"append")
                return std::errc::no_space_on_device;
            return std::nullopt;
        });
    }

    /// Runs the event loop until the condition holds, moving virtual time
    /// only where the code waits on it: a held request times out once the
    /// store waits for its answer, a retry delay passes.
    bool settle(const std::function<bool()> &condition)
    {
        // A pending delay of exactly 60 seconds is taken for a request's timeout, any other for a
        // delay to skip. A retry delay of the same length would not be told apart.
        const std::chrono::microseconds timeout = std::chrono::seconds(60);
        const auto waitingOnDelay = [&] {
            for (const auto delay : clock->pendingDelays()) {
                if (delay != timeout)
                    return true;
            }
            return false;
        };
        // Each round moves the clock at most once. With a held first answer, one round advances 60
        // seconds so that the request times out, a later one jumps to the retry timer, and the
        // next finds the condition met. The limit of 100 ends a test whose condition never comes
        // true.
        for (int round = 0; round < 100; ++round) {
            const bool moved = waitUntil([&] {
                return condition() || waitingOnDelay()
                    || (server.unacknowledgedHangs() > 0 && clock->hasPendingTimerOf(timeout));
            });
            if (condition())
                return true;
            // Nothing happened that this loop could act on, so further rounds would only wait
            // again.
            if (!moved)
                return false;
            // Work already queued is handled before the clock moves; otherwise time could pass for
            // code that was about to finish or to set another timer. The cap of 1000 turns keeps
            // events that post new events from holding the loop forever.
            QEventLoop settling;
            for (int turn = 0; turn < 1000 && settling.processEvents(QEventLoop::AllEvents); ++turn) {}
            if (condition())
                return true;
            // Both cases are tested again because the events just handled may have changed them.
            // The hang is acknowledged before the clock moves, so that one held request accounts
            // for one timeout.
            if (server.unacknowledgedHangs() > 0 && clock->hasPendingTimerOf(timeout)) {
                server.acknowledgeHangs();
                clock->advance(timeout);
            } else if (waitingOnDelay()) {
                clock->advanceToNextTimer();
            }
        }
        return condition();
    }

    const QByteArray model = patternBytes(5000, 'm');
    std::shared_ptr<SpeechModelStore> sharedStore;
    SpeechModelSpec pack;
    std::unique_ptr<SpeechModelManager> manager;
    std::vector<std::unique_ptr<PackFetchingEngine>> engines;
    // Valid only while the engine that received the fake still owns it; with two engines it shows
    // the one built last.
    FakeEngine *real = nullptr;
    int built = 0;
};

TEST_F(PackFetchingEngineTest, ShowsProgressFromZeroThenCarriesTheRealEngine)
{
    PackFetchingEngine &engine = makeEngine();
    EXPECT_EQ(engine.packId(), u"alpha"_qs);
    EXPECT_FALSE(engine.packVersion());
    const std::unique_ptr<RecognitionStream> stream = engine.start(u"de"_qs);
    Seen seen;
    seen.listen(stream.get());
    // Further progress lines may come between zero and listening, depending on how the file
    // arrives, so only the first line is compared.
    ASSERT_TRUE(settle([&] { return seen.has(u"listening"_qs); }));
    EXPECT_EQ(seen.lines.first(), u"progress 0"_qs);
    EXPECT_EQ(built, 1);
    ASSERT_TRUE(real);
    // The language given to `start` is passed on, not the "de-AT" the engine was made with.
    EXPECT_EQ(real->started, QStringList{u"de"_qs});
    EXPECT_EQ(engine.realEngine(), real);
    EXPECT_EQ(engine.packVersion(), u"2026-01-01"_qs);
    EXPECT_FALSE(engine.workerBusyPercent()); // the fake engine is no speech engine of a pack
    EXPECT_FALSE(engine.capture());
    EXPECT_EQ(readBytes(manager->pathOf(u"model.onnx"_qs, pack)), model);

    std::optional<bool> reset;
    auto resetting = engine.reset();
    const auto r = collectInto(resetting, reset);
    // Checked without running the event loop: the reset has to reach the real engine within the
    // call itself.
    EXPECT_EQ(real->resets, 1);

    std::optional<bool> stopped;
    auto stopping = engine.stop();
    const auto s = collectInto(stopping, stopped);
    ASSERT_TRUE(settle([&] { return stopped.has_value(); }));
    EXPECT_EQ(real->stops, 1);
    EXPECT_TRUE(seen.endsWith(u"closed"_qs));
}

TEST_F(PackFetchingEngineTest, TheFirstEventIsZeroEvenWhenThePackIsAlreadyThere)
{
    std::optional<bool> done;
    auto installing = manager->download(pack);
    const auto i = collectInto(installing, done);
    // The pack is installed through the manager first, so the engine finds nothing left to fetch.
    ASSERT_TRUE(settle([&] { return done.has_value(); }));
    ASSERT_TRUE(manager->isInstalled(pack));

    PackFetchingEngine &engine = makeEngine();
    const std::unique_ptr<RecognitionStream> stream = engine.start(u"de"_qs);
    Seen seen;
    seen.listen(stream.get());
    ASSERT_TRUE(settle([&] { return seen.has(u"listening"_qs); }));
    // The whole list is compared here: zero is reported once and no other progress follows, since
    // no bytes are downloaded.
    EXPECT_EQ(seen.lines, (QStringList{u"progress 0"_qs, u"listening"_qs}));
}

TEST_F(PackFetchingEngineTest, ARunningDownloadIsJoinedNotStartedAgain)
{
    // The first answer is held, so the download is still running when the engine starts.
    server.script([](const LoopbackServer::Request &, LoopbackServer &) {
        return LoopbackServer::Answer{.hang = true};
    });
    std::optional<bool> done;
    auto installing = manager->download(pack);
    const auto i = collectInto(installing, done);
    // The state changes within `download` itself, before the event loop runs, so the engine below
    // is sure to meet a running download.
    ASSERT_TRUE(std::holds_alternative<ModelDownloading>(state()));

    PackFetchingEngine &engine = makeEngine();
    const std::unique_ptr<RecognitionStream> stream = engine.start(u"de"_qs);
    Seen seen;
    seen.listen(stream.get());
    ASSERT_TRUE(settle([&] { return seen.has(u"listening"_qs); }));
    EXPECT_EQ(seen.lines.first(), u"progress 0"_qs);
    // The first caller's task has ended too: joining did not replace or cancel the download it
    // waits for.
    EXPECT_TRUE(done.has_value());
    EXPECT_EQ(built, 1);
    // The held request and its retry, nothing of a second download.
    EXPECT_LE(server.requests().size(), 2);
}

TEST_F(PackFetchingEngineTest, AFailedPackIsDownloadedAgain)
{
    fillTheDisk();
    std::optional<bool> done;
    auto failing = manager->download(pack);
    const auto f = collectInto(failing, done);
    ASSERT_TRUE(settle([&] { return done.has_value(); }));
    ASSERT_EQ(state(), ModelState(ModelFailed{ModelFailureKind::space}));

    // Space is available again before the engine starts, so the second attempt can succeed.
    files->setFault({});
    PackFetchingEngine &engine = makeEngine();
    const std::unique_ptr<RecognitionStream> stream = engine.start(u"de"_qs);
    Seen seen;
    seen.listen(stream.get());
    // No event has been handled since `start`, so the old failure must be cleared inside that
    // call.
    EXPECT_FALSE(std::holds_alternative<ModelFailed>(state())); // cleared at start
    ASSERT_TRUE(settle([&] { return seen.has(u"listening"_qs); }));
    EXPECT_EQ(seen.lines.first(), u"progress 0"_qs);
    EXPECT_EQ(built, 1);
    EXPECT_TRUE(manager->isInstalled(pack));
}

TEST_F(PackFetchingEngineTest, AFailingDownloadEndsTheStreamWithThePacksFailure)
{
    fillTheDisk();
    PackFetchingEngine &engine = makeEngine();
    const std::unique_ptr<RecognitionStream> stream = engine.start(u"de"_qs);
    Seen seen;
    seen.listen(stream.get());
    ASSERT_TRUE(settle([&] { return seen.has(u"closed"_qs); }));
    EXPECT_EQ(seen.lines.first(), u"progress 0"_qs);
    // Takes the last two lines whatever progress came before them: with four lines, `mid(2)`
    // yields the third and fourth. The error has to come directly before the closing.
    EXPECT_EQ(seen.lines.mid(seen.lines.size() - 2),
              (QStringList{u"error SpeechPackFailure(space)"_qs, u"closed"_qs}));
    EXPECT_EQ(seen.lines.count(u"closed"_qs), 1);
    EXPECT_EQ(built, 0);
}

TEST_F(PackFetchingEngineTest, StoppingDuringTheDownloadBuildsNoEngine)
{
    server.script([](const LoopbackServer::Request &, LoopbackServer &) {
        return LoopbackServer::Answer{.hang = true};
    });
    PackFetchingEngine &engine = makeEngine();
    const std::unique_ptr<RecognitionStream> stream = engine.start(u"de"_qs);
    Seen seen;
    seen.listen(stream.get());
    ASSERT_TRUE(settle([&] { return std::holds_alternative<ModelDownloading>(state()); }));
    std::optional<bool> stopped;
    auto stopping = engine.stop();
    const auto s = collectInto(stopping, stopped);
    // The answer is still held and the event loop has not run since `stop`, so stopping cannot be
    // waiting for the download.
    EXPECT_TRUE(stopped.has_value());
    EXPECT_EQ(seen.lines.first(), u"progress 0"_qs);
    EXPECT_TRUE(seen.endsWith(u"closed"_qs));
    EXPECT_TRUE(seen.lines.filter(u"error"_qs).isEmpty());
    // Compared again after the installation: a closed stream must carry neither later progress nor
    // a late listening event.
    const QStringList atStop = seen.lines;

    // The download goes on to its end; the engine stays unbuilt.
    ASSERT_TRUE(settle([&] { return manager->isInstalled(pack); }));
    EXPECT_EQ(built, 0);
    EXPECT_EQ(seen.lines, atStop);
}

TEST_F(PackFetchingEngineTest, TwoEnginesAskingAtOnceShareOneDownload)
{
    PackFetchingEngine &first = makeEngine();
    PackFetchingEngine &second = makeEngine();
    // Both engines start before any event is handled, so neither can find the pack already
    // installed by the other.
    const std::unique_ptr<RecognitionStream> one = first.start(u"de"_qs);
    const std::unique_ptr<RecognitionStream> two = second.start(u"de"_qs);
    Seen seenOne;
    Seen seenTwo;
    seenOne.listen(one.get());
    seenTwo.listen(two.get());
    ASSERT_TRUE(settle([&] { return seenOne.has(u"listening"_qs) && seenTwo.has(u"listening"_qs); }));
    EXPECT_EQ(built, 2);
    // One request is the whole download of this one-file pack. The download is shared, but each
    // engine still builds a real engine of its own.
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(PackFetchingEngineTest, CancellingTheStreamStopsWaiting)
{
    server.script([](const LoopbackServer::Request &, LoopbackServer &) {
        return LoopbackServer::Answer{.hang = true};
    });
    PackFetchingEngine &engine = makeEngine();
    std::unique_ptr<RecognitionStream> stream = engine.start(u"de"_qs);
    ASSERT_TRUE(settle([&] { return std::holds_alternative<ModelDownloading>(state()); }));
    // The owner drops the stream without calling `stop`. The download belongs to the manager and
    // runs on, yet its end must not build an engine for a stream that is gone.
    stream.reset();
    ASSERT_TRUE(settle([&] { return manager->isInstalled(pack); }));
    EXPECT_EQ(built, 0);
}

} // namespace
} // namespace kestrovale::testing
