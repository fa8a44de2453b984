#include "kestrovale/desktop/testing/test_engine.h"
#include "http_stub.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desktop_engine/desktop_foreground_cadence.h"
#include "kestrovale/update/desk_update_gate.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace kestrovale {
namespace {

using testing::HttpStub;
using testing::resultOf;
using testing::waitUntil;

const QByteArray requiredBody = R"({"sharedVars":false,"state":"required","latest":900})";
const QByteArray optionalBody = R"({"sharedVars":false,"state":"optional","latest":900})";

class DeskUpdateGateTest : public ::testing::Test
{
protected:
    DeskUpdateGateTest() { network.setProxy(QNetworkProxy::NoProxy); }

    DateTime now() const { return clock->currentUtc(); }

    std::unique_ptr<DeskUpdateGate> makeGate(
        std::optional<qint64> build = 812,
        std::optional<DeskInstallChannel> channel = DeskInstallChannel::linuxDirect)
    {
        auto client = std::make_shared<DeskUpdateClient>(
            DeskUpdateClientSettings{.address = stub.url(),
                                     .network = &network,
                                     .timers = clock,
                                     .diagnostics = [](const QString &) {}});
        auto gate = std::make_unique<DeskUpdateGate>(
            client, app.engine.preferences(),
            DeskUpdateGateSettings{.language = [] { return u"de"_s; },
                                   .build = [this, build]() -> QCoro::Task<std::optional<DeskUpdateBuild>> {
                                       ++buildReads;
                                       if (!build)
                                           co_return std::nullopt;
                                       co_return DeskUpdateBuild{*build, u"1.4.0"_s};
                                   },
                                   .channel = [channel]() -> QCoro::Task<std::optional<DeskInstallChannel>> {
                                       co_return channel;
                                   },
                                   .wallClock = clock,
                                   .clock = clock});
        notifications = 0;
        connections.emplace_back(gate->observe([this] { ++notifications; }));
        return gate;
    }

    void refresh(DeskUpdateGate &gate, bool force = false) { resultOf(gate.refresh(force)); }
    qsizetype asked() const { return stub.targets().size(); }

