/*
 * Binds an EditorVoiceSource to a fake read and a fake hub, and checks which device is ordered to
 * listen, with what input and from which token. The tests change the hub's reports, the candidate
 * list or the read's state, and then look at the orders recorded and at how often the read was
 * paused. A device has to be linked and able to listen before choosing it makes it the source.
 */
#include "kestrovale/voice_source/editor_voice_source.h"

#include "kestrovale/desktop/testing/follow_controller_fixture.h"
#include "kestrovale/desktop/testing/voice_source_fakes.h"

#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/engine/testing/memory_secret_store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrovale::testing {
namespace {

using namespace Qt::StringLiterals;

const QString phone = u"phone-1"_s;
const QString tablet = u"tablet-2"_s;
const QString television = u"tv-3"_s;

class EditorVoiceSourceTest : public TestFixture
{
protected:
    EditorVoiceSourceTest()
    {
        // The callbacks read the fixture's fields at each call, so a test can change the
        // candidates or the remembered inputs after the source was made.
        source = std::make_unique<EditorVoiceSource>(EditorVoiceSourceSettings{
            .hub = &hub,
            .preferences = preferences,
            .candidates = [this] { return candidates; },
            .candidatesChanged = &candidatesNotifier,
            .preferredInputs = {.of = [this](const QString &device) -> std::optional<QString> {
                if (!remembered.contains(device))
                    return std::nullopt;
                return remembered.value(device);
            }}});
    }
    ~EditorVoiceSourceTest() override
    {
        // The source points to the hub, the read and the notifier, so it is destroyed while they
        // still exist.
        source.reset();
        drainEvents();
    }

    void choose(const QString &id, std::optional<QString> input = std::nullopt)
    {
        source->choose(id, input);
        // choose() stores the choice as detached work; draining lets that finish before the test
        // goes on.
        drainEvents();
    }
    /// The read is bound and follows the voice from the chosen source.
    void startReading()
    {
        source->bind(&read);
        ASSERT_TRUE(source->start());
    }
    qint64 tokenOf(int word) const { return wirePositionOf(read.script(), word); }

    QTemporaryDir folder;
    PreferenceStore preferences{std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = folder.filePath(u"preferences.json"_s)})};
    FakeVoiceHub hub;
    // The order matters: with no usable choice the first of these that can listen is taken, so
    // tablet comes before phone.
    QStringList candidates{tablet, phone, television};
    Observable candidatesNotifier;
    QHash<QString, QString> remembered;
    FakeEditorRead read{scriptMessage(words(0, 59) + u'\n' + words(60, 119))};
    std::unique_ptr<EditorVoiceSource> source;
};

TEST_F(EditorVoiceSourceTest, ThisDeviceWhenChosenSendsNoOrderAndIgnoresDevices)
{
    hub.link(phone, true);
    choose(EditorVoiceSource::thisDevice.toString());
    startReading();
    EXPECT_EQ(source->source(), EditorVoiceSource::thisDevice);
    EXPECT_EQ(source->shown(), EditorVoiceSource::thisDevice);
    EXPECT_FALSE(source->elsewhere());
    EXPECT_EQ(read.drive, source.get());

    // The hash is right and the read is playing, so only the source not being phone keeps this
    // progress out.
    hub.progress(phone, read.hash(), 12);
    source->moved();
    EXPECT_TRUE(hub.orders.isEmpty());
    EXPECT_TRUE(read.heardWords.isEmpty());
}

