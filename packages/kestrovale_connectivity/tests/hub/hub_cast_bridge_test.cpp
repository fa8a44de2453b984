// While another computer casts to this one, this computer's own windows
// show the caster's read; when the cast ends they show this computer's own
// read again. Two hubs over the real WebSocket server at 127.0.0.1.
#include "kestrovale/core/testing/test_fixture.h"
#include "cast_fixture.h"
#include "screen_choices_fake.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// The hash identifies the text for the snapshots and versions that refer to it: a snapshot's
// contentHash and a version's orig have to equal it. The title simply repeats the id, and the text
// is the same for each script, so the tests tell scripts apart by id and hash.
SessionScriptMessage scriptOf(const QString &id, const QString &hash,
                              QList<ScriptVersionMessage> versions = {})
{
    return SessionScriptMessage{.id = id,
                                .title = id,
                                .text = u"Good evening"_s,
                                .hash = hash,
                                .versions = std::move(versions)};
}

// A running, playing read at the given position. Tests pass the id and hash of the script they set
// on the same hub, so that snapshot and script belong together.
SessionSnapshot snapshotOf(const QString &scriptId, const QString &hash, qint64 position,
                           QStringList presentTo = {})
{
    SessionSnapshot snapshot;
    snapshot.scriptId = scriptId;
    snapshot.contentHash = hash;
    snapshot.phase = SessionPhase::running;
    snapshot.playing = true;
    snapshot.position = position;
    snapshot.presentTo = std::move(presentTo);
    return snapshot;
}

// The fixture holds two hubs: f.screen is this computer, f.caster the one that casts to it.
// Windows and phones are members that join the screen's hub.
class CastBridgeTest : public TestFixture
{
protected:
    CastFixture f;

    // Script and snapshot are separate messages, so both have to name the script before a window
    // counts as showing it. Both are also checked for a value, so a test may read them once this
    // has returned true.
    bool shows(const MemberSession &member, const QString &scriptId)
    {
        return member.lastScript() && member.lastScript()->id == scriptId && member.lastSnapshot()
            && member.lastSnapshot()->scriptId == scriptId;
    }
};

TEST_F(CastBridgeTest, OwnWindowsShowTheCastersReadAndThisComputersOwnReadAfterTheCast)
{
    f.host();
    // An own read at position 5 is in place before the cast, so there is something for the cast to
    // cover and for its end to bring back.
    f.screen.hub->setScript(scriptOf(u"own"_s, u"ho"_s));
    f.screen.hub->publish(snapshotOf(u"own"_s, u"ho"_s, 5));
    f.caster.hub->setScript(scriptOf(u"talk"_s, u"hc"_s));
    f.caster.hub->publish(snapshotOf(u"talk"_s, u"hc"_s, 7, {u"phone-1"_s, u"phone-2"_s}));
    f.cast();

    std::unique_ptr<TransportMemberSession> window = f.window(u"display:w1"_s);
    ASSERT_TRUE(window);
    ASSERT_TRUE(f.settle([&] { return shows(*window, u"talk"_s); }));
    // The own read stood at 5 and the caster's at 7, so 7 can only be the caster's position.
    EXPECT_EQ(window->lastSnapshot()->position, 7);
    EXPECT_TRUE(window->lastSnapshot()->presentTo.isEmpty()) << "whom the caster presents to stays with it";

    // This computer's own read goes on meanwhile, unseen.
    f.screen.hub->publish(snapshotOf(u"own"_s, u"ho"_s, 9));
    f.screen.hub->setScript(scriptOf(u"own"_s, u"ho2"_s));
    // Checked directly after the own publish at 9: the hosted session still holds the caster's
    // snapshot, so the own one was kept back and not sent and then replaced.
    EXPECT_EQ(f.screen.hub->hostSession()->lastSnapshot()->scriptId, u"talk"_s);

    // Position 8 also serves as a marker. The own snapshot and script were handed over before it,
    // so had they been passed on, the window would have them by the time 8 arrives.
    f.caster.hub->publish(snapshotOf(u"talk"_s, u"hc"_s, 8, {u"phone-1"_s}));
    ASSERT_TRUE(f.settle([&] { return window->lastSnapshot()->position == 8; }));
    EXPECT_TRUE(window->lastSnapshot()->presentTo.isEmpty());
    EXPECT_EQ(window->lastScript()->hash, u"hc"_s) << "the own script was not sent either";

    f.endCast();
    ASSERT_TRUE(f.settle([&] { return shows(*window, u"own"_s); }));
    // Both values were set during the cast, when the windows saw neither. The hub kept the newest
    // of each: hash ho2 in place of ho, and position 9 in place of 5.
    EXPECT_EQ(window->lastScript()->hash, u"ho2"_s) << "the latest own script";
    EXPECT_EQ(window->lastSnapshot()->position, 9) << "the latest own snapshot";
    f.close(window);
}

