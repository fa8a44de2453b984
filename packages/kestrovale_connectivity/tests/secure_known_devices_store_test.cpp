/*
 * Checks how SecureKnownDevicesStore keeps its device entries, using an in-memory secret store and
 * a clock moved by hand. A test usually puts JSON text straight into the secret store, loads it,
 * calls the store's methods and then compares the answers from memory with the JSON written back.
 * Holding reads or writes exposes what happens while one is pending, and a store remade over the
 * same secrets stands for a restart. The number of writes and of notifications matters as much as
 * the values, since several changes must be silent or must not touch the secret store at all.
 */
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/connectivity/testing/identity_fakes.h"
#include "kestrovale/core/json.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/engine/testing/memory_secret_store.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// 24 * 60 * 60 * 1000. The 64-bit type matters: 31 * dayMs is 2,678,400,000, more than a 32-bit
// int can hold.
constexpr qint64 dayMs = 86'400'000;

// The order of the members is part of the setup. make() uses the clock, the secrets, the random
// source and the log, so they are declared above the store, and the listener comes after both the
// store and the counter it raises. Destruction runs the other way round, so the listener goes
// first and the log outlives the store that writes to it.
class KnownDevicesStoreTest : public TestFixture
{
protected:
    // One secret holds the whole record: a JSON object with the device ids as its keys. That is
    // why tests can index storedJson() by id, and why each write carries all entries.
    const QString item = u"connectivity.knownDevices.v1"_s;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    CountingRandomBytes random;
    QStringList log;
    std::unique_ptr<SecureKnownDevicesStore> store = make();
    // Counts notifications. Tests compare it with a value taken earlier, because changes made
    // during the setup may notify too.
    int heard = 0;
    ScopedConnection listening = store->observe([this] { ++heard; });

    std::unique_ptr<SecureKnownDevicesStore> make()
    {
        // The predicate names the ids the store must refuse, here those that start with
        // "display:". The log callback holds a pointer to the fixture, so the store must not
        // outlive it.
        return std::make_unique<SecureKnownDevicesStore>(
            secrets, [](const QString &id) { return id.startsWith(u"display:"); },
            SecureKnownDevicesStoreSettings{.wallClock = clock,
                                            .random = random.source(),
                                            .debugLog = [this](const QString &line) { log.append(line); }});
    }
    // Stands for a restart: the new store knows only what reached the secrets. It does not load,
    // so a test has to call load() before it expects stored entries.
    void remake()
    {
        // The listener is dropped while the store it belongs to still exists, as the next
        // assignment destroys that store.
        listening.disconnect();
        store = make();
        listening = store->observe([this] { ++heard; });
    }
    // Integer division cuts the microseconds off: 1,234,567 becomes 1234. Stamps in the record are
    // compared with this value, and the clock stands still unless a test advances it, so exact
    // equality holds.
    qint64 nowMs() const { return clock->currentUtc().microsecondsSinceEpoch() / 1000; }
    // Writes into the map directly, so the text does not count among the writes the tests check.
    // It has to run before the load that should see it.
    void stored(const QString &json) { secrets->values.insert(item, json); }
    void load() { resultOf(store->load()); }
    /// The stored record as JSON.
    OrderedJson storedJson() const { return parseJson(secrets->values.value(item)); }
    /// A token the counting source gives for its n-th request.
    static QString token(int request) { return CountingRandomBytes::hexOf(request, 24); }
    /// An entry object with a host token.
    static QString listed(const QString &extra = {})
    {
        // The extra text is raw JSON without a leading comma. "kind":"phone" gives
        // {"name":"N","hostToken":"tok","kind":"phone"}.
        return uR"({"name":"N","hostToken":"tok")"_s + (extra.isEmpty() ? QString() : u","_s + extra)
            + u"}"_s;
    }
};

