/*
 * Tests the sharing section against a real hub on loopback, with devices that dial in over their
 * own sessions and, in some tests, a fake relay. A press changes the hub or the sharing switches,
 * the hub answers over later steps, and the panel rebuilds itself from that. Tests therefore look
 * parts up by key each time and step the hub until a condition holds before they read anything.
 * Joining a device needs a hosting hub and an open panel, in that order.
 */
#include "settings_window_fixture.h"

#include "relay_exposed_notice.h"
#include "sharing_join_card.h"
#include "sharing_member_row.h"
#include "themed.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/desk/components/desk_toggle.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/devices/desktop_sharing_settings.h"
#include "kestrovale/devices/qr_code_view.h"
#include "kestrovale/session/testing/fake_relay.h"
#include "kestrovale/settings_window/desk_internet_pill.h"
#include "kestrovale/settings_window/settings_window.h"
#include "kestrovale/settings_window/sharing_settings_panel.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

using testing::drainEvents;
using testing::HubFixture;
using testing::HubLan;

/// The section over a real hub hosting on loopback, with or without a
/// relay of its own, and the sharing switches over the fixture's
/// preferences.
class SharingPanelTest : public testing::SettingsWindowFixture
{
protected:
    // The hub's settings have to be complete before f.build() makes the hub from them. Without a
    // relay the setting stays untouched, which is the case where joining over the internet is
    // unavailable.
    explicit SharingPanelTest(bool withRelay = false)
    {
        if (withRelay)
            f.settings.relay = relay.config();
        // Holds its own share of the switches and reads them on each call, so a hub already built
        // sees a later change of lanOnly.
        f.settings.lanOnly = [sharing = sharing] { return sharing->lanOnly(); };
        f.build();
        // The hub fixture owns the hub, so the shared pointer gets a deleter that does nothing;
        // the usual one would delete the hub a second time. It is registered under the interface,
        // the type by which it is then looked up.
        engine.services().addAs<DesktopConnectivity>(
            std::shared_ptr<ConnectivityHub>(f.hub.get(), [](ConnectivityHub *) {}));
        engine.services().add(sharing);
    }

    // The root belongs to the base fixture and would outlive everything declared here. Its
    // children are deleted first, so no panel is left looking at a hub or an engine that is gone;
    // the device sessions are closed after that.
    ~SharingPanelTest() override
    {
        qDeleteAll(root.findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        drainEvents();
        for (auto &member : members)
            f.close(member);
    }

    // The root owns the panel. The member is a QPointer and turns null by itself when the panel is
    // deleted.
    SharingSettingsPanel *openPanel()
    {
        panel = new SharingSettingsPanel(engine.services(), &root);
        panel->resize(560, 900);
        panel->show();
        return panel;
    }

    // Null when there is no panel, no part under that key, or a part of another type. Tests use
    // this to check that something is not shown.
    template <typename T = QWidget>
    T *part(const QString &key) const
    {
        return panel ? dynamic_cast<T *>(panel->part(key)) : nullptr;
    }

    /// Taps the part once the rebuilt panel is shown, as a user would.
    void press(const QString &key)
    {
        // A rebuild still waiting in the queue would replace the part, so it is let through before
        // the lookup and the click reaches the widget on show.
        drainEvents();
        tap(part(key));
    }

    QString textOf(const QString &key) const
    {
        // A missing label gives a text that names its key, such as <missing
        // sharing-internet-note>, so the failed comparison tells which part was absent.
        const auto *label = part<QLabel>(key);
        return label ? label->text() : u"<missing %1>"_s.arg(key);
    }

    /// A device joins over the LAN with the PIN and the panel lists it.
    bool join(const QString &deviceId, const QString &name, SessionRole role = SessionRole::controller)
    {
        // Uses the hub's URL and PIN of the moment, so hosting has to have begun. False means the
        // dial, the connection or the listing in the panel failed.
        std::unique_ptr<TransportMemberSession> member = f.dialLan(
            f.hostUrl(),
            {.deviceId = deviceId, .deviceName = name, .role = role, .credential = f.hub->pin()});
        if (!member || !f.connected(*member))
            return false;
        // Keeping the session here holds the device in the hub until the test ends; as a local it
        // would be gone on return.
        members.push_back(std::move(member));
        const qsizetype count = qsizetype(members.size());
        // Waits for as many rows as devices joined so far: the second join waits for 2. A test
        // that restarts hosting must not call join() afterwards, because the old sessions still
        // count here.
        return f.stepUntil([&] { return panel->state().members.size() == count; });
    }

    // Declared ahead of the hub fixture, so the relay exists before the hub is built and is still
    // there when the hub goes.
    testing::FakeRelay relay;
    HubFixture f{HubLan::loopback};
    std::shared_ptr<DesktopSharingSettings> sharing = std::make_shared<DesktopSharingSettings>(preferences);
    testing::FakeHost host;
    AppEngine engine{EngineInit{.endpoint = host.engineEnd(), .window = &root},
                     std::make_shared<EngineScope>(),
                     std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
                         .file = folder.filePath(u"engine.json"_s)})};
    // Declared after the hub fixture and therefore destroyed before it.
    std::vector<std::unique_ptr<TransportMemberSession>> members;
    QPointer<SharingSettingsPanel> panel;
};

