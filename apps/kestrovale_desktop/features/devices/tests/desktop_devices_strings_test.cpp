/*
 * Checks the English words of the devices list: the status line of a row, the fixed labels and the
 * label of the cast icon. Each table row becomes a DeviceRow or a pair of arguments, goes through
 * the strings object over the real English catalog, and is compared with the literal text. A
 * change of wording in the catalog therefore fails here until the expected text is changed too.
 */
#include "kestrovale/devices/desktop_devices_strings.h"

#include "kestrovale/l10n/app_localizations.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

// The catalog is looked up on the first call and kept in a static until the program ends, so the
// reference stays valid for the strings objects built over it.
const l10n::AppLocalizations &english()
{
    static const auto catalog = l10n::lookupAppLocalizations(l10n::DeskLocale::parse(u"en")).value();
    return *catalog;
}

// The table fills these fields by position, so their order matters: the two booleans are ticked
// and then underWay, and the two texts after them are detail and then statusWords. Empty braces
// mean no text, while an empty string is a text that is present but blank; the cases test both.
struct StatusCase {
    const char *name;
    DeviceRowStatus status;
    bool ticked = false;
    bool underWay = false;
    std::optional<QString> detail;
    std::optional<QString> statusWords;
    std::optional<QString> expected;
};

void PrintTo(const StatusCase &shown, std::ostream *out)
{
    *out << shown.name;
}

class DeviceRowStatusLineTest : public ::testing::TestWithParam<StatusCase>
{};

// Whether the show is under way belongs to the whole list and not to a row, so it is passed beside
// the row.
TEST_P(DeviceRowStatusLineTest, ReadsTheWordsOfTheRow)
{
    const StatusCase &given = GetParam();
    const DeviceRow row{.id = u"tab-1"_s,
                        .name = u"Tablet"_s,
                        .status = given.status,
                        .ticked = given.ticked,
                        .detail = given.detail,
                        .statusWords = given.statusWords};
    EXPECT_EQ(deviceRowStatusLine(row, DesktopDevicesStrings(english()), given.underWay), given.expected);
}

const QString seen = u"seen 5 min ago"_s;
const QString notFull = u"Opened as a window — full screen was not available on this display"_s;

// Each status treats the detail in its own way. Showing and away add it after a dot, failed uses
// it in place of the general sentence, and joining, ready, notShowing and recording drop it. A
// blank detail counts as none, so a blank reason gives "Couldn't connect". An away row promises to
// join only when it is both ticked and under way; with one of the two it reads as offline. Own
// status words replace the whole line, detail included.
INSTANTIATE_TEST_SUITE_P(
    Statuses, DeviceRowStatusLineTest,
    ::testing::Values(
        StatusCase{"showing", DeviceRowStatus::showing, true, true, {}, {}, u"Showing your text"_s},
        StatusCase{"showingWithDetail",
                   DeviceRowStatus::showing,
                   true,
                   true,
                   u"Strip"_s,
                   {},
                   u"Showing your text · Strip"_s},
        StatusCase{"showingEmptyDetail",
                   DeviceRowStatus::showing,
                   true,
                   true,
                   u""_s,
                   {},
                   u"Showing your text"_s},
        StatusCase{"joiningDropsDetail", DeviceRowStatus::joining, true, true, seen, {}, u"Connecting…"_s},
        StatusCase{"readyDropsDetail", DeviceRowStatus::ready, false, false, seen, {}, u"Ready"_s},
        StatusCase{"awayIdle", DeviceRowStatus::away, true, false, seen, {}, u"Offline · seen 5 min ago"_s},
        StatusCase{"awayUnderWayNotTicked",
                   DeviceRowStatus::away,
                   false,
                   true,
                   seen,
                   {},
                   u"Offline · seen 5 min ago"_s},
        StatusCase{"awayUnderWayTicked",
                   DeviceRowStatus::away,
                   true,
                   true,
                   seen,
                   {},
                   u"Joins as soon as it appears · seen 5 min ago"_s},
        StatusCase{"awayNeverSeen", DeviceRowStatus::away, false, false, {}, {}, u"Offline"_s},
        StatusCase{"notShowing",
                   DeviceRowStatus::notShowing,
                   true,
                   true,
                   seen,
                   {},
                   u"Not showing — tap to show again"_s},
        StatusCase{"recording",
                   DeviceRowStatus::recording,
                   true,
                   true,
                   {},
                   {},
                   u"Recording — tap to show anyway"_s},
        StatusCase{"failedWithReason", DeviceRowStatus::failed, true, true, notFull, {}, notFull},
        StatusCase{"failedEmptyReason",
                   DeviceRowStatus::failed,
                   true,
                   true,
                   u""_s,
                   {},
                   u"Couldn't connect"_s},
        StatusCase{"failedWithoutReason",
                   DeviceRowStatus::failed,
                   true,
                   false,
                   {},
                   {},
                   u"Couldn't connect"_s},
        StatusCase{"ownWordsOverShowing", DeviceRowStatus::showing, true, true, seen, u"Casting"_s,
                   u"Casting"_s},
        StatusCase{"ownWordsOverAway", DeviceRowStatus::away, true, true, seen, u"Not connected"_s,
                   u"Not connected"_s}),
    [](const ::testing::TestParamInfo<StatusCase> &shown) { return std::string(shown.param.name); });