TEST_F(EditorVoiceSourceTest, TheSourceFallsBackToTheFirstDeviceThatCanListen)
{
    struct Row {
        const char *name;
        std::optional<QString> chosen;
        QSet<QString> listening;
        QString source;
    };
    // clang-format off
    const Row rows[] = {
        {"nothing chosen, the first that can",  std::nullopt, {phone, television}, phone},
        {"the choice can listen",               television,   {phone, television}, television},
        {"the choice cannot",                   television,   {phone},             phone},
        {"a choice off the show list",          u"laptop-9"_s, {phone, tablet},    tablet},
        {"nobody can",                          phone,        {},                  u"this-device"_s},
    };
    // clang-format on
    hub.link(u"laptop-9"_s, true);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row links every candidate again, so nothing from the row before carries over.
        for (const QString &device : candidates)
            hub.link(device, row.listening.contains(device));
        if (row.chosen)
            choose(*row.chosen);
        else
            resultOf(preferences.remove(EditorVoiceSource::choiceKey.toString()));
        EXPECT_EQ(source->source(), row.source);
    }
}

TEST_F(EditorVoiceSourceTest, ProgressWithAForeignHashOrWhilePausedIsIgnored)
{
    hub.link(phone, true);
    choose(phone);
    startReading();
    ASSERT_EQ(hub.orders.size(), 1);
    EXPECT_TRUE(hub.orders.first().second.on);
    EXPECT_EQ(hub.orders.first().second.rev, read.hash());
    EXPECT_TRUE(source->elsewhere());

    // Three kinds of progress to ignore: a foreign hash, a device that is not the source, and a
    // paused read. Each differs from the accepted one below in a single point.
    hub.progress(phone, u"0123456789abcdef"_s, 12);
    hub.progress(tablet, read.hash(), 12);
    read.isPlaying = false;
    hub.progress(phone, read.hash(), 12);
    EXPECT_TRUE(read.heardWords.isEmpty());

    read.isPlaying = true;
    hub.progress(phone, read.hash(), 12);
    EXPECT_EQ(read.heardWords, QList<int>{wordOfWirePosition(read.script(), 12)});
}

TEST_F(EditorVoiceSourceTest, ASeekSendsAFreshOrderFromTheNewPlace)
{
    hub.link(phone, true);
    choose(phone);
    startReading();
    hub.progress(phone, read.hash(), 20);
    // The accepted progress has moved the fake read to word 20, which the positions below build
    // on.
    ASSERT_EQ(read.word, 20);

    // A move that keeps the word: the device already heard it, so it goes on after it.
    source->moved(true);
    ASSERT_EQ(hub.orders.size(), 2);
    EXPECT_EQ(hub.orders.last().second.pos, tokenOf(20) + 1);
    // The order starts at token 21 for the same reason that the next word is 21: word 20 counts as
    // heard.
    EXPECT_EQ(source->nextWord(), 21);

    // A seek by hand: the device's reader is placed on the word itself.
    read.word = 50;
    source->moved(false);
    ASSERT_EQ(hub.orders.size(), 3);
    EXPECT_TRUE(hub.orders.last().second.on);
    EXPECT_EQ(hub.orders.last().second.pos, tokenOf(50));
}

TEST_F(EditorVoiceSourceTest, ARememberedInputGoesWithEveryOrderAndOutlivesTheShow)
{
    hub.link(phone, true);
    // The tablet cannot listen yet, but it can still be told which microphone to use.
    hub.link(tablet, false);
    remembered.insert(phone, u"mic-2"_s);
    choose(phone);
    startReading();
    ASSERT_EQ(hub.orders.size(), 1);
    EXPECT_EQ(hub.orders.last().second.in, u"mic-2"_s);
    source->moved();
    EXPECT_EQ(hub.orders.last().second.in, u"mic-2"_s)
        << "the device uses it for one session only, so every order names it";

    // An input chosen for a device that is not the source goes at once, on
    // cleared, and with the orders after, in place of the remembered one.
    read.isPlaying = false;
    remembered.insert(tablet, u"mic-9"_s);
    // With the read paused no source is started, so the only order is one that says off and names
    // the input.
    choose(tablet, u"usb-4"_s);
    EXPECT_EQ(hub.orders.last().first, tablet);
    EXPECT_FALSE(hub.orders.last().second.on);
    EXPECT_EQ(hub.orders.last().second.in, u"usb-4"_s);
    // From here source() accepts the tablet; before this report start() would have fallen back to
    // phone.
    hub.report(tablet, VoiceInputs{.ok = true});
    read.isPlaying = true;
    ASSERT_TRUE(source->start());
    EXPECT_EQ(hub.orders.last().first, tablet);
    EXPECT_TRUE(hub.orders.last().second.on);
    EXPECT_EQ(hub.orders.last().second.in, u"usb-4"_s);

    // The next show, with a voice source made anew: the user's remembered
    // input is still there and goes with its first order.
    source.reset();
    drainEvents();
    EXPECT_EQ(remembered.value(phone), u"mic-2"_s);
    // Inputs chosen in the old source went with it; what the user had remembered lives outside and
    // is read again.
    source = std::make_unique<EditorVoiceSource>(EditorVoiceSourceSettings{
        .hub = &hub,
        .preferences = preferences,
        .candidates = [this] { return candidates; },
        .preferredInputs = {.of = [this](const QString &device) -> std::optional<QString> {
            return remembered.contains(device) ? std::optional(remembered.value(device)) : std::nullopt;
        }}});
    // The stored choice still names the tablet, so phone has to be chosen again.
    choose(phone);
    startReading();
    EXPECT_EQ(hub.orders.last().first, phone);
    EXPECT_EQ(hub.orders.last().second.in, u"mic-2"_s);
}

