#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/speech/testing/store_test_fixture.h"

namespace kestrovale::testing {
namespace {

/// The manager over the real store: what a full disk leaves behind.
class ManagerOverStore : public StoreFixture
{
protected:
    const QByteArray oldModel = patternBytes(200, 'o');
    const QByteArray newModel = patternBytes(300, 'n');

    std::shared_ptr<SpeechModelStore> sharedStore;
    std::unique_ptr<SpeechModelManager> manager;

    void SetUp() override { sharedStore = makeStore({}); }

    void makeManager(const SpeechModelSpec &pack)
    {
        manager = std::make_unique<SpeechModelManager>(QList<SpeechModelSpec>{pack}, sharedStore,
                                                       SpeechModelManagerSettings{.timers = clock});
    }

    void run(QCoro::Task<void> task)
    {
        drive(
            task, *clock, [this] { return server.unacknowledgedHangs(); },
            [this] { server.acknowledgeHangs(); });
    }

    void fillTheDisk()
    {
        files->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
            if (operation == u"append")
                return std::errc::no_space_on_device;
            return std::nullopt;
        });
    }
};

TEST_F(ManagerOverStore, AFullDiskInAFirstInstallationIsASpaceFailure)
{
    const SpeechModelSpec pack = testPack(
        u"pack"_qs,
        {ModelRelease{.version = u"2026-01-01"_qs,
                      .files = {served(u"2026-01-01"_qs, u"model.onnx"_qs, newModel)}}});
    makeManager(pack);
    fillTheDisk();
    run(manager->download(pack));
    EXPECT_EQ(manager->stateOf(pack), ModelState(ModelFailed{ModelFailureKind::space}));
    EXPECT_EQ(SpeechPackFailure::of(manager->stateOf(pack))->text(), u"SpeechPackFailure(space)");

    files->setFault({});
    run(manager->download(pack));
    EXPECT_EQ(manager->stateOf(pack), ModelState(ModelInstalled{.version = u"2026-01-01"_qs}));
    EXPECT_EQ(readBytes(manager->pathOf(u"model.onnx"_qs, pack)), newModel);
}

TEST_F(ManagerOverStore, AFullDiskInAnUpgradeKeepsTheInstalledReleaseUsable)
{
    const ModelRelease older{.version = u"2025-01-01"_qs,
                             .files = {served(u"2025-01-01"_qs, u"model.onnx"_qs, oldModel)}};
    const SpeechModelSpec before = testPack(u"pack"_qs, {older});
    makeManager(before);
    run(manager->download(before));
    ASSERT_TRUE(manager->isInstalled(before));

    const ModelRelease newer{.version = u"2026-01-01"_qs,
                             .files = {served(u"2026-01-01"_qs, u"model.onnx"_qs, newModel)}};
    const SpeechModelSpec after = testPack(u"pack"_qs, {newer, older});
    makeManager(after);
    EXPECT_EQ(manager->stateOf(after),
              ModelState(ModelInstalled{.version = u"2025-01-01"_qs, .outdated = true}));

    fillTheDisk();
    run(manager->upgrade(after));
    EXPECT_EQ(manager->stateOf(after),
              ModelState(ModelInstalled{.version = u"2025-01-01"_qs,
                                        .outdated = true,
                                        .upgradeFailure = ModelFailureKind::space}));
    EXPECT_EQ(manager->installedRelease(after)->version, u"2025-01-01");
    EXPECT_EQ(readBytes(manager->pathOf(u"model.onnx"_qs, after)), oldModel);
    EXPECT_FALSE(QFileInfo::exists(sharedStore->directoryFor(after) + u"/2026-01-01"));
}

TEST_F(ManagerOverStore, APausedDownloadResumesWhereItStopped)
{
    QByteArray big = patternBytes(300, 'b');
    const SpeechModelSpec pack = testPack(
        u"pack"_qs,
        {ModelRelease{.version = u"2026-01-01"_qs,
                      .files = {served(u"2026-01-01"_qs, u"model.onnx"_qs, big)}}});
    sharedStore = makeStore({.rangeChunkBytes = 100});
    makeManager(pack);
    // The pause comes while the second range is asked for: its answer is
    // dropped, the first range stays.
    server.script([](const LoopbackServer::Request &request, LoopbackServer &self) {
        return self.serve(request);
    });
    server.script([this, &pack](const LoopbackServer::Request &request, LoopbackServer &self) {
        manager->pause(pack);
        return self.serve(request);
    });
    run(manager->download(pack));
    const ModelState paused = manager->stateOf(pack);
    ASSERT_TRUE(std::holds_alternative<ModelNotInstalled>(paused));
    EXPECT_NEAR(*std::get<ModelNotInstalled>(paused).partialFraction, 100.0 / 300.0, 1e-9);

    run(manager->download(pack));
    EXPECT_TRUE(manager->isInstalled(pack));
    EXPECT_EQ(server.requests().last().rangeStart, 200);
    EXPECT_EQ(server.requests().size(), 4);
    EXPECT_EQ(readBytes(manager->pathOf(u"model.onnx"_qs, pack)), big);
}

TEST_F(ManagerOverStore, APauseEndsADownloadWhoseBodyStalledWithoutWaitingForItsTimeOut)
{
    // The server sends a third of the file and then nothing more. The clock
    // never moves here, so only the pause itself can end the download.
    const SpeechModelSpec pack = testPack(
        u"pack"_qs,
        {ModelRelease{.version = u"2026-01-01"_qs,
                      .files = {served(u"2026-01-01"_qs, u"model.onnx"_qs, patternBytes(300, 'b'))}}});
    makeManager(pack);
    server.script([](const LoopbackServer::Request &request, LoopbackServer &self) {
        LoopbackServer::Answer answer = self.serve(request);
        answer.stallAfter = 100;
        return answer;
    });
    QCoro::Task<void> downloading = manager->download(pack);
    std::optional<bool> ended;
    const auto collecting = collectInto(downloading, ended);
    // Waiting for the rest of the body is waiting on the store's time-out.
    ASSERT_TRUE(waitUntil([&] {
        return sharedStore->partialDownloadFraction(pack) > 0.3
            && clock->hasPendingTimerOf(SpeechModelStoreSettings{}.timeout);
    })) << "the first third arrives and the rest is awaited";

    manager->pause(pack);

    ASSERT_TRUE(waitUntil([&] { return ended.has_value(); })) << "the stalled body held the pause";
    const ModelState paused = manager->stateOf(pack);
    ASSERT_TRUE(std::holds_alternative<ModelNotInstalled>(paused));
    EXPECT_NEAR(*std::get<ModelNotInstalled>(paused).partialFraction, 100.0 / 300.0, 1e-9);
}

} // namespace
} // namespace kestrovale::testing
