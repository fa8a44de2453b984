// Media of the hub's members over the in-memory LAN leg, in virtual time:
// posters and filmstrips asked once and shared, the direct LAN rule, pulls
// into files that appear only whole, cut and stalled pulls, and script
// pulls into the library with their size cap; and a member in the relay
// room, over loopback, from whom scripts come but media do not.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/session_channel_services.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/scripted_file_system.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/data/file_script_repository.h"
#include "kestrovale/data/script_json.h"
#include "kestrovale/session/testing/fake_relay.h"
#include "kestrovale/session/transport_member_session.h"
#include "hub_test_support.h"
#include "kestrovale/data/testing/memory_script_repository.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The size of 10 matches the ten bytes of clipBytes, so a whole pull reports 10 of 10. The name,
// not the id, becomes the file name in the media folder, which is why the tests look for "Clip"
// and "Clip.part".
const SessionMediaItem clip{.id = u"clip"_s, .name = u"Clip"_s, .size = 10, .kind = u"video"_s};
const QByteArray clipBytes("0123456789");

// The digest as 64 lower-case hex digits, the text form that a last chunk carries.
QString shaOf(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The offset counts raw bytes of the item, not characters of the base64 text. The second half of
// clipBytes, for example, goes out as off 4 with the data "NDU2Nzg5": eight characters that stand
// for six bytes. The digest is left out unless given, and the tests give it with the last chunk,
// where it covers the whole item.
MediaChunkMessage chunkOf(const QString &transfer, qint64 offset, const QByteArray &bytes, bool last,
                          std::optional<QString> sha = std::nullopt)
{
    return MediaChunkMessage{.x = transfer,
                             .off = offset,
                             .data = QString::fromLatin1(bytes.toBase64()),
                             .last = last,
                             .sha = std::move(sha)};
}

/// The value a task ends with, once it ended.
template <typename T>
struct Awaited {
    // Shared between this struct and the coroutine that fills it, so returning or moving an
    // Awaited does not pull the target from under a running task. There are two layers to read:
    // has_value() on the outer optional says that the task ended, and what lies inside is its
    // result. For a poster that result is itself an optional, hence **poster.value.
    std::shared_ptr<std::optional<T>> value = std::make_shared<std::optional<T>>();
    QCoro::Task<void> task;
};
// QCoro tasks run eagerly up to their first suspension, so the hub call has already done its first
// steps while the argument is being made. That is why tests may look at the sent requests right
// after start(), without stepping the clock.
template <typename T>
Awaited<T> start(QCoro::Task<T> task)
{
    Awaited<T> awaited;
    // The lambda captures nothing and takes both things as parameters. Parameters are kept in the
    // coroutine's frame, while captures would live in the lambda object, which is gone at the end
    // of this statement although the coroutine may still be suspended.
    awaited.task = [](QCoro::Task<T> inner, std::shared_ptr<std::optional<T>> into) -> QCoro::Task<void> {
        T value = co_await inner;
        // Emplacing engages the outer optional even when T is itself an empty optional, as with a
        // device that has no poster. Waits on has_value() rely on this to tell "ended with none"
        // from "still running".
        into->emplace(std::move(value));
    }(std::move(task), awaited.value);
    return awaited;
}

// A hosting hub whose members are played by the test: join() brings one in, sentTo() reads what
// the hub sent it, and from() answers in its name. A typical test starts a hub call, takes the
// request's id from sentTo(), and feeds back a message with that same id.
class HubMediaTest : public TestFixture
{
protected:
    HubFixture f{HubLan::inMemory};
    // Lets a test fail single file operations by their name. Without a fault the files really
    // reach the disk, where mediaFolder() looks for them.
    std::shared_ptr<ScriptedFileSystem> files = std::make_shared<ScriptedFileSystem>();
    std::shared_ptr<FileScriptRepository> library;
    QString media;

    // The settings are complete before build() makes the hub, and hosting starts after that. A
    // derived test that needs another setting has to set it before this runs.
    void SetUp() override
    {
        // Timers and wall clock are both the fixture's virtual clock, so timeouts of many seconds
        // pass by stepping and cost no real waiting.
        f.settings.channelServices = sessionChannelServices({.timers = f.clock, .wallClock = f.clock});
        f.settings.files = files;
        // Demo content is switched off so that the library holds just what a test imports.
        library = std::make_shared<FileScriptRepository>(
            f.folder.filePath(u"scripts"_s), FileScriptRepositorySettings{.seedDemoContent = false});
        f.settings.scripts = library;
        media = f.folder.filePath(u"media"_s);
        QDir().mkpath(media);
        // The peer name "far" gets an address outside the LAN before anyone joins. A test thus
        // picks the kind of path by the peer name it passes to join().
        f.peerAddresses.insert(u"far"_s, QHostAddress(u"203.0.113.9"_s));
        f.build();
        f.host();
        ASSERT_TRUE(f.hub->isHosting());
    }

    /// The member `deviceId` joins on the peer `peer` with the PIN.
    bool join(const QString &peer, const QString &deviceId)
    {
        // Joining has two ends. The member's side may be through before the hub has a channel for
        // the device, and an ask made in between would find nobody, so the second condition waits
        // for the hub's side as well.
        return joinInMemory(f, peer, deviceId, f.hub->pin()).has_value()
            && f.stepUntil([&] { return f.hub->channelOf(deviceId) != nullptr; });
    }
    // Reads the record from f.lan() at each call and keeps no copy. The record grows while one
    // hosting lasts, so a test that asks repeatedly compares with an earlier count or takes
    // last().
    template <typename T>
    QList<T> sentTo(const QString &peer) const
    {
        return f.lan()->sentOf<T>(peer);
    }
    // The predicate holds at once, so this lets the hub handle the message without asking for a
    // span of virtual time; pending timeouts are not meant to run out here.
    void from(const QString &peer, const SessionMessage &message)
    {
        f.lan()->receive(peer, message);
        f.stepUntil([] { return true; });
    }
    // Steps until the clock has reached or passed the target, so at least the whole span goes by.
    // For 21s the target is 21,000,000 microseconds after now.
    void stepFor(std::chrono::microseconds span)
    {
        const qint64 until = f.clock->nowMicroseconds() + span.count();
        f.stepUntil([&] { return f.clock->nowMicroseconds() >= until; });
    }
    /// Starts a pull into the media folder; its events go to `events`.
    QString pull(const QString &deviceId, const SessionMediaItem &item, QList<MediaTransferEvent> &events)
    {
        const QString file = QDir(media).filePath(item.name);
        // The listener writes into the caller's list by reference, so that list must live until
        // the transfer has ended or the hub has stopped reporting on it.
        f.hub->pull(deviceId, item, file,
                    [&events](const MediaTransferEvent &event) { events.append(event); });
        return file;
    }
    // Looks at the last event alone, since nothing follows an ending one. The check for an empty
    // list comes first because last() needs an element.
    bool ended(const QList<MediaTransferEvent> &events)
    {
        return f.stepUntil([&] { return !events.isEmpty() && endsTransfer(events.last()); });
    }
    // Lists finished files and ".part" files alike, so an empty list means that no leftover stays
    // either.
    QStringList mediaFolder() const { return QDir(media).entryList(QDir::Files); }
    // Gives an empty string for progress or success, so comparing with a non-empty reason also
    // proves that the event was a failure.
    static QString reasonOf(const MediaTransferEvent &event)
    {
        const auto *failed = std::get_if<MediaTransferFailed>(&event);
        return failed ? failed->reason : QString();
    }
};

TEST_F(HubMediaTest, TwoPosterAsksShareOneRequestAndANoneIsKeptUntilTheChannelsAreCleared)
{
    ASSERT_TRUE(join(u"p"_s, u"phone"_s));
    auto first = start(f.hub->posterFor(u"phone"_s, clip));
    auto second = start(f.hub->posterFor(u"phone"_s, clip));
    ASSERT_EQ(sentTo<MediaPosterRequest>(u"p"_s).size(), 1);
    // An empty jpg is a real answer, "no poster", and it settles both waiting asks because they
    // share the one request id.
    from(u"p"_s, MediaPosterResponse{.req = sentTo<MediaPosterRequest>(u"p"_s).front().req, .jpg = {}});
    ASSERT_TRUE(f.stepUntil([&] { return first.value->has_value() && second.value->has_value(); }));
    EXPECT_EQ(**first.value, std::nullopt);
    EXPECT_EQ(**second.value, std::nullopt);

    // Nothing is sent in the member's name here, so this ask can end only from the answer kept
    // before.
    auto again = start(f.hub->posterFor(u"phone"_s, clip));
    ASSERT_TRUE(f.stepUntil([&] { return again.value->has_value(); }));
    EXPECT_EQ(sentTo<MediaPosterRequest>(u"p"_s).size(), 1) << "the device said it has none";

    // Hosting anew clears the channels, and with them what was answered.
    f.run(f.hub->restartHosting());
    // The same peer and device names are used again, so a new request shows that the kept answer
    // was dropped and not that the device is a different one.
    ASSERT_TRUE(join(u"p"_s, u"phone"_s));
    auto anew = start(f.hub->posterFor(u"phone"_s, clip));
    // The count is 1 and not 2 because the new hosting begins a new record of sent messages.
    // Waiting for it also makes front() below the new request and not the old one.
    ASSERT_TRUE(f.stepUntil([&] { return sentTo<MediaPosterRequest>(u"p"_s).size() == 1; }));
    // The second escape ends before the j, which is no hex digit, so the array holds six bytes.
    // The first two are not valid UTF-8, so the comparison below would show a poster that had been
    // handled as text on its way.
    const QByteArray jpeg("\xff\xd8jpeg");
    from(u"p"_s,
         MediaPosterResponse{.req = sentTo<MediaPosterRequest>(u"p"_s).front().req,
                             .jpg = QString::fromLatin1(jpeg.toBase64())});
    ASSERT_TRUE(f.stepUntil([&] { return anew.value->has_value(); }));
    EXPECT_EQ(**anew.value, std::optional<QByteArray>(jpeg));

    // The kept poster is given whole to every later ask, without a request.
    for (int ask = 0; ask < 3; ++ask) {
        // One repeat would not be enough: a poster moved out of the cache instead of copied would
        // satisfy the first ask and leave the next one empty.
        auto kept = start(f.hub->posterFor(u"phone"_s, clip));
        ASSERT_TRUE(f.stepUntil([&] { return kept.value->has_value(); }));
        EXPECT_EQ(**kept.value, std::optional<QByteArray>(jpeg)) << "ask " << ask;
    }
    EXPECT_EQ(sentTo<MediaPosterRequest>(u"p"_s).size(), 1);
}

// Both cases give the caller the same empty filmstrip, yet the hub must treat them differently
// afterwards. A timeout is kept as the device's answer, while an ask cut off by a lost connection
// is forgotten so that the device can be asked again.
TEST_F(HubMediaTest, AFilmstripThatTimedOutStaysEmptyButOneCutByTheMemberLeavingIsAskedAgain)
{
    ASSERT_TRUE(join(u"p"_s, u"phone"_s));
    auto timedOut = start(f.hub->filmstripFor(u"phone"_s, clip));
    ASSERT_EQ(sentTo<MediaFilmstripRequest>(u"p"_s).size(), 1);
    EXPECT_EQ(sentTo<MediaFilmstripRequest>(u"p"_s).front().frames, 12);
    // No answer is sent, so by 21 s of virtual time the ask must have given up by itself.
    stepFor(21s);
    ASSERT_TRUE(timedOut.value->has_value());
    EXPECT_TRUE((*timedOut.value)->isEmpty());
    auto later = start(f.hub->filmstripFor(u"phone"_s, clip));
    ASSERT_TRUE(f.stepUntil([&] { return later.value->has_value(); }));
    EXPECT_TRUE((*later.value)->isEmpty());
    EXPECT_EQ(sentTo<MediaFilmstripRequest>(u"p"_s).size(), 1);

    // An ask the member's leaving settles is no answer of the device.
    const SessionMediaItem other{.id = u"other"_s, .name = u"Other"_s, .size = 10, .kind = u"video"_s};
    // A second item is needed: the empty filmstrip of clip is already kept, so asking for that one
    // would send nothing and the leaving would cut nothing off.
    auto cut = start(f.hub->filmstripFor(u"phone"_s, other));
    f.lan()->leave(u"p"_s);
    ASSERT_TRUE(f.stepUntil([&] { return cut.value->has_value(); }));
    EXPECT_TRUE((*cut.value)->isEmpty());
    // The same device comes back on another connection. What is kept belongs to the device, while
    // the new request must go to "q", whose list of requests starts empty.
    ASSERT_TRUE(join(u"q"_s, u"phone"_s));
    auto back = start(f.hub->filmstripFor(u"phone"_s, other));
    ASSERT_TRUE(f.stepUntil([&] { return sentTo<MediaFilmstripRequest>(u"q"_s).size() == 1; }));
    const QByteArray frame("frame");
    from(u"q"_s,
         MediaFilmstripResponse{.req = sentTo<MediaFilmstripRequest>(u"q"_s).front().req,
                                .jpgs = {QString::fromLatin1(frame.toBase64())}});
    ASSERT_TRUE(f.stepUntil([&] { return back.value->has_value(); }));
    EXPECT_EQ(**back.value, QList<QByteArray>{frame});
}

// The refusals differ in shape, and callers depend on it: the grid is a success with an empty
// list, a poster is nullopt, a filmstrip is empty, and only the pull reports a failure with a
// reason. Plain listing and script pulls are not bound by the rule.
TEST_F(HubMediaTest, AMemberOffTheDirectLanListsButLendsNoMediaPostersOrFilmstrips)
{
    // "far" comes from a public address, as a relay leg has none: neither
    // is a direct LAN path.
    ASSERT_TRUE(join(u"far"_s, u"phone"_s));
    ASSERT_EQ(f.hub->channelOf(u"phone"_s)->mediaKind(), MediaTransportKind::unknown);

    auto listing = start(f.hub->listMedia(u"phone"_s));
    ASSERT_EQ(sentTo<MediaListRequest>(u"far"_s).size(), 1) << "listing needs no direct path";
    from(u"far"_s, MediaListResponse{.req = sentTo<MediaListRequest>(u"far"_s).front().req, .items = {clip}});
    ASSERT_TRUE(f.stepUntil([&] { return listing.value->has_value(); }));
    ASSERT_TRUE((*listing.value)->ok());
    // Three stars: the shared pointer, the optional that says the task ended, and the result that
    // holds the list.
    EXPECT_EQ(***listing.value, QList<SessionMediaItem>{clip});

    auto grid = start(f.hub->deviceMedia(u"phone"_s));
    auto poster = start(f.hub->posterFor(u"phone"_s, clip));
    auto strip = start(f.hub->filmstripFor(u"phone"_s, clip));
    ASSERT_TRUE(f.stepUntil([&] {
        return grid.value->has_value() && poster.value->has_value() && strip.value->has_value();
    }));
    ASSERT_TRUE((*grid.value)->ok());
    EXPECT_TRUE((**grid.value)->isEmpty());
    EXPECT_EQ(**poster.value, std::nullopt);
    EXPECT_TRUE((*strip.value)->isEmpty());

    QList<MediaTransferEvent> events;
    const QString file = pull(u"phone"_s, clip, events);
    // The failure arrives inside the call to pull() itself, before any stepping, so a listener
    // must be ready for events before pull() returns.
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(reasonOf(events.front()), u"media pull needs a direct LAN connection to this device"_s);
    // Gives a late second event or a late write the time to show up.
    stepFor(100ms);
    EXPECT_EQ(events.size(), 1);
    EXPECT_TRUE(mediaFolder().isEmpty()) << "nothing written";
    // The one request is that of listMedia() above, so deviceMedia() gave its empty grid without
    // asking the device.
    EXPECT_EQ(sentTo<MediaListRequest>(u"far"_s).size(), 1);
    EXPECT_TRUE(sentTo<MediaPosterRequest>(u"far"_s).isEmpty());
    EXPECT_TRUE(sentTo<MediaFilmstripRequest>(u"far"_s).isEmpty());
    EXPECT_TRUE(sentTo<MediaFetchRequest>(u"far"_s).isEmpty());
}

// A pull and a listing name the missing device, while the grid and the script pull succeed with
// nothing in them. After pullScript(), ok() alone therefore does not mean that a script arrived;
// has_value() has to be checked too.
TEST_F(HubMediaTest, NoPathLeadsToADeviceThatIsNeitherAMemberNorTheJoinedHost)
{
    QList<MediaTransferEvent> events;
    pull(u"ghost"_s, clip, events);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(reasonOf(events.front()), u"member ghost is not connected"_s);
    const auto listed = f.run(f.hub->listMedia(u"ghost"_s));
    ASSERT_FALSE(listed.ok());
    EXPECT_EQ(listed.error().message, u"member ghost is not connected"_s);
    const auto grid = f.run(f.hub->deviceMedia(u"ghost"_s));
    ASSERT_TRUE(grid.ok());
    EXPECT_TRUE(grid->isEmpty());
    const auto script = f.run(f.hub->pullScript(u"ghost"_s, clip));
    ASSERT_TRUE(script.ok());
    EXPECT_FALSE(script->has_value());
    EXPECT_TRUE(mediaFolder().isEmpty());
}

TEST_F(HubMediaTest, APullWritesAPartFileAndGivesItsNameOnlyToTheWholeCheckedItem)
{
    ASSERT_TRUE(join(u"p"_s, u"phone"_s));
    QList<MediaTransferEvent> events;
    const QString file = pull(u"phone"_s, clip, events);
    ASSERT_EQ(sentTo<MediaFetchRequest>(u"p"_s).size(), 1);
    // The hub chooses the transfer id, and each chunk must repeat it to be taken as part of this
    // pull.
    const QString x = sentTo<MediaFetchRequest>(u"p"_s).front().x;
    from(u"p"_s, chunkOf(x, 0, clipBytes.left(4), false));
    EXPECT_EQ(mediaFolder(), QStringList{u"Clip.part"_s}) << "a partial item never bears the final name";
    // The remaining six bytes start at offset 4, where the first chunk ended. The digest is that
    // of all ten bytes, not of this chunk.
    from(u"p"_s, chunkOf(x, 4, clipBytes.mid(4), true, shaOf(clipBytes)));
    ASSERT_TRUE(ended(events));
    // Progress counts bytes received so far, not the size of a chunk: 4, then 4 + 6 = 10. Done is
    // an event of its own after the last progress, so reaching the total does not yet mean that
    // the item passed its check.
    EXPECT_EQ(events,
              (QList<MediaTransferEvent>{MediaTransferProgress{.received = 4, .total = 10},
                                         MediaTransferProgress{.received = 10, .total = 10},
                                         MediaTransferDone{}}));
    // The list is compared as a whole, which also shows that "Clip.part" is gone.
    EXPECT_EQ(mediaFolder(), QStringList{u"Clip"_s});
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), clipBytes);
}

