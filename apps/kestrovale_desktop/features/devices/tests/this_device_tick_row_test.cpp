/*
 * Checks the list row that stands for this computer: which choosers it carries, what its status
 * and tally say, and what its tick changes. The tests stage the fixture's settings and ticks
 * first, then present a script, then make the row, since the row is built from the value the model
 * gives at that moment. Effects are read back from the fixture, such as its ticks or its count of
 * explanations, rather than from the row alone. A parameterized suite runs the four combinations
 * of reading here and showing a strip.
 */
#include "kestrovale/devices/this_device_tick_row.h"

#include "device_tally.h"
#include "elided_line.h"
#include "row_tick.h"
#include "show_list_testing.h"

#include "kestrovale/design/controls/help_label.h"
#include "kestrovale/desk/components/hover_row.h"
#include "kestrovale/devices/form_switch.h"
#include "kestrovale/devices/version_chip.h"
#include "kestrovale/devices/voice_source_mark.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class ThisDeviceTickRowTest : public ShowListTestBase
{
public:
    // A child widget becomes visible only once its window is shown, so the window goes first and
    // the show() in make() takes effect at once.
    ThisDeviceTickRowTest() { window->show(); }

    /// This computer's row as the list makes it, over the model's value.
    ThisDeviceTickRow *make()
    {
        // The model must already be built here, as it is dereferenced unchecked. With nothing to
        // show it gives an empty value, which make() passes on as null.
        const std::optional<ThisDeviceRow> row = fixture.model->thisDevice();
        if (!row)
            return nullptr;
        auto *made = new ThisDeviceTickRow(*row, fixture.model.get(), strings(), window.get());
        // The width gives all choosers room on one line, which the test of their order relies on.
        made->resize(460, 60);
        made->show();
        return made;
    }

    void present(const QStringList &versions = {})
    {
        // Building is put off until the first call so that a test can change the fixture's
        // settings beforehand. A model that already exists is kept.
        if (!fixture.model)
            fixture.build();
        fixture.model->present(ShowModelFixture::script(u"talk"_s, versions));
    }
};

TEST_F(ThisDeviceTickRowTest, CarriesItsChoosersInTheirOrder)
{
    // The inputs are staged before present(), which builds the model.
    fixture.microphones.inputs = {{.id = u"system"_s, .name = u"Default"_s, .system = true},
                                  {.id = u"usb"_s, .name = u"USB microphone"_s}};
    // One language version is enough for a version chip, because the script's own text counts as
    // the other choice.
    present({u"de"_s});
    ThisDeviceTickRow *row = make();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->objectName(), u"this-device-row"_s);
    const DeviceRowFrameParts &parts = row->parts();
    ASSERT_EQ(parts.chips.size(), 2);
    EXPECT_EQ(parts.chips[0]->objectName(), u"this-device-help"_s);
    EXPECT_EQ(parts.chips[1]->objectName(), u"version-chip-this-device"_s);
    ASSERT_TRUE(parts.formSwitch);
    EXPECT_EQ(parts.formSwitch->objectName(), u"form-switch-this-device"_s);
    ASSERT_EQ(parts.marks.size(), 1);
    auto *mark = qobject_cast<VoiceSourceMark *>(parts.marks[0]);
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->objectName(), u"voice-mark-this-device"_s);
    EXPECT_TRUE(mark->opensMenu());
    // The row is no button of its own, offers no management and ends its group.
    EXPECT_FALSE(parts.onTap);
    EXPECT_FALSE(parts.more);
    EXPECT_FALSE(row->hasDivider());
    // In a row wide enough, every chooser stands on the line, in order.
    QWidget *order[] = {parts.chips[0], parts.chips[1], parts.formSwitch, mark, row->tick()};
    // Compares each neighbouring pair, so five widgets give four checks, and a failure names the
    // right-hand one. geometry() is relative to the parent, so the edges compare only between
    // widgets that share one.
    for (size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(order[i - 1]->geometry().left(), order[i]->geometry().left())
            << order[i]->objectName().toStdString();
}