// The countdown also checks that the number is put into the sentence, here 4.
TEST(DesktopDevicesStringsTest, TakesTheListsWordsFromTheCatalog)
{
    const DesktopDevicesStrings strings(english());
    EXPECT_EQ(strings.listTitle(), u"Devices"_s);
    EXPECT_EQ(strings.addDevice(), u"Add a device"_s);
    EXPECT_EQ(strings.start(), u"Start showing"_s);
    EXPECT_EQ(strings.stop(), u"Stop showing"_s);
    EXPECT_EQ(strings.textGoesIn(4), u"The text goes in 4 s"_s);
    EXPECT_EQ(strings.untick(), u"Untick"_s);
}

} // namespace

namespace {

// One case for the cast icon: whether the show is live, how many devices show the text, and the
// label expected from the two.
struct CastIconCase {
    const char *name;
    bool live;
    int showing;
    QString expected;
};

void PrintTo(const CastIconCase &shown, std::ostream *out)
{
    *out << shown.name;
}

class CastIconLabelTest : public ::testing::TestWithParam<CastIconCase>
{};

TEST_P(CastIconLabelTest, SaysHowManyDevicesShowTheText)
{
    const CastIconCase &given = GetParam();
    EXPECT_EQ(DesktopDevicesStrings(english()).castIcon(given.live, given.showing), given.expected);
}

// The live count picks the plural form: 1 gives "1 device", while 0 and 3 give "devices". Zero
// while live still names a count and does not fall back to the idle words.
INSTANTIATE_TEST_SUITE_P(Labels, CastIconLabelTest,
                         ::testing::Values(CastIconCase{"liveOnOne", true, 1, u"Showing on 1 device"_s},
                                           CastIconCase{"liveOnThree", true, 3, u"Showing on 3 devices"_s},
                                           CastIconCase{"liveOnNoneYet", true, 0, u"Showing on 0 devices"_s},
                                           // Idle says nothing shows, whatever a stale count says.
                                           CastIconCase{"idle", false, 0, u"Not showing"_s},
                                           CastIconCase{"idleWithACount", false, 2, u"Not showing"_s}),
                         [](const ::testing::TestParamInfo<CastIconCase> &shown) {
                             // GoogleTest builds the test's name from this, so the case names must
                             // be unique and hold just letters, digits or underscores, without
                             // spaces.
                             return std::string(shown.param.name);
                         });

} // namespace