// TEST_F creates its fixture without arguments, so the choice of a relay needs a class of its own.
class SharingPanelWithRelayTest : public SharingPanelTest
{
protected:
    SharingPanelWithRelayTest() : SharingPanelTest(true) {}
};

TEST_F(SharingPanelTest, NotHostingShowsThePlaceholderAndNoMembersAndTheSwitchStartsHosting)
{
    openPanel();
    EXPECT_EQ(textOf(u"sharing-hosting-title"_s), u"Not hosting"_s);
    EXPECT_TRUE(part(u"sharing-code-placeholder"_s));
    EXPECT_FALSE(part(u"sharing-qr"_s));
    EXPECT_TRUE(part(u"sharing-no-members"_s));
    // The PIN boxes are there even when not hosting; they are just empty.
    EXPECT_EQ(part<PinBoxes>(u"sharing-pin"_s)->pin(), QString());

    press(u"sharing-hosting"_s);
    // Hosting begins over several steps of the hub, not within the click. The test stops here on
    // failure, since the lines below read through the invite.
    ASSERT_TRUE(f.stepUntil([&] { return panel->state().hosting; }));
    EXPECT_EQ(textOf(u"sharing-hosting-title"_s), u"Hosting a session"_s);
    EXPECT_TRUE(part<DeskToggle>(u"sharing-hosting"_s)->value());
    auto *code = part<QrCodeView>(u"sharing-qr"_s);
    ASSERT_TRUE(code);
    // The picture holds the whole encoded invite, so comparing the texts covers all of its fields
    // at once.
    EXPECT_EQ(code->text(), f.hub->invite()->encode());
    EXPECT_FALSE(part(u"sharing-code-placeholder"_s));
    EXPECT_EQ(part<PinBoxes>(u"sharing-pin"_s)->pin(), f.hub->pin());
    EXPECT_EQ(f.hub->pin().size(), 4);
    EXPECT_TRUE(part(u"sharing-no-members"_s)) << "hosting, nobody joined yet";

    // The same switch, now on, ends the session.
    press(u"sharing-hosting"_s);
    ASSERT_TRUE(f.stepUntil([&] { return !panel->state().hosting; }));
    EXPECT_FALSE(f.hub->isHosting());
    EXPECT_TRUE(part(u"sharing-code-placeholder"_s));
}

TEST_F(SharingPanelTest, WithoutARelayInternetJoiningIsUnavailableAndItsSwitchDoesNothing)
{
    openPanel();
    EXPECT_EQ(textOf(u"sharing-internet-note"_s), u"The internet relay isn't configured in this build."_s);
    const DeskColors &colors = desk(panel);
    EXPECT_EQ(part<ThemedIcon>(u"sharing-internet-globe"_s)->color(), colors.text3)
        << "the globe is not blue";
    auto *pill = part<DeskInternetPill>(u"sharing-internet-pill"_s);
    ASSERT_TRUE(pill);
    EXPECT_FALSE(pill->isOn());
    EXPECT_EQ(pill->label(), u"Off"_s);
    EXPECT_EQ(pill->tone(), PillTone::gray);
    // The click is sent all the same, and lanOnly must keep the false it started with; had the
    // switch worked, it would now be true.
    press(u"sharing-internet-allow"_s);
    drainEvents();
    EXPECT_FALSE(sharing->lanOnly()) << "the switch is disabled without a relay";
    EXPECT_FALSE(part(u"sharing-relay-exposed"_s));
}

