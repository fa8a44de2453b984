/*
 * Checks how a display model turns a leader's messages into what a screen shows: connection state,
 * script, reading position, follow mode, voice source and translated version. Some tests emit the
 * signals of a bare session by hand; the others run the real member session against a scripted
 * host on a fake transport, so that welcomes, drops and goodbyes take the real path. Either way a
 * message has been handled when the call sending it returns, so checks follow without waiting. The
 * scripted host goes through up(), then admit(), and only then say(). Where a test closes the
 * session, it disposes the models first.
 */
#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/display_windows/session_display_model.h"
#include "kestrovale/session/session_hash.h"
#include "kestrovale/session/testing/fake_session_transport.h"
#include "kestrovale/session/testing/scripted_host.h"
#include "kestrovale/session/transport_member_session.h"

#include <QCoroTask>

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

// A session with no transport behind it. The fields are what a model finds when it is built, and
// the signals are what it hears later; emitting a signal does not update the fields, so a test
// that needs both sets both.
class LeaderSession final : public MemberSession
{
public:
    SessionConnectionState state = SessionConnectionState::connecting;
    std::optional<SessionScriptMessage> script;
    std::optional<SessionSnapshot> snapshot;

    SessionConnectionState connectionState() const override { return state; }
    QString leaderName() const override { return u"Desk"_s; }
    std::optional<SessionScriptMessage> lastScript() const override { return script; }
    std::optional<SessionSnapshot> lastSnapshot() const override { return snapshot; }
    // Outgoing messages are dropped, so tests of what the model sends use the real member session
    // instead.
    void sendMedia(const SessionMessage &) override {}

    void setState(SessionConnectionState next)
    {
        // The field changes before the signal goes out, so a listener that asks connectionState()
        // in its handler gets the new state.
        state = next;
        Q_EMIT connectionChanged(next);
    }
};

// The id is the same for every text, so only the text and the hash made from it tell two scripts
// apart.
SessionScriptMessage scriptMessage(const QString &text)
{
    return {.id = u"s1"_s,
            .title = u"Talk"_s,
            .lang = u"en"_s,
            .text = text,
            .hash = sessionScriptHash(text, std::nullopt)};
}

TEST(SessionDisplayModelTest, TheLeadersMessagesBecomeWhatTheScreenShows)
{
    auto session = std::make_shared<LeaderSession>();
    // Set before the model is built, since the model takes up the script the session holds at that
    // moment.
    session->script = scriptMessage(u"one two three\n\nfour five"_s);
    SessionDisplayModel model(session);
    int told = 0;
    const ScopedConnection watch = model.observe([&] { ++told; });
    EXPECT_EQ(model.connectionState(), SessionConnectionState::connecting);
    EXPECT_EQ(model.script().totalWords(), 5) << "the script the session already holds";
    EXPECT_EQ(model.scriptHash(), session->script->hash);
    EXPECT_EQ(model.rawPosition(), std::nullopt);
    EXPECT_EQ(model.highlightLead(), std::nullopt);

    session->setState(SessionConnectionState::connected);
    EXPECT_EQ(model.connectionState(), SessionConnectionState::connected);

    SessionSnapshot snapshot;
    snapshot.mode = SessionMode::rirurOzari;
    snapshot.position = 3;
    snapshot.highlightLead = 2;
    Q_EMIT session->snapshotReceived(snapshot);
    EXPECT_EQ(model.followMode(), FollowMode::rirurOzari);
    EXPECT_EQ(model.rawPosition(), 3);
    EXPECT_EQ(model.position(), 3);
    EXPECT_EQ(model.highlightLead(), 2);
    // The script has five words, numbered 0 to 4, so position 400 is shown as 4.
    snapshot.position = 400;
    snapshot.mode = SessionMode::autoScroll;
    Q_EMIT session->snapshotReceived(snapshot);
    EXPECT_EQ(model.position(), 4) << "kept within the script's words";
    EXPECT_EQ(model.followMode(), FollowMode::autoScroll);

    const int before = told;
    // This message carries the hash the model already has, so observers must not be told and the
    // screen has no reason to lay the text out again.
    Q_EMIT session->scriptReceived(*session->script);
    EXPECT_EQ(told, before) << "the script it has is not taken again";

    // An order that is on with "system" as its input counts as the microphone having fallen back;
    // one that names a device, as below, clears that again.
    Q_EMIT session->messageReceived(VoiceSourceSet{.on = true, .in = u"system"_s});
    EXPECT_TRUE(model.listeningForShow());
    EXPECT_TRUE(model.micFellBack());
    Q_EMIT session->messageReceived(VoiceSourceSet{.on = true, .in = u"usb-1"_s});
    EXPECT_FALSE(model.micFellBack());

    // After dispose() the model ignores the session's signals, so it stays at the last state it
    // heard, connected, although the session has ended.
    model.dispose();
    session->setState(SessionConnectionState::ended);
    EXPECT_EQ(model.connectionState(), SessionConnectionState::connected) << "it no longer listens";
}