TEST_F(KnownDevicesStoreTest, AFirstStartRemembersBeforeTheLoadAndWritesOnce)
{
    // With reads held, the store cannot learn what is stored, so remember() has to work from
    // memory alone.
    secrets->holdReads();
    const auto handed = store->remember(u"phone"_s, u"Phone"_s);
    ASSERT_TRUE(handed);
    // 24 random bytes written as hex make 48 characters.
    EXPECT_EQ(handed->size(), 48);
    EXPECT_EQ(*handed, token(1));
    EXPECT_FALSE(store->isLoaded());
    EXPECT_TRUE(secrets->writes.isEmpty()) << "nothing is written before the read";

    secrets->releaseReads();
    load();
    EXPECT_EQ(store->tokenFor(u"phone"_s), handed);
    // The early remember() was saved only once the read was in. A write before that would have
    // replaced a stored record nobody had looked at yet.
    ASSERT_EQ(secrets->writes.size(), 1);
    EXPECT_EQ(secrets->readCount, 1);
    const OrderedJson written = storedJson();
    EXPECT_EQ(written["phone"]["hostToken"], toJsonString(*handed));
    EXPECT_EQ(written["phone"]["ts"], nowMs());
    // The same token for the same device afterwards.
    EXPECT_EQ(store->remember(u"phone"_s, QString()), handed);
    EXPECT_EQ(store->record(u"phone"_s)->name, u"Phone"_s) << "an empty name keeps the old one";
}

// Changes made before the load are merged field by field: the tablet keeps its stored name and
// host token, while its version and microphone come from the calls made in the meantime.
TEST_F(KnownDevicesStoreTest, ChangesMadeBeforeTheLoadAreReplayedOverTheStoredRecord)
{
    stored(uR"({"tablet":{"name":"Tablet","hostToken":"t-tab","pv":3,"ts":5}})"_s);
    secrets->holdReads();
    store->rememberHost(u"laptop"_s, u"Laptop"_s, u"m-lap"_s);
    // Higher than the stored 3, so the replay has to raise it. The store cannot know that yet,
    // because the read is held.
    store->rememberVersion(u"tablet"_s, 4);
    store->setPreferredVoiceInput(u"tablet"_s, u"mic-2"_s);
    // Queries see memory only: the tablet is not read yet.
    EXPECT_EQ(store->record(u"tablet"_s), std::nullopt);
    EXPECT_EQ(store->memberTokenFor(u"laptop"_s), u"m-lap"_s);
    // Taken after the three early changes, so that only the notification of the load itself is
    // counted below.
    const int heardBefore = heard;

    // Every caller shares the one read.
    auto first = store->load();
    // Asked for while the first load still waits for its read, which is what lets the two share
    // it.
    auto second = store->load();
    secrets->releaseReads();
    resultOf(std::move(first));
    resultOf(std::move(second));
    EXPECT_EQ(secrets->readCount, 1);

    EXPECT_EQ(store->highestSeenFrom(u"tablet"_s), 4);
    EXPECT_EQ(store->record(u"tablet"_s)->name, u"Tablet"_s);
    EXPECT_EQ(store->memberTokenFor(u"laptop"_s), u"m-lap"_s);
    EXPECT_EQ(store->preferredVoiceInputOf(u"tablet"_s), u"mic-2"_s) << "replayed over the stored entry";
    EXPECT_EQ(heard, heardBefore + 1) << "the load that kept entries notifies";
    ASSERT_EQ(secrets->writes.size(), 1);
    const OrderedJson written = storedJson();
    EXPECT_EQ(written["tablet"]["pv"], 4);
    EXPECT_EQ(written["laptop"]["memberToken"], "m-lap");
    // The laptop was remembered before the tablet was read, yet it is placed behind it.
    EXPECT_EQ(written.begin().key(), "tablet") << "stored entries come first, in their order";
}

