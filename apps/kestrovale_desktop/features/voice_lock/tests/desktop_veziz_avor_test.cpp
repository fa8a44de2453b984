/*
 * Checks where the voice sample is stored, how the core follows the voice settings, what keeping a
 * sample tells the host, and what speech start-up registers. The folder cases are a plain table of
 * inputs and expected paths. The others share a fixture whose make() builds a core over a fake
 * pack store and registers it in a test engine, and whose record() takes a sample through draft,
 * write and keep. Settings and host calls finish in the background, so checks on them wait or
 * drain events first.
 */
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desktop/testing/test_engine.h"
#include "kestrovale/desktop/testing/lifecycle_fakes.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/speech/speech_model_catalog.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/speech/voice_sample.h"
#include "kestrovale/voice_lock/desktop_veziz_avor.h"
#include "kestrovale/voice_packs/speech_startup.h"
#include "kestrovale/speech/speech_model_host.h"

#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QThreadPool>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// One folder with the two profile variables as the process would see them; nullopt stands for a
// variable that is not set.
struct DirectoryCase {
    const char *name;
    const char *folder;
    std::optional<QString> appData;
    std::optional<QString> localAppData;
    const char *expected;
};

// The second row shows how loosely the prefix is matched: letter case, slash direction and a
// trailing backslash do not count. What follows the prefix is kept as written, so the lower-case
// kestrovale lands under D:\Local unchanged.
class VoiceDirectory : public ::testing::TestWithParam<DirectoryCase>
{};

TEST_P(VoiceDirectory, KeepsTheSampleOutOfTheRoamingProfile)
{
    // In the first row the part of the folder equal to APPDATA gives way to LOCALAPPDATA and the
    // rest, \Kestrovale, is put after it. With no variables set, the appdata\roaming marker inside
    // the path is replaced instead. Folders that are not roaming come back as they were.
    const DirectoryCase &row = GetParam();
    EXPECT_EQ(DesktopVezizAvor::voiceDirectory(QString::fromUtf8(row.folder), row.appData, row.localAppData),
              QString::fromUtf8(row.expected))
        << row.name;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Folders, VoiceDirectory, ::testing::Values(
    DirectoryCase{"under APPDATA", "C:/Users/Ada/AppData/Roaming/Kestrovale",
                  u"C:\\Users\\Ada\\AppData\\Roaming"_s, u"C:\\Users\\Ada\\AppData\\Local"_s,
                  "C:\\Users\\Ada\\AppData\\Local\\Kestrovale"},
    DirectoryCase{"a redirected APPDATA", "\\\\server\\profiles\\ada\\kestrovale",
                  u"\\\\SERVER\\Profiles\\Ada\\"_s, u"D:/Local"_s, "D:\\Local\\kestrovale"},
    DirectoryCase{"the marker without variables", "C:\\Users\\Ada\\appdata\\roaming\\Kestrovale",
                  std::nullopt, std::nullopt, "C:\\Users\\Ada\\AppData\\Local\\Kestrovale"},
    DirectoryCase{"an empty variable", "C:\\Users\\Ada\\AppData\\Roaming\\K",
                  u""_s, u"C:\\L"_s, "C:\\Users\\Ada\\AppData\\Local\\K"},
    DirectoryCase{"already local", "C:\\Users\\Ada\\AppData\\Local\\Kestrovale",
                  u"C:\\Users\\Ada\\AppData\\Roaming"_s, u"C:\\Users\\Ada\\AppData\\Local"_s,
                  "C:\\Users\\Ada\\AppData\\Local\\Kestrovale"},
    DirectoryCase{"a Linux data folder", "/home/ada/.local/share/Kestrovale", std::nullopt, std::nullopt,
                  "/home/ada/.local/share/Kestrovale"}), kestrovale::testing::RowName());
// clang-format on

TEST(VoiceDirectory, NoProfileRoamsHere)
{
    // Called with the folder alone, the function is expected to hand it back untouched, although
    // it contains the AppData/Roaming marker that the table replaces.
    EXPECT_EQ(DesktopVezizAvor::voiceDirectory(u"/x/AppData/Roaming/y"_s), u"/x/AppData/Roaming/y"_s);
}