TEST_F(HubMediaTest, AFailedPullLeavesNoFileBehind)
{
    struct Row {
        const char *name;
        // Receives the id of the transfer just started and must bring that transfer to its end,
        // since the loop then waits for the ending event.
        std::function<void(const QString &x)> fault;
        QString reason;
    };
    const Row rows[] = {
        {"a wrong digest",
         [this](const QString &x) { from(u"p"_s, chunkOf(x, 0, clipBytes, true, shaOf("other"))); },
         u"integrity check failed"_s},
        {"the peer aborts",
         [this](const QString &x) {
             // Four bytes are written first, so that there is a part file for the failure to
             // remove. The rows below do the same.
             from(u"p"_s, chunkOf(x, 0, clipBytes.left(4), false));
             from(u"p"_s, MediaTransferAbort{.x = x, .reason = u"clip deleted"_s});
         },
         u"clip deleted"_s},
        {"no chunk for 30 s",
         [this](const QString &x) {
             from(u"p"_s, chunkOf(x, 0, clipBytes.left(4), false));
             // One second more than the 30 s of silence allowed after the last chunk.
             stepFor(31s);
         },
         u"no data for 30 s"_s},
        {"the member leaves",
         [this](const QString &x) {
             from(u"p"_s, chunkOf(x, 0, clipBytes.left(4), false));
             f.lan()->leave(u"p"_s);
         },
         u"connection lost"_s},
        {"hosting stops",
         [this](const QString &x) {
             from(u"p"_s, chunkOf(x, 0, clipBytes.left(4), false));
             f.run(f.hub->stopHosting());
         },
         u"connection lost"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A row may have stopped the hosting. Checking here keeps the rows independent of their
        // order.
        if (!f.hub->isHosting())
            f.host();
        ASSERT_TRUE(join(u"p"_s, u"phone"_s));
        // Earlier rows may have left their requests in the record, so this row's own is recognised
        // by the count growing by one and is then read with last().
        const qsizetype fetchesBefore = sentTo<MediaFetchRequest>(u"p"_s).size();
        QList<MediaTransferEvent> events;
        pull(u"phone"_s, clip, events);
        ASSERT_EQ(sentTo<MediaFetchRequest>(u"p"_s).size(), fetchesBefore + 1);
        row.fault(sentTo<MediaFetchRequest>(u"p"_s).last().x);
        ASSERT_TRUE(ended(events));
        EXPECT_EQ(reasonOf(events.last()), row.reason);
        EXPECT_TRUE(mediaFolder().isEmpty()) << mediaFolder().join(u' ').toStdString();
        // Some faults leave the member connected. It must be gone before the next row, because
        // join() waits for a channel of "phone" and would be content with the old one.
        if (f.hub->channelOf(u"phone"_s)) {
            f.lan()->leave(u"p"_s);
            f.stepUntil([&] { return !f.hub->channelOf(u"phone"_s); });
        }
    }
}

TEST_F(HubMediaTest, AWriteThatFailsEndsThePullAndTellsTheMember)
{
    ASSERT_TRUE(join(u"p"_s, u"phone"_s));
    // Only appending fails; every other file operation goes through, so the fault strikes when the
    // first chunk is written and not when the pull begins.
    files->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
        if (operation == u"append"_s)
            return std::errc::no_space_on_device;
        return std::nullopt;
    });
    QList<MediaTransferEvent> events;
    pull(u"phone"_s, clip, events);
    const QString x = sentTo<MediaFetchRequest>(u"p"_s).front().x;
    from(u"p"_s, chunkOf(x, 0, clipBytes.left(4), false));
    ASSERT_TRUE(ended(events));
    // Searched for within the reason, not compared whole, as the message may say more than the
    // system's own text.
    EXPECT_TRUE(reasonOf(events.last()).contains(u"No space left on device"_s))
        << reasonOf(events.last()).toStdString();
    // The single event is the failure. Progress must be reported after the write has succeeded;
    // the other way round, a progress of 4 would stand before it.
    EXPECT_EQ(events.size(), 1) << "no progress for bytes that were not written";
    ASSERT_EQ(sentTo<MediaTransferAbort>(u"p"_s).size(), 1);
    EXPECT_EQ(sentTo<MediaTransferAbort>(u"p"_s).front().x, x);
    EXPECT_TRUE(mediaFolder().isEmpty());
    // Later chunks of the stopped transfer change nothing.
    from(u"p"_s, chunkOf(x, 4, clipBytes.mid(4), true, shaOf(clipBytes)));
    EXPECT_EQ(events.size(), 1);
    EXPECT_TRUE(mediaFolder().isEmpty());
}

