// The strip settings card over a show model of fakes, driven by its keys:
// which parts a full and a reduced device see, what each control stores,
// the range and step of every slider and counter, and the look button of a
// row that opens the card.
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_chip.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_stepper.h"
#include "kestrovale/desk/components/desk_toggle.h"
#include "kestrovale/devices/device_row_tile.h"
#include "kestrovale/devices/form_switch.h"
#include "kestrovale/devices/strip_pad.h"
#include "kestrovale/devices/strip_settings_card.h"
#include "show_list_testing.h"
#include "strip_look_controls.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSlider>
#include <QTest>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <utility>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Ids passed to `open`. The first stands for this computer and is not added as a screen by the
// fixture; the other two are the screens that the constructor adds.
const QString thisDevice = u"this-device"_s;
const QString full = u"tablet"_s;
const QString reducedScreen = u"tv"_s;

// Matches any parameter struct with a `name`, so the case types below share one printer.
// GoogleTest would otherwise print a struct without a printer as raw bytes.
template <typename Case>
requires requires(const Case &c)
{
    c.name;
}
void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

// The display list must not be empty, or the card leaves out the pad and the overlay. The strip
// fits its display: 560 + 150 = 710 of 768 in height.
const StripState phoneStrip{.displays = {StripRect{.display = u"s"_s, .width = 1024, .height = 768}},
                            .rect = StripRect{.display = u"s"_s, .y = 560, .width = 600, .height = 150}};

// Sets up the fakes in the constructor but leaves the model unbuilt until `open`, so that a test
// can still change the hub, the settings or the stored choices first.
class StripSettingsCardTest : public ShowListTestBase
{
public:
    StripSettingsCardTest()
    {
        window->show();
        // Two connected strip screens, one with subtitles, one without.
        addScreen(full, true);
        addScreen(reducedScreen, false);
        fixture.hub.stripStates.insert(full, phoneStrip);
        fixture.hub.stripStates.insert(reducedScreen, phoneStrip);
    }

    // Being in `stripApart` is what sets the full screen apart from the reduced one; apart from id
    // and name, both are otherwise set up alike. The device is made known before it joins as a
    // member.
    void addScreen(const QString &id, bool subtitles)
    {
        knowDevice(id, u"Screen "_s + id, DeviceKind::tablet, false);
        fixture.hub.hosting = true;
        fixture.hub.addMember(id, SessionRole::display);
        fixture.hub.stripShowers.insert(id);
        if (subtitles)
            fixture.hub.stripApart.insert(id);
    }

    // The first call builds the model and presents a script with a German version, which gives the
    // card its `strip-language-de` chip. Events are then processed so that queued work is done
    // before the card is made. `look` is what the card starts with; it is not read from the store
    // here, so a test that needs both to agree sets both.
    StripSettingsCard *open(const QString &id, const StripLook &look = {})
    {
        if (!fixture.model) {
            fixture.build();
            fixture.model->present(ShowModelFixture::script(u"s1"_s, {u"de"_s}));
            QCoreApplication::processEvents();
        }
        card = new StripSettingsCard(id, look, fixture.model.get(), window.get(), fixture.clock);
        card->show();
        return card;
    }

    // Searches inside the card opened last, so `open` has to come first. Null means that no child
    // has this name and type.
    template <typename T = QWidget>
    T *part(const QString &key) const
    {
        return card->findChild<T *>(key);
    }
    // False both for a part that was not made and for one that is hidden. `isVisibleTo` asks about
    // visibility relative to the card, so the state of the window around it does not matter.
    bool shown(const QString &key) const
    {
        const QWidget *found = part(key);
        return found && found->isVisibleTo(card);
    }
    // A failed ASSERT returns from this helper alone, and the calling test runs on after it with
    // the failure recorded.
    void tap(const QString &key) const
    {
        QWidget *found = part(key);
        ASSERT_TRUE(found) << key.toStdString();
        QTest::mouseClick(found, Qt::LeftButton);
    }

    // The window owns the card.
    StripSettingsCard *card = nullptr;
};

// What each device sees.