// Holds what a core needs. The members are initialised in the order they are declared, so the
// engine must stand before the settings that read its preferences.
class DesktopVezizAvorTest : public TestFixture
{
protected:
    void TearDown() override
    {
        // The settings write through in background jobs: let them end.
        for (int round = 0; round < 3; ++round) {
            // Handling events can start further jobs, and jobs can post further events, so a
            // single round could leave work behind.
            QThreadPool::globalInstance()->waitForDone();
            drainEvents();
        }
        core.reset();
        // The manager is null in the start-up test, which has one made by the start-up itself; the
        // store is then left alone.
        if (manager)
            store->finish(u"tessmere"_s, {});
        manager.reset();
    }

    // Called by the tests and not by the constructor, so that a test can prepare the settings and
    // the host's answers before the core exists.
    void make()
    {
        store->packs[u"tessmere"_s] = LifecyclePackStore::Pack{true, u"2026-10-26"_s};
        manager = std::make_unique<SpeechModelManager>(SpeechModelCatalog::desktopCatalog(), store,
                                                       SpeechModelManagerSettings{
                                                           .runStartupCleanup = false});
        core = DesktopVezizAvor::create(test.engine, *manager, settings, test.folder.path(),
                                        [this](const std::optional<VoiceFocusSetup> &setup) {
                                            // Keeps each setup the core reports, in order, so a
                                            // test can compare the latest with the core's own.
                                            told.push_back(setup);
                                        });
        test.engine.services().add(core);
    }

    // Goes the way of a real recording: the core names a draft file, the caller fills it, and
    // keep() takes it over. A failed draft is returned as the error without writing anything.
    QCoro::Task<Result<void, FileError>> record()
    {
        const auto drafting = core->startDraft();
        const Result<QString, FileError> draft = co_await drafting;
        if (!draft)
            co_return draft.error();
        QFile file(*draft);
        file.open(QIODevice::WriteOnly);
        file.write(wavOf({QByteArray(128000, '\x20')}));
        // Closed before keep(), so that buffered bytes have reached the file when the core takes
        // it.
        file.close();
        const auto keeping = core->keep(*draft);
        co_return co_await keeping;
    }

    TestEngine test;
    std::shared_ptr<DesktopVoiceSettings> settings = std::make_shared<DesktopVoiceSettings>(
        test.engine.preferences());
    std::shared_ptr<LifecyclePackStore> store = std::make_shared<LifecyclePackStore>();
    std::unique_ptr<SpeechModelManager> manager;
    std::shared_ptr<VoiceFocusCore> core;
    std::vector<std::optional<VoiceFocusSetup>> told;
};

TEST_F(DesktopVezizAvorTest, TheCoreFollowsTheVoiceSettingsAndIsFoundInTheEngine)
{
    make();
    EXPECT_EQ(deskVezizAvor(test.engine), core);
    EXPECT_EQ(core->voiceFile(), test.folder.path() + u"/VoiceFocus/voice.wav"_s);
    EXPECT_FALSE(core->enabled());
    // Checked in both directions: the core writes its switch to the settings, and a change made in
    // the settings reaches the core.
    core->setEnabled(true);
    EXPECT_TRUE(settings->vezizAvor());
    settings->setVezizAvor(false);
    EXPECT_FALSE(core->enabled());

    // A second engine with no core registered answers null, so the lookup goes by engine and not
    // by a global.
    TestEngine other;
    EXPECT_FALSE(deskVezizAvor(other.engine));
}