TEST_F(SharingPanelTest, AMemberWithoutANameShowsTheGenericLabel)
{
    struct Case {
        QString name;
        QString shown;
    };
    const Case cases[] = {{QString(), u"A device"_s},
                          {u"   "_s, u"A device"_s},
                          {u"Studio iPad"_s, u"Studio iPad"_s}};
    // Tests the naming by itself first: a name of spaces only counts as none, while a real name is
    // shown as given. Joining devices below then shows that the rows use the same rule.
    for (const Case &row : cases) {
        const HostMember member{.peerId = u"0:1"_s,
                                .deviceId = u"d"_s,
                                .name = row.name,
                                .role = SessionRole::display};
        EXPECT_EQ(sharingMemberName(l10n::l10n(&root), member), row.shown) << row.name.toStdString();
    }

    f.host();
    openPanel();
    // The order of joining matters, because the rows are checked by position: the nameless phone
    // is row 0, the named screen row 1.
    ASSERT_TRUE(join(u"phone-1"_s, QString()));
    ASSERT_TRUE(join(u"screen-1"_s, u"Stage left"_s, SessionRole::display));
    QList<SharingMemberRow *> rows;
    for (QWidget *row : part(u"sharing-members"_s)->findChildren<QWidget *>(u"sharing-member"_s))
        rows.append(dynamic_cast<SharingMemberRow *>(row));
    // The test has to stop on another count, as the lines below index both rows.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->shownName(), u"A device"_s);
    EXPECT_EQ(rows[1]->shownName(), u"Stage left"_s);
    // A device that joined with the display role is labelled "Screen".
    auto *role = dynamic_cast<DeskPill *>(rows[1]->findChild<QWidget *>(u"sharing-member-role"_s));
    ASSERT_TRUE(role);
    EXPECT_EQ(role->label(), u"Screen"_s);
    EXPECT_FALSE(part(u"sharing-no-members"_s));
}