struct LayoutCase {
    const char *name;
    QString id;
    // Each flag covers a group of controls that come and go together: `modes` also stands for both
    // word counters, `sizes` for spacing, hue and swatches, and `overlay` for its detail text and
    // the snap toggle.
    bool modes;
    bool sizes;
    bool versions;
    bool overlay;
    bool applyAll;
    // The highest position of the opacity slider. In steps of 5%, 0% to 100% takes 20 and 30% to
    // 100% takes 14.
    int opacitySteps;
};

// A fixture type of its own gives the suite its own parameter type, while the fakes and helpers
// come from the base.
class StripCardLayoutTest : public StripSettingsCardTest, public ::testing::WithParamInterface<LayoutCase>
{};

TEST_P(StripCardLayoutTest, ShowsOnlyThePartsTheDeviceTakes)
{
    const LayoutCase &c = GetParam();
    open(c.id);
    EXPECT_EQ(shown(stripModeKey(false)), c.modes);
    EXPECT_EQ(shown(stripWordsCountKey(true)), c.modes);
    EXPECT_EQ(shown(stripWordsCountKey(false)), c.modes);
    EXPECT_EQ(shown(stripSizeKey.toString()), c.sizes);
    EXPECT_EQ(shown(stripSpacingKey.toString()), c.sizes);
    EXPECT_EQ(shown(stripHueKey.toString()), c.sizes);
    EXPECT_EQ(shown(stripColorKey(0xFFFFE066)), c.sizes);
    EXPECT_EQ(shown(u"strip-language-original"_s), c.versions);
    EXPECT_EQ(shown(stripOverlayKey.toString()), c.overlay);
    EXPECT_EQ(shown(stripOverlayDetailKey.toString()), c.overlay);
    EXPECT_EQ(shown(stripSnapKey.toString()), c.overlay);
    EXPECT_EQ(shown(stripApplyAllKey.toString()), c.applyAll);
    // Opacity and highlight are expected for every device, so they have no flag; just the range of
    // the opacity slider differs.
    EXPECT_TRUE(shown(stripOpacityKey.toString()));
    EXPECT_TRUE(shown(stripHighlightKey + u"plain"_s));
    EXPECT_EQ(part<QSlider>(stripOpacityKey.toString())->maximum(), c.opacitySteps);
}

// The lambda turns `name` into the last part of the test's name. GoogleTest requires such names to
// be unique in the suite and free of spaces, so new rows need a name in the same style.
INSTANTIATE_TEST_SUITE_P(Devices, StripCardLayoutTest,
                         ::testing::Values(LayoutCase{"AFullScreen", full, true, true, true, true, true, 20},
                                           LayoutCase{"AScreenWithoutSubtitles", reducedScreen, false, false,
                                                      false, false, false, 14},
                                           // This computer shows no strip: nothing to place, no overlay.
                                           LayoutCase{"ThisComputerWithoutAStrip", thisDevice, true, true,
                                                      true, false, true, 20}),
                         [](const auto &row) { return std::string(row.param.name); });

// Replaces the constructor's state before the card opens. The device still counts as a full strip
// screen, so the empty display list alone accounts for the missing parts.
TEST_F(StripSettingsCardTest, AScreenThatListsNoDisplayHasNoPlaceOrOverlay)
{
    fixture.hub.stripStates.insert(full, StripState{});
    open(full);
    EXPECT_FALSE(shown(stripOverlayKey.toString()));
    EXPECT_FALSE(shown(stripPadKey.toString()));
}

// Both other places a look could go are taken away, the second screen and this computer's own
// strip setting, which leaves the opened device as the sole strip.
TEST_F(StripSettingsCardTest, ASingleStripHasNoApplyToAll)
{
    fixture.hub.stripShowers.remove(reducedScreen);
    fixture.settings.thisStrip.reset();
    open(full);
    EXPECT_FALSE(shown(stripApplyAllKey.toString()));
}

// Placing through the pad.

