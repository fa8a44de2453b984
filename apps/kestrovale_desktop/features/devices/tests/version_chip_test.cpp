/*
 * Checks the chip that shows which language version of a script a device gets and lets the user
 * choose another. A chip is made from a device id, a version value and the model; its menu writes
 * the choice to the fixture's ticks, where the tests read it back. Choosing the script's own text
 * is stored as no version at all. A note on the version overrides the choice: the chip shows the
 * original text and the menu offers nothing to pick.
 */
#include "kestrovale/devices/version_chip.h"

#include "show_list_testing.h"

#include "kestrovale/desk/components/desk_menu.h"
#include "kestrovale/desk/tokens/desk_colors.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

const QString device = u"tab"_s;

class VersionChipTest : public ShowListTestBase
{
public:
    VersionChipTest()
    {
        window->show();
        fixture.build();
    }

    void present(const QStringList &versions)
    {
        fixture.model->present(ShowModelFixture::script(u"talk"_s, versions));
    }

    VersionChip *make(const DeviceVersion &version)
    {
        // of() returns null when there is nothing to choose, and that null is passed on so tests
        // can check for it.
        VersionChip *made = VersionChip::of(device, version, fixture.model.get(), window.get());
        if (made)
            made->show();
        return made;
    }

    // Flattens each row to "name=label", with the icon in brackets if it has one, as in
    // "version-option-de=German (check)". One comparison then covers the rows' order, names,
    // labels and check mark.
    static QStringList labelsOf(DeskMenu *menu)
    {
        QStringList labels;
        for (DeskMenuRow *row : menu->rows())
            labels.append(row->objectName() + u"="_s + row->action().label
                          + (row->action().icon.isEmpty() ? QString()
                                                          : u" ("_s + row->action().icon + u")"_s));
        return labels;
    }
};

TEST_F(VersionChipTest, IsShownOnlyWhenTheScriptHasAVersionToChoose)
{
    // A default version means that none was chosen, which still allows a chip. That differs from
    // the nullopt at the end, which gives no chip even though "de" is presented.
    const DeviceVersion version;
    EXPECT_FALSE(make(version)) << "nothing presented";
    present({});
    EXPECT_FALSE(make(version)) << "no language version";
    present({u"de"_s});
    EXPECT_TRUE(make(version)) << "one version and the script's own text";
    EXPECT_FALSE(VersionChip::of(device, std::nullopt, fixture.model.get(), window.get())) << "no version";
}

// One version value and the look it must give. The ink is a pointer to a member because the table
// is set up before any chip exists; the test applies it to the colours of the chip's own theme.
struct ChipCase {
    const char *name;
    DeviceVersion version;
    QString shortCode;
    /// The text's colour: accent, text2 or text3.
    QRgb DeskColors::*ink;
    bool highlighted;
    QString tooltip;
};

// Makes GoogleTest print a failing case by its name; it has to share a namespace with ChipCase to
// be found.
void PrintTo(const ChipCase &chip, std::ostream *out)
{
    *out << chip.name;
}

class VersionChipLookTest : public VersionChipTest, public ::testing::WithParamInterface<ChipCase>
{};

TEST_P(VersionChipLookTest, ShowsTheCurrentVersion)
{
    const ChipCase &given = GetParam();
    // "it" is left out on purpose: the "gone" case chooses it and must fall back to the original.
    present({u"de"_s, u"fr"_s});
    VersionChip *chip = make(given.version);
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->objectName(), u"version-chip-tab"_s);
    EXPECT_EQ(chip->current().shortCode, given.shortCode);
    EXPECT_EQ(chip->highlighted(), given.highlighted);
    const DeskColors &colors = desk(chip);
    EXPECT_EQ(chip->textColour(), colors.*given.ink);
    if (given.highlighted) {
        // Keeps the accent's red, green and blue and sets alpha to 31 of 255, about 12 percent. An
        // accent of 0xFFFF375F would give 0x1FFF375F.
        EXPECT_EQ(chip->fillColour(), (colors.accent & 0xFFFFFFu) | (31u << 24));
    } else {
        EXPECT_EQ(chip->fillColour(), colors.fill2);
    }
    EXPECT_EQ(chip->tooltipText(), given.tooltip);
    EXPECT_EQ(chip->accessibleName(), given.tooltip);
    // The width may grow with the text but never falls below the target size, while the height is
    // exactly that size.
    EXPECT_GE(chip->width(), VersionChip::target);
    EXPECT_EQ(chip->height(), VersionChip::target);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, VersionChipLookTest,
    ::testing::Values(ChipCase{"original", DeviceVersion{}, u"EN"_s, &DeskColors::text2, false,
                               u"Version: English · Original"_s},
                      ChipCase{"chosen", DeviceVersion{.chosen = u"fr"_s}, u"FR"_s, &DeskColors::accent, true,
                               u"Version: French"_s},
                      // A version the script no longer has falls back to its own text.
                      ChipCase{"gone", DeviceVersion{.chosen = u"it"_s}, u"EN"_s, &DeskColors::text2, false,
                               u"Version: English · Original"_s},
                      // A note shows the script's own text whatever was chosen.
                      ChipCase{"note", DeviceVersion{.chosen = u"de"_s, .note = u"Update needed"_s}, u"EN"_s,
                               &DeskColors::text3, false, u"Version: English · Original · Update needed"_s}),
    [](const ::testing::TestParamInfo<ChipCase> &chip) { return std::string(chip.param.name); });

