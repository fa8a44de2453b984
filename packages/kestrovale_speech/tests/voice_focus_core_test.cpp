#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/speech/testing/fake_pack_store.h"
#include "kestrovale/core/testing/scripted_file_system.h"
#include "kestrovale/speech/speech_model_catalog.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/speech/voice_focus_core.h"
#include "kestrovale/speech/voice_sample.h"
#include "kestrovale/speech/testing/speech_test_support.h"

#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace kestrovale::testing {
namespace {

using Pack = FakePackStore::Pack;

class FakeSwitch final : public VoiceFocusSwitch
{
public:
    bool voiceFocus() const override { return on; }
    void setVoiceFocus(bool value) override
    {
        on = value;
        Q_EMIT settingsChanged();
    }
    bool on = false;
};

template <typename T>
T finish(QCoro::Task<T> task)
{
    std::optional<T> out;
    const auto collecting = collectInto(task, out);
    EXPECT_TRUE(waitUntil([&] { return collecting.isReady(); }));
    return std::move(*out);
}

void finish(QCoro::Task<void> task)
{
    std::optional<bool> out;
    const auto collecting = collectInto(task, out);
    EXPECT_TRUE(waitUntil([&] { return collecting.isReady(); }));
}

QByteArray sampleOf(qint64 samples)
{
    return wavOf({QByteArray(samples * 2, '\x10')});
}

int modeOf(const QString &path)
{
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return int(info.st_mode & 07777);
}

class VoiceFocusCoreTest : public ::testing::Test
{
protected:
    void SetUp() override { store->packs[u"tessmere"_qs] = installedTessmere(); }

    void TearDown() override
    {
        core.reset();
        for (const auto &transfer : store->transfers) {
            if (!transfer->result)
                store->finish(transfer, StoreFailure::cancelled());
        }
        manager.reset();
        store->transfers.clear();
    }

    static Pack installedTessmere() { return Pack{.installed = true, .version = u"2026-10-26"_qs}; }

    void make()
    {
        if (!manager)
            manager = std::make_unique<SpeechModelManager>(SpeechModelCatalog::desktopCatalog(), store,
                                                           SpeechModelManagerSettings{
                                                               .runStartupCleanup = false});
        core = std::make_unique<VoiceFocusCore>(
            *manager, voiceSwitch, folder(),
            VoiceFocusCoreSettings{
                .focusSetupChanged =
                    [this](const std::optional<VoiceFocusSetup> &setup) { told.push_back(setup); },
                .excludeFromBackup = [this](const QString &path) { excluded.append(path); },
                .debugLog = [this](const QString &line) { logged.append(line); },
                .files = files});
        QObject::connect(core.get(), &VoiceFocusCore::changed, [this] { ++notified; });
    }

    QString folder() const { return root.filePath(u"VoiceFocus"_qs); }

    void writeSample(qint64 samples)
    {
        QDir().mkpath(folder());
        writeBytes(folder() + u"/voice.wav"_qs, sampleOf(samples));
    }

    /// Records a sample the way the enrolment screen does: draft, write, keep.
    Result<void, FileError> record(qint64 samples)
    {
        const Result<QString, FileError> draft = finish(core->startDraft());
        if (!draft)
            return draft.error();
        writeBytes(*draft, sampleOf(samples));
        return finish(core->keep(*draft));
    }

