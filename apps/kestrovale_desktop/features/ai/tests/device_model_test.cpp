/*
 * Runs DeviceModel through judging, downloading, pausing, probing and removing against a real
 * store and a loopback server. A test builds the model with makeModel(), changes facts, freeBytes
 * or probeAnswer, and drives refresh(), download() or remove() to their end with run(). The
 * model's callbacks read those fixture fields at call time, so a change takes effect at the next
 * judgement without rebuilding the model. HandPlacedFile adds files whose digest is not pinned,
 * which must pass a probe before they are ready, and the last test pins the built-in pack's
 * description.
 */
#include "kestrovale/desktop_ai/device_model.h"
#include "kestrovale/speech/speech_model_catalog.h"
#include "kestrovale/speech/testing/store_test_fixture.h"

#include <QDir>
#include <QUrl>

#include <atomic>

namespace kestrovale::testing {
namespace {

/// The model over the real manager and store, a small test pack on the
/// loopback server, injected facts and free space.
class DeviceModelOverStore : public StoreFixture
{
protected:
    // 300 bytes keep the sums short: with 100-byte ranges the file comes as bytes 0-99, 100-199
    // and 200-299.
    const QByteArray modelBytes = patternBytes(300, 'g');
    const QString version = u"2026-11-13"_qs;
    const QString fileName = u"model.gguf"_qs;

    DeviceFacts facts{.platform = DevicePlatform::linux, .memoryMb = 16384};
    // Starts at 1 TiB. The free-space callback holds its own copy of the shared pointer, so the
    // value lives as long as either side needs it.
    std::shared_ptr<std::atomic<qint64>> freeBytes = std::make_shared<std::atomic<qint64>>(qint64(1) << 40);
    QStringList order;
    std::shared_ptr<SpeechModelStore> sharedStore;
    std::unique_ptr<DeviceModel> model;
    int notices = 0;
    // Declared after model, so it is destroyed first and the observer is gone before the model.
    ScopedConnection noticing;

    SpeechModelSpec smallPack()
    {
        return testPack(u"gemma-test"_qs,
                        {ModelRelease{.version = version, .files = {served(version, fileName, modelBytes)}}},
                        {});
    }

    QStringList probedPaths;
    ModelProbeVerdict probeAnswer = ModelProbeVerdict::opened;

    // Must run before anything touches sharedStore or model. The default range of 100 MiB takes
    // the 300-byte file in one request; passing 100 splits it in three. An empty pack leaves the
    // model to its built-in spec.
    void makeModel(std::optional<SpeechModelSpec> pack, qint64 rangeChunkBytes = 104857600)
    {
        sharedStore = makeStore({.rangeChunkBytes = rangeChunkBytes});
        model = std::make_unique<DeviceModel>(
            [this]() -> QCoro::Task<void> {
                // Notes whether the file still exists at the moment of unloading, which is how the
                // tests prove that unloading comes before deletion.
                order.append(exists(sharedStore->pathOf(fileName, model->pack())) ? u"unload, file there"_qs
                                                                                  : u"unload, file gone"_qs);
                co_return;
            },
            [this]() -> QCoro::Task<DeviceFacts> { co_return facts; }, sharedStore,
            DeviceModelSettings{.pack = std::move(pack),
                                .freeBytes = [free = freeBytes](const QString &) -> std::optional<qint64> {
                                    return free->load();
                                },
                                .probe = [this](QString path) -> QCoro::Task<ModelProbeVerdict> {
                                    probedPaths.append(path);
                                    co_return probeAnswer;
                                },
                                .manager = {.timers = clock}});
        noticing = model->observe([this] { ++notices; });
    }

    // Takes the task by value so that it stays alive until drive() returns. The two callbacks let
    // drive() see and acknowledge requests the server leaves hanging.
    void run(QCoro::Task<void> task)
    {
        drive(
            task, *clock, [this] { return server.unacknowledgedHangs(); },
            [this] { server.acknowledgeHangs(); });
    }

