// The services of a joined show across its connection's drops and ends,
// wired to a member session the test plays, in virtual time.
#include "kestrovale/connectivity/joined_host_media.h"
#include "kestrovale/connectivity/proxy_pulls.h"
#include "kestrovale/session/services/proxy_transfer_receiver.h"

#include <QTemporaryDir>
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// A joined session whose state the test sets and whose sends it reads.
class PlayedMemberSession final : public MemberSession
{
public:
    // Connected from the start, so a linked JoinedHostMedia built on this session subscribes at
    // once, before any state change is played.
    SessionConnectionState state = SessionConnectionState::connected;
    QList<SessionMessage> sent;

    SessionConnectionState connectionState() const override { return state; }
    QString leaderName() const override { return u"Studio Desk"_s; }
    std::optional<SessionScriptMessage> lastScript() const override { return std::nullopt; }
    std::optional<SessionSnapshot> lastSnapshot() const override { return std::nullopt; }
    // Sends are only recorded and nothing answers them, so an ask stays open until the test plays
    // the reply through hear() or cuts the connection.
    void sendMedia(const SessionMessage &message) override { sent.append(message); }

    // The state is set before the signal goes out, so a listener that calls connectionState() from
    // its slot reads the new value. Nothing compares the two states, so becoming what the session
    // already is emits again.
    void become(SessionConnectionState next)
    {
        state = next;
        Q_EMIT connectionChanged(next);
    }
    void hear(const SessionMessage &message) { Q_EMIT messageReceived(message); }
    // Counts over everything sent since the list was last cleared, across drops and new
    // connections. A test therefore compares running totals, or clears the list between passes.
    template <typename T>
    int sentOf() const
    {
        return int(std::count_if(sent.cbegin(), sent.cend(), [](const SessionMessage &message) {
            return std::holds_alternative<T>(message);
        }));
    }
};

class JoinedHostMediaTest : public TestFixture
{
protected:
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    PlayedMemberSession session;
    int libraryChanges = 0;

    // The media works on the fixture's session and its callback captures the fixture, so the
    // returned object must not outlive the test body that holds it.
    std::unique_ptr<JoinedHostMedia> make(bool linked)
    {
        return std::make_unique<JoinedHostMedia>(
            session,
            JoinedHostMediaSettings{.mediaKind = MediaTransportKind::lanDirect,
                                    .linked = linked,
                                    .timers = clock,
                                    .libraryChanged = [this] { ++libraryChanges; }});
    }
    static SessionMediaItem item()
    {
        return {.id = u"talk"_s, .name = u"Talk"_s, .size = 10, .kind = u"script"_s};
    }
};

// One media object is taken through a whole life: subscribe, drop, reconnect, close. The order
// matters, since each count builds on the step before it.
TEST_F(JoinedHostMediaTest, ADropFailsTheTransfersAndANewConnectionAsksForTheLibraryAgain)
{
    auto media = make(true);
    EXPECT_EQ(session.sentOf<LibrarySubscribe>(), 1);
    QList<MediaTransferEvent> events;
    // No chunk is ever played for this fetch, so it is still open when the connection drops and
    // the failure is the only event it can report.
    media->receiver().fetch(item(), std::make_shared<ByteAccumulatorSink>(),
                            [&](const MediaTransferEvent &event) { events.append(event); });
    session.hear(LibrarySnapshot{.entries = {LibraryEntry{.id = u"intro"_s, .rev = 1, .json = u"{}"_s}}});
    EXPECT_EQ(libraryChanges, 1);

    session.become(SessionConnectionState::disconnected);
    // An assertion rather than an expectation, because front() on an empty list is undefined.
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.front(), MediaTransferEvent(MediaTransferFailed{u"connection lost"_s}));
    EXPECT_EQ(media->library().size(), 1) << "the mirror keeps what it had while the host is away";

    // Connecting alone must not send a subscribe: the total stays at 1 here and reaches 2 only
    // once the session is connected again.
    session.become(SessionConnectionState::connecting);
    EXPECT_EQ(session.sentOf<LibrarySubscribe>(), 1);
    session.become(SessionConnectionState::connected);
    EXPECT_EQ(session.sentOf<LibrarySubscribe>(), 2);
    // The new connection's receiver takes new asks.
    const int fetchesBefore = session.sentOf<MediaFetchRequest>();
    // The receiver is asked for again instead of being kept from before the drop. The count is
    // compared with the one taken just before, since the first fetch is still in the sent list.
    media->receiver().fetch(item(), std::make_shared<ByteAccumulatorSink>(),
                            [](const MediaTransferEvent &) {});
    EXPECT_EQ(session.sentOf<MediaFetchRequest>(), fetchesBefore + 1);

    media->close();
    EXPECT_EQ(session.sentOf<LibraryUnsubscribe>(), 1);
    // The mirror still held "intro" after the drop, so this removal would raise the count to 2 if
    // the media were still listening.
    session.hear(LibraryScriptRemoved{.id = u"intro"_s});
    EXPECT_EQ(libraryChanges, 1) << "nothing is heard after the close";
}