    QTemporaryDir root;
    std::shared_ptr<FakePackStore> store = std::make_shared<FakePackStore>();
    std::shared_ptr<ScriptedFileSystem> files = std::make_shared<ScriptedFileSystem>();
    std::shared_ptr<FakeSwitch> voiceSwitch = std::make_shared<FakeSwitch>();
    std::unique_ptr<SpeechModelManager> manager;
    std::unique_ptr<VoiceFocusCore> core;
    std::vector<std::optional<VoiceFocusSetup>> told;
    QStringList excluded;
    QStringList logged;
    int notified = 0;
};

TEST_F(VoiceFocusCoreTest, ResolveNeedsThePackAndFourSecondsOfSample)
{
    make();
    const QString sample = folder() + u"/voice.wav"_qs;
    EXPECT_EQ(VoiceFocusSetup::resolve(*manager, sample),
              VoiceFocusResolution(VoiceFocusUnavailable{VoiceFocusProblem::notEnrolled}));
    writeSample(63840);
    EXPECT_EQ(VoiceFocusSetup::resolve(*manager, sample),
              VoiceFocusResolution(VoiceFocusUnavailable{VoiceFocusProblem::sampleTooShort}));
    writeSample(64000);
    const VoiceFocusResolution ready = VoiceFocusSetup::resolve(*manager, sample);
    ASSERT_TRUE(std::holds_alternative<VoiceFocusReady>(ready));
    const VoiceFocusSetup &setup = std::get<VoiceFocusReady>(ready).setup;
    EXPECT_EQ(setup.enrollModelPath, u"tessmere/enroll.onnx"_qs);
    EXPECT_EQ(setup.chunkModelPath, u"tessmere/chunk_int8.onnx"_qs);
    EXPECT_EQ(setup.voiceSamplePath, sample);
    EXPECT_EQ(setup.sampleStamp, VoiceFocusSetup::stampOf(sample));

    store->packs[u"tessmere"_qs] = Pack{};
    manager.reset();
    core.reset();
    make();
    EXPECT_EQ(VoiceFocusSetup::resolve(*manager, sample),
              VoiceFocusResolution(VoiceFocusUnavailable{VoiceFocusProblem::modelMissing}));
}

TEST_F(VoiceFocusCoreTest, TheSetupFollowsTheSwitchAndTheHostIsToldEveryChange)
{
    writeSample(64000);
    make();
    EXPECT_TRUE(core->enrolled());
    EXPECT_FALSE(core->setup());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_FALSE(told[0]);

    voiceSwitch->setVoiceFocus(true);
    ASSERT_TRUE(core->setup());
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1], core->setup());
    EXPECT_EQ(notified, 1);

    // A notification of another setting changes nothing.
    Q_EMIT voiceSwitch->settingsChanged();
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(told.size(), 2u);
}

TEST_F(VoiceFocusCoreTest, ReRecordingAtTheSamePathChangesTheSetup)
{
    voiceSwitch->on = true;
    make();
    EXPECT_FALSE(core->setup());
    ASSERT_TRUE(record(64000));
    ASSERT_TRUE(core->setup());
    const VoiceFocusSetup first = *core->setup();
    EXPECT_EQ(excluded, QStringList{core->voiceFile()});

    ASSERT_TRUE(record(80000));
    ASSERT_TRUE(core->setup());
    EXPECT_EQ(core->setup()->voiceSamplePath, first.voiceSamplePath);
    EXPECT_NE(core->setup()->sampleStamp, first.sampleStamp);
    EXPECT_EQ(told.back(), core->setup());
    EXPECT_FALSE(exists(core->draftFile()));
}

TEST_F(VoiceFocusCoreTest, TheSampleIsTheOwnersAloneWhateverTheUmask)
{
    const mode_t previous = ::umask(0);
    make();
    QDir().mkpath(folder());
    ::chmod(QFile::encodeName(folder()).constData(), 0777);
    const Result<QString, FileError> draft = finish(core->startDraft());
    ASSERT_TRUE(draft);
    EXPECT_EQ(modeOf(folder()), 0700);
    EXPECT_EQ(modeOf(*draft), 0600);
    writeBytes(*draft, sampleOf(64000));
    ::chmod(QFile::encodeName(*draft).constData(), 0644);
    ASSERT_TRUE(finish(core->keep(*draft)));
    ::umask(previous);
    EXPECT_EQ(modeOf(core->voiceFile()), 0600);
    EXPECT_EQ(modeOf(folder()), 0700);
}