TEST_F(HubMediaTest, AStoppedPullEndsAtItsNextEventWithoutAWordAndTellsTheMember)
{
    ASSERT_TRUE(join(u"p"_s, u"phone"_s));
    // A flag shared by the caller and the running pull. Setting it sends nothing by itself: the
    // pull reads it when its next event comes.
    auto stop = std::make_shared<MediaPullStop>();
    QList<MediaTransferEvent> events;
    f.hub->pull(
        u"phone"_s, clip, QDir(media).filePath(clip.name),
        [&events](const MediaTransferEvent &event) { events.append(event); }, stop);
    const QString x = sentTo<MediaFetchRequest>(u"p"_s).front().x;
    from(u"p"_s, chunkOf(x, 0, clipBytes.left(4), false));
    ASSERT_EQ(events.size(), 1);
    stop->requested = true;
    EXPECT_TRUE(sentTo<MediaTransferAbort>(u"p"_s).isEmpty()) << "the stop waits for the next event";

    // Three bytes at offset 4 leave the last three, from offset 7, for later. The transfer is thus
    // still unfinished when the stop is noticed, and its end cannot be mistaken for completion.
    from(u"p"_s, chunkOf(x, 4, clipBytes.mid(4, 3), false));
    // A stopped pull gives no closing event at all, so waiting with ended() would be in vain here;
    // the one event is the progress from before the stop.
    EXPECT_EQ(events.size(), 1) << "the listener hears nothing more";
    ASSERT_EQ(sentTo<MediaTransferAbort>(u"p"_s).size(), 1);
    EXPECT_EQ(sentTo<MediaTransferAbort>(u"p"_s).front().reason, u"cancelled"_s);
    EXPECT_TRUE(mediaFolder().isEmpty()) << "no part file stays";
    from(u"p"_s, chunkOf(x, 7, clipBytes.mid(7), true, shaOf(clipBytes)));
    EXPECT_EQ(events.size(), 1);
    EXPECT_TRUE(mediaFolder().isEmpty());
}