const StripState twoDisplays{
    .displays = {StripRect{.display = u"wide"_s, .width = 1920, .height = 1080},
                 StripRect{.display = u"tall"_s, .width = 1080, .height = 1920}},
    .rect = StripRect{.display = u"wide"_s, .x = 660, .y = 800, .width = 600, .height = 150}};

// The id decides where the placement should arrive: in the fake strip window for this computer, in
// the hub for a screen.
struct PlaceCase {
    const char *name;
    QString id;
};

class StripCardPlaceTest : public StripSettingsCardTest, public ::testing::WithParamInterface<PlaceCase>
{};

// Both sources get the same state before the card opens, so the two cases differ just in the path
// of the placement. On the tall display x can be at most 1080 - 600 = 480, so 660 becomes 480,
// while y = 800 still fits.
TEST_P(StripCardPlaceTest, TheStripPadsPlacementReachesTheDevicesStrip)
{
    const PlaceCase &c = GetParam();
    fixture.strip.state = twoDisplays;
    fixture.hub.stripStates.insert(full, twoDisplays);
    open(c.id);
    ASSERT_TRUE(shown(stripPadKey.toString()));

    tap(stripPadDisplayKeyPrefix + u"tall"_s);

    // The pad keeps the strip's size on the other display, at its place
    // as far as that display allows.
    const StripRect sent{.display = u"tall"_s, .x = 480, .y = 800, .width = 600, .height = 150};
    // Each branch checks for exactly one placement on its own path and none on the other, so a
    // placement sent to both would fail.
    if (c.id == thisDevice) {
        EXPECT_EQ(fixture.strip.places, QList<StripRect>{sent});
        EXPECT_TRUE(fixture.hub.stripPlaces.isEmpty());
    } else {
        ASSERT_EQ(fixture.hub.stripPlaces.size(), 1);
        EXPECT_EQ(fixture.hub.stripPlaces.front(), std::make_pair(c.id, sent));
        EXPECT_TRUE(fixture.strip.places.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, StripCardPlaceTest,
                         ::testing::Values(PlaceCase{"ThisComputersStripWindow", thisDevice},
                                           PlaceCase{"AScreenDevice", full}),
                         [](const auto &row) { return std::string(row.param.name); });

// Reads the flag from the pad itself, which shows that the card passes the change on to a pad that
// already exists. Snapping starts switched on.
TEST_F(StripSettingsCardTest, TheSnapToggleReachesThePad)
{
    open(full);
    auto *pad = part<StripPad>(stripPadKey.toString());
    ASSERT_TRUE(pad);
    EXPECT_TRUE(pad->placing().snap());
    tap(stripSnapKey.toString());
    EXPECT_FALSE(pad->placing().snap());
}

// Every slider: its steps, and the look a step gives.

struct SliderCase {
    // `steps` is the slider's maximum and `step` the position the test sets. `field` reads the
    // matching value from a look, so one test body serves opacity, size and spacing. `valueText`
    // is what the slider gives as its accessible name at that position.
    const char *name;
    QString id;
    QString key;
    int steps;
    int step;
    std::function<double(const StripLook &)> field;
    double expected;
    QString valueText;
};

class StripCardSliderTest : public StripSettingsCardTest, public ::testing::WithParamInterface<SliderCase>
{};

// The value is checked in the card's own look and again in the store, since the control has to
// update both. A QSlider signals just a changed value, so a new case tests storing only if its
// step differs from the position the slider starts at.
TEST_P(StripCardSliderTest, EachStepStoresItsValue)
{
    const SliderCase &c = GetParam();
    open(c.id);
    auto *slider = part<QSlider>(c.key);
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), c.steps);
    slider->setValue(c.step);
    // Compared with a tolerance because decimals such as 0.35 have no exact binary form, and the
    // result may differ in the last digits with the way it is computed.
    EXPECT_NEAR(c.field(card->look()), c.expected, 1e-9);
    EXPECT_NEAR(c.field(fixture.ticks->lookOf(c.id)), c.expected, 1e-9);
    EXPECT_EQ(slider->accessibleName(), c.valueText);
}

const auto opacity = [](const StripLook &look) { return look.opacity(); };
const auto size = [](const StripLook &look) { return look.fontScale(); };
const auto spacing = [](const StripLook &look) { return look.lineSpacing(); };

