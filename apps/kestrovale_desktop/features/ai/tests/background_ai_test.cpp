/*
 * Runs the two background jobs, titling and collection naming, together over one service locator,
 * and checks where their work goes. The fixture holds the stores, a scripted model, two busy flags
 * and a local server that counts connections. A test calls registerAi() first when it wants a
 * model, then registerBackgroundAi() with inputs(), because the jobs are made only if the AI is
 * already registered. Time passes only through live(), which moves the clock that the AI and the
 * jobs share.
 */
#include "kestrovale/desktop_ai/background_ai.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/data/testing/memory_script_repository.h"
#include "kestrovale/desktop_ai/auto_titles.h"
#include "kestrovale/desktop_ai/collection_namer.h"
#include "kestrovale/desktop_ai/desktop_ai.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/llm/testing/scripted_llm_backend.h"
#include "kestrovale/desktop_ai/testing/small_model_pack.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kText = u"We open the new library on Monday and everyone from the street is welcome to come."_s;

/// The whole background graph over a registered AI whose small model is in
/// place, in virtual time, with a counting server where the assist service
/// would be.
class BackgroundAiTest : public TestFixture
{
protected:
    // Declared ahead of the preferences, whose initialiser asks it for a path: members are
    // initialised in the order of declaration.
    QTemporaryDir folder;
    PreferenceStore preferences{std::make_shared<PreferenceBackend>(
        PreferenceBackendSettings{.file = folder.filePath(u"preferences.json"_s), .files = {}})};
    ServiceLocator services;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<ScriptedLlmBackend> backend = std::make_shared<ScriptedLlmBackend>();
    std::shared_ptr<MemoryScriptRepository> scripts = std::make_shared<MemoryScriptRepository>();
    std::shared_ptr<CollectionStore> collections = std::make_shared<CollectionStore>(preferences);
    std::shared_ptr<LibraryLayoutStore> layout = std::make_shared<LibraryLayoutStore>(preferences);
    // Both flags are read and observed by the inputs, so setting one also tells the jobs that it
    // changed.
    LiveValue<bool> busy{false};
    LiveValue<bool> reading{false};
    // The starts and ends of local edits in the order they were reported, as "note s1 titles" and
    // "end s1 titles".
    QStringList edits;
    QTcpServer assist;
    int cloudConnections = 0;

    BackgroundAiTest()
    {
        // Port 0 lets the system pick a free port. The server has to listen before registerAi()
        // runs, which puts the chosen port into the address of the assist service.
        EXPECT_TRUE(assist.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&assist, &QTcpServer::newConnection, &assist, [this] {
            ++cloudConnections;
            while (QTcpSocket *socket = assist.nextPendingConnection())
                socket->close();
        });
        // The prompt tells the two jobs apart. A prompt with the group phrase gets "Events" and
        // any other gets "Library Night", so a name that lands in the wrong place shows which
        // answer went astray.
        backend->setResponder([](const QString &prompt) {
            if (prompt.contains(u"The name of the group"_s))
                return ScriptedLlmBackend::Script{.pieces = {u"Events"_s}};
            return ScriptedLlmBackend::Script{.pieces = {u"Library Night"_s}};
        });
    }

    QString support() const { return folder.filePath(u"support"_s); }

    /// A computer that may use the model, with the assist service on loopback.
    DesktopAi &registerAi()
    {
        // The pack is put in place before the registration below, which is given the same folder
        // and the matching pack description.
        EXPECT_TRUE(placeSmallModelPack(support()));
        DesktopAiSettings settings;
        settings.owner = [] { return u"owner-1"_s; };
        settings.assistBase = QUrl(u"http://127.0.0.1:%1"_s.arg(assist.serverPort()));
        settings.makeBackend = [this] { return backend; };
        // Fixed facts keep the judgement of the model independent of the computer that runs the
        // test.
        settings.readFacts = []() -> QCoro::Task<DeviceFacts> {
            co_return DeviceFacts{.platform = DevicePlatform::linux, .memoryMb = 16384};
        };
        settings.model.pack = smallModelPack();
        // One shifted by 40 is 2^40 bytes, a tebibyte. The cast comes first because shifting a
        // 32-bit int that far is undefined.
        settings.model.freeBytes = [](const QString &) -> std::optional<qint64> { return qint64(1) << 40; };
        settings.model.probe = [](QString) -> QCoro::Task<ModelProbeVerdict> {
            co_return ModelProbeVerdict::opened;
        };
        settings.timers = clock;
        DesktopAi::registerIn(services, preferences, support(), std::move(settings));
        DesktopAi &ai = *DesktopAi::current(services);
        // The facts and the probe come from coroutines, so the verdict may arrive after
        // registerIn() has returned. Callers such as the day test read titlesReady() straight away
        // and need it settled.
        EXPECT_TRUE(waitUntil([&] { return ai.model().judged(); }));
        return ai;
    }

