/*
 * Runs the start of the speech services in two steps, `configureSpeechServices` and then
 * `startSpeechServices`, with fakes for the store, the manifest source, the clock and the
 * foreground cadence. A gate holds the build number back, which splits the first step into what
 * happens before and after the manifest is restored. Two smaller tests cover the desktop host's
 * policy and how the build number is read from the application version.
 */
#include "kestrovale/voice_packs/speech_startup.h"

#include "kestrovale/speech/testing/fake_pack_store.h"
#include "kestrovale/core/json.h"
#include "kestrovale/core/testing/test_gate.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/speech/speech_model_catalog.h"
#include "kestrovale/speech/testing/manifest_signer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace kestrovale {
namespace {

using kestrovale::testing::FakePackStore;
using kestrovale::testing::ManifestSigner;
using kestrovale::testing::TestGate;
using kestrovale::testing::VirtualClock;
using kestrovale::testing::waitUntil;

// Stays suspended until the test opens the gate, which stops the configuration at the point where
// it needs the build number.
QCoro::Task<std::optional<qint64>> heldBuild(TestGate &held)
{
    co_await held.wait();
    co_return 50;
}

QCoro::Task<std::optional<qint64>> noFreeBytes()
{
    co_return std::nullopt;
}

// Supplied as the `unmetered` answer, so false says that the connection is metered.
QCoro::Task<bool> metered()
{
    co_return false;
}

/// Voice lock's switch without settings behind it.
struct Switch final : VoiceFocusSwitch {
    bool voiceFocus() const override { return false; }
    void setVoiceFocus(bool) override {}
};

struct Cadence final : ForegroundCadence {
    ListenerId addListener(std::function<void()> listener) override
    {
        // Listeners are kept for the test to call by hand. Removing does nothing, so the list's
        // size is the number ever added, and the ids count from 1.
        listeners.push_back(std::move(listener));
        return listeners.size();
    }
    void removeListener(ListenerId) override {}
    std::vector<std::function<void()>> listeners;
};

struct Source final : ManifestSource {
    QString endpoint() const override { return ModelManifestClient::defaultEndpoint(); }
    QCoro::Task<ManifestFetchResult> fetch(std::optional<QString>) override
    {
        // Records how many cadence listeners existed when the fetch was made, or -1 without a
        // cadence. That shows both the number of fetches and whether they came after the listeners
        // were added. The fetch itself fails, so it brings no new manifest.
        listenersAtFetch.push_back(cadence ? int(cadence->listeners.size()) : -1);
        co_return ManifestFetchFailed{};
    }
    std::shared_ptr<Cadence> cadence;
    std::vector<int> listenersAtFetch;
};

TEST(SpeechStartup, CreatesTheServicesInOrderAndCleansUpOnlyAfterTheRestore)
{
    QTemporaryDir folder;
    ManifestSigner signer;
    // A stored manifest whose overlay must be in place before the clean-up.
    const QString pack = SpeechModelCatalog::desktopCatalog().first().id;
    OrderedJson packs = OrderedJson::object();
    // The id comes from the real catalog, so the entry applies to a pack the manager knows; the
    // same id is looked for in the clean-up call further down.
    packs[toJsonString(pack)] = {{"supersede", OrderedJson::array({"2020-01-01"})}};
    const OrderedJson payload
        = {{"schemaVersion", 1}, {"sequence", 2}, {"publishedAt", "2025-06-02T10:00:00Z"}, {"packs", packs}};
    // Opening a file for writing does not create its folder.
    QDir(folder.path()).mkpath(u"SpeechModels"_qs);
    QFile stored(folder.path() + u"/SpeechModels/.manifest.json"_qs);
    ASSERT_TRUE(stored.open(QIODevice::WriteOnly));
    // Signed with the test's own signer, whose trust is handed to the configuration below; with
    // other keys the stored manifest could not be verified.
    stored.write(signer.envelope(fromJsonString(payload.dump())).toUtf8());
    stored.close();
    // Checked just now: only a forced refresh fetches.
    QFile meta(folder.path() + u"/SpeechModels/.manifest.meta.json"_qs);
    ASSERT_TRUE(meta.open(QIODevice::WriteOnly));
    // The sequence is the same 2 as in the stored payload, so that the two files describe one
    // manifest.
    meta.write(QByteArray::fromStdString(
        OrderedJson{{"sequence", 2}, {"etag", nullptr}, {"checkedAtMs", QDateTime::currentMSecsSinceEpoch()}}
            .dump()));
    meta.close();

    ServiceLocator services;
    // Nothing stored: packs are updated automatically.
    PreferenceStore preferences(std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = folder.path() + u"/preferences.json"_qs}));
    // Released by the background job that writes the voice-activity model.
    auto presenceStarted = std::make_shared<QSemaphore>();
    auto presence = std::make_shared<SpeechPresenceModel>(
        SpeechPresenceModelSettings{.supportFolder = folder.path(), .loadAsset = [presenceStarted] {
                                        presenceStarted->release();
                                        return QByteArrayLiteral("voice-activity model");
                                    }});

    auto store = std::make_shared<FakePackStore>();
    auto source = std::make_shared<Source>();
    auto clock = std::make_shared<VirtualClock>();
    TestGate build;
    EngineScope scope;
    std::optional<HostPolicy> policy;
    std::shared_ptr<SpeechModelHost> host;
    // The task is kept unfinished across the checks below. The callbacks capture locals by
    // reference, so those locals must live until it is ready.
    const auto configuring = configureSpeechServices(
        services,
        SpeechStartupInputs{
            .supportFolder = folder.path(),
            .scope = &scope,
            .createHost =
                [&](HostPolicy given) {
                    policy = given;
                    // No worker starts: nothing asks for a lease.
                    host = std::make_shared<SpeechModelHost>(SpeechModelHostSettings{.policy = given});
                    return host;
                },
            .createVoiceSettings = [&] { return std::make_shared<DesktopVoiceSettings>(preferences); },
            .createVoiceFocusCore =
                [&](SpeechModelManager &manager, std::shared_ptr<DesktopVoiceSettings> settings,
                    const QString &supportFolder) {
                    EXPECT_EQ(&manager, services.find<SpeechModelManager>().get());
                    EXPECT_EQ(settings, services.find<DesktopVoiceSettings>()) << "registered just before";
                    EXPECT_EQ(supportFolder, folder.path());
                    return std::make_shared<VoiceFocusCore>(manager, std::make_shared<Switch>(),
                                                            supportFolder + u"/VoiceFocus"_qs);
                },
            .presenceModel = presence,
            .createStore = [&](const QString &, std::optional<QString>) { return store; },
            .buildNumber = [&] { return heldBuild(build); },
            .manifestClient = source,
            .manifestTrust = signer.trust(),
            .freeBytes = [] { return noFreeBytes(); },
            .unmetered = [] { return metered(); },
            .timers = clock});

    // The restore waits for the build number: nothing is cleaned up yet.
    EXPECT_FALSE(configuring.isReady());
    EXPECT_TRUE(presenceStarted->tryAcquire(1, 30000)) << "the voice-activity model is written meanwhile";
    // These six are registered without waiting for the build number; the voice settings and the
    // voice focus core must still be absent.
    EXPECT_EQ(services.order(),
              (QStringList{u"SpeechPresenceModel"_qs, u"SpeechModelHost"_qs, u"PackStore"_qs,
                           u"SpeechModelManager"_qs, u"SpeechPackUpgrader"_qs, u"ModelManifestGate"_qs}));
    ASSERT_TRUE(policy);
    EXPECT_EQ(policy->maxResidents, HostPolicy::desktop().maxResidents);
    EXPECT_EQ(services.find<SpeechModelHost>(), host);
    EXPECT_EQ(scope.residentModelHost(), host) << "voice lock reaches the host through the scope";
    EXPECT_TRUE(store->calls.filter(u"sweepStalePartials"_qs).isEmpty())
        << "the manager's clean-up is held back";

    build.open();
    ASSERT_TRUE(waitUntil([&] { return configuring.isReady(); }));
    // Skips the six services checked above. The settings come before the core, whose factory
    // already looks them up in the locator.
    EXPECT_EQ(services.order().mid(6), (QStringList{u"DesktopVoiceSettings"_qs, u"VoiceFocusCore"_qs}));
    const qsizetype overlayAt = store->calls.indexOf(u"setOverlay"_qs);
    const qsizetype cleanupAt = store->calls.indexOf(u"removeSuperseded "_qs + pack);
    // `indexOf` gives -1 for a call that was never made. This line catches a missing overlay, and
    // the next one also catches a missing clean-up, since an index of 0 or more is not less than
    // -1.
    ASSERT_GE(overlayAt, 0);
    EXPECT_LT(overlayAt, cleanupAt) << store->calls.join(u", ").toStdString();

    // The root start: both start on the cadence, then a forced refresh.
    startSpeechServices(services);
    EXPECT_TRUE(source->listenersAtFetch.empty()) << "no cadence registered: nothing starts";
    auto cadence = std::make_shared<Cadence>();
    // Set before the second start, so that the source can count the listeners at the moment of the
    // fetch.
    source->cadence = cadence;
    services.add<ForegroundCadence>(cadence);
    startSpeechServices(services);
    EXPECT_EQ(cadence->listeners.size(), 2u);
    // One entry means one fetch, and its value of 2 means both listeners were in place before it.
    EXPECT_EQ(source->listenersAtFetch, std::vector<int>{2});
    for (const auto &tick : cadence->listeners)
        tick();
    // The stored check time is only moments old, so the ticks find no refresh due; only the
    // start's own refresh went past that.
    EXPECT_EQ(source->listenersAtFetch.size(), 1u) << "the start's refresh was the forced one";

    // The model started at first is the one registered; its file is written
    // by the job already running.
    EXPECT_EQ(services.find<SpeechPresenceModel>(), presence);
    auto writing = presence->path();
    writing.waitForFinished();
    ASSERT_TRUE(writing.result());
    EXPECT_TRUE(QFile::exists(*writing.result())) << writing.result()->toStdString();
    // The loader releases the semaphore once for each run and the single release was taken above,
    // so nothing to acquire means it ran only once.
    EXPECT_FALSE(presenceStarted->tryAcquire()) << "no second job";

    // The core measures its sample in a background job: let it end first.
    const auto core = services.find<VoiceFocusCore>();
    ASSERT_TRUE(core);
    QThreadPool::globalInstance()->waitForDone();
    // Results the finished job posted to this thread are delivered before the core is disposed.
    kestrovale::testing::drainEvents();
    core->dispose();
}

