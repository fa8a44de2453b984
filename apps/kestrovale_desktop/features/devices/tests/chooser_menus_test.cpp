#include "show_list_testing.h"

#include "kestrovale/desk/components/desk_menu.h"
#include "kestrovale/devices/version_chip.h"
#include "kestrovale/devices/voice_source_mark.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

#include <functional>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

const QString device = u"tab"_s;

/// A chooser whose menu is open: the widget, its menu and the key of an
/// entry that chooses something.
struct OpenChooser {
    QWidget *chooser;
    DeskMenu *menu;
    QString entry;
};

struct MenuLifeCase {
    const char *name;
    std::function<OpenChooser(DesktopShowModel *model, QWidget *parent)> open;
    /// The choice reached the model's stores.
    std::function<bool(ShowModelFixture &fixture)> chosen;
};

void PrintTo(const MenuLifeCase &life, std::ostream *out)
{
    *out << life.name;
}

class ChooserMenuLifeTest : public ShowListTestBase, public ::testing::WithParamInterface<MenuLifeCase>
{
public:
    ChooserMenuLifeTest()
    {
        window->show();
        fixture.build().present(ShowModelFixture::script(u"talk"_s, {u"de"_s}));
    }

    DeskMenuRow *entryOf(const OpenChooser &open) { return open.menu->findChild<DeskMenuRow *>(open.entry); }
};

// The list builds its rows anew on every change of the model, so a menu,
// a window of its own, can outlive the chooser that opened it, and the
// model itself may go while it is open.
TEST_P(ChooserMenuLifeTest, AMenuOutlivesItsChooserButNeverItsModel)
{
    const MenuLifeCase &given = GetParam();
    OpenChooser open = given.open(fixture.model.get(), window.get());
    ASSERT_TRUE(open.menu);
    QPointer<DeskMenu> menu = open.menu;
    delete open.chooser;
    ASSERT_TRUE(menu);
    QTest::mouseClick(entryOf(open), Qt::LeftButton);
    EXPECT_TRUE(given.chosen(fixture)) << "the choice still reaches the model";

    open = given.open(fixture.model.get(), window.get());
    ASSERT_TRUE(open.menu);
    fixture.model.reset();
    // Choosing with the model gone does nothing, and does not crash.
    QTest::mouseClick(entryOf(open), Qt::LeftButton);
}

INSTANTIATE_TEST_SUITE_P(
    Choosers, ChooserMenuLifeTest,
    ::testing::Values(
        MenuLifeCase{"versionChip",
                     [](DesktopShowModel *model, QWidget *parent) {
                         VersionChip *chip = VersionChip::of(device, DeviceVersion{}, model, parent);
                         chip->show();
                         return OpenChooser{chip, chip->openMenu(), u"version-option-de"_s};
                     },
                     [](ShowModelFixture &fixture) { return fixture.ticks->versionOf(device) == u"de"_s; }},
        MenuLifeCase{"voiceMark",
                     [](DesktopShowModel *model, QWidget *parent) {
                         auto *mark = new VoiceSourceMark(
                             device,
                             DeviceVoice{.available = true,
                                         .inputs = {{.id = u"sys"_s, .name = u"Built-in"_s, .system = true},
                                                    {.id = u"usb"_s, .name = u"USB"_s}}},
                             model, parent);
                         mark->show();
                         return OpenChooser{mark, mark->openMenu(), u"voice-input-usb"_s};
                     },
                     [](ShowModelFixture &fixture) {
                         return fixture.voice.choices
                             == QList<std::pair<QString, std::optional<QString>>>{{device, u"usb"_s}};
                     }}),
    [](const ::testing::TestParamInfo<MenuLifeCase> &life) { return std::string(life.param.name); });

} // namespace