TEST_F(VersionChipTest, ItsMenuNamesEveryVersionAndChoosesOne)
{
    present({u"de"_s, u"fr"_s});
    VersionChip *chip = make(DeviceVersion{.chosen = u"de"_s});
    QTest::mouseClick(chip, Qt::LeftButton);
    DeskMenu *menu = chip->menu();
    ASSERT_TRUE(menu);
    // The original comes first, then the versions in the order presented, and the check stands
    // only on the one chosen.
    EXPECT_EQ(labelsOf(menu),
              (QStringList{u"version-option-original=English · Original"_s,
                           u"version-option-de=German (check)"_s, u"version-option-fr=French"_s}));
    QTest::mouseClick(menu->findChild<DeskMenuRow *>(u"version-option-fr"_s), Qt::LeftButton);
    EXPECT_EQ(fixture.ticks->versionOf(device), u"fr"_s);

    // A chip is given its version when it is made, so a new one stands for the state after French
    // was chosen.
    chip = make(DeviceVersion{.chosen = u"fr"_s});
    menu = chip->openMenu();
    QTest::mouseClick(menu->findChild<DeskMenuRow *>(u"version-option-original"_s), Qt::LeftButton);
    // Going back to the original clears the stored entry instead of storing a code for it.
    EXPECT_EQ(fixture.ticks->versionOf(device), std::nullopt);
}

TEST_F(VersionChipTest, WithANoteItsMenuHoldsOnlyTheNoteDisabled)
{
    present({u"de"_s});
    // Stores a choice first, so the last check can tell that neither the note nor the click on it
    // cleared or changed it.
    fixture.ticks->setVersion(device, u"de"_s);
    VersionChip *chip = make(DeviceVersion{.chosen = u"de"_s, .note = u"Update Kestrovale"_s});
    DeskMenu *menu = chip->openMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(labelsOf(menu), QStringList{u"version-unavailable=Update Kestrovale"_s});
    DeskMenuRow *note = menu->rows().first();
    // A disabled widget takes no mouse clicks, so the click below must have no effect.
    EXPECT_FALSE(note->isEnabled());
    QTest::mouseClick(note, Qt::LeftButton);
    EXPECT_EQ(fixture.ticks->versionOf(device), u"de"_s);
}

TEST_F(VersionChipTest, ThisComputersChoiceIsKeptUnderItsOwnKey)
{
    present({u"de"_s});
    // The id that the model uses for this computer is not the key its choice is stored under. The
    // chip is made with the id, the choice must land under "this-computer", and nothing may be
    // left under the id.
    const QString thisDevice = DesktopShowModel::thisDeviceId.toString();
    VersionChip *chip = VersionChip::of(thisDevice, fixture.model->thisDeviceVersion(), fixture.model.get(),
                                        window.get());
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->objectName(), u"version-chip-this-device"_s);
    QTest::mouseClick(chip->openMenu()->findChild<DeskMenuRow *>(u"version-option-de"_s), Qt::LeftButton);
    EXPECT_EQ(fixture.ticks->versionOf(u"this-computer"_s), u"de"_s);
    EXPECT_EQ(fixture.ticks->versionOf(thisDevice), std::nullopt);
}

} // namespace