TEST_F(HubMediaTest, AScriptPulledOverAMemberOffTheLanIsImportedAsANewText)
{
    ASSERT_TRUE(join(u"far"_s, u"phone"_s));
    const Script talk = MemoryScriptRepository::script(u"talk"_s, u"Talk"_s, u"Hello there"_s);
    // The item's size must be that of the encoded bytes, which is what travels and what the digest
    // covers, not the length of the script's text.
    const QByteArray json = ScriptJson::encode(talk).toUtf8();
    const SessionMediaItem item{.id = u"talk"_s, .name = u"Talk"_s, .size = json.size(), .kind = u"script"_s};
    auto pulling = start(f.hub->pullScript(u"phone"_s, item));
    ASSERT_EQ(sentTo<MediaFetchRequest>(u"far"_s).size(), 1);
    from(u"far"_s, chunkOf(sentTo<MediaFetchRequest>(u"far"_s).front().x, 0, json, true, shaOf(json)));
    ASSERT_TRUE(f.stepUntil([&] { return pulling.value->has_value(); }));
    const ConnectivityHub::ScriptPull &pulled = **pulling.value;
    ASSERT_TRUE(pulled.ok()) << pulled.error().message.toStdString();
    ASSERT_TRUE(pulled->has_value());
    EXPECT_EQ((*pulled)->title(), u"Talk"_s);
    EXPECT_EQ((*pulled)->text(), u"Hello there"_s);
    // Looked up by the id that the pull returned, not by "talk", as the library's id for the
    // imported text need not be the member's.
    const auto stored = f.run(library->getScript((*pulled)->id()));
    ASSERT_TRUE(stored.ok());
    EXPECT_TRUE(stored->has_value());
    EXPECT_TRUE(mediaFolder().isEmpty()) << "a script goes to the library, not the media folder";
}

