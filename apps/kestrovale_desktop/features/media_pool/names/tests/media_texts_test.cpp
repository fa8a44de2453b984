/*
 * Tests how a media item's name, creation time and size become its title and its detail line. The
 * two texts share one rule seen from both sides: a name with a readable capture stamp gives the
 * title its date, and the detail line then leaves the creation date out. Otherwise the title is
 * the stem, and a known creation date goes into the detail line.
 */
#include "kestrovale/media_pool/media_names.h"

#include "media_names_fixture.h"

#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

using MediaTextsTest = MediaNamesTest;

// Builds an item with `name` as its id too. The kind is video even for the .m4a name, and the
// creation time stays absent unless a test passes one.
SessionMediaItem itemNamed(const QString &name, qint64 size = 0,
                           std::optional<qint64> createdMs = std::nullopt)
{
    SessionMediaItem item;
    item.id = name;
    item.name = name;
    item.size = size;
    item.kind = u"video"_s;
    item.createdMs = createdMs;
    return item;
}

TEST_F(MediaTextsTest, ATitleIsTheCaptureDateOrElseTheStem)
{
    // A day past the end of its month rolls over, so 30 February 2024 reads as 1 March, while
    // month 13 makes the whole stamp unreadable and the stem is used. The stamp has to open the
    // name, and a leading dot does not start an extension.
    const struct {
        QString locale;
        QString name;
        QString title;
    } cases[] = {
        {u"en_US"_s, u"2024-03-05_14-07-09.mov"_s, u"Mar 5, 2:07\u202FPM"_s},
        {u"en_US"_s, u"2023-03-05_14-07-09-123.mp4"_s, u"Mar 5, 2023, 2:07\u202FPM"_s},
        {u"de"_s, u"2024-03-05_14-07-09.mov"_s, u"5. März, 14:07"_s},
        {u"de"_s, u"2024-02-30_10-00-00.mp4"_s, u"1. März, 10:00"_s},
        {u"de"_s, u"2023-03-05_14-07-09-123.mp4"_s, u"5. März 2023, 14:07"_s},
        {u"en_US"_s, u"holiday.clip.mp4"_s, u"holiday.clip"_s},
        {u"en_US"_s, u".hidden"_s, u".hidden"_s},
        {u"en_US"_s, u".hidden.mov"_s, u".hidden"_s},
        {u"en_US"_s, u"take1"_s, u"take1"_s},
        {u"en_US"_s, u"take1."_s, u"take1"_s},
        {u"en_US"_s, u"2024-13-05_14-07-09.mov"_s, u"2024-13-05_14-07-09"_s},
        {u"en_US"_s, u"IMG_2024-03-05_14-07-09.mov"_s, u"IMG_2024-03-05_14-07-09"_s},
        {u"de"_s, u"Großvater – Geburtstag.m4a"_s, u"Großvater – Geburtstag"_s},
        {u"en_US"_s, u""_s, u""_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mediaTitle(itemNamed(c.name), c.locale, clock), c.title) << c.name.toStdString();
}

TEST_F(MediaTextsTest, TheDetailLineShowsTheCreationDateOnlyWhenTheNameCarriesNone)
{
    // 2024-03-05T14:04:00Z, 15:04 in Berlin.
    constexpr qint64 created = 1'709'647'440'000;
    // Zero and negative creation times count as absent, while 1 ms is already a date. Going back
    // 366 days crosses 29 February 2024 and lands on 5 March 2023, so the year shows.
    const struct {
        QString locale;
        SessionMediaItem item;
        QString details;
    } cases[] = {
        {u"en_US"_s, itemNamed(u"2024-03-05_14-07-09.mov"_s, 5'767'168, created), u"5.5 MB"_s},
        {u"en_US"_s, itemNamed(u"take1.mov"_s, 5'767'168, created), u"Mar 5, 3:04\u202FPM · 5.5 MB"_s},
        {u"de"_s, itemNamed(u"take1.mov"_s, 5'767'168, created), u"5. März, 15:04 · 5.5 MB"_s},
        {u"de"_s, itemNamed(u"take1.mov"_s, 1023, created - 366LL * 86'400'000),
         u"5. März 2023, 15:04 · 1023 B"_s},
        // A stamp out of range is no stamp: the creation date shows.
        {u"de"_s, itemNamed(u"2024-13-05_14-07-09.mov"_s, 1024, created), u"5. März, 15:04 · 1 KB"_s},
        {u"en_US"_s, itemNamed(u"take1.mov"_s, 1024), u"1 KB"_s},
        {u"en_US"_s, itemNamed(u"take1.mov"_s, 1024, 0), u"1 KB"_s},
        {u"en_US"_s, itemNamed(u"take1.mov"_s, 1024, -1), u"1 KB"_s},
        {u"en_US"_s, itemNamed(u"take1.mov"_s, 1024, 1), u"Jan 1, 1970, 1:00\u202FAM · 1 KB"_s},
        {u"en_US"_s, itemNamed(u".hidden"_s, 0, created), u"Mar 5, 3:04\u202FPM · 0 B"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mediaDetails(c.item, c.locale, clock), c.details) << c.item.name.toStdString();
}

TEST_F(MediaTextsTest, APeersHugeCreationTimeStillGivesADetailLine)
{
    // Counted in milliseconds, this maximum would lie some 292 million years ahead, so the 294
    // expected below comes from a date held at an upper limit.
    const QString details = mediaDetails(itemNamed(u"take1.mov"_s, 2048, std::numeric_limits<qint64>::max()),
                                         u"en_US"_s, clock);
    EXPECT_TRUE(details.endsWith(u"2 KB"_s)) << details.toStdString();
    EXPECT_TRUE(details.contains(u"294"_s)) << "the last year the clock can hold: " << details.toStdString();
}

} // namespace
} // namespace kestrovale