/// Decodes the image with zbarimg; none when the tool is missing.
std::optional<QString> decodedByZbar(const QImage &image, const QString &file)
{
    // Three outcomes are kept apart: none when the tool is missing, an empty text when the image
    // could not be written, and otherwise what the tool read. Only the first skips the test; an
    // empty text fails the comparison with the invite.
    const QString zbar = QStandardPaths::findExecutable(u"zbarimg"_s);
    if (zbar.isEmpty())
        return std::nullopt;
    // The image as drawn, so that a code too fine for a camera fails here.
    if (!image.save(file))
        return QString();
    QProcess process;
    process.start(zbar, {u"--quiet"_s, u"--raw"_s, file});
    process.waitForFinished(30'000);
    // The tool ends its output with a line break, which is not part of the code and would spoil
    // the comparison.
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

TEST_F(SharingPanelWithRelayTest, TheDrawnCodeDecodesToTheInvite)
{
    f.host();
    openPanel();
    ASSERT_TRUE(f.hub->invite() && f.hub->invite()->relay) << "the longest invite: with its relay room";
    auto *code = part<QrCodeView>(u"sharing-qr"_s);
    ASSERT_TRUE(code);
    // Its sixty-odd modules would be one pixel each in the card's 96: the
    // tile grows to two pixels a module instead.
    EXPECT_GT(code->modules().side * QrCodeView::smallestModule, SharingJoinCard::codeSide);
    // At two pixels a module, a code of 61 modules is drawn 122 pixels wide and so outgrows the 96
    // of the card.
    EXPECT_EQ(code->drawnSide(), code->modules().side * QrCodeView::smallestModule);
    const std::optional<QString> decoded = decodedByZbar(code->grab().toImage(),
                                                         folder.filePath(u"qr.png"_s));
    // Skipping comes last, so the size checks above count on machines without the tool as well.
    if (!decoded)
        GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    EXPECT_EQ(*decoded, f.hub->invite()->encode());
}

TEST_F(SharingPanelWithRelayTest, ForbiddingTheInternetWhileItsRoomIsOpenAsksToRestart)
{
    f.host();
    openPanel();
    ASSERT_TRUE(join(u"phone-1"_s, u"Phone"_s));
    EXPECT_EQ(textOf(u"sharing-internet-note"_s),
              u"Off-network devices can join over the cloud — the link stays end-to-end encrypted."_s);
    EXPECT_TRUE(part<DeskInternetPill>(u"sharing-internet-pill"_s)->isOn());
    EXPECT_EQ(part<ThemedIcon>(u"sharing-internet-globe"_s)->color(), 0xFF0A84FF);
    EXPECT_FALSE(part(u"sharing-relay-exposed"_s));
    // Copied out, because the restart replaces the invite and the test needs the old id to
    // recognise the new session.
    const QString sessionBefore = *f.hub->invite()->sessionId;

    press(u"sharing-internet-allow"_s);
    // Turning the switch off sets lanOnly at once, but the running session keeps the room it was
    // opened with. That gap between setting and session is what the notice reports.
    EXPECT_TRUE(sharing->lanOnly());
    EXPECT_FALSE(part<DeskToggle>(u"sharing-internet-allow"_s)->value());
    EXPECT_EQ(textOf(u"sharing-internet-note"_s), u"Devices join over this local network only."_s);
    EXPECT_FALSE(part<DeskInternetPill>(u"sharing-internet-pill"_s)->isOn());
    ASSERT_TRUE(part(u"sharing-relay-exposed"_s)) << "the running session still has its room";
    EXPECT_EQ(textOf(u"sharing-relay-pending"_s),
              u"This session is still reachable over the internet until you restart hosting."_s);

    // "Apply now" asks first; "Cancel" takes the question back.
    press(u"sharing-apply-now"_s);
    // The question takes the place of the "Apply now" button, so just one of the two parts exists
    // at a time.
    ASSERT_TRUE(part(u"sharing-restart"_s));
    EXPECT_FALSE(part(u"sharing-apply-now"_s));
    press(u"sharing-restart-cancel"_s);
    EXPECT_TRUE(part(u"sharing-apply-now"_s));
    EXPECT_EQ(f.hub->invite()->sessionId, sessionBefore) << "nothing restarted";

    // Another device joining meanwhile rebuilds the panel; the open question stays.
    press(u"sharing-apply-now"_s);
    // The second join returns only when the panel lists two devices, so the rebuild has happened
    // before the question is looked for again.
    ASSERT_TRUE(join(u"phone-2"_s, u"Second phone"_s));
    ASSERT_TRUE(part(u"sharing-restart"_s));

    press(u"sharing-restart"_s);
    // Hosting alone would be true before the restart too, so the changed session id is the proof.
    // The invite is tested first because there may be none between the two sessions.
    ASSERT_TRUE(f.stepUntil([&] {
        return f.hub->isHosting() && f.hub->invite() && f.hub->invite()->sessionId != sessionBefore;
    }));
    // The devices belonged to the old session and are not carried over, so the list runs empty.
    ASSERT_TRUE(f.stepUntil([&] { return panel->state().members.isEmpty(); })) << "devices disconnected";
    EXPECT_FALSE(f.hub->invite()->relay) << "the new session has no room";
    EXPECT_FALSE(part(u"sharing-relay-exposed"_s));
    // PIN and code are compared with the hub's present values, which shows that the panel did not
    // keep those of the old session.
    EXPECT_EQ(part<PinBoxes>(u"sharing-pin"_s)->pin(), f.hub->pin());
    EXPECT_EQ(part<QrCodeView>(u"sharing-qr"_s)->text(), f.hub->invite()->encode());
}

TEST_F(SharingPanelWithRelayTest, AllowingTheInternetAgainWhileHostingDoesNotRestart)
{
    // Set before hosting, so the session starts without a room even though a relay is configured.
    sharing->setLanOnly(true);
    f.host();
    openPanel();
    ASSERT_FALSE(f.hub->invite()->relay);
    EXPECT_FALSE(part(u"sharing-relay-exposed"_s)) << "no room to be reached by";
    // A copy of the whole invite, to be compared field by field at the end; a reference would
    // follow the hub.
    const SessionInvite before = *f.hub->invite();

    press(u"sharing-internet-allow"_s);
    EXPECT_FALSE(sharing->lanOnly());
    EXPECT_TRUE(part<DeskToggle>(u"sharing-internet-allow"_s)->value()) << "switched at once";
    EXPECT_TRUE(part<DeskInternetPill>(u"sharing-internet-pill"_s)->isOn());
    // What the hub might do later on its own timers has its time.
    const qint64 until = f.clock->nowMicroseconds() + 2'000'000;
    // Steps until the fixture's clock has moved on by 2,000,000 microseconds, that is two seconds.
    // The result is not needed, as the condition only marks the time.
    f.stepUntil([&] { return f.clock->nowMicroseconds() >= until; });
    EXPECT_EQ(*f.hub->invite(), before) << "the running session is left as it is";
    EXPECT_FALSE(part(u"sharing-relay-exposed"_s));
}

// Goes through the presenter instead of openPanel(), so the fixture's own panel pointer stays null
// and part() would find nothing; the shown panel is asked directly.
TEST_F(SharingPanelTest, TheSettingsWindowShowsThePanelInItsSection)
{
    SettingsWindowPresenter presenter{state, SettingsWindowInputs{}};
    presenter.open(&root, SettingsSection::sharing);
    ASSERT_TRUE(presenter.window());
    auto *shown = dynamic_cast<SharingSettingsPanel *>(presenter.window()->panel());
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->part(u"sharing-hosting"_s));
}

} // namespace
} // namespace kestrovale