// The ranges give the step sizes: opacity 1.0 / 20 = 0.05, so step 7 is 0.35; on a reduced screen
// (1.0 - 0.3) / 14 = 0.05 as well; size (2.6 - 0.6) / 20 = 0.1; spacing (2.0 - 1.1) / 9 = 0.1. The
// cases at both ends catch a shifted range, and the one at step 7 a wrong step size.
INSTANTIATE_TEST_SUITE_P(
    Sliders, StripCardSliderTest,
    ::testing::Values(
        SliderCase{"OpacityFromNothing", full, stripOpacityKey.toString(), 20, 0, opacity, 0.0, u"0%"_s},
        SliderCase{"OpacityInTwentieths", full, stripOpacityKey.toString(), 20, 7, opacity, 0.35, u"35%"_s},
        SliderCase{"OpacityOfAReducedScreenFromThreeTenths", reducedScreen, stripOpacityKey.toString(), 14, 0,
                   opacity, 0.3, u"30%"_s},
        SliderCase{"OpacityOfAReducedScreenToFull", reducedScreen, stripOpacityKey.toString(), 14, 14,
                   opacity, 1.0, u"100%"_s},
        SliderCase{"SizeFromSixTenths", full, stripSizeKey.toString(), 20, 0, size, 0.6, u"60%"_s},
        SliderCase{"SizeToTwoAndSixTenths", full, stripSizeKey.toString(), 20, 20, size, 2.6, u"260%"_s},
        SliderCase{"SpacingFromOneAndATenth", full, stripSpacingKey.toString(), 9, 0, spacing, 1.1, u"1.1"_s},
        SliderCase{"SpacingToTwo", full, stripSpacingKey.toString(), 9, 9, spacing, 2.0, u"2.0"_s}),
    [](const auto &row) { return std::string(row.param.name); });

// The slider of a reduced screen starts at 0.3, so a look of 0.1 lies below its lowest position
// and shows as 30%. Opening the card must not write that floor back: the look stays 0.1 and the
// hub counts no change.
TEST_F(StripSettingsCardTest, AReducedScreensLowOpacityShowsAtItsFloorUntilMoved)
{
    open(reducedScreen, StripLook().copyWith({.opacity = 0.1}));
    auto *slider = part<QSlider>(stripOpacityKey.toString());
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(slider->accessibleName(), u"30%"_s);
    EXPECT_DOUBLE_EQ(card->look().opacity(), 0.1);
    EXPECT_EQ(fixture.hub.stripChoiceChanges, 0);
}

// The word counters.

struct CounterCase {
    const char *name;
    // True for the words before, false for the words after. Together with `more`, which picks plus
    // or minus, it selects one of four buttons.
    bool before;
    int start;
    bool more;
    /// The button can be pressed, and what it leaves.
    bool enabled;
    int after;
};

class StripCardCounterTest : public StripSettingsCardTest, public ::testing::WithParamInterface<CounterCase>
{};

// The click is the same whether or not the button should react. At a limit the look and the label
// keep their value and the hub counts no change; otherwise the value moves by one and exactly one
// change is stored.
TEST_P(StripCardCounterTest, StepsByOneWithinItsRange)
{
    const CounterCase &c = GetParam();
    const StripLook look = StripLook().copyWith(c.before ? StripLookValues{.wordsBefore = c.start}
                                                         : StripLookValues{.wordsAfter = c.start});
    open(full, look);
    auto *button = part<DeskIconButton>(stripWordsKey(c.before, c.more));
    ASSERT_TRUE(button);
    // The minus in the name is the sign U+2212, not a hyphen, so a search for a plain "-" would
    // not match it.
    EXPECT_EQ(button->accessibleName(),
              (c.before ? u"Words before"_s : u"Words after"_s) + (c.more ? u" +"_s : u" \u2212"_s));
    QTest::mouseClick(button, Qt::LeftButton);
    const StripLook now = card->look();
    EXPECT_EQ(c.before ? now.wordsBefore() : now.wordsAfter(), c.after);
    EXPECT_EQ(fixture.hub.stripChoiceChanges, c.enabled ? 1 : 0);
    EXPECT_EQ(part<DeskStepper>(stripWordsCountKey(c.before))->label(), QString::number(c.after));
}