TEST_F(HubMediaTest, AScriptPullFailsWithItsReason)
{
    ASSERT_TRUE(join(u"p"_s, u"phone"_s));
    // Runs one script pull to its end, letting `answer` play the member once the request is out.
    const auto pullOf = [&](const SessionMediaItem &item,
                            const std::function<void(const QString &x)> &answer) {
        const qsizetype before = sentTo<MediaFetchRequest>(u"p"_s).size();
        auto pulling = start(f.hub->pullScript(u"phone"_s, item));
        // A pull that is refused early sends no request, and then there is no id to answer; the
        // count also keeps last() from giving an earlier pull's request.
        if (answer && sentTo<MediaFetchRequest>(u"p"_s).size() > before)
            answer(sentTo<MediaFetchRequest>(u"p"_s).last().x);
        f.stepUntil([&] { return pulling.value->has_value(); });
        // If the pull never ended, this stands in as a success without a script, so the
        // ASSERT_FALSE(ok()) of the caller fails in an orderly way instead of reading an empty
        // optional.
        return pulling.value->value_or(ConnectivityHub::ScriptPull(std::optional<Script>()));
    };
    // One byte over the cap is the smallest size that must be refused. The declared size decides,
    // since no content is ever offered.
    const SessionMediaItem big{.id = u"big"_s,
                               .name = u"Big"_s,
                               .size = ConnectivityHub::scriptPullLimit + 1,
                               .kind = u"script"_s};
    const auto refused = pullOf(big, {});
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().message.startsWith(u"script pull failed: "_s));
    EXPECT_TRUE(sentTo<MediaFetchRequest>(u"p"_s).isEmpty()) << "refused before anything is fetched";

    // Well-formed JSON that is no script, sent below with its correct digest. The transfer itself
    // succeeds, and the failure can come only from reading the content.
    const QByteArray notAScript("{\"hello\":1}");
    const SessionMediaItem odd{.id = u"odd"_s,
                               .name = u"Odd"_s,
                               .size = notAScript.size(),
                               .kind = u"script"_s};
    const auto aborted = pullOf(odd, [&](const QString &x) {
        from(u"p"_s, MediaTransferAbort{.x = x, .reason = u"script odd is unavailable"_s});
    });
    ASSERT_FALSE(aborted.ok());
    EXPECT_EQ(aborted.error().message, u"script pull failed: script odd is unavailable"_s);

    const auto unreadable = pullOf(odd, [&](const QString &x) {
        from(u"p"_s, chunkOf(x, 0, notAScript, true, shaOf(notAScript)));
    });
    ASSERT_FALSE(unreadable.ok());
    // There is no "script pull failed: " in front here: that prefix marks a transfer that failed,
    // while this one arrived whole.
    EXPECT_EQ(unreadable.error().message, u"unrecognised script payload"_s);
}