TEST(SessionDisplayModelTest, OverTheRealMemberSessionTheHostsScriptAndPositionShow)
{
    auto made = std::make_unique<kestrovale::testing::FakeSessionTransport>();
    // The host takes its reference before the transport moves into the session. Moving the
    // unique_ptr hands over ownership but leaves the object where it is, so the reference stays
    // good for as long as the session keeps the transport.
    kestrovale::testing::ScriptedHost host(*made);
    // Channel and binding get the same 64 characters, and the pin equals the credential given to
    // the session below.
    host.channel = host.binding = QString(64, u'c');
    host.credentials = {.pin = u"5309"_s};
    auto session = std::make_shared<TransportMemberSession>(
        std::move(made),
        MemberSessionSettings{.deviceId = u"display:w1"_s,
                              .deviceName = u"Window 1"_s,
                              .role = SessionRole::display,
                              .credential = u"5309"_s});
    SessionDisplayModel model(session);
    // An open transport is not yet a connected session: the state stays connecting until the host
    // admits the member.
    host.up();
    EXPECT_EQ(model.connectionState(), SessionConnectionState::connecting);
    ASSERT_TRUE(host.admit(SessionWelcome{.hostId = u"desk-1"_s, .hostName = u"Desk"_s}));
    EXPECT_EQ(model.connectionState(), SessionConnectionState::connected);

    host.say(scriptMessage(u"one two three\n\nfour five"_s));
    SessionSnapshot snapshot;
    snapshot.rev = 1;
    snapshot.mode = SessionMode::rirurOzari;
    snapshot.position = 3;
    host.say(SessionSnapshotMessage{.snapshot = snapshot});
    EXPECT_EQ(model.script().totalWords(), 5);
    EXPECT_EQ(model.position(), 3);
    EXPECT_EQ(model.followMode(), FollowMode::rirurOzari);

    // This model is built after the messages went by and hears no signal for them, so its content
    // can only come from what the session remembers.
    SessionDisplayModel late(session);
    EXPECT_EQ(late.script().totalWords(), 5) << "a window opened later shows what the session holds";
    EXPECT_EQ(late.position(), 3);

    model.dispose();
    late.dispose();
    // Both models are disposed by now, so closing the session reaches neither of them. The close
    // still says goodbye to the host, with the reason checked below.
    auto closing = session->close();
    QCoro::waitFor(closing);
    EXPECT_EQ(host.sent<SessionBye>().value(0).reason, u"member left"_s);
}