// The two counters have different upper limits, 30 before and 60 after, and both rows at the top
// start right on them. The row from 59 to 60 shows that the limit itself can still be reached.
INSTANTIATE_TEST_SUITE_P(Counters, StripCardCounterTest,
                         ::testing::Values(CounterCase{"BeforeUp", true, 6, true, true, 7},
                                           CounterCase{"BeforeAtNothingCannotGoDown", true, 0, false, false,
                                                       0},
                                           CounterCase{"BeforeAtMostCannotGoUp", true, 30, true, false, 30},
                                           CounterCase{"AfterDown", false, 5, false, true, 4},
                                           CounterCase{"AfterAtMostCannotGoUp", false, 60, true, false, 60},
                                           CounterCase{"AfterUpToItsMost", false, 59, true, true, 60}),
                         [](const auto &row) { return std::string(row.param.name); });

// Paragraph mode hides the counters but must not clear them: 4 and 9 are back once subtitles are
// chosen again. Two different numbers also reveal a mix-up between before and after.
TEST_F(StripSettingsCardTest, ParagraphModeHidesTheCountersAndSubtitlesBringsThemBack)
{
    open(full, StripLook().copyWith({.wordsBefore = 4, .wordsAfter = 9}));
    tap(stripModeKey(true));
    EXPECT_TRUE(fixture.ticks->lookOf(full).paragraphs());
    EXPECT_FALSE(shown(stripWordsCountKey(true)));
    EXPECT_FALSE(shown(stripWordsCountKey(false)));
    EXPECT_TRUE(part<DeskChip>(stripModeKey(true))->selected());

    tap(stripModeKey(false));
    EXPECT_TRUE(shown(stripWordsCountKey(true)));
    EXPECT_EQ(part<DeskStepper>(stripWordsCountKey(true))->label(), u"4"_s);
    EXPECT_EQ(part<DeskStepper>(stripWordsCountKey(false))->label(), u"9"_s);
}

// Colour and highlight.

TEST_F(StripSettingsCardTest, ASwatchSetsItsColourAndIsRingedAsSelected)
{
    open(full);
    // The key is made from the colour, so it has to be one that the card offers as a swatch, or
    // `tap` finds nothing.
    tap(stripColorKey(0xFF8BE9FD));
    EXPECT_EQ(fixture.ticks->lookOf(full).color(), 0xFF8BE9FDu);
    EXPECT_TRUE(part<StripSwatch>(stripColorKey(0xFF8BE9FD))->selected());
    EXPECT_FALSE(part<StripSwatch>(stripColorKey(0xFFFFFFFF))->selected());
}

// White has no hue, and QColor reports -1 for it, so the slider needs a start of its own: 0, which
// is red. It ends at 359 because 360 would be red again.
TEST_F(StripSettingsCardTest, WhiteStartsTheHueAtRedAndAHueGivesAnOpaqueLightColour)
{
    open(full);
    auto *hue = part<QSlider>(stripHueKey.toString());
    EXPECT_EQ(hue->value(), 0);
    EXPECT_EQ(hue->maximum(), 359);

    // Hue 120 at full saturation and lightness 0.7 is the colour (102, 255, 102): (1.0 + 0.4) / 2
    // = 0.7. The tolerances below allow for rounding to eight bits per channel.
    hue->setValue(120);
    const QColor green = QColor::fromRgba(card->look().color());
    EXPECT_EQ(green.alpha(), 255);
    EXPECT_EQ(green.hslHue(), 120);
    EXPECT_NEAR(green.lightnessF(), 0.7, 0.01);
    EXPECT_NEAR(green.hslSaturationF(), 1.0, 0.01);
    EXPECT_EQ(fixture.ticks->lookOf(full).color(), card->look().color());
}