    QString filePath() const { return sharedStore->pathOf(fileName, model->pack()); }
};

TEST_F(DeviceModelOverStore, RefreshNotifiesOnItsFirstRunAndOnANewVerdictOnly)
{
    makeModel(smallPack());
    EXPECT_FALSE(model->judged());
    run(model->refresh());
    EXPECT_TRUE(model->judged());
    EXPECT_EQ(model->refusal(), std::nullopt);
    EXPECT_EQ(notices, 1);

    run(model->refresh());
    EXPECT_EQ(notices, 1);

    facts.memoryMb = 7599;
    run(model->refresh());
    EXPECT_EQ(model->refusal(), DeviceModelRefusal::memory);
    EXPECT_EQ(notices, 2);
}

TEST_F(DeviceModelOverStore, DownloadsPausesResumesAndRemovesThePack)
{
    makeModel(smallPack(), 100);
    // Paused while the second range is asked for: the first stays staged.
    server.script([](const LoopbackServer::Request &request, LoopbackServer &self) {
        return self.serve(request);
    });
    // The second range is served although the model has been cancelled, yet the partial fraction
    // below stays at 100 / 300: bytes arriving after the cancel do not count.
    server.script([this](const LoopbackServer::Request &request, LoopbackServer &self) {
        model->cancel();
        return self.serve(request);
    });
    run(model->download());
    const ModelState paused = model->state();
    ASSERT_TRUE(std::holds_alternative<ModelNotInstalled>(paused));
    EXPECT_NEAR(*std::get<ModelNotInstalled>(paused).partialFraction, 100.0 / 300.0, 1e-9);
    EXPECT_FALSE(model->ready());
    EXPECT_EQ(model->path(), std::nullopt);

    run(model->download());
    ASSERT_TRUE(model->installed());
    // The resumed download ends with the range that begins at byte 200, the last hundred of the
    // 300.
    EXPECT_EQ(server.requests().last().rangeStart, 200);
    EXPECT_TRUE(model->ready());
    ASSERT_TRUE(model->path().has_value());
    EXPECT_EQ(readBytes(*model->path()), modelBytes);

    const QString installedFile = *model->path();
    const int before = notices;
    run(model->remove());
    EXPECT_EQ(order, QStringList{u"unload, file there"_qs});
    EXPECT_FALSE(exists(installedFile));
    EXPECT_TRUE(std::holds_alternative<ModelNotInstalled>(model->state()));
    EXPECT_EQ(model->path(), std::nullopt);
    EXPECT_GT(notices, before);
}

TEST_F(DeviceModelOverStore, ARefusedComputerStartsNoTransferAndNeverGetsAPath)
{
    makeModel(smallPack());
    // Changed after the model was built and with no refresh() in between: download() has to judge
    // the computer itself before it asks the server for anything.
    facts.memoryMb = 7577;
    run(model->download());
    EXPECT_EQ(model->refusal(), DeviceModelRefusal::memory);
    EXPECT_EQ(model->state(), ModelState(ModelNotInstalled{}));
    EXPECT_TRUE(server.requests().isEmpty());

    // A pack installed while the computer was accepted is not loaded once
    // it is refused.
    facts.memoryMb = 8192;
    run(model->download());
    ASSERT_TRUE(model->installed());
    facts.memoryMb = 4096;
    run(model->refresh());
    // A memory refusal leaves the file on disk and installed; what it takes away is ready() and
    // path().
    EXPECT_TRUE(model->installed());
    EXPECT_FALSE(model->ready());
    EXPECT_EQ(model->path(), std::nullopt);
}

TEST_F(DeviceModelOverStore, ADiskShortOfThePackStartsNoTransfer)
{
    makeModel(smallPack());
    freeBytes->store(300 + DeviceModelRules::storageMarginBytes - 1);
    run(model->download());
    EXPECT_EQ(model->refusal(), DeviceModelRefusal::storage);
    EXPECT_EQ(model->state(), ModelState(ModelNotInstalled{}));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(notices, 2); // the first judgement, then the disk's verdict

    // The earlier refusal does not stick: download() judges anew and clears it once the room is
    // exactly enough.
    freeBytes->store(300 + DeviceModelRules::storageMarginBytes);
    run(model->download());
    EXPECT_EQ(model->refusal(), std::nullopt);
    EXPECT_TRUE(model->ready());
}

TEST_F(DeviceModelOverStore, APartialDownloadNeedsRoomOnlyForWhatIsMissing)
{
    makeModel(smallPack(), 100);
    // Paused while the second range is asked for: the first stays staged.
    server.script([](const LoopbackServer::Request &request, LoopbackServer &self) {
        return self.serve(request);
    });
    server.script([this](const LoopbackServer::Request &request, LoopbackServer &self) {
        model->cancel();
        return self.serve(request);
    });
    run(model->download());
    ASSERT_FALSE(model->installed());

    // 100 of the 300 bytes are staged, so 200 are missing. Judged by the full 300, this disk would
    // be 100 bytes short and the download refused.
    freeBytes->store(200 + DeviceModelRules::storageMarginBytes);
    run(model->download());
    EXPECT_EQ(model->refusal(), std::nullopt);
    EXPECT_TRUE(model->ready());
}

TEST_F(DeviceModelOverStore, AnInstalledFileStaysUsableOnAFullDisk)
{
    makeModel(smallPack());
    run(model->download());
    ASSERT_TRUE(model->installed());

    freeBytes->store(0);
    const qsizetype requests = server.requests().size();
    run(model->download());
    // Unlike a memory refusal, a storage refusal bars the transfer alone: the file already there
    // stays ready and keeps its path.
    EXPECT_EQ(model->refusal(), DeviceModelRefusal::storage);
    EXPECT_EQ(server.requests().size(), requests);
    EXPECT_TRUE(model->ready());
    EXPECT_EQ(model->path(), filePath());

    // With nothing left to fetch, the margin is all it needs.
    freeBytes->store(DeviceModelRules::storageMarginBytes);
    run(model->download());
    EXPECT_EQ(model->refusal(), std::nullopt);
}

TEST_F(DeviceModelOverStore, RemoveUnloadsFirstAndReportsANewVerdict)
{
    makeModel(smallPack());
    run(model->download());
    ASSERT_TRUE(model->ready());

    facts.memoryMb = 7000;
    int refusedNotices = 0;
    ScopedConnection watching = model->observe([this, &refusedNotices] {
        if (model->refusal() == DeviceModelRefusal::memory)
            ++refusedNotices;
    });
    // remove() is called without a refresh() after the memory figure fell, so the one refused
    // notice shows that it judges the computer itself and reports the change once.
    run(model->remove());
    EXPECT_EQ(order, QStringList{u"unload, file there"_qs});
    EXPECT_FALSE(exists(sharedStore->directoryFor(model->pack())));
    EXPECT_EQ(refusedNotices, 1);
}

TEST_F(DeviceModelOverStore, ThePlaceholderReleaseFailsWithoutARequest)
{
    // Without a pack the model falls back to DeviceModel::spec(), whose placeholder release makes
    // download() end in ModelFailed before any request goes out.
    makeModel(std::nullopt);
    EXPECT_EQ(model->pack(), DeviceModel::spec());
    run(model->download());
    EXPECT_TRUE(std::holds_alternative<ModelFailed>(model->state()));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(exists(sharedStore->directoryFor(model->pack()) + u'/' + version + u'/'
                        + DeviceModel::spec().files().first().name));
    EXPECT_EQ(model->path(), std::nullopt);
}

/// A file of the pack placed by hand in the store's folder: the release
/// lists no digest that vouches for it.
class HandPlacedFile : public DeviceModelOverStore
{
protected:
    SpeechModelSpec unpinnedPack()
    {
        SpeechModelSpec pack = smallPack();
        // Puts the built-in pack's digest, which the last test checks with isPlaceholderDigest(),
        // in place of the served file's own, so nothing vouches for the bytes.
        pack.releases.first().files.first().sha256 = DeviceModel::spec().files().first().sha256;
        return pack;
    }

