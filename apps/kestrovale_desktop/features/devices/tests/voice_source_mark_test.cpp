/*
 * Checks the mark that shows whether a device listens and lets the user choose it or one of its
 * microphones. The fixture shows a window and builds the model, and make() places a mark for one
 * DeviceVoice in it. Two table-driven suites compare the look and the menu rows with what is
 * expected for a given voice. The other tests click the mark or its menu rows and read back the
 * choices that the fixture's voice recorded.
 */
#include "kestrovale/devices/voice_source_mark.h"

#include "show_list_testing.h"

#include "kestrovale/desk/components/desk_menu.h"
#include "kestrovale/desk/tokens/desk_colors.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

const QString device = u"tab"_s;
// The first input is the system's own: menus list it as "System default", not by its name
// "Built-in".
const QList<VoiceInput> twoMicrophones{{.id = u"sys"_s, .name = u"Built-in"_s, .system = true},
                                       {.id = u"usb"_s, .name = u"USB microphone"_s}};

class VoiceSourceMarkTest : public ShowListTestBase
{
public:
    VoiceSourceMarkTest()
    {
        // A child widget becomes visible only when its parent is, so the window is shown before
        // any mark is made.
        window->show();
        fixture.build();
    }

    // Makes a mark for the same device id whatever the voice, which is why the tests can expect
    // "tab" in object names and choices.
    VoiceSourceMark *make(const DeviceVoice &voice)
    {
        auto *made = new VoiceSourceMark(device, voice, fixture.model.get(), window.get());
        made->show();
        return made;
    }

    using Choice = std::pair<QString, std::optional<QString>>;
    // A choice pairs the device with the input picked. The input is nullopt when the user tapped
    // the mark itself and named no microphone.
    QList<Choice> choices() const { return fixture.voice.choices; }
};

// The order matters: the look test uses the value as an index into its array of colours, so a new
// ink needs its colour at the same place there.
enum class Ink { white, accent, secondary, tertiary };