TEST_F(CastBridgeTest, ACastEndingWithoutAnOwnReadLeavesTheWindowsClosedAndEmpty)
{
    f.host();
    f.caster.hub->setScript(scriptOf(u"talk"_s, u"hc"_s));
    f.caster.hub->publish(snapshotOf(u"talk"_s, u"hc"_s, 7, {u"phone-1"_s}));
    f.cast();
    std::unique_ptr<TransportMemberSession> window = f.window(u"display:w1"_s);
    ASSERT_TRUE(window);
    ASSERT_TRUE(f.settle([&] { return shows(*window, u"talk"_s); }));

    f.endCast();
    // The end of the cast arrives as a script with an empty id. Without an own script to send, the
    // hub wipes the windows with an empty one, so the caster's text does not stay on them.
    ASSERT_TRUE(f.settle([&] { return window->lastScript() && window->lastScript()->id.isEmpty(); }));
    EXPECT_EQ(*window->lastScript(), SessionScriptMessage{});
    const SessionSnapshot closed = *window->lastSnapshot();
    EXPECT_TRUE(closed.scriptId.isEmpty());
    EXPECT_TRUE(closed.contentHash.isEmpty());
    EXPECT_EQ(closed.phase, SessionPhase::closed);
    EXPECT_FALSE(closed.playing);
    EXPECT_EQ(closed.position, std::nullopt);
    EXPECT_TRUE(closed.presentTo.isEmpty());
    f.close(window);
}