    BackgroundAiInputs inputs()
    {
        // The callbacks hold a pointer to the fixture and read its flags when called, so nothing
        // built from these inputs may be used after the fixture is gone.
        return BackgroundAiInputs{
            .preferences = preferences,
            .scripts = scripts,
            .collections = collections,
            .layout = layout,
            .activityBusy = [this] { return busy.value(); },
            .activityChanges =
                [this](std::function<void()> listener) { return busy.observe(std::move(listener)); },
            .readRunning = [this] { return reading.value(); },
            .readChanges =
                [this](std::function<void()> listener) { return reading.observe(std::move(listener)); },
            .remoteEditorOf = [](const QString &) -> std::optional<QString> { return std::nullopt; },
            .noteLocalEdit = [this](const QString &id,
                                    const QString &by) { edits << u"note "_s + id + u" "_s + by; },
            .endLocalEdit = [this](const QString &id,
                                   const QString &by) { edits << u"end "_s + id + u" "_s + by; },
            .lifecycle = {},
            .appLanguage = [] { return u"en"_s; },
            .timers = clock};
    }

    Script untitled(const QString &id, const QString &collectionId)
    {
        // The title is left unset, which is what gives the titling job something to do.
        return Script(ScriptFields{.id = id,
                                   .languageCode = u"en"_s,
                                   .text = kText,
                                   .updatedAt = DateTime::fromMillisecondsSinceEpoch(1'700'000'000'000, true),
                                   .collectionIds = {collectionId}});
    }

    /// Moves virtual time in steps, letting the event loop run between them.
    void live(std::chrono::microseconds span, std::chrono::microseconds step = 1s)
    {
        // Whole steps are taken, so a span that is no multiple of the step overshoots: 10 s in
        // steps of 3 s moves 12 s. The spans used here divide evenly, 20 minutes in steps of 5 s
        // being 240 steps.
        for (std::chrono::microseconds passed{0}; passed < span; passed += step) {
            clock->advance(step);
            QCoreApplication::processEvents();
        }
    }
};

TEST_F(BackgroundAiTest, NeitherJobIsMadeWithoutTheDesktopAi)
{
    // registerAi() is left out on purpose, and the empty order shows that registration adds
    // nothing by itself.
    registerBackgroundAi(services, inputs());
    EXPECT_TRUE(services.order().isEmpty()) << services.order().join(u", ").toStdString();
}

TEST_F(BackgroundAiTest, TitlesAreMadeFirstThenTheNamerAfterTheAi)
{
    registerAi();
    registerBackgroundAi(services, inputs());
    EXPECT_EQ(services.order(), (QStringList{u"DesktopAi"_s, u"AutoTitles"_s, u"CollectionNamer"_s}));
}

TEST_F(BackgroundAiTest, ADayOfBackgroundWorkSendsNothingToTheCloud)
{
    DesktopAi &ai = registerAi();
    ASSERT_TRUE(ai.titlesReady());
    // Consent given for both kinds of text: a job that reached the router's
    // cloud engines would be let through.
    ai.router().consent().allow(true);
    ai.router().textConsent().allow(true);
    const Collection group = resultOf(collections->create(u"New collection"_s));
    // A precondition of the last checks: the namer replaces automatic names only.
    ASSERT_TRUE(group.nameIsAuto);
    scripts->put(untitled(u"s1"_s, group.id));
    scripts->put(untitled(u"s2"_s, group.id));

    registerBackgroundAi(services, inputs());
    auto &titles = services.get<AutoTitles>();
    titles.enqueue(u"s1"_s);
    titles.enqueue(u"s2"_s);

    // A day with an export of ten minutes and a read of twenty every hour.
    for (int hour = 0; hour < 24; ++hour) {
        // The four spans add up to one hour, 20 + 10 + 20 + 10 minutes. The jobs thus meet free
        // time, an export, a read that follows it at once, and free time again.
        live(20min, 5s);
        busy.set(true);
        live(10min, 5s);
        busy.set(false);
        reading.set(true);
        live(20min, 5s);
        reading.set(false);
        live(10min, 5s);
    }

    EXPECT_EQ(cloudConnections, 0);
    // Guards the count above, which would also be zero if neither job had done anything.
    EXPECT_FALSE(backend->completions().isEmpty()) << "the work was done on this computer";
    for (const Script &script : scripts->scripts())
        EXPECT_EQ(script.title(), u"Library Night"_s) << script.id().toStdString();
    // Each edit is closed before the next one opens, so the two scripts were titled one after the
    // other, in the order they were queued.
    EXPECT_EQ(edits,
              (QStringList{u"note s1 titles"_s, u"end s1 titles"_s, u"note s2 titles"_s,
                           u"end s2 titles"_s}));
    const std::optional<Collection> named = collections->byId(group.id);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->name, u"Events"_s);
    // Taking the model's name clears the flag, which keeps the collection from being named a
    // second time.
    EXPECT_FALSE(named->nameIsAuto);
    EXPECT_TRUE(titles.queued().isEmpty());
}

} // namespace
