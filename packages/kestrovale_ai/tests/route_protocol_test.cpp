/*
 * Checks how the router picks an engine for a text task or a translation, asks for consent and
 * falls back from the cloud to this computer. The way of a request says which door it came through
 * and whether the device may step in; the router weighs it with the availability of the engines
 * and with a time during which the cloud is out. Fake engines record the requests they get, so a
 * test can show that an engine saw nothing. The routed answer tells either why the request was
 * skipped or the result and the engine it came from.
 */
#include "router_fixture.h"

#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/engine/testing/fake_host.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kestrovale {
using namespace Qt::StringLiterals;
namespace {

using testing::resultOf;
using testing::RouterFixture;
using testing::ScriptedAsk;
using testing::TestGate;

const TextTask fix = FixText{.language = u"de"_s, .text = u"Das ist ein Fehlr."_s};

const TranslationRequest request{.from = u"en"_s,
                                 .to = u"de"_s,
                                 .original = {{u"b0001"_s, u"Good morning."_s},
                                              {u"b0002"_s, u"Good night."_s}},
                                 .ids = {u"b0001"_s, u"b0002"_s}};

const QString deviceId = AiEngines::deviceModel.toString();
const QString cloudId = AiEngines::cloudAssist.toString();

struct ChoiceRow {
    std::string name;
    AiWay way;
    bool cloudOut;
    bool deviceAvailable;
    bool cloudAvailable;
    /// The engine that runs the request; none when it does not start.
    std::optional<QString> engine;
};

class EngineChoice : public ::testing::TestWithParam<ChoiceRow>, public RouterFixture
{
protected:
    void SetUp() override
    {
        const ChoiceRow &row = GetParam();
        // Consent is given beforehand for both kinds, so only the door, the availability and the
        // cloud-out time decide. Availability is set on the text and translation engines alike,
        // since both tests below use the same rows.
        consent->allow(false);
        textConsent->allow(false);
        if (row.cloudOut)
            markCloudOut();
        textDevice->setAvailable(row.deviceAvailable);
        device->setAvailable(row.deviceAvailable);
        textCloud->setAvailable(row.cloudAvailable);
        cloud->setAvailable(row.cloudAvailable);
    }
};

TEST_P(EngineChoice, OfATextTaskFollowsTheDoorAndTheCloudOutTime)
{
    const ChoiceRow &row = GetParam();
    // The default ScriptedAsk dismisses the question, so a router that asked here would skip the
    // request and fail the row.
    const AiRouted<QString> routed = resultOf(router.runText(row.way, fix, ScriptedAsk().ask(), {}));
    if (!row.engine) {
        EXPECT_EQ(routed.skipped, AiSkip::noEngine);
        EXPECT_TRUE(textDevice->tasks().isEmpty());
        EXPECT_TRUE(textCloud->tasks().isEmpty());
        return;
    }
    ASSERT_TRUE(routed.result);
    EXPECT_EQ(routed.engineId, *row.engine);
    EXPECT_EQ(routed.cloud, *row.engine == cloudId);
    EXPECT_EQ(**routed.result, *row.engine + u" wrote: de");
}

TEST_P(EngineChoice, OfATranslationFollowsTheSameRule)
{
    const ChoiceRow &row = GetParam();
    const AiRouted<TranslationMap> routed = resultOf(router.runTranslation(row.way, request,
                                                                           ScriptedAsk().ask(), {}));
    if (!row.engine) {
        EXPECT_EQ(routed.skipped, AiSkip::noEngine);
        EXPECT_TRUE(device->requests().isEmpty());
        EXPECT_TRUE(cloud->requests().isEmpty());
        return;
    }
    ASSERT_TRUE(routed.result);
    EXPECT_EQ(routed.engineId, *row.engine);
    EXPECT_EQ((*routed.result)->size(), 2);
}

// The second value is the leave to run here when the cloud can't serve; the device door runs here
// without it.
constexpr AiWay deviceDoor{AiDoor::device, false};
constexpr AiWay cloudOnly{AiDoor::cloud, false};
constexpr AiWay cloudOrDevice{AiDoor::cloud, true};

// The cloud-out time moves a request only if the device may step in and has an engine; otherwise
// it goes to the cloud all the same. A cloud engine that isn't available is another matter: the
// last row doesn't start, although the device is ready and the way would allow it.
INSTANTIATE_TEST_SUITE_P(
    Ai, EngineChoice,
    ::testing::Values(
        ChoiceRow{"device_door", deviceDoor, false, true, true, deviceId},
        ChoiceRow{"device_door_while_the_cloud_is_out", deviceDoor, true, true, true, deviceId},
        ChoiceRow{"device_door_without_an_engine_here", deviceDoor, false, false, true, std::nullopt},
        ChoiceRow{"cloud_door", cloudOnly, false, true, true, cloudId},
        ChoiceRow{"cloud_door_while_the_cloud_is_out", cloudOnly, true, true, true, cloudId},
        ChoiceRow{"cloud_or_device", cloudOrDevice, false, true, true, cloudId},
        ChoiceRow{"cloud_or_device_while_the_cloud_is_out", cloudOrDevice, true, true, true, deviceId},
        ChoiceRow{"cloud_or_device_out_without_an_engine_here", cloudOrDevice, true, false, true, cloudId},
        ChoiceRow{"cloud_door_without_a_cloud_engine", cloudOrDevice, false, true, false, std::nullopt}),
    testing::RowName());

class RouteProtocol : public ::testing::Test, public RouterFixture
{};

TEST_F(RouteProtocol, TheConsentQuestionIsAnsweredBeforeTheCloudSeesTheText)
{
    TestGate answered;
    ScriptedAsk user{.answer = AiConsentAnswer{true, false}, .gate = &answered};
    // The call comes back with the question still open: it was put once, and neither engine has
    // the text until the gate opens.
    auto running = router.runText(cloudOrDevice, fix, user.ask(), {});
    EXPECT_EQ(user.asked, 1);
    EXPECT_TRUE(textCloud->tasks().isEmpty());
    EXPECT_TRUE(textDevice->tasks().isEmpty());

    answered.open();
    const AiRouted<QString> routed = resultOf(std::move(running));
    EXPECT_EQ(textCloud->tasks(), QList<TextTask>{fix});
    EXPECT_EQ(routed.engineId, cloudId);
}

TEST_F(RouteProtocol, ADismissedQuestionStartsNothing)
{
    // With no answer set, the question counts as dismissed, and leave to use the device doesn't
    // turn that into a run here.
    ScriptedAsk user;
    const AiRouted<QString> routed = resultOf(router.runText(cloudOrDevice, fix, user.ask(), {}));
    EXPECT_EQ(routed.skipped, AiSkip::notAllowed);
    EXPECT_FALSE(routed.result);
    EXPECT_TRUE(textCloud->tasks().isEmpty());
    EXPECT_TRUE(textDevice->tasks().isEmpty());

    const AiRouted<TranslationMap> translated = resultOf(router.runTranslation(cloudOrDevice, request,
                                                                               user.ask(), {}));
    EXPECT_EQ(translated.skipped, AiSkip::notAllowed);
    EXPECT_TRUE(cloud->requests().isEmpty());
    EXPECT_TRUE(device->requests().isEmpty());
}

struct SwitchRow {
    std::string name;
    AiFailure cloudFailure;
    AiWay way;
    bool switches;
};

class CloudFailure : public ::testing::TestWithParam<SwitchRow>, public RouterFixture
{
protected:
    void SetUp() override
    {
        consent->allow(false);
        textConsent->allow(false);
    }
};

TEST_P(CloudFailure, SwitchesToThisComputerOnlyWhenTheCloudCannotServe)
{
    const SwitchRow &row = GetParam();
    textCloud->answer(row.cloudFailure);
    const AiRouted<QString> routed = resultOf(router.runText(row.way, fix, {}, {}));
    ASSERT_TRUE(routed.result);
    // The cloud is tried once in each case; what differs is whether the device gets the same task
    // after the failure.
    EXPECT_EQ(textCloud->tasks().size(), 1);
    if (row.switches) {
        EXPECT_EQ(textDevice->tasks(), QList<TextTask>{fix});
        EXPECT_EQ(routed.engineId, deviceId);
        EXPECT_FALSE(routed.cloud);
        EXPECT_TRUE(routed.result->ok());
    } else {
        EXPECT_TRUE(textDevice->tasks().isEmpty());
        EXPECT_EQ(routed.engineId, cloudId);
        EXPECT_TRUE(routed.cloud);
        EXPECT_EQ(routed.result->error(), row.cloudFailure);
    }
}

TEST_P(CloudFailure, SwitchesATranslationTheSameWay)
{
    const SwitchRow &row = GetParam();
    cloud->answer(row.cloudFailure);
    const AiRouted<TranslationMap> routed = resultOf(router.runTranslation(row.way, request, {}, {}));
    ASSERT_TRUE(routed.result);
    if (row.switches) {
        EXPECT_EQ(device->requests(), QList<TranslationRequest>{request});
        EXPECT_EQ(routed.engineId, deviceId);
    } else {
        EXPECT_TRUE(device->requests().isEmpty());
        EXPECT_EQ(routed.result->error(), row.cloudFailure);
    }
}

// Only being offline or at the limit leads to a switch, and only with leave to do so. Busy,
// failed, too long and cancelled reach the caller unchanged, as the offline failure does when the
// way is cloud only.
INSTANTIATE_TEST_SUITE_P(
    Ai, CloudFailure,
    ::testing::Values(SwitchRow{"offline", AiFailureKind::offline, cloudOrDevice, true},
                      SwitchRow{"limit", AiFailure::limitUntil(std::nullopt), cloudOrDevice, true},
                      SwitchRow{"busy", AiFailureKind::busy, cloudOrDevice, false},
                      SwitchRow{"failed", AiFailureKind::failed, cloudOrDevice, false},
                      SwitchRow{"too_long", AiTooLong{TooLongPart::before, 1500}, cloudOrDevice, false},
                      SwitchRow{"cancelled", AiCancelled{}, cloudOrDevice, false},
                      SwitchRow{"offline_without_leave_to_switch", AiFailureKind::offline, cloudOnly, false}),
    testing::RowName());

TEST_F(RouteProtocol, AUsedUpAllowanceSendsLaterRequestsStraightHere)
{
    textConsent->allow(false);
    textCloud->answer(AiFailure::limitUntil(std::nullopt));
    // Sent with no leave to switch, so it fails in the cloud and leaves only the cloud-out mark
    // behind. The limit is given without an end time and still counts.
    resultOf(router.runText(cloudOnly, fix, {}, {}));
    EXPECT_TRUE(router.cloudOut());

    const AiRouted<QString> next = resultOf(router.runText(cloudOrDevice, fix, {}, {}));
    EXPECT_EQ(next.engineId, deviceId);
    // Still the one task from the first request: the second didn't try the cloud.
    EXPECT_EQ(textCloud->tasks().size(), 1);

    // The time is shared: a translation that may run here goes here too,
    // without a question.
    ScriptedAsk user;
    // Translations have no consent here and the user would dismiss a question, so this also shows
    // that a run on this computer needs none.
    const AiRouted<TranslationMap> translated = resultOf(router.runTranslation(cloudOrDevice, request,
                                                                               user.ask(), {}));
    EXPECT_EQ(translated.engineId, deviceId);
    EXPECT_EQ(user.asked, 0);
    EXPECT_TRUE(cloud->requests().isEmpty());
}

TEST_F(RouteProtocol, TheTextFallBackMustStillBeAvailableAfterTheCloudFailed)
{
    textConsent->allow(false);
    TestGate cloudAnswers;
    // Holds the cloud's answer so that the device can become unavailable after the request has
    // begun. Availability is looked at again once the cloud has failed; with no engine left here,
    // the cloud's failure is the result.
    textCloud->holdAt(&cloudAnswers);
    textCloud->answer(AiFailure(AiFailureKind::offline));
    auto running = router.runText(cloudOrDevice, fix, {}, {});
    textDevice->setAvailable(false);
    cloudAnswers.open();
    const AiRouted<QString> routed = resultOf(std::move(running));
    EXPECT_TRUE(textDevice->tasks().isEmpty());
    EXPECT_EQ(routed.result->error(), AiFailure(AiFailureKind::offline));
}

TEST_F(RouteProtocol, TheFallBackRunsWithoutAskingAndWithTheSameListener)
{
    ScriptedAsk user{.answer = AiConsentAnswer{true, false}};
    textCloud->answer(AiFailure(AiFailureKind::offline));
    textDevice->setPartials({u"Das"_s, u"Das ist"_s});
    QStringList heard;
    const AiRouted<QString> routed = resultOf(
        router.runText(cloudOrDevice, fix, user.ask(), [&](const QString &text) { heard.append(text); }));
    // One question, for the cloud; the switch adds no second one. The partial texts come from the
    // device engine but reach the listener given with the request.
    EXPECT_EQ(user.asked, 1);
    EXPECT_EQ(heard, (QStringList{u"Das"_s, u"Das ist"_s}));
    EXPECT_EQ(routed.engineId, deviceId);
}

TEST_F(RouteProtocol, ATranslationHoldsOnlyAskedBlocksThatAreNotBlank)
{
    consent->allow(false);
    cloud->answer(TranslationMap{{u"b0001"_s, u"Guten Morgen."_s},
                                 {u"b0002"_s, u" \n "_s},
                                 {u"b0009"_s, u"Nicht gefragt."_s}});
    const AiRouted<TranslationMap> routed = resultOf(router.runTranslation(cloudOnly, request, {}, {}));
    // Of three blocks one is left: b0002 is white space only and b0009 was not in the request's
    // ids.
    EXPECT_EQ(**routed.result, (TranslationMap{{u"b0001"_s, u"Guten Morgen."_s}}));
}

TEST_F(RouteProtocol, AnEmptyAnswerIsNoText)
{
    // The engine reports success with an empty string; the router turns it into a failure, so an
    // empty text never looks like a written one.
    textDevice->answer(QString());
    const AiRouted<QString> routed = resultOf(router.runText(deviceDoor, fix, {}, {}));
    EXPECT_EQ(routed.result->error(), AiFailure(AiUnwritten{}));
}

class ThrowingTextEngine final : public TextEngine
{
public:
    QString id() const override { return u"device:throws"_s; }
    bool isCloud() const override { return false; }
    bool available() const override { return true; }
    QCoro::Task<AiResult<QString>> run(TextTask, TextPartial) override
    {
        // The co_return below is not reached, but it makes this function a coroutine: the
        // exception is kept in the task and comes out when the task is awaited, not from the call
        // itself.
        throw std::runtime_error("the model broke");
        co_return AiResult<QString>(QString());
    }
    void cancel() override {}
};

TEST(RouteProtocolEdges, AnEngineThatThrowsFailsTheRequest)
{
    testing::MemoryAiPreferences preferences;
    // No consent is given and none is needed, as the only engine runs on this computer and the
    // request uses the device door.
    AiRouter router({.consent = std::make_shared<AiConsent>(u"k"_s, preferences.access()),
                     .textEngines = {std::make_shared<ThrowingTextEngine>()}});
    const AiRouted<QString> routed = resultOf(router.runText(deviceDoor, fix, {}, {}));
    ASSERT_TRUE(routed.result);
    EXPECT_EQ(routed.result->error(), AiFailure(AiFailureKind::failed));
}

TEST(RouteProtocolEdges, NoAskAtAllIsNoConsent)
{
    RouterFixture fixture;
    // The fixture starts without consent, and an empty ask is taken as a no.
    const AiRouted<QString> routed = resultOf(fixture.router.runText(cloudOnly, fix, {}, {}));
    EXPECT_EQ(routed.skipped, AiSkip::notAllowed);
    EXPECT_TRUE(fixture.textCloud->tasks().isEmpty());
}

} // namespace
} // namespace kestrovale