// Each row loads a single entry into a new store and states what must be left of it. Loading may
// correct an entry, and only a correction leads to a write.
TEST_F(KnownDevicesStoreTest, LoadingTidiesTheRecordAndRewritesItOnlyWhenItDid)
{
    const qint64 now = nowMs();
    // `tier` is the tier after the load. Linked falls back to screen for a television and for a
    // device that can only display or show a strip, while "display,media" may stay linked. The two
    // notices lie on either side of the 30-day limit: at 31 days the token goes and only the
    // removed mark stays, at 29 days the token is kept to sign the notice but is no longer given
    // out by tokenFor().
    const struct {
        const char *name;
        QString entry;
        bool rewritten;
        std::optional<QString> tokenAfter;
        std::optional<QString> noticeToken;
        bool removed;
        DeviceTier tier;
    } rows[] = {
        {"a clean entry", listed(u"\"kind\":\"phone\""_s), false, u"tok"_s, std::nullopt, false,
         DeviceTier::screen},
        {"a linked television becomes a screen", listed(u"\"kind\":\"tv\",\"tier\":\"linked\""_s), true,
         u"tok"_s, std::nullopt, false, DeviceTier::screen},
        {"a linked display-only device becomes a screen",
         listed(u"\"caps\":\"display,strip\",\"tier\":\"linked\""_s), true, u"tok"_s, std::nullopt, false,
         DeviceTier::screen},
        {"a linked phone stays linked", listed(u"\"caps\":\"display,media\",\"tier\":\"linked\""_s), false,
         u"tok"_s, std::nullopt, false, DeviceTier::linked},
        {"a notice 31 days old leaves a tombstone",
         listed(u"\"unlinkOwed\":true,\"unlinkOwedAt\":%1,\"forgetWhenTold\":true,\"removed\":true"_s.arg(
             now - 31 * dayMs)),
         true, std::nullopt, std::nullopt, true, DeviceTier::screen},
        {"a notice 29 days old is still owed",
         listed(u"\"unlinkOwed\":true,\"unlinkOwedAt\":%1,\"forgetWhenTold\":true,\"removed\":true"_s.arg(
             now - 29 * dayMs)),
         false, std::nullopt, u"tok"_s, true, DeviceTier::screen},
        {"forgotten without a notice leaves a tombstone", listed(u"\"forgetWhenTold\":true"_s), true,
         std::nullopt, std::nullopt, true, DeviceTier::screen},
    };
    for (const auto &row : rows) {
        // Clears what earlier rows wrote, so that the count below belongs to this row.
        secrets->writes.clear();
        stored(u"{\"dev\":"_s + row.entry + u"}"_s);
        // Every row needs a store that has not read yet, for the tidying happens during the load.
        remake();
        load();
        EXPECT_EQ(secrets->writes.size(), row.rewritten ? 1 : 0) << row.name;
        EXPECT_EQ(store->tokenFor(u"dev"_s), row.tokenAfter) << row.name;
        EXPECT_EQ(store->unlinkNoticeTokenFor(u"dev"_s), row.noticeToken) << row.name;
        // A notice is owed exactly when there is a token to sign it with.
        EXPECT_EQ(store->owesUnlinkNotice(u"dev"_s), row.noticeToken.has_value()) << row.name;
        EXPECT_EQ(store->removedByUser(u"dev"_s), row.removed) << row.name;
        EXPECT_EQ(store->tierFor(u"dev"_s), row.tier) << row.name;
    }
}

TEST_F(KnownDevicesStoreTest, ExcludedIdsAreDroppedAtLoadAndNeverRemembered)
{
    stored(uR"({"display:w1":{"name":"Window","hostToken":"x"},"phone":)"_s + listed() + u"}"_s);
    load();
    EXPECT_EQ(store->record(u"display:w1"_s), std::nullopt);
    // Dropping the excluded entry is a change in itself, so the load writes the record back
    // without it.
    ASSERT_EQ(secrets->writes.size(), 1);
    EXPECT_FALSE(storedJson().contains("display:w1"));
    EXPECT_TRUE(storedJson().contains("phone"));

    EXPECT_EQ(store->remember(u"display:w2"_s, u"W"_s), std::nullopt);
    store->rememberVersion(u"display:w2"_s, 4);
    store->forget(u"display:w2"_s);
    // Still the one write from the load: remembering, raising a version and forgetting all pass
    // over an excluded id, and forget() leaves no removed mark for it.
    EXPECT_EQ(secrets->writes.size(), 1);
    EXPECT_FALSE(store->removedByUser(u"display:w2"_s));
}

