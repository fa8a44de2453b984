/*
 * Checks the desktop AI as one assembled object: its registration, the off switch, stored choices
 * and consents, the doors it offers, and the one model its engines share. A test first sets the
 * fixture's fields, then registers the AI in a service locator and mostly waits for the first
 * judgement before asking anything. Gates hold back the device facts or the file probe where the
 * state before that judgement matters. A scripted backend stands in for the real one, so loading
 * and unloading can be observed.
 */
#include "kestrovale/desktop_ai/desktop_ai.h"

#include "kestrovale/ai/device_text_engine.h"
#include "kestrovale/ai/text_task.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/test_gate.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/llm/testing/running_task.h"
#include "kestrovale/llm/testing/scripted_llm_backend.h"
#include "kestrovale/speech/speech_model_store.h"
#include "kestrovale/desktop_ai/testing/small_model_pack.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

using Doors = QList<AiDoor>;

// Without a gate the facts come at once; with one, the coroutine stays suspended until the test
// opens it, which keeps the model unjudged. The parameters are taken by value so that they live in
// the coroutine's frame across the wait.
QCoro::Task<DeviceFacts> factsWith(std::optional<qint64> memoryMb, std::shared_ptr<TestGate> gate)
{
    if (gate)
        co_await gate->wait();
    co_return DeviceFacts{.platform = DevicePlatform::linux, .memoryMb = memoryMb};
}

// The gate must not be null. Being a parameter, the pointer is kept in the coroutine's frame; a
// capture of a coroutine lambda would live in the lambda object and could be gone when the probe
// resumes.
QCoro::Task<ModelProbeVerdict> probeAfter(std::shared_ptr<TestGate> gate)
{
    co_await gate->wait();
    co_return ModelProbeVerdict::opened;
}

class DesktopAiTest : public TestFixture
{
protected:
    // Must stay declared before preferences, whose initializer already asks it for a path. Members
    // are destroyed in reverse order, so the directory is removed after services and preferences
    // are gone.
    QTemporaryDir folder;
    PreferenceStore preferences{std::make_shared<PreferenceBackend>(
        PreferenceBackendSettings{.file = folder.filePath(u"preferences.json"_s), .files = {}})};
    ServiceLocator services;
    // The AI is handed this same object, so a test can ask it whether the model is loaded.
    std::shared_ptr<ScriptedLlmBackend> backend = std::make_shared<ScriptedLlmBackend>();
    // Read when the AI asks for the facts, so a test must change it before registering. The tests
    // below use 4096 to get a refusal for memory.
    std::optional<qint64> memoryMb = 16384;
    std::shared_ptr<TestGate> factsGate;
    QList<DesktopAiStep> steps;
    QStringList owners{u"owner-1"_s};
    int ownerReads = 0;

    QString support() const { return folder.filePath(u"support"_s); }

    // The callbacks capture the fixture and read its fields when they are called, not here. They
    // must therefore not be called after the fixture is gone.
    DesktopAiSettings settings()
    {
        DesktopAiSettings made;
        // Each read moves on by one entry and the last one repeats: with two owners, the third
        // read gives owner-2 again. The list must not be empty, because last() needs an entry.
        made.owner = [this] { return owners.value(ownerReads++, owners.last()); };
        made.makeBackend = [this] { return backend; };
        made.readFacts = [this] { return factsWith(memoryMb, factsGate); };
        made.model.pack = smallModelPack();
        // 2^40 bytes free, so that storage is no ground for refusal. The cast comes before the
        // shift because a 32-bit int can't hold the result.
        made.model.freeBytes = [](const QString &) -> std::optional<qint64> { return qint64(1) << 40; };
        // The hand-placed test file is no model: the probe's verdict is given.
        made.model.probe = [](QString) -> QCoro::Task<ModelProbeVerdict> {
            co_return ModelProbeVerdict::opened;
        };
        made.onStep = [this](DesktopAiStep step) { steps.append(step); };
        return made;
    }

    // Waits for the first judgement, so a test that keeps factsGate closed must call registerIn
    // itself. The check is an EXPECT because GoogleTest's ASSERT can't be used in a function that
    // returns a value. The reference is good only as long as services keeps the AI.
    DesktopAi &registered()
    {
        DesktopAi::registerIn(services, preferences, support(), settings());
        DesktopAi &ai = *DesktopAi::current(services);
        EXPECT_TRUE(waitUntil([&] { return ai.model().judged(); }));
        return ai;
    }

    /// The pack's file where the store keeps it, marked installed.
    void placePack() { ASSERT_TRUE(placeSmallModelPack(support())); }

