/*
 * Checks what happens when a user picks a form, a version or a voice source for a device in the
 * show model. Tests arrange the fixture's ticks and hub first, call build(), make one choice on
 * the model and then look at the stored ticks, the calls that reached the hub, prompter or voice
 * source, and the number of notices. Tables cover the combinations of connected, away and this
 * computer; single tests then follow a choice into the device's row. The last tests cover requests
 * to the shell and the choosers' labels.
 */
#include "kestrovale/devices/testing/show_model_fixture.h"

#include "kestrovale/core/testing/test_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// The model is called with the row id, but the ticks keep this computer's strip and version under
// the other key. Several tests check that nothing lands under the row id by mistake.
const QString thisDevice = u"this-device"_s;
const QString thisComputer = u"this-computer"_s;

/// A failing case of a table is named, not dumped as bytes.
template <typename Case>
requires requires(const Case &c)
{
    c.name;
}
// GoogleTest finds PrintTo through the namespace of the argument's type, so it has to stay in the
// same namespace as the case structs. The constraint limits it to types with a name member.
void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

// Public: the arrange steps of the tables below use it.
class ShowModelChoicesTest : public TestFixture
{
public:
    ShowModelFixture show;
    // Has the versions "de" and "fr", the codes that the version tests choose.
    Script talk = ShowModelFixture::script(u"s1"_s, {u"de"_s, u"fr"_s});

    /// A paired phone of the registry that is not here.
    void addAway(const QString &id)
    {
        show.hub.registry.append(
            KnownDevice{.id = id, .name = u"Device "_s + id, .kind = DeviceKind::phone, .paired = true});
    }
    /// A paired phone that is a display member of the hosted session and
    /// announced how it shows strips.
    void addConnected(const QString &id, bool showsStrip, bool apart)
    {
        // A connected device is still an entry of the registry; the hosted session and the
        // membership come on top of that.
        addAway(id);
        show.hub.hosting = true;
        show.hub.addMember(id, SessionRole::display);
        // The two sets are independent. A device in stripShowers but not in stripApart can show a
        // strip, but the strip then takes the place of the full text.
        if (showsStrip)
            show.hub.stripShowers.insert(id);
        if (apart)
            show.hub.stripApart.insert(id);
    }
    std::optional<DeviceRow> rowOf(const QString &id) const
    {
        // The list is kept in a local so that both iterators belong to the same one. The row found
        // is returned as a copy, because the list ends with this function.
        const QList<DeviceRow> rows = show.model->rows();
        const auto found = std::find_if(rows.cbegin(), rows.cend(),
                                        [&](const DeviceRow &row) { return row.id == id; });
        return found == rows.cend() ? std::nullopt : std::optional<DeviceRow>(*found);
    }
};

// setForm for this computer's row.

struct ThisFormCase {
    const char *name;
    bool readsBefore;
    bool stripBefore;
    // nullopt leaves this form as it is, which differs from false, which turns it off.
    std::optional<bool> full;
    std::optional<bool> strip;
    bool readsAfter;
    bool stripAfter;
};

class ThisDeviceFormTest : public ShowModelChoicesTest, public ::testing::WithParamInterface<ThisFormCase>
{};

TEST_P(ThisDeviceFormTest, ChangesOnlyTheGivenFormsOfThisComputerAndTellsOnce)
{
    const ThisFormCase &c = GetParam();
    // The starting state is set before the model is built, so it is in place when the one choice
    // under test is made.
    show.ticks->setThisDeviceReads(c.readsBefore);
    show.ticks->setStrip(c.stripBefore);
    show.build();

    show.model->setForm(thisDevice, c.full, c.strip);

    EXPECT_EQ(show.ticks->thisDeviceReads(), c.readsAfter);
    // The call named the row id, yet the strip is read back under this computer's own key.
    EXPECT_EQ(show.ticks->stripOf(thisComputer), c.stripAfter);
    EXPECT_EQ(show.notifications, 1) << "told at once, by the call";
    EXPECT_EQ(show.hub.stripChoiceChanges, 0) << "this computer's forms are not the members'";
    EXPECT_FALSE(show.ticks->stripOf(thisDevice)) << "nothing is kept under the row's id";
    // Full text on and strip off is what an id without stored forms gives, so this pair shows that
    // the row id was left alone.
    EXPECT_TRUE(show.ticks->fullOf(thisDevice));
}