// Promotion is refused for two separate reasons, a full set of five linked devices and a device
// that cannot be linked, so the test first fills the limit and then frees a place to tell them
// apart.
TEST_F(KnownDevicesStoreTest, PromotingRespectsTheLimitAndWhatCanBeLinked)
{
    QString record = u"{"_s;
    // Each piece ends in a comma, so the loop must be followed by at least one more entry for the
    // JSON to be valid.
    for (int i = 1; i <= 5; ++i)
        record += uR"("linked%1":{"name":"L","hostToken":"t","caps":"media","tier":"linked"},)"_s.arg(i);
    record
        += uR"("sixth":{"name":"S","hostToken":"t"},"screen":{"name":"D","hostToken":"t","caps":"display,strip"},)"
           uR"("tv":{"name":"T","memberToken":"t","kind":"tv"},"unlisted":{"name":"U","pv":4}})"_s;
    stored(record);
    load();
    EXPECT_EQ(store->linkedDeviceCount(), 5);
    EXPECT_FALSE(store->canLinkMore());
    secrets->writes.clear();
    // This device could be linked, as the end of the test shows; here only the limit stands in its
    // way.
    EXPECT_FALSE(store->promote(u"sixth"_s));
    EXPECT_TRUE(store->promote(u"linked3"_s)) << "already linked";
    EXPECT_TRUE(secrets->writes.isEmpty());

    // With `false` the demotion is not the user's doing. It brings the count from five to four,
    // which leaves one free place for the rows below.
    store->demote(u"linked1"_s, false);
    EXPECT_FALSE(store->removedByUser(u"linked1"_s)) << "a demotion not by the user removes nothing";
    EXPECT_FALSE(store->owesUnlinkNotice(u"linked1"_s));
    EXPECT_TRUE(store->canLinkMore());
    // The order matters: the refused ids come first, while a place is free, so the limit cannot be
    // their reason. One only displays, one is a television, one has no token and one has no entry.
    // "sixth" comes last because it takes the free place.
    const struct {
        const char *id;
        bool linked;
    } rows[] = {{"screen", false}, {"tv", false}, {"unlisted", false}, {"unknown", false}, {"sixth", true}};
    for (const auto &row : rows)
        EXPECT_EQ(store->promote(QString::fromLatin1(row.id)), row.linked) << row.id;
    EXPECT_EQ(store->tierFor(u"sixth"_s), DeviceTier::linked);
    EXPECT_EQ(store->linkedDeviceIds(),
              (QStringList{u"linked2"_s, u"linked3"_s, u"linked4"_s, u"linked5"_s, u"sixth"_s}));
    EXPECT_EQ(storedJson()["sixth"]["tier"], "linked");
}

// Follows a device from a plain forget, which leaves a mark at once, to the forget of a linked
// device, which has to keep a token until the notice is delivered.
TEST_F(KnownDevicesStoreTest, ForgettingAndComingBack)
{
    load();
    store->forget(u"stranger"_s);
    EXPECT_TRUE(store->removedByUser(u"stranger"_s));
    // Even an id never seen before gets an entry, for the mark is what keeps it removed. It has no
    // tokens and a time stamp of 0.
    EXPECT_EQ(storedJson()["stranger"], parseJson(uR"({"name":"","removed":true,"ts":0})"_s));

    ASSERT_TRUE(store->remember(u"phone"_s, u"Phone"_s));
    // Gives the phone a second token beside the one from remember(), so that the test can see
    // which of them signs the notice. The empty name leaves "Phone" in place.
    store->rememberHost(u"phone"_s, QString(), u"m-phone"_s);
    store->note(u"phone"_s, {DeviceCapability::media}, DeviceKind::phone);
    // The phone has to be linked for the forget below to owe it a notice.
    ASSERT_TRUE(store->promote(u"phone"_s));
    // Moves the time on, so that the stamp of the notice cannot be mistaken for that of the
    // pairing.
    clock->advance(1s);
    store->forget(u"phone"_s);
    EXPECT_TRUE(store->owesForget(u"phone"_s));
    EXPECT_TRUE(store->removedByUser(u"phone"_s));
    EXPECT_EQ(store->tokenFor(u"phone"_s), std::nullopt);
    EXPECT_EQ(store->unlinkNoticeTokenFor(u"phone"_s), u"m-phone"_s)
        << "the token the phone checks notes with stays to sign the notice";
    EXPECT_TRUE(store->keepsTokenFor(u"phone"_s));
    // The entry is still stored at this point, but it is kept out of the list while it waits for
    // its notice.
    EXPECT_TRUE(store->records().isEmpty());
    EXPECT_EQ(storedJson()["phone"]["unlinkOwedAt"], nowMs());
    EXPECT_EQ(storedJson()["phone"]["memberToken"], "m-phone");

    // Its tokens only sign the notice: a new pairing code may bring it back.
    store->allowAgainByCode(u"phone"_s, true);
    EXPECT_FALSE(store->removedByUser(u"phone"_s));
    // Clearing the notice completes the forget that was waiting for it: name and tokens go, and
    // what is left equals the entry of the stranger above, with the removed mark set.
    store->clearUnlinkNotice(u"phone"_s);
    EXPECT_EQ(storedJson()["phone"], parseJson(uR"({"name":"","removed":true,"ts":0})"_s));
}