    // Takes the model for interactive work and hands the turn to the test, which ends it itself.
    // If the take is refused, the EXPECT reports it but the function still returns, so callers
    // assert that the turn is not null.
    std::shared_ptr<ModelTurn> takeTurn(DesktopAi &ai)
    {
        Running<ModelTake> taking(ai.modelHolder().take(ModelWork::interactive, u"test"_s));
        EXPECT_TRUE(waitUntil([&] { return taking.done(); }));
        EXPECT_FALSE(taking.result().refusal);
        return taking.result().turn;
    }
};

TEST_F(DesktopAiTest, RegistrationRunsItsStepsInOrderOnce)
{
    DesktopAi::registerIn(services, preferences, support(), settings());
    // The comparison is exact: a step that is added, dropped or moved has to be changed here too.
    const QList<DesktopAiStep> all{DesktopAiStep::checkRegistered,
                                   DesktopAiStep::createStore,
                                   DesktopAiStep::createModel,
                                   DesktopAiStep::createBackend,
                                   DesktopAiStep::createTranslationEngine,
                                   DesktopAiStep::startJudging,
                                   DesktopAiStep::createChoices,
                                   DesktopAiStep::createTranslationConsent,
                                   DesktopAiStep::createCloudTranslation,
                                   DesktopAiStep::listTranslationEngines,
                                   DesktopAiStep::createTextConsent,
                                   DesktopAiStep::createDeviceText,
                                   DesktopAiStep::createCloudText,
                                   DesktopAiStep::listTextEngines,
                                   DesktopAiStep::createRouter,
                                   DesktopAiStep::registerAi};
    EXPECT_EQ(steps, all);
    const auto first = DesktopAi::current(services);
    ASSERT_TRUE(first);
    EXPECT_EQ(services.order(), QStringList{u"DesktopAi"_s});

    // A second call changes nothing: the same object, nothing built.
    steps.clear();
    DesktopAi::registerIn(services, preferences, support(), settings());
    // The step callback is heard on the second call as well, but the check for an earlier
    // registration is where that call stops.
    EXPECT_EQ(steps, QList<DesktopAiStep>{DesktopAiStep::checkRegistered});
    EXPECT_EQ(DesktopAi::current(services), first);
    EXPECT_EQ(services.order(), QStringList{u"DesktopAi"_s});
    // Lets the judgement begun by the first call finish while the fixture its callbacks read is
    // still there.
    EXPECT_TRUE(waitUntil([&] { return first->model().judged(); }));
}

TEST_F(DesktopAiTest, TheFirstJudgementMayOutliveTheEngine)
{
    placePack();
    const auto probeGate = std::make_shared<TestGate>();
    DesktopAiSettings probing = settings();
    probing.model.probe = [probeGate](QString) { return probeAfter(probeGate); };
    // A locator of its own, so that the test can destroy it in the middle of the judgement; the
    // fixture's own lives until the test ends.
    auto engineServices = std::make_unique<ServiceLocator>();
    DesktopAi::registerIn(*engineServices, preferences, support(), std::move(probing));
    ASSERT_TRUE(probeGate->isWaiting()) << "the hand-placed file is being probed";
    EXPECT_FALSE(DesktopAi::current(*engineServices)->model().judged());

    // The order matters: the probe is still suspended here, so the judgement resumes only after
    // the locator has gone.
    engineServices.reset();
    probeGate->open(); // the judgement ends on a model that is still there
    EXPECT_FALSE(probeGate->isWaiting());
}

TEST_F(DesktopAiTest, NothingIsThereBeforeRegistration)
{
    EXPECT_FALSE(DesktopAi::current(services));
    EXPECT_FALSE(DesktopAi::active(services));
}

TEST_F(DesktopAiTest, SwitchedOffActiveIsNoneWhileCurrentAnswers)
{
    DesktopAi &ai = registered();
    EXPECT_EQ(DesktopAi::active(services).get(), &ai);

    // Written straight to the store, past choices(), and active() must still notice. Further down
    // setOff goes the other way and the store is read.
    resultOf(preferences.setBool(u"desk.ai.off"_s, true));
    EXPECT_FALSE(DesktopAi::active(services));
    EXPECT_EQ(DesktopAi::current(services).get(), &ai) << "the settings can switch it on again";

    ai.choices().setOff(false);
    EXPECT_EQ(preferences.getBool(u"desk.ai.off"_s), false);
    EXPECT_EQ(DesktopAi::active(services).get(), &ai) << "no rebuild needed";
}

