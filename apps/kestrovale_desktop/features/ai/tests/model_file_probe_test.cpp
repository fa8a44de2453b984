/*
 * These tests run the model probe in a child process and check the verdict it brings back, first
 * directly and then through DeviceModel. The helpers write a truncated model or a small shell
 * script into a temporary folder, and probe() blocks until the coroutine has its answer. The
 * HandPlacedModel tests go one level up: place() puts a file in the store's folder, builds a
 * DeviceModel over it and refreshes it, after which the test reads what the model says of itself.
 * The file must be on disk before that refresh.
 */
#include "kestrovale/desktop_ai/device_model.h"
#include "kestrovale/desktop_ai/model_file_probe.h"
#include "kestrovale/speech/testing/store_test_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace kestrovale::testing {
namespace {

const QString probeProgram = QStringLiteral(KESTROVALE_LLM_PROBE);
const QString fixtureModel = QStringLiteral(KESTROVALE_LLM_FIXTURE);

// A caller that passes settings replaces the whole default, so it has to name its own program; a
// field left out, such as timeoutMs, keeps the struct's default.
ModelProbeVerdict probe(const QString &model, ModelFileProbe settings = {.program = probeProgram})
{
    auto task = probeModelFileInChildProcess(model, std::move(settings));
    return QCoro::waitFor(task);
}

/// The first half of the tests' model, as an interrupted copy leaves it.
QString cutCopyIn(const QTemporaryDir &folder)
{
    const QByteArray whole = readBytes(fixtureModel);
    const QString path = folder.filePath(u"cut.gguf"_qs);
    writeBytes(path, whole.first(whole.size() / 2));
    return path;
}

QString scriptIn(const QTemporaryDir &folder, const QByteArray &body)
{
    const QString path = folder.filePath(u"probe.sh"_qs);
    writeBytes(path, "#!/bin/sh\n" + body + "\n");
    // The probe is started as a program of its own, so the script needs the execute bit as well as
    // the shebang line.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

TEST(ModelFileProbe, OpensAWholeModel)
{
    EXPECT_EQ(probe(fixtureModel), ModelProbeVerdict::opened);
}

TEST(ModelFileProbe, RefusesACutModelAndTheAppGoesOn)
{
    QTemporaryDir folder;
    const ModelProbeVerdict verdict = probe(cutCopyIn(folder));
    // Both verdicts count, because a loader may report a truncated file as an error or die on it;
    // only opened would be wrong here.
    EXPECT_TRUE(verdict == ModelProbeVerdict::refused || verdict == ModelProbeVerdict::crashed)
        << toString(verdict).toStdString();
    // This process is unharmed: the whole model still opens after it.
    EXPECT_EQ(probe(fixtureModel), ModelProbeVerdict::opened);
}

TEST(ModelFileProbe, TellsACrashATimeOutAndAMissingProbeApart)
{
    QTemporaryDir folder;
    // In the shell $$ is its own process id, so the probe process itself ends by SIGABRT instead
    // of returning an exit code.
    EXPECT_EQ(probe(fixtureModel, {.program = scriptIn(folder, "kill -ABRT $$")}),
              ModelProbeVerdict::crashed);
    // With exec, sleep takes over the shell's process, so ending the child leaves no sleep behind.
    // Its 30 seconds are far beyond the 300 ms limit.
    EXPECT_EQ(probe(fixtureModel, {.program = scriptIn(folder, "exec sleep 30"), .timeoutMs = 300}),
              ModelProbeVerdict::timedOut);
    EXPECT_EQ(probe(fixtureModel, {.program = folder.filePath(u"absent"_qs)}),
              ModelProbeVerdict::probeMissing);
    EXPECT_EQ(probe(fixtureModel, {.program = QString()}), ModelProbeVerdict::probeMissing);
}

TEST(ModelFileProbe, NamesItsVerdicts)
{
    EXPECT_EQ(toString(ModelProbeVerdict::opened), u"ModelProbeVerdict.opened");
    EXPECT_EQ(toString(ModelProbeVerdict::timedOut), u"ModelProbeVerdict.timedOut");
}

/// A model file placed by hand in the store's folder of the pack, which no
/// pinned digest vouches for, opened through the real probe.
class HandPlacedModel : public StoreFixture
{
protected:
    const QString version = u"2026-11-13"_qs;
    const QString fileName = u"model.gguf"_qs;

    std::unique_ptr<DeviceModel> model;

    // The size comes from the caller, so that the pack agrees with whatever file is placed, a cut
    // one included; the URL and the digest field are borrowed from the real pack's first file.
    SpeechModelSpec unpinnedPack(qint64 bytes)
    {
        const RemoteModelFile &unpinned = DeviceModel::spec().files().first();
        return testPack(u"gemma-test"_qs,
                        {ModelRelease{.version = version,
                                      .files = {RemoteModelFile{.name = fileName,
                                                                .url = unpinned.url,
                                                                .bytes = bytes,
                                                                .sha256 = unpinned.sha256}}}},
                        {});
    }

    // ASSERT_TRUE returns from the function it stands in, which is why this helper returns void.
    void place(const QByteArray &bytes)
    {
        const SpeechModelSpec pack = unpinnedPack(bytes.size());
        const QString folder = store->directoryFor(pack) + u'/' + version;
        ASSERT_TRUE(QDir().mkpath(folder));
        writeBytes(folder + u'/' + fileName, bytes);
        // The device facts are fixed at 16384 MB (16 GiB), so the outcome does not depend on the
        // memory of the machine running the tests.
        model = std::make_unique<DeviceModel>(
            []() -> QCoro::Task<void> { co_return; },
            []() -> QCoro::Task<DeviceFacts> { co_return DeviceFacts{.memoryMb = 16384}; }, makeStore({}),
            DeviceModelSettings{.pack = pack,
                                .probe =
                                    [](QString path) {
                                        return probeModelFileInChildProcess(std::move(path),
                                                                            {.program = probeProgram});
                                    },
                                .manager = {.timers = clock}});
        // The verdict is read right after place(), so the refresh has to be finished here.
        auto refreshing = model->refresh();
        QCoro::waitFor(refreshing);
    }
};

TEST_F(HandPlacedModel, AWholeFileIsReadyOnceTheProbeOpenedIt)
{
    place(readBytes(fixtureModel));
    ASSERT_TRUE(model->installed());
    EXPECT_EQ(model->probeVerdict(), ModelProbeVerdict::opened);
    EXPECT_TRUE(model->ready());
    EXPECT_TRUE(model->path().has_value());
}

TEST_F(HandPlacedModel, ACutFileIsNeverHandedToTheModelHolder)
{
    const QByteArray whole = readBytes(fixtureModel);
    place(whole.first(whole.size() / 2));
    // The cut file still counts as installed, since its size matches the pack; what keeps it from
    // being ready is the probe's verdict alone.
    ASSERT_TRUE(model->installed());
    EXPECT_NE(model->probeVerdict(), ModelProbeVerdict::opened);
    EXPECT_FALSE(model->ready());
    EXPECT_EQ(model->path(), std::nullopt);
}

} // namespace
} // namespace kestrovale::testing