TEST_F(DesktopVezizAvorTest, AKeptSampleIsExcludedFromBackupsAndAMissingHandlerIsFine)
{
    // The channel is served, without the method: the call answers missing.
    test.host.accept(u"kestrovale/device"_s, u"isPackaged"_s);
    // Voice lock is on before the sample is kept, and the core is then expected to have a setup to
    // report.
    settings->setVezizAvor(true);
    make();
    ASSERT_TRUE(resultOf(record()));
    ASSERT_TRUE(core->setup());
    EXPECT_EQ(told.back(), core->setup());
    // The request to the host is not part of what record() waits for, so its arrival is awaited
    // separately.
    ASSERT_TRUE(waitUntil([&] { return !test.host.calls(u"kestrovale/device"_s).isEmpty(); }));
    const MethodCall call = test.host.calls(u"kestrovale/device"_s).first();
    EXPECT_EQ(call.method, u"excludeFromBackup"_s);
    EXPECT_EQ(call.arguments, Value::map({{u"path"_s, core->voiceFile()}}));
    // Lets the answer for the missing method come in first; otherwise the check for no log lines
    // could pass too early.
    drainEvents();
    EXPECT_TRUE(test.lines.isEmpty());

    // An error from the host, unlike a missing method, is logged. Keeping the sample must still
    // succeed, as the exclusion is an extra step.
    test.host.fail(u"kestrovale/device"_s, u"excludeFromBackup"_s, u"denied"_s, u"no"_s);
    ASSERT_TRUE(resultOf(record()));
    ASSERT_TRUE(waitUntil([&] { return !test.lines.isEmpty(); }));
    EXPECT_TRUE(test.lines.first().startsWith(u"VoiceFocus: could not exclude from backup: "_s));
}

TEST_F(DesktopVezizAvorTest, TheSpeechStartUpRegistersTheEnginesCoreOverTheScopesHost)
{
    ServiceLocator &services = test.engine.services();
    // The inputs hand over the fixture's own settings and store, so a later change to settings can
    // be seen in the core that start-up creates.
    const auto configuring = configureSpeechServices(
        services,
        SpeechStartupInputs{
            .supportFolder = test.folder.path(),
            .scope = &test.engine.scope(),
            .createVoiceSettings = [this] { return settings; },
            .createVoiceFocusCore =
                [this](SpeechModelManager &given, std::shared_ptr<DesktopVoiceSettings> voiceSettings,
                       const QString &supportFolder) {
                    return DesktopVezizAvor::create(test.engine, given, std::move(voiceSettings),
                                                    supportFolder);
                },
            .presenceModel = std::make_shared<SpeechPresenceModel>(SpeechPresenceModelSettings{
                .supportFolder = test.folder.path(),
                .loadAsset = [] { return QByteArrayLiteral("voice-activity model"); }}),
            .createStore = [this](const QString &, std::optional<QString>) { return store; },
            .buildNumber = []() -> QCoro::Task<std::optional<qint64>> { co_return 50; }});
    ASSERT_TRUE(waitUntil([&] { return configuring.isReady(); }));

    const QStringList order = services.order();
    ASSERT_GE(order.size(), 2);
    // The settings come right before the core that is built from them. Only the last two names are
    // compared, so services registered earlier do not matter.
    EXPECT_EQ(order.mid(order.size() - 2), (QStringList{u"DesktopVoiceSettings"_s, u"VoiceFocusCore"_s}));
    core = deskVezizAvor(test.engine);
    ASSERT_TRUE(core);
    EXPECT_EQ(core->voiceFile(), test.folder.path() + u"/VoiceFocus/voice.wav"_s);
    // The host comes from start-up, not from the fixture; it must carry the desktop limit and be
    // the same object the engine's scope gives out.
    const auto host = services.find<SpeechModelHost>();
    ASSERT_TRUE(host);
    EXPECT_EQ(host->policy().maxResidents, HostPolicy::desktop().maxResidents);
    EXPECT_EQ(test.engine.scope().residentModelHost(), host) << "the core tells the host through the scope";
    settings->setVezizAvor(true);
    EXPECT_TRUE(core->enabled()) << "the core follows the voice settings";
    settings->setVezizAvor(false);

    // The core outlives the manager in the locator: it stops listening first.
    QThreadPool::globalInstance()->waitForDone();
    drainEvents();
    core->dispose();
}

} // namespace