TEST_F(EditorVoiceSourceTest, ADevicesRememberedMicrophoneOutlivesItsOrdersAndARestart)
{
    // The known-devices record as the program keeps it, in a secret store
    // that outlives the program; each start reads it anew.
    const auto secrets = std::make_shared<MemorySecretStore>();
    // Each call builds a new store over the same secrets and loads it, as a start of the program
    // would.
    const auto startStore = [&secrets] {
        auto store = std::make_unique<SecureKnownDevicesStore>(secrets,
                                                               [](const QString &) { return false; });
        resultOf(store->load());
        return store;
    };
    const auto sourceOver = [this](const SecureKnownDevicesStore &store) {
        return std::make_unique<EditorVoiceSource>(
            EditorVoiceSourceSettings{.hub = &hub,
                                      .preferences = preferences,
                                      .candidates = [this] { return candidates; },
                                      .preferredInputs = {.of = [&store](const QString &device) {
                                          // The store is captured by reference, so it must outlive
                                          // the source made over it.
                                          return store.preferredVoiceInputOf(device);
                                      }}});
    };
    auto store = startStore();
    ASSERT_TRUE(store->remember(phone, u"Phone"_s));
    store->setPreferredVoiceInput(phone, u"mic-2"_s);
    drainEvents();

    source = sourceOver(*store);
    hub.link(phone, true);
    choose(phone);
    startReading();
    source->moved();
    // One order from start() and one from moved(), and both must name the remembered input.
    ASSERT_EQ(hub.orders.size(), 2);
    EXPECT_EQ(hub.orders.first().second.in, u"mic-2"_s);
    EXPECT_EQ(hub.orders.last().second.in, u"mic-2"_s);

    // The program quits after the show and starts again over the same record.
    source.reset();
    drainEvents();
    store.reset();
    // Emptied so that the checks below cannot be met by an order from before the restart.
    hub.orders.clear();
    store = startStore();
    EXPECT_EQ(store->preferredVoiceInputOf(phone), u"mic-2"_s) << "the user's choice was kept";
    source = sourceOver(*store);
    choose(phone);
    startReading();
    ASSERT_FALSE(hub.orders.isEmpty());
    EXPECT_EQ(hub.orders.last().first, phone);
    EXPECT_EQ(hub.orders.last().second.in, u"mic-2"_s);
    source.reset();
    drainEvents();
}