TEST_F(VoiceFocusCoreTest, AFailedMoveKeepsTheOlderSampleAndFails)
{
    voiceSwitch->on = true;
    writeSample(64000);
    make();
    const std::optional<VoiceFocusSetup> before = core->setup();
    ASSERT_TRUE(before);
    files->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
        if (operation == u"rename")
            return std::errc::io_error;
        return std::nullopt;
    });
    const Result<void, FileError> kept = record(96000);
    ASSERT_FALSE(kept);
    EXPECT_EQ(kept.error().operation, u"rename"_qs);
    EXPECT_EQ(core->setup(), before);
    EXPECT_TRUE(excluded.isEmpty());
    EXPECT_EQ(VoiceFocusSetup::wavSeconds(core->voiceFile()), 4.0);
}

TEST_F(VoiceFocusCoreTest, ForgetDeletesBothFilesAndSwitchesOff)
{
    voiceSwitch->on = true;
    writeSample(64000);
    writeBytes(folder() + u"/voice.draft.wav"_qs, sampleOf(10));
    make();
    ASSERT_TRUE(core->setup());
    ASSERT_TRUE(finish(core->forget()));
    EXPECT_FALSE(exists(core->voiceFile()));
    EXPECT_FALSE(exists(core->draftFile()));
    EXPECT_FALSE(voiceSwitch->on);
    EXPECT_FALSE(core->enrolled());
    EXPECT_FALSE(core->setup());
    EXPECT_EQ(core->statusFor(true), VoiceFocusStatus::off);

    // Nothing left to delete is fine; a refusal is the caller's to show.
    ASSERT_TRUE(finish(core->forget()));
    writeSample(64000);
    files->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
        if (operation == u"remove")
            return std::errc::device_or_resource_busy;
        return std::nullopt;
    });
    EXPECT_FALSE(finish(core->forget()));
}

TEST_F(VoiceFocusCoreTest, ARemovedPackLeavesNoSetupAtTheManagersNextNotification)
{
    voiceSwitch->on = true;
    writeSample(64000);
    make();
    ASSERT_TRUE(core->setup());
    finish(manager->remove(*SpeechModelCatalog::desktopCatalog().crbegin()));
    EXPECT_FALSE(core->setup());
    EXPECT_FALSE(told.back());
    EXPECT_EQ(core->statusFor(true), VoiceFocusStatus::unavailable);
}

struct StatusCase {
    const char *name;
    bool on;
    bool enrolled;
    std::optional<VoiceFocusReport> report;
    bool packReady;
    bool suspended;
    VoiceFocusStatus status;
};

class VoiceFocusCoreStatus : public VoiceFocusCoreTest, public ::testing::WithParamInterface<StatusCase>
{};

TEST_P(VoiceFocusCoreStatus, ShowsWhatTheReportsAndTheSetupSay)
{
    const StatusCase &row = GetParam();
    voiceSwitch->on = row.on;
    if (row.enrolled)
        writeSample(64000);
    make();
    if (row.report)
        core->engineBuilt()(*row.report);
    EXPECT_EQ(core->statusFor(row.packReady, row.suspended), row.status) << row.name;
}

using S = VoiceFocusStatus;
// clang-format off
INSTANTIATE_TEST_SUITE_P(Statuses, VoiceFocusCoreStatus, ::testing::Values(
    StatusCase{"off",                      false, true,  {},                          true,  false, S::off},
    StatusCase{"off, suspended",           false, true,  {},                          true,  true,  S::off},
    StatusCase{"no pack",                  true,  true,  {},                          false, false, S::needsPack},
    StatusCase{"not enrolled",             true,  false, {},                          true,  false, S::unavailable},
    StatusCase{"set up",                   true,  true,  {},                          true,  false, S::on},
    StatusCase{"running",                  true,  true,  VoiceFocusRunning{},         true,  false, S::on},
    StatusCase{"applying on",              true,  true,  VoiceFocusApplying{true},    true,  false, S::turningOn},
    StatusCase{"applying off while off",   false, true,  VoiceFocusApplying{false},   true,  false, S::turningOff},
    StatusCase{"applying beats no pack",   true,  true,  VoiceFocusApplying{true},    false, false, S::turningOn},
    StatusCase{"failed",                   true,  true,  VoiceFocusFailed{u"x"_qs},   true,  false, S::unavailable},
    StatusCase{"off without a failure",    true,  true,  VoiceFocusOff{},             true,  false, S::unavailable},
    StatusCase{"suspended",                true,  true,  VoiceFocusFailed{u"x"_qs},   true,  true,  S::suspended},
    StatusCase{"suspended needs a setup",  true,  false, {},                          true,  true,  S::unavailable},
    StatusCase{"suspended needs a pack",   true,  true,  {},                          false, true,  S::needsPack}), kestrovale::testing::RowName());