// A pairing code must not bring back a device whose old token is still held. Without the second
// argument only the host token counts; with `true` the member token counts as well.
TEST_F(KnownDevicesStoreTest, ARemovedDeviceComesBackByCodeOnlyWithoutATokenLeft)
{
    stored(uR"({"both":{"name":"B","hostToken":"h","memberToken":"m","removed":true},)"
           uR"("member":{"name":"M","memberToken":"m","removed":true}})"_s);
    load();
    store->allowAgainByCode(u"both"_s);
    EXPECT_TRUE(store->removedByUser(u"both"_s));
    // Comes before the call without `true` because it must change nothing; the other order would
    // lift the mark first and leave nothing to check.
    store->allowAgainByCode(u"member"_s, true);
    EXPECT_TRUE(store->removedByUser(u"member"_s));
    store->allowAgainByCode(u"member"_s);
    EXPECT_FALSE(store->removedByUser(u"member"_s)) << "only the host token counts in one direction";
    // Unlike the calls by code, this one lifts the mark whatever tokens are left.
    store->allowAgain(u"both"_s);
    EXPECT_FALSE(store->removedByUser(u"both"_s));
}

TEST_F(KnownDevicesStoreTest, ADemotionByTheUserOwesANoticeUntilCleared)
{
    stored(uR"({"phone":{"name":"P","hostToken":"h","tier":"linked"}})"_s);
    load();
    // Without a second argument the demotion counts as the user's own, which sets the removed mark
    // and owes the notice.
    store->demote(u"phone"_s);
    EXPECT_EQ(store->tierFor(u"phone"_s), DeviceTier::screen);
    EXPECT_TRUE(store->removedByUser(u"phone"_s));
    EXPECT_TRUE(store->owesUnlinkNotice(u"phone"_s));
    // Exactly 30 days, so the limit itself is already too late: a notice is owed only while its
    // age is below 2,592,000,000 ms.
    clock->advance(std::chrono::milliseconds(30 * dayMs));
    EXPECT_FALSE(store->owesUnlinkNotice(u"phone"_s)) << "a notice is owed for 30 days at most";
    store->clearUnlinkNotice(u"phone"_s);
    EXPECT_FALSE(storedJson()["phone"].contains("unlinkOwed"));
    // A demotion leaves the host token usable, where a forget withholds it.
    EXPECT_EQ(store->tokenFor(u"phone"_s), u"h"_s);
}

// All three entries have the same host token. A member token or the linked tier is enough to keep
// it, so only the bare offer loses its own.
TEST_F(KnownDevicesStoreTest, ASpeculativeTokenIsDroppedOnlyWhenNothingElseHoldsIt)
{
    stored(
        uR"({"offer":{"name":"O","hostToken":"h"},"paired":{"name":"P","hostToken":"h","memberToken":"m"},)"
        uR"("linked":{"name":"L","hostToken":"h","tier":"linked"}})"_s);
    load();
    for (const QString &id : {u"offer"_s, u"paired"_s, u"linked"_s})
        store->dropSpeculativeToken(id);
    EXPECT_EQ(store->tokenFor(u"offer"_s), std::nullopt);
    EXPECT_EQ(store->tokenFor(u"paired"_s), u"h"_s);
    EXPECT_EQ(store->tokenFor(u"linked"_s), u"h"_s);
}