TEST_F(DesktopAiTest, ChoicesAndConsentsLiveInThePreferenceStore)
{
    DesktopAi &ai = registered();
    // The keys are spelled out because they name stored data: under a changed key, choices saved
    // earlier would no longer be found.
    EXPECT_EQ(DesktopAi::whereKeyFor(AiAction::rewrite), u"desk.ai.where.rewrite"_s);
    EXPECT_EQ(DesktopAi::whereKeyFor(AiAction::translate), u"desk.ai.where.translate"_s);

    ai.choices().choose(AiAction::rewrite, AiWhere::device);
    EXPECT_EQ(preferences.getText(DesktopAi::whereKeyFor(AiAction::rewrite)), u"device"_s);
    ai.choices().choose(AiAction::rewrite, std::nullopt);
    EXPECT_FALSE(preferences.contains(DesktopAi::whereKeyFor(AiAction::rewrite))) << "none removes the key";
    // The reverse direction: a value put into the store by hand is read back through choices().
    resultOf(preferences.setText(u"desk.ai.where.fix"_s, u"cloud"_s));
    EXPECT_EQ(ai.choices().whereFor(AiAction::fix), AiWhere::cloud);

    ai.router().consent().allow(true);
    EXPECT_EQ(preferences.getBool(u"desk.ai.cloudConsent"_s), true);
    EXPECT_FALSE(preferences.contains(u"desk.ai.textCloudConsent"_s)) << "two consents, two keys";
    resultOf(preferences.setBool(u"desk.ai.textCloudConsent"_s, true));
    EXPECT_TRUE(ai.router().textConsent().allowed());
}

TEST_F(DesktopAiTest, BeforeTheFirstJudgementAPackNotInstalledIsNotOffered)
{
    // Must be set before registration, because the gate is handed over when the facts are asked
    // for.
    factsGate = std::make_shared<TestGate>();
    DesktopAi::registerIn(services, preferences, support(), settings());
    DesktopAi &ai = *DesktopAi::current(services);
    int notices = 0;
    // Declared after the counter it changes, so the connection is dropped before the counter goes
    // out of scope.
    const ScopedConnection watching = ai.observe([&] { ++notices; });
    EXPECT_FALSE(ai.model().judged());
    EXPECT_EQ(ai.doorsFor(AiAction::fix), Doors{AiDoor::cloud});
    EXPECT_FALSE(ai.titlesOffered());

    factsGate->open();
    ASSERT_TRUE(waitUntil([&] { return ai.model().judged(); }));
    // At least one, since the number of notices on the way to the judgement is not fixed here.
    EXPECT_GE(notices, 1) << "listeners hear the judgement";
    EXPECT_EQ(ai.doorsFor(AiAction::fix), (Doors{AiDoor::device, AiDoor::cloud}));
    EXPECT_TRUE(ai.titlesOffered());
    EXPECT_FALSE(ai.deviceReadyFor(AiAction::fix)) << "offered, not yet downloaded";
    EXPECT_FALSE(ai.titlesReady());
}

TEST_F(DesktopAiTest, RefusedForMemoryWithoutThePackOnlyTheCloud)
{
    memoryMb = 4096;
    DesktopAi &ai = registered();
    EXPECT_EQ(ai.model().refusal(), DeviceModelRefusal::memory);
    EXPECT_EQ(ai.doorsFor(AiAction::translate), Doors{AiDoor::cloud});
    EXPECT_EQ(ai.doorsFor(AiAction::fix), Doors{AiDoor::cloud});
    EXPECT_TRUE(ai.textToolsOffered()) << "the cloud text engine";
    // Titles don't fall back on the cloud: its door is open here and they are still not offered.
    EXPECT_FALSE(ai.titlesOffered());
}

TEST_F(DesktopAiTest, AnInstalledPackOpensBothDoorsAndTitles)
{
    placePack();
    DesktopAi &ai = registered();
    // An ASSERT inside placePack leaves only that helper, not the test, so this check is what
    // stops the test if the pack did not become usable.
    ASSERT_TRUE(ai.model().ready());
    EXPECT_EQ(ai.doorsFor(AiAction::fix), (Doors{AiDoor::device, AiDoor::cloud}));
    EXPECT_EQ(ai.doorsFor(AiAction::translate), (Doors{AiDoor::device, AiDoor::cloud}));
    EXPECT_TRUE(ai.deviceReadyFor(AiAction::fix));
    EXPECT_TRUE(ai.deviceReadyFor(AiAction::translate));
    EXPECT_TRUE(ai.titlesReady());
}