TEST_F(HubMediaTest, AnAnswerFromAConnectionWithNoMemberIsIgnored)
{
    ASSERT_TRUE(join(u"p"_s, u"phone"_s));
    auto poster = start(f.hub->posterFor(u"phone"_s, clip));
    ASSERT_EQ(sentTo<MediaPosterRequest>(u"p"_s).size(), 1);
    const QString req = sentTo<MediaPosterRequest>(u"p"_s).front().req;
    // The stranger is connected but has not joined, and it uses the right request id. Knowing the
    // id must not be enough to answer.
    f.lan()->connectPeer(u"stranger"_s);
    from(u"stranger"_s,
         MediaPosterResponse{.req = req, .jpg = QString::fromLatin1(QByteArray("fake").toBase64())});
    EXPECT_FALSE(poster.value->has_value());
    const QByteArray jpeg("real");
    // The same id still works for the member, so the ignored answer did not use up the request.
    from(u"p"_s, MediaPosterResponse{.req = req, .jpg = QString::fromLatin1(jpeg.toBase64())});
    ASSERT_TRUE(f.stepUntil([&] { return poster.value->has_value(); }));
    EXPECT_EQ(**poster.value, std::optional<QByteArray>(jpeg));
}

// Here the member is a real session that dials through the relay and answers fetches by itself, so
// the tests only call the hub and then look at `fetches` and the disk.
class HubMediaOverRelayTest : public TestFixture
{
protected:
    // Declared before the hub fixture, so it is destroyed after it, and its configuration is at
    // hand when SetUp() fills the settings.
    FakeRelay relay;
    HubFixture f{HubLan::loopback};
    std::shared_ptr<FileScriptRepository> library;
    std::unique_ptr<TransportMemberSession> member;
    /// What the member serves, by item id.
    QHash<QString, QByteArray> served;
    QList<MediaFetchRequest> fetches;