// Checks that link() either stores the peer's token, the own token and the tier together or leaves
// the entry as it was.
TEST_F(KnownDevicesStoreTest, ALinkStoresBothNewTokensAtOnceOrNothing)
{
    QString record = u"{"_s;
    // Three linked devices leave two places: "phone" takes the fourth, "fifth" the last one, and
    // "sixth" has to be refused.
    for (int i = 1; i <= 3; ++i)
        record += uR"("linked%1":{"name":"L","hostToken":"t","caps":"media","tier":"linked"},)"_s.arg(i);
    record
        += uR"("phone":{"name":"P","hostToken":"old","memberToken":"theirs","caps":"control",)"
           uR"("removed":true,"unlinkOwed":true,"unlinkOwedAt":1},)"
           uR"("screen":{"name":"D","hostToken":"t","caps":"display,strip"},)"
           uR"("tv":{"name":"T","memberToken":"t","kind":"tv","caps":"control"},)"
           uR"("fifth":{"name":"F","hostToken":"t","caps":"control"},"sixth":{"name":"S","hostToken":"t","caps":"control"}})"_s;
    stored(record);
    load();
    const std::optional<QString> fresh = store->newToken();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->size(), 48);
    EXPECT_EQ(store->tokenFor(u"phone"_s), u"old"_s) << "a new token is kept nowhere until linked";

    // The values are the id, the name, the peer's token and the own token. The peer's ends up as
    // the member token, the own one as the host token.
    EXPECT_TRUE(store->link({u"phone"_s, u"Phone"_s, u"new-theirs"_s, *fresh}));
    EXPECT_EQ(store->tokenFor(u"phone"_s), fresh);
    EXPECT_EQ(store->memberTokenFor(u"phone"_s), u"new-theirs"_s);
    EXPECT_EQ(store->tierFor(u"phone"_s), DeviceTier::linked);
    EXPECT_FALSE(store->removedByUser(u"phone"_s)) << "allowed again";
    EXPECT_FALSE(store->owesUnlinkNotice(u"phone"_s));
    EXPECT_EQ(store->record(u"phone"_s)->name, u"Phone"_s);
    EXPECT_EQ(storedJson()["phone"]["hostToken"], toJsonString(*fresh));

    secrets->writes.clear();
    // Each id has its own obstacle: it only displays, it is a television despite its "control", it
    // is excluded, or it has no entry. Only four devices are linked here, so the limit plays no
    // part.
    const struct {
        const char *id;
    } cannotBeLinked[] = {{"screen"}, {"tv"}, {"display:1"}, {"unknown"}};
    for (const auto &row : cannotBeLinked) {
        const QString id = QString::fromLatin1(row.id);
        EXPECT_FALSE(store->link({id, u"X"_s, u"p"_s, u"o"_s})) << row.id;
        // Compares with the offered token instead of expecting none, since "screen" rightly keeps
        // its stored "t".
        EXPECT_NE(store->tokenFor(id), u"o"_s) << row.id;
    }
    // One place is still free, so the empty token alone is the reason for the refusal.
    EXPECT_FALSE(store->link({u"fifth"_s, u"F"_s, u"p"_s, QString()})) << "no own token, no link";
    EXPECT_TRUE(secrets->writes.isEmpty()) << "a refused link changes nothing";

    EXPECT_TRUE(store->link({u"fifth"_s, u"F"_s, u"p5"_s, u"o5"_s}));
    EXPECT_FALSE(store->link({u"sixth"_s, u"S"_s, u"p6"_s, u"o6"_s})) << "five are linked";
    // The refused link has not replaced the token either.
    EXPECT_EQ(store->tokenFor(u"sixth"_s), u"t"_s);
    // A linked device links again at the limit; without the peer's token its
    // old one stays.
    EXPECT_TRUE(store->link({u"phone"_s, QString(), std::nullopt, u"newer"_s}));
    EXPECT_EQ(store->tokenFor(u"phone"_s), u"newer"_s);
    EXPECT_EQ(store->memberTokenFor(u"phone"_s), u"new-theirs"_s);
    EXPECT_EQ(store->record(u"phone"_s)->name, u"Phone"_s);
}

// The highest note time is remembered for each known device. A lower time is ignored, an unknown
// id gets no entry, and listeners hear nothing of it although the value is saved.
TEST_F(KnownDevicesStoreTest, TheLatestNoteTimeOnlyRisesIsKeptQuietlyAndGoesWithAForget)
{
    stored(uR"({"phone":{"name":"P","hostToken":"t","caps":"control","tier":"linked"}})"_s);
    load();
    EXPECT_EQ(store->latestNoteTimeFrom(u"phone"_s), std::nullopt);
    const int heardBefore = heard;
    store->rememberNoteTime(u"phone"_s, 500);
    store->rememberNoteTime(u"phone"_s, 400);
    store->rememberNoteTime(u"stranger"_s, 900);
    EXPECT_EQ(store->latestNoteTimeFrom(u"phone"_s), 500);
    EXPECT_EQ(store->latestNoteTimeFrom(u"stranger"_s), std::nullopt) << "only a known device keeps one";
    EXPECT_EQ(heard, heardBefore);
    EXPECT_EQ(storedJson()["phone"]["noteIat"], 500);

    remake();
    load();
    EXPECT_EQ(store->latestNoteTimeFrom(u"phone"_s), 500) << "it holds across restarts";
    // Demoted first, and not by the user, so that the phone is no longer linked and owes no notice
    // when the forget comes.
    store->demote(u"phone"_s, false);
    store->forget(u"phone"_s);
    EXPECT_EQ(store->latestNoteTimeFrom(u"phone"_s), std::nullopt);
}

