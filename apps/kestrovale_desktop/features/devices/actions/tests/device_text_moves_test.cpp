// Texts between this computer and a device: what each outcome of taking,
// giving and copying leaves on the page, over a scripted hub; an offer that
// goes out over a real hub on loopback to a member with a channel.
#include "device_actions_fixture.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/member_channel_services.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// The id "s1" shows up in the hub's recorded calls and the title "Talk" in the notices, so both
// can be told apart.
const Script talk(ScriptFields{.id = u"s1"_s, .title = u"Talk"_s});
// One wording for both directions: a refused take and a refused give from a device that moves
// texts expect this same notice.
const QString refusedNotice
    = u"Studio iPad didn't let go of the text — it may have changed or be open there. "
      u"Nothing was moved."_s;
const QString unreachableNotice
    = u"Couldn't reach Studio iPad. Check that it's switched on and Kestrovale is open on it."_s;
const QString copiedNotice = u"Copied “Talk” to this computer"_s;

// The scene stays null until `freshScene` runs, so every test calls that first with the answers it
// needs.
class DeviceTextMovesTest : public TestFixture
{
protected:
    std::unique_ptr<DeviceActionsScene> scene;

    // `mover` decides what the hub says when asked whether "tab" moves texts, and `copies` whether
    // a copy to this computer is kept. Only the device "tab" is mounted.
    void freshScene(TextMoveOutcome outcome, bool mover, bool copies = true)
    {
        scene.reset();
        scene = std::make_unique<DeviceActionsScene>();
        scene->hub->mounted = {DeviceActionsScene::tablet(u"Studio iPad"_s)};
        scene->hub->moveOutcome = outcome;
        scene->hub->copies = copies;
        if (mover)
            scene->hub->movers.insert(u"tab"_s);
    }
};