// The expected position is computed from the same colour, about 108 here, so the test also fails
// if the slider falls back to the 0 used for white.
TEST_F(StripSettingsCardTest, AColouredLookStartsTheHueAtItsOwnHue)
{
    open(full, StripLook().copyWith({.color = 0xFF9BE28A}));
    EXPECT_EQ(part<QSlider>(stripHueKey.toString())->value(), QColor::fromRgba(0xFF9BE28A).hslHue());
}

// Karaoke is the highlight of a default look, so the first tap picks what is already chosen and
// must not count as a change. The tap on another chip then counts as one, which shows that the
// counter does react.
TEST_F(StripSettingsCardTest, ChoosingTheSelectedHighlightStoresNothing)
{
    open(full);
    EXPECT_TRUE(part<DeskChip>(stripHighlightKey + u"karaoke"_s)->selected());
    tap(stripHighlightKey + u"karaoke"_s);
    EXPECT_EQ(fixture.hub.stripChoiceChanges, 0);

    tap(stripHighlightKey + u"bionic"_s);
    EXPECT_EQ(fixture.ticks->lookOf(full).highlight(), u"bionic"_s);
    EXPECT_EQ(fixture.hub.stripChoiceChanges, 1);
    EXPECT_TRUE(part<DeskChip>(stripHighlightKey + u"bionic"_s)->selected());
    EXPECT_FALSE(part<DeskChip>(stripHighlightKey + u"karaoke"_s)->selected());
}

// Chips are looked up by key in the order listed here, so the comparison pairs every style with
// its label. Label and key can differ: `bionic` is shown as "Bold start".
TEST_F(StripSettingsCardTest, TheHighlightsAreNamedFromTheLabelsInTheirOrder)
{
    open(full);
    QStringList names;
    for (const QString &style : {u"glow"_s, u"focus"_s, u"karaoke"_s, u"bionic"_s, u"plain"_s})
        names.append(part<DeskChip>(stripHighlightKey + style)->label());
    EXPECT_EQ(names, (QStringList{u"Glow"_s, u"Focus"_s, u"Karaoke"_s, u"Bold start"_s, u"Plain"_s}));
}

// Overlay, version and apply to all.

TEST_F(StripSettingsCardTest, TheOverlaySwitchStoresTheFlagAndFollowsTheModel)
{
    // The flag is stored apart from the look, so it is read through `overlayOf`. The toggle has to
    // show the new value as well, and the click must store just one change.
    open(full);
    auto *overlay = part<DeskToggle>(stripOverlayKey.toString());
    EXPECT_FALSE(overlay->value());
    QTest::mouseClick(overlay, Qt::LeftButton);
    EXPECT_TRUE(fixture.ticks->overlayOf(full));
    EXPECT_TRUE(overlay->value());
    EXPECT_EQ(fixture.hub.stripChoiceChanges, 1);
}

// Snapping belongs to the open card and is not a stored choice of the device, so the hub's count
// stays at 0.
TEST_F(StripSettingsCardTest, TheSnapToggleFlipsOnlyTheCardsFlag)
{
    open(full);
    EXPECT_TRUE(card->snap());
    tap(stripSnapKey.toString());
    EXPECT_FALSE(card->snap());
    EXPECT_EQ(fixture.hub.stripChoiceChanges, 0);
}

// `storedUnder` is separate from `id` because this computer's card opens as `this-device` while
// its version is kept under `this-computer`. An empty `stored` means the original text.
struct LanguageCase {
    const char *name;
    QString id;
    QString chip;
    QString storedUnder;
    std::optional<QString> stored;
};

class StripCardLanguageTest : public StripSettingsCardTest, public ::testing::WithParamInterface<LanguageCase>
{};

