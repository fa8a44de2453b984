// The session services of a member channel, wired back to back with the
// member's side through their send functions, in virtual time: who may read
// the library, what a closing channel settles, and which texts carry a pen.
#include "kestrovale/connectivity/desktop_script_media_source.h"
#include "kestrovale/connectivity/member_channel.h"
#include "kestrovale/connectivity/session_channel_services.h"
#include "kestrovale/session/services/proxy_transfer_receiver.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/data/script_json.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/session/services/byte_accumulator_sink.h"
#include "kestrovale/session/services/media_transfer_receiver.h"
#include "kestrovale/data/testing/memory_script_repository.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class SessionChannelServicesTest : public TestFixture
{
protected:
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<MemoryScriptRepository> repository = std::make_shared<MemoryScriptRepository>();
    std::shared_ptr<SharedLibrary> library;
    // Read through a callback each time the services ask, not copied into their settings.
    bool networkFolders = true;
    QList<SessionMessage> sent;
    std::shared_ptr<MemberChannel> channel;

    void SetUp() override
    {
        // These two scripts are the 2 items a permitted listing must return. The repository is
        // filled before the library is built on it, and tests read the library right after set-up
        // without waiting.
        repository->put(MemoryScriptRepository::script(u"talk"_s, u"Talk"_s, QString(300, u'a')));
        repository->put(MemoryScriptRepository::script(u"notes"_s, u"Notes"_s, u"short"_s));
        library = std::make_shared<SharedLibrary>(repository);
    }

    // The factory and the channel get the same context, so both see the same member and send into
    // the same list. Opening again replaces the earlier channel. An empty linkedNow leaves only
    // the fixed linked flag.
    void open(bool linked, std::function<bool()> linkedNow = {})
    {
        auto factory = sessionChannelServices({
            .library = library,
            .networkFolders = [this] { return networkFolders; },
            .timers = clock,
            .wallClock = clock,
        });
        MemberChannelContext context{.key = u"phone"_s,
                                     .from = u"peer-1"_s,
                                     .name = u"Phone"_s,
                                     .linked = linked,
                                     .linkedNow = std::move(linkedNow),
                                     .send = [this](const SessionMessage &message) { sent.append(message); }};
        channel = std::make_shared<MemberChannel>(context, factory(context));
    }

    template <typename T>
    QList<T> sentOf() const
    {
        QList<T> found;
        for (const SessionMessage &message : sent) {
            if (const auto *one = std::get_if<T>(&message))
                found.append(*one);
        }
        return found;
    }
};