    // Writes through the fixture's own store, so it can run before makeModel() has set
    // sharedStore. It returns void because ASSERT_TRUE needs that.
    void placeBytes(const QByteArray &bytes)
    {
        const QString folder = store->directoryFor(unpinnedPack()) + u'/' + version;
        ASSERT_TRUE(QDir().mkpath(folder));
        writeBytes(folder + u'/' + fileName, bytes);
    }
};

TEST_F(HandPlacedFile, IsProbedOncePerFileBeforeItIsReady)
{
    placeBytes(modelBytes);
    makeModel(unpinnedPack());
    ASSERT_TRUE(model->installed());
    EXPECT_FALSE(model->ready()); // not probed yet

    run(model->refresh());
    EXPECT_EQ(probedPaths, QStringList{filePath()});
    EXPECT_TRUE(model->ready());
    EXPECT_EQ(model->path(), filePath());

    run(model->refresh());
    EXPECT_EQ(probedPaths.size(), 1);

    // Another file in its place is probed anew, and refused.
    probeAnswer = ModelProbeVerdict::crashed;
    // 310 bytes now replace the 300 probed before. ready() turns false at once, since the old
    // verdict belongs to the old file, and the next refresh() asks the probe again.
    placeBytes(modelBytes + patternBytes(10, 'x'));
    EXPECT_FALSE(model->ready());
    const int before = notices;
    run(model->refresh());
    EXPECT_EQ(probedPaths.size(), 2);
    EXPECT_EQ(model->probeVerdict(), ModelProbeVerdict::crashed);
    EXPECT_FALSE(model->ready());
    EXPECT_EQ(model->path(), std::nullopt);
    EXPECT_EQ(notices, before + 1);
}

TEST_F(HandPlacedFile, IsNotProbedOnAComputerRefusedForMemory)
{
    placeBytes(modelBytes);
    makeModel(unpinnedPack());
    // Memory is judged before the file is probed, so on a refused computer no probe is started.
    facts.memoryMb = 4096;
    run(model->refresh());
    EXPECT_TRUE(probedPaths.isEmpty());
    EXPECT_FALSE(model->ready());
}

TEST_F(DeviceModelOverStore, ADownloadedFileCheckedByItsDigestIsNotProbed)
{
    makeModel(smallPack());
    run(model->download());
    run(model->refresh());
    EXPECT_TRUE(model->ready());
    EXPECT_TRUE(probedPaths.isEmpty());
    // An empty verdict means that no probe ran, which is different from a probe that ended in
    // opened.
    EXPECT_EQ(model->probeVerdict(), std::nullopt);
}

TEST(DeviceModelPack, IsTheQuantisedGemmaFileWithUnpinnedSources)
{
    const SpeechModelSpec &pack = DeviceModel::spec();
    EXPECT_EQ(pack.id, u"gemma-3-4b-it");
    EXPECT_EQ(pack.displayName, u"Gemma 3 4B");
    EXPECT_EQ(pack.weightClass, ModelWeightClass::regular);
    ASSERT_EQ(pack.releases.size(), 1);
    const ModelRelease &release = pack.releases.first();
    EXPECT_EQ(release.version, u"2026-11-13");
    EXPECT_FALSE(release.superseded);
    ASSERT_EQ(release.files.size(), 1);
    const RemoteModelFile &file = release.files.first();
    EXPECT_EQ(file.name, u"gemma-3-4b-it-Q4_K_M.gguf");
    EXPECT_EQ(file.bytes, 2489894016);
    EXPECT_EQ(QUrl(file.url).path(), u"/gemma-3-4b-it/2026-11-13/gemma-3-4b-it-Q4_K_M.gguf");
    EXPECT_TRUE(SpeechModelCatalog::isPlaceholderAddress(file.url));
    ASSERT_TRUE(file.sha256.has_value());
    EXPECT_TRUE(SpeechModelCatalog::isPlaceholderDigest(*file.sha256));
}

} // namespace
} // namespace kestrovale::testing