// A refusal is read in two ways. From a mover it is final and told as an error; from a device that
// doesn't move texts it leads on to a copy, so "take tab s1" is followed by "copy s1".
TEST_F(DeviceTextMovesTest, TakingATextSaysWhatStoppedItAndCopiesFromADeviceThatDoesNotMoveTexts)
{
    const struct {
        const char *name;
        TextMoveOutcome outcome;
        bool mover;
        // Matters only in the last two rows, since the expected calls of the others never get as
        // far as a copy.
        bool copies;
        QStringList calls;
        // None for unconfirmed as well as for moved: a move whose end isn't confirmed passes
        // without a notice.
        std::optional<ShownNotice> notice;
    } rows[] = {
        {"moved", TextMoveOutcome::moved, true, true, {u"take tab s1"_s}, std::nullopt},
        {"unconfirmed", TextMoveOutcome::unconfirmed, true, true, {u"take tab s1"_s}, std::nullopt},
        {"unreachable",
         TextMoveOutcome::unreachable,
         true,
         true,
         {u"take tab s1"_s},
         ShownNotice{unreachableNotice, NoticeTone::error}},
        {"refused by a mover",
         TextMoveOutcome::refused,
         true,
         true,
         {u"take tab s1"_s},
         ShownNotice{refusedNotice, NoticeTone::error}},
        {"refused by a device that does not move texts: copied",
         TextMoveOutcome::refused,
         false,
         true,
         {u"take tab s1"_s, u"copy s1"_s},
         ShownNotice{copiedNotice, NoticeTone::success}},
        {"refused, and the copy not kept",
         TextMoveOutcome::refused,
         false,
         false,
         {u"take tab s1"_s, u"copy s1"_s},
         std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        freshScene(row.outcome, row.mover, row.copies);
        scene->start(scene->actions->takeScriptToThisMac(u"tab"_s, talk));
        ASSERT_TRUE(scene->finished());
        EXPECT_EQ(scene->hub->calls, row.calls);
        EXPECT_EQ(scene->notice(), row.notice);
    }
}

// Mirrors taking, except for what follows a refusal by a device that doesn't move texts: the text
// is offered there, not copied here.
TEST_F(DeviceTextMovesTest, GivingATextSaysWhatStoppedItAndOffersItToADeviceThatDoesNotMoveTexts)
{
    const struct {
        const char *name;
        TextMoveOutcome outcome;
        bool mover;
        std::optional<ShownNotice> notice;
    } rows[] = {
        {"moved", TextMoveOutcome::moved, true, std::nullopt},
        {"unconfirmed", TextMoveOutcome::unconfirmed, true, std::nullopt},
        {"unreachable", TextMoveOutcome::unreachable, true,
         ShownNotice{unreachableNotice, NoticeTone::error}},
        // Left as it was here: the user is told, as when taking.
        {"refused by a mover", TextMoveOutcome::refused, true, ShownNotice{refusedNotice, NoticeTone::error}},
        // Offered instead; this hub has no channel to offer it on.
        {"refused by a device that does not move texts: offered", TextMoveOutcome::refused, false,
         ShownNotice{u"Connect a device to send it there"_s, NoticeTone::error}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        freshScene(row.outcome, row.mover);
        scene->start(scene->actions->giveScriptToDevice(u"tab"_s, talk));
        ASSERT_TRUE(scene->finished());
        // The same in every row, also in the last one: the offer finds no channel and leaves no
        // call in the hub's list.
        EXPECT_EQ(scene->hub->calls, QStringList{u"give tab s1"_s});
        EXPECT_EQ(scene->notice(), row.notice);
    }
}

// A title of two spaces counts as no title, so the notice says "Untitled text" instead of quoting
// blanks.
TEST_F(DeviceTextMovesTest, ACopyIsToldByItsTitleOrAsUntitled)
{
    const struct {
        QString title;
        QString notice;
    } rows[] = {
        {u"Talk"_s, copiedNotice},
        {u"  "_s, u"Copied “Untitled text” to this computer"_s},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.title.toStdString());
        freshScene(TextMoveOutcome::moved, true);
        scene->start(
            scene->actions->copyScriptToThisMac(Script(ScriptFields{.id = u"s2"_s, .title = row.title})));
        ASSERT_TRUE(scene->finished());
        EXPECT_EQ(scene->notice(), (ShownNotice{row.notice, NoticeTone::success}));
    }
}

// Refused by a device that doesn't move texts is the one case where more would follow, a copy when
// taking and an offer when giving. With the page gone, neither may happen.
TEST_F(DeviceTextMovesTest, AMoveThatEndsAfterThePageWentNeitherCopiesNorTells)
{
    // Stands outside the loop, so a notice that strays here in either round is still seen by the
    // check.
    QWidget other;
    auto *otherNotices = new KestrovaleNoticeHost(&other);
    for (const bool taking : {true, false}) {
        SCOPED_TRACE(taking ? "taking" : "giving");
        freshScene(TextMoveOutcome::refused, false);
        // The move waits in the hub until the gate opens. That leaves time to destroy the page
        // between the request and its answer.
        scene->hub->held = true;
        scene->start(taking ? scene->actions->takeScriptToThisMac(u"tab"_s, talk)
                            : scene->actions->giveScriptToDevice(u"tab"_s, talk));
        scene->page.reset();
        scene->hub->openGate();
        ASSERT_TRUE(scene->finished());
        // The one call is the take or the give itself. A second would be the copy made after the
        // page went.
        EXPECT_EQ(scene->hub->calls.size(), 1) << scene->hub->calls.join(u'|').toStdString();
        EXPECT_EQ(DeviceActionsScene::noticeOf(otherNotices), std::nullopt);
    }
}

TEST_F(DeviceTextMovesTest, ATextSentWithoutADeviceToTakeItSaysSo)
{
    freshScene(TextMoveOutcome::moved, true);
    // Returns no task to wait for, and the notice is already there when the call comes back.
    scene->actions->sendScriptToDevice(u"tab"_s, talk);
    EXPECT_EQ(scene->notice(), (ShownNotice{u"Connect a device to send it there"_s, NoticeTone::error}));
}

/// Offers made on a member's channel, each answered with the next id.
class CountingOffers final : public ChannelOffers
{
public:
    // The list is shared because the services object belongs to the member's channel, while the
    // test has to read what was offered from outside it.
    explicit CountingOffers(std::shared_ptr<QList<Script>> offered) : m_offered(std::move(offered)) {}
    std::optional<QString> offerScript(const Script &script) override
    {
        // Added before the count is read, so the first offer gets the id "offer-1" and the second
        // "offer-2".
        m_offered->append(script);
        return u"offer-"_s + QString::number(m_offered->size());
    }

private:
    std::shared_ptr<QList<Script>> m_offered;
};

// Sends over a real channel: a hub hosts on loopback, a member dials in as "tab", and the actions
// offer the text on that member's channel.
TEST_F(DeviceTextMovesTest, ATextOfferedToAMemberSaysWhereItWentUnderItsTitle)
{
    // Supplies the page, the aliases and the known devices. The scene's scripted hub takes no part
    // in the sending here.
    freshScene(TextMoveOutcome::moved, true);
    const auto offered = std::make_shared<QList<Script>>();
    HubFixture hubs{HubLan::loopback};
    // In place before `build` makes the hub. The lambda holds the list by value as a shared
    // pointer, so the offers of any member land in the same list.
    hubs.settings.channelServices = [offered](const MemberChannelContext &) {
        MemberChannelServices services;
        services.offers = std::make_unique<CountingOffers>(offered);
        return services;
    };
    hubs.build();
    hubs.host();
    std::unique_ptr<TransportMemberSession> member = hubs.dialLan(
        hubs.hostUrl(),
        MemberSessionSettings{.deviceId = u"tab"_s,
                              .deviceName = u"Studio tablet"_s,
                              .role = SessionRole::controller,
                              .credential = hubs.hub->pin(),
                              .credentialPlace = LanCredentialPlace::pin});
    ASSERT_TRUE(member && hubs.connected(*member));
    // The member's side being connected isn't enough. Until the hub has a channel for "tab",
    // sending would end in the notice to connect a device.
    ASSERT_TRUE(hubs.stepUntil([&] { return hubs.hub->channelOf(u"tab"_s) != nullptr; }));
    // Differs from the session's own "Studio tablet", so the notices show that the alias is the
    // name used.
    scene->alias(u"tab"_s, u"Den tablet"_s);
    // The hub pointer has a deleter that does nothing, as the fixture `hubs` keeps ownership.
    // These actions must therefore not outlive `hubs`; being declared after it, they are destroyed
    // first.
    const DeviceActions overRealHub(DeviceActionsInputs{
        .page = scene->page.get(),
        .hub = std::shared_ptr<DesktopConnectivity>(hubs.hub.get(), [](DesktopConnectivity *) {}),
        .aliases = scene->aliases,
        .knownDevices = scene->knownDevices,
        .promoteDevice = {},
        .addDeviceSheet = {}});

    const struct {
        QString title;
        QString notice;
    } rows[] = {
        {u"Talk"_s, u"Sent “Talk” to Den tablet"_s},
        {u""_s, u"Sent “Untitled text” to Den tablet"_s},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.title.toStdString());
        const Script script(ScriptFields{.id = u"s3"_s, .title = row.title});
        overRealHub.sendScriptToDevice(u"tab"_s, script);
        // The offer is made before the call returns, so it is checked without waiting. Only the
        // notice may come later.
        ASSERT_FALSE(offered->isEmpty());
        // The text goes out with its title as it is, even when empty. "Untitled text" is put in
        // for the notice alone.
        EXPECT_EQ(offered->last().title(), row.title);
        // Waits for the exact text, since the notice of the row before may still be showing when
        // the second offer is made.
        ASSERT_TRUE(waitUntil([&] {
            return scene->notice() == ShownNotice{row.notice, NoticeTone::success};
        })) << (scene->notice() ? scene->notice()->text.toStdString() : std::string("no notice"));
    }
    hubs.close(member);
}

} // namespace