TEST(SessionDisplayModelTest, EachWelcomeTellsTheScreensCapabilitiesAndTheLastStripStateAgain)
{
    auto made = std::make_unique<kestrovale::testing::FakeSessionTransport>();
    kestrovale::testing::ScriptedHost host(*made);
    host.channel = host.binding = QString(64, u'c');
    host.credentials = {.pin = u"5309"_s};
    auto session = std::make_shared<TransportMemberSession>(
        std::move(made),
        MemberSessionSettings{.deviceId = u"display:w2"_s,
                              .deviceName = u"Strip"_s,
                              .role = SessionRole::display,
                              .credential = u"5309"_s});
    // A model may start without a session; it then reports disconnected until attach() gives it
    // one.
    SessionDisplayModel model(nullptr);
    int ended = 0;
    model.onEnded = [&] { ++ended; };
    EXPECT_EQ(model.connectionState(), SessionConnectionState::disconnected);
    model.attach(session);
    const StripState state{
        .rect = StripRect{.display = u"HDMI-1"_s, .x = 10, .y = 20, .width = 700, .height = 140},
        .overlay = true};
    // Sent before the transport is even up. The model has to hold on to the state, because there
    // is nobody to receive it until the welcome.
    model.sendStripState(state);
    host.up();
    ASSERT_TRUE(host.admit(SessionWelcome{.hostId = u"desk-1"_s, .hostName = u"Desk"_s}));
    ASSERT_EQ(host.sent<ScreenCapabilities>().size(), 1);
    EXPECT_EQ(host.sent<ScreenCapabilities>()[0].caps, DeviceCapabilities{DeviceCapability::textVersions});
    EXPECT_EQ(host.sent<StripState>(), QList<StripState>{state})
        << "kept while not connected, sent once welcomed";

    // Losing the transport means disconnected and not ended, so onEnded must stay silent and the
    // window can wait for the host to return.
    host.down();
    EXPECT_EQ(model.connectionState(), SessionConnectionState::disconnected);
    host.up();
    ASSERT_TRUE(host.admit(SessionWelcome{.hostId = u"desk-1"_s, .hostName = u"Desk"_s}));
    // The log covers both connections: one message from each welcome makes two. The strip state is
    // repeated without a second sendStripState call, so the model keeps it after sending.
    EXPECT_EQ(host.sent<ScreenCapabilities>().size(), 2);
    EXPECT_EQ(host.sent<StripState>(), (QList<StripState>{state, state}));
    EXPECT_EQ(ended, 0);

    // A goodbye from the host is final, unlike a drop: the state becomes ended and onEnded runs
    // once.
    host.say(SessionBye{.reason = u"host closed"_s});
    EXPECT_EQ(model.connectionState(), SessionConnectionState::ended);
    EXPECT_EQ(ended, 1) << "the window closes itself";
    model.dispose();
    auto closing = session->close();
    QCoro::waitFor(closing);
}

// The wire carries 64-bit positions while a word index is an int, so the value must be limited
// before it is narrowed. Narrowing first would turn 2^32 into 0 and 2^32 + 1 into 1, both
// believable words near the start, and would turn the largest value into -1. With five words, all
// of them must give 4.
TEST(SessionDisplayModelTest, PositionsPastIntsRangeStandAtTheLastWord)
{
    auto session = std::make_shared<LeaderSession>();
    session->script = scriptMessage(u"one two three\n\nfour five"_s);
    SessionDisplayModel model(session);
    for (const auto &[wire, word] : QList<std::pair<qint64, int>>{{3, 3},
                                                                  {qint64(1) << 31, 4},
                                                                  {qint64(1) << 32, 4},
                                                                  {(qint64(1) << 32) + 1, 4},
                                                                  {std::numeric_limits<qint64>::max(), 4}}) {
        SessionSnapshot snapshot;
        snapshot.position = wire;
        Q_EMIT session->snapshotReceived(snapshot);
        EXPECT_EQ(model.position(), word) << wire;
        // The raw position is not held to the script's words, but it must not have wrapped to a
        // negative number either.
        EXPECT_GE(*model.rawPosition(), 0) << wire;
    }
}

TEST(SessionDisplayModelTest, ASnapshotWithoutAPositionStandsAtTheStartAndEqualVoiceOrdersNotifyOnce)
{
    auto session = std::make_shared<LeaderSession>();
    session->script = scriptMessage(u"one two three"_s);
    SessionDisplayModel model(session);
    SessionSnapshot placed;
    placed.position = 2;
    Q_EMIT session->snapshotReceived(placed);
    EXPECT_EQ(model.position(), 2);
    // The second snapshot replaces the first completely: without a position the model goes back to
    // word 0 and does not stay at 2.
    SessionSnapshot unplaced;
    unplaced.position = std::nullopt;
    Q_EMIT session->snapshotReceived(unplaced);
    EXPECT_EQ(model.rawPosition(), std::nullopt);
    EXPECT_EQ(model.position(), 0);

    int told = 0;
    // Observing starts only now, so the snapshots above are not counted and the single notice
    // belongs to the first of the two equal orders.
    const ScopedConnection watch = model.observe([&] { ++told; });
    Q_EMIT session->messageReceived(VoiceSourceSet{.on = true, .in = u"usb-1"_s});
    Q_EMIT session->messageReceived(VoiceSourceSet{.on = true, .in = u"usb-1"_s});
    EXPECT_EQ(told, 1);
    model.dispose();
}

