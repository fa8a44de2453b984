// The lost-leader note, its relay from the main engine to the display
// windows' buses and a window's listener, over a pair of channel ends.
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/session/session_message.h"
#include "kestrovale/windows/lost_leader_relay.h"
#include "kestrovale/windows/window_bus_channel.h"

#include <QMap>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

const QDateTime deadline = QDateTime::fromMSecsSinceEpoch(1'767'000'030'000LL, Qt::LocalTime);

TEST(LostLeaderNoteTest, FramesDecodeAsTheRulesSay)
{
    const struct {
        QByteArray frame;
        std::optional<LostLeaderNote> note;
    } cases[] = {
        {R"({"lostLeader":{"deadlineMs":1767000030000,"from":"Studio Mac"}})",
         LostLeaderNote{deadline, u"Studio Mac"_s}},
        {R"({"lostLeader":{"deadlineMs":null,"from":"Pad"}})", LostLeaderNote{std::nullopt, u"Pad"_s}},
        {R"({"lostLeader":{"deadlineMs":"soon","from":7}})", LostLeaderNote{std::nullopt, u""_s}},
        {R"({"lostLeader":{"deadlineMs":12.5}})", LostLeaderNote{std::nullopt, u""_s}},
        {R"({"lostLeader":{}})", LostLeaderNote{}},
        {R"({"lostLeader":{"deadlineMs":1e300}})", std::nullopt},
        {R"({"lostLeader":"x"})", std::nullopt},
        {R"(["lostLeader"])", std::nullopt},
        {R"({"t":"snap","rev":1})", std::nullopt},
        {"{\"lostLeader\":{\"from\":\"\xff\"}}", std::nullopt},
        {"not json", std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LostLeaderNote::decode(c.frame), c.note) << c.frame.toStdString();
}

TEST(LostLeaderNoteTest, ANoteComesBackAsItWent)
{
    for (const LostLeaderNote &note : {LostLeaderNote{deadline, u"Studio Mac"_s}, LostLeaderNote{}}) {
        EXPECT_EQ(LostLeaderNote::decode(note.encode()), note);
    }
    EXPECT_EQ(LostLeaderNote{}.encode(), R"({"lostLeader":{"deadlineMs":null,"from":""}})");
}

/// The main engine's end and, for each window, what reached its bus.
struct Buses {
    std::pair<std::shared_ptr<ChannelEndpoint>, std::shared_ptr<ChannelEndpoint>> ends
        = ChannelEndpoint::makePair();
    QMap<QString, QList<QByteArray>> frames;
    int received = 0;

    void listen(const QString &id)
    {
        ends.second->setMessageHandler(windowBusChannel(id),
                                       [this, id](const QByteArray &frame, ChannelEndpoint::Reply reply) {
                                           frames[id].append(frame);
                                           ++received;
                                           reply(QByteArray());
                                       });
    }
};

TEST(LostLeaderRelayTest, AChangedNoteGoesToEveryWindowAndAnUnchangedOneOnlyToNewcomers)
{
    Buses buses;
    for (const QString &id : {u"w1"_s, u"w2"_s, u"w3"_s})
        buses.listen(id);
    std::optional<QDateTime> lost;
    QStringList windows{u"w1"_s};
    LostLeaderRelay relay({.endpoint = buses.ends.first,
                           .lostCastDeadline = [&] { return lost; },
                           .castSourceName = [] { return std::optional<QString>(u"Studio Mac"_s); },
                           .displayWindowIds = [&] { return windows; }},
                          nullptr);
    ASSERT_TRUE(kestrovale::testing::waitUntil([&] { return buses.received == 1; }));
    EXPECT_EQ(LostLeaderNote::decode(buses.frames[u"w1"_s].value(0)),
              (LostLeaderNote{std::nullopt, u"Studio Mac"_s}));

    windows = {u"w1"_s, u"w2"_s};
    relay.run();
    ASSERT_TRUE(kestrovale::testing::waitUntil([&] { return buses.received == 2; }));
    EXPECT_EQ(buses.frames[u"w1"_s].size(), 1) << "the note did not change";
    EXPECT_EQ(buses.frames[u"w2"_s].size(), 1) << "w2 joined since";

    lost = deadline;
    windows = {u"w1"_s, u"w2"_s, u"w3"_s};
    relay.run();
    ASSERT_TRUE(kestrovale::testing::waitUntil([&] { return buses.received == 5; }));
    for (const QString &id : {u"w1"_s, u"w2"_s, u"w3"_s})
        EXPECT_EQ(LostLeaderNote::decode(buses.frames[id].last()),
                  (LostLeaderNote{deadline, u"Studio Mac"_s}));
    kestrovale::testing::drainEvents();
}

TEST(LostLeaderListenerTest, ANoteWithADeadlineShowsAndOneWithoutHides)
{
    auto [mainEnd, windowEnd] = ChannelEndpoint::makePair();
    LostLeaderListener listener(windowEnd, u"w1"_s);
    int told = 0;
    const ScopedConnection watch = listener.observe([&] { ++told; });
    const auto send = [&](QByteArray frame) {
        const int before = told;
        auto sending = mainEnd->send(windowBusChannel(u"w1"_s), std::move(frame));
        bool answered = false;
        auto waiting = [](QCoro::Task<std::optional<QByteArray>> task, bool &flag) -> QCoro::Task<void> {
            const auto answer = co_await task;
            EXPECT_EQ(answer, QByteArray()) << "every frame is answered empty";
            flag = true;
        }(std::move(sending), answered);
        EXPECT_TRUE(kestrovale::testing::waitUntil([&] { return answered; }));
        return told - before;
    };
    EXPECT_EQ(send(LostLeaderNote{deadline, u"Studio Mac"_s}.encode()), 1);
    EXPECT_EQ(listener.value(), (LostLeaderNote{deadline, u"Studio Mac"_s}));
    EXPECT_EQ(send("garbage"), 0);
    EXPECT_EQ(send(SessionCodec::encode(SessionBye{.reason = u"x"_s}).toUtf8()), 0);
    EXPECT_TRUE(listener.value().has_value());
    EXPECT_EQ(send(LostLeaderNote{std::nullopt, u"Studio Mac"_s}.encode()), 1);
    EXPECT_EQ(listener.value(), std::nullopt);

    listener.dispose();
    EXPECT_FALSE(windowEnd->hasHandler(windowBusChannel(u"w1"_s)));
}

TEST(WindowBusChannelTest, SessionMessagesCrossAndOtherFramesAreDropped)
{
    auto [mainEnd, windowEnd] = ChannelEndpoint::makePair();
    WindowBusChannel window(windowEnd, u"w7"_s);
    QList<SessionMessage> got;
    window.setOnFrame([&](const SessionMessage &message) { got.append(message); });
    WindowBusChannel main(mainEnd, u"w7"_s);
    main.send(SessionBye{.reason = u"first"_s});
    const auto noteSent = mainEnd->send(windowBusChannel(u"w7"_s), LostLeaderNote{}.encode());
    main.send(SessionBye{.reason = u"second"_s});
    ASSERT_TRUE(kestrovale::testing::waitUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(std::get<SessionBye>(got[1]).reason, u"second"_s);

    window.close();
    EXPECT_FALSE(windowEnd->hasHandler(u"kestrovale/windowbus/w7"_s));
    main.close();
    main.send(SessionBye{.reason = u"after"_s});
    kestrovale::testing::drainEvents();
    EXPECT_EQ(got.size(), 2);
}

} // namespace
