/*
 * Checks the two-half switch that chooses whether a device shows the full text, the strip or both.
 * Each test builds a switch from a DeviceForm, which fixes how it looks, and a click on it goes
 * through the show model to the standing choices in the fixture, where the tests read the outcome.
 * Two parameterised suites cover what a tap stores and how the halves look, and single tests cover
 * the note, the look button, this computer's own switch and a device without a form. The form and
 * the stored choices are set separately, so a tap case has to keep the two in agreement.
 */
#include "kestrovale/devices/form_switch.h"

#include "show_list_testing.h"

#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_tooltip.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// The id becomes the tail of the widget names the tests look up: lap gives form-switch-lap,
// form-full-lap, form-strip-lap and strip-look-lap.
const QString device = u"lap"_s;

class FormSwitchTest : public ShowListTestBase
{
public:
    FormSwitchTest()
    {
        // Shown before any switch exists, because a child widget's own show() makes it visible
        // only when its parent is visible.
        window->show();
        fixture.build();
    }

    // Hands back the switch as a raw pointer, with the window passed along to FormSwitch::of. It
    // takes a real DeviceForm rather than an optional one, so the result is used here without a
    // null check.
    FormSwitch *make(const DeviceForm &form, const QString &id = device)
    {
        FormSwitch *made = FormSwitch::of(id, form, fixture.model.get(), window.get());
        made->show();
        return made;
    }

    /// What the standing choices hold for the device after the queued
    /// notification, if any, went out.
    std::pair<bool, bool> storedForms()
    {
        QCoreApplication::processEvents();
        return {fixture.ticks->fullOf(device), fixture.ticks->stripOf(device)};
    }
};

// One tap and its outcome. In both pairs the first flag is the full text and the second the strip,
// the order in which storedForms returns them.
struct TapCase {
    const char *name;
    DeviceForm form;
    bool tapStrip;
    /// The forms stored before the tap.
    std::pair<bool, bool> before;
    /// What the standing choices hold after it.
    std::pair<bool, bool> after;
    /// The tap asked the model for something.
    bool asked;
};

// GoogleTest finds this overload through the argument's type and prints the case's name in failure
// messages instead of its raw bytes.
void PrintTo(const TapCase &tap, std::ostream *out)
{
    *out << tap.name;
}

class FormSwitchTapTest : public FormSwitchTest, public ::testing::WithParamInterface<TapCase>
{};

TEST_P(FormSwitchTapTest, ATapChangesTheFormsAsTheSwitchAllows)
{
    const TapCase &given = GetParam();
    fixture.ticks->setForms(device, given.before.first, given.before.second);
    // Read after the stored forms are set and compared as a difference, so whatever the counter
    // already holds is not put down to the tap.
    const int changesBefore = fixture.hub.stripChoiceChanges;
    FormSwitch *made = make(given.form);
    // With no position given, QTest clicks the middle of the half.
    QTest::mouseClick(given.tapStrip ? static_cast<QWidget *>(made->stripHalf()) : made->fullHalf(),
                      Qt::LeftButton);
    // Must come before the counter is compared: storedForms runs the event loop, and a
    // notification that is still queued has not reached the hub's counter yet.
    EXPECT_EQ(storedForms(), given.after);
    EXPECT_EQ(fixture.hub.stripChoiceChanges > changesBefore, given.asked);
}

// Two cases side by side: singleFullTapStrip starts at {true, false} and swaps to {false, true},
// while apartFullTapStrip starts from the same pair and ends at {true, true}, because apart halves
// do not push each other out. Tapping the half that is already on in a single switch changes
// nothing and asks the model for nothing.
INSTANTIATE_TEST_SUITE_P(
    Forms, FormSwitchTapTest,
    ::testing::Values(
        // One form at a time: the half that is off is chosen alone.
        TapCase{"singleFullTapStrip",
                DeviceForm{.full = true, .strip = false},
                true,
                {true, false},
                {false, true},
                true},
        TapCase{"singleFullTapFull",
                DeviceForm{.full = true, .strip = false},
                false,
                {true, false},
                {true, false},
                false},
        TapCase{"singleStripTapFull",
                DeviceForm{.full = false, .strip = true},
                false,
                {false, true},
                {true, false},
                true},
        TapCase{"singleStripTapStrip",
                DeviceForm{.full = false, .strip = true},
                true,
                {false, true},
                {false, true},
                false},
        // Apart: each half turns over on its own, the other stays.
        TapCase{"apartBothTapFull",
                DeviceForm{.full = true, .strip = true, .apart = true},
                false,
                {true, true},
                {false, true},
                true},
        TapCase{"apartBothTapStrip",
                DeviceForm{.full = true, .strip = true, .apart = true},
                true,
                {true, true},
                {true, false},
                true},
        TapCase{"apartFullTapStrip",
                DeviceForm{.full = true, .strip = false, .apart = true},
                true,
                {true, false},
                {true, true},
                true},
        // A note locks the switch.
        TapCase{"noteTapStrip",
                DeviceForm{.full = true, .strip = false, .note = u"Update Kestrovale on that computer"_s},
                true,
                {true, false},
                {true, false},
                false},
        TapCase{"noteTapFull",
                DeviceForm{.full = false, .strip = true, .note = u"Update Kestrovale on that computer"_s},
                false,
                {false, true},
                {false, true},
                false}),
    [](const ::testing::TestParamInfo<TapCase> &tap) { return std::string(tap.param.name); });