// This computer may end with both forms off, unlike the other devices further down. The last row
// changes nothing and still gives one notice, since the test expects one for each call.
INSTANTIATE_TEST_SUITE_P(
    ShowModelChoices, ThisDeviceFormTest,
    ::testing::Values(
        ThisFormCase{"OnlyStripOffLeavesTheFullText", true, true, std::nullopt, false, true, false},
        ThisFormCase{"OnlyStripOnLeavesTheFullTextOff", false, false, std::nullopt, true, false, true},
        // Unlike "not reading here", which takes the strip down with it.
        ThisFormCase{"OnlyFullOffLeavesTheStrip", true, true, false, std::nullopt, false, true},
        ThisFormCase{"BothOn", false, false, true, true, true, true},
        ThisFormCase{"BothOffLeavesAStation", true, true, false, false, false, false},
        ThisFormCase{"NeitherOnlyTells", true, true, std::nullopt, std::nullopt, true, true}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(ShowModelChoicesTest, TheFullTextOfThisComputerIsShownInTheMainWindowOfALiveShow)
{
    addAway(u"phone"_s);
    show.ticks->setThisDeviceReads(false);
    show.build();
    // The running show is aimed at the phone alone, so this computer is not reading when its full
    // text is turned on.
    show.prompter.startRead(talk)->targets = {u"phone"_s};

    show.model->setForm(thisDevice, true, std::nullopt);

    // Besides storing the choice, the model must tell the prompter to read here, and just once.
    EXPECT_EQ(show.prompter.readHereCalls, QList<bool>{true});
    EXPECT_TRUE(show.ticks->thisDeviceReads());
}

// setForm for any other device.

struct OtherFormCase {
    const char *name;
    // Runs on the test object before the model is built. The lambdas in the table take auto &,
    // which std::function fills in with this parameter type.
    std::function<void(ShowModelChoicesTest &)> arrange;
    std::optional<bool> full;
    std::optional<bool> strip;
    bool fullAfter;
    bool stripAfter;
};

class OtherDeviceFormTest : public ShowModelChoicesTest, public ::testing::WithParamInterface<OtherFormCase>
{};

// Every case sets the forms of the device "d".
TEST_P(OtherDeviceFormTest, StoresTheFormsAndSendsThemToTheMembersOnce)
{
    const OtherFormCase &c = GetParam();
    c.arrange(*this);
    show.build();

    show.model->setForm(u"d"_s, c.full, c.strip);

    EXPECT_EQ(show.ticks->fullOf(u"d"_s), c.fullAfter);
    EXPECT_EQ(show.ticks->stripOf(u"d"_s), c.stripAfter);
    // Counted once whatever the case changes, even if both forms are passed as nullopt.
    EXPECT_EQ(show.hub.stripChoiceChanges, 1);
    EXPECT_EQ(show.notifications, 1);
    EXPECT_FALSE(show.ticks->stripOf(thisComputer)) << "this computer's strip stays as it was";
}

// A device with no stored forms starts with full text on and strip off. Turning the full text off
// would leave nothing, so the strip comes on and the result is false and true. Forms chosen for a
// device that is away are stored in the same way.
INSTANTIATE_TEST_SUITE_P(
    ShowModelChoices, OtherDeviceFormTest,
    ::testing::Values(
        OtherFormCase{"ConnectedStripOnly", [](auto &f) { f.addConnected(u"d"_s, true, true); }, false, true,
                      false, true},
        OtherFormCase{"OnlyStripOnKeepsTheFullText", [](auto &f) { f.addConnected(u"d"_s, true, true); },
                      std::nullopt, true, true, true},
        // Every device shows something: the last form off turns the other on.
        OtherFormCase{"FullOffWithTheStripOffTurnsTheStripOn",
                      [](auto &f) { f.addConnected(u"d"_s, true, true); }, false, std::nullopt, false, true},
        OtherFormCase{"AwayDevice", [](auto &f) { f.addAway(u"d"_s); }, true, true, true, true},
        OtherFormCase{"NeitherStillSendsTheForms", [](auto &f) { f.addAway(u"d"_s); }, std::nullopt,
                      std::nullopt, true, false}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(ShowModelChoicesTest, AStripOnlyFormReachesTheDevicesRow)
{
    addConnected(u"d"_s, true, true);
    show.build();
    show.model->present(talk);

    show.model->setForm(u"d"_s, false, true);

    const auto row = rowOf(u"d"_s);
    // Both the row and its form are optional, so they are checked before the lines below read
    // through them.
    ASSERT_TRUE(row && row->form);
    EXPECT_FALSE(row->form->full);
    EXPECT_TRUE(row->form->strip);
}

// chooseVersion.

struct VersionCase {
    const char *name;
    std::function<void(ShowModelChoicesTest &)> arrange;
    QString id;
    // nullopt stands for the original, not for "no change".
    std::optional<QString> code;
    /// The key whose version the choice is stored under, and the version.
    QString key;
    // The full text's version and the strip's are checked apart, because some choices change just
    // one of them.
    std::optional<QString> version;
    std::optional<QString> stripVersion;
};

class ChooseVersionTest : public ShowModelChoicesTest, public ::testing::WithParamInterface<VersionCase>
{};

TEST_P(ChooseVersionTest, StoresTheVersionWhereTheDeviceShowsItAndSyncsOnce)
{
    const VersionCase &c = GetParam();
    c.arrange(*this);
    show.build();

    show.model->chooseVersion(c.id, c.code);

    // Read by key and not by the id passed to the model, since the two differ for this computer.
    EXPECT_EQ(show.ticks->versionOf(c.key), c.version);
    EXPECT_EQ(show.ticks->stripVersionOf(c.key), c.stripVersion);
    EXPECT_EQ(show.hub.versionSyncs, 1);
    EXPECT_EQ(show.notifications, 1);
    EXPECT_FALSE(show.ticks->versionOf(thisDevice)) << "nothing is kept under this computer's row id";
}

// The choice goes to the strip alone when the device is connected, shows strips apart from the
// full text and has just its strip turned on. In the other rows both lookups give the chosen code.
// So "de" for such a strip-only device leaves the full text without a version, while the same
// choice for a device with both forms gives "de" twice.
INSTANTIATE_TEST_SUITE_P(
    ShowModelChoices, ChooseVersionTest,
    ::testing::Values(VersionCase{"ThisDeviceIsKeptUnderThisComputer", [](auto &) {}, thisDevice, u"de"_s,
                                  thisComputer, u"de"_s, u"de"_s},
                      VersionCase{"ThisDeviceBackToTheOriginal",
                                  [](auto &f) { f.show.ticks->setVersion(thisComputer, u"de"_s); },
                                  thisDevice, std::nullopt, thisComputer, std::nullopt, std::nullopt},
                      // This computer's strip has a version of its own, chosen in the strip settings.
                      VersionCase{"ThisDeviceShowingOnlyItsStripStillChangesItsFullText",
                                  [](auto &f) {
                                      // The full text is off here, yet the choice must still reach
                                      // its version: the strip-only rule for other devices does
                                      // not hold for this computer.
                                      f.show.ticks->setThisDeviceReads(false);
                                      f.show.ticks->setStrip(true);
                                  },
                                  thisDevice, u"fr"_s, thisComputer, u"fr"_s, u"fr"_s},
                      VersionCase{"ConnectedStripOnlyDeviceChangesItsStripVersion",
                                  [](auto &f) {
                                      f.addConnected(u"d"_s, true, true);
                                      f.show.ticks->setForms(u"d"_s, false, true);
                                  },
                                  u"d"_s, u"de"_s, u"d"_s, std::nullopt, u"de"_s},
                      VersionCase{"ConnectedStripOnlyDeviceBackToTheOriginalInItsStrip",
                                  [](auto &f) {
                                      f.addConnected(u"d"_s, true, true);
                                      f.show.ticks->setForms(u"d"_s, false, true);
                                      // Gives the device a version beforehand. Going back to the
                                      // original in the strip must leave "fr" on the full text and
                                      // clear just the strip's version.
                                      f.show.ticks->setVersion(u"d"_s, u"fr"_s);
                                  },
                                  u"d"_s, std::nullopt, u"d"_s, u"fr"_s, std::nullopt},
                      VersionCase{"ConnectedDeviceWithFullTextAndStrip",
                                  [](auto &f) {
                                      f.addConnected(u"d"_s, true, true);
                                      f.show.ticks->setForms(u"d"_s, true, true);
                                  },
                                  u"d"_s, u"de"_s, u"d"_s, u"de"_s, u"de"_s},
                      // Without its forms apart the strip replaces the full text: one version for both.
                      VersionCase{"ConnectedDeviceWithOneForm",
                                  [](auto &f) {
                                      // The last argument is false: the device shows strips, but
                                      // not apart from the full text.
                                      f.addConnected(u"d"_s, true, false);
                                      f.show.ticks->setForms(u"d"_s, false, true);
                                  },
                                  u"d"_s, u"de"_s, u"d"_s, u"de"_s, u"de"_s},
                      VersionCase{"ConnectedDeviceThatCannotShowAStrip",
                                  [](auto &f) {
                                      f.addConnected(u"d"_s, false, false);
                                      // The stored forms say strip only, but the device has not
                                      // announced that it can show one, so the choice counts for
                                      // both forms.
                                      f.show.ticks->setForms(u"d"_s, false, true);
                                  },
                                  u"d"_s, u"de"_s, u"d"_s, u"de"_s, u"de"_s},
                      // Whether it takes its strip apart is known only once it is back.
                      VersionCase{"AwayDeviceWithOnlyItsStripChosen",
                                  [](auto &f) {
                                      f.addAway(u"d"_s);
                                      f.show.ticks->setForms(u"d"_s, false, true);
                                  },
                                  u"d"_s, u"de"_s, u"d"_s, u"de"_s, u"de"_s}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(ShowModelChoicesTest, TheStripVersionOfAStripOnlyDeviceReachesItsRow)
{
    addConnected(u"d"_s, true, true);
    show.ticks->setForms(u"d"_s, false, true);
    show.build();
    show.model->present(talk);

    show.model->chooseVersion(u"d"_s, u"fr"_s);

    const auto row = rowOf(u"d"_s);
    ASSERT_TRUE(row && row->form && row->version);
    // With just the strip on, the row's chosen version is the one stored for the strip, so the
    // chooser and the strip agree.
    EXPECT_EQ(row->version->chosen, u"fr"_s);
    EXPECT_EQ(row->form->stripVersion, u"fr"_s);
}

// chooseVoiceSource.

struct VoiceCase {
    const char *name;
    std::function<void(ShowModelChoicesTest &)> arrange;
    QString id;
    // nullopt picks the device without naming one of its inputs.
    std::optional<QString> inputId;
    /// What the known-devices store keeps as the device's preferred input.
    std::optional<QString> kept;
};

class ChooseVoiceSourceTest : public ShowModelChoicesTest, public ::testing::WithParamInterface<VoiceCase>
{};

TEST_P(ChooseVoiceSourceTest, ChoosesTheSourceAndKeepsAMicrophoneOnlyForADeviceThatIsAway)
{
    const VoiceCase &c = GetParam();
    c.arrange(*this);
    show.build();

    show.model->chooseVoiceSource(c.id, c.inputId);

    // The list has exactly one pair, so the voice source must be told once, with the id and input
    // just as they were passed in. This holds for this computer's row id too.
    const QList<std::pair<QString, std::optional<QString>>> chosen{{c.id, c.inputId}};
    EXPECT_EQ(show.voice.choices, chosen);
    EXPECT_EQ(show.hub.preferredVoiceInputOf(c.id), c.kept);
    EXPECT_EQ(show.notifications, 1);
}

// "mic-2" is kept as a preference while "d" is away, but not once it is connected, where the
// choice goes to the source alone. Without an input there is nothing to keep, and this computer's
// own input is not stored as a preference either.
INSTANTIATE_TEST_SUITE_P(
    ShowModelChoices, ChooseVoiceSourceTest,
    ::testing::Values(VoiceCase{"InputOfADeviceThatIsAwayIsKept", [](auto &f) { f.addAway(u"d"_s); }, u"d"_s,
                                u"mic-2"_s, u"mic-2"_s},
                      VoiceCase{"InputOfAConnectedDeviceGoesOnlyToTheSource",
                                [](auto &f) {
                                    f.addConnected(u"d"_s, false, false);
                                    // The device is a member and has a voice report as well, which
                                    // sets it apart from the rows where it is away.
                                    f.show.hub.voiceReports.insert(u"d"_s, VoiceInputs{.ok = true});
                                },
                                u"d"_s, u"mic-2"_s, std::nullopt},
                      VoiceCase{"DeviceThatIsAwayWithoutAnInput", [](auto &f) { f.addAway(u"d"_s); }, u"d"_s,
                                std::nullopt, std::nullopt},
                      VoiceCase{"ThisComputersInputIsNoDevicesPreference", [](auto &) {}, thisDevice,
                                u"mic-1"_s, std::nullopt}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(ShowModelChoicesTest, AMicrophoneKeptForADeviceThatIsAwayIsTheOneItsRowShows)
{
    addAway(u"d"_s);
    // The remembered list says "mic-1" was chosen last. The new choice of "mic-2" has to win over
    // it in the row.
    show.hub.rememberedInputs.insert(u"d"_s,
                                     RememberedVoiceInputs{.inputs = {{u"mic-1"_s, u"Desk"_s},
                                                                      {u"mic-2"_s, u"Headset"_s}},
                                                           .chosen = u"mic-1"_s,
                                                           .at = 1000});
    show.build();
    show.model->present(talk);

    show.model->chooseVoiceSource(u"d"_s, u"mic-2"_s);

    const auto row = rowOf(u"d"_s);
    ASSERT_TRUE(row && row->voice);
    EXPECT_EQ(row->voice->chosenInput, u"mic-2"_s);
}

// What the shell is asked, and the choosers' words.

TEST_F(ShowModelChoicesTest, ManagingADeviceAndTheHelpOnThisComputerGoToTheShellUntilDisposal)
{
    DesktopShowModel &model = show.build();

    model.manage(u"d"_s);
    model.explainThisDevice();
    // Calls made after this point must not reach the shell, so "e" is missing from the list and
    // the second request for help is not counted.
    model.dispose();
    model.manage(u"e"_s);
    model.explainThisDevice();

    EXPECT_EQ(show.managed, QStringList{u"d"_s});
    EXPECT_EQ(show.thisDeviceExplanations, 1);
}

TEST_F(ShowModelChoicesTest, TheChoosersTakeTheirWordsFromTheTables)
{
    DesktopShowModel &model = show.build();
    // The order of the pair matters: the full text's label comes first and the strip's second.
    EXPECT_EQ(model.formLabels(), std::make_pair(u"Full screen"_s, u"Strip"_s));
    EXPECT_EQ(model.versionLabel(), u"Version"_s);
    EXPECT_EQ(model.voiceSourceChooseLabel(), u"Listen with this device"_s);
}

} // namespace
