#include "http_stub.h"
#include "kestrovale/core/testing/closed_local_port.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/update/desk_update_client.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace kestrovale {
namespace {

using testing::HttpStub;

/// A check running on its own, with its answer once it ends.
struct RunningCheck {
    bool done = false;
    std::optional<DeskUpdatePolicy> answer;
};

QCoro::Task<void> keep(QCoro::Task<std::optional<DeskUpdatePolicy>> task, std::shared_ptr<RunningCheck> into)
{
    try {
        into->answer = co_await task;
    } catch (const std::exception &e) {
        ADD_FAILURE() << "check threw " << e.what();
    }
    into->done = true;
}

class DeskUpdateClientTest : public ::testing::Test
{
protected:
    DeskUpdateClientTest()
    {
        // The stub is on loopback: no proxy of the environment may stand between.
        network.setProxy(QNetworkProxy::NoProxy);
    }

    DeskUpdateClient clientAt(std::optional<QUrl> address)
    {
        return DeskUpdateClient({.address = std::move(address),
                                 .network = &network,
                                 .timers = clock,
                                 .diagnostics = [this](const QString &line) { lines.append(line); },
                                 .platform = u"linux"_s});
    }

    std::shared_ptr<RunningCheck> start(DeskUpdateClient &client, qint64 build = 812)
    {
        auto running = std::make_shared<RunningCheck>();
        tasks.push_back(keep(client.check(build, u"linuxdirect"_s, u"pt"_s), running));
        return running;
    }

    std::optional<DeskUpdatePolicy> checkNow(DeskUpdateClient &client)
    {
        const auto running = start(client);
        EXPECT_TRUE(testing::waitUntil([&] { return running->done; }));
        return running->answer;
    }

    HttpStub stub;
    QNetworkAccessManager network;
    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
    QStringList lines;
    std::vector<QCoro::Task<void>> tasks;
};

TEST_F(DeskUpdateClientTest, AsksForTheBuildAndReadsThePolicy)
{
    stub.answer(200,
                R"({"sharedVars":false,"state":"required","min":"800","latest":830,)"
                R"("url":"https://get.example.org/x","message":"Time to update"})");
    DeskUpdateClient client = clientAt(stub.url(u"/version?stale=1"_s));
    const auto answer = checkNow(client);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->state, DeskUpdateState::required);
    EXPECT_EQ(answer->forBuild, 812);
    EXPECT_EQ(answer->min, 800);
    EXPECT_EQ(answer->latest, 830);
    EXPECT_EQ(answer->url, QUrl(u"https://get.example.org/x"_s));
    EXPECT_EQ(answer->message, u"Time to update"_s);
    // The address's own query is replaced by the four parameters, in order.
    ASSERT_EQ(stub.targets().size(), 1);
    EXPECT_EQ(stub.targets().first(), "/version?p=linux&b=812&l=pt&s=linuxdirect");
}

TEST_F(DeskUpdateClientTest, QueryValuesAreEncoded)
{
    DeskUpdateClient client = clientAt(stub.url());
    const QUrl url = client.requestUrl(5, u"a&b=c"_s, u"zh Hans"_s);
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(u"s"_s, QUrl::FullyDecoded), u"a&b=c"_s);
    EXPECT_EQ(query.queryItemValue(u"l"_s, QUrl::FullyDecoded), u"zh Hans"_s);
    EXPECT_EQ(query.queryItems().size(), 4);
}

TEST_F(DeskUpdateClientTest, UnreadableAnswersAndErrorStatusesGiveNothing)
{
    struct Case {
        int status;
        QByteArray body;
    };
    const Case cases[] = {
        {200, "not json"},
        {200, "[1,2,3]"},
        {200, "\"required\""},
        {200, ""},
        {500, R"({"sharedVars":false,"state":"required"})"},
        {404, R"({"sharedVars":false,"state":"required"})"},
        {204, ""},
    };
    DeskUpdateClient client = clientAt(stub.url());
    for (const Case &row : cases) {
        stub.answer(row.status, row.body);
        EXPECT_FALSE(checkNow(client)) << row.status << " " << row.body.toStdString();
    }
    EXPECT_EQ(stub.targets().size(), std::size(cases));
}

TEST_F(DeskUpdateClientTest, AServiceThatNeverAnswersTimesOutAfterSixSeconds)
{
    stub.setSilent(true);
    DeskUpdateClient client = clientAt(stub.url());
    const auto running = start(client);
    ASSERT_TRUE(testing::waitUntil([&] { return stub.targets().size() == 1; }));
    clock->advance(5999ms);
    testing::drainEvents();
    EXPECT_FALSE(running->done);
    clock->advance(1ms);
    ASSERT_TRUE(testing::waitUntil([&] { return running->done; }));
    EXPECT_FALSE(running->answer);
    EXPECT_EQ(lines, QStringList{u"[update] no answer: timed out after 6 s"_s});
    EXPECT_EQ(clock->pendingTimerCount(), 0);
}

TEST_F(DeskUpdateClientTest, NoConnectionIsWrittenDownAndGivesNothing)
{
    const testing::ClosedLocalPort closed;
    DeskUpdateClient client = clientAt(QUrl(u"http://127.0.0.1:%1/version"_s.arg(closed.port())));
    EXPECT_FALSE(checkNow(client));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().startsWith(u"[update] no answer: "_s)) << lines.first().toStdString();
    EXPECT_EQ(clock->pendingTimerCount(), 0);
}

TEST_F(DeskUpdateClientTest, WithoutAnAddressNothingIsAsked)
{
    DeskUpdateClient client = clientAt(std::nullopt);
    EXPECT_FALSE(checkNow(client));
    EXPECT_TRUE(stub.targets().isEmpty());
    EXPECT_TRUE(lines.isEmpty());
}

} // namespace
} // namespace kestrovale