TEST_F(ThisDeviceTickRowTest, ItsHelpExplainsLeadingFromTheEditor)
{
    present();
    ThisDeviceTickRow *row = make();
    auto *help = row->findChild<KestrovaleHelpGlyph *>(u"this-device-help"_s);
    ASSERT_TRUE(help);
    // With nothing ticked the help carries the same word that the status shows in the "station"
    // case below.
    EXPECT_EQ(help->message(), u"Station"_s);
    help->click();
    EXPECT_EQ(fixture.thisDeviceExplanations, 1);
}

TEST_F(ThisDeviceTickRowTest, WithoutVersionsOrWindowsItsChoosersStayAway)
{
    fixture.settings.windowsAvailable = false;
    fixture.settings.thisStrip.reset();
    present();
    ThisDeviceTickRow *row = make();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->parts().chips.size(), 1) << "the help alone";
    EXPECT_FALSE(row->parts().formSwitch);
    EXPECT_FALSE(row->findChild<VersionChip *>());
    // This computer can always listen.
    EXPECT_TRUE(row->findChild<VoiceSourceMark *>(u"voice-mark-this-device"_s));
}

TEST_F(ThisDeviceTickRowTest, IsNotShownWithoutAPresentedScript)
{
    // The model is built but given no script, so thisDevice() is empty and make() returns null
    // instead of dereferencing a missing model.
    fixture.build();
    EXPECT_FALSE(make());
}

// One state of this computer and what its row must show. When both flags are set the status is
// that of reading, so the strip gets its own wording only when it stands alone.
struct ReadsCase {
    const char *name;
    bool reads;
    bool strip;
    QString status;
    TallyLook look;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReadsCase. Failures then print the case's name.
void PrintTo(const ReadsCase &reads, std::ostream *out)
{
    *out << reads.name;
}

class ThisDeviceReadsTest : public ThisDeviceTickRowTest, public ::testing::WithParamInterface<ReadsCase>
{};

TEST_P(ThisDeviceReadsTest, TheTickSaysWhetherThisComputerShowsTheText)
{
    const ReadsCase &given = GetParam();
    fixture.ticks->setThisDeviceReads(given.reads);
    if (given.strip)
        fixture.ticks->setStrip(true);
    present();
    ThisDeviceTickRow *row = make();
    ASSERT_TRUE(row);
    // Either way of showing the text counts as ticked, so a strip without reading also gives a
    // ticked row.
    const bool shownHere = given.reads || given.strip;
    auto *status = row->findChild<ElidedLine *>(u"row-status"_s);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->text(), given.status);
    EXPECT_EQ(status->ink(), desk(row).text2);
    // The look is checked through the tally's object name, which ends in the name of the enum
    // value.
    EXPECT_TRUE(row->findChild<DeviceTally *>(u"tally-"_s + enumName(given.look)));
    auto *tick = qobject_cast<RowTick *>(row->tick());
    ASSERT_TRUE(tick);
    EXPECT_EQ(tick->ticked(), shownHere);
    // The tick's name stays the same in all four cases, even where the status says "Strip" or
    // "Station".
    EXPECT_EQ(tick->accessibleName(), u"This computer: Read here"_s);
    EXPECT_EQ(row->body()->accessibleName(), u"This computer"_s);
    QTest::mouseClick(tick, Qt::LeftButton);
    // The click turns the shown state round. In "station" it makes reads true; in "stripOnly"
    // reads was false already and stays so, and only the strip check below proves that the click
    // did anything.
    EXPECT_EQ(fixture.ticks->thisDeviceReads(), !shownHere);
    // Turning this computer off takes its strip away too.
    if (shownHere) {
        EXPECT_FALSE(fixture.ticks->stripOf(u"this-computer"_s));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reads, ThisDeviceReadsTest,
    ::testing::Values(ReadsCase{"readsHere", true, false, u"Read here"_s, TallyLook::outlined},
                      ReadsCase{"readsWithStrip", true, true, u"Read here"_s, TallyLook::outlined},
                      ReadsCase{"stripOnly", false, true, u"Strip"_s, TallyLook::outlined},
                      ReadsCase{"station", false, false, u"Station"_s, TallyLook::plain}),
    [](const ::testing::TestParamInfo<ReadsCase> &reads) { return std::string(reads.param.name); });

} // namespace