    testing::TestEngine app;
    HttpStub stub;
    QNetworkAccessManager network;
    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
    int notifications = 0;
    int buildReads = 0;
    std::vector<ScopedConnection> connections;
};

TEST_F(DeskUpdateGateTest, ACheckIsKeptForTheBuildThatAsked)
{
    stub.answer(200, requiredBody);
    auto gate = makeGate();
    refresh(*gate);
    ASSERT_TRUE(gate->policy());
    EXPECT_EQ(gate->policy()->state, DeskUpdateState::required);
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(stub.targets().first(), "/version?p=linux&b=812&l=de&s=linuxdirect");
    PreferenceStore &prefs = app.engine.preferences();
    EXPECT_EQ(prefs.getInt(u"update.checkedAt.v1"_s), now().millisecondsSinceEpoch());

    // The next run of the same build finds it at once; another build does not.
    auto again = makeGate();
    resultOf(again->restore());
    ASSERT_TRUE(again->policy());
    EXPECT_EQ(*again->policy(), *gate->policy());
    EXPECT_EQ(notifications, 1);
    auto updated = makeGate(813);
    resultOf(updated->restore());
    EXPECT_FALSE(updated->policy());
    EXPECT_EQ(notifications, 0);
    EXPECT_TRUE(updated->restored());
}

TEST_F(DeskUpdateGateTest, WithoutABuildNumberTheGateNeverAsksAndKeepsTryingToRestore)
{
    auto gate = makeGate(std::nullopt);
    refresh(*gate, true);
    refresh(*gate, true);
    EXPECT_FALSE(gate->restored());
    EXPECT_EQ(buildReads, 2);
    EXPECT_EQ(asked(), 0);
    auto noChannel = makeGate(812, std::nullopt);
    refresh(*noChannel, true);
    EXPECT_TRUE(noChannel->restored());
    EXPECT_EQ(asked(), 0);
}

TEST_F(DeskUpdateGateTest, RefreshTiming)
{
    struct Case {
        const char *name;
        QByteArray firstAnswer;      ///< the answer of the check before
        std::chrono::seconds waited; ///< virtual time after it
        bool asksAgain;
    };
    // clang-format off
    const Case cases[] = {
        {"optional, 5 h later",            optionalBody, 5h,      false},
        {"optional, 6 h later",            optionalBody, 6h,      true},
        {"required, 899 s later",          requiredBody, 899s,    false},
        {"required, 900 s later",          requiredBody, 900s,    true},
        {"ok, 1 h later",                  R"({"sharedVars":false})", 1h, false},
    };
    // clang-format on
    for (const Case &row : cases) {
        ASSERT_TRUE(resultOf(app.engine.preferences().remove(u"update.checkedAt.v1"_s)).ok());
        stub.answer(200, row.firstAnswer);
        auto gate = makeGate();
        refresh(*gate);
        const qsizetype before = asked();
        clock->advance(row.waited);
        refresh(*gate);
        EXPECT_EQ(asked() - before, row.asksAgain ? 1 : 0) << row.name;
    }
}

TEST_F(DeskUpdateGateTest, AStoredCheckTimeInTheFutureIsStale)
{
    auto gate = makeGate();
    ASSERT_TRUE(resultOf(app.engine.preferences().setInt(u"update.checkedAt.v1"_s,
                                                         now().millisecondsSinceEpoch() + 3'600'000))
                    .ok());
    refresh(*gate);
    EXPECT_EQ(asked(), 1);
}

TEST_F(DeskUpdateGateTest, AFailedCheckChangesNothingAndWaits900Seconds)
{
    stub.answer(200, optionalBody);
    auto gate = makeGate();
    refresh(*gate);
    const QString stored = *app.engine.preferences().getText(u"update.policy.v1"_s);
    ASSERT_TRUE(resultOf(app.engine.preferences().remove(u"update.checkedAt.v1"_s)).ok());
    clock->advance(900s);
    stub.answer(503, "");
    notifications = 0;
    refresh(*gate);
    EXPECT_EQ(asked(), 2);
    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(gate->policy()->state, DeskUpdateState::optional);
    EXPECT_EQ(app.engine.preferences().getText(u"update.policy.v1"_s), stored);
    EXPECT_FALSE(app.engine.preferences().contains(u"update.checkedAt.v1"_s));
    clock->advance(899s);
    refresh(*gate);
    EXPECT_EQ(asked(), 2);
    clock->advance(1s);
    refresh(*gate);
    EXPECT_EQ(asked(), 3);
}

TEST_F(DeskUpdateGateTest, ACheckInFlightIsNotJoinedNorRepeated)
{
    stub.setSilent(true);
    auto gate = makeGate();
    auto first = gate->refresh(true);
    ASSERT_TRUE(waitUntil([&] { return asked() == 1; }));
    EXPECT_TRUE(gate->inFlight());
    // A forced refresh while the first runs returns at once.
    auto second = gate->refresh(true);
    EXPECT_TRUE(second.isReady());
    clock->advance(DeskUpdateClient::timeLimit);
    resultOf(std::move(first));
    EXPECT_FALSE(gate->inFlight());
    EXPECT_EQ(asked(), 1);
}

TEST_F(DeskUpdateGateTest, PostponingHoldsARequiredUpdateFor600Seconds)
{
    stub.answer(200, optionalBody);
    auto gate = makeGate();
    refresh(*gate);
    gate->postpone();
    EXPECT_FALSE(gate->postponed());

    stub.answer(200, requiredBody);
    refresh(*gate, true);
    notifications = 0;
    gate->postpone();
    EXPECT_EQ(notifications, 1);
    EXPECT_TRUE(gate->postponed());
    EXPECT_EQ(gate->postponementLeft(), std::chrono::microseconds(600s));
    clock->advance(599s);
    EXPECT_TRUE(gate->postponed());
    EXPECT_EQ(gate->postponementLeft(), std::chrono::microseconds(1s));
    clock->advance(1s);
    EXPECT_FALSE(gate->postponed());
    EXPECT_FALSE(gate->postponementLeft());

    // endPostpone ends it at once; a new optional answer too.
    gate->postpone();
    gate->endPostpone();
    EXPECT_FALSE(gate->postponed());
    gate->postpone();
    stub.answer(200, optionalBody);
    refresh(*gate, true);
    EXPECT_FALSE(gate->postponed());
    stub.answer(200, requiredBody);
    refresh(*gate, true);
    EXPECT_FALSE(gate->postponed()) << "a postponement ended by an answer does not come back";
}

TEST_F(DeskUpdateGateTest, SettingTheComputersClockAgesOnlyTheStoredCheck)
{
    stub.answer(200, optionalBody);
    auto gate = makeGate();
    refresh(*gate);
    clock->stepWallClock(7h);
    refresh(*gate);
    EXPECT_EQ(asked(), 1) << "attempts are spaced on the process's own clock";
    clock->advance(900s);
    refresh(*gate);
    EXPECT_EQ(asked(), 2) << "the stored check is seven hours old by the date";

    stub.answer(200, requiredBody);
    refresh(*gate, true);
    gate->postpone();
    clock->stepWallClock(-24h);
    EXPECT_EQ(gate->postponementLeft(), std::chrono::microseconds(600s));
    clock->stepWallClock(48h);
    EXPECT_TRUE(gate->postponed());
    clock->advance(600s);
    EXPECT_FALSE(gate->postponed());
}

TEST_F(DeskUpdateGateTest, TheUpdatePageComesFromThePolicyElseTheChannel)
{
    struct Case {
        DeskInstallChannel channel;
        QByteArray answer;
        QString page;
    };
    // clang-format off
    const Case cases[] = {
        {DeskInstallChannel::winDirect,   optionalBody, u"https://kestrovale.app/download/windows"_s},
        {DeskInstallChannel::msStore,     optionalBody, u"ms-windows-store://pdp/?productid=9NKESTROVALE"_s},
        {DeskInstallChannel::linuxDirect, optionalBody, u"https://kestrovale.app/download/linux"_s},
        {DeskInstallChannel::linuxDirect, R"({"sharedVars":false,"state":"optional","url":"https://get.example.org/k"})",
                                          u"https://get.example.org/k"_s},
    };
    // clang-format on
    for (const Case &row : cases) {
        stub.answer(200, row.answer);
        auto gate = makeGate(812, row.channel);
        refresh(*gate, true);
        EXPECT_EQ(gate->updateUrl(), QUrl(row.page)) << row.page.toStdString();
    }
    // No channel and no stored address: nowhere to send the user.
    ASSERT_TRUE(resultOf(app.engine.preferences().remove(u"update.policy.v1"_s)).ok());
    auto unknown = makeGate(812, std::nullopt);
    resultOf(unknown->restore());
    EXPECT_FALSE(unknown->updateUrl());
}

TEST_F(DeskUpdateGateTest, TheCadenceAsksAndOnlyTheFirstCadenceCounts)
{
    stub.answer(200, optionalBody);
    auto gate = makeGate();
    const auto cadence = std::make_shared<DesktopForegroundCadence>(clock);
    const auto other = std::make_shared<DesktopForegroundCadence>(clock);
    gate->start(cadence);
    gate->start(other);
    cadence->resumed();
    ASSERT_TRUE(waitUntil([&] { return gate->policy().has_value(); }));
    other->resumed();
    testing::drainEvents();
    EXPECT_EQ(asked(), 1);
    gate->dispose();
    EXPECT_FALSE(cadence->isTicking());
}

TEST_F(DeskUpdateGateTest, ACadenceLetGoOfByEveryoneElseStaysUntilTheGateGoes)
{
    auto gate = makeGate();
    auto cadence = std::make_shared<DesktopForegroundCadence>(clock);
    const std::weak_ptr<DesktopForegroundCadence> held = cadence;
    gate->start(cadence);
    // The engine lets go of its services in the reverse order of their
    // registration: the cadence, registered after the gate, first.
    cadence.reset();
    ASSERT_FALSE(held.expired());
    EXPECT_TRUE(held.lock()->isTicking()) << "the gate still listens";
    gate.reset();
    EXPECT_TRUE(held.expired()) << "its listener taken off, the cadence goes with the gate";
}

} // namespace
} // namespace kestrovale