/// What the leader does in a row of the versions table.
struct ShowScript {
    QString text;
};
// The text itself is not sent; its hash goes out as the version's orig, which ties the version to
// one exact script. An empty lang with no blocks is the leader choosing no version.
struct SendVersion {
    QString text; ///< the script the version translates
    QString lang;
    QStringList blocks;
};
/// The connection drops and the member is welcomed again; the leader then
/// says the script again and, when given, a version.
struct Rejoin {
    std::optional<SendVersion> resent;
};
using LeaderStep = std::variant<ShowScript, SendVersion, Rejoin>;

const QString talk = u"Good morning all\n\nThank you"_s;
// It has two paragraphs, like talk, and would fit the same translation block for block, so only
// the hash can show that it is another revision.
const QString talkEdited = u"Good morning everyone\n\nThank you"_s;
const QString otherTalk = u"Welcome back"_s;

// One row gives the leader's steps and what must be on screen after the last of them. An unset
// language means no version is shown, and blocks is then left empty.
struct VersionRow {
    std::string name;
    std::vector<LeaderStep> steps;
    std::optional<QString> language; ///< of the version on screen
    QList<VersionBlockText> blocks;
    int versionNotices = 0; ///< notifications while version messages arrive
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure;
// without it the struct would appear as raw bytes.
void PrintTo(const VersionRow &row, std::ostream *out)
{
    *out << row.name;
}

class VersionsOnScreen : public ::testing::TestWithParam<VersionRow>
{};

// Plays the row's steps over the real member session and checks only the final screen, apart from
// the identity check inside a rejoin.
TEST_P(VersionsOnScreen, TheVersionForTheScriptOnScreenIsShown)
{
    const VersionRow &row = GetParam();
    auto made = std::make_unique<kestrovale::testing::FakeSessionTransport>();
    kestrovale::testing::ScriptedHost host(*made);
    host.channel = host.binding = QString(64, u'c');
    host.credentials = {.pin = u"5309"_s};
    auto session = std::make_shared<TransportMemberSession>(
        std::move(made),
        MemberSessionSettings{.deviceId = u"display:w3"_s,
                              .deviceName = u"Screen"_s,
                              .role = SessionRole::display,
                              .credential = u"5309"_s});
    SessionDisplayModel model(session);
    host.up();
    ASSERT_TRUE(host.admit(SessionWelcome{.hostId = u"desk-1"_s, .hostName = u"Desk"_s}));
    QString shown;
    int notices = 0;
    bool countNotices = false;
    // Scripts and reconnects notify as well, so notices count only while a version message is
    // being delivered. That works because say() has run the model's observers by the time it
    // returns.
    const ScopedConnection watch = model.observe([&] { notices += countNotices ? 1 : 0; });
    const auto sendVersion = [&](const SendVersion &version) {
        countNotices = true;
        host.say(ScriptVersionMessage{.orig = sessionScriptHash(version.text, std::nullopt),
                                      .lang = version.lang,
                                      .blocks = version.blocks});
        countNotices = false;
    };
    for (const LeaderStep &step : row.steps) {
        if (const auto *script = std::get_if<ShowScript>(&step)) {
            // Remembered because a rejoin makes the leader say the current script again.
            shown = script->text;
            host.say(scriptMessage(shown));
        } else if (const auto *version = std::get_if<SendVersion>(&step)) {
            sendVersion(*version);
        } else if (const auto *rejoin = std::get_if<Rejoin>(&step)) {
            // Holding the old version also keeps its address from being reused, so the pointer
            // comparison below really means the same object.
            const std::shared_ptr<ScreenVersion> before = model.versionOnScreen();
            host.down();
            host.up();
            ASSERT_TRUE(host.admit(SessionWelcome{.hostId = u"desk-1"_s, .hostName = u"Desk"_s}));
            host.say(scriptMessage(shown));
            if (rejoin->resent)
                sendVersion(*rejoin->resent);
            // Applies only if a version was on screen before the drop and is again now; a rejoin
            // that ends with none is left to the row's expected language.
            if (before && model.versionOnScreen()) {
                EXPECT_EQ(model.versionOnScreen(), before) << "the same version keeps its place";
            }
        }
    }
    const std::shared_ptr<ScreenVersion> onScreen = model.versionOnScreen();
    EXPECT_EQ(onScreen ? std::optional(onScreen->language()) : std::nullopt, row.language);
    EXPECT_EQ(onScreen ? onScreen->blocks() : QList<VersionBlockText>{}, row.blocks);
    EXPECT_EQ(notices, row.versionNotices);
    model.dispose();
    auto closing = session->close();
    QCoro::waitFor(closing);
}

// One block for each paragraph of talk; a list of another length does not line up and is not
// shown.
const QStringList german{u"Guten Morgen allerseits"_s, u"Danke"_s};
// The flag marks a block that shows the original because its translation is empty: in the French
// row the second block is "" and comes out as "Thank you" with true.
const QList<VersionBlockText> germanBlocks{{u"Guten Morgen allerseits"_s, false}, {u"Danke"_s, false}};

// The notice counts follow from which messages change the screen. Choosing none after a German
// version gives 2, one for showing it and one for dropping it. A script change that drops the
// version leaves 1, because script messages are not counted. A version sent ahead of its script
// gives 0: it changes nothing on arrival, is kept, and appears with the later script. A rejoin
// that repeats the version stays at 1, since the screen already shows it.
INSTANTIATE_TEST_SUITE_P(
    Leader, VersionsOnScreen,
    ::testing::Values(
        VersionRow{.name = "a version for the script on screen shows",
                   .steps = {ShowScript{talk}, SendVersion{talk, u"de"_s, german}},
                   .language = u"de"_s,
                   .blocks = germanBlocks,
                   .versionNotices = 1},
        VersionRow{.name = "a newer one replaces it",
                   .steps = {ShowScript{talk}, SendVersion{talk, u"de"_s, german},
                             SendVersion{talk, u"fr"_s, {u"Bonjour"_s, u""_s}}},
                   .language = u"fr"_s,
                   .blocks = {{u"Bonjour"_s, false}, {u"Thank you"_s, true}},
                   .versionNotices = 2},
        VersionRow{.name = "the same one again changes nothing",
                   .steps = {ShowScript{talk}, SendVersion{talk, u"de"_s, german},
                             SendVersion{talk, u"de"_s, german}},
                   .language = u"de"_s,
                   .blocks = germanBlocks,
                   .versionNotices = 1},
        VersionRow{.name = "one for another script is ignored",
                   .steps = {ShowScript{talk}, SendVersion{otherTalk, u"de"_s, {u"Willkommen"_s}}},
                   .language = std::nullopt,
                   .versionNotices = 0},
        VersionRow{.name = "one for an earlier revision is ignored",
                   .steps = {ShowScript{talk}, SendVersion{talkEdited, u"de"_s, german}},
                   .language = std::nullopt,
                   .versionNotices = 0},
        VersionRow{.name = "one whose blocks do not line up is not shown",
                   .steps = {ShowScript{talk}, SendVersion{talk, u"de"_s, {u"Guten Morgen"_s}}},
                   .language = std::nullopt,
                   .versionNotices = 0},
        VersionRow{.name = "the leader choosing none drops it",
                   .steps = {ShowScript{talk}, SendVersion{talk, u"de"_s, german},
                             SendVersion{talk, u""_s, {}}},
                   .language = std::nullopt,
                   .versionNotices = 2},
        VersionRow{.name = "the script changing drops it",
                   .steps = {ShowScript{talk}, SendVersion{talk, u"de"_s, german}, ShowScript{otherTalk}},
                   .language = std::nullopt,
                   .versionNotices = 1},
        VersionRow{.name = "one sent before its script shows with it",
                   .steps = {ShowScript{otherTalk}, SendVersion{talk, u"de"_s, german}, ShowScript{talk}},
                   .language = u"de"_s,
                   .blocks = germanBlocks,
                   .versionNotices = 0},
        VersionRow{.name = "a rejoin that sends it again keeps it",
                   .steps = {ShowScript{talk}, SendVersion{talk, u"de"_s, german},
                             Rejoin{SendVersion{talk, u"de"_s, german}}},
                   .language = u"de"_s,
                   .blocks = germanBlocks,
                   .versionNotices = 1},
        VersionRow{.name = "a rejoin that sends none drops it",
                   .steps = {ShowScript{talk}, SendVersion{talk, u"de"_s, german},
                             Rejoin{SendVersion{talk, u""_s, {}}}},
                   .language = std::nullopt,
                   .versionNotices = 2}),
    kestrovale::testing::RowName());

} // namespace