// A form and the look expected of it. The expected flags are written out rather than derived from
// the form, since a note or a stale full flag makes the switch show something other than what the
// form stores.
struct LookCase {
    const char *name;
    DeviceForm form;
    bool fullOn;
    bool stripOn;
    bool toggles;
    bool locked;
    bool lookButton;
};

void PrintTo(const LookCase &look, std::ostream *out)
{
    *out << look.name;
}

class FormSwitchLookTest : public FormSwitchTest, public ::testing::WithParamInterface<LookCase>
{};

TEST_P(FormSwitchLookTest, ShowsWhichFormsAreOn)
{
    const LookCase &given = GetParam();
    FormSwitch *made = make(given.form);
    // The id is part of each object name, so the lookups below also prove that the halves returned
    // by the accessors are the ones found under those names.
    ASSERT_EQ(made->objectName(), u"form-switch-lap"_s);
    EXPECT_EQ(made->findChild<FormSwitchHalf *>(u"form-full-lap"_s), made->fullHalf());
    EXPECT_EQ(made->findChild<FormSwitchHalf *>(u"form-strip-lap"_s), made->stripHalf());
    EXPECT_EQ(made->fullHalf()->isOn(), given.fullOn);
    EXPECT_EQ(made->stripHalf()->isOn(), given.stripOn);
    EXPECT_EQ(made->findChild<DeskIconButton *>(u"strip-look-lap"_s) != nullptr, given.lookButton);
    const DeskColors &colors = desk(made);
    for (FormSwitchHalf *half : {made->fullHalf(), made->stripHalf()}) {
        SCOPED_TRACE(half->objectName().toStdString());
        EXPECT_EQ(half->isLocked(), given.locked);
        EXPECT_EQ(half->toggles(), given.toggles);
        // A locked half is drawn alike whether it is on or off: in noteOverStrip the full half
        // reports on, yet it has no fill and the faint text colour.
        if (given.locked) {
            EXPECT_EQ(half->glyphColour(), colors.text3);
            EXPECT_FALSE(half->fillColour());
        } else {
            // An unlocked half that is on has a white glyph on a text3 fill; one that is off has a
            // text2 glyph and no fill at all.
            EXPECT_EQ(half->glyphColour(), half->isOn() ? 0xFFFFFFFF : colors.text2);
            EXPECT_EQ(half->fillColour(), half->isOn() ? std::optional<QRgb>(colors.text3) : std::nullopt);
        }
        // Assistive technology hears an apart half as toggled, a single
        // one as selected, and a locked one as disabled.
        QAccessible::State state = QAccessible::queryAccessibleInterface(half)->state();
        EXPECT_EQ(bool(state.disabled), given.locked);
        if (given.toggles) {
            EXPECT_EQ(bool(state.checked), half->isOn());
        } else {
            EXPECT_EQ(bool(state.selected), half->isOn());
        }
    }
    EXPECT_EQ(made->fullHalf()->label(), u"Full screen"_s);
    EXPECT_EQ(made->stripHalf()->label(), u"Strip"_s);
}

