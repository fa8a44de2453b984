#include "kestrovale/speech/model_manifest_gate.h"

#include "kestrovale/core/testing/scripted_file_system.h"
#include "kestrovale/core/testing/test_gate.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/net/testing/loopback_server.h"
#include "manifest/manifest_fixture.h"
#include "kestrovale/speech/testing/speech_test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrovale::testing {
namespace {

constexpr qint64 hourMs = 3600 * 1000;

/// Runs what the event loop holds now: once a call queued behind it has
/// run, so has everything queued before.
void runQueued()
{
    const auto reached = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [reached] { *reached = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(waitUntil([&] { return *reached; }));
}

template <typename T>
T runToEnd(QCoro::Task<T> &task)
{
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> out;
    const auto collecting = collectInto(task, out);
    EXPECT_TRUE(waitUntil([&] { return collecting.isReady(); }));
    if constexpr (!std::is_void_v<T>)
        return out.value_or(T{});
}

QCoro::Task<std::optional<qint64>> buildOf(std::optional<qint64> build)
{
    co_return build;
}

/// Answers every fetch the same and counts them; its address is the default one.
class FixedSource final : public ManifestSource
{
public:
    QString endpoint() const override { return ModelManifestClient::defaultEndpoint(); }
    QCoro::Task<ManifestFetchResult> fetch(std::optional<QString>) override
    {
        ++fetches;
        co_return answer;
    }
    ManifestFetchResult answer = ManifestFetchFailed{};
    int fetches = 0;
};

class ManifestGateTest : public ::testing::Test
{
protected:
    ManifestGateTest()
    {
        client = std::make_shared<ModelManifestClient>(
            ModelManifestClientSettings{.endpoint = server.urlOf(u"/speech/v1/manifest.json"_qs),
                                        .timers = clock,
                                        .clock = clock});
    }

    std::unique_ptr<ModelManifestGate> makeGate(std::shared_ptr<ManifestSource> source = {},
                                                std::optional<qint64> build = testBuild)
    {
        return std::make_unique<ModelManifestGate>(ModelManifestGateSettings{
            .supportFolder = folder.path(),
            .client = source ? source : client,
            .buildNumber =
                [this, build] {
                    if (buildSource)
                        return buildSource();
                    return buildOf(buildKnown ? build : std::nullopt);
                },
            .applyOverlay = [this](QMap<QString, SpeechModelSpec> overlay) { applied.append(overlay); },
            .overlayChanged = [this] { ++changes; },
            .catalog = manifestCatalog(),
            .trust = signer.trust(),
            .files = files,
            .wallClock = clock,
            .clock = clock,
            .log = [this](const QString &line) { logLines.append(line); }});
    }

    QString manifestOf(qint64 sequence, const QString &version = u"2025-06-01"_qs) const
    {
        return signer.envelope(ctcPayload({{"releases", OrderedJson::array({ctcRelease(version)})}},
                                          sequence));
    }

    /// The next answer: 200 with this body and tag.
    void serve(const QString &body, const QByteArray &etag = {})
    {
        server.script([body, etag](const LoopbackServer::Request &, LoopbackServer &) {
            LoopbackServer::Answer answer{.body = body.toUtf8()};
            if (!etag.isEmpty())
                answer.headers.append({"ETag", etag});
            return answer;
        });
    }

    bool refresh(ModelManifestGate &gate, bool force)
    {
        auto refreshing = gate.refresh(force);
        return runToEnd(refreshing);
    }

    qint64 wallNowMs() const { return clock->currentUtc().millisecondsSinceEpoch(); }

    OrderedJson meta(const ModelManifestGate &gate) const
    {
        return parseJson(QString::fromUtf8(readBytes(gate.metaPath())));
    }

    ManifestSigner signer;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<ScriptedFileSystem> files = std::make_shared<ScriptedFileSystem>();
    LoopbackServer server;
    std::shared_ptr<ModelManifestClient> client;
    QTemporaryDir folder;
    bool buildKnown = true;
    /// Replaces the immediate build number when set.
    std::function<QCoro::Task<std::optional<qint64>>()> buildSource;
    QList<QMap<QString, SpeechModelSpec>> applied;
    int changes = 0;
    QStringList logLines;
};

TEST_F(ManifestGateTest, AppliedManifestIsStoredAndRestoredByTheNextGate)
{
    auto gate = makeGate();
    const QString envelope = manifestOf(4);
    serve(envelope, "\"v1\"");
    EXPECT_TRUE(refresh(*gate, true));
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(applied.size(), 1);
    EXPECT_EQ(applied[0].value(u"ctc"_qs).latestVersion(), u"2025-06-01");
    EXPECT_EQ(readBytes(gate->envelopePath()), envelope.toUtf8()) << "stored as fetched";
    EXPECT_EQ(meta(*gate), (OrderedJson{{"sequence", 4}, {"etag", "\"v1\""}, {"checkedAtMs", wallNowMs()}}));
    EXPECT_TRUE(gate->hasValidCache());

    auto next = makeGate();
    auto restoring = next->restore();
    runToEnd(restoring);
    ASSERT_EQ(applied.size(), 2);
    EXPECT_EQ(applied[1], applied[0]);
    EXPECT_EQ(next->current()->sequence, 4);
}

TEST_F(ManifestGateTest, NotModifiedMovesTheCheckAndKeepsOrReplacesTheTag)
{
    auto gate = makeGate();
    serve(manifestOf(4), "\"v1\"");
    ASSERT_TRUE(refresh(*gate, true));

    server.script([](const LoopbackServer::Request &request, LoopbackServer &) {
        EXPECT_EQ(request.headers.value("if-none-match"), "\"v1\"");
        return LoopbackServer::Answer{.status = 304};
    });
    clock->advance(std::chrono::milliseconds(7 * hourMs));
    EXPECT_FALSE(refresh(*gate, false));
    EXPECT_EQ(meta(*gate), (OrderedJson{{"sequence", 4}, {"etag", "\"v1\""}, {"checkedAtMs", wallNowMs()}}));

    server.script([](const LoopbackServer::Request &, LoopbackServer &) {
        return LoopbackServer::Answer{.status = 304, .headers = {{"ETag", "\"v2\""}}};
    });
    clock->advance(std::chrono::milliseconds(7 * hourMs));
    EXPECT_FALSE(refresh(*gate, false));
    EXPECT_EQ(meta(*gate)["etag"], "\"v2\"");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(server.requests().size(), 3);
}

TEST_F(ManifestGateTest, SamePayloadTwiceIsAppliedButIsNoChange)
{
    auto gate = makeGate();
    serve(manifestOf(4));
    ASSERT_TRUE(refresh(*gate, true));
    serve(manifestOf(4));
    EXPECT_FALSE(refresh(*gate, true));
    EXPECT_EQ(applied.size(), 2);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(server.requests().last().headers.value("if-none-match"), QByteArray()) << "no tag was given";

    serve(manifestOf(5));
    EXPECT_TRUE(refresh(*gate, true));
    EXPECT_EQ(changes, 2);
}

TEST_F(ManifestGateTest, OtherPayloadWithTheSameSequenceIsRefused)
{
    auto gate = makeGate();
    serve(manifestOf(4, u"2025-06-01"_qs));
    ASSERT_TRUE(refresh(*gate, true));
    const QByteArray stored = readBytes(gate->envelopePath());
    const QByteArray storedMeta = readBytes(gate->metaPath());

    serve(manifestOf(4, u"2025-07-01"_qs));
    EXPECT_FALSE(refresh(*gate, true));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(applied.size(), 1);
    EXPECT_EQ(readBytes(gate->envelopePath()), stored);
    EXPECT_EQ(readBytes(gate->metaPath()), storedMeta);
    EXPECT_EQ(gate->current()->payload,
              ModelManifest::parseAndVerify(QString::fromUtf8(stored), manifestCatalog(), testBuild,
                                            signer.trust())
                  ->payload);
}

TEST_F(ManifestGateTest, RollbackIsRefusedAndNothingOnDiskChanges)
{
    auto gate = makeGate();
    serve(manifestOf(7), "\"seven\"");
    ASSERT_TRUE(refresh(*gate, true));
    const QByteArray stored = readBytes(gate->envelopePath());
    const QByteArray storedMeta = readBytes(gate->metaPath());
    const QStringList writesBefore = files->log().filter(u"write"_qs);

    serve(manifestOf(6));
    EXPECT_FALSE(refresh(*gate, true));
    EXPECT_EQ(readBytes(gate->envelopePath()), stored);
    EXPECT_EQ(readBytes(gate->metaPath()), storedMeta);
    EXPECT_EQ(files->log().filter(u"write"_qs), writesBefore);
    EXPECT_EQ(logLines, QStringList{u"model manifest: rejected rollback sequence 6 < 7"_qs});
    EXPECT_EQ(gate->current()->sequence, 7);
}

TEST_F(ManifestGateTest, LowerSequenceOnDiskIsNotRestoredAndDropsTheTag)
{
    auto gate = makeGate();
    serve(manifestOf(7), "\"seven\"");
    ASSERT_TRUE(refresh(*gate, true));
    writeBytes(gate->envelopePath(), manifestOf(6).toUtf8()); // replaced by hand

    auto next = makeGate();
    auto restoring = next->restore();
    runToEnd(restoring);
    EXPECT_FALSE(next->current());
    EXPECT_EQ(applied.size(), 1);
    serve(manifestOf(8));
    EXPECT_TRUE(refresh(*next, true));
    EXPECT_FALSE(server.requests().last().headers.contains("if-none-match"));
}

TEST_F(ManifestGateTest, BodyLimitIsExactly256KiB)
{
    const QString envelope = manifestOf(4);
    const auto padded = [&](qsizetype size) -> QString {
        return envelope + QString(size - envelope.size(), u' ');
    };
    for (const auto &[size, accepted] : {std::pair{262144, true}, std::pair{262145, false}}) {
        serve(padded(size));
        auto fetching = client->fetch(std::nullopt);
        const ManifestFetchResult result = runToEnd(fetching);
        EXPECT_EQ(std::holds_alternative<ManifestFetched>(result), accepted) << size;
    }
    auto gate = makeGate();
    serve(padded(262144));
    EXPECT_TRUE(refresh(*gate, true)) << "a padded envelope is still the signed manifest";
    EXPECT_EQ(server.requests().size(), 3);
}

TEST_F(ManifestGateTest, FetchFailsOnOtherStatusesMalformedTextAndTheTimeLimit)
{
    server.script([](const LoopbackServer::Request &, LoopbackServer &) {
        return LoopbackServer::Answer{.status = 500, .body = "oops"};
    });
    auto failing = client->fetch(std::nullopt);
    EXPECT_TRUE(std::holds_alternative<ManifestFetchFailed>(runToEnd(failing)));

    server.script([](const LoopbackServer::Request &, LoopbackServer &) {
        return LoopbackServer::Answer{.body = QByteArray("{\"a\":\"\xff\"}")};
    });
    auto malformed = client->fetch(std::nullopt);
    EXPECT_TRUE(std::holds_alternative<ManifestFetchFailed>(runToEnd(malformed)));

    server.script([](const LoopbackServer::Request &, LoopbackServer &) {
        return LoopbackServer::Answer{.body = QByteArray(1000, ' '), .stallAfter = 10};
    });
    auto stalled = client->fetch(std::nullopt);
    std::optional<ManifestFetchResult> result;
    const auto collecting = collectInto(stalled, result);
    ASSERT_TRUE(waitUntil([&] {
        return server.unacknowledgedHangs() > 0 && clock->pendingTimerCount() > 0;
    }));
    clock->advance(std::chrono::milliseconds(5999));
    runQueued(); // what the time that passed woke
    EXPECT_FALSE(collecting.isReady());
    clock->advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(waitUntil([&] { return collecting.isReady(); }));
    EXPECT_TRUE(std::holds_alternative<ManifestFetchFailed>(*result));
    server.acknowledgeHangs();
}

TEST_F(ManifestGateTest, ForcedRefreshSkipsTheSpacingButNotARunningRefresh)
{
    auto gate = makeGate();
    server.script([](const LoopbackServer::Request &, LoopbackServer &) {
        return LoopbackServer::Answer{.hang = true};
    });
    auto first = gate->refresh(true);
    std::optional<bool> firstResult;
    const auto collecting = collectInto(first, firstResult);
    ASSERT_TRUE(waitUntil([&] { return server.unacknowledgedHangs() > 0; }));

    EXPECT_FALSE(refresh(*gate, true)) << "one already runs";
    EXPECT_EQ(server.requests().size(), 1);
    clock->advance(std::chrono::seconds(6));
    ASSERT_TRUE(waitUntil([&] { return collecting.isReady(); }));
    EXPECT_EQ(firstResult, false);
    server.acknowledgeHangs();

    // The failed attempt holds back the next unforced one for 15 minutes.
    clock->advance(std::chrono::milliseconds(14 * 60 * 1000));
    EXPECT_FALSE(refresh(*gate, false));
    EXPECT_EQ(server.requests().size(), 1);
    serve(manifestOf(4));
    EXPECT_TRUE(refresh(*gate, true));
    EXPECT_EQ(server.requests().size(), 2);

    // Checked just now: an unforced refresh waits out the six hours.
    clock->advance(std::chrono::milliseconds(16 * 60 * 1000));
    EXPECT_FALSE(refresh(*gate, false));
    clock->advance(std::chrono::milliseconds(6 * hourMs));
    serve(manifestOf(4));
    EXPECT_FALSE(refresh(*gate, false));
    EXPECT_EQ(server.requests().size(), 3);
}

TEST_F(ManifestGateTest, SettingTheComputersClockAgesOnlyTheStoredCheck)
{
    auto gate = makeGate();
    serve(manifestOf(4));
    EXPECT_TRUE(refresh(*gate, true));
    clock->stepWallClock(std::chrono::hours(7));
    EXPECT_FALSE(refresh(*gate, false));
    EXPECT_EQ(server.requests().size(), 1) << "attempts are spaced on the process's own clock";
    clock->advance(ModelManifestGate::attemptSpacing);
    serve(manifestOf(5));
    EXPECT_TRUE(refresh(*gate, false));
    EXPECT_EQ(server.requests().size(), 2) << "the stored check is seven hours old by the date";
}

TEST_F(ManifestGateTest, EachEndpointKeepsItsOwnFiles)
{
    auto source = std::make_shared<FixedSource>();
    source->answer = ManifestFetched{manifestOf(9), QStringLiteral("\"d\"")};
    auto defaultGate = makeGate(source);
    EXPECT_TRUE(defaultGate->envelopePath().endsWith(u"/SpeechModels/.manifest.json"));
    ASSERT_TRUE(refresh(*defaultGate, true));

    auto gate = makeGate();
    const QString name = QDir(gate->envelopePath()).dirName();
    EXPECT_TRUE(QRegularExpression(u"^\\.manifest\\.[0-9a-f]{12}\\.json$"_qs).match(name).hasMatch())
        << name.toStdString();
    EXPECT_TRUE(gate->metaPath().endsWith(name.chopped(5) + u".meta.json"_qs));
    auto restoring = gate->restore();
    runToEnd(restoring);
    EXPECT_FALSE(gate->current()) << "the default endpoint's manifest is not this one's";
    EXPECT_EQ(applied.size(), 1);
    serve(manifestOf(2));
    EXPECT_TRUE(refresh(*gate, true)) << "sequence 9 of the other endpoint does not count";
}

TEST_F(ManifestGateTest, WithoutABuildNumberNothingIsRestoredOrFetched)
{
    auto gate = makeGate();
    serve(manifestOf(4));
    ASSERT_TRUE(refresh(*gate, true));

    buildKnown = false;
    auto blind = makeGate();
    EXPECT_FALSE(refresh(*blind, true));
    EXPECT_FALSE(blind->current());
    EXPECT_EQ(applied.size(), 1);
    EXPECT_EQ(server.requests().size(), 1);

    buildKnown = true; // the next call tries again
    auto restoring = blind->restore();
    runToEnd(restoring);
    EXPECT_EQ(blind->current()->sequence, 4);
}

/// A build number that arrives when the test opens the gate.
QCoro::Task<std::optional<qint64>> heldBuild(testing::TestGate &held)
{
    co_await held.wait();
    co_return testBuild;
}

TEST_F(ManifestGateTest, RestoreAskedWhileOneRunsWaitsForItsOverlay)
{
    auto first = makeGate();
    serve(manifestOf(4));
    ASSERT_TRUE(refresh(*first, true));

    testing::TestGate held;
    buildSource = [&held] { return heldBuild(held); };
    auto gate = makeGate();
    auto restoring = gate->restore();
    auto again = gate->restore();
    EXPECT_FALSE(again.isReady()) << "the stored manifest is not in place yet";
    held.open();
    EXPECT_TRUE(restoring.isReady());
    EXPECT_TRUE(again.isReady());
    ASSERT_EQ(applied.size(), 2) << "restored once";
    EXPECT_EQ(gate->current()->sequence, 4);
}

TEST_F(ManifestGateTest, FailedMetaWriteIsOnlyLogged)
{
    auto gate = makeGate();
    files->setFault([](const QString &operation, const QString &path) -> std::optional<std::errc> {
        if (operation == u"write" && path.contains(u".meta.json"))
            return std::errc::no_space_on_device;
        return std::nullopt;
    });
    serve(manifestOf(4));
    EXPECT_TRUE(refresh(*gate, true));
    EXPECT_EQ(applied.size(), 1);
    ASSERT_EQ(logLines.size(), 1);
    EXPECT_TRUE(logLines[0].startsWith(u"model manifest: failed to write meta — "));
}

TEST_F(ManifestGateTest, CadenceTicksRefreshOnlyWhenDue)
{
    struct Cadence final : ForegroundCadence {
        ListenerId addListener(std::function<void()> listener) override
        {
            listeners.push_back(std::move(listener));
            return listeners.size();
        }
        void removeListener(ListenerId) override {}
        std::vector<std::function<void()>> listeners;
    };
    auto cadence = std::make_shared<Cadence>();
    auto gate = makeGate();
    gate->start(cadence);
    gate->start(cadence);
    ASSERT_EQ(cadence->listeners.size(), 1u);
    serve(manifestOf(4));
    cadence->listeners[0]();
    ASSERT_TRUE(waitUntil([&] { return changes == 1; }));
    clock->advance(std::chrono::milliseconds(hourMs));
    cadence->listeners[0]();
    // Had the tick started a refresh, a forced one would find it running.
    serve(manifestOf(5));
    EXPECT_TRUE(refresh(*gate, true));
    EXPECT_EQ(server.requests().size(), 2);
}

} // namespace
} // namespace kestrovale::testing