TEST_P(StripCardLanguageTest, AChipStoresItsVersionForTheDevice)
{
    const LanguageCase &c = GetParam();
    open(c.id);
    // Starts from a version that neither chip stands for, so every case has to change something.
    // Without it, the cases for the original would pass even if the tap did nothing. The sync
    // count below covers this call and the tap together.
    fixture.ticks->setStripVersion(c.storedUnder, u"fr"_s);
    tap(c.chip);
    EXPECT_EQ(fixture.ticks->stripVersionOf(c.storedUnder), c.stored);
    EXPECT_EQ(fixture.hub.versionSyncs, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, StripCardLanguageTest,
    ::testing::Values(LanguageCase{"ADevicesVersion", full, u"strip-language-de"_s, full, u"de"_s},
                      LanguageCase{"ADevicesOriginal", full, u"strip-language-original"_s, full,
                                   std::nullopt},
                      LanguageCase{"ThisComputersOriginalUnderItsOwnKey", thisDevice,
                                   u"strip-language-original"_s, u"this-computer"_s, std::nullopt}),
    [](const auto &row) { return std::string(row.param.name); });

// The version is stored before the card opens, so the first checks cover what the card reads at
// the start and the last one how it follows a tap.
TEST_F(StripSettingsCardTest, TheChosenVersionsChipIsSelected)
{
    fixture.ticks->setStripVersion(full, u"de"_s);
    open(full);
    EXPECT_TRUE(part<DeskChip>(u"strip-language-de"_s)->selected());
    EXPECT_FALSE(part<DeskChip>(u"strip-language-original"_s)->selected());
    tap(u"strip-language-original"_s);
    EXPECT_TRUE(part<DeskChip>(u"strip-language-original"_s)->selected());
}

// The look goes both into the store and into the card, since `open` does not read it from the
// store. It should then reach the other screen and, exactly once, this computer's strip.
TEST_F(StripSettingsCardTest, ApplyToAllGivesTheCardsLookToEveryOtherStrip)
{
    const StripLook pink = StripLook().copyWith({.highlight = u"glow"_s, .color = 0xFFFF8FAB});
    fixture.ticks->setLook(full, pink);
    open(full, pink);
    tap(stripApplyAllKey.toString());
    EXPECT_EQ(fixture.ticks->lookOf(reducedScreen), pink);
    EXPECT_EQ(fixture.strip.storedLooks, QList<StripLook>{pink});
}

// The store is given another highlight and the hub announces a change; once the events have run,
// the card must still hold the look it was opened with. Otherwise a change from elsewhere could
// overwrite what the user is editing.
TEST_F(StripSettingsCardTest, TheCardKeepsItsLookWhenTheModelChanges)
{
    open(full, StripLook().copyWith({.highlight = u"focus"_s}));
    fixture.ticks->setLook(full, StripLook().copyWith({.highlight = u"plain"_s}));
    fixture.hub.touch();
    QCoreApplication::processEvents();
    EXPECT_EQ(card->look().highlight(), u"focus"_s);
}

// Opening from a row.

TEST_F(StripSettingsCardTest, ARowsLookButtonOpensTheCardOverTheWindow)
{
    // Builds the model by hand instead of through `open`, because here the row's button has to
    // make the card. The forms are set first, so the row read from the model already reflects
    // them.
    fixture.ticks->setForms(full, std::nullopt, true);
    fixture.build();
    fixture.model->present(ShowModelFixture::script(u"s1"_s));
    QCoreApplication::processEvents();
    // Kept in a named variable because `row` is an iterator into this list and is used again when
    // the tile is made.
    const QList<DeviceRow> rows = fixture.model->rows();
    const auto row = std::find_if(rows.cbegin(), rows.cend(),
                                  [](const DeviceRow &r) { return r.id == full; });
    ASSERT_NE(row, rows.cend());
    auto *tile = new DeviceRowTile(*row, fixture.model.get(), strings(), true, {}, window.get());
    tile->show();
    auto *formSwitch = tile->findChild<FormSwitch *>();
    ASSERT_TRUE(formSwitch && formSwitch->lookButton());

    QTest::mouseClick(formSwitch->lookButton(), Qt::LeftButton);
    QCoreApplication::processEvents();

    // Searched from the window, since the card opens over it. It must start with the look stored
    // for the row's device.
    auto *opened = window->findChild<StripSettingsCard *>(stripSettingsKey.toString());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->look(), fixture.ticks->lookOf(full));
}

} // namespace