// clang-format on

TEST_F(VoiceFocusCoreTest, ReportsOfEnginesBuiltEarlierAreDropped)
{
    voiceSwitch->on = true;
    writeSample(64000);
    make();
    const auto first = core->engineBuilt();
    first(VoiceFocusRunning{});
    EXPECT_EQ(notified, 1);
    const auto second = core->engineBuilt(); // clears the held report
    EXPECT_EQ(notified, 2);
    first(VoiceFocusFailed{u"cannot keep up"_qs});
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(core->statusFor(true), VoiceFocusStatus::on);
    EXPECT_TRUE(logged.isEmpty());

    second(VoiceFocusFailed{u"cannot keep up"_qs});
    EXPECT_EQ(core->statusFor(true), VoiceFocusStatus::unavailable);
    EXPECT_EQ(logged, QStringList{u"VoiceFocus: failed, hearing the room: cannot keep up"_qs});
}

TEST_F(VoiceFocusCoreTest, DetachedKeepsAFailureButClearsARunningReport)
{
    voiceSwitch->on = true;
    writeSample(64000);
    make();
    auto sink = core->engineBuilt();
    sink(VoiceFocusFailed{u"Tessmere is not running"_qs});
    const int afterFailure = notified;
    sink(VoiceFocusDetached{});
    EXPECT_EQ(notified, afterFailure);
    EXPECT_EQ(core->statusFor(true), VoiceFocusStatus::unavailable);

    sink = core->engineBuilt();
    sink(VoiceFocusRunning{});
    const int afterRunning = notified;
    sink(VoiceFocusDetached{});
    EXPECT_EQ(notified, afterRunning + 1);
    EXPECT_EQ(core->statusFor(true), VoiceFocusStatus::on);
}

TEST_F(VoiceFocusCoreTest, ChangingThePreferenceClearsAFailureOfAnEngineGone)
{
    voiceSwitch->on = true;
    writeSample(64000);
    make();
    auto sink = core->engineBuilt();
    sink(VoiceFocusFailed{u"boom"_qs});
    sink(VoiceFocusDetached{});
    voiceSwitch->setVoiceFocus(false);
    voiceSwitch->setVoiceFocus(true);
    EXPECT_EQ(core->statusFor(true), VoiceFocusStatus::on);
}

TEST_F(VoiceFocusCoreTest, SwitchingOnFetchesTheModelUnlessItIsThereOrOnItsWay)
{
    store->packs[u"tessmere"_qs] = Pack{};
    make();
    core->setEnabled(true);
    EXPECT_TRUE(voiceSwitch->on);
    EXPECT_EQ(store->calls, QStringList{u"ensureInstalled tessmere"_qs});
    store->last()->progress(0.25);
    EXPECT_EQ(core->modelProgress(), 0.25);
    core->ensureModel();
    EXPECT_EQ(store->calls.size(), 1);

    store->finish(store->last(), StoreFailure::downloadFailed(u"offline"_qs, true));
    EXPECT_FALSE(core->modelProgress());
    core->ensureModel();
    EXPECT_EQ(store->calls.size(), 2);
    store->finish(store->last(), TransferResult{}, installedTessmere());
    core->ensureModel();
    EXPECT_EQ(store->calls.size(), 2);
}

TEST_F(VoiceFocusCoreTest, ADisposedCoreNotifiesNothing)
{
    writeSample(64000);
    make();
    core->dispose();
    voiceSwitch->setVoiceFocus(true);
    core->refresh();
    core->engineBuilt()(VoiceFocusRunning{});
    EXPECT_EQ(notified, 0);
}

} // namespace
} // namespace kestrovale::testing