TEST_F(SessionChannelServicesTest, OnlyALinkedMemberWhileFoldersAreSharedReadsTheLibrary)
{
    // A listed count of 0 still means that an answer arrives, with an empty list; the member is
    // not left waiting.
    struct Row {
        const char *name;
        bool linked;
        bool folders;
        qsizetype listed;
    };
    // The second and third rows each take away one of the two conditions while the other holds, so
    // neither is enough alone.
    const Row rows[] = {
        {"linked, folders shared", true, true, 2},
        {"linked, folders not shared", true, false, 0},
        {"not linked, folders shared", false, true, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The wait below ends at the first list response, so one left over from the previous pass
        // would end it too early.
        sent.clear();
        networkFolders = row.folders;
        open(row.linked);
        channel->dispatch(MediaListRequest{.req = u"r1"_s});
        channel->dispatch(MediaFetchRequest{.x = u"x1"_s, .id = u"notes"_s, .off = 0});
        ASSERT_TRUE(waitUntil([&] { return !sentOf<MediaListResponse>().isEmpty(); }));

        ASSERT_EQ(sentOf<MediaListResponse>().size(), 1);
        EXPECT_EQ(sentOf<MediaListResponse>().first().items.size(), row.listed);
        const bool reads = row.listed > 0;
        // The fetch must agree with the listing: a member who may read gets chunks and no abort,
        // any other gets an abort and no chunks.
        EXPECT_EQ(sentOf<MediaChunkMessage>().isEmpty(), !reads);
        EXPECT_EQ(sentOf<MediaTransferAbort>().isEmpty(), reads);
        // The channel is closed and the close awaited before the next pass replaces it.
        auto closing = channel->close();
        resultOf(std::move(closing));
    }
}

TEST_F(SessionChannelServicesTest, AMemberLinkedWhileItsChannelLivesReadsTheLibraryFromThenOn)
{
    bool linkedNow = false;
    // The channel opens as unlinked and keeps that flag; only what the callback returns changes
    // later.
    open(false, [&linkedNow] { return linkedNow; });
    channel->dispatch(MediaListRequest{.req = u"r1"_s});
    // Flipped right after "r1" is dispatched, without waiting for its answer. For "r1" to come
    // back empty, the right to read has to be judged when the ask arrives, not when the answer
    // goes out.
    linkedNow = true;
    channel->dispatch(MediaListRequest{.req = u"r2"_s});
    ASSERT_TRUE(waitUntil([&] { return sentOf<MediaListResponse>().size() == 2; }));
    EXPECT_TRUE(sentOf<MediaListResponse>()[0].items.isEmpty());
    EXPECT_EQ(sentOf<MediaListResponse>()[1].items.size(), 2);
}

TEST_F(SessionChannelServicesTest, AnOfferedTextIsTheOnlyOneAnUnlinkedMemberMayFetch)
{
    open(false);
    // The member stays unlinked, so this offer is the only thing that can open "notes" to it.
    const std::optional<QString> offer = channel->services().offers->offerScript(
        *library->script(u"notes"_s));
    ASSERT_TRUE(offer.has_value());
    channel->dispatch(MediaFetchRequest{.x = u"x1"_s, .id = u"notes"_s, .off = 0});
    // "talk" is in the library too but was not offered, so an offer must open its own text and not
    // the whole library.
    channel->dispatch(MediaFetchRequest{.x = u"x2"_s, .id = u"talk"_s, .off = 0});
    ASSERT_TRUE(waitUntil([&] { return !sentOf<MediaTransferAbort>().isEmpty(); }));

    const QList<MediaChunkMessage> chunks = sentOf<MediaChunkMessage>();
    ASSERT_EQ(chunks.size(), 1);
    EXPECT_EQ(chunks.first().x, u"x1"_s);
    // Compared with the bytes the script source itself makes of the text, so an offered script
    // travels in the same form. "notes" is short enough to fit into the single chunk expected
    // above.
    EXPECT_EQ(chunks.first().bytes(), DesktopScriptMediaSource::bytesOf(*library->script(u"notes"_s)));
    ASSERT_EQ(sentOf<MediaTransferAbort>().size(), 1);
    EXPECT_EQ(sentOf<MediaTransferAbort>().first().x, u"x2"_s);
}

TEST_F(SessionChannelServicesTest, AChannelAsksForProxiesAndItsCloseFailsTheOpenOnes)
{
    open(true);
    ProxyTransferReceiver *proxies = channel->proxyReceiver();
    ASSERT_TRUE(proxies);
    QList<ProxyProgress> answered, open;
    // The returned request id is kept because the member's answer must name it. The second request
    // is left unanswered, so its id is not needed.
    const QString first = proxies->request(u"clip"_s,
                                           [&](const ProxyProgress &event) { answered.append(event); });
    proxies->request(u"other"_s, [&](const ProxyProgress &event) { open.append(event); });
    ASSERT_EQ(sentOf<ProxyRequest>().size(), 2);
    EXPECT_EQ(sentOf<ProxyRequest>().first().id, u"clip"_s);
    // The channel hands the member's answers to its proxy receiver.
    channel->dispatch(ProxyReadyMessage{first, u"clip-proxy"_s, 500, false});
    EXPECT_EQ(answered, (QList<ProxyProgress>{ProxyReady{u"clip-proxy"_s, 500, false}}));

    auto closing = channel->close();
    resultOf(std::move(closing));
    // The whole list is compared, so the open request must end with exactly one failure and
    // nothing before it.
    EXPECT_EQ(open, QList<ProxyProgress>{ProxyFailed{u"connection lost"_s}});
    // The receiver is still asked after the close because the fixture holds on to the channel;
    // closing ends the requests, not the object.
    EXPECT_EQ(proxies->openRequestCount(), 0);
}

TEST_F(SessionChannelServicesTest, AClosingChannelFailsItsTransfersAndSettlesItsAsks)
{
    open(true);
    MediaTransferReceiver *transfers = channel->mediaReceiver();
    ASSERT_TRUE(transfers);
    QList<MediaTransferEvent> events;
    transfers->fetch(SessionMediaItem{.id = u"clip"_s, .name = u"Clip"_s, .size = 1000, .kind = u"video"_s},
                     std::make_shared<ByteAccumulatorSink>(),
                     [&](const MediaTransferEvent &event) { events.append(event); });
    // The listing is started here but its result is taken only after the close, since nothing in
    // this test answers it.
    auto listing = transfers->requestList();
    // Only the fetch counts as a transfer. The open listing is a waiting request, which has its
    // own count, checked at the end.
    ASSERT_EQ(transfers->activeTransferCount(), 1);

    auto closing = channel->close();
    resultOf(std::move(closing));

    ASSERT_EQ(events.size(), 1);
    const auto *failed = std::get_if<MediaTransferFailed>(&events.first());
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->reason, u"connection lost"_s);
    const auto listed = resultOf(std::move(listing));
    // The close has to settle the listing with an error, otherwise whoever awaits it would never
    // be resumed.
    EXPECT_FALSE(listed.ok());
    EXPECT_EQ(transfers->waitingRequestCount(), 0);
}