// One row of the look table: a voice and what the mark must make of it. A row with choosable false
// also expects the strike and the disabled state for accessibility.
struct MarkCase {
    const char *name;
    DeviceVoice voice;
    QString glyph;
    Ink ink;
    /// None: empty; else whether the fill warns.
    std::optional<bool> fillWarns;
    QString tooltip;
    bool opensMenu;
    bool choosable;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in a failure message
// instead of the raw bytes of the struct.
void PrintTo(const MarkCase &mark, std::ostream *out)
{
    *out << mark.name;
}

class VoiceSourceMarkLookTest : public VoiceSourceMarkTest, public ::testing::WithParamInterface<MarkCase>
{};

TEST_P(VoiceSourceMarkLookTest, ShowsWhetherTheDeviceListens)
{
    const MarkCase &given = GetParam();
    VoiceSourceMark *mark = make(given.voice);
    EXPECT_EQ(mark->objectName(), u"voice-mark-tab"_s);
    EXPECT_EQ(mark->glyphName(), given.glyph);
    const DeskColors &colors = desk(mark);
    const QRgb inks[] = {0xFFFFFFFF, colors.accent, colors.text2, colors.text3};
    EXPECT_EQ(mark->glyphColour(), inks[int(given.ink)]);
    // An empty optional and an optional holding false differ here: the first expects no fill at
    // all, the second a fill in the accent colour.
    if (!given.fillWarns) {
        EXPECT_FALSE(mark->fillColour());
    } else {
        EXPECT_EQ(mark->fillColour(),
                  *given.fillWarns ? kestrovaleColorsFor(colors).warning() : colors.accent);
    }
    EXPECT_EQ(mark->tooltipText(), given.tooltip);
    EXPECT_EQ(mark->opensMenu(), given.opensMenu);
    EXPECT_EQ(mark->choosable(), given.choosable);
    // The strike child exists exactly when the device cannot be chosen.
    EXPECT_EQ(mark->findChild<QWidget *>(u"voice-mark-strike"_s) != nullptr, !given.choosable);
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(mark);
    EXPECT_EQ(node->text(QAccessible::Name), given.tooltip);
    EXPECT_EQ(bool(node->state().disabled), !given.choosable);
    // The selected state is compared just for marks that act on a plain tap; for those that open a
    // menu this test leaves it open.
    if (!given.opensMenu) {
        EXPECT_EQ(bool(node->state().selected), given.voice.chosen);
    }
}

// The rows show what wins over what. Trouble replaces the tooltip and turns the fill to the
// warning colour, but the device stays choosable. A last-known text is appended after the usual
// tooltip. A note replaces the tooltip and also takes the menu away, though there are two
// microphones. An unavailable device still reports a menu, but cannot be chosen.
INSTANTIATE_TEST_SUITE_P(
    Voices, VoiceSourceMarkLookTest,
    ::testing::Values(
        MarkCase{"couldListen", DeviceVoice{.available = true}, u"mic_none"_s, Ink::accent, std::nullopt,
                 u"Listen with this device"_s, false, true},
        MarkCase{"listens", DeviceVoice{.available = true, .chosen = true}, u"mic"_s, Ink::white, false,
                 u"Listen with this device"_s, false, true},
        MarkCase{
            "listensInTrouble",
            DeviceVoice{.available = true, .chosen = true, .trouble = u"Tablet can't make out the words."_s},
            u"mic"_s, Ink::white, true, u"Tablet can't make out the words."_s, false, true},
        MarkCase{"remembered",
                 DeviceVoice{.available = true,
                             .inputs = twoMicrophones,
                             .lastKnown = u"Last known · yesterday"_s},
                 u"mic_none"_s, Ink::secondary, std::nullopt,
                 u"Listen with this device · Last known · yesterday"_s, true, true},
        MarkCase{"note", DeviceVoice{.available = true, .inputs = twoMicrophones, .note = u"Update needed"_s},
                 u"mic_off_outlined"_s, Ink::tertiary, std::nullopt, u"Update needed"_s, false, false},
        MarkCase{"unavailable", DeviceVoice{.available = false, .inputs = twoMicrophones},
                 u"mic_off_outlined"_s, Ink::tertiary, std::nullopt, u"Listen with this device"_s, true,
                 false}),
    [](const ::testing::TestParamInfo<MarkCase> &mark) { return std::string(mark.param.name); });

// With a single microphone there is nothing to pick from, so the tap opens no menu and the choice
// carries no input, not even the id "usb".
TEST_F(VoiceSourceMarkTest, ATapChoosesADeviceWithOneMicrophone)
{
    QTest::mouseClick(make(DeviceVoice{.available = true, .inputs = {twoMicrophones[1]}}), Qt::LeftButton);
    EXPECT_EQ(choices(), (QList<Choice>{{device, std::nullopt}}));
}

TEST_F(VoiceSourceMarkTest, ADisabledMarkChoosesNothing)
{
    // The last voice is the telling one: with two microphones opensMenu() is true for it, yet
    // neither the click nor a direct openMenu() may give a menu.
    for (const DeviceVoice &voice :
         {DeviceVoice{.available = true, .note = u"Update needed"_s}, DeviceVoice{.available = false},
          DeviceVoice{.available = false, .inputs = twoMicrophones}}) {
        VoiceSourceMark *mark = make(voice);
        QTest::mouseClick(mark, Qt::LeftButton);
        EXPECT_FALSE(mark->menu());
        EXPECT_FALSE(mark->openMenu());
    }
    EXPECT_TRUE(choices().isEmpty());
}

// One row of the menu table. An entry reads as object name, "=", label, then " (check)" or "
// (disabled)" where it applies, in the order of the menu's rows.
struct MenuCase {
    const char *name;
    DeviceVoice voice;
    QStringList entries;
};

void PrintTo(const MenuCase &menu, std::ostream *out)
{
    *out << menu.name;
}

class VoiceSourceMarkMenuTest : public VoiceSourceMarkTest, public ::testing::WithParamInterface<MenuCase>
{};

TEST_P(VoiceSourceMarkMenuTest, ItsMenuListsTheMicrophonesAndMarksTheChosenOne)
{
    const MenuCase &given = GetParam();
    VoiceSourceMark *mark = make(given.voice);
    QTest::mouseClick(mark, Qt::LeftButton);
    DeskMenu *menu = mark->menu();
    // Stops here when the click opened nothing, since the loop below would use a null menu.
    ASSERT_TRUE(menu);
    QStringList entries;
    // Flattens each row to one string, so a single comparison covers order, label, check and
    // enabled state. The default row of a chosen device becomes "voice-input-sys=System default
    // (check)".
    for (DeskMenuRow *row : menu->rows())
        entries.append(row->objectName() + u"="_s + row->action().label
                       + (row->action().icon == u"check"_s ? u" (check)"_s : QString())
                       + (row->isEnabled() ? QString() : u" (disabled)"_s));
    EXPECT_EQ(entries, given.entries);
}

INSTANTIATE_TEST_SUITE_P(
    Voices, VoiceSourceMarkMenuTest,
    ::testing::Values(
        MenuCase{"notChosen",
                 DeviceVoice{.available = true, .inputs = twoMicrophones},
                 {u"voice-input-sys=System default"_s, u"voice-input-usb=USB microphone"_s}},
        // No input chosen is the system's default.
        MenuCase{"chosenDefault",
                 DeviceVoice{.available = true, .chosen = true, .inputs = twoMicrophones},
                 {u"voice-input-sys=System default (check)"_s, u"voice-input-usb=USB microphone"_s}},
        MenuCase{
            "chosenUsb",
            DeviceVoice{.available = true, .chosen = true, .inputs = twoMicrophones, .chosenInput = u"usb"_s},
            {u"voice-input-sys=System default"_s, u"voice-input-usb=USB microphone (check)"_s}},
        // A chosen input of a device that is not the source is not marked.
        MenuCase{"inputOfAnother",
                 DeviceVoice{.available = true, .inputs = twoMicrophones, .chosenInput = u"usb"_s},
                 {u"voice-input-sys=System default"_s, u"voice-input-usb=USB microphone"_s}},
        MenuCase{"remembered",
                 DeviceVoice{.available = true,
                             .inputs = twoMicrophones,
                             .lastKnown = u"Last known · 2 days ago"_s},
                 {u"voice-last-known=Last known · 2 days ago (disabled)"_s,
                  u"voice-input-sys=System default"_s, u"voice-input-usb=USB microphone"_s}}),
    [](const ::testing::TestParamInfo<MenuCase> &menu) { return std::string(menu.param.name); });

// A last-known text stands for a device that is away. Picking its USB microphone must both record
// the choice and leave "usb" in the hub as the preferred input.
TEST_F(VoiceSourceMarkTest, AMicrophoneChosenForAnAwayDeviceIsKeptForItsReturn)
{
    VoiceSourceMark *mark = make(
        DeviceVoice{.available = true, .inputs = twoMicrophones, .lastKnown = u"Last known · yesterday"_s});
    DeskMenu *menu = mark->openMenu();
    ASSERT_TRUE(menu);
    // The caption chooses nothing.
    QTest::mouseClick(menu->findChild<DeskMenuRow *>(u"voice-last-known"_s), Qt::LeftButton);
    EXPECT_TRUE(choices().isEmpty());
    // Asks for the menu again instead of reusing the pointer, so the test holds whether or not the
    // click on the caption closed it.
    menu = mark->openMenu();
    QTest::mouseClick(menu->findChild<DeskMenuRow *>(u"voice-input-usb"_s), Qt::LeftButton);
    EXPECT_EQ(choices(), (QList<Choice>{{device, u"usb"_s}}));
    EXPECT_EQ(fixture.hub.preferredVoiceInputOf(device), u"usb"_s);
}

} // namespace