TEST_F(KnownDevicesStoreTest, VersionsOnlyRise)
{
    load();
    EXPECT_EQ(store->highestSeenFrom(u"host"_s), std::nullopt);
    // The host is unknown, so this creates an entry with a version but no token. record() does not
    // show it, and its time stamp stays 0 because nothing was paired.
    store->rememberVersion(u"host"_s, 4);
    // Taken after the first version, so that neither 3 nor 0 may add a write.
    const int writes = int(secrets->writes.size());
    store->rememberVersion(u"host"_s, 3);
    store->rememberVersion(u"host"_s, 0);
    EXPECT_EQ(store->highestSeenFrom(u"host"_s), 4);
    EXPECT_EQ(secrets->writes.size(), writes) << "nothing changed, nothing written";
    EXPECT_EQ(store->record(u"host"_s), std::nullopt) << "an unknown host gains an unlisted entry";
    EXPECT_EQ(storedJson()["host"]["ts"], 0);
}

TEST_F(KnownDevicesStoreTest, MicrophonesAreKeptQuietlyAndOnlyForDevicesNotRemoved)
{
    stored(uR"({"phone":{"name":"P","hostToken":"h"},"gone":{"name":"G","hostToken":"h","removed":true}})"_s);
    load();
    const int heardBefore = heard;
    const VoiceInputs report{.ok = true, .inputs = {{u"m1"_s, u"Mic"_s, true}}, .chosen = u"m1"_s};
    store->rememberVoiceInputs(u"phone"_s, report);
    store->rememberVoiceInputs(u"gone"_s, report);
    // A failed report must not wipe the inputs from the last good one.
    store->rememberVoiceInputs(u"phone"_s, VoiceInputs{.ok = false, .why = u"busy"_s});
    const auto mics = store->lastVoiceInputsOf(u"phone"_s);
    ASSERT_TRUE(mics);
    EXPECT_EQ(mics->inputs, report.inputs);
    EXPECT_EQ(mics->at, nowMs());
    EXPECT_EQ(store->lastVoiceInputsOf(u"gone"_s), std::nullopt);

    const int writes = int(secrets->writes.size());
    // With the clock moved on, a store that compared the time of the report as well would write
    // again. Only the inputs and the choice may decide.
    clock->advance(1s);
    store->rememberVoiceInputs(u"phone"_s, report);
    EXPECT_EQ(secrets->writes.size(), writes) << "the same inputs again change nothing";

    store->setPreferredVoiceInput(u"gone"_s, u"m1"_s);
    EXPECT_EQ(store->preferredVoiceInputOf(u"gone"_s), std::nullopt);
    store->setPreferredVoiceInput(u"phone"_s, u"m1"_s);
    EXPECT_EQ(storedJson()["phone"]["micPick"], "m1");
    // No choice removes the key instead of storing an empty one.
    store->setPreferredVoiceInput(u"phone"_s, std::nullopt);
    EXPECT_FALSE(storedJson()["phone"].contains("micPick"));
    EXPECT_EQ(heard, heardBefore) << "microphones are saved without notifying";
}

TEST_F(KnownDevicesStoreTest, ABurstOfSavesLandsInTheOrderOfTheSaves)
{
    load();
    // The first write now stays pending, so the later saves pile up behind it.
    secrets->holdWrites();
    for (const QString &id : {u"a"_s, u"b"_s, u"c"_s})
        store->remember(id, id.toUpper());
    EXPECT_EQ(secrets->writesInFlight(), 1) << "each write waits for the one before";
    EXPECT_EQ(secrets->writes.size(), 1);
    secrets->releaseWrites();
    ASSERT_EQ(secrets->writes.size(), 3);
    // Each write holds the record as it was at its own save: one entry, then two, then three. Had
    // the saves been merged or reordered, the sizes would differ.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(parseJson(secrets->writes[i].value).size(), std::size_t(i + 1));
    EXPECT_EQ(storedJson().size(), 3U);
    EXPECT_EQ(secrets->writesInFlight(), 0);
}