TEST_F(SessionChannelServicesTest, APenIsGrantedOnlyOnATextOfTheLibrary)
{
    open(true);
    // One id the library has, then a path-like one, an unknown one and an empty one: 4 asks that
    // must give 1 grant and 3 denials. The answers are read with no wait, so the lease host has to
    // reply within handle().
    for (const QString &id : {u"notes"_s, u"../../etc/passwd"_s, u"nothing-here"_s, QString()})
        channel->services().leaseHost->handle(EditLeaseRequest{.id = id});

    const QList<EditLeaseGranted> granted = sentOf<EditLeaseGranted>();
    ASSERT_EQ(granted.size(), 1);
    EXPECT_EQ(granted.first().id, u"notes"_s);
    const QList<EditLeaseDenied> denied = sentOf<EditLeaseDenied>();
    ASSERT_EQ(denied.size(), 3);
    // These refusals name nobody, since the texts asked for are not in the library and no one else
    // holds a pen on them.
    for (const EditLeaseDenied &one : denied)
        EXPECT_TRUE(one.by.isEmpty()) << one.id.toStdString();
}

TEST_F(SessionChannelServicesTest, AChangeUnderThePenIsSavedOnlyAsTheTextItWasGrantedOn)
{
    open(true);
    channel->services().leaseHost->handle(EditLeaseRequest{.id = u"notes"_s});
    ASSERT_EQ(sentOf<EditLeaseGranted>().size(), 1);
    // Both updates below have to present this lease along with the id it was granted on.
    const QString lease = sentOf<EditLeaseGranted>().first().lease;
    const Script notes = *library->script(u"notes"_s);
    // Copied before any update, so the last check compares the stored text with the one from
    // before.
    const Script talk = *library->script(u"talk"_s);
    // Replaces the text and keeps every other field, the id included, so the JSON made from "talk"
    // still names "talk" inside.
    const auto changed = [](const Script &script, const QString &text) {
        ScriptFields fields = script.fields();
        fields.text = text;
        return ScriptJson::encode(Script(fields));
    };

    // Under the pen on "notes", a JSON naming "talk" must not overwrite it.
    channel->services().leaseHost->handle(
        EditLeaseUpdate{.id = u"notes"_s, .lease = lease, .json = changed(talk, u"hijacked"_s)});
    // Sent second and waited for. Its text showing up in the library proves that the same lease
    // still works after the update that was turned down, and only then is "talk" checked.
    channel->services().leaseHost->handle(
        EditLeaseUpdate{.id = u"notes"_s, .lease = lease, .json = changed(notes, u"edited"_s)});
    ASSERT_TRUE(waitUntil([&] { return library->script(u"notes"_s)->text() == u"edited"_s; }));

    EXPECT_EQ(library->script(u"talk"_s)->text(), talk.text());
}

} // namespace