TEST_F(CastBridgeTest, TheCastersFormAndStripPlacesAreHeldForTheCastScreenUntilTheCastEnds)
{
    f.host();
    // These lists record what the hub signals, in order, so the test can check both that a change
    // is told and that a repeat is not.
    QList<bool> fullSaid;
    QList<bool> wantsSaid;
    int formsSaid = 0;
    QList<StripRect> placed;
    QObject::connect(f.screen.hub.get(), &DesktopConnectivity::castFullChanged,
                     [&fullSaid](bool full) { fullSaid.append(full); });
    QObject::connect(f.screen.hub.get(), &DesktopConnectivity::castWantsStripChanged,
                     [&wantsSaid](bool wants) { wantsSaid.append(wants); });
    QObject::connect(f.screen.hub.get(), &DesktopConnectivity::castScreenFormChanged,
                     [&formsSaid] { ++formsSaid; });
    QObject::connect(f.screen.hub.get(), &DesktopConnectivity::castStripPlaces,
                     [&placed](const StripRect &rect) { placed.append(rect); });
    // The values without a cast: the full prompter and no strip. The end of the cast has to lead
    // back to them.
    EXPECT_TRUE(f.screen.hub->castFull());
    EXPECT_FALSE(f.screen.hub->castWantsStrip());
    f.caster.hub->setScript(scriptOf(u"talk"_s, u"hc"_s));
    f.cast();
    ASSERT_TRUE(f.settle([&] { return f.screen.hub->currentRemoteScript().has_value(); }))
        << "the cast session is under way";

    // One form sent by the caster, with the state and the signals expected after it.
    struct Row {
        const char *name;
        ScreenFormSet form;
        bool full;
        /// What `castWantsStripChanged` says for the form; none when it says nothing.
        std::optional<bool> wantsSaid;
        bool formSaid;
    };
    // The rows run in sequence on one cast, and what a row signals depends on the row before it,
    // so their order matters. An unset full counts as true: the first row turns the full prompter
    // off, the second turns it on again just by leaving the field out. The fourth row sets full to
    // true, which is a different form and so signalled as one, while castFull() stays as it was.
    const Row rows[] = {
        {"the strip alone", {.strip = true, .opacity = 0.6, .full = false}, false, true, true},
        {"a form that does not say is the full prompter", {.strip = true}, true, std::nullopt, true},
        {"the same form again says nothing", {.strip = true}, true, std::nullopt, false},
        {"the strip beside the full prompter", {.strip = true, .full = true}, true, std::nullopt, true},
        {"the full prompter alone", {.strip = false, .full = false}, false, false, true},
        {"no strip and no word on the full prompter", {.strip = false}, true, std::nullopt, true},
    };
    // A placement after each form marks where the form was taken: an
    // identical form changes nothing to wait for.
    const StripRect mark{.display = u"d0"_s, .x = 0, .y = 0, .width = 10, .height = 10};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The state before the form, so that the checks below see just what this row added.
        const QList<bool> wantsBefore = wantsSaid;
        const int formsBefore = formsSaid;
        f.castSends(row.form);
        // Form and placement travel the same way in order, so once the placement is reported the
        // form has been dealt with. Without it, the row that repeats a form would have nothing to
        // wait for.
        f.castSends(StripPlace{.rect = mark});
        const qsizetype marks = placed.size() + 1;
        ASSERT_TRUE(f.settle([&] { return placed.size() == marks; }));
        EXPECT_EQ(f.screen.hub->castScreenForm(), row.form);
        EXPECT_EQ(f.screen.hub->castFull(), row.full);
        EXPECT_EQ(f.screen.hub->castWantsStrip(), row.form.strip);
        // Compares the tail of the list recorded since the row began: one value when the wish for
        // a strip changed, an empty list when it did not.
        EXPECT_EQ(wantsSaid.mid(wantsBefore.size()),
                  row.wantsSaid ? QList<bool>{*row.wantsSaid} : QList<bool>{});
        EXPECT_EQ(formsSaid - formsBefore, row.formSaid ? 1 : 0);
    }
    // Six forms give four signals. castFull() starts as true and goes false, true, true, true,
    // false, true over the rows, and the repeats in the middle stay silent.
    EXPECT_EQ(fullSaid, (QList<bool>{false, true, false, true})) << "only changes are signalled";
    // Drops the markers, so that the count of 3 below covers just the placements that follow.
    placed.clear();

    const StripRect low{.display = u"d1"_s, .x = 0, .y = 900, .width = 1920, .height = 120};
    const StripRect high{.display = u"d1"_s, .x = 0, .y = 0, .width = 1920, .height = 120};
    f.castSends(StripPlace{.rect = low});
    f.castSends(StripPlace{.rect = high});
    // The same rectangle twice in a row is reported twice, unlike a repeated form, which is told
    // once.
    f.castSends(StripPlace{.rect = high});
    ASSERT_TRUE(f.settle([&] { return placed.size() == 3; }));
    EXPECT_EQ(placed, (QList<StripRect>{low, high, high})) << "every placement, in order";

    // Moves every value away from its default before the cast ends: a strip wanted and no full
    // prompter. Otherwise the reset could not be told from nothing having happened.
    f.castSends(ScreenFormSet{.strip = true, .full = false});
    ASSERT_TRUE(f.settle([&] { return !f.screen.hub->castFull(); }));
    wantsSaid.clear();
    formsSaid = 0;
    f.endCast();
    // Read without waiting, so the reset has to be complete when endCast() returns.
    EXPECT_TRUE(f.screen.hub->castFull());
    EXPECT_FALSE(f.screen.hub->castWantsStrip());
    EXPECT_EQ(f.screen.hub->castScreenForm(), std::nullopt);
    EXPECT_EQ(fullSaid.last(), true);
    EXPECT_EQ(wantsSaid, QList<bool>{false}) << "the cast's end says it once";
    EXPECT_EQ(formsSaid, 1);
}