TEST_F(KnownDevicesStoreTest, AFailedWriteIsMadeGoodByTheNextSave)
{
    load();
    secrets->writeFailure = SecretStoreError{SecretStoreError::Kind::failed, u"busy"_s};
    store->remember(u"a"_s, u"A"_s);
    EXPECT_FALSE(secrets->values.contains(item));
    secrets->writeFailure.reset();
    store->remember(u"b"_s, u"B"_s);
    // A write carries the whole record, so saving "b" brings "a" along without any retry of the
    // failed write.
    EXPECT_EQ(storedJson().size(), 2U);
}

// When the secret cannot be read, the store must not write either: it does not know what is there,
// and a write would replace it with the little it has in memory. Tokens still work until the
// process ends.
TEST_F(KnownDevicesStoreTest, AnUnreadableItemLeavesTheStoreEmptyAndUnwrittenAndIsLoggedOnce)
{
    stored(uR"({"phone":{"name":"P","hostToken":"h"}})"_s);
    secrets->unavailable = true;
    load();
    EXPECT_TRUE(store->records().isEmpty());
    const auto token = store->remember(u"tablet"_s, u"T"_s);
    EXPECT_TRUE(token);
    EXPECT_EQ(store->tokenFor(u"tablet"_s), token) << "the run goes on in memory";
    store->forget(u"phone"_s);
    EXPECT_TRUE(secrets->writes.isEmpty());
    // One line in all, though remember() and forget() came after the failed read.
    EXPECT_EQ(log.filter(u"cannot be read"_s).size(), 1);
}

TEST_F(KnownDevicesStoreTest, ARecordBrokenPartWayIsReadUpToTheFaultAndNeverOverwritten)
{
    // The fault is the number given as the name of "tablet". "phone" stands before it and is read;
    // "tv" stands after it and is lost to this run, although it is well formed itself.
    const QString broken
        = uR"({"phone":{"name":"P","hostToken":"h"},"tablet":{"name":3},"tv":{"name":"T","hostToken":"x"}})"_s;
    stored(broken);
    load();
    EXPECT_EQ(store->tokenFor(u"phone"_s), u"h"_s);
    EXPECT_EQ(store->record(u"tv"_s), std::nullopt);
    store->remember(u"laptop"_s, u"L"_s);
    store->forget(u"phone"_s);
    // Writing now would delete "tablet" and "tv" from the secret for good, so changes stay in
    // memory.
    EXPECT_TRUE(secrets->writes.isEmpty());
    EXPECT_EQ(secrets->values.value(item), broken);
    EXPECT_EQ(log.filter(u"breaks off"_s).size(), 1);
}

// Unlike a record that breaks off part way, this text has no entries to lose, so the store may
// write over it. The load alone does not; it takes a change.
TEST_F(KnownDevicesStoreTest, TextThatIsNoObjectIsReplacedByTheNextWrite)
{
    stored(u"not json"_s);
    load();
    EXPECT_TRUE(secrets->writes.isEmpty());
    store->remember(u"phone"_s, u"P"_s);
    EXPECT_TRUE(storedJson().contains("phone"));
}

TEST_F(KnownDevicesStoreTest, NoRandomBytesNoToken)
{
    random.failing = true;
    remake();
    load();
    EXPECT_EQ(store->remember(u"phone"_s, u"P"_s), std::nullopt);
    // Without a token no entry is made either, so nothing is left half remembered.
    EXPECT_EQ(store->record(u"phone"_s), std::nullopt);
    EXPECT_TRUE(secrets->writes.isEmpty());
}

// The token is handed out before the load and reaches the secrets only with it, so the first
// load() is needed before the store is remade.
TEST_F(KnownDevicesStoreTest, ATokenRememberedByOneStoreIsReadByTheNext)
{
    const auto token = store->remember(u"phone"_s, u"Phone"_s);
    load();
    remake();
    load();
    EXPECT_EQ(store->tokenFor(u"phone"_s), token);
    // value(0) gives a default entry when there are none, so a lost record fails the comparison
    // instead of reading out of range.
    EXPECT_EQ(store->records().value(0).name, u"Phone"_s);
    EXPECT_EQ(store->records().value(0).stampMs, nowMs());
}

} // namespace