// The look button needs a strip that is on, a known look and no note. singleFull has the look but
// no strip, stripWithoutLook has the strip but no look, and noteOverStrip has both under a note,
// so none of them offers it.
INSTANTIATE_TEST_SUITE_P(
    Forms, FormSwitchLookTest,
    ::testing::Values(
        LookCase{"singleFull", DeviceForm{.full = true, .strip = false, .look = StripLook()}, true, false,
                 false, false, false},
        // A single form knows only the strip flag: exactly one half is on.
        LookCase{"singleStripWithStaleFull", DeviceForm{.full = true, .strip = true, .look = StripLook()},
                 false, true, false, false, true},
        LookCase{"apartBoth", DeviceForm{.full = true, .strip = true, .look = StripLook(), .apart = true},
                 true, true, true, false, true},
        LookCase{"apartNone", DeviceForm{.full = false, .strip = false, .apart = true}, false, false, true,
                 false, false},
        LookCase{"stripWithoutLook", DeviceForm{.full = false, .strip = true}, false, true, false, false,
                 false},
        // Locked: the full text shows as on and no look is offered, even
        // with the strip stored on and its look known.
        LookCase{
            "noteOverStrip",
            DeviceForm{.full = false, .strip = true, .look = StripLook(), .note = u"Update"_s, .apart = true},
            true, false, false, true, false}),
    [](const ::testing::TestParamInfo<LookCase> &look) { return std::string(look.param.name); });

TEST_F(FormSwitchTest, ALockedSwitchShowsItsNoteWhenTapped)
{
    const QString note = u"Update Kestrovale on that computer to show a strip"_s;
    FormSwitch *made = make(DeviceForm{.full = true, .note = note});
    EXPECT_EQ(made->accessibleName(), note);
    ASSERT_TRUE(made->noteTip());
    EXPECT_EQ(made->noteTip()->message(), note);
    EXPECT_FALSE(made->noteTip()->isShowing());
    // The click is sent to the switch itself, at the spot where the strip half lies. QTest
    // delivers it to the widget it is given and does not search for the child under that point, so
    // this covers the switch's own handling of a tap.
    QTest::mouseClick(made, Qt::LeftButton, {}, made->stripHalf()->geometry().center());
    EXPECT_TRUE(made->noteTip()->isShowing());
    EXPECT_FALSE(fixture.ticks->stripOf(device));
}

TEST_F(FormSwitchTest, TheLookButtonAsksForTheStripSettingsOfItsDevice)
{
    const StripLook look = StripLook::of(StripLookValues{.highlight = u"focus"_s});
    FormSwitch *made = make(DeviceForm{.full = false, .strip = true, .look = look});
    // The spy has to be connected before the click, as it records only what is emitted from then
    // on. The signal's first argument is the device id and its second the look the form was built
    // with.
    QSignalSpy asked(made, &FormSwitch::stripLookAsked);
    ASSERT_TRUE(made->lookButton());
    EXPECT_EQ(made->lookButton()->accessibleName(), u"Strip"_s);
    EXPECT_EQ(made->lookButton()->options().tooltip, u"Strip"_s);
    QTest::mouseClick(made->lookButton(), Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0][0].toString(), device);
    EXPECT_EQ(asked[0][1].value<StripLook>(), look);
}

TEST_F(FormSwitchTest, ThisComputersHalvesReachItsOwnChoices)
{
    fixture.model->present(ShowModelFixture::script(u"talk"_s));
    fixture.ticks->setThisDeviceReads(true);
    // The form comes from the model once a script is presented and this computer is set to read,
    // so the switch starts from the state that setup leaves, with the strip off.
    FormSwitch *made = make(*fixture.model->thisDeviceForm(), DesktopShowModel::thisDeviceId.toString());
    ASSERT_EQ(made->objectName(), u"form-switch-this-device"_s);
    ASSERT_FALSE(made->stripHalf()->isOn());
    QTest::mouseClick(made->stripHalf(), Qt::LeftButton);
    // This computer's strip goes on beside the full text, under its own key.
    EXPECT_TRUE(fixture.ticks->stripOf(u"this-computer"_s));
    EXPECT_TRUE(fixture.ticks->thisDeviceReads());
    // The switch goes by this-device, while the choices are kept under this-computer. Nothing may
    // be stored under the switch's own id.
    EXPECT_FALSE(fixture.ticks->stripOf(u"this-device"_s));
}

TEST_F(FormSwitchTest, NoFormNoSwitch)
{
    // The result is null when there is no form, so a caller has to be ready for that. The test
    // calls FormSwitch::of directly because make() cannot pass an empty form.
    EXPECT_EQ(FormSwitch::of(device, std::nullopt, fixture.model.get(), window.get()), nullptr);
}

} // namespace