TEST_F(CastBridgeTest, OwnWindowsShowTheCastersVersionsWhileOtherMembersShowTheScriptsOwnText)
{
    ScreenChoicesFake choices;
    // Only phone-1 has a version chosen on this computer; the windows have none, which decides
    // what they are told after the cast.
    choices.versions.insert(u"phone-1"_s, u"de"_s);
    f.host();
    f.screen.hub->setScreenChoices(choices.hooks());
    const ScriptVersionMessage ownGerman{.orig = u"ho"_s,
                                         .lang = u"de"_s,
                                         .blocks = {u"Guten Abend"_s},
                                         .ids = {u"b1"_s}};
    f.screen.hub->setScript(scriptOf(u"own"_s, u"ho"_s, {ownGerman}));
    f.caster.hub->setScript(scriptOf(u"talk"_s, u"hc"_s));

    // A phone steering this computer's show; it reads the German version.
    std::unique_ptr<TransportMemberSession> phone = f.dial(u"phone-1"_s, SessionRole::controller);
    ASSERT_TRUE(phone);
    // Set up between dialling and joining, so that a version sent right at the join is not missed.
    Received<ScriptVersionMessage> phoneVersions(*phone);
    ASSERT_TRUE(f.joined(*phone));
    // The phone says that it can show text versions, and the wait below is for the version chosen
    // for it. The counts of messages from here on rely on exactly one having come.
    phone->sendMedia(ScreenCapabilities{.caps = {DeviceCapability::textVersions}});
    ASSERT_TRUE(f.settle([&] { return phoneVersions.messages.size() == 1; }));
    EXPECT_EQ(phoneVersions.messages.last(), ownGerman);

    f.cast();
    std::unique_ptr<TransportMemberSession> window = f.dial(u"display:w1"_s);
    std::unique_ptr<TransportMemberSession> overlay = f.dial(u"display:w2/overlay"_s);
    ASSERT_TRUE(window && overlay);
    Received<ScriptVersionMessage> windowVersions(*window);
    Received<ScriptVersionMessage> overlayVersions(*overlay);
    ASSERT_TRUE(f.joined(*window) && f.joined(*overlay));
    window->sendMedia(ScreenCapabilities{.caps = {DeviceCapability::textVersions}});
    overlay->sendMedia(ScreenCapabilities{.caps = {DeviceCapability::textVersions}});
    // The versions sent below carry orig hc, so the windows must have the script with that hash
    // first.
    ASSERT_TRUE(f.settle([&] { return window->lastScript() && window->lastScript()->hash == u"hc"_s; }));

    const ScriptVersionMessage castGerman{.orig = u"hc"_s,
                                          .lang = u"de"_s,
                                          .blocks = {u"Meine Damen"_s},
                                          .ids = {u"c1"_s}};
    // Marked for the strip, so it is meant for the overlay and should leave the full window on
    // German.
    const ScriptVersionMessage castFrench{.orig = u"hc"_s,
                                          .lang = u"fr"_s,
                                          .blocks = {u"Mesdames"_s},
                                          .ids = {u"c1"_s},
                                          .strip = true};
    f.castSends(castGerman);
    ASSERT_TRUE(f.settle([&] {
        return !windowVersions.messages.isEmpty() && !overlayVersions.messages.isEmpty();
    }));
    EXPECT_EQ(windowVersions.messages.last(), castGerman);
    EXPECT_EQ(overlayVersions.messages.last(), castGerman)
        << "the strip reads the screens' version until told";

    f.castSends(castFrench);
    ASSERT_TRUE(f.settle([&] { return overlayVersions.messages.size() == 2; }));
    // The overlay gets the French version with its strip mark taken off: to the member showing it,
    // this is simply its version.
    EXPECT_EQ(overlayVersions.messages.last(), castFrench.asForStrip(false));
    EXPECT_EQ(windowVersions.messages.size(), 1) << "the window's version did not change";
    // The phone's second message names the caster's script with no language and no blocks, which
    // tells it to show the script's own text. Its German version belonged to the script with hash
    // ho and does not fit hc.
    ASSERT_TRUE(f.settle([&] { return phoneVersions.messages.size() == 2; }));
    EXPECT_EQ(phoneVersions.messages.last(), (ScriptVersionMessage{.orig = u"hc"_s}))
        << "the caster's versions stay on this computer's own screens";

    f.endCast();
    // Back on this computer's own script, which the windows chose no
    // version of: they are told to show its own text.
    ASSERT_TRUE(f.settle([&] {
        // By now the window has had German and then own text, which makes 2; the overlay has had
        // German, French and own text, which makes 3.
        return windowVersions.messages.size() == 2 && overlayVersions.messages.size() == 3;
    }));
    EXPECT_EQ(windowVersions.messages.last(), (ScriptVersionMessage{.orig = u"ho"_s}));
    EXPECT_EQ(overlayVersions.messages.last(), (ScriptVersionMessage{.orig = u"ho"_s}));
    ASSERT_TRUE(f.settle([&] { return phoneVersions.messages.size() == 3; }));
    EXPECT_EQ(phoneVersions.messages.last(), ownGerman);
    // The phone's whole sequence is the own German version, the caster's plain text and the own
    // German version again. A fourth message would mean that a version of the caster's had leaked
    // to it.
    EXPECT_EQ(phoneVersions.messages.size(), 3);
    f.close(phone);
    f.close(overlay);
    f.close(window);
}

} // namespace