// Each case holds two pulls at different stages, one still waiting for its proxy and one already
// fetching it, and then cuts the host off in its own way. Both pulls must end with the same single
// failure.
TEST_F(JoinedHostMediaTest, ADropOrACloseFailsEveryProxyPullOverTheHost)
{
    struct Case {
        const char *name;
        std::function<void(PlayedMemberSession &session, JoinedHostMedia &media)> cut;
    };
    const std::vector<Case> cases = {
        {"the connection drops",
         [](PlayedMemberSession &played, JoinedHostMedia &) {
             played.become(SessionConnectionState::disconnected);
         }},
        {"this computer leaves the host",
         [](PlayedMemberSession &, JoinedHostMedia &media) { media.close(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves the shared session disconnected, so each pass puts it back before
        // building its media on it.
        session.become(SessionConnectionState::connected);
        // Declared before the pulls and so destroyed after them: pathTo captures this variable by
        // reference and hands out pointers to the receivers behind it.
        auto media = make(true);
        QTemporaryDir cache;
        ProxyPulls pulls(ProxyPullsSettings{
            .cacheFolder = cache.path(),
            .pathTo = [&media](const QString &) -> std::optional<MediaPath> {
                return MediaPath{.receiver = &media->receiver(),
                                 .proxyReceiver = &media->proxyReceiver(),
                                 .mediaKind = media->mediaKind()};
            },
            .timers = clock,
        });
        const SessionMediaItem clip{.id = u"IMG_7.MOV"_s,
                                    .name = u"IMG_7.MOV"_s,
                                    .size = 9000,
                                    .kind = u"video"_s};
        QList<ProxyPullProgress> encoding, transferring;
        // This request is never answered, so the pull is still waiting for its proxy when the cut
        // comes.
        pulls.ensureProxy(u"host"_s, clip, [&](const ProxyPullProgress &event) { encoding.append(event); });
        pulls.ensureProxy(u"host"_s,
                          {.id = u"IMG_8.MOV"_s, .name = u"IMG_8.MOV"_s, .size = 9000, .kind = u"video"_s},
                          [&](const ProxyPullProgress &event) { transferring.append(event); });
        // The host's answers reach the proxy receiver through the session.
        QString second;
        // The request id is made on the asking side, so the test has to look it up by clip id
        // before it can play the matching answer.
        for (const SessionMessage &message : std::as_const(session.sent))
            if (const auto *asked = std::get_if<ProxyRequest>(&message); asked && asked->id == u"IMG_8.MOV"_s)
                second = asked->req;
        // The ready message moves only the second pull on to its fetch, which is why exactly one
        // media fetch has been sent by now. It announces 4000 bytes for the proxy, not the clip's
        // 9000.
        session.hear(ProxyReadyMessage{second, u"IMG_8-proxy.mp4"_s, 4000, false});
        ASSERT_EQ(session.sentOf<MediaFetchRequest>(), 1);

        c.cut(session, *media);
        // Compared with the whole event list, so a repeated failure or a stray progress event
        // would also fail the test.
        const QList<ProxyPullProgress> lost{ProxyPullFailed{u"connection lost"_s}};
        EXPECT_EQ(encoding, lost);
        EXPECT_EQ(transferring, lost);
        // The next pass expects a single fetch and searches the list for its own request id, so
        // the messages of this pass have to go.
        session.sent.clear();
    }
}

TEST_F(JoinedHostMediaTest, AHostThatIsNotLinkedIsNeitherAskedNorMirrored)
{
    auto media = make(false);
    // The snapshot arrives although nobody subscribed, and it must neither fill the mirror nor
    // call libraryChanged.
    session.hear(LibrarySnapshot{.entries = {LibraryEntry{.id = u"intro"_s, .rev = 1, .json = u"{}"_s}}});
    session.become(SessionConnectionState::disconnected);
    session.become(SessionConnectionState::connected);
    // With no subscription made, even after the reconnect, the close has nothing to take back and
    // sends no unsubscribe.
    media->close();
    EXPECT_EQ(session.sentOf<LibrarySubscribe>(), 0);
    EXPECT_EQ(session.sentOf<LibraryUnsubscribe>(), 0);
    EXPECT_TRUE(media->library().isEmpty());
    EXPECT_EQ(libraryChanges, 0);
}

} // namespace