TEST_F(DesktopAiTest, AnInstalledPackRefusedForMemoryIsOfferedButNotReady)
{
    placePack();
    memoryMb = 4096;
    DesktopAi &ai = registered();
    // The same refusal without the pack leaves only the cloud; it is the installed file that keeps
    // the device door open.
    EXPECT_EQ(ai.doorsFor(AiAction::translate), (Doors{AiDoor::device, AiDoor::cloud}));
    EXPECT_FALSE(ai.deviceReadyFor(AiAction::translate)) << "the where-to-run flow asks again";
    EXPECT_FALSE(ai.deviceReadyFor(AiAction::fix));
    EXPECT_TRUE(ai.titlesOffered());
    EXPECT_FALSE(ai.titlesReady());
}

TEST_F(DesktopAiTest, BothOnDeviceEnginesTakeTurnsOnTheOneModel)
{
    placePack();
    DesktopAi &ai = registered();
    const auto turn = takeTurn(ai);
    ASSERT_TRUE(turn);

    // While another interactive turn holds the model, each engine is busy.
    const auto text = ai.router().textDevice();
    ASSERT_TRUE(text);
    const auto fixing = resultOf(
        text->run(FixText{.language = u"en"_s, .text = u"Helo world."_s, .before = {}, .after = {}}, {}));
    ASSERT_FALSE(fixing.ok());
    // The engine must fail at once instead of queuing: the turn is ended only at the bottom of the
    // test, so a call that waited for it would not come back.
    EXPECT_EQ(fixing.error(), AiFailure(AiFailureKind::busy));
    EXPECT_EQ(ai.router().device(), ai.deviceTranslation());
    const auto translating = resultOf(ai.deviceTranslation()->translate(
        TranslationRequest{.from = u"de"_s,
                           .to = u"en"_s,
                           .original = {{.id = u"b1"_s, .text = u"Hallo Welt."_s}},
                           .existing = {},
                           .ids = {u"b1"_s}},
        {}));
    ASSERT_FALSE(translating.ok());
    EXPECT_EQ(translating.error(), AiFailure(AiFailureKind::busy));
    // Neither refused call may push the holder out or end its turn.
    EXPECT_EQ(ai.modelHolder().current(), turn) << "the test's turn still holds the model";
    turn->end();
}

TEST_F(DesktopAiTest, SwitchingOffUnloadsTheModelAtOnce)
{
    placePack();
    backend->setResponder([](const QString &) { return ScriptedLlmBackend::Script{.pieces = {u"ok"_s}}; });
    DesktopAi &ai = registered();
    const auto turn = takeTurn(ai);
    ASSERT_TRUE(turn);
    const auto answer = resultOf(turn->complete(u"hello"_s, 8));
    ASSERT_TRUE(answer.ok());
    // Ended before switching off, so the model is loaded but idle when the switch comes.
    turn->end();
    ASSERT_TRUE(backend->loaded()) << "kept loaded for the idle time";

    ai.choices().setOff(true);
    EXPECT_FALSE(backend->loaded()) << "no wait for the idle time";
    // Exactly one: nothing unloaded the model earlier, and switching off does not do it twice.
    EXPECT_EQ(backend->unloads(), 1);
}

TEST_F(DesktopAiTest, RemovingThePackUnloadsTheModelAndDeletesItsFile)
{
    placePack();
    DesktopAi &ai = registered();
    // Copied before the removal, since path() is empty afterwards. Dereferencing it relies on the
    // pack being installed.
    const QString file = *ai.model().path();
    const auto turn = takeTurn(ai);
    ASSERT_TRUE(turn);
    turn->end();
    // No prompt was run, so taking a turn is enough to load the model. Without this check, the
    // unloaded state below would prove nothing.
    ASSERT_TRUE(backend->loaded());

    resultOf(ai.model().remove());
    EXPECT_FALSE(backend->loaded());
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(ai.model().path());
    EXPECT_FALSE(ai.deviceReadyFor(AiAction::fix));
}

TEST_F(DesktopAiTest, TheCloudEnginesAskTheOwnerAtEveryRequest)
{
    owners = {u"owner-1"_s, u"owner-2"_s};
    DesktopAi &ai = registered();
    EXPECT_EQ(ownerReads, 0) << "not read while building";
    const auto cloud = ai.router().textCloud();
    ASSERT_TRUE(cloud);
    // Without an assist address nothing is sent, but the request is made.
    resultOf(cloud->run(FixText{.language = u"en"_s, .text = u"Helo."_s, .before = {}, .after = {}}, {}));
    resultOf(cloud->run(FixText{.language = u"en"_s, .text = u"Helo."_s, .before = {}, .after = {}}, {}));
    // Both requests went through the same engine object; an owner remembered from the first one
    // would leave the count at 1.
    EXPECT_EQ(ownerReads, 2);
}

} // namespace