TEST_F(EditorVoiceSourceTest, ADeviceThatCanNoLongerListenPausesTheReadWithItsCause)
{
    hub.link(phone, true);
    choose(phone);
    startReading();
    const int driveChanges = read.driveChanges;

    // The source reacts by releasing the device, keeping the trouble and pausing the read, in one
    // pass.
    hub.report(phone, VoiceInputs{.ok = false, .why = u"busy"_s, .vc = u"microphone_busy"_s});
    EXPECT_EQ(read.pausesForVoice, 1);
    EXPECT_EQ(source->voiceCause(), VoiceCause::microphoneBusy);
    EXPECT_EQ(source->troubleSource(), phone);
    EXPECT_GT(read.driveChanges, driveChanges);
    // It is told to stop.
    EXPECT_FALSE(hub.orders.last().second.on);

    hub.report(phone, VoiceInputs{.ok = true});
    // The trouble is kept apart from the reports, so a device that recovers does not hide why the
    // read stopped.
    EXPECT_EQ(source->voiceCause(), VoiceCause::microphoneBusy); // until dismissed
    source->dismissTrouble();
    EXPECT_EQ(source->voiceCause(), std::nullopt);
}

TEST_F(EditorVoiceSourceTest, ADeviceWithoutAChannelKeepsTheReadFromStarting)
{
    // Puts in a report without linking the device. source() therefore picks it, but the order
    // cannot be sent.
    hub.reports.insert(phone, VoiceInputs{.ok = true});
    choose(phone);
    source->bind(&read);
    EXPECT_FALSE(source->start());
    EXPECT_EQ(source->troubleSource(), phone);
    // The device gave no reason, so the trouble names the device and leaves the cause empty.
    EXPECT_EQ(source->voiceCause(), std::nullopt);
    EXPECT_TRUE(hub.orders.isEmpty());
}

TEST_F(EditorVoiceSourceTest, DeafnessOfTheActiveDeviceIsTheReadsCause)
{
    hub.link(phone, true);
    choose(phone);
    startReading();
    // The device still says it can listen, so it is not lost: it stays active and the read plays
    // on with a cause to show.
    hub.report(phone, VoiceInputs{.ok = true, .vc = u"deaf"_s});
    EXPECT_EQ(source->deafOn(), phone);
    EXPECT_EQ(source->voiceCause(), VoiceCause::deaf);
    EXPECT_EQ(read.pausesForVoice, 0);
}

TEST_F(EditorVoiceSourceTest, LeavingTheShowListOrVoiceReleasesTheDevice)
{
    hub.link(phone, true);
    hub.link(tablet, true);
    choose(phone);
    startReading();

    candidates = {tablet};
    Q_EMIT candidatesNotifier.changed();
    // Released, and the read moves on to the device that can still listen.
    ASSERT_GE(hub.orders.size(), 3);
    EXPECT_EQ(hub.orders[1].first, phone);
    EXPECT_FALSE(hub.orders[1].second.on);
    EXPECT_EQ(hub.orders.last().first, tablet);
    EXPECT_TRUE(hub.orders.last().second.on);

    read.followMode = FollowMode::autoScroll;
    read.change();
    EXPECT_EQ(hub.orders.last().first, tablet);
    EXPECT_FALSE(hub.orders.last().second.on);
    // Nothing is active now, so this is source() again: phone is off the list, which leaves the
    // tablet.
    EXPECT_EQ(source->shown(), tablet);

    // This computer failing as it leaves voice is a trouble of its own.
    choose(EditorVoiceSource::thisDevice.toString());
    read.followMode = FollowMode::rirurOzari;
    read.change();
    ASSERT_TRUE(source->start());
    // Mode, phase and cause are set together before change(), because the source reads all three
    // while it handles that one signal.
    read.followMode = FollowMode::autoScroll;
    read.phase = FollowPhase::voiceBlocked;
    read.cause = VoiceCause::permission;
    read.change();
    EXPECT_EQ(source->troubleSource(), EditorVoiceSource::thisDevice);
    // The only pause in this test: leaving voice by choice did not pause the read, and neither did
    // the change of device.
    EXPECT_EQ(read.pausesForVoice, 1);
    EXPECT_EQ(source->voiceCause(), std::nullopt); // shown by the read's own notice
}

} // namespace
} // namespace kestrovale::testing