    void SetUp() override
    {
        f.settings.relay = relay.config();
        library = std::make_shared<FileScriptRepository>(
            f.folder.filePath(u"scripts"_s), FileScriptRepositorySettings{.seedDemoContent = false});
        f.settings.scripts = library;
        f.build();
        f.host();
        // The relay part of the invitation is what the member dials with; without it there is no
        // room to join.
        ASSERT_TRUE(f.hub->invite() && f.hub->invite()->relay);
        member = f.dialRelay(*f.hub->invite()->relay,
                             MemberSessionSettings{.deviceId = u"far-phone"_s,
                                                   .deviceName = u"Far phone"_s,
                                                   .credential = f.hub->pin()});
        ASSERT_TRUE(member);
        ASSERT_TRUE(f.connected(*member));
        QObject::connect(member.get(), &MemberSession::messageReceived, member.get(),
                         [this](const SessionMessage &message) {
                             const auto *fetch = std::get_if<MediaFetchRequest>(&message);
                             if (!fetch)
                                 return;
                             fetches.append(*fetch);
                             // An id that is not in `served` gives an empty array, so the fetch is
                             // still answered, with an empty last chunk and the digest of nothing.
                             const QByteArray bytes = served.value(fetch->id);
                             member->sendMedia(chunkOf(fetch->x, 0, bytes, true, shaOf(bytes)));
                         });
        // The member being connected is one end only; the tests address the hub, which must have
        // its channel first.
        ASSERT_TRUE(f.stepUntil([&] { return f.hub->channelOf(u"far-phone"_s) != nullptr; }));
    }
    // Closes the session while `served` and `fetches` still exist. Both are declared after
    // `member` and so are destroyed before it, yet its message handler uses them.
    void TearDown() override { f.close(member); }
};