TEST(SpeechStartup, TheDesktopHostHasTheDesktopPolicy)
{
    const auto host = desktopSpeechModelHost(HostPolicy::desktop());
    ASSERT_TRUE(host);
    EXPECT_EQ(host->policy().maxResidents, 2);
    EXPECT_EQ(host->liveWorkerThreads(), 0) << "workers start only for a lease";
}

TEST(SpeechStartup, BuildNumberIsTheLastPartOfTheVersion)
{
    const struct {
        const char *version;
        std::optional<qint64> build;
    } cases[] = {{"1.4.0+812", 812}, {"1.4.0.37", 37}, {"1.4.0+beta", std::nullopt}, {"", std::nullopt}};
    for (const auto &c : cases) {
        QCoreApplication::setApplicationVersion(QString::fromLatin1(c.version));
        auto reading = applicationBuildNumber();
        // The outer optional tells whether the task has finished, the inner one is its answer; "no
        // build number" is thus distinct from "not done yet". The event loop never runs here, so
        // the reading must end at once.
        std::optional<std::optional<qint64>> out;
        const auto collecting = [&]() -> QCoro::Task<void> { out = co_await reading; }();
        ASSERT_TRUE(out);
        EXPECT_EQ(*out, c.build) << c.version;
    }
    // The version belongs to the whole process, so it is cleared for the tests that run after this
    // one.
    QCoreApplication::setApplicationVersion(QString());
}

} // namespace
} // namespace kestrovale