TEST_F(HubMediaOverRelayTest, APullFromARelayMemberFailsAtOnceAndWritesNothing)
{
    ASSERT_EQ(f.hub->channelOf(u"far-phone"_s)->mediaKind(), MediaTransportKind::unknown);
    // The member could serve the clip if asked, so the empty `fetches` below comes from the hub's
    // refusal and not from a lack of content.
    served.insert(u"clip"_s, clipBytes);
    const QString file = f.folder.filePath(u"Clip"_s);
    QList<MediaTransferEvent> events;
    f.hub->pull(u"far-phone"_s, clip, file, [&](const MediaTransferEvent &event) { events.append(event); });
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.front(),
              MediaTransferEvent(MediaTransferFailed{
                  u"media pull needs a direct LAN connection to this device"_s}));
    // 200,000 microseconds, or 200 ms, for a stray request or event to cross the loopback before
    // the checks for nothing.
    const qint64 until = f.clock->nowMicroseconds() + 200'000;
    f.stepUntil([&] { return f.clock->nowMicroseconds() >= until; });
    EXPECT_EQ(events.size(), 1);
    EXPECT_TRUE(fetches.isEmpty());
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(file + u".part"_s));
}

TEST_F(HubMediaOverRelayTest, AScriptPullOverTheRelayStillWorks)
{
    const QByteArray json = ScriptJson::encode(MemoryScriptRepository::script(u"talk"_s, u"Talk"_s,
                                                                              u"Over the room"_s))
                                .toUtf8();
    served.insert(u"talk"_s, json);
    // One run() is enough, with no start() and no answer by hand: the member's handler replies
    // while the hub's task is being driven.
    const auto pulled = f.run(f.hub->pullScript(
        u"far-phone"_s,
        SessionMediaItem{.id = u"talk"_s, .name = u"Talk"_s, .size = json.size(), .kind = u"script"_s}));
    ASSERT_TRUE(pulled.ok()) << pulled.error().message.toStdString();
    ASSERT_TRUE(pulled->has_value());
    EXPECT_EQ((*pulled)->text(), u"Over the room"_s);
    EXPECT_EQ(fetches.size(), 1);
}

} // namespace
